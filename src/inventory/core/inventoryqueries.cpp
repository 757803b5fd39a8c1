#include "inventoryqueries.h"

#include "sqldialect.h"

namespace inventory_sql {

namespace {

// Short code, barcode or article number with size; the article number
// joined with a missing size is NULL and so never matches.
QString codeFilter()
{
    const QString like = QStringLiteral(" like ?") + sqldialect::likeEscape();
    return QStringLiteral(" and (g_key") + like + QStringLiteral("or barcode") + like
        + QStringLiteral("or (g_type||g_style)") + like + QStringLiteral(")");
}

Params codeParams(const QString &code)
{
    const QString pattern = sqldialect::containsPattern(code);
    return {pattern, pattern, pattern};
}

const QString kRecordsWithGoods = QStringLiteral(
    "select *,i_amount*i_price as itotal from in_goods a,goods_info b,class_info c "
    "where a.g_id=b.g_id and b.c_id=c.c_id");

} // namespace

Query goodsByCode(const QString &code)
{
    return {QStringLiteral("select * from goods_info a,class_info b where a.c_id=b.c_id") + codeFilter()
                + QStringLiteral(" order by c_name,g_name,g_type,g_color,g_style"),
            codeParams(code)};
}

Query pending(const QString &name, const QString &code)
{
    Query query{kRecordsWithGoods + QStringLiteral(" and a.is_ok=0"), {}};
    if (!name.isEmpty()) {
        query.sql += QStringLiteral(" and g_name=?");
        query.params << name;
    }
    if (!code.isEmpty()) {
        query.sql += codeFilter();
        query.params << codeParams(code);
    }
    // Records of one day keep the order they were entered in, newest first.
    query.sql += QStringLiteral(" order by i_time desc,i_id desc");
    return query;
}

Query history(const QDate &from, const QDate &to, const QString &text)
{
    Query query{kRecordsWithGoods + QStringLiteral(" and a.is_ok=1"), {}};
    if (!text.isEmpty()) {
        const QString like = QStringLiteral(" like ?") + sqldialect::likeEscape();
        query.sql += QStringLiteral(" and (g_key") + like + QStringLiteral("or barcode") + like
            + QStringLiteral("or g_name") + like + QStringLiteral("or (g_type||g_style)") + like
            + QStringLiteral(")");
        const QString pattern = sqldialect::containsPattern(text);
        query.params << pattern << pattern << pattern << pattern;
    }
    const sqldialect::DayRange days = sqldialect::dayRange(from, to);
    query.sql += QStringLiteral(" and i_time>=? and i_time<? order by i_time desc,i_id desc");
    query.params << days.from << days.beforeDay;
    return query;
}

QString pendingNames()
{
    return QStringLiteral("select g_name from in_goods a,goods_info b where a.g_id=b.g_id and a.is_ok=0 "
                          "group by g_name order by g_name");
}

QString stockNames()
{
    return QStringLiteral("select g_name from goods_store a,goods_info b where a.g_id=b.g_id "
                          "group by g_name order by g_name");
}

} // namespace inventory_sql
