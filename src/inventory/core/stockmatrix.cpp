/*
 * Builds the per-size stock table of one goods name. sizesOf lists the sizes, and tableQuery turns
 * them into one conditional sum per size. fieldNames and columnTitles give the matching fields and
 * titles in the same order, and fittedWidth and titleWidthFromInput size the columns. The same
 * size list must go to tableQuery, fieldNames and columnTitles, or SQL columns, fields and titles
 * fall out of line.
 */
#include "stockmatrix.h"

#include "collation.h"

#include "funlib.h"
#include "sqldialect.h"

#include <QSqlRecord>

namespace stock_matrix {

QString sizeField(const QString &size)
{
    // For example, size "M" gives "c7qM", which columnTitle shows as "尺码|M".
    return size.isEmpty() ? QStringLiteral("常规") : QStringLiteral("c7q") + size;
}

QStringList goodsNames(Database &db)
{
    QStringList names;
    for (const QSqlRecord &row : db.rows(inventory_sql::stockNames()))
        names << row.value(0).toString();
    return names;
}

QStringList sizesOf(Database &db, const QString &goodsName)
{
    // The grouping is by name and size_id, so a size name with two size_ids gives two rows. The
    // loop below keeps its first, lowest-ordered place.
    const QList<QSqlRecord> rows = db.rows(
        QStringLiteral("select s_name,size_id from goods_store a "
                       "inner join goods_info b on (a.g_id=b.g_id and g_name=?) "
                       "inner join size_info c on b.g_style=c.s_name "
                       "group by s_name,size_id order by size_id"),
        {goodsName});
    QStringList sizes;
    for (const QSqlRecord &row : rows) {
        const QString size = row.value(0).toString();
        if (!sizes.contains(size))
            sizes.append(size);
    }
    return sizes;
}

inventory_sql::Query tableQuery(const QString &goodsName, const QStringList &sizes)
{
    // Each use of this sum carries one placeholder, bound to the size name.
    const QString sizeSum = QStringLiteral("sum(case when g_style=? then sg_amount else 0 end)");
    QString columns;
    QStringList totals;
    Params params;
    for (const QString &size : sizes) {
        columns += u',' + sizeSum + QStringLiteral(" as ") + sqldialect::quoteIdentifier(sizeField(size));
        // Parameters follow placeholder order. For sizes S and M the list becomes S, M for the
        // columns, S, M for the sums inside the total, then the goods name of the join.
        params << size;
        totals << sizeSum;
    }
    for (const QString &size : sizes)
        params << size;
    params << goodsName;
    // The left join keeps goods without a class. Their null brand, like null article numbers and
    // colours, sorts first.
    const QString sql =
        QStringLiteral("select c_name as ") + sqldialect::quoteIdentifier(kBrandField)
        + QStringLiteral(",g_type as ") + sqldialect::quoteIdentifier(kTypeField)
        + QStringLiteral(",g_color as ") + sqldialect::quoteIdentifier(kColorField) + columns
        + QStringLiteral(",(") + totals.join(u'+') + QStringLiteral(") as ") + sqldialect::quoteIdentifier(kTotalField)
        + QStringLiteral(",max(a.update_time) as ") + sqldialect::quoteIdentifier(kUpdatedField)
        + QStringLiteral(" from goods_store a inner join goods_info b on (a.g_id=b.g_id and g_name=?) "
                         "left join class_info c on b.c_id=c.c_id "
                         "group by c_name,g_type,g_color order by ") + collation::byName(QStringLiteral("c_name"))
        + QStringLiteral(" nulls first,g_type nulls first,g_color nulls first");
    return {sql, params};
}

QStringList fieldNames(const QStringList &sizes)
{
    // Same order as the select list: brand, article number, colour, each size, total, latest
    // update.
    QStringList fields{kBrandField, kTypeField, kColorField};
    for (const QString &size : sizes)
        fields << sizeField(size);
    fields << kTotalField << kUpdatedField;
    return fields;
}

QStringList columnTitles(const QStringList &sizes)
{
    QStringList titles;
    for (const QString &field : fieldNames(sizes))
        titles << columnTitle(field);
    return titles;
}

QString columnTitle(const QString &field)
{
    QString title = field;
    // The replacements apply anywhere in the field, so a size name containing "s7q" or "c7q" is
    // changed too.
    title.replace(QStringLiteral("s7q"), QStringLiteral("商品信息|"));
    title.replace(QStringLiteral("c7q"), QStringLiteral("尺码|"));
    return title;
}

int fittedWidth(const QString &title, int pointSize)
{
    const qsizetype bar = title.indexOf(u'|');
    const QString lower = bar < 0 ? title : title.mid(bar + 1, 100);
    // The width is counted in GBK bytes, with two per Chinese character. For example, lower part
    // "颜色" at 9 points gives 4×9+10=46, and "M" gives 1×9+10=19.
    return int(fun_lib::to_gbk(lower).size()) * pointSize + 10;
}

int titleWidthFromInput(const QString &text)
{
    // A text that is no number falls back to 90.
    QString width = fun_lib::is_number(text) ? fun_lib::ascii_number_text(text) : QStringLiteral("90");
    const qsizetype point = width.indexOf(u'.');
    // Everything from the first point on is dropped, so "120.7" gives "120" and ".5" leaves an
    // empty text, which fails below.
    if (point >= 0)
        width.truncate(point);
    bool ok = false;
    const int value = width.trimmed().toInt(&ok);
    if (!ok)
        throw fun_lib::ConvertError(
            QStringLiteral("标题宽度“%1”不是有效的整数,请检查...").arg(text.trimmed()).toStdString());
    return value;
}

} // namespace stock_matrix
