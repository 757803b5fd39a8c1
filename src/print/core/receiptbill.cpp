/*
 * Turns a settled bill into receipt text. readReceiptBill gathers the bill's head row, quantity
 * sum, lines and per-method payment totals into a ReceiptBill. plainText and moneyText format the
 * stored values. Both fill functions set the layout's labels through fillCommon, which then adds
 * one row per payment method below the change row. Labels are addressed by fixed element names;
 * only the bill-number label and the change row are checked for before use.
 */
#include "receiptbill.h"

#include "funlib.h"

#include <QHash>
#include <QSqlRecord>

namespace {

const QString kYuan = QStringLiteral("元");

// Only these types go through float_text; a number stored as text prints as it stands.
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
    // A bill without a card gets the general farewell; a member bill puts the holder's name into
    // the sentence.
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
    // The rate prints as a plain number. The money labels append the yuan sign even to an empty
    // value, so a NULL amount prints as "元" alone.
    layout.setText(QStringLiteral("ppLabel25"), plainText(bill.rate));
    layout.setText(QStringLiteral("ppLabel26"), moneyText(bill.amountDue) + kYuan);
    layout.setText(QStringLiteral("ppLabel27"), moneyText(bill.cash) + kYuan);
    layout.setText(QStringLiteral("ppLabel29"), moneyText(bill.change) + kYuan);
    // Added last, because the rows copy the change caption and value elements as they stand.
    addPaymentRows(layout, bill.payments);
}

LayoutBand *bandOf(ReceiptLayout &layout, const QString &name)
{
    // Searches header, detail and summary in that order and returns the first band holding that
    // name, or null.
    for (LayoutBand *band : {&layout.header, &layout.detail, &layout.summary})
        for (const LayoutElement &e : band->elements)
            if (e.name == name)
                return band;
    return nullptr;
}

} // namespace

QString plainText(const QVariant &value)
{
    // Numbers go through float_text; other types, dates included, use toString.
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
    // Unlike plainText, the value goes through money::fromDouble into cents before formatting.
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
    // A number with no row, or only an unsettled one (is_ok not 1), gives nothing.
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
    // Through the left join, a bill with no matching card row gets NULL here, and toString makes
    // that empty. Such a bill then prints as one without a member.
    bill.cardNumber = head.value(QStringLiteral("v_num")).toString();
    bill.holder = head.value(QStringLiteral("c_name")).toString();

    const QSqlRecord totals =
        db.firstRow(QStringLiteral("select sum(s_amount) from saled_info where ck_no=?"), {billNumber});
    // The sum over no rows is NULL, which plainText prints as empty.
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
        // Every selected column is kept under its own name, and p_name is added on top. Goods
        // "Tea" of brand "X" gives "Tea(X)"; with both rows gone it reads "()".
        for (int i = 0; i < line.count(); ++i)
            record.insert(line.fieldName(i), line.value(i));
        // The goods name with its brand in brackets, as the bill lines list has it.
        record.insert(QStringLiteral("p_name"), line.value(QStringLiteral("g_name")).toString() + QLatin1Char('(')
                                                    + line.value(QStringLiteral("c_name")).toString()
                                                    + QLatin1Char(')'));
        bill.lines.append(record);
    }
    QHash<int, money::Cents> paid;
    // Each stored caption is mapped back to a method and summed in cents, so two captions of one
    // method add up. The output follows PayBook::methods' order, and a net of zero is dropped.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select pay_method,sum(pay_amount) from checkout_pay "
                                                      "where ck_no=? group by pay_method"),
                                       {billNumber}))
        paid[int(PayBook::fromCaption(r.value(0).toString()))] += money::fromDouble(r.value(1).toDouble());
    for (PayMethod method : PayBook::methods())
        if (const money::Cents amount = paid.value(int(method)); amount != 0)
            bill.payments.append({method, amount});
    return bill;
}

void addPaymentRows(ReceiptLayout &layout, const QVector<Payment> &payments)
{
    const QString captionName = QStringLiteral("ppLabel28"); // "找零现金:"
    const QString valueName = QStringLiteral("ppLabel29");   // the change
    LayoutBand *band = bandOf(layout, valueName);
    const LayoutElement *captionPlace = layout.element(captionName);
    // Nothing is added without payments, or when the layout lacks the change value or its caption.
    if (payments.isEmpty() || !band || !captionPlace)
        return;
    const LayoutElement caption = *captionPlace;
    const LayoutElement value = *layout.element(valueName);
    // A row lies as far below the change as the change lies below the cash.
    const LayoutElement *cash = layout.element(QStringLiteral("ppLabel27"));
    // Example: cash top 10.0, change top 10.5, height 0.4 give a step of 0.5, so three payments
    // shift by 1.5. With no cash label, or a step smaller than the row height, the step becomes
    // height + 1.
    double step = cash ? value.box.top() - cash->box.top() : 0;
    if (step < value.box.height())
        step = value.box.height() + 1;
    const double shift = step * payments.size();
    // Only elements more than half a step below the change row move, so the change row and its
    // caption stay put. The band grows by the same shift; other bands are not touched.
    for (LayoutElement &e : band->elements)
        if (e.box.top() > value.box.top() + step / 2)
            e.box.translate(0, shift);
    band->height += shift;

    for (int i = 0; i < payments.size(); ++i) {
        const double down = step * (i + 1);
        if (i == 0) {
            LayoutElement head = caption;
            head.name = QStringLiteral("ppPayHead");
            head.text = QStringLiteral("支付方式:");
            // The heading shares the first row: it runs from left 0.265 to the caption's left
            // edge, at the caption's height.
            head.box = QRectF(0.265, caption.box.top() + down, caption.box.left() - 0.265, caption.box.height());
            band->elements.append(head);
        }
        // Row i lies i + 1 steps below the change row. The copies keep the caption's and value's
        // other properties, and the numbered names keep each row distinct.
        LayoutElement method = caption;
        method.name = QStringLiteral("ppPay%1").arg(i + 1);
        method.text = PayBook::caption(payments.at(i).method) + QLatin1Char(':');
        method.box.translate(0, down);
        band->elements.append(method);
        LayoutElement amount = value;
        amount.name = QStringLiteral("ppPayAmount%1").arg(i + 1);
        amount.text = money::plainText(payments.at(i).amount) + kYuan;
        amount.box.translate(0, down);
        band->elements.append(amount);
    }
}

void fillForReprint(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop, money::Rounding rounding)
{
    fillCommon(layout, bill, shop);
    // Only the reprint relabels these three captions. Both fillings print the list total with the
    // given rounding.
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
