// The bill rules without a widget: bill numbers that are never reused, the
// held bills and their return after a crash, the checks before a line is
// saved, add-up, and that only open lines are ever touched.

#include "billlines.h"
#include "billsession.h"
#include "shopfixture.h"

#include <QtTest>

namespace {

// A till bill number is the clock time in fourteen digits, so kNow gives kNowNumber; when that
// second is taken, the data rows expect the number one second later.
const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 30, 0));
const QString kNowNumber = QStringLiteral("20261213103000");

// A line of an earlier, settled bill.
void addSettledLine(Database &db, const QString &bill, qint64 goods, double amount)
{
    // The price is fixed at 10, so the stored total is amount × 10. is_ok=1 and the memo text mark
    // the line as settled, the same values the settle writes on each closed line.
    db.execute(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_total,s_memo,is_ok) "
                              "values(?,?,?,10,?,'结帐完成',1)"),
               {bill, goods, amount, amount * 10});
}

// Returns each line of a bill as goods id, amount, price, total and is_ok, ordered by s_id, so
// comparisons against expected lists follow insert order.
QList<QVariantList> linesOf(Database &db, const QString &bill)
{
    QList<QVariantList> lines;
    // Each column is converted to the type the expected lists use (qint64, three doubles, int), so
    // QVariantList equality compares values of one type.
    for (const QSqlRecord &r : db.rows(QStringLiteral("select g_id,s_amount,s_price,s_total,is_ok from saled_info "
                                                      "where ck_no=? order by s_id"),
                                       {bill}))
        lines.append({r.value(0).toLongLong(), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble(),
                      r.value(4).toInt()});
    return lines;
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry LineResult::Outcome through the data rows.
Q_DECLARE_METATYPE(LineResult::Outcome)

class CoreBillTest : public QObject {
    Q_OBJECT
private slots:
    void newNumberIsUnused_data();
    void newNumberIsUnused();
    void billsEndingInOneSecondGetTwoNumbers();
    void switchingKeepsTheOpenBillHeld();
    void openBillsComeBackAfterACrash();
    void lineChecks_data();
    void lineChecks();
    void linesAddUpOnOpenLinesOnly_data();
    void linesAddUpOnOpenLinesOnly();
    void changeUpdatesOnlyAnOpenLine();
    void totalDeleteAndCancelLeaveSettledLines();
};

// openBills get one open line each, settledLines one settled line each, and settledBills only a
// settled checkout_info row with no lines. number is what the session must give out.
void CoreBillTest::newNumberIsUnused_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("openBills");
    QTest::addColumn<QStringList>("settledLines");
    QTest::addColumn<QStringList>("settledBills");
    QTest::addColumn<QString>("number");

    QTest::newRow("free") << kNow << QStringList() << QStringList() << QStringList() << kNowNumber;
    // The current second is held by an open bill, so the session steps one second on, to
    // ...103001.
    QTest::newRow("open bill of this second") << kNow << QStringList{kNowNumber} << QStringList() << QStringList()
                                              << "20261213103001";
    QTest::newRow("settled bill of this second") << kNow << QStringList() << QStringList{kNowNumber}
                                                 << QStringList{kNowNumber} << "20261213103001";
    // A settled checkout row alone, with no line under it, still keeps the number from being given
    // out.
    QTest::newRow("settled row without lines") << kNow << QStringList() << QStringList() << QStringList{kNowNumber}
                                               << "20261213103001";
    // ...000 and ...001 are open and ...002 has a settled line, so the search steps three seconds
    // to ...003.
    QTest::newRow("several taken in a row")
        << kNow << QStringList{"20261213103000", "20261213103001"} << QStringList{"20261213103002"}
        << QStringList() << "20261213103003";
    // One second past the last second of the year rolls over day, month and year, so the expected
    // number begins with the next year.
    QTest::newRow("across midnight") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                     << QStringList{"20261231235959"} << QStringList() << QStringList()
                                     << "20270101000000";
    // Only the current second is checked first: a taken later number does not push the result
    // forward, so kNowNumber is returned.
    QTest::newRow("clock set back, later numbers free")
        << kNow << QStringList{"20261213103001"} << QStringList() << QStringList() << kNowNumber;
}

void CoreBillTest::newNumberIsUnused()
{
    QFETCH(QDateTime, now);
    QFETCH(QStringList, openBills);
    QFETCH(QStringList, settledLines);
    QFETCH(QStringList, settledBills);
    QFETCH(QString, number);

    TestShop shop;
    // The numbers as this till makes them on either engine.
    const auto asTill = [&](QStringList numbers) {
        for (QString &n : numbers)
            n = tillBillNumber(shop.db(), n);
        return numbers;
    };
    openBills = asTill(openBills);
    settledLines = asTill(settledLines);
    settledBills = asTill(settledBills);
    // The expected number is converted as well, or the comparison would fail on form alone.
    number = tillBillNumber(shop.db(), number);
    const Catalogue goods = addCatalogue(shop);
    for (const QString &bill : openBills)
        addOpenLine(shop.db(), bill, goods.socks, 1, 12);
    for (const QString &bill : settledLines)
        addSettledLine(shop.db(), bill, goods.socks, 1);
    for (const QString &bill : settledBills)
        shop.db().execute(QStringLiteral("insert into checkout_info(ck_no,is_ok) values(?,1)"), {bill});
    // The clock stays at now for every call, so all calls in this row ask for a number at the same
    // second.
    FixedClock clock(now);
    BillSession session(shop.db(), clock);

    // The first call picks the number; current() then returns it without asking again.
    QCOMPARE(session.ensureCurrent(), number);
    QCOMPARE(session.current(), number);
    QCOMPARE(session.ensureCurrent(), number); // kept until the bill ends
}

void CoreBillTest::billsEndingInOneSecondGetTwoNumbers()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    FixedClock clock(kNow);
    BillSession session(shop.db(), clock);
    // Counts heldChanged emissions so the test can check that hold() emits once.
    QSignalSpy heldChanged(&session, &BillSession::heldChanged);

    const QString first = session.ensureCurrent();
    addOpenLine(shop.db(), first, goods.socks, 1, 12);
    // hold() with a stored line clears the current bill and moves its number to the held list, as
    // the next three checks show.
    session.hold();
    QCOMPARE(session.current(), QString());
    QCOMPARE(session.held(), QStringList{first});
    QCOMPARE(heldChanged.count(), 1);

    // Same second: the held bill's number is taken.
    const QString second = session.ensureCurrent();
    QVERIFY(second != first);
    // An empty bill ended (cancelled) frees nothing that is stored.
    session.finish();
    // With nothing stored, the same number comes back from the same second.
    QCOMPARE(session.ensureCurrent(), second);

    // A settled bill's number is never given out again, even with no line left.
    shop.db().execute(QStringLiteral("insert into checkout_info(ck_no,is_ok) values(?,1)"), {second});
    // After a settled row is stored under second, neither earlier number is free, so a third one
    // is made; the held list still has only first, since ended bills never join it.
    session.finish();
    const QString third = session.ensureCurrent();
    QVERIFY(third != first && third != second);
    QCOMPARE(session.held(), QStringList{first});
}

void CoreBillTest::switchingKeepsTheOpenBillHeld()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    FixedClock clock(kNow);
    BillSession session(shop.db(), clock);
    // Bill a gets a line and is held, so the session can make b.
    const QString a = session.ensureCurrent();
    addOpenLine(shop.db(), a, goods.socks, 1, 12);
    session.hold();
    const QString b = session.ensureCurrent();
    addOpenLine(shop.db(), b, goods.jeans, 1, 50);
    // Whatever takeBack(1) set, switchTo must leave changing() false.
    session.takeBack(1);

    // switchTo makes a current; the expected held list still names a, with b added after it
    // because b has an open line.
    session.switchTo(a);
    QCOMPARE(session.current(), a);
    QVERIFY(!session.changing());
    QCOMPARE(session.held(), (QStringList{a, b})); // b has lines: never out of sight

    // Settling a removes it from the list; an empty bill left behind is not held.
    session.finish();
    // c gets no line, so it has nothing stored.
    const QString c = session.ensureCurrent();
    // Leaving the empty c drops it, and a, once finished, has left the list, so only b remains.
    session.switchTo(b);
    QCOMPARE(session.held(), QStringList{b});
    QVERIFY(!session.held().contains(c));
}

void CoreBillTest::openBillsComeBackAfterACrash()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    // Three bills were open when the program died; the middle one had the
    // last save. A settled bill stays settled.
    addOpenLine(db, "20261213090000", goods.socks, 1, 12, "2026-12-13 09:00:10");
    // This line's save time, 09:20:00, is the latest of all, so its bill becomes current after
    // recover().
    addOpenLine(db, "20261213091000", goods.jeans, 1, 50, "2026-12-13 09:20:00");
    addOpenLine(db, "20261213091500", goods.socks, 2, 12, "2026-12-13 09:15:30");
    addOpenLine(db, "20261213090000", goods.jeans, 1, 50, "2026-12-13 09:01:00");
    // A settled line under another number must not come back as an open bill.
    addSettledLine(db, "20261213080000", goods.socks, 1);
    FixedClock clock(kNow);
    BillSession session(db, clock);
    QSignalSpy heldChanged(&session, &BillSession::heldChanged);

    // recover() returns 3, one per distinct bill with open lines; the two lines of ...090000 count
    // once.
    QCOMPARE(session.recover(), 3);
    QCOMPARE(session.current(), QStringLiteral("20261213091000"));
    // The other two open bills are held, ...090000 first.
    QCOMPARE(session.held(), (QStringList{"20261213090000", "20261213091500"}));
    QVERIFY(heldChanged.count() > 0);
    // ensureCurrent keeps the recovered number instead of making a new one from the clock.
    QCOMPARE(session.ensureCurrent(), QStringLiteral("20261213091000"));

    TestShop empty;
    BillSession fresh(empty.db(), clock);
    // With no open lines, recover() returns 0 and leaves neither a current bill nor a held one.
    QCOMPARE(fresh.recover(), 0);
    QCOMPARE(fresh.current(), QString());
    QVERIFY(fresh.held().isEmpty());
}

void CoreBillTest::lineChecks_data()
{
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<bool>("negativeStock");
    QTest::addColumn<QVariant>("stock"); // invalid: no stock row
    QTest::addColumn<double>("quantity");
    QTest::addColumn<LineResult::Outcome>("outcome");
    QTest::addColumn<QString>("message");

    // head and tail are the fixed start and end of both stock messages; the goods name and the
    // stock figure fall between them.
    const QString head = QStringLiteral("当前已系统已启用进销存功能模块!\r\n\r\n检查库存中[ 袜子");
    const QString tail =
        QStringLiteral("\r\n\r\n--------------------------\r\n如确定需要销售,请从系统设置里取消<进销存模块功能>)");
    using O = LineResult::Outcome;
    // A zero quantity is refused whatever the stock settings.
    QTest::newRow("quantity 0") << false << false << QVariant() << 0.0 << O::ZeroQuantity
                                << "请输入出售数量,不能为0!";
    // The quantity check comes before the stock lookup: with the module on and no stock row, zero
    // still gives ZeroQuantity, not NoStockRow.
    QTest::newRow("quantity 0 before stock") << true << false << QVariant() << 0.0 << O::ZeroQuantity
                                             << "请输入出售数量,不能为0!";
    // With the module on, negative stock off and no stock row, the line is refused and nothing is
    // saved.
    QTest::newRow("no stock row") << true << false << QVariant() << 1.0 << O::NoStockRow
                                  << head + " ]不存在,本次销售强制取消..." + tail;
    // Quantity 3 is more than stock 2.5, so the save is refused; the message carries the stock
    // figure 2.5.
    QTest::newRow("more than in stock") << true << false << QVariant(2.5) << 3.0 << O::OverStock
                                        << head + " ]库存数为:2.5件,本次销售取消,请修改数量..." + tail;
    // Quantity equal to stock passes, so only a quantity strictly greater than stock is refused.
    QTest::newRow("stock just covers") << true << false << QVariant(3.0) << 3.0 << O::Saved << "";
    // With negative stock allowed, the check is skipped even with no stock row and quantity 9.
    QTest::newRow("negative stock allowed") << true << true << QVariant() << 9.0 << O::Saved << "";
    // With the module off, stock 1 does not stop a sale of 9.
    QTest::newRow("module off") << false << false << QVariant(1.0) << 9.0 << O::Saved << "";
    // A quantity of -1 against stock 0 is saved.
    QTest::newRow("negative quantity") << true << false << QVariant(0.0) << -1.0 << O::Saved << "";
}

void CoreBillTest::lineChecks()
{
    QFETCH(bool, stockModule);
    QFETCH(bool, negativeStock);
    QFETCH(QVariant, stock);
    QFETCH(double, quantity);
    QFETCH(LineResult::Outcome, outcome);
    QFETCH(QString, message);

    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    if (stock.isValid())
        shop.setStock(goods.socks, stock.toDouble());
    Options options;
    // The stock-module column drives options.admin and the negative-stock column drives
    // options.overflow_store.
    options.admin = stockModule;
    options.overflow_store = negativeStock;
    // The last field is empty, so save adds a new line rather than changing one by id.
    LineEntry entry{"B1", goods.socks, QStringLiteral("袜子"), quantity, 12, {}};

    const LineResult result = BillLines(shop.db()).save(entry, options, "2026-12-13 10:30:00");

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(result.message, message);
    // A saved line leaves exactly one open line under B1; any refusal leaves none.
    QCOMPARE(openLineCount(shop.db(), "B1"), result.ok() ? 1 : 0);
    if (result.ok())
        QCOMPARE(linesOf(shop.db(), "B1"), (QList<QVariantList>{{goods.socks, quantity, 12.0, quantity * 12, 0}}));
}

void CoreBillTest::linesAddUpOnOpenLinesOnly_data()
{
    QTest::addColumn<bool>("saleToOne");
    QTest::addColumn<QList<QVariantList>>("lines"); // after a settled 1, then 2 at 90 and 3 at 80

    // The settled line (1 at 10) is untouched; the open lines merge into one: 2 + 3 = 5 at the
    // later price 80, total 400.
    QTest::newRow("add up") << true
                            << QList<QVariantList>{{1.0, 10.0, 10.0, 1}, {5.0, 80.0, 400.0, 0}};
    // Without add-up, each save keeps its own line: 2 × 90 = 180 and 3 × 80 = 240.
    QTest::newRow("separate lines") << false
                                    << QList<QVariantList>{{1.0, 10.0, 10.0, 1}, {2.0, 90.0, 180.0, 0},
                                                           {3.0, 80.0, 240.0, 0}};
}

void CoreBillTest::linesAddUpOnOpenLinesOnly()
{
    QFETCH(bool, saleToOne);
    QFETCH(QList<QVariantList>, lines);

    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    // A settled line under the same number, as an old file may hold: it
    // never takes the new quantities.
    addSettledLine(shop.db(), "B1", goods.socks, 1);
    Options options;
    // sale_to_one decides whether a save for goods already open on the bill merges into that line.
    options.sale_to_one = saleToOne;
    BillLines bill(shop.db());
    QVERIFY(bill.save({"B1", goods.socks, "袜子", 2, 90, {}}, options, "t1").ok());
    QVERIFY(bill.save({"B1", goods.socks, "袜子", 3, 80, {}}, options, "t2").ok());

    for (QVariantList &line : lines)
        line.prepend(goods.socks);
    QCOMPARE(linesOf(shop.db(), "B1"), lines);
    // total() counts open lines only, in cents: 400.00 gives 40000, and 180 + 240 = 420.00 gives
    // 42000; the settled 10 is left out.
    QCOMPARE(bill.total("B1"), std::optional<money::Cents>(saleToOne ? 40000 : 42000));
}

void CoreBillTest::changeUpdatesOnlyAnOpenLine()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    // addOpenLine returns the new line's s_id, which the change below passes in as the line to
    // change.
    const qint64 open = addOpenLine(shop.db(), "B1", goods.socks, 1, 12);
    addSettledLine(shop.db(), "B0", goods.socks, 1);
    // The B0 line is the only settled row, so this query finds its s_id.
    const qint64 settled = shop.db().scalar("select s_id from saled_info where is_ok=1").toLongLong();
    BillLines bill(shop.db());
    Options options;

    // The line under change takes the new goods, quantity and price.
    const LineResult changed = bill.save({"B1", goods.jeans, "牛仔裤", 4, 45, open}, options, "t");
    // The change keeps the line's id.
    QCOMPARE(changed.lineId, open);
    // 4 × 45 = 180, and the line stays open.
    QCOMPARE(linesOf(shop.db(), "B1"), (QList<QVariantList>{{goods.jeans, 4.0, 45.0, 180.0, 0}}));

    // A settled line is never changed: the save adds an open line instead.
    const LineResult added = bill.save({"B1", goods.socks, "袜子", 2, 12, settled}, options, "t");
    // The id given was a settled line's, so save returns a new id rather than reusing it.
    QVERIFY(added.lineId != settled);
    // The settled B0 line still has its goods, amount 1, price 10 and total 10.
    QCOMPARE(linesOf(shop.db(), "B0"), (QList<QVariantList>{{goods.socks, 1.0, 10.0, 10.0, 1}}));
    // B1 now holds the changed line and the newly added one.
    QCOMPARE(openLineCount(shop.db(), "B1"), 2);
}

void CoreBillTest::totalDeleteAndCancelLeaveSettledLines()
{
    TestShop shop;
    const Catalogue goods = addCatalogue(shop);
    Database &db = shop.db();
    addSettledLine(db, "B1", goods.socks, 1);
    // Read before any open line exists, so the settled line is the only row the query can find.
    const qint64 settled = db.scalar("select s_id from saled_info").toLongLong();
    const qint64 first = addOpenLine(db, "B1", goods.socks, 2, 12);
    addOpenLine(db, "B1", goods.jeans, 1, 50);
    BillLines bill(db);

    QCOMPARE(bill.total("B1"), std::optional<money::Cents>(7400));
    // Deleting the settled line's id leaves it in place, as the final check shows.
    bill.deleteLine(settled);
    bill.deleteLine(first);
    // Only the jeans line is still open, so 50.00 gives 5000.
    QCOMPARE(bill.total("B1"), std::optional<money::Cents>(5000));
    bill.cancel("B1");
    // With no open line left, total() returns an empty optional rather than zero.
    QVERIFY(!bill.total("B1"));
    // Neither the delete nor the cancel removed the settled line.
    QCOMPARE(linesOf(db, "B1"), (QList<QVariantList>{{goods.socks, 1.0, 10.0, 10.0, 1}}));
}

// Runs the tests without a GUI application object, since nothing here needs widgets.
QTEST_GUILESS_MAIN(CoreBillTest)
#include "tst_core_bill.moc"
