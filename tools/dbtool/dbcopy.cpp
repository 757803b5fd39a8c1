/*
 * Copies a shop from an SQLite file into an empty PostgreSQL database inside one transaction on
 * the target. copyShop first refuses when the engines are wrong, when the user versions differ, or
 * when the target already has rows in four key tables. It then takes each base table the server
 * lists, empties it, copies the file's rows column for column, and moves every serial counter past
 * the copied keys. It also compares row count and numeric sums on both sides. The server's schema
 * drives every step: its table and column lists name what is read from the file.
 */
#include "dbcopy.h"

#include "sqldialect.h"

#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

namespace dbcopy {

namespace {

// The shop's tables as the server has them, in name order.
QStringList serverTables(Database &target)
{
    QStringList tables;
    // Only base tables are listed, so views are neither emptied nor filled. The table named
    // shoppos_schema is left out of the copy and keeps the server's own rows.
    for (const QSqlRecord &row : target.rows(QStringLiteral(
             "select table_name from information_schema.tables where table_schema=current_schema() "
             "and table_type='BASE TABLE' and table_name<>'shoppos_schema' order by table_name")))
        tables << row.value(0).toString();
    return tables;
}

// Column names come in their declared order. copyTable uses the same list for the select on the
// file and the insert on the server, so value i of a read row lands in column i.
QStringList columnsOf(Database &target, const QString &table)
{
    QStringList columns;
    for (const QSqlRecord &row : target.rows(QStringLiteral("select column_name from information_schema.columns "
                                                            "where table_schema=current_schema() and table_name=? "
                                                            "order by ordinal_position"),
                                             {table}))
        columns << row.value(0).toString();
    return columns;
}

// Columns whose sums are compared after the copy: the numbers of a table.
QStringList numberColumns(Database &target, const QString &table)
{
    QStringList columns;
    for (const QSqlRecord &row : target.rows(QStringLiteral("select column_name from information_schema.columns "
                                                            "where table_schema=current_schema() and table_name=? "
                                                            "and data_type in ('numeric','double precision','bigint','integer') "
                                                            "order by ordinal_position"),
                                             {table}))
        columns << row.value(0).toString();
    return columns;
}

// Row count and column sums of a table, the same statement on both engines.
QList<double> measure(Database &db, const QString &table, const QStringList &numbers)
{
    // One select yields count(*) followed by one sum per numeric column. With two such columns the
    // list is {rows, sum1, sum2}. coalesce makes an empty table sum to 0 on both engines instead
    // of null.
    QStringList parts{QStringLiteral("count(*)")};
    for (const QString &column : numbers)
        parts << QStringLiteral("coalesce(sum(%1),0)").arg(sqldialect::quoteIdentifier(column));
    const QSqlRecord row =
        db.firstRow(QStringLiteral("select %1 from %2").arg(parts.join(u','), sqldialect::quoteIdentifier(table)));
    QList<double> values;
    for (int i = 0; i < row.count(); ++i)
        values << row.value(i).toDouble();
    return values;
}

// Lists of different lengths never match. Otherwise each pair may differ by at most 0.005, so
// 1234.56 against 1234.564 passes and 1234.56 against 1234.57 fails.
bool sameMeasure(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Sums of a big shop's amounts: equal to the cent.
        if (std::abs(a.at(i) - b.at(i)) > 0.005)
            return false;
    }
    return true;
}

[[noreturn]] void refuse(const QString &message)
{
    // No engine text is attached, so main prints only the message.
    throw DbError(DbError::Cause::Other, message, QString());
}

void copyTable(Database &source, Database &target, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << sqldialect::quoteIdentifier(column);
    // With three columns the statement ends in values(?,?,?). overriding system value lets
    // PostgreSQL take the file's own keys, even in identity columns declared as generated always.
    const QString insert = QStringLiteral("insert into %1(%2) overriding system value values(%3)")
                               .arg(sqldialect::quoteIdentifier(table), quoted.join(u','),
                                    QStringList(columns.size(), QStringLiteral("?")).join(u','));
    // Rows are inserted one statement each while the file is still being read, inside the read
    // callback.
    source.read(QStringLiteral("select %1 from %2").arg(quoted.join(u','), sqldialect::quoteIdentifier(table)), {},
                [&](QSqlQuery &rows) {
                    while (rows.next()) {
                        Params values;
                        for (int i = 0; i < columns.size(); ++i)
                            values << rows.value(i);
                        target.execute(insert, values);
                    }
                });
}

} // namespace

Report copyShop(Database &source, Database &target)
{
    // Only the file-to-server direction is accepted. Any other pair of engines is refused before
    // either database is touched.
    if (source.engine() != EngineKind::Sqlite || target.engine() != EngineKind::Postgres)
        refuse(QStringLiteral("只能把 saldate.db 复制到 PostgreSQL 数据库。"));
    // The columns come from the server's schema and are selected by name from the file, so both
    // sides must be at the same schema version.
    if (source.userVersion() != target.userVersion())
        refuse(QStringLiteral("两个数据库的版本不同（%1 和 %2）。").arg(source.userVersion()).arg(target.userVersion()));
    // A shop already kept on the server is never overwritten.
    for (const char *table : {"goods_info", "saled_info", "checkout_info", "in_goods"}) {
        // Any row in one of these four tables counts as a shop already kept there. The names are
        // plain literals and are used unquoted.
        if (target.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong() > 0)
            refuse(QStringLiteral("数据库 %1 里已经有商品或销售记录，没有复制。请用一个新建的空数据库。").arg(target.describe()));
    }

    Report report;
    // Every refusal below throws before commit, so no copied row is committed unless every table
    // matched.
    Transaction tx(target);
    const QStringList tables = serverTables(target);
    for (const QString &table : tables) {
        // This is read before the delete; the list comes from information_schema and does not
        // depend on the rows.
        const QStringList columns = columnsOf(target, table);
        // The fixed rows of a new database come again with the shop's own.
        target.execute(QStringLiteral("delete from %1").arg(sqldialect::quoteIdentifier(table)));
        copyTable(source, target, table, columns);
        for (const QString &column : columns) {
            // An identity column's counter goes past the highest key copied.
            const QVariant sequence = target.scalar(QStringLiteral("select pg_get_serial_sequence(?,?)"), {table, column});
            // pg_get_serial_sequence is null for a column with no owned sequence, so only serial
            // and identity columns are moved. With a highest copied key of 57 the counter is set
            // to 57 and the next key is 58. An empty table sets it to 1, the lowest value a
            // default sequence takes.
            if (!sequence.isNull())
                target.scalar(QStringLiteral("select setval(?::regclass, greatest(coalesce((select max(%1) from %2),0),1))")
                                  .arg(sqldialect::quoteIdentifier(column), sqldialect::quoteIdentifier(table)),
                              {sequence});
        }
        const QStringList numbers = numberColumns(target, table);
        const QList<double> copied = measure(target, table, numbers);
        // The file is measured with the server's list of numeric columns, so both selects have the
        // same shape. A mismatch refuses with the table's name.
        if (!sameMeasure(measure(source, table, numbers), copied))
            refuse(QStringLiteral("复制后 %1 的行数或金额合计与 saldate.db 不符，没有复制任何数据。").arg(table));
        // Element 0 of the measure is the row count.
        report.tables << QStringLiteral("%1: %2 行").arg(table).arg(qint64(copied.value(0)));
    }
    tx.commit();
    return report;
}

} // namespace dbcopy
