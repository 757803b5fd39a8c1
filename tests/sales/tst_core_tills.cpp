// Several tills on one server database: each its own bill numbers and open
// bills, one id per running till, and the last piece of a variant sold by
// exactly one of two tills settling at once. Each case opens a second
// connection as the second till; on saldate.db (one till) they are skipped.

#include "billlines.h"
#include "billsession.h"
#include "checkoutservice.h"
#include "shell.h"
#include "shopfixture.h"

#include <QThread>
#include <QtTest>
#include <atomic>

namespace {

const QString kNow = QStringLiteral("2026-12-13 10:30:00");

std::unique_ptr<Database> openTill(const TestShop &shop, int till)
{
    DatabaseSetup setup;
    setup.till = till;
    return std::make_unique<Database>(shop.target(), setup);
}

// A till's own first database is the shop's (till 1); others connect anew.
struct TwoTills {
    TestShop shop;
    Catalogue goods = addCatalogue(shop);
    std::unique_ptr<Database> second;

    bool start()
    {
        if (!shop.onServer())
            return false;
        second = openTill(shop, 2);
        return true;
    }
};

SettleRequest stockedRequest(const QString &bill)
{
    SettleRequest r;
    r.billNumber = bill;
    r.cash = 1000;
    r.timestamp = kNow;
    r.stockModule = true;
    return r;
}

} // namespace

class CoreTillsTest : public QObject {
    Q_OBJECT

private slots:
    void billNumbersOfTheSameSecondDiffer();
    void closingATillKeepsTheOthersOpenBills();
    void oneIdPerRunningTill();
    void lastPieceSoldByExactlyOneTill();
    void crossedSettlesBothEndSettled();
    void unreachableServerNamedAtStart();
};

void CoreTillsTest::billNumbersOfTheSameSecondDiffer()
{
    TwoTills t;
    if (!t.start())
        QSKIP("several tills share only a server database");
    FixedClock clock;
    BillSession first(t.shop.db(), clock);
    BillSession second(*t.second, clock);
    const QString a = first.unusedNumber(clock.now());
    const QString b = second.unusedNumber(clock.now());
    QCOMPARE(a, QStringLiteral("2026121310300001"));
    QCOMPARE(b, QStringLiteral("2026121310300002"));
}

void CoreTillsTest::closingATillKeepsTheOthersOpenBills()
{
    TwoTills t;
    if (!t.start())
        QSKIP("several tills share only a server database");
    FixedClock clock;
    BillSession first(t.shop.db(), clock);
    BillSession second(*t.second, clock);
    const QString mine = first.ensureCurrent();
    const QString theirs = second.ensureCurrent();
    BillLines(t.shop.db()).save({mine, t.goods.socks, QStringLiteral("袜子"), 1, 12, {}}, Options{}, kNow);
    BillLines(*t.second).save({theirs, t.goods.socks, QStringLiteral("袜子"), 2, 12, {}}, Options{}, kNow);

    deleteOpenLines(t.shop.db()); // till 1 closes
    QCOMPARE(openLineCount(t.shop.db(), mine), 0);
    QCOMPARE(openLineCount(*t.second, theirs), 1);

    // Till 2 restarts: its own bill comes back, never till 1's.
    BillSession restarted(*t.second, clock);
    QCOMPARE(restarted.recover(), 1);
    QCOMPARE(restarted.current(), theirs);
}

void CoreTillsTest::oneIdPerRunningTill()
{
    TwoTills t;
    if (!t.start())
        QSKIP("several tills share only a server database");
    try {
        openTill(t.shop, 2);
        QFAIL("a second program with till id 2 was let in");
    } catch (const DbOpenError &e) {
        QCOMPARE(e.reason(), DbOpenError::Reason::TillInUse);
        QVERIFY(e.message().contains(QStringLiteral("收银机号 2")));
    }
    // Once till 2 has closed its id is free again.
    t.second.reset();
    QVERIFY(openTill(t.shop, 2) != nullptr);
}

void CoreTillsTest::lastPieceSoldByExactlyOneTill()
{
    TwoTills t;
    if (!t.start())
        QSKIP("several tills share only a server database");
    t.shop.setStock(t.goods.socks, 1);
    addOpenLine(t.shop.db(), QStringLiteral("T1"), t.goods.socks, 1, 12);
    addOpenLine(t.shop.db(), QStringLiteral("T2"), t.goods.socks, 1, 12);
    const DatabaseTarget target = t.shop.target();
    t.second.reset(); // each till below connects on its own thread

    // Till 1 holds the stock row while it finishes its bill; till 2 starts
    // its settle meanwhile, waits for the row, then finds the piece gone.
    std::atomic<bool> firstHoldsRow = false;
    SettleResult results[2];
    QThread *tills[2];
    for (int i = 0; i < 2; ++i) {
        tills[i] = QThread::create([&, i] {
            DatabaseSetup setup;
            setup.till = 3 + i;
            Database db(target, setup);
            SettleRequest request = stockedRequest(i == 0 ? QStringLiteral("T1") : QStringLiteral("T2"));
            if (i == 0) {
                request.afterEachLine = [&] {
                    firstHoldsRow = true;
                    QThread::msleep(400);
                };
            } else {
                while (!firstHoldsRow)
                    QThread::msleep(5);
            }
            results[i] = CheckoutService(db).settle(request);
        });
        tills[i]->start();
    }
    for (QThread *till : tills) {
        QVERIFY(till->wait(20000));
        delete till;
    }
    QCOMPARE(results[0].outcome, SettleResult::Outcome::Settled);
    QCOMPARE(results[1].outcome, SettleResult::Outcome::OverStock);
    QCOMPARE(t.shop.stock(t.goods.socks).toDouble(), 0.0);
    QCOMPARE(t.shop.db().scalar(QStringLiteral("select count(*) from checkout_info")).toInt(), 1);
    QCOMPARE(openLineCount(t.shop.db(), QStringLiteral("T2")), 1);
}

void CoreTillsTest::crossedSettlesBothEndSettled()
{
    TwoTills t;
    if (!t.start())
        QSKIP("several tills share only a server database");
    t.shop.setStock(t.goods.socks, 10);
    t.shop.setStock(t.goods.jeans, 10);
    // The two bills take the same two stock rows in opposite orders: each
    // till holds its first row while it waits for the other's, and the
    // server ends one of the two writes as a deadlock.
    addOpenLine(t.shop.db(), QStringLiteral("X1"), t.goods.socks, 1, 12);
    addOpenLine(t.shop.db(), QStringLiteral("X1"), t.goods.jeans, 1, 50);
    addOpenLine(t.shop.db(), QStringLiteral("X2"), t.goods.jeans, 1, 50);
    addOpenLine(t.shop.db(), QStringLiteral("X2"), t.goods.socks, 1, 12);
    const DatabaseTarget target = t.shop.target();
    t.second.reset();

    std::atomic<int> holding = 0;
    SettleResult results[2];
    QThread *tills[2];
    for (int i = 0; i < 2; ++i) {
        tills[i] = QThread::create([&, i] {
            DatabaseSetup setup;
            setup.till = 3 + i;
            Database db(target, setup);
            SettleRequest request = stockedRequest(i == 0 ? QStringLiteral("X1") : QStringLiteral("X2"));
            bool first = true;
            request.afterEachLine = [&] {
                // After the first line of the first try: wait until the
                // other till holds its first row too.
                if (first) {
                    first = false;
                    ++holding;
                    for (int waited = 0; holding < 2 && waited < 400; ++waited)
                        QThread::msleep(5);
                }
            };
            results[i] = CheckoutService(db).settle(request);
        });
        tills[i]->start();
    }
    for (QThread *till : tills) {
        QVERIFY(till->wait(30000));
        delete till;
    }
    // The write the server ended ran again as a whole, and both bills stand.
    QCOMPARE(results[0].outcome, SettleResult::Outcome::Settled);
    QCOMPARE(results[1].outcome, SettleResult::Outcome::Settled);
    QCOMPARE(t.shop.stock(t.goods.socks).toDouble(), 8.0);
    QCOMPARE(t.shop.stock(t.goods.jeans).toDouble(), 8.0);
    QCOMPARE(t.shop.db().scalar(QStringLiteral("select count(*) from checkout_pay")).toInt(), 2);
}

void CoreTillsTest::unreachableServerNamedAtStart()
{
    // A socket folder where no server listens: nothing answers there.
    QTemporaryDir nowhere;
    DatabaseTarget target{EngineKind::Postgres, {}, {}};
    target.server.host = nowhere.path();
    target.server.port = 6543;
    target.server.name = QStringLiteral("shoppos");
    try {
        Database db(target);
        QFAIL("a database was opened where no server listens");
    } catch (const DbOpenError &e) {
        QCOMPARE(e.reason(), DbOpenError::Reason::CannotOpen);
        QVERIFY2(e.message().startsWith(QStringLiteral("连不上数据库服务器 ") + nowhere.path() + QStringLiteral(":6543/shoppos")),
                 qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(CoreTillsTest)
#include "tst_core_tills.moc"
