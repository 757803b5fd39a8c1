/*
 * Builds the summary's statements, each pairing SQL text with its bound values. Every statement
 * bounds check_time by the pair from sqldialect::dayRange, at or after days.from and before
 * days.beforeDay. Every statement also keeps only lines with is_ok=1. The two goods lists wrap
 * their order columns in collation::byName, so names sort by that collation: goods names
 * descending, then brand names ascending. The names and brands chosen from a goods list feed
 * detail. allGoodsTotal sums over the same join the lists use.
 */
#include "salessummary.h"

#include "collation.h"

#include "sqldialect.h"

namespace summary_sql {

// The inner distinct select lists each name and brand pair the catalogue knows. The outer exists
// keeps a pair only when at least one settled line of the range joins to it. Each pair therefore
// comes out once without grouping the sales rows. `is not distinct from` lets a null name or brand
// match its own null.
Statement goodsList(const QDate &from, const QDate &to)
{
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    // `is` matches a missing name or brand as the grouping of the join does.
    return {QStringLiteral("select n.g_name,n.c_name from "
                           "(select distinct b.g_name,c.c_name from goods_info b join class_info c on b.c_id=c.c_id) n "
                           "where exists (select 1 from goods_info b join class_info c on b.c_id=c.c_id "
                           "join saled_info a on a.g_id=b.g_id "
                           "where b.g_name is not distinct from n.g_name and c.c_name is not distinct from n.c_name and a.is_ok=1 "
                           "and a.check_time>=? and a.check_time<?) "
                           "order by ") + collation::byName(QStringLiteral("n.g_name")) + QStringLiteral(" desc,")
                + collation::byName(QStringLiteral("n.c_name")),
            {days.from, days.beforeDay}};
}

Statement goodsListByJoin(const QDate &from, const QDate &to)
{
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    return {QStringLiteral("select b.g_name,c.c_name from saled_info a join goods_info b on a.g_id=b.g_id "
                           "join class_info c on b.c_id=c.c_id "
                           "where a.is_ok=1 and a.check_time>=? and a.check_time<? "
                           "group by b.g_name,c.c_name order by ") + collation::byName(QStringLiteral("b.g_name"))
                + QStringLiteral(" desc,") + collation::byName(QStringLiteral("c.c_name")),
            {days.from, days.beforeDay}};
}

// substr(check_time,1,7) keeps the first seven characters of the time text, its year and month, so
// lines group by month. sp and sr are plain averages over the lines, not weighted by quantity,
// while sm and st are sums. The name and brand are bound with `is not distinct from`, so a null
// QVariant selects goods with no name or brand. Only g_style sorts descending.
Statement detail(const QDate &from, const QDate &to, const QVariant &goodsName, const QVariant &brandName)
{
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    return {QStringLiteral("select substr(a.check_time,1,7) as ct,sum(a.s_amount) as sm,avg(a.s_price) as sp,"
                           "avg(a.s_rate) as sr,sum(a.s_total) as st,b.g_type,b.g_color,b.g_style "
                           "from saled_info a join goods_info b on a.g_id=b.g_id join class_info c on b.c_id=c.c_id "
                           "where a.check_time>=? and a.check_time<? and b.g_name is not distinct from ? and c.c_name is not distinct from ? and a.is_ok=1 "
                           "group by substr(a.check_time,1,7),b.g_type,b.g_color,b.g_style "
                           "order by ct,b.g_type,b.g_color,b.g_style desc"),
            {days.from, days.beforeDay, goodsName, brandName}};
}

// With no group by this always yields exactly one row, whose sums are null when no line matches.
Statement allGoodsTotal(const QDate &from, const QDate &to)
{
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    // The join of the goods list, so the total is over exactly what it lists.
    return {QStringLiteral("select sum(a.s_amount) as sm,sum(a.s_total) as st from saled_info a "
                           "join goods_info b on a.g_id=b.g_id join class_info c on b.c_id=c.c_id "
                           "where a.is_ok=1 and a.check_time>=? and a.check_time<?"),
            {days.from, days.beforeDay}};
}

} // namespace summary_sql
