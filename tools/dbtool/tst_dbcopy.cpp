// Moving a demo shop's saldate.db onto a server database: every row, the
// sums, keys that go on after the copied ones, and a server shop that is
// never overwritten. Runs on the server pass of the tests.

#include "dbcopy.h"
#include "demoshop.h"
#include "testsupport.h"

#include <QtTest>

namespace {

// The demo shop with its month of bills, in a saldate.db of its own.
struct DemoFile {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    DemoFile()
    {
        db = std::make_unique<Database>(dir.filePath(QStringLiteral("saldate.db")));
        demoshop::Options options;
        options.today = QDate(2026, 12, 13);
        demoshop::fillDemoShop(*db, options);
    }
};

QVariant value(Database &db, const QString &sql)
{
    return db.scalar(sql);
}

} // namespace

class DbCopyTest : public QObject {
    Q_OBJECT

private slots:
    void everyRowAndSumArrives();
    void serverShopIsNeverOverwritten();
};

void DbCopyTest::everyRowAndSumArrives()
{
    TestShop server;
    if (!server.onServer())
        QSKIP("copies onto a server database");
    DemoFile file;
    const dbcopy::Report report = dbcopy::copyShop(*file.db, server.db());
    QVERIFY(report.tables.contains(QStringLiteral("checkout_info: %1 行")
                                       .arg(value(*file.db, QStringLiteral("select count(*) from checkout_info")).toInt())));
    for (const QString &check : {QStringLiteral("select count(*) from saled_info"),
                                 QStringLiteral("select count(*) from goods_info"),
                                 QStringLiteral("select count(*) from vip_info"),
                                 QStringLiteral("select count(*) from size_info"),
                                 QStringLiteral("select coalesce(sum(ck_total),0) from checkout_info"),
                                 QStringLiteral("select coalesce(sum(pay_amount),0) from checkout_pay"),
                                 QStringLiteral("select coalesce(sum(sg_amount),0) from goods_store"),
                                 QStringLiteral("select max(g_id) from goods_info")})
        QCOMPARE(value(server.db(), check).toDouble(), value(*file.db, check).toDouble());
    // The fixed rows came with the shop, once.
    QCOMPARE(value(server.db(), QStringLiteral("select count(*) from class_info where c_id=0")).toInt(), 1);
    // A goods added on the server takes the key after the highest copied.
    const qint64 highest = value(*file.db, QStringLiteral("select max(g_id) from goods_info")).toLongLong();
    QCOMPARE(server.addGoods(QStringLiteral("新货"), QStringLiteral("XH"), 0, QStringLiteral("X1"), QStringLiteral("白"),
                             QStringLiteral("M"), 10, QStringLiteral("1234")),
             highest + 1);
}

void DbCopyTest::serverShopIsNeverOverwritten()
{
    TestShop server;
    if (!server.onServer())
        QSKIP("copies onto a server database");
    server.addGoods(QStringLiteral("衬衫"), QStringLiteral("CS"), 0, QStringLiteral("A1"), QStringLiteral("白"),
                    QStringLiteral("M"), 99, QStringLiteral("690"));
    const QStringList before = dumpTables(server.db());
    DemoFile file;
    try {
        dbcopy::copyShop(*file.db, server.db());
        QFAIL("a server shop with goods was overwritten");
    } catch (const DbError &e) {
        QVERIFY(e.message().contains(QStringLiteral("已经有商品或销售记录")));
    }
    QCOMPARE(dumpTables(server.db()), before);
}

QTEST_GUILESS_MAIN(DbCopyTest)
#include "tst_dbcopy.moc"
