// Returns through the logic class: the refund and what it writes, with and
// without the stock module; the checks on the line and on the typed quantity;
// the cap across several returns of one line (old untied returns included);
// the member's score taken back; a refund of 0; a fault or a locked database
// leaving every table as it was.

#include "historyfixture.h"
#include "returnservice.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The sale time and the clock's later time differ by days, so return rows can be told from sale
// rows by their time.
const QString kSaleDay = QStringLiteral("2026-12-01 11:00:00");
const QString kNow = QStringLiteral("2026-12-13 10:30:00");
// Every failed return begins with this text; the tests check that the cause follows it after a
// CRLF.
const QString kFailed = QStringLiteral("退货失败,本次取消所有操作...");

} // namespace

class ReturnsTest : public QObject {
    Q_OBJECT
private slots:
    void refundAndRecords_data();
    void refundAndRecords();
    void lineRefusals_data();
    void lineRefusals();
    void quantityChecks_data();
    void quantityChecks();
    void capAcrossReturns();
    void returnableAfterEarlierReturns_data();
    void returnableAfterEarlierReturns();
    void scoreTakenBack_data();
    void scoreTakenBack();
    void refundOfZeroGoesThrough();
    void faultLeavesEverythingAsBefore_data();
    void faultLeavesEverythingAsBefore();
    void lockedDatabaseWaitsThenReports();
};

void ReturnsTest::refundAndRecords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<bool>("stockRow");
    QTest::addColumn<double>("refund");

    // The refund is quantity × price × rate: 2 × 100 × 0.9 = 180.
    QTest::newRow("2 of 3 at 100 x 0.9, stock module on") << 3.0 << 100.0 << 0.9 << 2.0 << true << true << 180.0;
    QTest::newRow("2 of 3 at 100 x 0.9, stock module off") << 3.0 << 100.0 << 0.9 << 2.0 << false << true << 180.0;
    // Fractional pieces are accepted: 0.5 × 100 × 1 = 50.
    QTest::newRow("0.5 of 2.5") << 2.5 << 100.0 << 1.0 << 0.5 << true << true << 50.0;
    // 1 × 9.99 × 0.85 = 8.4915, which is rounded to the cent as 8.49.
    QTest::newRow("refund to the cent") << 2.0 << 9.99 << 0.85 << 1.0 << true << true << 8.49;
    // Without a stock row for the goods, the movement is still written but no stock row is made.
    QTest::newRow("no stock row: none made") << 3.0 << 100.0 << 0.9 << 1.0 << true << false << 90.0;
}

void ReturnsTest::refundAndRecords()
{
    QFETCH(double, amount);
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, quantity);
    QFETCH(bool, stockModule);
    QFETCH(bool, stockRow);
    QFETCH(double, refund);

    HistoryShop s;
    // Fixing the clock makes the return line's time and the movement's day predictable.
    s.clock.set(QDateTime::fromString(kNow, Qt::ISODate));
    if (stockRow)
        s.shop.setStock(s.shirt, 10);
    const QString bill = s.settle(kSaleDay, {{s.shirt, amount, price}}, rate, 0, QStringLiteral("张敏"));
    const QSqlRecord before = s.bill(bill);
    const qint64 line = s.lineOf(bill, s.shirt);

    // returnLine takes the sold line's id, the quantity, and whether the stock module is on.
    ReturnService returns(s.db(), s.clock);
    const ReturnResult result = returns.returnLine(line, quantity, stockModule);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.refund, money::fromDouble(refund));

    const QSqlRecord after = s.bill(bill);
    // The second line says what to hand back and what the bill comes to now.
    QCOMPARE(result.billLeft, money::fromDouble(after.value(0).toDouble()));
    QCOMPARE(result.message, QStringLiteral("退货成功,自动更新库存数量...\r\n退还顾客: %1 元,帐单金额现为: %2 元")
                                 .arg(money::plainText(money::fromDouble(refund)),
                                      money::plainText(result.billLeft)));
    // The bill's amounts move by the refund, to the cent.
    const auto cents = [](const QVariant &v) { return money::fromDouble(v.toDouble()); };
    // The comparison is in cents to avoid float noise: column 0 falls by the refund and column 1
    // rises by it.
    QCOMPARE(cents(after.value(0)), cents(before.value(0)) - result.refund);
    QCOMPARE(cents(after.value(1)), cents(before.value(1)) + result.refund);
    // The stored amount must itself be a whole number of cents, with no float residue written
    // back.
    QCOMPARE(after.value(0).toDouble(), money::toDouble(cents(after.value(0))));
    QCOMPARE(after.value(3).toInt(), 1);

    const QSqlRecord back = s.db().firstRow(
        QStringLiteral("select g_id,s_amount,s_price,s_rate,s_total,s_name,check_time,is_ok,s_memo,s_sold_id "
                       "from saled_info where s_amount<0"));
    QCOMPARE(back.value(0).toLongLong(), s.shirt);
    // The return line mirrors the sold line: negative amount and total, the same price, rate and
    // salesperson, and the clock's time. Its s_sold_id points at the sold line, which ties later
    // returns to it.
    QCOMPARE(back.value(1).toDouble(), -quantity);
    QCOMPARE(back.value(2).toDouble(), price);
    QCOMPARE(back.value(3).toDouble(), rate);
    QCOMPARE(back.value(4).toDouble(), -refund);
    QCOMPARE(back.value(5).toString(), QStringLiteral("张敏"));
    QCOMPARE(back.value(6).toString(), kNow);
    QCOMPARE(back.value(7).toInt(), 1);
    QCOMPARE(back.value(8).toString(), QStringLiteral("退货记录"));
    QCOMPARE(back.value(9).toLongLong(), line);
    // The sold line itself is never changed.
    QCOMPARE(s.db().scalar(QStringLiteral("select s_amount from saled_info where s_id=?"), {line}).toDouble(), amount);

    const QList<QSqlRecord> moves = s.db().rows(
        QStringLiteral("select g_id,i_amount,i_price,i_time,update_time,is_ok,i_memo from in_goods"));
    const QVariant stock = s.shop.stock(s.shirt);
    // With the stock module off, neither a movement nor a stock change is written, even though a
    // stock row exists.
    if (!stockModule) {
        QVERIFY(moves.isEmpty());
        QCOMPARE(stock.toDouble(), 10.0);
        return;
    }
    QCOMPARE(moves.size(), 1);
    QCOMPARE(moves.at(0).value(0).toLongLong(), s.shirt);
    // The movement's amount is the negative quantity and its price is 0; i_time keeps only the day
    // of the clock's time, while update_time keeps the full time.
    QCOMPARE(moves.at(0).value(1).toDouble(), -quantity);
    QCOMPARE(moves.at(0).value(2).toDouble(), 0.0);
    QCOMPARE(moves.at(0).value(3).toString(), QStringLiteral("2026-12-13"));
    QCOMPARE(moves.at(0).value(4).toString(), kNow);
    QCOMPARE(moves.at(0).value(5).toInt(), 1);
    QCOMPARE(moves.at(0).value(6).toString(), QStringLiteral("退货入库"));
    // Stock rises by the pieces returned, 10 + quantity. Without a stock row none is created, so
    // reading the stock gives an invalid QVariant.
    if (stockRow)
        QCOMPARE(stock.toDouble(), 10.0 + quantity);
    else
        QVERIFY(!stock.isValid());
}

void ReturnsTest::lineRefusals_data()
{
    QTest::addColumn<bool>("onReturnLine");
    QTest::addColumn<double>("billTotal");
    QTest::addColumn<bool>("otherGoods"); // the bill holds more than the line
    QTest::addColumn<QString>("message");

    // A line with a negative amount cannot itself be returned.
    QTest::newRow("a return line") << true << 300.0 << true << QStringLiteral("当前记录为退货记录,无法进行退货处理!");
    // A bill below 1 refuses a return while other goods remain on it; a bill of exactly 1 passes.
    QTest::newRow("bill below 1") << false << 0.99 << true << QStringLiteral("当前记录最后结帐金额小1,无法进行退货处理!");
    // Below 1 the bill's last pieces may still go back: they finish the bill.
    QTest::newRow("bill below 1, its last pieces") << false << 0.99 << false << QString();
    QTest::newRow("bill of exactly 1") << false << 1.0 << true << QString();
}

void ReturnsTest::lineRefusals()
{
    QFETCH(bool, onReturnLine);
    QFETCH(double, billTotal);
    QFETCH(bool, otherGoods);
    QFETCH(QString, message);

    HistoryShop s;
    QList<SoldGoods> goods = {{s.shirt, 3, 100}};
    if (otherGoods)
        goods.append({s.socks, 1, 12});
    const QString bill = s.settle(kSaleDay, goods);
    // Setting ck_total directly puts the bill at or under the threshold without working out
    // prices.
    s.db().execute(QStringLiteral("update checkout_info set ck_total=? where ck_no=?"), {billTotal, bill});
    qint64 line = s.lineOf(bill, s.shirt);
    if (onReturnLine)
        line = s.addUntiedReturn(bill, s.shirt, 1, 100, kNow);

    ReturnService returns(s.db(), s.clock);
    // soldLine reads the line as stored; lineRefusal gives the refusal text, which is empty when
    // the line may be returned.
    const std::optional<SoldLine> sold = returns.soldLine(line);
    QVERIFY(sold.has_value());
    QCOMPARE(ReturnService::lineRefusal(*sold), message);
    if (message.isEmpty())
        return;
    // The transaction makes the same checks on what is stored.
    const QStringList before = dumpTables(s.db());
    // returnLine repeats the check inside its transaction, so a caller that skipped lineRefusal
    // still writes nothing.
    const ReturnResult result = returns.returnLine(line, 1, true);
    QCOMPARE(result.outcome, ReturnResult::Outcome::Refused);
    QCOMPARE(result.message, message);
    QCOMPARE(dumpTables(s.db()), before);
}

void ReturnsTest::quantityChecks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("message");

    const QString wrong = QStringLiteral("退货数量有误,本次退货自动取消...");
    // The line sold 3 pieces, and that is the cap in every row.
    QTest::newRow("all of it") << QStringLiteral("3") << true << 3.0 << QString();
    QTest::newRow("blanks around") << QStringLiteral(" 2 ") << true << 2.0 << QString();
    QTest::newRow("a fraction") << QStringLiteral("0.5") << true << 0.5 << QString();
    // Above the cap, the message quotes both the typed number and the line's returnable amount.
    QTest::newRow("more than sold") << QStringLiteral("4") << false << 0.0
                                    << QStringLiteral("退货数量:4 超过销售数量:[ 3 ],本次退货自动取消...");
    // Zero, negatives, non-numbers, empty text, a lone point and a number with a unit all give the
    // same general message.
    QTest::newRow("zero") << QStringLiteral("0") << false << 0.0 << wrong;
    QTest::newRow("letters") << QStringLiteral("abc") << false << 0.0 << wrong;
    QTest::newRow("nothing") << QString() << false << 0.0 << wrong;
    QTest::newRow("negative") << QStringLiteral("-1") << false << 0.0 << wrong;
    QTest::newRow("a lone point") << QStringLiteral(".") << false << 0.0 << wrong;
    QTest::newRow("number with a unit") << QStringLiteral("2件") << false << 0.0 << wrong;
}

void ReturnsTest::quantityChecks()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(double, quantity);
    QFETCH(QString, message);

    HistoryShop s;
    const QString bill = s.settle(kSaleDay, {{s.shirt, 3, 100}});
    ReturnService returns(s.db(), s.clock);
    const std::optional<SoldLine> line = returns.soldLine(s.lineOf(bill, s.shirt));
    QVERIFY(line.has_value());
    // checkQuantity is static and works only on the SoldLine already read, so it touches no table.
    const QuantityCheck check = ReturnService::checkQuantity(*line, typed);
    QCOMPARE(check.ok, ok);
    QCOMPARE(check.message, message);
    if (ok)
        QCOMPARE(check.quantity, quantity);
}

void ReturnsTest::capAcrossReturns()
{
    HistoryShop s;
    const QString bill = s.settle(kSaleDay, {{s.shirt, 3, 100}, {s.socks, 2, 12}});
    const qint64 line = s.lineOf(bill, s.shirt);
    ReturnService returns(s.db(), s.clock);

    // The stock module is off here, so only the bill and the sale lines change.
    QVERIFY(returns.returnLine(line, 2, false).ok());
    std::optional<SoldLine> sold = returns.soldLine(line);
    // After 2 of the 3 pieces are back, returnable is 1, and the check quotes 1 as the cap.
    QCOMPARE(sold->returnable, 1.0);
    QCOMPARE(ReturnService::checkQuantity(*sold, QStringLiteral("2")).message,
             QStringLiteral("退货数量:2 超过销售数量:[ 1 ],本次退货自动取消..."));

    // A second window that still offers 2 is refused inside the transaction.
    const QStringList before = dumpTables(s.db());
    const ReturnResult again = returns.returnLine(line, 2, false);
    QCOMPARE(again.outcome, ReturnResult::Outcome::Refused);
    QCOMPARE(again.message, QStringLiteral("退货数量:2 超过销售数量:[ 1 ],本次退货自动取消..."));
    QCOMPARE(dumpTables(s.db()), before);

    QVERIFY(returns.returnLine(line, 1, false).ok());
    sold = returns.soldLine(line);
    // The line is fully returned, so any further quantity is refused.
    QCOMPARE(sold->returnable, 0.0);
    QVERIFY(!ReturnService::checkQuantity(*sold, QStringLiteral("1")).ok);
    // Other goods of the bill keep what they had.
    QCOMPARE(returns.soldLine(s.lineOf(bill, s.socks))->returnable, 2.0);
    // Refunded exactly what was sold.
    QCOMPARE(s.bill(bill).value(0).toDouble(), 24.0);
}

void ReturnsTest::returnableAfterEarlierReturns_data()
{
    QTest::addColumn<QList<double>>("sold");          // sold lines of the shirt on one bill
    QTest::addColumn<QList<double>>("tiedToFirst");   // returns tied to the first line
    QTest::addColumn<QList<double>>("untied");        // old returns of the shirt without a tie
    QTest::addColumn<double>("returnable");           // of the first line

    using L = QList<double>;
    // Every sold line is priced at 100; in the tied row, 3 − 1 − 0.5 leaves 1.5.
    QTest::newRow("nothing returned") << L{3} << L{} << L{} << 3.0;
    QTest::newRow("tied returns") << L{3} << L{1, 0.5} << L{} << 1.5;
    // An untied return of 2 counts against the goods, leaving 1 of the line's 3.
    QTest::newRow("old untied return of the goods") << L{3} << L{} << L{2} << 1.0;
    // Sold 2 and 3 with 4 returned untied: only 1 piece of the goods remains, so the first line's
    // 2 is cut to 1.
    QTest::newRow("untied beyond the line's share") << L{2, 3} << L{} << L{4} << 1.0;
    // With 3 returned untied, 2 pieces of the goods remain, and the first line's full 2 fits
    // within them.
    QTest::newRow("untied within the other line's share") << L{2, 3} << L{} << L{3} << 2.0;
    // Sold 3 and 3, with 1 tied to the first line and 4 untied: 5 of the 6 are back, so 1 remains
    // for the first line.
    QTest::newRow("tied and untied together") << L{3, 3} << L{1} << L{4} << 1.0;
    QTest::newRow("all taken back") << L{3} << L{3} << L{} << 0.0;
}

void ReturnsTest::returnableAfterEarlierReturns()
{
    QFETCH(QList<double>, sold);
    QFETCH(QList<double>, tiedToFirst);
    QFETCH(QList<double>, untied);
    QFETCH(double, returnable);

    HistoryShop s;
    QList<SoldGoods> lines;
    for (double amount : sold)
        lines.append({s.shirt, amount, 100});
    const QString bill = s.settle(kSaleDay, lines);
    const qint64 first = s.lineOf(bill, s.shirt);
    ReturnService returns(s.db(), s.clock);
    for (double amount : tiedToFirst)
        QVERIFY(returns.returnLine(first, amount, false).ok());
    for (double amount : untied)
        s.addUntiedReturn(bill, s.shirt, amount, 100, kNow);
    QCOMPARE(returns.soldLine(first)->returnable, returnable);
}

void ReturnsTest::scoreTakenBack_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("scoreBefore");
    QTest::addColumn<double>("scoreAfter");

    // A refund of 180.
    QTest::newRow("ratio 0.1") << true << 10.0 << 200.0 << 182.0;
    // The row names give the ratio applied to the refund: 180 × 0.1 = 18 off 200 gives 182, and
    // 180 × 0.3333 = 59.994 off 100.
    QTest::newRow("ratio 0.3333, same rounding as the checkout") << true << 3.0 << 100.0 << 100.0 - 59.994;
    // When the refund is worth more score than the card holds, the score ends at 0, not below.
    QTest::newRow("never below 0") << true << 10.0 << 5.0 << 0.0;
    // On a bill without a member, the card's score stays as it was.
    QTest::newRow("bill without member") << false << 10.0 << 200.0 << 200.0;
}

void ReturnsTest::scoreTakenBack()
{
    QFETCH(bool, member);
    QFETCH(double, m);
    QFETCH(double, scoreBefore);
    QFETCH(double, scoreAfter);

    HistoryShop s;
    s.setScoreRatio(m, 1);
    const qint64 card = s.addCard(QStringLiteral("A12"), QStringLiteral("陈静"), scoreBefore);
    // Card 0 makes a bill with no member, while the card still exists so its score can be read.
    const QString bill = s.settle(kSaleDay, {{s.shirt, 3, 100}}, 0.9, member ? card : 0);
    ReturnService returns(s.db(), s.clock);
    // Returning 2 of 3 at 100 × 0.9 refunds 180 in every row.
    QVERIFY(returns.returnLine(s.lineOf(bill, s.shirt), 2, false).ok());
    QCOMPARE(s.score(card), scoreAfter);
}

void ReturnsTest::refundOfZeroGoesThrough()
{
    HistoryShop s;
    s.shop.setStock(s.jeans, 4);
    // The jeans are sold at price 0, so their refund is 0; the shirt keeps the bill at 100.
    const QString bill = s.settle(kSaleDay, {{s.shirt, 1, 100}, {s.jeans, 2, 0}});
    ReturnService returns(s.db(), s.clock);
    // A refund of 0 is no refusal: the return line with total 0 and the stock rise from 4 to 5 are
    // both written.
    const ReturnResult result = returns.returnLine(s.lineOf(bill, s.jeans), 1, true);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(result.refund, money::Cents(0));
    QCOMPARE(s.bill(bill).value(0).toDouble(), 100.0);
    QCOMPARE(s.shop.stock(s.jeans).toDouble(), 5.0);
    QCOMPARE(s.db().scalar(QStringLiteral("select s_total from saled_info where s_amount<0")).toDouble(), 0.0);
}

void ReturnsTest::faultLeavesEverythingAsBefore_data()
{
    QTest::addColumn<QString>("trigger");
    // Each statement of the return fails in turn; the trigger's text is the
    // test's own, not anyone's typing.
    QTest::newRow("bill update") << QStringLiteral("before update on checkout_info");
    QTest::newRow("return line") << QStringLiteral("before insert on saled_info");
    QTest::newRow("score") << QStringLiteral("before update on vip_info");
    QTest::newRow("stock movement") << QStringLiteral("before insert on in_goods");
    QTest::newRow("stock") << QStringLiteral("before update on goods_store");
}

void ReturnsTest::faultLeavesEverythingAsBefore()
{
    QFETCH(QString, trigger);

    HistoryShop s;
    // The score ratio, the stock row, the member card and the stock module on together make the
    // return reach every statement that the rows make fail.
    s.setScoreRatio(10, 1);
    s.shop.setStock(s.shirt, 10);
    const qint64 card = s.addCard(QStringLiteral("A12"), QStringLiteral("陈静"), 50);
    const QString bill = s.settle(kSaleDay, {{s.shirt, 3, 100}}, 0.9, card);
    // The trigger raises its own error text on the chosen statement.
    injectFault(s.db(), QStringLiteral("fault"), trigger, QStringLiteral("true"), QStringLiteral("injected fault"));
    const QStringList before = dumpTables(s.db());

    ReturnService returns(s.db(), s.clock);
    const ReturnResult result = returns.returnLine(s.lineOf(bill, s.shirt), 2, true);
    // The outcome is Failed rather than Refused, which tells a database error apart from a
    // rejected request.
    QCOMPARE(result.outcome, ReturnResult::Outcome::Failed);
    // The cause follows the message the cashier knows; the engine's own
    // words go to the log only.
    QVERIFY2(result.message.startsWith(kFailed + QStringLiteral("\r\n")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QStringLiteral("数据库操作出错")), qPrintable(result.message));
    QVERIFY(!result.message.contains(QStringLiteral("injected fault")));
    // Whichever statement failed, the whole return is undone and no transaction stays open.
    QCOMPARE(dumpTables(s.db()), before);
    QVERIFY(!s.db().inTransaction());
}

void ReturnsTest::lockedDatabaseWaitsThenReports()
{
    HistoryShop s;
    // A server database does not use the file lock this test takes, so the test is skipped there.
    if (s.shop.onServer())
        QSKIP("the other program holds saldate.db's file lock; a server's locks are tested with two tills");
    const QString bill = s.settle(kSaleDay, {{s.shirt, 3, 100}});
    const qint64 line = s.lineOf(bill, s.shirt);
    const QStringList before = dumpTables(s.db());
    // Waits briefly here instead of the program's seconds.
    s.db().execute(QStringLiteral("PRAGMA busy_timeout=50"));

    // Another till holds the write lock.
    {
        // A second named connection on the same file acts as the other till; BEGIN IMMEDIATE takes
        // the write lock at once, so the return's writes meet a busy database.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other till"));
        other.setDatabaseName(s.db().filePath());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(lock.lastError().text()));

        ReturnService returns(s.db(), s.clock);
        // After the short busy wait, the return fails with the lock message instead of hanging,
        // and it leaves no transaction open.
        const ReturnResult result = returns.returnLine(line, 1, true);
        QCOMPARE(result.outcome, ReturnResult::Outcome::Failed);
        QVERIFY2(result.message.startsWith(kFailed + QStringLiteral("\r\n")), qPrintable(result.message));
        QVERIFY2(result.message.contains(QStringLiteral("被另一个程序锁定")), qPrintable(result.message));
        QVERIFY(!s.db().inTransaction());

        // The query is finished and the connection closed inside the block, so removeDatabase
        // finds no QSqlDatabase or query still using the connection.
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other till"));
    // Nothing was written while the lock was held.
    QCOMPARE(dumpTables(s.db()), before);

    // Once the other till lets go, the same return goes through.
    ReturnService returns(s.db(), s.clock);
    // A new ReturnService shows that the failed attempt left nothing that blocks the next return.
    QVERIFY(returns.returnLine(line, 1, true).ok());
}

QTEST_GUILESS_MAIN(ReturnsTest)
#include "tst_returns.moc"
