/*
 * Builds the SQL texts of the sales counter and runs the bill-line statements on m_db. The goods
 * searches take LIKE patterns made by containsPattern. BillService reads stock and totals, writes
 * lines into saled_info and deletes them. saveLine first looks for a matching row and then either
 * updates it or inserts a new one, while deleteLine and cancelBill remove rows by line key or by
 * bill number.
 */
#include "billservice.h"

namespace sales_sql {

QString codeSearch()
{
    // Three placeholders, each bound to a containsPattern value; the escape clause makes a
    // backslash in that value the LIKE escape character, so a literal % or _ typed by the cashier
    // is matched as itself.
    return QStringLiteral(
        "select * from goods_info a,class_info b where a.c_id=b.c_id and "
        "(g_key like ? escape '\\' or barcode like ? escape '\\' or (g_type||g_style) like ? escape '\\') "
        "order by g_name,g_type,g_color,g_style");
}

QString pickerSearch()
{
    // Four placeholders, for name, short code, barcode and article joined with size, each bound to
    // the same kind of pattern.
    return QStringLiteral(
        "select * from goods_info a,class_info b where a.c_id=b.c_id and "
        "(g_name like ? escape '\\' or g_key like ? escape '\\' or barcode like ? escape '\\' "
        "or (g_type||g_style) like ? escape '\\') "
        "order by g_name,g_type,g_color,g_style");
}

QString goodsById()
{
    return QStringLiteral("select * from goods_info where g_id=?");
}

QString billLines()
{
    return QStringLiteral(
        "select *,(g_name||'('||c_name||')') as p_name from saled_info a,goods_info b,class_info c "
        "where b.c_id=c.c_id and a.g_id=b.g_id and ck_no=?");
}

QString containsPattern(const QString &text)
{
    // The backslash is doubled first, so the backslashes added for % and _ are not doubled again;
    // for 50%_a the result is %50\%\_a%.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'%', QStringLiteral("\\%"));
    escaped.replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

} // namespace sales_sql

std::optional<double> BillService::stockOf(qint64 goodsId)
{
    const QVariant v = m_db.scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {goodsId});
    // An invalid value from scalar is taken as no stock row.
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

qint64 BillService::saveLine(const Line &line)
{
    QSqlRecord found;
    if (line.changeLineId)
        found = m_db.firstRow(QStringLiteral("select s_id,s_amount from saled_info where s_id=?"), {*line.changeLineId});
    else
        found = m_db.firstRow(QStringLiteral("select s_id,s_amount from saled_info where ck_no=? and g_id=?"),
                              {line.billNumber, line.goodsId});

    // With lines adding up and no change mode, 2 already stored plus 3 typed stores 5 with a total
    // of price times 5. In change mode the typed amount replaces the old one. With adding up off
    // and no change mode, a found row is ignored and a new line is inserted.
    const bool addsUp = !found.isEmpty() && !line.changeLineId && line.saleToOne;
    const bool updates = !found.isEmpty() && (line.changeLineId || line.saleToOne);
    const double amount = addsUp ? found.value(1).toDouble() + line.amount : line.amount;
    const Params values{line.goodsId, amount, line.price, line.price * amount, line.now, line.billNumber,
                        QStringLiteral("预销售记录")};

    if (updates) {
        const qint64 id = found.value(0).toLongLong();
        m_db.execute(QStringLiteral("update saled_info set g_id=?,s_amount=?,s_price=?,s_total=?,check_time=?,"
                                    "ck_no=?,s_memo=? where s_id=?"),
                     Params(values) << id);
        return id;
    }
    // Also reached in change mode when the line under change is no longer found, so a fresh line
    // is added then.
    return m_db.insert(QStringLiteral("insert into saled_info(g_id,s_amount,s_price,s_total,check_time,ck_no,s_memo) "
                                      "values(?,?,?,?,?,?,?)"),
                       values);
}

void BillService::deleteLine(qint64 lineId)
{
    m_db.execute(QStringLiteral("delete from saled_info where s_id=?"), {lineId});
}

void BillService::cancelBill(const QString &billNumber)
{
    m_db.execute(QStringLiteral("delete from saled_info where is_ok=0 and ck_no=?"), {billNumber});
}

std::optional<double> BillService::billTotal(const QString &billNumber)
{
    const QVariant v = m_db.scalar(QStringLiteral("select sum(s_total) from saled_info where ck_no=?"), {billNumber});
    // sum() over no rows gives NULL, so a bill with no lines gives nothing; lines are counted
    // whatever their is_ok.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}
