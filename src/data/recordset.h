#pragma once
// A query's result kept as a snapshot, with a current row: what the grids
// show and what the handlers read. Reopened after every change of data.
//
// A set given a page size reads its rows a page at a time: opening reads
// the first page, and a grid scrolled to the end asks for the next one
// (canFetchMore/fetchMore), so a list of tens of thousands of rows opens at
// once and holds only what was looked at. Each page is read to its end, so
// no read stays pending between pages. A statement with its list's parts
// (KeyedList) continues each page after the last row's key; any other reads
// its next page by position.

#include "database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// Rows per page of the lists that can grow to tens of thousands of rows
// (the goods picker, the bill history): many screens' worth, read at once.
constexpr int kLongListPageRows = 500;
// Rows of a paged set's first page: several screens, read the moment the
// list opens; the pages after it are of the set's page size.
constexpr int kFirstPageRows = 100;

class RecordSet : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordSet(Database &db, QObject *parent = nullptr);

    void setQuery(const QString &sql, const Params &params = {});
    // A statement that carries its list's parts is read by its key when
    // paged, and its totals come from its own tables and conditions.
    void setQuery(const SqlStatement &statement);
    QString sql() const { return m_sql; }
    Params params() const { return m_params; }

    // Rows per page; 0 (the default) reads every row on opening. The first
    // page is at most kFirstPageRows. A paged query must not carry its own
    // LIMIT. Takes effect at the next open().
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    // Reads the rows not read yet. Throws DbError.
    void fetchAll();
    // Runs the set's statement once more in a single forward pass, apart
    // from the snapshot (no row is kept): `row` gets the fields in the
    // order of fields() and each row's values in turn, and ends the pass
    // early by returning false. For exports of every row of a long list.
    // Throws DbError.
    void forEachRow(const std::function<bool(const QStringList &fields, const QVector<QVariant> &values)> &row) const;
    // The text a stored value shows as (numbers without trailing zeros).
    static QString textOf(const QVariant &value);

    enum class Total { Sum, Avg, Count };
    // Totals over every row of the query, read or not, from one aggregate
    // statement: the sum (NULL counting as 0), the average of the values
    // that are not NULL (NULL when there is none) or the row count.
    // Throws DbError.
    QVariantList totals(const QList<QPair<QString, Total>> &wanted) const;

    // Runs the query and keeps all its rows; the first row becomes current.
    // Throws DbError; the set then stays closed.
    void open();
    // Forgets the rows; announces it first with aboutToClose().
    void close();
    bool isOpen() const { return m_open; }

    // The rows read so far (every row unless paged).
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
    // the reopen failed (refreshFailed tells why) or the row number no
    // longer exists.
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
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // Reads the next page. A failure ends the reading and is announced
    // with fetchFailed(), as a view calls this from its own events.
    void fetchMore(const QModelIndex &parent = {}) override;

signals:
    void opened();
    void aboutToClose();
    // The current row changed, or the set opened or closed.
    void currentChanged(int row);
    // Reading a further page failed; the rows read so far stay.
    void fetchFailed(const QString &message);
    // A reopen (reopenKeepPos) failed: the set is left closed, so its grid
    // says why instead of showing an empty list as if it were one.
    void refreshFailed(const QString &message);

private:
    Database &m_db;
    QString m_sql;
    Params m_params;
    KeyedList m_list;
    // Reads up to `limit` rows (all when limit is 0) after the rows read so
    // far and appends them; true when the page came back full.
    bool readRows(int limit, QStringList *fields, QVector<QVector<QVariant>> &rows);
    // The statement of the page after the rows read so far.
    SqlStatement pageStatement(int limit) const;
    void appendPage(int limit);

    bool m_open = false;
    int m_pageSize = 0;
    bool m_more = false;  // a paged set whose last page came back full
    bool m_changing = false;  // telling the views of new rows
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
};

// The shared record-set helpers of the handlers.
bool has_records(const RecordSet *set);
bool reopen_keep_pos(RecordSet *set);
