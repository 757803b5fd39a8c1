#include "receiptbill.h"

#include "funlib.h"

#include <QSqlRecord>

namespace {

const QString kYuan = QStringLiteral("元");

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The labels both fillings set the same way.
void fillCommon(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop)
{
    layout.setText(QStringLiteral("ppLabel1"), shop.title);
    layout.setText(QStringLiteral("ppLabel13"),
                   bill.cardNumber.isEmpty()
                       ? QStringLiteral("欢迎下次光临")
                       : QStringLiteral("再次期待") + bill.holder + QStringLiteral(" 您的光临"));
    layout.setText(QStringLiteral("ppLabel16"), shop.address);
    layout.setText(QStringLiteral("ppLabel17"), shop.phone);
    layout.setText(QStringLiteral("ppLabel18"), bill.checkoutTime);
    // The bill number, which a return is found by. A layout of the shop's
    // own from before it had the row prints without it.
    if (layout.element(QStringLiteral("ppLabel41")))
        layout.setText(QStringLiteral("ppLabel41"), bill.billNumber);
    layout.setText(QStringLiteral("ppLabel19"), bill.salesperson);
    layout.setText(QStringLiteral("ppLabel21"), bill.totalQuantity);
    layout.setText(QStringLiteral("ppLabel23"), bill.cardNumber);
    layout.setText(QStringLiteral("ppLabel25"), plainText(bill.rate));
    layout.setText(QStringLiteral("ppLabel26"), moneyText(bill.amountDue) + kYuan);
    layout.setText(QStringLiteral("ppLabel27"), moneyText(bill.cash) + kYuan);
    layout.setText(QStringLiteral("ppLabel29"), moneyText(bill.change) + kYuan);
}

} // namespace

QString plainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value))
        return fun_lib::float_text(value.toDouble());
    return value.toString();
}

QString moneyText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return money::plainText(money::fromDouble(value.toDouble()));
}

std::optional<ReceiptBill> readReceiptBill(Database &db, const QString &billNumber)
{
    // The card row of the bill: a bill without a member points at card 0.
    const QSqlRecord head = db.firstRow(
        QStringLiteral("select a.ck_no,a.ck_rate,a.ck_total,a.get_money,a.back_money,a.check_man,"
                       "a.checkout_time,b.v_num,b.c_name "
                       "from checkout_info a left join vip_info b on a.vip_id=b.vip_id "
                       "where a.ck_no=? and a.is_ok=1"),
        {billNumber});
    if (head.isEmpty())
        return std::nullopt;

    ReceiptBill bill;
    bill.billNumber = head.value(QStringLiteral("ck_no")).toString();
    bill.rate = head.value(QStringLiteral("ck_rate"));
    bill.amountDue = head.value(QStringLiteral("ck_total"));
    bill.cash = head.value(QStringLiteral("get_money"));
    bill.change = head.value(QStringLiteral("back_money"));
    bill.salesperson = head.value(QStringLiteral("check_man")).toString();
    bill.checkoutTime = head.value(QStringLiteral("checkout_time")).toString();
    bill.cardNumber = head.value(QStringLiteral("v_num")).toString();
    bill.holder = head.value(QStringLiteral("c_name")).toString();

    const QSqlRecord totals =
        db.firstRow(QStringLiteral("select sum(s_amount) from saled_info where ck_no=?"), {billNumber});
    bill.totalQuantity = plainText(totals.value(0));

    // Every line prints, also one whose goods or brand row is gone.
    const auto lines = db.rows(
        QStringLiteral("select b.g_name,a.s_amount,a.s_price,a.s_total,a.s_rate,a.s_memo,"
                       "b.g_type,b.g_color,b.g_style,c.c_name "
                       "from saled_info a left join goods_info b on a.g_id=b.g_id "
                       "left join class_info c on b.c_id=c.c_id "
                       "where a.ck_no=? order by a.check_time desc,a.s_id"),
        {billNumber});
    for (const QSqlRecord &line : lines) {
        // The list total line by line in cents, so it carries no float residue.
        bill.listTotal += money::lineAmount(line.value(QStringLiteral("s_amount")).toDouble(),
                                            line.value(QStringLiteral("s_price")).toDouble());
        ReceiptRecord record;
        for (int i = 0; i < line.count(); ++i)
            record.insert(line.fieldName(i), line.value(i));
        // The goods name with its brand in brackets, as the bill lines list has it.
        record.insert(QStringLiteral("p_name"), line.value(QStringLiteral("g_name")).toString() + QLatin1Char('(')
                                                    + line.value(QStringLiteral("c_name")).toString()
                                                    + QLatin1Char(')'));
        bill.lines.append(record);
    }
    return bill;
}

void fillForReprint(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop, money::Rounding rounding)
{
    fillCommon(layout, bill, shop);
    layout.setText(QStringLiteral("ppLabel2"), QStringLiteral("结帐时间:"));
    layout.setText(QStringLiteral("ppLabel5"), QStringLiteral("折后:"));
    layout.setText(QStringLiteral("ppLabel8"), QStringLiteral("折前合计:"));
    layout.setText(QStringLiteral("ppLabel24"), money::text(bill.listTotal, rounding) + kYuan);
}

void fillAfterCheckout(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop, money::Rounding rounding)
{
    fillCommon(layout, bill, shop);
    layout.setText(QStringLiteral("ppLabel24"), money::text(bill.listTotal, rounding) + kYuan);
}
