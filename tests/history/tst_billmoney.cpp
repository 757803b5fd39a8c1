// Money from the first line to the last return, in every rounding mode:
// lines saved by the counter's rules, the bill settled by the checkout's own
// service, then returned piece by piece through the return service. After
// each step the bill stays at 0 or above, every stored amount is whole
// cents, and no refund takes back more than the bill took.

#include "billlines.h"
#include "checkoutservice.h"
#include "historyfixture.h"
#include "returnservice.h"

#include <QtTest>

namespace {

const QString kNow = QStringLiteral("2026-12-13 10:30:00");

bool wholeCents(double stored)
{
    return money::toDouble(money::fromDouble(stored)) == stored;
}

} // namespace

class BillMoneyTest : public QObject {
    Q_OBJECT
private slots:
    void settleThenReturnPieceByPiece_data();
    void settleThenReturnPieceByPiece();
    void refundCappedByWhatIsLeft();
};

void BillMoneyTest::settleThenReturnPieceByPiece_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("change");
    QTest::addColumn<QList<double>>("returned"); // pieces returned, step by step
    QTest::addColumn<QList<double>>("billAfter"); // ck_total after each step

    // One line 3 x 45.05 = 135.15, paid with 200.
    const QList<double> oneByOne = {1, 1, 1};
    QTest::newRow("mode 0") << 0 << 1.0 << 135.15 << 64.85 << oneByOne << QList<double>{90.1, 45.05, 0};
    QTest::newRow("mode 1 drops") << 1 << 1.0 << 135.0 << 65.0 << oneByOne << QList<double>{89.95, 44.9, 0};
    QTest::newRow("mode 2 half up") << 2 << 1.0 << 135.0 << 65.0 << oneByOne << QList<double>{89.95, 44.9, 0};
    QTest::newRow("mode 3 raises") << 3 << 1.0 << 136.0 << 64.0 << oneByOne << QList<double>{90.95, 45.9, 0};
    // At 0.9 a piece refunds 40.545, to the cent 40.55.
    QTest::newRow("mode 0 at 0.9") << 0 << 0.9 << 121.64 << 78.36 << oneByOne << QList<double>{81.09, 40.54, 0};
    QTest::newRow("mode 1 at 0.9") << 1 << 0.9 << 121.0 << 79.0 << oneByOne << QList<double>{80.45, 39.9, 0};
    // The bill total is raised to 136 first, 136 x 0.9 = 122.4 is raised to 123.
    QTest::newRow("mode 3 at 0.9, two then one") << 3 << 0.9 << 123.0 << 77.0 << QList<double>{2, 1}
                                                 << QList<double>{41.91, 0};
}

void BillMoneyTest::settleThenReturnPieceByPiece()
{
    QFETCH(int, mode);
    QFETCH(double, rate);
    QFETCH(QList<double>, returned);
    QFETCH(QList<double>, billAfter);

    HistoryShop s;
    s.clock.set(QDateTime::fromString(kNow, Qt::ISODate));
    Options options;
    const QString bill = QStringLiteral("20261213103000");
    LineEntry entry;
    entry.billNumber = bill;
    entry.goodsId = s.shirt;
    entry.quantity = 3;
    entry.price = 45.05;
    QVERIFY(BillLines(s.db()).save(entry, options, kNow).ok());

    CheckoutService checkout(s.db());
    const money::Rounding rounding = money::roundingFromOption(mode);
    const CheckoutQuote shown = checkout.quote(bill, rate, 200, rounding);
    QVERIFY(shown.maySettle());
    SettleRequest request;
    request.billNumber = bill;
    request.rate = rate;
    request.cash = 200;
    request.rounding = rounding;
    request.timestamp = kNow;
    const SettleResult settled = checkout.settle(request);
    QVERIFY2(settled.ok(), qPrintable(settled.message));
    // What the panel showed is what was stored.
    QCOMPARE(settled.amounts.due, shown.due);

    QSqlRecord b = s.bill(bill);
    QTEST(b.value("ck_total").toDouble(), "due");
    QTEST(b.value("back_money").toDouble(), "change");
    const money::Cents paid = money::fromDouble(b.value("ck_total").toDouble());
    const money::Cents cash = money::fromDouble(b.value("get_money").toDouble());

    ReturnService returns(s.db(), s.clock);
    const qint64 line = s.lineOf(bill, s.shirt);
    money::Cents refunded = 0;
    for (int step = 0; step < returned.size(); ++step) {
        const ReturnResult result = returns.returnLine(line, returned.at(step), false);
        QVERIFY2(result.ok(), qPrintable(result.message));
        refunded += result.refund;
        b = s.bill(bill);
        const double total = b.value("ck_total").toDouble();
        const double change = b.value("back_money").toDouble();
        QCOMPARE(total, billAfter.at(step));
        QVERIFY(total >= 0);
        QVERIFY(wholeCents(total));
        QVERIFY(wholeCents(change));
        // Cash covered the bill: what is handed back never passes what was handed over.
        QCOMPARE(money::fromDouble(change) + money::fromDouble(total), cash);
        QVERIFY(refunded <= paid);
    }
    QCOMPARE(refunded, paid);
    for (const QSqlRecord &r : s.db().rows(QStringLiteral("select s_total from saled_info where ck_no=?"), {bill}))
        QVERIFY2(wholeCents(r.value(0).toDouble()), qPrintable(r.value(0).toString()));
}

void BillMoneyTest::refundCappedByWhatIsLeft()
{
    // 100 + 0.40 in mode 1 is a bill of 100: returning the 100 line takes
    // the bill to 0, not below; the last piece then refunds what is left (0),
    // and the bill's amount below 1 does not block that last return.
    HistoryShop s;
    s.clock.set(QDateTime::fromString(kNow, Qt::ISODate));
    const QString bill = QStringLiteral("20261213103000");
    Options options;
    for (const auto &[goods, price] : {std::pair{s.shirt, 100.0}, std::pair{s.socks, 0.4}}) {
        LineEntry entry;
        entry.billNumber = bill;
        entry.goodsId = goods;
        entry.quantity = 1;
        entry.price = price;
        QVERIFY(BillLines(s.db()).save(entry, options, kNow).ok());
    }
    SettleRequest request;
    request.billNumber = bill;
    request.cash = 100;
    request.rounding = money::Rounding::DropFraction;
    request.timestamp = kNow;
    QVERIFY(CheckoutService(s.db()).settle(request).ok());
    QCOMPARE(s.bill(bill).value("ck_total").toDouble(), 100.0);

    ReturnService returns(s.db(), s.clock);
    const ReturnResult shirt = returns.returnLine(s.lineOf(bill, s.shirt), 1, false);
    QVERIFY2(shirt.ok(), qPrintable(shirt.message));
    QCOMPARE(shirt.refund, money::Cents(10000));
    QCOMPARE(s.bill(bill).value("ck_total").toDouble(), 0.0);

    const std::optional<SoldLine> socks = returns.soldLine(s.lineOf(bill, s.socks));
    QVERIFY(socks);
    QCOMPARE(ReturnService::lineRefusal(*socks), QString());
    const ReturnResult last = returns.returnLine(socks->lineId, 1, false);
    QVERIFY2(last.ok(), qPrintable(last.message));
    QCOMPARE(last.refund, money::Cents(0));
    const QSqlRecord b = s.bill(bill);
    QCOMPARE(b.value("ck_total").toDouble(), 0.0);
    QCOMPARE(b.value("back_money").toDouble(), 100.0);
}

QTEST_GUILESS_MAIN(BillMoneyTest)
#include "tst_billmoney.moc"
