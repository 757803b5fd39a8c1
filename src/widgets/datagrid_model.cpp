/*
 * Adapts a RecordSet to a table of fixed grid columns. mapFields() turns each column's field name
 * into a record set column index, and value(), text() and data() read through that map, with
 * shownText() applying the column's display format. The record set's reset, layout, data-change
 * and row-insert signals are re-emitted as this model's own, so views see the same rows in the
 * same order. Across a layout change, each persistent index is carried along by remembering the
 * source row it stood on. Row count and fetching follow the record set; the column count follows
 * only setColumns().
 */
#include "datagrid_model.h"

#include "funlib.h"
#include "recordset.h"

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// Keeps the column's horizontal placement as given. For example, AlignRight alone becomes
// AlignRight|AlignVCenter, while AlignRight|AlignTop stays unchanged.
Qt::Alignment GridModel::cellAlignment(const GridColumn &column)
{
    Qt::Alignment alignment = column.alignment;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

// Title alignments are keyed by column index, so they are dropped when the columns are replaced.
// The field map is rebuilt inside the reset, so views never see the old map paired with the new
// columns.
void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_titleAlignments.clear();
    mapFields();
    endResetModel();
}

// Only the one title cell is announced as changed. No range check is made here, but headerData
// tests the section before reading this hash, so an entry outside the columns is never shown.
void GridModel::setTitleAlignment(int column, Qt::Alignment alignment)
{
    m_titleAlignments.insert(column, alignment);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Swapping record sets is a full reset. Every connection from the old set to this model is
// dropped, the new set's signals are forwarded, and the field map is rebuilt against the new set.
// Passing the set already held does nothing.
void GridModel::setSource(RecordSet *set)
{
    if (set == m_source)
        return;
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = set;
    if (set) {
        connect(set, &QAbstractItemModel::modelAboutToBeReset, this, &GridModel::sourceAboutToReset);
        connect(set, &QAbstractItemModel::modelReset, this, &GridModel::sourceReset);
        connect(set, &QAbstractItemModel::layoutAboutToBeChanged, this,
                [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                    sourceLayoutAboutToChange(hint);
                });
        connect(set, &QAbstractItemModel::layoutChanged, this,
                [this](const QList<QPersistentModelIndex> &, QAbstractItemModel::LayoutChangeHint hint) {
                    sourceLayoutChanged(hint);
                });
        connect(set, &QAbstractItemModel::dataChanged, this, &GridModel::sourceDataChanged);
        // Rows correspond one to one, so inserted source rows are announced at the same positions
        // under the root.
        connect(set, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(set, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(set, &QObject::destroyed, this, &GridModel::sourceDestroyed);
    }
    mapFields();
    endResetModel();
}

// A new look can change every cell's colours and picture, so the whole table is announced as
// changed. An empty table emits nothing, since index(0, 0) would be invalid there.
void GridModel::setCellLook(CellLookHook hook)
{
    m_look = std::move(hook);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Returns a default CellLook when no hook is set; otherwise the hook fills in the colours and
// picture for that row and column.
CellLook GridModel::look(const QModelIndex &index) const
{
    CellLook result;
    if (m_look)
        m_look(index.row(), index.column(), result);
    return result;
}

// Yields one entry per grid column, in the same order. Every entry is -1 when there is no source.
void GridModel::mapFields()
{
    m_sourceColumns.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_sourceColumns.append(m_source ? m_source->fieldIndex(column.field) : -1);
}

// The reset of this model spans the source's reset: it begins here and ends in sourceReset, after
// the field map is rebuilt.
void GridModel::sourceAboutToReset()
{
    beginResetModel();
}

void GridModel::sourceReset()
{
    // A reopen may bring other fields, so the columns are looked up again.
    mapFields();
    endResetModel();
}

// Before the source reorders, each persistent index of this model is paired with a persistent
// index on column 0 of the same source row. The source moves those indexes along with its rows, so
// afterwards each one tells where its row went. m_source is set here, because only a connected
// source sends this signal.
void GridModel::sourceLayoutAboutToChange(QAbstractItemModel::LayoutChangeHint hint)
{
    emit layoutAboutToBeChanged({}, hint);
    m_layoutOwn.clear();
    m_layoutSource.clear();
    const QModelIndexList own = persistentIndexList();
    for (const QModelIndex &index : own) {
        m_layoutOwn.append(index);
        m_layoutSource.append(QPersistentModelIndex(m_source->index(index.row(), 0)));
    }
}

// Moves each remembered index to the row its source partner ended on, keeping its own column. For
// example, a cell at row 2, column 3 whose source row moved to 5 becomes row 5, column 3. If the
// source row vanished, the index becomes invalid.
void GridModel::sourceLayoutChanged(QAbstractItemModel::LayoutChangeHint hint)
{
    QModelIndexList from;
    QModelIndexList to;
    for (int i = 0; i < m_layoutOwn.size(); ++i) {
        const QPersistentModelIndex &own = m_layoutOwn.at(i);
        const QPersistentModelIndex &source = m_layoutSource.at(i);
        from.append(own);
        to.append(source.isValid() ? index(source.row(), own.column()) : QModelIndex());
    }
    m_layoutOwn.clear();
    m_layoutSource.clear();
    changePersistentIndexList(from, to);
    emit layoutChanged({}, hint);
}

// Any change to source cells repaints whole rows, because grid columns map to source fields one
// way only. For example, source rows 4 to 6 give index(4, 0) through index(6, last column).
void GridModel::sourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (m_columns.isEmpty() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    emit dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), columnCount() - 1));
}

// Leaves an empty model with every column mapped to -1, so cells read as empty until a new set is
// given.
void GridModel::sourceDestroyed()
{
    beginResetModel();
    m_source = nullptr;
    mapFields();
    endResetModel();
}

// Rows or columns out of range, and unmapped fields, give an invalid QVariant. The source's
// EditRole supplies the stored value unformatted.
QVariant GridModel::value(int row, int column) const
{
    if (!m_source || column < 0 || column >= m_sourceColumns.size() || row < 0 || row >= rowCount())
        return {};
    const int sourceColumn = m_sourceColumns.at(column);
    if (sourceColumn < 0)
        return {};
    return m_source->data(m_source->index(row, sourceColumn), Qt::EditRole);
}

QString GridModel::text(int row, int column) const
{
    if (!m_source || column < 0 || column >= m_sourceColumns.size() || row < 0 || row >= rowCount())
        return {};
    const int sourceColumn = m_sourceColumns.at(column);
    if (sourceColumn < 0)
        return {};
    return shownText(m_columns.at(column), m_source->data(m_source->index(row, sourceColumn), Qt::EditRole));
}

// With a display format, a null value shows as empty, and any value convertible to double is
// formatted; the string "12.5", for instance, counts as a number. Without a format, or for a value
// that does not convert, the record set's own text is used.
QString GridModel::shownText(const GridColumn &column, const QVariant &raw)
{
    if (!column.displayFormat.isEmpty()) {
        if (raw.isNull())
            return {};
        bool ok = false;
        const double number = raw.toDouble(&ok);
        // A value that is not a number keeps its own text.
        if (ok)
            return fun_lib::format_float(column.displayFormat, number);
    }
    return RecordSet::textOf(raw);
}

// Only the root has rows to fetch; the view's request for more rows is passed on to the record
// set.
bool GridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore();
}

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_source->fetchMore();
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    // Constant while the columns stay: the title row keeps the widths and
    // the order the user gave it when the record set reopens.
    return parent.isValid() ? 0 : int(m_columns.size());
}

// checkIndex rejects indexes that are invalid or have a parent, so the column lookups below stay
// in bounds. Foreground, background and decoration come from the look hook; when it leaves them
// unset, an invalid QVariant is returned and the view's defaults apply.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(cellAlignment(m_columns.at(index.column())));
    case Qt::ForegroundRole:
        if (const QColor c = look(index).foreground; c.isValid())
            return c;
        return {};
    case Qt::BackgroundRole:
        if (const QColor c = look(index).background; c.isValid())
            return c;
        return {};
    case Qt::DecorationRole:
        if (const QIcon picture = look(index).picture; !picture.isNull())
            return picture;
        return {};
    default:
        return {};
    }
}

// Row titles number the rows from 1. Column titles are centred unless setTitleAlignment gave an
// alignment, and UpperTitleRole carries the column's upper title.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return section + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).title;
    case Qt::TextAlignmentRole:
        return int(m_titleAlignments.value(section, Qt::AlignCenter));
    case UpperTitleRole:
        return m_columns.at(section).upperTitle;
    default:
        return {};
    }
}

// Cells are enabled and selectable but have no edit flag, so views do not open editors on them.
Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
