#pragma once
// The grid's own table model: one column per grid column, each reading the
// record set field of the same name, with the column's display format and
// alignment applied. Rows are the record set's rows one to one; resets,
// re-sorts and further pages of the record set pass straight through.

#include "datagrid.h"
#include "recordset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Horizontal header role carrying a column's upper title.
    static constexpr int UpperTitleRole = Qt::UserRole + 1;

    explicit GridModel(QObject *parent = nullptr);

    // A column's alignment, centred vertically when it names no vertical place.
    static Qt::Alignment cellAlignment(const GridColumn &column);

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setTitleAlignment(int column, Qt::Alignment alignment);

    void setSource(RecordSet *set);
    void setCellLook(CellLookHook hook);
    RecordSet *source() const { return m_source; }

    // The text a column shows for a stored value (after its display format).
    static QString shownText(const GridColumn &column, const QVariant &raw);
    // The shown text of a cell; empty outside the rows or for a missing field.
    QString text(int row, int column) const;
    // The raw value of a cell; invalid outside the rows or for a missing field.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A paged record set's further pages, read as the view scrolls to them.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void mapFields();
    void sourceAboutToReset();
    void sourceReset();
    void sourceLayoutAboutToChange(QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(QAbstractItemModel::LayoutChangeHint hint);
    void sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void sourceDestroyed();

    CellLook look(const QModelIndex &index) const;

    QPointer<RecordSet> m_source;
    CellLookHook m_look;
    QList<GridColumn> m_columns;
    QList<int> m_sourceColumns; // record set column of each grid column, -1 when missing
    QHash<int, Qt::Alignment> m_titleAlignments; // by column, where not centred
    // Persistent indexes of this model and the source rows they stood on,
    // held across a layout change of the source.
    QList<QPersistentModelIndex> m_layoutOwn;
    QList<QPersistentModelIndex> m_layoutSource;
};
