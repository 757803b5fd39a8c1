// How the customer pays, without a widget: the payment parts of a quote for
// each method and for a split, and the settle writing one payment row per
// method inside its transaction, the rows adding up to the bill's amount
// due; a split that cannot be right is refused with nothing written, and the
// method changes neither the member's score nor the stock.

#include "checkoutmoney.h"
#include "checkoutservice.h"
#include "shopfixture.h"

#include <QtTest>

namespace {

// Fixed time put into every settle request; each payment row stored for a bill should carry
// exactly this stamp.
const QString kNow = QStringLiteral("2026-12-13 10:30:00");

// One payment as read back or quoted: the method's caption and the amount in yuan as a double.
struct PayRow {
    QString method;
    double amount;
};

// Reads a bill's payment rows in the order they were inserted, so the joined text can be compared
// with an expected order. A row with another stamp only raises a warning here; the count in
// settleWritesPaymentRows is what fails the test.
QList<PayRow> payRows(Database &db, const QString &bill)
{
    QList<PayRow> rows;
    for (const QSqlRecord &r : db.rows("select pay_method,pay_amount,pay_time from checkout_pay where ck_no=? "
                                       "order by " + insertionOrder(db),
                                       {bill})) {
        rows.append({r.value(0).toString(), r.value(1).toDouble()});
        if (r.value(2).toString() != kNow)
            qWarning("payment row stamped %s", qPrintable(r.value(2).toString()));
    }
    return rows;
}

// Joins rows as "method amount" separated by ", ". Each amount goes through cents and plainText,
// so 128.50 prints as "128.5" and 90.00 as "90", as the expected strings are written.
QString rowsText(const QList<PayRow> &rows)
{
    QStringList parts;
    for (const PayRow &r : rows)
        parts << r.method + QLatin1Char(' ') + money::plainText(money::fromDouble(r.amount));
    return parts.join(QStringLiteral(", "));
}

// With no second method the choice pays by one method only; amount is what the second method pays
// in a split.
PaymentChoice pay(PayMethod method, std::optional<PayMethod> second = std::nullopt, double amount = 0)
{
    PaymentChoice choice;
    choice.method = method;
    choice.second = second;
    choice.secondAmount = amount;
    return choice;
}

} // namespace

// Lets PaymentChoice be used as a QTest data column type and fetched with QFETCH.
Q_DECLARE_METATYPE(PaymentChoice)

class CorePaymentTest : public QObject {
    Q_OBJECT
private slots:
    void quoteParts_data();
    void quoteParts();
    void settleWritesPaymentRows_data();
    void settleWritesPaymentRows();
    void badSplitIsRefusedWithNothingWritten_data();
    void badSplitIsRefusedWithNothingWritten();
    void methodLeavesScoreAndStockAlone();
};

void CorePaymentTest::quoteParts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("lines");
    QTest::addColumn<PaymentChoice>("payment");
    QTest::addColumn<double>("cash");    // as typed
    QTest::addColumn<QString>("parts");  // what each method pays
    QTest::addColumn<QString>("cashIn"); // cash received as stored
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("maySettle");

    using M = PayMethod;
    // 200 received against 128.5 due gives 71.5 change; the "cash short" row below gets 100 −
    // 128.5 = −28.5, and the quote may not settle.
    QTest::newRow("cash") << 0 << 128.5 << pay(M::Cash) << 200.0 << "现金 128.5" << "200" << "71.5" << true;
    QTest::newRow("cash short") << 0 << 128.5 << pay(M::Cash) << 100.0 << "现金 128.5" << "100" << "-28.5" << false;
    // Without cash the customer pays exactly the amount due, whatever the field held.
    QTest::newRow("wechat") << 0 << 128.5 << pay(M::WeChat) << 0.0 << "微信 128.5" << "128.5" << "0" << true;
    // The 500 typed into the cash field is ignored: cash received is stored as the amount due and
    // the change is 0.
    QTest::newRow("alipay, cash typed") << 0 << 128.5 << pay(M::Alipay) << 500.0 << "支付宝 128.5" << "128.5" << "0"
                                        << true;
    QTest::newRow("card") << 0 << 128.5 << pay(M::Card) << 0.0 << "银行卡 128.5" << "128.5" << "0" << true;
    // A split: the second pays its amount, the first the rest; the change is
    // the cash received less what cash pays.
    QTest::newRow("cash + alipay") << 0 << 128.5 << pay(M::Cash, M::Alipay, 100) << 50.0
                                   << "现金 28.5, 支付宝 100" << "50" << "21.5" << true;
    // Cash owes 128.5 − 100 = 28.5 but only 20 is received, so the change is 20 − 28.5 = −8.5 and
    // settling is refused.
    QTest::newRow("cash + alipay, cash short") << 0 << 128.5 << pay(M::Cash, M::Alipay, 100) << 20.0
                                               << "现金 28.5, 支付宝 100" << "20" << "-8.5" << false;
    // WeChat pays 128.5 − 30 = 98.5; of the 50 cash received, 30 is owed, leaving 20 change.
    QTest::newRow("wechat + cash") << 0 << 128.5 << pay(M::WeChat, M::Cash, 30) << 50.0 << "微信 98.5, 现金 30"
                                   << "50" << "20" << true;
    // No cash part at all, so cash received equals the whole amount due and the change is 0.
    QTest::newRow("wechat + card") << 0 << 128.5 << pay(M::WeChat, M::Card, 28.5) << 0.0
                                   << "微信 100, 银行卡 28.5" << "128.5" << "0" << true;
    // The split amount is rounded like every amount: whole yuan in mode 1.
    QTest::newRow("mode 1: split amount dropped") << 1 << 128.5 << pay(M::Cash, M::WeChat, 100.6) << 30.0
                                                  << "现金 28, 微信 100" << "30" << "2" << true;
    // A split that does not divide the bill.
    QTest::newRow("split of nothing") << 0 << 128.5 << pay(M::Cash, M::WeChat, 0) << 200.0 << "现金 128.5" << "200"
                                      << "71.5" << false;
    // A split equal to the bill leaves nothing for the first method. The quote falls back to the
    // first method paying everything, computes change as for plain cash, and refuses to settle.
    QTest::newRow("split of the whole") << 0 << 128.5 << pay(M::Cash, M::WeChat, 128.5) << 200.0 << "现金 128.5"
                                        << "200" << "71.5" << false;
    // A split amount above the bill gives the whole amount to the first method and cannot settle.
    QTest::newRow("split above the bill") << 0 << 128.5 << pay(M::WeChat, M::Alipay, 200) << 0.0 << "微信 128.5"
                                          << "128.5" << "0" << false;
    // Two equal methods collapse to a single part and cannot settle, whatever the amount.
    QTest::newRow("same method twice") << 0 << 128.5 << pay(M::Alipay, M::Alipay, 20) << 0.0 << "支付宝 128.5"
                                       << "128.5" << "0" << false;
}

// The columns cashIn, change and maySettle are not fetched; QTEST reads them by name.
void CorePaymentTest::quoteParts()
{
    QFETCH(int, mode);
    QFETCH(double, lines);
    QFETCH(PaymentChoice, payment);
    QFETCH(double, cash);
    QFETCH(QString, parts);

    // The rounding rule comes from the mode option and the lines total goes in as cents, so the
    // payment parts are built from the rounded amount due.
    const CheckoutQuote q = CheckoutMoney(money::roundingFromOption(mode)).quote(money::fromDouble(lines), 1, cash,
                                                                                  payment);
    QList<PayRow> rows;
    money::Cents sum = 0;
    // The amounts are summed in cents, not doubles, so the check below demands that the parts add
    // up to the amount due exactly.
    for (const Payment &p : q.payments) {
        rows.append({PayBook::caption(p.method), money::toDouble(p.amount)});
        sum += p.amount;
    }
    QCOMPARE(rowsText(rows), parts);
    QCOMPARE(sum, q.due);
    QTEST(money::plainText(q.cash), "cashIn");
    QTEST(money::plainText(q.change), "change");
    QTEST(q.maySettle(), "maySettle");
}

void CorePaymentTest::settleWritesPaymentRows_data()
{
    QTest::addColumn<PaymentChoice>("payment");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<double>("getMoney");
    QTest::addColumn<double>("backMoney");

    // Lines 2 x 45.05 + 9.99 = 100.09 at rate 0.9: due 90.08.
    using M = PayMethod;
    // 100 cash against 90.08 due: get_money stores the 100 handed over and back_money stores 9.92.
    QTest::newRow("cash") << pay(M::Cash) << 100.0 << "现金 90.08" << 100.0 << 9.92;
    QTest::newRow("wechat") << pay(M::WeChat) << 0.0 << "微信 90.08" << 90.08 << 0.0;
    QTest::newRow("alipay") << pay(M::Alipay) << 0.0 << "支付宝 90.08" << 90.08 << 0.0;
    QTest::newRow("card") << pay(M::Card) << 0.0 << "银行卡 90.08" << 90.08 << 0.0;
    // Cash counts what stays in the drawer, not what was handed over.
    QTest::newRow("cash + alipay") << pay(M::Cash, M::Alipay, 50) << 50.0 << "现金 40.08, 支付宝 50" << 50.0 << 9.92;
    // Card pays 90.08 − 0.08 = 90. With no cash in the split, get_money is the full 90.08 and
    // back_money is 0.
    QTest::newRow("card + wechat") << pay(M::Card, M::WeChat, 0.08) << 0.0 << "银行卡 90, 微信 0.08" << 90.08 << 0.0;
}

void CorePaymentTest::settleWritesPaymentRows()
{
    QFETCH(PaymentChoice, payment);
    QFETCH(double, cash);
    // A fresh shop for each row, so payment rows from other rows never show up here.
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addOpenLine(db, "B1", goods.socks, 2, 45.05);
    addOpenLine(db, "B1", goods.jeans, 1, 9.99);
    SettleRequest request;
    request.billNumber = "B1";
    request.rate = 0.9;
    request.cash = cash;
    request.payment = payment;
    request.timestamp = kNow;

    const SettleResult result = CheckoutService(db).settle(request);

    // On failure, the service's own message is printed.
    QVERIFY2(result.ok(), qPrintable(result.message));
    const QSqlRecord bill = db.firstRow("select ck_total,get_money,back_money from checkout_info where ck_no='B1'");
    // The bill total is the rounded amount due for every row, whatever the payment choice.
    QCOMPARE(bill.value(0).toDouble(), 90.08);
    QTEST(bill.value(1).toDouble(), "getMoney");
    QTEST(bill.value(2).toDouble(), "backMoney");
    const QList<PayRow> rows = payRows(db, "B1");
    QTEST(rowsText(rows), "rows");
    money::Cents sum = 0;
    for (const PayRow &r : rows) {
        // An amount that survives a round trip through cents unchanged has no fraction of a cent.
        QCOMPARE(money::toDouble(money::fromDouble(r.amount)), r.amount); // whole cents
        sum += money::fromDouble(r.amount);
    }
    // The payment rows together must equal the bill's stored total.
    QCOMPARE(sum, money::fromDouble(bill.value(0).toDouble()));
    // Counts rows across the whole table, not just bill B1, to catch any row stamped with another
    // time.
    QCOMPARE(db.scalar("select count(*) from checkout_pay where pay_time<>?", {kNow}).toInt(), 0);
}

void CorePaymentTest::badSplitIsRefusedWithNothingWritten_data()
{
    QTest::addColumn<PaymentChoice>("payment");
    QTest::addColumn<QString>("message");
    // One message covers every split amount out of range: zero, negative, or the whole bill.
    const QString amount = QStringLiteral("组合支付金额必须大于0并且小于合计应计金额,请重新输入!");
    using M = PayMethod;
    QTest::newRow("nothing") << pay(M::Cash, M::WeChat, 0) << amount;
    QTest::newRow("negative") << pay(M::Cash, M::WeChat, -5) << amount;
    // This bill is 2 × 12 = 24 with no rate set, so a split of 24 is the whole bill.
    QTest::newRow("the whole bill") << pay(M::WeChat, M::Alipay, 24) << amount;
    QTest::newRow("same method") << pay(M::WeChat, M::WeChat, 5)
                                 << QStringLiteral("组合支付的两种支付方式不能相同,请重新选择!");
}

void CorePaymentTest::badSplitIsRefusedWithNothingWritten()
{
    QFETCH(PaymentChoice, payment);
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addOpenLine(db, "B1", goods.socks, 2, 12);
    // A snapshot of the whole database, compared afterwards to prove the refusal wrote nothing
    // anywhere.
    const QStringList before = dump(db);
    SettleRequest request;
    request.billNumber = "B1";
    request.cash = 100;
    request.payment = payment;
    request.timestamp = kNow;

    const SettleResult result = CheckoutService(db).settle(request);

    // The outcome must be BadSplit specifically, not just a failure.
    QCOMPARE(result.outcome, SettleResult::Outcome::BadSplit);
    QTEST(result.message, "message");
    QCOMPARE(dump(db), before);
}

void CorePaymentTest::methodLeavesScoreAndStockAlone()
{
    // The same bill settled by cash and by a split without cash: the score
    // and the stock move alike.
    QList<QStringList> after;
    for (const PaymentChoice &payment : {pay(PayMethod::Cash), pay(PayMethod::Alipay, PayMethod::Card, 10)}) {
        TestShop shop;
        const Catalogue goods = addCatalogue(shop);
        Database &db = shop.db();
        // A member with card V5 and a score of 0, so the score after the sale comes only from this
        // bill.
        db.execute("insert into vip_info(vip_id,v_num,v_static,been_score,is_ok) values(5,'V5','初次领用',0,1)");
        // With this row present, settling the 24 bill brings the member's score to 2.4, checked
        // below for both payments.
        db.execute("insert into m_to_s(m,s) values(10,1)");
        // Stock of 10, of which the bill sells 2, leaving 8.
        shop.setStock(goods.socks, 10);
        addOpenLine(db, "B1", goods.socks, 2, 12);
        SettleRequest request;
        request.billNumber = "B1";
        // The cash exactly covers the 24 bill, so the plain cash run has no change.
        request.cash = 24;
        request.cardNumber = "V5";
        request.stockModule = true;
        request.payment = payment;
        request.timestamp = kNow;
        QVERIFY(CheckoutService(db).settle(request).ok());
        QCOMPARE(db.scalar("select been_score from vip_info where vip_id=5").toDouble(), 2.4);
        QCOMPARE(shop.stock(goods.socks).toDouble(), 8.0);
        // Both runs are recorded as text, so the final comparison also catches differences the
        // numeric checks would round away.
        after.append({db.scalar("select been_score from vip_info").toString(),
                      shop.stock(goods.socks).toString()});
    }
    QCOMPARE(after.at(0), after.at(1));
}

// Runs the tests with a core application only, since no widgets are used.
QTEST_GUILESS_MAIN(CorePaymentTest)
#include "tst_core_payment.moc"
