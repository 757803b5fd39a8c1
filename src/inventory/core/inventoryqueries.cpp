#include "inventoryqueries.h"

#include "collation.h"

#include "goodssearch.h"
#include "sqldialect.h"

namespace inventory_sql {

namespace {

// Short code, barcode or article number with size, as the counter finds
// goods; the article number joined with a missing size is NULL and so never
// matches.
void addCodeFilter(const SqlDialect &dialect, Query &query, goodssearch::Scope scope, const QString &text)
{
    const goodssearch::Query condition = goodssearch::condition(dialect, scope, text);
    query.sql += QStringLiteral(" and ") + condition.sql;
    query.params << condition.params;
}

const QString kRecordsWithGoods = QStringLiteral(
    "select *,i_amount*i_price as itotal from in_goods a,goods_info b,class_info c "
    "where a.g_id=b.g_id and b.c_id=c.c_id");

} // namespace

Query goodsByCode(Database &db, const QString &code)
{
    return goodssearch::contains(db, goodssearch::Scope::Codes, code, goodssearch::Order::ByBrand);
}

Query pending(const SqlDialect &dialect, const QString &name, const QString &code)
{
    Query query{kRecordsWithGoods + QStringLiteral(" and a.is_ok=0"), {}};
    if (!name.isEmpty()) {
        query.sql += QStringLiteral(" and g_name=?");
        query.params << name;
    }
    if (!code.isEmpty())
        addCodeFilter(dialect, query, goodssearch::Scope::Codes, code);
    // Records of one day keep the order they were entered in, newest first.
    query.sql += QStringLiteral(" order by i_time desc,i_id desc");
    return query;
}

Query history(const SqlDialect &dialect, const QDate &from, const QDate &to, const QString &text)
{
    // A long list: read by its key a page at a time, its footers totalled
    // over its own tables and conditions.
    Query query;
    KeyedList &list = query.list;
    list.select = QStringLiteral("select *,i_amount*i_price as itotal");
    list.computed.insert(QStringLiteral("itotal"), QStringLiteral("i_amount*i_price"));
    list.keys = {{QStringLiteral("a.i_time"), QStringLiteral("i_time"), true, false},
                 {QStringLiteral("a.i_id"), QStringLiteral("i_id"), true, false}};
    list.from = QStringLiteral("from in_goods a,goods_info b,class_info c where a.g_id=b.g_id and b.c_id=c.c_id "
                               "and a.is_ok=1");
    if (!text.isEmpty()) {
        const goodssearch::Query condition = goodssearch::condition(dialect, goodssearch::Scope::CodesAndNames, text);
        list.from += QStringLiteral(" and ") + condition.sql;
        query.params << condition.params;
    }
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    list.from += QStringLiteral(" and a.i_time>=? and a.i_time<?");
    query.params << days.from << days.beforeDay;
    query.sql = list.sql();
    return query;
}

QString pendingNames()
{
    return QStringLiteral("select g_name from in_goods a,goods_info b where a.g_id=b.g_id and a.is_ok=0 "
                          "group by g_name order by ") + collation::byName(QStringLiteral("g_name"));
}

QString stockNames()
{
    return QStringLiteral("select g_name from goods_store a,goods_info b where a.g_id=b.g_id "
                          "group by g_name order by ") + collation::byName(QStringLiteral("g_name"));
}

} // namespace inventory_sql
