// The per-size stock table through its logic: which sizes become columns,
// what the grouped query sums per size and in total (sizes named with
// blanks, "/" and quotes included), and the title and width rules.

#include "funlib.h"
#include "inventoryfixture.h"
#include "recordset.h"
#include "stockmatrix.h"

#include <QtTest>

namespace {

// The table of a goods name as rows of texts, with its field names first.
QList<QStringList> table(Database &db, const QString &goodsName)
{
    // Checks stock_matrix, which lays out the goods of one name as a table with a column per size:
    // sizesOf picks the sizes, tableQuery builds the grouped query from them, and fieldNames,
    // columnTitles and fittedWidth give field names, shown titles and widths. The table helper
    // runs sizesOf then tableQuery and flattens the result, field names first, so each test can
    // compare one literal. The size list must come first, since it fixes which size columns
    // tableQuery makes. Tests set stock with setStock and add sizes or goods by SQL to reach the
    // edge cases.
    const QStringList sizes = stock_matrix::sizesOf(db, goodsName);
    const inventory_sql::Query query = stock_matrix::tableQuery(goodsName, sizes);
    RecordSet set(db);
    set.setQuery(query);
    set.open();
    // Row 0 holds the field names, so every expected table starts with its header line.
    QList<QStringList> rows{set.fields()};
    for (int row = 0; row < set.count(); ++row) {
        QStringList values;
        for (const QString &field : set.fields())
            values << set.data(set.index(row, set.fieldIndex(field))).toString();
        rows << values;
    }
    return rows;
}

} // namespace

// Only sizesOf and the table read the fixture database; titles, widths and the width input are
// checked as plain functions of their arguments.
class TestStockMatrix : public QObject {
    Q_OBJECT
private slots:
    void sizesInSizeOrder();
    void tableSumsPerSize();
    void awkwardSizeNames();
    void sizesMissingFromSizeInfo();
    void columnTitles_data();
    void columnTitles();
    void fittedWidth_data();
    void fittedWidth();
    void titleWidthFromInput_data();
    void titleWidthFromInput();
};

// Sizes come in size_info order (M, L, XL), not by name, and only sizes of goods under the asked
// name count.
void TestStockMatrix::sizesInSizeOrder()
{
    InventoryShop s;
    s.shop.setStock(s.goods.shirtOtherXL, 1);
    s.shop.setStock(s.goods.shirtWhiteM, 1);
    s.shop.setStock(s.goods.shirtWhiteL, 1);
    s.shop.setStock(s.goods.shirtBlueL, 1);
    s.shop.setStock(s.goods.jeans32, 1); // another goods name
    // A size listed twice in size_info is still one column.
    s.db().execute(QStringLiteral("insert into size_info(s_name,size_id) values('L',99)"));
    QCOMPARE(stock_matrix::sizesOf(s.db(), QStringLiteral("男士衬衫")), QStringList({"M", "L", "XL"}));
    // The name is a bound value, so the quoted text matches no goods and gives no sizes.
    QCOMPARE(stock_matrix::sizesOf(s.db(), QStringLiteral("男士衬衫' or '1'='1")), QStringList());
}

void TestStockMatrix::tableSumsPerSize()
{
    InventoryShop s;
    s.shop.setStock(s.goods.shirtWhiteM, 2);
    s.shop.setStock(s.goods.shirtWhiteL, 3.5);
    s.shop.setStock(s.goods.shirtBlueL, -7);     // after a reversal
    s.shop.setStock(s.goods.shirtOtherXL, 1200);
    // A size that size_info does not know: the row shows, adding to nothing.
    const qint64 odd = s.shop.addGoods(QStringLiteral("男士衬衫"), "NSCS", s.goods.brand, "A1001", QStringLiteral("灰"),
                                       QStringLiteral("特大"), 99, {});
    s.shop.setStock(odd, 5);
    // Goods whose brand is gone keep their row with an empty brand.
    const qint64 lost = s.shop.addGoods(QStringLiteral("男士衬衫"), "NSCS", 777, "Z9", QStringLiteral("白"), "M", 99, {});
    s.shop.setStock(lost, 1);
    s.db().execute(QStringLiteral("update goods_store set update_time='2026-12-01 09:00:00' where g_id=?"),
                   {s.goods.shirtWhiteM});
    s.db().execute(QStringLiteral("update goods_store set update_time='2026-12-11 18:00:00' where g_id=?"),
                   {s.goods.shirtWhiteL});
    // Each total is the row's sum over its size columns, e.g. 2 + 3.5 = 5.5; the grey goods of an
    // unknown size shows 0 everywhere, its 5 counted nowhere; a row shows the latest update time
    // of its goods (18:00 over 09:00), and empty where none was set.
    const QList<QStringList> expected{
        {"品牌", "s7q货号", "s7q颜色", "c7qM", "c7qL", "c7qXL", "合计", "最近更新时间"},
        {"", "Z9", "白", "1", "0", "0", "1", ""},
        {"海澜", "A1001", "灰", "0", "0", "0", "0", ""},
        {"海澜", "A1001", "白", "2", "3.5", "0", "5.5", "2026-12-11 18:00:00"},
        {"海澜", "A1001", "蓝", "0", "-7", "0", "-7", ""},
        {"雅戈尔", "Y7", "黑", "0", "0", "1200", "1200", ""},
    };
    QCOMPARE(table(s.db(), QStringLiteral("男士衬衫")), expected);
}

void TestStockMatrix::awkwardSizeNames()
{
    InventoryShop s;
    // Sizes with a slash, a double-quoted part and an empty name must all survive as column names.
    s.db().execute(QStringLiteral("insert into size_info(s_name,size_id) values(?,60),(?,61),('',62)"),
                   {QStringLiteral("XL/2"), QStringLiteral("均码 \"大\"")});
    const QString coat = QStringLiteral("大衣");
    const qint64 slash = s.shop.addGoods(coat, "DY", s.goods.brand, "C1", QStringLiteral("黑"), QStringLiteral("XL/2"), 1, {});
    const qint64 quoted = s.shop.addGoods(coat, "DY", s.goods.brand, "C1", QStringLiteral("黑"),
                                          QStringLiteral("均码 \"大\""), 1, {});
    const qint64 empty = s.shop.addGoods(coat, "DY", s.goods.brand, "C1", QStringLiteral("黑"), {}, 1, {});
    // Forces the size to the empty text, whatever addGoods stored for it.
    s.db().execute(QStringLiteral("update goods_info set g_style='' where g_id=?"), {empty});
    s.shop.setStock(slash, 4);
    s.shop.setStock(quoted, 6);
    s.shop.setStock(empty, 1);
    const QStringList sizes = stock_matrix::sizesOf(s.db(), coat);
    // The empty size comes last, following its size_info id 62.
    QCOMPARE(sizes, QStringList({"XL/2", "均码 \"大\"", ""}));
    // The empty size's field is 常规, with no prefix.
    QCOMPARE(stock_matrix::fieldNames(sizes), QStringList({"品牌", "s7q货号", "s7q颜色", "c7qXL/2", "c7q均码 \"大\"",
                                                           "常规", "合计", "最近更新时间"}));
    QCOMPARE(stock_matrix::columnTitles(sizes), QStringList({"品牌", "商品信息|货号", "商品信息|颜色", "尺码|XL/2",
                                                             "尺码|均码 \"大\"", "常规", "合计", "最近更新时间"}));
    const QList<QStringList> rows = table(s.db(), coat);
    QCOMPARE(rows.value(0).size(), 8);
    // All three coats share brand, article and colour, so they form one row, and its total is 4 +
    // 6 + 1 = 11.
    QCOMPARE(rows.value(1).mid(0, 7), QStringList({"海澜", "C1", "黑", "4", "6", "1", "11"}));
    QCOMPARE(rows.size(), 2);
}

// A size unknown to size_info gives no column, even though its goods has stock.
void TestStockMatrix::sizesMissingFromSizeInfo()
{
    InventoryShop s;
    const qint64 odd = s.shop.addGoods(QStringLiteral("围巾"), "WJ", s.goods.brand, "W1", QStringLiteral("红"),
                                       QStringLiteral("特大"), 9, {});
    s.shop.setStock(odd, 3);
    QCOMPARE(stock_matrix::sizesOf(s.db(), QStringLiteral("围巾")), QStringList());
}

void TestStockMatrix::columnTitles_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::newRow("brand") << "品牌" << "品牌";
    // The s7q prefix becomes the upper title 商品信息 and c7q becomes 尺码, split off by a bar; fields
    // without a prefix keep their name.
    QTest::newRow("article number") << "s7q货号" << "商品信息|货号";
    QTest::newRow("colour") << "s7q颜色" << "商品信息|颜色";
    QTest::newRow("size with a slash") << stock_matrix::sizeField("XL/2") << "尺码|XL/2";
    // sizeField of an empty size gives the field 常规, whose title is the same text.
    QTest::newRow("empty size") << stock_matrix::sizeField({}) << "常规";
    QTest::newRow("total") << "合计" << "合计";
}

void TestStockMatrix::columnTitles()
{
    QFETCH(QString, field);
    QFETCH(QString, title);
    QCOMPARE(stock_matrix::columnTitle(field), title);
}

void TestStockMatrix::fittedWidth_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("width");
    // The rows agree with points × (1 per ASCII character, 2 per Chinese character of the part
    // after the first bar) + 10, e.g. 10 × 4 + 10 = 50 for 货号 and 10 × 12 + 10 = 130 for a title
    // of six characters.
    QTest::newRow("two Chinese characters") << "商品信息|货号" << 10 << 50;
    QTest::newRow("size below 尺码") << "尺码|XL" << 10 << 30;
    QTest::newRow("title without upper row") << "最近更新时间" << 10 << 130;
    // Only the first bar splits, so "A|B" is the lower row of 3 characters: 10 × 3 + 10 = 40.
    QTest::newRow("only the first bar splits") << "尺码|A|B" << 10 << 40;
    QTest::newRow("another font size") << "合计" << 12 << 58;
    // Only the first 100 characters of the lower row count: 1 × 100 + 10 = 110 for 120 x.
    QTest::newRow("lower row cut at 100 characters") << "尺码|" + QString(120, u'x') << 1 << 110;
}

void TestStockMatrix::fittedWidth()
{
    QFETCH(QString, title);
    QFETCH(int, points);
    QFETCH(int, width);
    QCOMPARE(stock_matrix::fittedWidth(title, points), width);
}

void TestStockMatrix::titleWidthFromInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("width"); // -1: the conversion fails
    QTest::newRow("whole number") << "120" << 120;
    // Text that fails the number check gives 90 instead of an error.
    QTest::newRow("not a number gives 90") << "abc" << 90;
    // Fractions are cut, not rounded: 85.7 gives 85.
    QTest::newRow("fraction dropped") << "85.7" << 85;
    QTest::newRow("full-width digits") << "１２０" << 120;
    // ".5" passes the number check, but having no digit before the point it is no integer, so an
    // error is thrown instead of 90.
    QTest::newRow("nothing before the point") << ".5" << -1;
    // "12元" passes is_number, as tst_funlib shows, yet is no integer, so it throws rather than
    // giving 90.
    QTest::newRow("passes the check, no integer") << "12元" << -1;
}

void TestStockMatrix::titleWidthFromInput()
{
    QFETCH(QString, input);
    QFETCH(int, width);
    // -1 in the data means an error is expected; its message must name the field and quote the
    // input.
    if (width < 0) {
        try {
            stock_matrix::titleWidthFromInput(input);
            QFAIL("accepted");
        } catch (const fun_lib::ConvertError &e) {
            // Said in Chinese, naming the field and the text.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("标题宽度“%1”不是有效的整数,请检查...").arg(input));
        }
    } else
        QCOMPARE(stock_matrix::titleWidthFromInput(input), width);
}

// Runs the tests without a GUI application object; the .moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStockMatrix)
#include "tst_stockmatrix.moc"
