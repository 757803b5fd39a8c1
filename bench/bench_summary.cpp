// Times the sales summary on a generated five-year shop: the goods sold in
// the last year (the `exists` form the panel runs, and the plain grouped
// join for comparison) and the detail of one goods, each through the record
// set the panel uses and as the plain SQL run alone. Prints medians in ms.
//
//   bench_summary [variants] [bills per year]
//
// The shop is the demo-shop filler's large shop with five years of bills.

#include "benchtiming.h"
#include "demoshop.h"
#include "recordset.h"
#include "salessummary.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The statement run alone: prepared, bound, executed and read to the end.
int runPlain(Database &db, const summary_sql::Statement &statement)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement.sql))
        throw DbError(query.lastError().text().toStdString());
    for (int i = 0; i < statement.params.size(); ++i)
        query.bindValue(i, statement.params.at(i));
    if (!query.exec())
        throw DbError(query.lastError().text().toStdString());
    int rows = 0;
    while (query.next())
        ++rows;
    query.finish();
    return rows;
}

void printPlan(Database &db, const char *what, const summary_sql::Statement &statement)
{
    std::printf("  plan of %s:\n", what);
    for (const QSqlRecord &row : db.rows(QStringLiteral("explain query plan ") + statement.sql, statement.params))
        std::printf("    %s\n", qPrintable(row.value(3).toString()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int variants = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int bills = argc > 2 ? std::atoi(argv[2]) : 50000;
    QTemporaryDir dir;
    Database db(dir.filePath("saldate.db"));

    QElapsedTimer fill;
    fill.start();
    demoshop::Options options;
    options.goods = variants;
    options.bills = bills * 5;
    options.years = 5;
    const demoshop::Summary summary = demoshop::fillDemoShop(db, options);
    const QString lastDay = db.scalar("select max(check_time) from saled_info").toString().left(10);
    const QString firstDay = db.scalar("select min(check_time) from saled_info").toString().left(10);
    std::printf("shop: %d variants, %d names, %d bills, %d lines from %s to %s (filled in %.0f ms)\n",
                summary.variants, summary.names, summary.bills,
                db.scalar("select count(*) from saled_info").toInt(), qPrintable(firstDay), qPrintable(lastDay),
                fill.nsecsElapsed() / 1e6);

    const QDate to = QDate::fromString(lastDay, Qt::ISODate);
    const QDate from = to.addDays(-365);
    const summary_sql::Statement list = summary_sql::goodsList(from, to);
    const summary_sql::Statement joined = summary_sql::goodsListByJoin(from, to);

    RecordSet goods(db);
    goods.setQuery(list.sql, list.params);
    report("goods list, one year, exists, record set", medianTimes(9, [&] { goods.open(); }));
    std::printf("  -> %d rows\n", goods.count());
    report("goods list, one year, exists, plain SQL", medianTimes(9, [&] { runPlain(db, list); }));
    RecordSet byJoin(db);
    byJoin.setQuery(joined.sql, joined.params);
    report("goods list, one year, grouped join, record set", medianTimes(9, [&] { byJoin.open(); }));
    std::printf("  -> %d rows, %s\n", byJoin.count(),
                byJoin.count() == goods.count() ? "same count as the exists form" : "COUNT DIFFERS");
    report("goods list, one year, grouped join, plain SQL", medianTimes(9, [&] { runPlain(db, joined); }));

    // The detail of the goods most sold in the year, and of the first listed.
    const QSqlRecord top = db.firstRow(
        "select b.g_name,c.c_name from saled_info a join goods_info b on a.g_id=b.g_id "
        "join class_info c on b.c_id=c.c_id where a.check_time>=? group by b.g_name,c.c_name "
        "order by count(*) desc limit 1",
        {from.toString(Qt::ISODate)});
    for (const auto &[what, name, brand] :
         {std::tuple{"detail, most sold goods", top.value(0), top.value(1)},
          std::tuple{"detail, first listed goods", goods.value(0, "g_name"), goods.value(0, "c_name")}}) {
        const summary_sql::Statement detail = summary_sql::detail(from, to, name, brand);
        RecordSet rows(db);
        rows.setQuery(detail.sql, detail.params);
        report((std::string(what) + ", record set").c_str(), medianTimes(15, [&] { rows.open(); }));
        std::printf("  -> %d rows for %s (%s)\n", rows.count(), qPrintable(name.toString()), qPrintable(brand.toString()));
        report((std::string(what) + ", plain SQL").c_str(), medianTimes(15, [&] { runPlain(db, detail); }));
    }

    printPlan(db, "the goods list (exists)", list);
    printPlan(db, "the goods list (grouped join)", joined);
    printPlan(db, "the detail", summary_sql::detail(from, to, top.value(0), top.value(1)));
    return 0;
}
