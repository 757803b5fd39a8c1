// The indexed goods search gives exactly the rows, in exactly the order, of
// the plain LIKE search, on a generated catalogue and on the awkward texts a
// cashier can type or paste; the index follows every change of goods_info.

#include "database.h"
#include "demoshop.h"
#include "goodssearch.h"
#include "testsupport.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Runs a generated search and returns each row's g_id as text, in result order, so a comparison
// checks both the rows found and their order.
QStringList ids(Database &db, const goodssearch::Query &query)
{
    QStringList result;
    for (const QSqlRecord &row : db.rows(query.sql, query.params))
        result.append(row.value(QStringLiteral("g_id")).toString());
    return result;
}

} // namespace

// m_shop is filled once in initTestCase and shared by the search comparisons. indexFollowsChanges
// and olderFileGetsTheIndexFilled each work on their own shop or file.
class GoodsSearchTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameRowsAsPlainSearch_data();
    void sameRowsAsPlainSearch();
    void longCodeTexts();
    void indexFollowsChanges();
    void olderFileGetsTheIndexFilled();

private:
    // Variants whose values hold what the generated shop lacks: quotes,
    // wildcards, mixed case, accented letters, an empty size.
    static void addAwkwardGoods(TestShop &shop)
    {
        // The brand name holds a single quote.
        const qint64 brand = shop.addBrand(QStringLiteral("品牌'甲"));
        // The name holds double quotes, the article a percent sign, and the size is in lower case.
        shop.addGoods(QStringLiteral("男士\"衬衫\""), QStringLiteral("NS_CS"), brand, QStringLiteral("a100%"),
                      QStringLiteral("白"), QStringLiteral("xl"), 99, QStringLiteral("6900000000017"));
        // The size is NULL, so g_type||g_style is NULL for this goods. That is why a search for
        // B_200 alone expects no rows.
        shop.addGoods(QStringLiteral("Élan 外套"), QStringLiteral("elwt"), brand, QStringLiteral("B_200"),
                      QStringLiteral("黑"), QVariant(), 199, QStringLiteral("6900000000024"));
        shop.addGoods(QStringLiteral("牛仔裤"), QStringLiteral("NZK"), brand, QStringLiteral("C'300"),
                      QStringLiteral("蓝"), QStringLiteral("均码"), 159, QString());
        // Codes longer than a barcode: one holding another goods' barcode,
        // one in mixed case.
        shop.addGoods(QStringLiteral("围巾"), QStringLiteral("X6900000000017Y"), brand, QStringLiteral("D400"),
                      QStringLiteral("灰"), QStringLiteral("F"), 59, QStringLiteral("Ab12345678901234"));
    }

    // The shared shop that initTestCase fills for the comparison tests.
    TestShop m_shop;
};

void GoodsSearchTest::initTestCase()
{
    // On a server the trigram indexes serve the plain search itself: there
    // is no second way to compare.
    if (m_shop.onServer())
        QSKIP("compares saldate.db's indexed goods search with its plain one");
    demoshop::Options options;
    options.goods = 3000;
    // 3000 generated goods give the LIKE search a catalogue large enough to compare against.
    demoshop::fillDemoShop(m_shop.db(), options);
    addAwkwardGoods(m_shop);
}

void GoodsSearchTest::sameRowsAsPlainSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expectRows");

    // Offset 1500 picks a goods item from the middle of the catalogue that has a brand and a size,
    // so article plus size is not NULL.
    const QSqlRecord sample = m_shop.db().firstRow(QStringLiteral(
        "select barcode, g_key, g_type||g_style, g_name from goods_info where c_id is not null and g_style is not null "
        "limit 1 offset 1500"));
    const QString barcode = sample.value(0).toString();
    const QString code = sample.value(1).toString();
    const QString article = sample.value(2).toString();
    const QString name = sample.value(3).toString();

    QTest::newRow("full barcode") << barcode << true;
    QTest::newRow("barcode tail") << barcode.right(5) << true;
    QTest::newRow("short code") << code << true;
    QTest::newRow("short code lower case") << code.toLower() << true;
    QTest::newRow("article and size") << article << true;
    QTest::newRow("article and size lower case") << article.toLower() << true;
    QTest::newRow("whole goods name") << name << true;
    QTest::newRow("three Chinese characters") << name.left(3) << true;
    QTest::newRow("two characters") << code.left(2) << true;
    QTest::newRow("two Chinese characters of a name") << name.left(2) << true;
    QTest::newRow("two Chinese characters of a size") << QStringLiteral("均码") << true;
    // The name's second character, not its first.
    QTest::newRow("one Chinese character") << name.mid(1, 1) << true;
    QTest::newRow("accented letter alone") << QStringLiteral("é") << false;
    QTest::newRow("one character") << code.left(1) << true;
    QTest::newRow("nothing like it") << QStringLiteral("ZZZQQQ") << false;
    QTest::newRow("double quotes") << QStringLiteral("\"衬衫\"") << true;
    QTest::newRow("single quote") << QStringLiteral("C'3") << true;
    QTest::newRow("percent is a character") << QStringLiteral("100%") << true;
    QTest::newRow("underscore is a character") << QStringLiteral("S_C") << true;
    QTest::newRow("article without size never matches") << QStringLiteral("B_200") << false;
    QTest::newRow("wildcard alone finds nothing") << QStringLiteral("%%%") << false;
    QTest::newRow("accented letter other case") << QStringLiteral("élan") << false;
    QTest::newRow("FTS syntax as text") << QStringLiteral("NEAR(a b)") << false;
    QTest::newRow("size mixed case") << QStringLiteral("a100%XL") << true;
}

void GoodsSearchTest::sameRowsAsPlainSearch()
{
    QFETCH(QString, text);
    QFETCH(bool, expectRows);

    // Every scope and order is compared. expectRows is checked only for CodesAndNames, since a
    // name text finds nothing when the scope is Codes.
    for (const auto scope : {goodssearch::Scope::Codes, goodssearch::Scope::CodesAndNames}) {
        for (const auto order : {goodssearch::Order::ByName, goodssearch::Order::ByBrand}) {
            // containsPlain needs only the SQL dialect; contains is given the Database itself.
            const QStringList plain = ids(m_shop.db(), goodssearch::containsPlain(m_shop.db().dialect(), scope, text, order));
            const QStringList indexed = ids(m_shop.db(), goodssearch::contains(m_shop.db(), scope, text, order));
            QCOMPARE(indexed, plain);
            if (scope == goodssearch::Scope::CodesAndNames)
                QCOMPARE(!plain.isEmpty(), expectRows);
        }
    }
}

void GoodsSearchTest::longCodeTexts()
{
    // A scan as long as the longest codes is narrowed by the codes' lengths:
    // the same rows as the plain search, longer codes and case included.
    const QString barcode = m_shop.db().scalar(QStringLiteral(
        "select barcode from goods_info where c_id is not null limit 1 offset 700")).toString();
    // Each pair holds a text and the number of rows the code search must find for it.
    const QList<QPair<QString, int>> cases = {
        {barcode, 1},
        {QStringLiteral("6900000000017"), 2},     // a barcode, and inside a longer short code
        {QStringLiteral("x6900000000017y"), 1},   // that short code whole, other case
        {QStringLiteral("aB12345678901234"), 1},  // a longer barcode whole, other case
        {QStringLiteral("12345678901234"), 1},    // inside it
        {QStringLiteral("69000000000170000000"), 0},
    };
    for (const auto &[text, rows] : cases) {
        const goodssearch::Query query = goodssearch::contains(m_shop.db(), goodssearch::Scope::Codes, text);
        // length( in the SQL shows that the long-text path was taken.
        QVERIFY2(query.sql.contains(QStringLiteral("length(")), qPrintable(text));
        const QStringList found = ids(m_shop.db(), query);
        QCOMPARE(found, ids(m_shop.db(), goodssearch::containsPlain(m_shop.db().dialect(), goodssearch::Scope::Codes, text)));
        QCOMPARE(found.size(), rows);
    }
    // A short text, held by many longer codes, goes through the full-text index.
    QVERIFY(!goodssearch::contains(m_shop.db(), goodssearch::Scope::Codes, barcode.right(5))
                 .sql.contains(QStringLiteral("length(")));
}

void GoodsSearchTest::indexFollowsChanges()
{
    TestShop shop;
    const qint64 brand = shop.addBrand(QStringLiteral("甲"));
    // The article D400 with size M makes D400M searchable; the barcode ends in 0000000031.
    const qint64 id = shop.addGoods(QStringLiteral("连衣裙"), QStringLiteral("LYQ"), brand, QStringLiteral("D400"),
                                    QStringLiteral("红"), QStringLiteral("M"), 259, QStringLiteral("6900000000031"));
    const auto find = [&](const QString &text) {
        return ids(shop.db(), goodssearch::contains(shop.db(), goodssearch::Scope::CodesAndNames, text));
    };
    QCOMPARE(find(QStringLiteral("D400M")), QStringList{QString::number(id)});

    // After the update the old size and the old barcode tail must no longer be found, and the new
    // ones must.
    shop.db().execute(QStringLiteral("update goods_info set g_style='L', barcode='6911111111116' where g_id=?"), {id});
    QVERIFY(find(QStringLiteral("D400M")).isEmpty());
    QVERIFY(find(QStringLiteral("0000000031")).isEmpty());
    QCOMPARE(find(QStringLiteral("D400L")), QStringList{QString::number(id)});
    QCOMPARE(find(QStringLiteral("1111116")), QStringList{QString::number(id)});

    shop.db().execute(QStringLiteral("delete from goods_info where g_id=?"), {id});
    QVERIFY(find(QStringLiteral("连衣裙")).isEmpty());
    // goods_fts is queried directly, so a row left behind by the delete would show up even if the
    // search itself hid it.
    QCOMPARE(shop.db().scalar(QStringLiteral("select count(*) from goods_fts where goods_fts match '\"LYQ\"'")).toInt(), 0);
}

void GoodsSearchTest::olderFileGetsTheIndexFilled()
{
    // A file from before the index: its goods must be found once it is opened.
    QTemporaryDir dir;
    // The file is first created at the current schema, then stripped back to what a version-2 file
    // held.
    const QString path = dir.filePath(QStringLiteral("saldate.db"));
    {
        Database db(path);
        db.execute(QStringLiteral("drop trigger goods_fts_insert"));
        db.execute(QStringLiteral("drop trigger goods_fts_update"));
        db.execute(QStringLiteral("drop trigger goods_fts_delete"));
        db.execute(QStringLiteral("drop table goods_fts"));
        db.execute(QStringLiteral("drop index saled_info_open"));
        db.execute(QStringLiteral("alter table saled_info drop column till_id"));
        db.execute(QStringLiteral("alter table in_goods drop column till_id"));
        db.execute(QStringLiteral("drop index goods_info_wide"));
        db.execute(QStringLiteral("drop index goods_info_order"));
        db.execute(QStringLiteral("drop index in_goods_done"));
        for (const char *name : {"barcode", "key", "article"})
            db.execute(QStringLiteral("drop index goods_info_%1_length").arg(QLatin1String(name)));
        // The triggers are already dropped, so this row reaches goods_info only and the index must
        // be filled when the file is opened.
        db.execute(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_style,barcode) "
                                  "values('风衣','FY',0,'E500','XL','6900000000048')"));
        // Nor what later migrations add.
        db.execute(QStringLiteral("drop table checkout_pay"));
        db.execute(QStringLiteral("drop table day_float"));
        // user_version 2 makes the next open run every migration after version 2.
        db.execute(QStringLiteral("PRAGMA user_version = 2"));
    }
    Database db(path);
    // E500X is found inside g_type||g_style, which is E500XL for the row added above.
    const QStringList found = ids(db, goodssearch::contains(db, goodssearch::Scope::Codes, QStringLiteral("E500X")));
    QCOMPARE(found.size(), 1);
    QCOMPARE(ids(db, goodssearch::containsPlain(db.dialect(), goodssearch::Scope::Codes, QStringLiteral("E500X"))), found);
}

QTEST_GUILESS_MAIN(GoodsSearchTest)
#include "tst_goodssearch.moc"
