// The catalogue's rules through its logic classes, without widgets: goods
// names, variants, brands, colours, size groups and automatic barcodes.

#include "barcodes.h"
#include "ean13.h"
#include "goodsnames.h"
#include "picklistbook.h"
#include "testsupport.h"
#include "variantbook.h"

#include <QtTest>
#include <functional>

namespace {

// Name and short code of every goods name, as the list shows them.
QStringList goodsList(Database &db)
{
    // Each entry joins the name and its short code, for example "衬衫/CS".
    QStringList list;
    for (const QSqlRecord &row : db.rows(GoodsNames::listSql()))
        list.append(row.value(0).toString() + u'/' + row.value(1).toString());
    return list;
}

// Every row of a name: "name/key/article" in key order.
QStringList rowsOf(Database &db, const QString &name)
{
    // Name-only rows have an empty article, so they come out as, for example, "衬衫/CS/".
    QStringList rows;
    for (const QSqlRecord &row :
         db.rows(QStringLiteral("select g_name,g_key,g_type from goods_info where g_name=? order by g_id"), {name}))
        rows.append(row.value(0).toString() + u'/' + row.value(1).toString() + u'/' + row.value(2).toString());
    return rows;
}

int count(Database &db, const QString &table)
{
    // The table is appended raw, so callers may add a where clause after the name.
    return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

template <class Entry>
QString messageOf(const Verdict<Entry> &verdict)
{
    // A verdict converts to true only when it carries a refusal, so an accepted call gives an
    // empty message.
    return verdict ? verdict->message : QString();
}

} // namespace

class CatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void goodsNameSave_data();
    void goodsNameSave();
    void renameActsOnEveryRowOfTheName_data();
    void renameActsOnEveryRowOfTheName();
    void deleteTakesEveryRowOfTheName();
    void deleteRefusedWhileRecordsUseTheGoods_data();
    void deleteRefusedWhileRecordsUseTheGoods();

    void variantEightFieldCheck_data();
    void variantEightFieldCheck();
    void variantChecksAndStoredValues_data();
    void variantChecksAndStoredValues();
    void barcodeIsOneVariantsOnly();
    void modifyWithoutChangeRefused();
    void newestBrandOfTwoWithOneName();

    void brandAndColourAdd_data();
    void brandAndColourAdd();
    void brandInUseRefused();
    void sameTextWhateverCaseAndBlanks_data();
    void sameTextWhateverCaseAndBlanks();
    void sizeGroupsAndSizes();

    void ean13_data();
    void ean13();
    void autoBarcodeUniqueAndValid();
};

void CatalogueTest::goodsNameSave_data()
{
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedKey");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("list");
    // The list as it stands after the one seeded name, for rows that must change nothing.
    const QStringList before{QStringLiteral("衬衫/CS")};
    QTest::newRow("empty name") << "" << "X" << "商品名称不能为空..." << before;
    QTest::newRow("blank name") << "   " << "X" << "商品名称不能为空..." << before;
    // The pair matches once it is trimmed, but the message repeats the text with its blanks.
    QTest::newRow("pair exists, message as typed") << " 衬衫 " << " CS" << " 衬衫 已存在,请重新输入..." << before;
    // A second code under the same name is a new entry, and it is listed before CS.
    QTest::newRow("same name, other code") << "衬衫" << "CHS" << "" << QStringList{"衬衫/CHS", "衬衫/CS"};
    // Names in pinyin order, Chinese names before Latin ones.
    QTest::newRow("stored trimmed") << "  T恤 " << " T " << "" << QStringList{"衬衫/CS", "T恤/T"};
    QTest::newRow("quote stored as typed") << "O'Neill衬衫" << "O'NCS" << "" << QStringList{"衬衫/CS", "O'Neill衬衫/O'NCS"};
}

void CatalogueTest::goodsNameSave()
{
    QFETCH(QString, typedName);
    QFETCH(QString, typedKey);
    QFETCH(QString, message);
    QFETCH(QStringList, list);
    TestShop shop;
    GoodsNames names(shop.db());
    // Each row starts from the seeded pair 衬衫/CS; a false verdict means the save was accepted.
    QVERIFY(!names.save(QStringLiteral("衬衫"), QStringLiteral("CS")));
    QCOMPARE(messageOf(names.save(typedName, typedKey)), message);
    QCOMPARE(goodsList(shop.db()), list);
    // A new goods name is one name-only row, which joins no brand.
    if (message.isEmpty())
        QCOMPARE(shop.db().scalar(QStringLiteral("select count(*) from goods_info where c_id is null")).toInt(), 2);
}

void CatalogueTest::renameActsOnEveryRowOfTheName_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("newKey");
    QTest::addColumn<QStringList>("list");
    // In pinyin order 裤子 comes before 上衣.
    QTest::newRow("new name and code") << "上衣" << "SY" << QStringList{"裤子/KZ", "上衣/SY"};
    // Both codes CS and CHS become CSX, so the name shows once in the list.
    QTest::newRow("only the code") << "衬衫" << "CSX" << QStringList{"衬衫/CSX", "裤子/KZ"};
}

void CatalogueTest::renameActsOnEveryRowOfTheName()
{
    QFETCH(QString, newName);
    QFETCH(QString, newKey);
    QFETCH(QStringList, list);
    TestShop shop;
    GoodsNames names(shop.db());
    const qint64 brand = shop.addBrand(QStringLiteral("绿岸"));
    names.save(QStringLiteral("衬衫"), QStringLiteral("CS"));
    names.save(QStringLiteral("衬衫"), QStringLiteral("CHS"));
    names.save(QStringLiteral("裤子"), QStringLiteral("KZ"));
    shop.addGoods("衬衫", "CS", brand, "A01", "红", "L", 99, "");
    shop.addGoods("衬衫", "CHS", brand, "A02", "白", "M", 89, "");
    // Three entries: two codes of 衬衫 and one of 裤子.
    QCOMPARE(goodsList(shop.db()).size(), 3);

    // The third argument is the old name, so every row under it changes, whatever its code.
    QVERIFY(!names.save(newName, newKey, QStringLiteral("衬衫")));
    // Both codes of the name, name rows and variants, now share name and code.
    const QString prefix = newName + u'/' + newKey + u'/';
    // The two name rows have empty articles and come first, then the two variants in g_id order.
    QCOMPARE(rowsOf(shop.db(), newName), (QStringList{prefix, prefix, prefix + "A01", prefix + "A02"}));
    QCOMPARE(goodsList(shop.db()), list);
    // Rows of other names are left untouched.
    QCOMPARE(rowsOf(shop.db(), QStringLiteral("裤子")), QStringList{"裤子/KZ/"});
}

void CatalogueTest::deleteTakesEveryRowOfTheName()
{
    TestShop shop;
    GoodsNames names(shop.db());
    const qint64 brand = shop.addBrand(QStringLiteral("绿岸"));
    names.save(QStringLiteral("衬衫"), QStringLiteral("CS"));
    names.save(QStringLiteral("衬衫"), QStringLiteral("CHS"));
    names.save(QStringLiteral("裤子"), QStringLiteral("KZ"));
    // 衬衫 now has three rows: the CS name row, the CHS name row and this variant. Removing the name
    // takes all three.
    const qint64 shirt = shop.addGoods("衬衫", "CHS", brand, "A01", "红", "L", 99, "");
    shop.addGoods("裤子", "KZ", brand, "B01", "蓝", "32", 120, "");
    // A stock row holding nothing keeps nobody's record.
    shop.setStock(shirt, 0);

    QVERIFY(!names.remove(QStringLiteral("衬衫")));
    QCOMPARE(goodsList(shop.db()), QStringList{"裤子/KZ"});
    // Left over are 裤子's name row and its variant.
    QCOMPARE(count(shop.db(), QStringLiteral("goods_info")), 2);
    // The catalogue rows only: the stock row stays.
    QCOMPARE(shop.stock(shirt).toDouble(), 0.0);
}

void CatalogueTest::deleteRefusedWhileRecordsUseTheGoods_data()
{
    // Each token becomes one record in the loop below; counted is the number the refusal message
    // must give.
    QTest::addColumn<QStringList>("records"); // what uses the jeans of size 32
    QTest::addColumn<int>("counted");
    QTest::newRow("a settled sale line") << QStringList{"sold"} << 1;
    QTest::newRow("a line of an open bill") << QStringList{"open"} << 1;
    QTest::newRow("a pending stock-in") << QStringList{"pending"} << 1;
    QTest::newRow("a committed stock-in") << QStringList{"committed"} << 1;
    QTest::newRow("stock on hand") << QStringList{"stock"} << 1;
    QTest::newRow("stock below zero") << QStringList{"owed"} << 1;
    // Two sale lines, one committed stock-in and one stock row make four.
    QTest::newRow("a bill and its return, stock") << QStringList{"sold", "returned", "committed", "stock"} << 4;
    // A zero-quantity stock row is not counted, so the delete goes ahead.
    QTest::newRow("an empty stock row only") << QStringList{"empty"} << 0;
    QTest::newRow("nothing") << QStringList{} << 0;
}

void CatalogueTest::deleteRefusedWhileRecordsUseTheGoods()
{
    QFETCH(QStringList, records);
    QFETCH(int, counted);
    TestShop shop;
    GoodsNames names(shop.db());
    VariantBook variants(shop.db());
    const qint64 brand = shop.addBrand(QStringLiteral("绿岸"));
    names.save(QStringLiteral("牛仔裤"), QStringLiteral("NZK"));
    const qint64 used = shop.addGoods("牛仔裤", "NZK", brand, "B01", "蓝", "32", 129, "");
    const qint64 unused = shop.addGoods("牛仔裤", "NZK", brand, "B01", "蓝", "33", 129, "");
    Database &db = shop.db();
    for (const QString &record : std::as_const(records)) {
        // All sale lines share one bill number; a return carries amount -1 and an open bill has
        // is_ok 0.
        if (record == "sold" || record == "returned" || record == "open")
            db.execute("insert into saled_info(ck_no,g_id,s_amount,is_ok) values('20261213100000',?,?,?)",
                       {used, record == "returned" ? -1 : 1, record == "open" ? 0 : 1});
        else if (record == "pending" || record == "committed")
            db.execute("insert into in_goods(g_id,i_amount,is_ok) values(?,5,?)", {used, record == "committed" ? 1 : 0});
        else
            shop.setStock(used, record == "stock" ? 3 : record == "owed" ? -1 : 0);
    }
    // Taken after the records are seeded: the name row and both variants, so 3.
    const int rowsBefore = count(db, QStringLiteral("goods_info"));

    // The variant nobody uses goes whatever its name's other variants hold.
    QVERIFY(!variants.remove(unused));
    // The variant is removed before the name, so each refusal counts the same records.
    const auto variantVerdict = variants.remove(used);
    const auto nameVerdict = names.remove(QStringLiteral("牛仔裤"));
    QCOMPARE(bool(variantVerdict), counted > 0);
    QCOMPARE(bool(nameVerdict), counted > 0);
    if (counted > 0) {
        QCOMPARE(nameVerdict->message, QStringLiteral("商品[牛仔裤]正被%1条销售或库存记录使用,不能删除!\r\n\r\n"
                                                      "删除后这些记录将无法查询和退货...")
                                           .arg(counted));
        // Only the start is checked: the name, article, colour and size in brackets, then the
        // count.
        QVERIFY2(variantVerdict->message.startsWith(QStringLiteral("商品[牛仔裤 B01 蓝 32]正被%1条").arg(counted)),
                 qPrintable(variantVerdict->message));
        // Only the unused variant went; the used one and the name row stay.
        QCOMPARE(count(db, QStringLiteral("goods_info")), rowsBefore - 1);
        QVERIFY(db.scalar("select g_id from goods_info where g_id=?", {used}).isValid());
        QCOMPARE(goodsList(db), QStringList{"牛仔裤/NZK"});
    } else {
        // With nothing in use, removing the name took its name row and the used variant, and the
        // unused one had already gone.
        QCOMPARE(count(db, QStringLiteral("goods_info")), 0);
    }
    // Neither refusals nor deletions leave a transaction open.
    QVERIFY(!db.inTransaction());
}

void CatalogueTest::variantEightFieldCheck_data()
{
    // The entry against the stored variant 绿岸 A01 红 XL, no barcode, 99.
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("refused");
    QTest::newRow("equal in every field") << "绿岸" << "A01" << "红" << "XL" << "" << "99" << true;
    // The size xl becomes XL, " 99.0 " is numerically 99, and a blank barcode equals an empty one.
    QTest::newRow("equal once trimmed and upper-cased") << "绿岸" << " A01 " << " 红" << " xl " << " " << " 99.0 " << true;
    QTest::newRow("other brand") << "北极星" << "A01" << "红" << "XL" << "" << "99" << false;
    // An unknown brand resolves to id 0, which differs from the stored brand.
    QTest::newRow("unknown brand") << "没有品牌选择" << "A01" << "红" << "XL" << "" << "99" << false;
    QTest::newRow("other article") << "绿岸" << "A02" << "红" << "XL" << "" << "99" << false;
    QTest::newRow("other colour") << "绿岸" << "A01" << "白" << "XL" << "" << "99" << false;
    QTest::newRow("other size") << "绿岸" << "A01" << "红" << "L" << "" << "99" << false;
    // A barcode differing from the stored empty one is enough to make a new variant.
    QTest::newRow("other barcode") << "绿岸" << "A01" << "红" << "XL" << "2000000000015" << "99" << false;
    QTest::newRow("other price") << "绿岸" << "A01" << "红" << "XL" << "" << "109" << false;
}

void CatalogueTest::variantEightFieldCheck()
{
    QFETCH(QString, brand);
    QFETCH(QString, type);
    QFETCH(QString, colour);
    QFETCH(QString, size);
    QFETCH(QString, barcode);
    QFETCH(QString, price);
    QFETCH(bool, refused);
    TestShop shop;
    shop.addBrand(QStringLiteral("绿岸"));
    shop.addBrand(QStringLiteral("北极星"));
    VariantBook book(shop.db());
    // The stored variant that every row is checked against.
    QVERIFY(!book.add(QStringLiteral("衬衫"), QStringLiteral("CS"), {"绿岸", "A01", "红", "XL", "", "99"}));
    // The same fields under another goods name never clash.
    QVERIFY(!book.add(QStringLiteral("上衣"), QStringLiteral("SY"), {brand, type, colour, size, "", price}));

    // The same goods name and code as the seed, so only the six fields decide.
    const auto verdict = book.add(QStringLiteral("衬衫"), QStringLiteral("CS"), {brand, type, colour, size, barcode, price});
    QCOMPARE(messageOf(verdict), refused ? QStringLiteral("记录内容已存在,请重新输入...") : QString());
    if (verdict)
        QCOMPARE(verdict->entry, VariantBook::Entry::Type);
    // The seed and the row under 上衣 make 2; an accepted third add makes 3.
    QCOMPARE(count(shop.db(), QStringLiteral("goods_info")), refused ? 2 : 3);
}

void CatalogueTest::variantChecksAndStoredValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedSize");
    QTest::addColumn<double>("storedPrice");
    // When a message is expected no row is stored, so the stored columns are not read.
    QTest::newRow("empty article") << "" << "M" << "10" << "货号不能为空..." << "" << 0.0;
    QTest::newRow("blank article") << "  " << "M" << "10" << "货号不能为空..." << "" << 0.0;
    QTest::newRow("size upper-cased") << "A01" << " xl " << "10" << "" << "XL" << 10.0;
    // Only ASCII letters are upper-cased; 码 stays as it is.
    QTest::newRow("only Latin letters change") << "A01" << "xs码" << "10" << "" << "XS码" << 10.0;
    QTest::newRow("fraction") << "A01" << "M" << " 12.5 " << "" << "M" << 12.5;
    QTest::newRow("empty price is 0") << "A01" << "M" << "" << "" << "M" << 0.0;
    // Text that is not a number is not refused; it is stored as 0.
    QTest::newRow("letters are no price") << "A01" << "M" << "abc" << "" << "M" << 0.0;
    QTest::newRow("two points are no price") << "A01" << "M" << "1.2.3" << "" << "M" << 0.0;
    QTest::newRow("a lone point is no price") << "A01" << "M" << "." << "" << "M" << 0.0;
}

void CatalogueTest::variantChecksAndStoredValues()
{
    QFETCH(QString, type);
    QFETCH(QString, size);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, storedSize);
    QFETCH(double, storedPrice);
    TestShop shop;
    const qint64 brand = shop.addBrand(QStringLiteral("绿岸"));
    VariantBook book(shop.db());
    QCOMPARE(messageOf(book.add(QStringLiteral("衬衫"), QStringLiteral("CS"), {"绿岸", type, "红", size, "", price})),
             message);
    // Adding a variant stores just one row, with no separate name row; on a refusal the table is
    // empty and the record comes back empty.
    const QSqlRecord row = shop.db().firstRow(QStringLiteral("select * from goods_info"));
    QCOMPARE(row.isEmpty(), !message.isEmpty());
    if (row.isEmpty())
        return;
    QCOMPARE(row.value("g_name").toString(), QStringLiteral("衬衫"));
    QCOMPARE(row.value("g_key").toString(), QStringLiteral("CS"));
    QCOMPARE(row.value("c_id").toLongLong(), brand);
    // The article is stored trimmed.
    QCOMPARE(row.value("g_type").toString(), type.trimmed());
    QCOMPARE(row.value("g_style").toString(), storedSize);
    QCOMPARE(row.value("s_price").toDouble(), storedPrice);
}

void CatalogueTest::barcodeIsOneVariantsOnly()
{
    TestShop shop;
    VariantBook book(shop.db());
    // An empty brand field is accepted. The three seeds hold a maker's barcode, no barcode and a
    // barcode with letters.
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "红", "L", "6901234567892", "99"}));
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "白", "L", "", "99"}));
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "黑", "L", "abc%", "99"}));
    // The padded barcode is trimmed before it is compared.
    const auto refused = book.add("裤子", "KZ", {"", "B01", "蓝", "32", " 6901234567892 ", "120"});
    QCOMPARE(messageOf(refused), QStringLiteral("条形码已重复,请重新输入..."));
    QCOMPARE(refused->entry, VariantBook::Entry::Barcode);
    // Letters of a barcode are one whatever their case.
    QCOMPARE(messageOf(book.add("裤子", "KZ", {"", "B01", "蓝", "32", "ABC%", "120"})),
             QStringLiteral("条形码已重复,请重新输入..."));
    // A modified variant is checked against the other variants, as on adding.
    const qint64 white = shop.db().scalar("select g_id from goods_info where g_color='白'").toLongLong();
    const auto modified = book.modify(white, "衬衫", "CS", {"", "A01", "白", "L", "6901234567892", "99"});
    QCOMPARE(messageOf(modified), QStringLiteral("条形码已重复,请重新输入..."));
    QCOMPARE(modified->entry, VariantBook::Entry::Barcode);
    QCOMPARE(messageOf(book.modify(white, "衬衫", "CS", {"", "A01", "白", "L", "ABC%", "99"})),
             QStringLiteral("条形码已重复,请重新输入..."));
    // The refused modify left the barcode on one row only.
    QCOMPARE(shop.db().scalar("select count(*) from goods_info where barcode='6901234567892'").toInt(), 1);
    // Its own barcode it keeps while other fields change.
    const qint64 red = shop.db().scalar("select g_id from goods_info where g_color='红'").toLongLong();
    // A variant is not compared with itself, so keeping its own barcode while the price changes is
    // accepted.
    QVERIFY(!book.modify(red, "衬衫", "CS", {"", "A01", "红", "L", "6901234567892", "109"}));
    QVERIFY(!book.modify(white, "衬衫", "CS", {"", "A01", "白", "L", "6901234567885", "99"}));
    // Three barcodes remain: red's maker number, white's new one and black's letters.
    QCOMPARE(shop.db().scalar("select count(*) from goods_info where barcode<>''").toInt(), 3);
}

void CatalogueTest::modifyWithoutChangeRefused()
{
    TestShop shop;
    shop.addBrand(QStringLiteral("绿岸"));
    VariantBook book(shop.db());
    QVERIFY(!book.add("衬衫", "CS", {"绿岸", "A01", "红", "L", "", "99"}));
    const qint64 id = shop.db().scalar("select g_id from goods_info").toLongLong();
    // The size l is upper-cased to the stored L, so nothing changes and the modify is refused with
    // the duplicate message.
    QCOMPARE(messageOf(book.modify(id, "衬衫", "CS", {"绿岸", "A01", "红", "l", "", "99"})),
             QStringLiteral("记录内容已存在,请重新输入..."));
    // A real change updates the row in place, so the count stays at 1.
    QVERIFY(!book.modify(id, "衬衫", "CS", {"绿岸", "A01", "红", "L", "", "109"}));
    const QSqlRecord row = shop.db().firstRow("select * from goods_info");
    QCOMPARE(row.value("s_price").toDouble(), 109.0);
    QCOMPARE(row.value("g_type").toString(), QStringLiteral("A01"));
    QCOMPARE(count(shop.db(), "goods_info"), 1);
}

void CatalogueTest::newestBrandOfTwoWithOneName()
{
    TestShop shop;
    shop.addBrand(QStringLiteral("绿岸"));
    // Two brands share a name; the lookup must return the later id.
    const qint64 newer = shop.addBrand(QStringLiteral("绿岸"));
    VariantBook book(shop.db());
    QCOMPARE(book.brandId(QStringLiteral("绿岸")), newer);
    // A name with no brand row gives 0.
    QCOMPARE(book.brandId(QStringLiteral("没有品牌选择")), 0);
}

void CatalogueTest::brandAndColourAdd_data()
{
    QTest::addColumn<bool>("brand");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("brand empty") << true << "  " << "品牌名称不能为空..." << "";
    QTest::newRow("brand exists, message as typed") << true << " 绿岸" << " 绿岸已存在,请重新输入..." << "";
    // A fresh shop already holds the reserved brand as c_id 0, so its name counts as taken.
    QTest::newRow("the reserved brand's name") << true << "无品牌" << "无品牌已存在,请重新输入..." << "";
    QTest::newRow("brand stored trimmed") << true << " 北极星 " << "" << "北极星";
    QTest::newRow("brand with a quote") << true << "Levi's" << "" << "Levi's";
    QTest::newRow("colour empty") << false << "" << "颜色的名称不能为空..." << "";
    QTest::newRow("colour exists") << false << "红" << "红已存在,请重新输入..." << "";
    QTest::newRow("colour with a quote") << false << " 'A'红 " << "" << "'A'红";
}

void CatalogueTest::brandAndColourAdd()
{
    QFETCH(bool, brand);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    TestShop shop;
    PickListBook book(shop.db());
    // The seeds each list starts with.
    QVERIFY(!book.addBrand(QStringLiteral("绿岸")));
    QVERIFY(!book.addColour(QStringLiteral("红")));
    const auto verdict = brand ? book.addBrand(typed) : book.addColour(typed);
    QCOMPARE(messageOf(verdict), message);
    if (verdict)
        QCOMPARE(verdict->entry, brand ? PickListBook::Entry::Brand : PickListBook::Entry::Colour);
    const QStringList names = brand ? book.brandNames() : book.colourNames();
    const QString first = brand ? QStringLiteral("绿岸") : QStringLiteral("红");
    // The lists leave out the reserved brand: 1 is the seed alone and 2 adds the stored entry.
    QCOMPARE(names.size(), stored.isEmpty() ? 1 : 2);
    QVERIFY(names.contains(first));
    if (!stored.isEmpty())
        QVERIFY2(names.contains(stored), qPrintable(names.join(u',')));
}

void CatalogueTest::brandInUseRefused()
{
    TestShop shop;
    PickListBook book(shop.db());
    const qint64 used = shop.addBrand(QStringLiteral("绿岸"));
    const qint64 unused = shop.addBrand(QStringLiteral("北极星"));
    shop.addGoods("衬衫", "CS", used, "A01", "红", "L", 99, "");
    shop.addGoods("衬衫", "CS", used, "A01", "红", "XL", 99, "");

    // Two variants use this brand, so the message must name it and give 2条.
    const auto refused = book.deleteBrand(used);
    QVERIFY(refused);
    QVERIFY2(refused->message.contains(QStringLiteral("[绿岸]")) && refused->message.contains(QStringLiteral("2条")),
             qPrintable(refused->message));
    // In pinyin order 北极星 comes before 绿岸.
    QCOMPARE(book.brandNames(), (QStringList{"北极星", "绿岸"}));
    // The variants still join their brand.
    QCOMPARE(shop.db().scalar("select count(*) from goods_info a,class_info b where a.c_id=b.c_id").toInt(), 2);

    QVERIFY(!book.deleteBrand(unused));
    QCOMPARE(book.brandNames(), QStringList{"绿岸"});
    // The reserved brand stays whatever is asked.
    QVERIFY(!book.deleteBrand(0));
    QCOMPARE(shop.db().scalar("select count(*) from class_info where c_id=0").toInt(), 1);
}

void CatalogueTest::sameTextWhateverCaseAndBlanks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("brand in other case") << "brand" << "Hla" << " HLA" << true;
    QTest::newRow("brand, other letters") << "brand" << "Hla" << "Hlb" << false;
    QTest::newRow("colour in other case") << "colour" << "Red" << "red" << true;
    // The ideographic blank U+3000 is trimmed like an ASCII blank.
    QTest::newRow("colour with an ideographic blank") << "colour" << "红" << "红\u3000" << true;
    QTest::newRow("size in other case") << "size" << "m" << "M" << true;
    QTest::newRow("size, another") << "size" << "m" << "L" << false;
    QTest::newRow("goods name in other case") << "goods" << "T恤" << "t恤 " << true;
    QTest::newRow("goods name, another") << "goods" << "T恤" << "T恤衫" << false;
    QTest::newRow("article in other case") << "article" << "ab01" << "AB01" << true;
    QTest::newRow("colour of a variant in other case") << "variantColour" << "Red" << "RED" << true;
    // Case folding covers only Latin ASCII letters, so Ä and ä stay distinct.
    QTest::newRow("non-Latin letters keep their case") << "colour" << "Ä" << "ä" << false;
}

void CatalogueTest::sameTextWhateverCaseAndBlanks()
{
    QFETCH(QString, kind);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    TestShop shop;
    PickListBook lists(shop.db());
    GoodsNames names(shop.db());
    VariantBook variants(shop.db());
    // The lambdas return true on acceptance; the stored text must always be accepted, and the
    // typed text only when no clash is expected.
    const auto both = [&](const std::function<bool(const QString &)> &add) {
        QVERIFY(add(stored));
        QCOMPARE(add(typed), !refused);
    };
    QString table;
    if (kind == "brand") {
        both([&](const QString &t) { return !lists.addBrand(t); });
        // Leaves out the reserved brand row, so the count is 1 or 2.
        table = "class_info where c_id<>0";
    } else if (kind == "colour") {
        both([&](const QString &t) { return !lists.addColour(t); });
        table = "color_info";
    } else if (kind == "size") {
        QVERIFY(!lists.addSizeGroup(QStringLiteral("上衣")));
        both([&](const QString &t) { return !lists.addSize(t, QStringLiteral("上衣")); });
        // Leaves out the placeholder rows that addSizeGroup writes.
        table = "style_info where si_name<>'新添名称'";
    } else if (kind == "goods") {
        both([&](const QString &t) { return !names.save(t, QStringLiteral("TX")); });
        table = "goods_info";
    } else {
        const bool article = kind == "article";
        both([&](const QString &t) {
            // For an article the typed text goes in as the article under the colour 红; otherwise
            // it goes in as the colour under article A01.
            return !variants.add(QStringLiteral("衬衫"), QStringLiteral("CS"),
                                 {"", article ? t : QStringLiteral("A01"), article ? QStringLiteral("红") : t, "L", "", "99"});
        });
        table = "goods_info";
    }
    // After a refusal only the stored row exists; after an acceptance the typed one exists too.
    QCOMPARE(count(shop.db(), table), refused ? 1 : 2);
    // Stored as typed, blanks at the ends left out.
    QCOMPARE(shop.db()
                 .scalar(QStringLiteral("select count(*) from (select g_name n from goods_info union all select g_type from goods_info "
                                        "union all select g_color from goods_info union all select c_name from class_info "
                                        "union all select c_name from color_info union all select si_name from style_info) as names "
                                        "where n=?"),
                         {stored})
                 .toInt(),
             1);
}

void CatalogueTest::sizeGroupsAndSizes()
{
    TestShop shop;
    PickListBook book(shop.db());
    // A blank group name is refused.
    QCOMPARE(messageOf(book.addSizeGroup(" ")), QStringLiteral("尺码所属分类不能为空..."));
    // The group is stored trimmed, so the later 上衣 matches it.
    QVERIFY(!book.addSizeGroup(QStringLiteral(" 上衣 ")));
    QVERIFY(!book.addSizeGroup(QStringLiteral("裤子")));
    QVERIFY(!book.addSizeGroup(QStringLiteral("上衣"))); // a second placeholder, still one group
    // Each group is listed once, however many placeholders it has.
    QCOMPARE(book.sizeGroups(), (QStringList{"上衣", "裤子"}));
    QVERIFY(book.sizesOf(QStringLiteral("上衣")).isEmpty());

    QVERIFY(!book.addSize(QStringLiteral("M"), QStringLiteral("上衣")));
    QVERIFY(!book.addSize(QStringLiteral(" S "), QStringLiteral("上衣")));
    // The same size in another group is no duplicate.
    QVERIFY(!book.addSize(QStringLiteral("M"), QStringLiteral("裤子"))); // a size may be in several groups
    // "M " matches the stored M once trimmed.
    const auto duplicate = book.addSize(QStringLiteral("M "), QStringLiteral("上衣"));
    QCOMPARE(messageOf(duplicate), QStringLiteral("M 在分类[上衣]已存在,请重新输入..."));
    QCOMPARE(duplicate->entry, PickListBook::Entry::Size);
    // An empty size is refused even under a valid group.
    QCOMPARE(messageOf(book.addSize(QStringLiteral(""), QStringLiteral("上衣"))), QStringLiteral("分类名称不能为空..."));
    // Without a group the size would go to a nameless one.
    const auto noGroup = book.addSize(QStringLiteral("L"), QString());
    QCOMPARE(messageOf(noGroup), QStringLiteral("尺码所属分类不能为空..."));
    // The refusal names the group field, not the size field.
    QCOMPARE(noGroup->entry, PickListBook::Entry::Group);
    QCOMPARE(book.sizesOf(QStringLiteral("上衣")), (QStringList{"M", "S"}));
    QCOMPARE(book.sizesOf(QStringLiteral("裤子")), QStringList{"M"});

    // A group goes with its sizes and placeholders.
    QCOMPARE(book.deleteSizeGroup(QStringLiteral("上衣")), 4);
    QCOMPARE(book.sizeGroups(), QStringList{"裤子"});
    const qint64 m = shop.db().scalar("select si_id from style_info where si_name='M'").toLongLong();
    // With 上衣 gone, the only row named M is the one in 裤子.
    book.deleteSize(m);
    QVERIFY(book.sizesOf(QStringLiteral("裤子")).isEmpty());
    // The group is still listed after its last size goes.
    QCOMPARE(book.sizeGroups(), QStringList{"裤子"});
}

void CatalogueTest::ean13_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // Numbers printed on real goods.
    QTest::newRow("4006381333931") << "4006381333931" << true;
    QTest::newRow("5901234123457") << "5901234123457" << true;
    QTest::newRow("9780201379624") << "9780201379624" << true;
    // The valid number above with its last digit raised by one.
    QTest::newRow("wrong check digit") << "5901234123458" << false;
    QTest::newRow("twelve digits") << "590123412345" << false;
    QTest::newRow("a letter") << "59012341234A7" << false;
}

void CatalogueTest::ean13()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(ean13::isValid(code), valid);
}

void CatalogueTest::autoBarcodeUniqueAndValid()
{
    TestShop shop;
    VariantBook book(shop.db());
    // On an empty table the first code is a valid EAN-13 starting with 20, with serial 1.
    const QString first = book.nextAutoBarcode();
    QVERIFY(ean13::isValid(first));
    QVERIFY(first.startsWith(QStringLiteral("20")));
    QCOMPARE(barcodes::inStoreSerial(first), 1);
    // Asking again before saving gives the same number; after saving, the next.
    QCOMPARE(book.nextAutoBarcode(), first);
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "红", "L", first, "99"}));
    const QString second = book.nextAutoBarcode();
    QVERIFY(ean13::isValid(second));
    QCOMPARE(barcodes::inStoreSerial(second), 2);
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "红", "XL", second, "99"}));

    // Makers' numbers and codes that only look like ours do not count; an
    // in-store number typed by hand moves the next one past it.
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "白", "L", "6901234567892", "99"}));
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "白", "XL", "2000000009990", "99"}));
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "白", "M", "20ABC", "99"}));
    // The three hand-typed codes leave the next serial at 3, after the two saved automatic codes.
    QCOMPARE(barcodes::inStoreSerial(book.nextAutoBarcode()), 3);
    // A well-formed in-store code with serial 500.
    const QString typed = barcodes::inStoreCode(500);
    QVERIFY(!book.add("衬衫", "CS", {"", "A01", "白", "S", typed, "99"}));
    const QString next = book.nextAutoBarcode();
    // The next serial goes one past the highest in-store code stored.
    QCOMPARE(barcodes::inStoreSerial(next), 501);
    // The next code is not held by any row yet.
    QCOMPARE(shop.db().scalar("select count(*) from goods_info where barcode=?", {next}).toInt(), 0);
}

QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
