/*
 * Implements the paged snapshot model. open reads the first page through readRows, which builds
 * its statement with pageStatement and collects the returned rows. fetchMore and fetchAll add
 * later pages through appendPage, and each page is announced to views as inserted rows. m_changing
 * drops a view's fetchMore that arrives while rows are being reset or inserted. The current row is
 * kept beside the rows and reported through currentChanged after open, close, setCurrentRow and a
 * sort that moves it. totals and forEachRow run their own statements and leave the snapshot as it
 * is.
 */
#include "recordset.h"

#include "funlib.h"
#include "sqldialect.h"

#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlField>
#include <algorithm>
#include <numeric>

RecordSet::RecordSet(Database &db, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
{
}

void RecordSet::setQuery(const QString &sql, const Params &params)
{
    m_sql = sql;
    m_params = params;
    // Clears the keyed parts, so a plain statement is paged by offset.
    m_list = {};
}

void RecordSet::setQuery(const SqlStatement &statement)
{
    setQuery(statement.sql, statement.params);
    // Set after the plain overload has cleared it.
    m_list = statement.list;
}

void RecordSet::setPageSize(int rows)
{
    // A negative size becomes 0, which means unpaged.
    m_pageSize = qMax(0, rows);
}

SqlStatement RecordSet::pageStatement(int limit) const
{
    SqlStatement page{m_sql, m_params};
    // The offset is the number of rows already held.
    const int offset = count();
    // Continuing by key needs a previous row; the first page, or a statement without parts, takes
    // the offset branch.
    if (offset > 0 && !m_list.isEmpty()) {
        // After the last row read, by its key.
        QVariantList lastKey;
        // Takes the key fields of the last held row; value throws if a key field is not among the
        // result's fields.
        for (const ListKey &key : m_list.keys)
            lastKey << value(offset - 1, key.field);
        // Built from the list's parts instead of m_sql: the from part is followed directly by "
        // and ", then the condition after the last key, then the order.
        page.sql = m_list.select + u' ' + m_list.from + QStringLiteral(" and ") + m_list.after(lastKey, page.params)
            + m_list.orderBy();
        if (limit > 0) {
            page.sql += QStringLiteral(" limit ?");
            page.params << limit;
        }
    } else if (limit > 0 || offset > 0) {
        // The page's bounds are bound values, so every page runs the one
        // statement kept for this text.
        page.sql += QStringLiteral(" limit ? offset ?");
        // Without a limit (fetchAll of an offset-paged set) the dialect's noLimit value fills the
        // slot, so the text keeps both placeholders; a page of 500 after 100 held rows binds 500
        // and 100.
        page.params << (limit > 0 ? QVariant(limit) : m_db.dialect().noLimit()) << offset;
    }
    return page;
}

bool RecordSet::readRows(int limit, QStringList *fields, QVector<QVector<QVariant>> &rows)
{
    const SqlStatement page = pageStatement(limit);
    int read = 0;
    // Field names are collected only when asked for, which open does; later pages keep the names
    // read at open.
    m_db.read(page.sql, page.params, [&](QSqlQuery &query) {
        const QSqlRecord header = query.record();
        if (fields) {
            for (int c = 0; c < header.count(); ++c)
                fields->append(header.fieldName(c));
        }
        const int columns = header.count();
        while (query.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = query.value(c);
            rows.append(std::move(row));
            ++read;
        }
    });
    // A short page means the end was reached, and limit 0 has read everything. A full page of 100
    // reports more even when no row follows, which costs one empty read later.
    return limit > 0 && read == limit;
}

void RecordSet::open()
{
    // Reopening closes first, so views get aboutToClose and a reset.
    if (m_open)
        close();
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    // Paged sets read min(pageSize, 100) first, so 500 reads 100 and 50 reads 50. The read comes
    // before the reset, so a throw leaves the set closed.
    const bool more = readRows(m_pageSize > 0 ? qMin(m_pageSize, kFirstPageRows) : 0, &fields, rows);

    {
        // A view told of the change may ask for more rows at once; it asks
        // again once the change is over.
        const QScopedValueRollback changing(m_changing, true);
        beginResetModel();
        m_fields = fields;
        m_rows = std::move(rows);
        m_more = more;
        m_open = true;
        // The first row becomes current, or -1 on an empty result.
        m_current = m_rows.isEmpty() ? -1 : 0;
        endResetModel();
    }
    emit opened();
    emit currentChanged(m_current);
}

void RecordSet::appendPage(int limit)
{
    QVector<QVector<QVariant>> rows;
    const bool more = readRows(limit, nullptr, rows);
    // Updated even for an empty page, so an empty page stops further fetches.
    m_more = more;
    if (rows.isEmpty())
        return;
    const QScopedValueRollback changing(m_changing, true);
    // The range starts at the old count: 100 held rows and 500 read announce rows 100 to 599.
    beginInsertRows({}, count(), count() + int(rows.size()) - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

void RecordSet::fetchAll()
{
    // appendPage(0) reads every remaining row in one statement.
    if (m_open && m_more)
        appendPage(0);
}

void RecordSet::forEachRow(
    const std::function<bool(const QStringList &fields, const QVector<QVariant> &values)> &row) const
{
    // Runs m_sql itself, not a page statement, so paging does not limit it. values is reused for
    // each row, so the callback must copy what it keeps.
    m_db.read(m_sql, m_params, [&row](QSqlQuery &query) {
        const QSqlRecord header = query.record();
        QStringList fields;
        for (int c = 0; c < header.count(); ++c)
            fields.append(header.fieldName(c));
        QVector<QVariant> values(header.count());
        while (query.next()) {
            for (int c = 0; c < values.size(); ++c)
                values[c] = query.value(c);
            if (!row(fields, values))
                break;
        }
    });
}

QString RecordSet::textOf(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::Double)
        return fun_lib::float_text(value.toDouble());
    return value.toString();
}

bool RecordSet::canFetchMore(const QModelIndex &parent) const
{
    // Only the root has rows; a closed set, or one whose last page was short, has nothing more.
    return !parent.isValid() && m_open && m_more;
}

void RecordSet::fetchMore(const QModelIndex &parent)
{
    // Drops calls a view makes while open or appendPage is still telling it of rows.
    if (!canFetchMore(parent) || m_changing)
        return;
    try {
        appendPage(m_pageSize);
    } catch (const DbError &error) {
        m_more = false;
        emit fetchFailed(QString::fromStdString(error.what()));
    }
}

QVariantList RecordSet::totals(const QList<QPair<QString, Total>> &wanted) const
{
    if (wanted.isEmpty())
        return {};
    QStringList columns;
    for (const auto &[field, total] : wanted) {
        // A list in parts gives the field's expression over its own tables; otherwise the field is
        // a column of the wrapped statement and is quoted as an identifier.
        const QString name = m_list.isEmpty() ? sqldialect::quoteIdentifier(field) : m_list.expressionOf(field);
        switch (total) {
        case Total::Sum:
            columns << m_db.dialect().total(name);
            break;
        case Total::Avg:
            columns << QStringLiteral("avg(%1)").arg(name);
            break;
        case Total::Count:
            // Counts every row, whatever field was named.
            columns << QStringLiteral("count(*)");
            break;
        }
    }
    // A list in parts totals its own tables under its own conditions;
    // another statement is totalled as a whole.
    const QString source = m_list.isEmpty() ? QStringLiteral("from (%1) as listed").arg(m_sql) : m_list.from;
    // The same m_params are bound whichever source is used.
    const QSqlRecord row = m_db.firstRow(QStringLiteral("select %1 %2").arg(columns.join(QLatin1Char(',')), source), m_params);
    QVariantList values;
    // One column per wanted entry, in the same order.
    for (int i = 0; i < wanted.size(); ++i)
        values << row.value(i);
    return values;
}

void RecordSet::close()
{
    // A closed set emits nothing.
    if (!m_open)
        return;
    emit aboutToClose();
    beginResetModel();
    m_open = false;
    m_more = false;
    m_rows.clear();
    m_current = -1;
    endResetModel();
    emit currentChanged(-1);
}

void RecordSet::setCurrentRow(int row)
{
    // The range is that of the rows read so far, not of the whole result.
    if (row < 0 || row >= count())
        throw DbError("record number out of range");
    if (row == m_current)
        return;
    m_current = row;
    emit currentChanged(row);
}

int RecordSet::fieldIndex(const QString &field) const
{
    // The search is linear and case-insensitive, and the first match wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RecordSet::value(const QString &field) const
{
    return value(m_current, field);
}

QVariant RecordSet::value(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    if (column < 0)
        throw DbError(QStringLiteral("field '%1' not found").arg(field).toStdString());
    // The field is checked before the row, so an unknown field is reported even without a current
    // row.
    if (row < 0 || row >= count())
        throw DbError("no current record");
    return m_rows.at(row).at(column);
}

bool RecordSet::reopenKeepPos()
{
    // Remembers the row number, not the record; -1 when closed or empty.
    const int n = hasRecords() ? m_current : -1;
    try {
        close();
        open();
        // Reads pages until the remembered row is held or the rows end: row 250, with 100 rows
        // first and 500 per page, needs one more page.
        while (n >= count() && m_more)
            appendPage(m_pageSize);
    } catch (const DbError &e) {
        emit refreshFailed(e.message());
        return false;
    }
    if (n < 0 || !hasRecords())
        return true;
    if (n >= count())
        return false; // the row is gone; the first row is current
    setCurrentRow(n);
    return true;
}

void RecordSet::sort(const QString &field, Qt::SortOrder order)
{
    const int column = fieldIndex(field);
    // An unknown field or a closed set is silently ignored.
    if (column < 0 || !m_open)
        return;
    // Sorting a part would mislead: every row is read first.
    try {
        fetchAll();
    } catch (const DbError &error) {
        m_more = false;
        emit fetchFailed(QString::fromStdString(error.what()));
        return;
    }
    // Sorts row indices rather than rows, so the old-to-new mapping also serves the current row
    // and the persistent indexes.
    QVector<int> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), 0);
    const auto less = [&](int a, int b) {
        const QVariant &x = m_rows.at(a).at(column);
        const QVariant &y = m_rows.at(b).at(column);
        // NULL sorts first when ascending and last when descending, since the arguments are
        // swapped; two NULLs compare equal.
        if (x.isNull() || y.isNull())
            return x.isNull() && !y.isNull();
        return QVariant::compare(x, y) == QPartialOrdering::Less;
    };
    // stable_sort keeps equal rows in their previous order.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    emit layoutAboutToBeChanged();
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(m_rows.size());
    int current = -1;
    for (int i = 0; i < order_.size(); ++i) {
        sorted.append(m_rows.at(order_.at(i)));
        if (order_.at(i) == m_current)
            current = i;
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &index : before) {
        // order_ lists old rows in their new order, so indexOf gives an old row's new position:
        // with {2,0,1}, old row 0 becomes row 1.
        const int newRow = int(order_.indexOf(index.row()));
        after.append(this->index(newRow, index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    // Signals only when the current row's position changed.
    if (current != m_current) {
        m_current = current;
        emit currentChanged(m_current);
    }
}

void RecordSet::sort(int column, Qt::SortOrder order)
{
    // A column out of range is ignored.
    if (column >= 0 && column < m_fields.size())
        sort(m_fields.at(column), order);
}

int RecordSet::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int RecordSet::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant RecordSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= m_fields.size())
        return {};
    const QVariant &value = m_rows.at(index.row()).at(index.column());
    // EditRole gives the raw value, DisplayRole its text, and any other role nothing.
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::DisplayRole)
        return textOf(value);
    return {};
}

QVariant RecordSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_fields.size() ? QVariant(m_fields.at(section)) : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

// A null set has no records.
bool has_records(const RecordSet *set)
{
    return set && set->hasRecords();
}

// A null set reports false.
bool reopen_keep_pos(RecordSet *set)
{
    return set && set->reopenKeepPos();
}
