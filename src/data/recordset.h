#pragma once
// A query's result kept as a snapshot, with a current row: what the grids
// show and what the handlers read. Reopened after every change of data.

#include "database.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

class RecordSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSet(Database &db, QObject *parent = nullptr);

    void setQuery(const QString &sql, const Params &params = {});
    QString sql() const { return m_sql; }

    // Runs the query and keeps all its rows; the first row becomes current.
    // Throws DbError; the set then stays closed.
    void open();
    // Forgets the rows; announces it first with aboutToClose().
    void close();
    bool isOpen() const { return m_open; }

    int count() const { return int(m_rows.size()); }
    // Open and holding at least one row.
    bool hasRecords() const { return m_open && !m_rows.isEmpty(); }

    // Index of the current row, -1 when there is none.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    QStringList fields() const { return m_fields; }
    // The first column of that name (a shared name reads as the first
    // listed table's column); -1 when absent.
    int fieldIndex(const QString &field) const;
    // Value of a field on the current row. Throws DbError when the field
    // does not exist or there is no current row.
    QVariant value(const QString &field) const;
    QVariant value(int row, const QString &field) const;

    // Reopens and returns to the same row number. Never throws: false when
    // the reopen failed or the row number no longer exists.
    bool reopenKeepPos();

    // Sorts the snapshot on the client; the current record stays current.
    void sort(const QString &field, Qt::SortOrder order);

    // Model for the grids: one column per field, DisplayRole gives the text
    // of the value (numbers without trailing zeros), EditRole the raw value.
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void opened();
    void aboutToClose();
    // The current row changed, or the set opened or closed.
    void currentChanged(int row);

private:
    Database &m_db;
    QString m_sql;
    Params m_params;
    bool m_open = false;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
};

// The shared record-set helpers of the handlers.
bool has_records(const RecordSet *set);
bool reopen_keep_pos(RecordSet *set);
