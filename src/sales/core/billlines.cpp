/*
 * Checks and writes the open lines (is_ok=0) of a bill in saled_info and reads their stock and
 * total. save runs its checks in a fixed order: zero quantity, then size limits, then stock. At
 * the first check that fails it returns a LineResult built by refused and writes nothing. Only
 * after all checks pass does it look up an existing open line and update or insert. Amounts go
 * through money cents, and every statement here is limited to open lines, so settled rows are left
 * as they are.
 */
#include "billlines.h"

#include "money.h"

#include "goodssearch.h"

#include "funlib.h"
#include "sqldialect.h"
#include "stockbook.h"

#include <cmath>

namespace {

const QString kOpenMemo = QStringLiteral("预销售记录");
const QString kStockModuleOn = QStringLiteral("当前已系统已启用进销存功能模块!\r\n\r\n检查库存中[ ");
const QString kStockFooter =
    QStringLiteral("\r\n\r\n--------------------------\r\n如确定需要销售,请从系统设置里取消<进销存模块功能>)");

// Builds a refusal with lineId left at 0.
LineResult refused(LineResult::Outcome outcome, const QString &message)
{
    LineResult result;
    result.outcome = outcome;
    result.message = message;
    return result;
}

} // namespace

namespace sales_sql {

goodssearch::Query codeSearch(Database &db, const QString &text)
{
    // The search text goes to goodssearch::contains, which builds the query for its scope.
    return goodssearch::contains(db, goodssearch::Scope::Codes, text);
}

goodssearch::Query pickerSearch(Database &db, const QString &text)
{
    return goodssearch::contains(db, goodssearch::Scope::CodesAndNames, text);
}

QString goodsById()
{
    return QStringLiteral("select * from goods_info where g_id=?");
}

QString billLines()
{
    // The is_ok=0 filter keeps settled lines of the same bill number out of the list.
    return QStringLiteral(
        "select *,(g_name||'('||c_name||')') as p_name from saled_info a,goods_info b,class_info c "
        "where b.c_id=c.c_id and a.g_id=b.g_id and a.is_ok=0 and ck_no=?");
}

} // namespace sales_sql

bool BillLines::looksLikeBarcode(const QString &text)
{
    // After ascii_number_text and trimming, 12345678 counts as a barcode, 1234567 is too short and
    // 1234567a has a non-digit.
    const QString t = fun_lib::ascii_number_text(text).trimmed();
    if (t.size() < 8)
        return false;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

LineResult BillLines::save(const LineEntry &entry, const Options &options, const QString &now)
{
    if (entry.quantity == 0)
        return refused(LineResult::Outcome::ZeroQuantity, QStringLiteral("请输入出售数量,不能为0!"));
    // A scanned barcode that landed in the quantity or the price is never
    // sold: no real line sells more than kMaxQuantity pieces or costs more
    // than kMaxPrice.
    if (std::fabs(entry.quantity) > kMaxQuantity)
        return refused(LineResult::Outcome::TooLarge,
                       QStringLiteral("数量 %1 太大了(最多 %2 件),请检查是否扫到了数量栏...")
                           .arg(fun_lib::float_text(entry.quantity), fun_lib::float_text(kMaxQuantity)));
    // As with the quantity, the magnitude is checked, so a price of -1000000 is refused as well as
    // 1000000.
    if (std::fabs(entry.price) > kMaxPrice)
        return refused(LineResult::Outcome::TooLarge,
                       QStringLiteral("价格 %1 太大了(最多 %2 元),请检查是否扫到了价格栏...")
                           .arg(fun_lib::float_text(entry.price), fun_lib::float_text(kMaxPrice)));
    // The stock check compares only the typed quantity, not the sum an add-up would store: stock 5
    // with 4 already on the bill and 3 typed passes.
    if (options.admin && !options.overflow_store) {
        const auto stock = stockOf(entry.goodsId);
        if (!stock)
            return refused(LineResult::Outcome::NoStockRow,
                           kStockModuleOn + entry.goodsName + QStringLiteral(" ]不存在,本次销售强制取消...")
                               + kStockFooter);
        // Stock 5 with 6 typed refuses the line; 5 typed is accepted.
        if (entry.quantity > *stock)
            return refused(LineResult::Outcome::OverStock,
                           kStockModuleOn + entry.goodsName + QStringLiteral(" ]库存数为:")
                               + fun_lib::float_text(*stock) + QStringLiteral("件,本次销售取消,请修改数量...")
                               + kStockFooter);
    }

    QSqlRecord found;
    // In change mode the line is matched by its key; otherwise the bill's oldest open line of the
    // same goods is taken.
    if (entry.lineUnderChange)
        found = m_db.firstRow(QStringLiteral("select s_id,s_amount from saled_info where s_id=? and is_ok=0"),
                              {*entry.lineUnderChange});
    else
        found = m_db.firstRow(QStringLiteral("select s_id,s_amount from saled_info where ck_no=? and g_id=? "
                                             "and is_ok=0 order by s_id limit 1"),
                              {entry.billNumber, entry.goodsId});

    const bool change = entry.lineUnderChange.has_value();
    const bool addsUp = !found.isEmpty() && !change && options.sale_to_one;
    // A found line is updated in change mode or when lines add up; with adding up off, a second
    // line of the same goods is inserted.
    const bool updates = !found.isEmpty() && (change || options.sale_to_one);
    // When adding up, 2 stored plus 3 typed stores 5, and the amount is worked out on 5.
    const double quantity = addsUp ? found.value(1).toDouble() + entry.quantity : entry.quantity;
    // The line amount is stored to the cent, worked out on the typed decimals.
    const double amount = money::toDouble(money::lineAmount(quantity, entry.price));
    const Params values{entry.goodsId, quantity, entry.price, amount, now, entry.billNumber, kOpenMemo};

    LineResult result;
    if (updates) {
        result.lineId = found.value(0).toLongLong();
        m_db.execute(QStringLiteral("update saled_info set g_id=?,s_amount=?,s_price=?,s_total=?,check_time=?,"
                                    "ck_no=?,s_memo=? where s_id=? and is_ok=0"),
                     Params(values) << result.lineId);
    } else {
        // New lines carry the till id, appended after the seven shared values.
        result.lineId = m_db.insert(QStringLiteral("insert into saled_info(g_id,s_amount,s_price,s_total,check_time,"
                                                   "ck_no,s_memo,till_id) values(?,?,?,?,?,?,?,?)"),
                                    Params(values) << m_db.till());
    }
    return result;
}

bool BillLines::priceLocked(double listPrice, bool priceMayChange)
{
    // List price 12 with price changes off is locked; a list price of 0, or price changes on,
    // leaves the price free.
    return !priceMayChange && listPrice != 0;
}

std::optional<double> BillLines::stockOf(qint64 goodsId)
{
    // StockBook gives nothing when the variant has no stock row.
    return StockBook(m_db).onHand(goodsId);
}

void BillLines::deleteLine(qint64 lineId)
{
    m_db.execute(QStringLiteral("delete from saled_info where s_id=? and is_ok=0"), {lineId});
}

void BillLines::cancel(const QString &billNumber)
{
    m_db.execute(QStringLiteral("delete from saled_info where is_ok=0 and ck_no=?"), {billNumber});
}

std::optional<money::Cents> BillLines::total(const QString &billNumber)
{
    const auto lines =
        m_db.rows(QStringLiteral("select s_total from saled_info where ck_no=? and is_ok=0"), {billNumber});
    // No open lines gives nothing rather than a total of 0.
    if (lines.isEmpty())
        return std::nullopt;
    // Added up in cents: a sum of stored doubles would carry their residue.
    money::Cents sum = 0;
    for (const QSqlRecord &line : lines)
        sum += money::fromDouble(line.value(0).toDouble());
    return sum;
}
