// The checkout rules without a widget: amount due, change and the settle
// rule for each rounding mode, and the settling transaction: what it
// writes, its stock and score moves, its refusals, and that it is all or
// nothing.

#include "checkoutmoney.h"
#include "checkoutservice.h"
#include "shopfixture.h"

#include <QtTest>

namespace {

// kNow is written as checkout and line times; the three messages are the exact texts settle
// returns for a general failure, stock exceeded and no stock row.
const QString kNow = QStringLiteral("2026-12-13 10:30:00");
const QString kFailed = QStringLiteral("结帐失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");
const QString kOverStock = QStringLiteral("结帐失败,超过库存数,当前限制负库存操作!");
const QString kNoStock = QStringLiteral("结帐失败,库存为零,当前限制负库存操作!");

// A bill settled at rate 1 with cash that covers any test bill.
SettleRequest requestFor(const QString &bill)
{
    SettleRequest r;
    r.billNumber = bill;
    r.cash = 10000;
    // The timestamp the settle stores, so stored times can be compared against kNow.
    r.timestamp = kNow;
    return r;
}

// Counts the rows of a table, used to check whether a settle wrote its checkout row.
int rows(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

// Card number "V<id>".
void addCard(Database &db, qint64 id, double score, bool active = true)
{
    // An active card gets is_ok 1 and one status text, a stopped card is_ok 0 and another; the
    // CardInactive message shows the stored status text.
    db.execute(QStringLiteral("insert into vip_info(vip_id,v_num,v_static,been_score,is_ok) values(?,?,?,?,?)"),
               {id, QStringLiteral("V%1").arg(id), active ? QStringLiteral("初次领用") : QStringLiteral("注销"), score,
                active ? 1 : 0});
}

double score(Database &db, qint64 vipId)
{
    // The card's stored points, read back after a settle to check the score move.
    return db.scalar(QStringLiteral("select been_score from vip_info where vip_id=?"), {vipId}).toDouble();
}

} // namespace

// Needed so the data rows can carry SettleResult::Outcome through QFETCH.
Q_DECLARE_METATYPE(SettleResult::Outcome)

class CoreCheckoutTest : public QObject {
    Q_OBJECT
private slots:
    void moneyByRoundingMode_data();
    void moneyByRoundingMode();
    void settleWritesTheWholeBill();
    void settleWorksOutItsOwnAmounts_data();
    void settleWorksOutItsOwnAmounts();
    void stockRules_data();
    void stockRules();
    void secondLineOfVariantSeesReducedStock();
    void refusalOnLaterLineKeepsEarlierStock();
    void refusedBills_data();
    void refusedBills();
    void secondSettleIsRefusedWithNothingChanged();
    void failureRollsBackAndNamesTheCause();
    void failedCommitRollsBackAndLeavesTheConnectionUsable();
};

// ---- money rules ------------------------------------------------------------

void CoreCheckoutTest::moneyByRoundingMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("lines");  // the open lines added up
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("cash");
    // total, due and change are expected as money.text prints them in the row's rounding mode.
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("maySettle");

    // Bill total 25 at 0.9, cash 100: the change follows the rounded amount due.
    // Each mode does what its caption says: 1 drops jiao and fen, 2 adds one
    // yuan from five jiao up, 3 adds one yuan for any jiao or fen.
    QTest::newRow("0: two decimals") << 0 << 25.0 << 0.9 << 100.0 << "25.0" << "22.5" << "77.5" << true;
    // 25 × 0.9 = 22.5; dropping the fraction gives 22, so 100 leaves 78.
    QTest::newRow("1: drop the fraction") << 1 << 25.0 << 0.9 << 100.0 << "25" << "22" << "78" << true;
    // 22.5 reaches five jiao, so it rounds up to 23 and 100 leaves 77.
    QTest::newRow("2: half up") << 2 << 25.0 << 0.9 << 100.0 << "25" << "23" << "77" << true;
    // 22.5 has a fraction, so it is raised to 23.
    QTest::newRow("3: raise any fraction") << 3 << 25.0 << 0.9 << 100.0 << "25" << "23" << "77" << true;
    // 219.5 is raised to 220 for both total and due; cash 220 leaves 0.
    QTest::newRow("3: 219.5 raised") << 3 << 219.5 << 1.0 << 220.0 << "220" << "220" << "0" << true;
    QTest::newRow("1: 219.5 dropped") << 1 << 219.5 << 1.0 << 219.0 << "219" << "219" << "0" << true;
    // 219.49 is below five jiao, so it stays 219.
    QTest::newRow("2: 219.49 stays") << 2 << 219.49 << 1.0 << 219.0 << "219" << "219" << "0" << true;
    // The bill total is rounded first, then the discount on it.
    QTest::newRow("1: 135.15 at 0.9") << 1 << 135.15 << 0.9 << 200.0 << "135" << "121" << "79" << true;
    // The double sum 0.1 + 0.2 is not exactly 0.3, yet every amount must read 0.3 and the change
    // 0.7.
    QTest::newRow("0: float sum 0.1+0.2") << 0 << 0.1 + 0.2 << 1.0 << 1.0 << "0.3" << "0.3" << "0.7" << true;
    // 10 − 22.5 gives change −12.5, and a short cash row may not settle.
    QTest::newRow("0: short cash") << 0 << 25.0 << 0.9 << 10.0 << "25.0" << "22.5" << "-12.5" << false;
    // Cash equal to the amount due is enough to settle.
    QTest::newRow("0: cash equals due") << 0 << 25.0 << 0.9 << 22.5 << "25.0" << "22.5" << "0.0" << true;
    // 22.4 drops to 22, so cash of 22 covers the rounded amount due.
    QTest::newRow("1: rounded due covered") << 1 << 22.4 << 1.0 << 22.0 << "22" << "22" << "0" << true;
    // Even with nothing due, zero cash does not allow a settle.
    QTest::newRow("0: no cash") << 0 << 0.0 << 1.0 << 0.0 << "0.0" << "0.0" << "0.0" << false;
    // Rate 0 makes the due 0 and the change equal to the cash, yet the rate alone blocks settling.
    QTest::newRow("0: rate 0 never settles") << 0 << 25.0 << 0.0 << 1.0 << "25.0" << "0.0" << "1.0" << false;
    QTest::newRow("0: negative rate never settles") << 0 << 220.0 << -0.5 << 1.0 << "220.0" << "0.0" << "1.0"
                                                     << false;
    // An option outside 0–3 rounds like mode 0.
    QTest::newRow("7: unknown mode reads as two decimals") << 7 << 129.0 << 1.0 << 200.0 << "129.0" << "129.0"
                                                            << "71.0" << true;
}

void CoreCheckoutTest::moneyByRoundingMode()
{
    QFETCH(int, mode);
    QFETCH(double, lines);
    QFETCH(double, rate);
    QFETCH(double, cash);

    // roundingFromOption turns the stored option number into the rounding mode the money rules
    // use.
    const CheckoutMoney money(money::roundingFromOption(mode));
    // The added-up lines go in as cents through money::fromDouble; rate and cash stay doubles.
    const CheckoutQuote q = money.quote(money::fromDouble(lines), rate, cash);
    QTEST(money.text(q.total), "total");
    QTEST(money.text(q.due), "due");
    QTEST(money.text(q.change), "change");
    QTEST(q.maySettle(), "maySettle");
    // The change is what the cash leaves over the amount due as shown.
    if (q.cashCovers)
        QCOMPARE(q.change, money::round(q.cash - q.due, money.mode()));
}

// ---- the settle ---------------------------------------------------------------

void CoreCheckoutTest::settleWritesTheWholeBill()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 3);
    // Ten units of money earn one point, which is the 0.1 rate the score check below uses.
    db.execute("insert into m_to_s(m,s) values(10,1)");
    shop.setStock(goods.socks, 10);
    addOpenLine(db, "B1", goods.socks, 2, 12);
    addOpenLine(db, "B1", goods.jeans, 1, 9.99);
    // An open line of another bill that the settle must not touch.
    addOpenLine(db, "B2", goods.socks, 1, 12); // another open bill
    db.execute("insert into saler_name(sa_id,s_name) values(7,'小王')");
    SettleRequest request = requestFor("B1");
    request.rate = 0.9;
    request.cash = 50;
    // The salesperson code is looked up, and the stored name is written to the bill and to each
    // line.
    request.salespersonCode = QStringLiteral("7");
    request.cardNumber = QStringLiteral("V5");
    request.stockModule = true;
    request.negativeStock = true;
    int walked = 0;
    // Called once after each line of the bill inside the settle's transaction; the assert checks
    // it never runs outside it.
    request.afterEachLine = [&] {
        ++walked;
        QVERIFY(db.inTransaction()); // runs between the lines, inside the transaction
    };

    const SettleResult result = CheckoutService(db).settle(request);

    QVERIFY2(result.ok(), qPrintable(result.message));
    // 2 socks plus 1 pair of jeans gives a quantity of 3.
    QCOMPARE(result.totalQuantity, QStringLiteral("3"));
    QCOMPARE(result.cardNumber, QStringLiteral("V5"));
    // One call per B1 line; B2's line is not walked.
    QCOMPARE(walked, 2);
    const QSqlRecord bill = db.firstRow("select ck_rate,ck_total,get_money,back_money,check_man,checkout_time,"
                                        "vip_id,is_ok from checkout_info where ck_no='B1'");
    QCOMPARE(bill.value("ck_rate").toDouble(), 0.9);
    QCOMPARE(bill.value("ck_total").toDouble(), 30.59);
    QCOMPARE(bill.value("get_money").toDouble(), 50.0);
    // 50 − 30.59 = 19.41.
    QCOMPARE(bill.value("back_money").toDouble(), 19.41);
    QCOMPARE(bill.value("check_man").toString(), QStringLiteral("小王"));
    QCOMPARE(bill.value("checkout_time").toString(), kNow);
    QCOMPARE(bill.value("vip_id").toLongLong(), 5);
    QCOMPARE(bill.value("is_ok").toInt(), 1);
    // Score: 30.59 at 0.1 gives 3.059 points.
    QVERIFY(qFuzzyCompare(score(db, 5), 3 + 3.059));
    // Stock: sold 2 socks; the jeans had no row and negative stock is allowed.
    QCOMPARE(shop.stock(goods.socks).toDouble(), 8.0);
    QCOMPARE(shop.stock(goods.jeans).toDouble(), -1.0);
    // Lines closed with the one time, the rate and the salesperson, each to the cent.
    const auto lines = db.rows("select is_ok,s_memo,s_rate,s_name,check_time,s_total from saled_info "
                               "where ck_no='B1' order by s_id");
    QCOMPARE(lines.size(), 2);
    for (const QSqlRecord &line : lines) {
        QCOMPARE(line.value("is_ok").toInt(), 1);
        QCOMPARE(line.value("s_memo").toString(), QStringLiteral("结帐完成"));
        QCOMPARE(line.value("s_rate").toDouble(), 0.9);
        QCOMPARE(line.value("s_name").toString(), QStringLiteral("小王"));
        QCOMPARE(line.value("check_time").toString(), kNow);
    }
    // 2 × 12 = 24, and 24 × 0.9 = 21.6.
    QCOMPARE(lines.at(0).value("s_total").toDouble(), 21.6);
    QCOMPARE(lines.at(1).value("s_total").toDouble(), 8.99); // 9.99 x 0.9 = 8.991
    QCOMPARE(openLineCount(db, "B2"), 1);
    // The transaction is closed after a successful settle.
    QVERIFY(!db.inTransaction());
}

void CoreCheckoutTest::settleWorksOutItsOwnAmounts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("change");

    // Lines 3 x 45.05 = 135.15: the amounts come from the stored lines,
    // whatever a panel showed.
    QTest::newRow("mode 0") << 0 << 1.0 << 200.0 << 135.15 << 64.85;
    // 135.15 drops to 135, leaving 65.
    QTest::newRow("mode 1 drops") << 1 << 1.0 << 200.0 << 135.0 << 65.0;
    // 135.15 is raised to 136, leaving 64.
    QTest::newRow("mode 3 raises") << 3 << 1.0 << 200.0 << 136.0 << 64.0;
    // 135.15 × 0.85 = 114.8775, stored as 114.88; 115 − 114.88 = 0.12.
    QTest::newRow("mode 0 at 0.85") << 0 << 0.85 << 115.0 << 114.88 << 0.12;
}

void CoreCheckoutTest::settleWorksOutItsOwnAmounts()
{
    QFETCH(int, mode);
    QFETCH(double, rate);
    QFETCH(double, cash);
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addOpenLine(db, "B1", goods.socks, 3, 45.05);
    SettleRequest request = requestFor("B1");
    request.rounding = money::roundingFromOption(mode);
    request.rate = rate;
    request.cash = cash;

    const SettleResult result = CheckoutService(db).settle(request);

    QVERIFY2(result.ok(), qPrintable(result.message));
    const QSqlRecord bill = db.firstRow("select ck_total,get_money,back_money,check_man from checkout_info");
    QTEST(bill.value("ck_total").toDouble(), "due");
    QCOMPARE(bill.value("get_money").toDouble(), cash);
    QTEST(bill.value("back_money").toDouble(), "change");
    // No salesperson code was given, so a fixed placeholder name is stored.
    QCOMPARE(bill.value("check_man").toString(), QStringLiteral("无"));
    // Every stored amount is a whole number of cents.
    for (const QSqlRecord &r : db.rows("select ck_total as v from checkout_info union all select get_money "
                                       "from checkout_info union all select back_money from checkout_info "
                                       "union all select s_total from saled_info")) {
        const double v = r.value(0).toDouble();
        // Going through cents and back changes a value unless it is already a whole number of
        // cents.
        QCOMPARE(money::toDouble(money::fromDouble(v)), v);
    }
}

void CoreCheckoutTest::stockRules_data()
{
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<bool>("negativeStock");
    QTest::addColumn<QVariant>("stockBefore"); // invalid: no stock row
    QTest::addColumn<SettleResult::Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariant>("stockAfter");

    using O = SettleResult::Outcome;
    // The line sells 3.
    QTest::newRow("over stock refused") << true << false << QVariant(2.0) << O::OverStock << kOverStock << QVariant(2.0);
    QTest::newRow("stock just covers") << true << false << QVariant(3.0) << O::Settled << "" << QVariant(0.0);
    // With negative stock allowed, 2 − 3 = −1.
    QTest::newRow("over stock allowed") << true << true << QVariant(2.0) << O::Settled << "" << QVariant(-1.0);
    // A missing stock row is created at −3 when negative stock is allowed.
    QTest::newRow("no stock row, allowed") << true << true << QVariant() << O::Settled << "" << QVariant(-3.0);
    QTest::newRow("no stock row, refused") << true << false << QVariant() << O::NoStock << kNoStock << QVariant();
    // With the module off, stock is not reduced at all.
    QTest::newRow("module off, short") << false << false << QVariant(2.0) << O::Settled << "" << QVariant(2.0);
    // With the module off, no stock row is created either.
    QTest::newRow("module off, no row") << false << false << QVariant() << O::Settled << "" << QVariant();
}

void CoreCheckoutTest::stockRules()
{
    QFETCH(bool, stockModule);
    QFETCH(bool, negativeStock);
    QFETCH(QVariant, stockBefore);
    QFETCH(SettleResult::Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(QVariant, stockAfter);

    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    if (stockBefore.isValid())
        shop.setStock(goods.socks, stockBefore.toDouble());
    // One line of 3 at 25; the request's cash covers the 75.
    addOpenLine(db, "B1", goods.socks, 3, 25);
    SettleRequest request = requestFor("B1");
    request.stockModule = stockModule;
    request.negativeStock = negativeStock;

    const SettleResult result = CheckoutService(db).settle(request);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.message, message);
    const QVariant stock = shop.stock(goods.socks);
    // Comparing validity checks that a stock row was or was not created.
    QCOMPARE(stock.isValid(), stockAfter.isValid());
    if (stockAfter.isValid())
        QCOMPARE(stock.toDouble(), stockAfter.toDouble());
    const bool settled = outcome == SettleResult::Outcome::Settled;
    // A settle writes one checkout row and closes the open line; any refusal leaves no checkout
    // row and the line still open.
    QCOMPARE(rows(db, "checkout_info"), settled ? 1 : 0);
    QCOMPARE(openLineCount(db, "B1"), settled ? 0 : 1);
    QVERIFY(!db.inTransaction());
}

void CoreCheckoutTest::secondLineOfVariantSeesReducedStock()
{
    // Two separate lines of one variant (no add-up): 2 and 2 against 3.
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    shop.setStock(goods.socks, 3);
    addOpenLine(db, "B1", goods.socks, 2, 12);
    addOpenLine(db, "B1", goods.socks, 2, 12);
    SettleRequest request = requestFor("B1");
    request.stockModule = true;

    const SettleResult result = CheckoutService(db).settle(request);

    // The first line takes stock from 3 to 1, so the second line's 2 is over stock even though
    // each line alone would fit.
    QCOMPARE(result.outcome, SettleResult::Outcome::OverStock);
    // The refusal rolled back the first line's stock move.
    QCOMPARE(shop.stock(goods.socks).toDouble(), 3.0);
    QCOMPARE(openLineCount(db, "B1"), 2);

    // Stock 4 covers both lines and ends at 0; the same request is reused after the refusal.
    shop.setStock(goods.socks, 4);
    QVERIFY(CheckoutService(db).settle(request).ok());
    QCOMPARE(shop.stock(goods.socks).toDouble(), 0.0);
}

void CoreCheckoutTest::refusalOnLaterLineKeepsEarlierStock()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 3);
    // The third line's goods have no stock row, and negative stock is off, so the settle reaches
    // that line and refuses it.
    shop.setStock(goods.shirtWhiteL, 5);
    shop.setStock(goods.jeans, 5);
    addOpenLine(db, "B1", goods.shirtWhiteL, 1, 99);
    addOpenLine(db, "B1", goods.jeans, 1, 120);
    addOpenLine(db, "B1", goods.socks, 1, 12); // no stock row
    db.execute("insert into m_to_s(m,s) values(1,1)");
    SettleRequest request = requestFor("B1");
    request.stockModule = true;
    request.cardNumber = QStringLiteral("V5");
    int walked = 0;
    request.afterEachLine = [&walked] { ++walked; };

    const SettleResult result = CheckoutService(db).settle(request);

    QCOMPARE(result.outcome, SettleResult::Outcome::NoStock);
    QCOMPARE(walked, 2); // the first two lines were handled before the refusal
    // Stock taken by the first two lines and the card's score are back as they were, and no
    // checkout row exists.
    QCOMPARE(shop.stock(goods.shirtWhiteL).toDouble(), 5.0);
    QCOMPARE(shop.stock(goods.jeans).toDouble(), 5.0);
    QVERIFY(!shop.stock(goods.socks).isValid());
    QCOMPARE(score(db, 5), 3.0);
    QCOMPARE(openLineCount(db, "B1"), 3);
    QCOMPARE(rows(db, "checkout_info"), 0);
}

void CoreCheckoutTest::refusedBills_data()
{
    QTest::addColumn<bool>("settledRow");
    QTest::addColumn<int>("openLines");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("cash");
    QTest::addColumn<bool>("cardActive");
    QTest::addColumn<SettleResult::Outcome>("outcome");
    QTest::addColumn<QString>("message");

    using O = SettleResult::Outcome;
    // Each open line is 1 at 25.
    QTest::newRow("number already settled, lines open again")
        << true << 1 << 1.0 << 100.0 << true << O::AlreadySettled << "帐单[ B1 ]已经结帐,不能再次结帐!";
    // With both a settled row and no open line, AlreadySettled wins, so that check comes before
    // the open-line check.
    QTest::newRow("settled row, no open line")
        << true << 0 << 1.0 << 100.0 << true << O::AlreadySettled << "帐单[ B1 ]已经结帐,不能再次结帐!";
    QTest::newRow("no open line") << false << 0 << 1.0 << 100.0 << true << O::NoOpenLines
                                  << "帐单[ B1 ]没有未结帐的商品,不能结帐!";
    // 4 lines × 25 = 100 due; cash 5 is 95 short, and both figures appear in the message.
    QTest::newRow("cash short of the amount due")
        << false << 4 << 1.0 << 5.0 << true << O::ShortCash
        << "收取现金不足,不能结帐!\r\n合计应计金额:100.0元,还差:95.0元";
    QTest::newRow("no cash") << false << 1 << 1.0 << 0.0 << true << O::ShortCash
                             << "收取现金不足,不能结帐!\r\n合计应计金额:25.0元,还差:25.0元";
    QTest::newRow("rate 0") << false << 1 << 0.0 << 100.0 << true << O::BadRate
                            << "折扣率必须大于0,请重新输入折扣!";
    QTest::newRow("negative rate") << false << 1 << -0.5 << 100.0 << true << O::BadRate
                                   << "折扣率必须大于0,请重新输入折扣!";
    // The card's row is stopped, so the settle refuses it when it reads the card again.
    QTest::newRow("card stopped since it was read")
        << false << 1 << 1.0 << 100.0 << false << O::CardInactive
        << "本卡号:[ V5 ]       状态:注销,不能使用,本次结帐取消!";
}

void CoreCheckoutTest::refusedBills()
{
    QFETCH(bool, settledRow);
    QFETCH(int, openLines);
    QFETCH(double, rate);
    QFETCH(double, cash);
    QFETCH(bool, cardActive);
    QFETCH(SettleResult::Outcome, outcome);
    QFETCH(QString, message);

    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 3, cardActive);
    db.execute("insert into m_to_s(m,s) values(1,1)");
    shop.setStock(goods.socks, 10);
    if (settledRow)
        db.execute("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,check_man,checkout_time,"
                   "vip_id,is_ok) values('B1',1,999,1000,1,'旧','2026-01-01 08:00:00',9,1)");
    for (int i = 0; i < openLines; ++i)
        addOpenLine(db, "B1", goods.socks, 1, 25);
    // A snapshot of the database; equality after the settle means the refusal wrote nothing.
    const QStringList before = dump(db);
    SettleRequest request = requestFor("B1");
    request.rate = rate;
    request.cash = cash;
    request.cardNumber = QStringLiteral("V5");
    request.stockModule = true;

    const SettleResult result = CheckoutService(db).settle(request);

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.message, message);
    QCOMPARE(dump(db), before);
    QVERIFY(!db.inTransaction());
}

void CoreCheckoutTest::secondSettleIsRefusedWithNothingChanged()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 0);
    shop.setStock(goods.socks, 10);
    addOpenLine(db, "B1", goods.socks, 2, 12);
    db.execute("insert into m_to_s(m,s) values(1,1)");
    SettleRequest request = requestFor("B1");
    request.cardNumber = QStringLiteral("V5");
    request.stockModule = true;
    CheckoutService checkout(db);
    // The first settle sells 2 at 12 = 24, adding 24 points at one point per unit of money.
    QVERIFY(checkout.settle(request).ok());
    const QStringList settled = dump(db);

    // The same request again: stock, score and line totals stay as they are.
    const SettleResult again = checkout.settle(request);

    QCOMPARE(again.outcome, SettleResult::Outcome::AlreadySettled);
    QCOMPARE(dump(db), settled);
    // 10 − 2 = 8: only the first settle moved stock.
    QCOMPARE(shop.stock(goods.socks).toDouble(), 8.0);
    // The score is 24, from the first settle only.
    QCOMPARE(score(db, 5), 24.0);
}

void CoreCheckoutTest::failureRollsBackAndNamesTheCause()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 3);
    shop.setStock(goods.socks, 10);
    addOpenLine(db, "B1", goods.socks, 1, 12);
    const qint64 second = addOpenLine(db, "B1", goods.jeans, 1, 50);
    // Test-made fault on the second line; SQLite takes no bound values in trigger bodies.
    injectFault(db, QStringLiteral("boom"), QStringLiteral("before update on saled_info"),
                QStringLiteral("new.s_id=") + QString::number(second), QStringLiteral("disk gone"));
    db.execute("insert into m_to_s(m,s) values(1,1)");
    const QStringList before = dump(db);
    SettleRequest request = requestFor("B1");
    request.cardNumber = QStringLiteral("V5");
    request.stockModule = true;
    request.negativeStock = true;

    const SettleResult result = CheckoutService(db).settle(request);

    QCOMPARE(result.outcome, SettleResult::Outcome::Failed);
    // The failure message starts with kFailed followed by a line break and the cause.
    QVERIFY2(result.message.startsWith(kFailed + QStringLiteral("\r\n")), qPrintable(result.message));
    // The cause as the box shows it: an engine fault outside the named causes
    // (lock, full disk, read-only, damaged) reads as a database error; the
    // engine's own words go to the log.
    QVERIFY2(result.message.contains(QStringLiteral("数据库操作出错")), qPrintable(result.message));
    // The trigger's own text does not reach the message.
    QVERIFY2(!result.message.contains(QStringLiteral("disk gone")), qPrintable(result.message));
    // The first line's changes were rolled back too, so stock, score and lines match the snapshot.
    QCOMPARE(dump(db), before);
    QVERIFY(!db.inTransaction());
}

void CoreCheckoutTest::failedCommitRollsBackAndLeavesTheConnectionUsable()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addCard(db, 5, 3);
    db.execute("insert into m_to_s(m,s) values(1,1)");
    shop.setStock(goods.socks, 10);
    addOpenLine(db, "B1", goods.socks, 2, 12);
    // A test-made fault that only COMMIT finds: a deferred foreign key that
    // the bill row breaks. Every statement of the settle succeeds.
    if (db.engine() == EngineKind::Sqlite)
        db.execute("PRAGMA foreign_keys=ON");
    db.execute("create table commit_guard_parent(id integer primary key)");
    db.execute("create table commit_guard(pid integer references commit_guard_parent(id) "
               "deferrable initially deferred)");
    // Each new checkout row inserts a commit_guard row with pid 1, which has no parent; the key is
    // deferred, so only COMMIT fails.
    addTrigger(db, "commit_fault", "after insert on checkout_info", "insert into commit_guard values(1)");
    const QStringList before = dump(db);
    SettleRequest request = requestFor("B1");
    request.cardNumber = QStringLiteral("V5");
    request.stockModule = true;
    CheckoutService checkout(db);

    const SettleResult failed = checkout.settle(request);

    QCOMPARE(failed.outcome, SettleResult::Outcome::Failed);
    QVERIFY2(failed.message.startsWith(kFailed), qPrintable(failed.message));
    // A failed commit adds its own fixed phrase after kFailed, different from the statement
    // failure above.
    QVERIFY2(failed.message.contains(QStringLiteral("没有写入任何数据")), qPrintable(failed.message));
    // Rolled back on this very connection: nothing of the bill is seen, and
    // no transaction is left open.
    QVERIFY(!db.inTransaction());
    QCOMPARE(dump(db), before);

    // The connection goes on working: with the fault gone the bill settles.
    dropTrigger(db, QStringLiteral("commit_fault"), QStringLiteral("checkout_info"));
    // The same CheckoutService object and connection are used again after the failed commit.
    const SettleResult settled = checkout.settle(request);
    QVERIFY2(settled.ok(), qPrintable(settled.message));
    QCOMPARE(rows(db, "checkout_info"), 1);
    // 10 − 2 = 8, from the one settle that committed.
    QCOMPARE(shop.stock(goods.socks).toDouble(), 8.0);
    // The settle sold 24 at one point per unit of money, so 3 + 24 points.
    QCOMPARE(score(db, 5), 3.0 + 24.0);
}

// Runs the tests without a GUI application object, since nothing here needs widgets.
QTEST_GUILESS_MAIN(CoreCheckoutTest)
#include "tst_core_checkout.moc"
