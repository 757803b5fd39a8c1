// The receipt itself: the shipped layout files, their loading, the values a
// settled bill fills in, and where the renderer puts every element on paper,
// on an image and in a PDF.

#include "printfixture.h"
#include "receiptjob.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the receipt below ReceiptPrinting: ReceiptLayout::load reads the shipped layout files,
// readReceiptBill reads a settled bill back from the shop database, prepareReceipt fills the
// layout as a reprint or an after-checkout receipt, and its renderer places elements in
// millimetres, draws an image or writes a PDF. Most tests settle a bill through ReceiptShop, get
// its pages from placed() and look elements up by their layout names with textOf or column.
// Position checks compare placed boxes with the layout's design boxes, shifted by the page margins
// and by the heights of the bands above them. kTolerance is the allowed difference in millimetres.
constexpr double kTolerance = 0.05; // mm

// SHOPPOS_RESOURCES_DIR is a string literal joined at compile time, so the shipped layouts are
// read from the resource tree, not a copy.
QString layoutFile(const char *name)
{
    return QStringLiteral(SHOPPOS_RESOURCES_DIR "/rtf/") + QLatin1String(name);
}

// A 1 x 1 image serves only as a paint device with a known resolution: 10 dots per mm is 10000
// dots per metre, and the renderer measures text at that density.
QImage probe(double dotsPerMm = 10)
{
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    return image;
}

// The placed pages of a settled bill's receipt.
QVector<PlacedPage> placed(ReceiptShop &shop, const QString &bill, ReceiptFilling filling)
{
    // An unknown bill gives no pages, so the lookups below return their missing marker instead of
    // failing in the renderer.
    const std::optional<ReceiptBill> read = readReceiptBill(shop.db(), bill);
    if (!read)
        return {};
    const QImage device = probe();
    return prepareReceipt(*shop.shell, *read, filling).renderer().place(device);
}

// Returns the text of the first element with this name on any page; "<missing>" tells an absent
// element apart from an empty text in a failed compare.
QString textOf(const QVector<PlacedPage> &pages, const QString &name)
{
    for (const PlacedPage &page : pages)
        if (const PlacedElement *e = page.find(name))
            return e->text;
    return QStringLiteral("<missing>");
}

// The detail texts of one field, in print order.
QStringList column(const QVector<PlacedPage> &pages, const QString &name)
{
    QStringList texts;
    for (const PlacedPage &page : pages)
        for (const PlacedElement *e : page.findAll(name))
            texts << e->text;
    return texts;
}

// The number is left as BillToSettle's default; tests read the bill back under the fixed number
// they expect.
BillToSettle bill(double due, double rate, double cash, double change, QVector<SoldLine> lines)
{
    BillToSettle toSettle;
    toSettle.due = due;
    toSettle.rate = rate;
    toSettle.cash = cash;
    toSettle.change = change;
    toSettle.lines = std::move(lines);
    return toSettle;
}

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
private slots:
    void shippedLayoutsHoldTheElements_data();
    void shippedLayoutsHoldTheElements();
    void detailedLayoutAddsArticleColourAndSize();
    void brokenLayoutFilesAreRefusedWithTheirName_data();
    void brokenLayoutFilesAreRefusedWithTheirName();
    void reprintValues_data();
    void reprintValues();
    void memberAndWalkInGreeting_data();
    void memberAndWalkInGreeting();
    void shopTextsComeFromMainIni();
    void detailFieldsPrintPlainDecimals();
    void returnedBillPrintsTheReturnLineFirst();
    void largeAmountsNeverOverprint_data();
    void largeAmountsNeverOverprint();
    void afterCheckoutKeepsCaptionsAndShowsTheBillTotal_data();
    void afterCheckoutKeepsCaptionsAndShowsTheBillTotal();
    void reprintCaptionsDoNotCarryOver();
    void elementBoxesInMillimetres_data();
    void elementBoxesInMillimetres();
    void imageInkStaysInsideTheMargins();
    void longGoodsNameIsCutToItsWidth();
    void longBillRunsOverPagesWithTheHeaderOnEach();
    void pdfHoldsTheReceiptTexts();
    void songTypefacePrintsInChineseSerif();
    void paymentsPrintUnderTheCashLines_data();
    void paymentsPrintUnderTheCashLines();
};

void TestReceipt::shippedLayoutsHoldTheElements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content"); // label text or field
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("align");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<bool>("visible");

    // Alignments are stored as int because the data column is int and each fetch is cast back the
    // same way.
    const int left = int(TextAlign::Left), right = int(TextAlign::Right), centre = int(TextAlign::Centre);
    struct Row {
        const char *name;
        QString content;
        double size;
        bool bold;
        int align;
        QRectF box;
        bool visible;
    };
    // Boxes are left, top, width and height in millimetres from the top of their own band: header
    // labels from the header's top, detail fields such as ppDBText4 from the record's top, summary
    // labels from the summary's top.
    const QVector<Row> rows = {
        {"ppLabel1", QStringLiteral("2"), 16, true, centre, {23.960, 1.058, 2.879, 6.435}, true},
        {"ppLabel12", QStringLiteral("谢谢惠顾"), 12, true, centre, {16.848, 8.202, 17.103, 4.826}, true},
        // The bill number's row under the greeting; the rows below it moved down.
        {"ppLabel40", QStringLiteral("帐单号:"), 8, false, left, {3.440, 14.288, 9.948, 3.217}, true},
        {"ppLabel41", QStringLiteral("Label41"), 8, false, left, {14.288, 14.288, 30.000, 3.217}, true},
        {"ppLabel2", QStringLiteral("销售时间:"), 8, false, left, {0.794, 18.257, 12.785, 3.217}, true},
        {"ppLabel23", QStringLiteral("Label23"), 8, false, left, {38.894, 22.490, 10.075, 3.217}, true},
        {"ppLabel5", QStringLiteral("小计"), 9, true, left, {39.952, 29.104, 6.435, 3.641}, true},
        {"ppDBText4", QStringLiteral("g_name"), 8, true, left, {0.265, 0.265, 8.890, 3.217}, true},
        {"ppDBText2", QStringLiteral("s_amount"), 8, true, right, {19.103, 0.265, 11.853, 3.217}, true},
        {"ppDBText5", QStringLiteral("s_price"), 8, true, left, {9.260, 4.498, 10.372, 3.217}, true},
        {"ppLabel24", QStringLiteral("Label24"), 8, true, right, {35.983, 0.794, 10.319, 3.175}, true},
        {"ppLabel11", QStringLiteral("合计应付金额:"), 8, true, left, {13.229, 9.525, 18.754, 3.217}, true},
        {"ppLabel13", QStringLiteral("欢迎下次光临"), 9, true, left, {0.794, 23.813, 19.304, 3.641}, true},
        {"ppLabel15", QStringLiteral("电话:"), 9, true, left, {0.265, 32.015, 8.086, 3.641}, false},
        {"ppLabel17", QStringLiteral("Label17"), 9, true, left, {8.202, 32.015, 11.557, 3.641}, true},
    };
    // Both shipped files must carry identical values for these elements, giving two rows per
    // element.
    for (const char *file : {"sale_report.rtf", "sale_report1.rtf"})
        for (const Row &r : rows)
            QTest::addRow("%s %s", file, r.name) << layoutFile(file) << QString::fromLatin1(r.name) << r.content
                                                 << r.size << r.bold << r.align << r.box << r.visible;
}

void TestReceipt::shippedLayoutsHoldTheElements()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    const ReceiptLayout layout = ReceiptLayout::load(file);
    // These page and band values feed the position arithmetic in the other tests: 58 mm wide, a
    // 33.073 mm header and a 38.629 mm summary.
    QCOMPARE(layout.page.width, 58.0);
    QCOMPARE(layout.page.height, 279.401);
    QCOMPARE(layout.page.margins, QMarginsF(1.3, 2.5, 2.0, 6.35));
    QCOMPARE(layout.page.copies, 2);
    QCOMPARE(layout.page.documentName, QStringLiteral("Report"));
    QCOMPARE(layout.header.height, 33.073);
    QCOMPARE(layout.summary.height, 38.629);

    const LayoutElement *e = layout.element(name);
    QVERIFY2(e, qPrintable(name));
    QFETCH(QString, content);
    // Labels are compared by their text and fields by the database field they print.
    QCOMPARE(e->kind == ElementKind::Field ? e->field : e->text, content);
    QTEST(e->fontSize, "size");
    QTEST(e->bold, "bold");
    QTEST(int(e->align), "align");
    QTEST(e->box, "box");
    QTEST(e->visible, "visible");
    QCOMPARE(e->fontFamily, QStringLiteral("宋体"));
}

void TestReceipt::detailedLayoutAddsArticleColourAndSize()
{
    const ReceiptLayout plain = ReceiptLayout::load(layoutFile("sale_report.rtf"));
    const ReceiptLayout detailed = ReceiptLayout::load(layoutFile("sale_report1.rtf"));
    // 9.26 mm is the plain detail band, the step between records in the position tests.
    QCOMPARE(plain.detail.height, 9.26);
    QVERIFY(detailed.detail.height > plain.detail.height);
    QStringList fields;
    for (const LayoutElement &e : detailed.detail.elements) {
        if (e.kind == ElementKind::Field)
            fields << e.field;
        // Every detail element lies inside its band.
        QVERIFY2(e.box.bottom() <= detailed.detail.height, qPrintable(e.name));
    }
    // The detailed layout keeps the plain fields in this order and appends the article-number,
    // colour and size fields.
    QCOMPARE(fields, QStringList({"g_name", "s_amount", "s_total", "s_price", "g_type", "g_color", "g_style"}));
    // Header and summary are the same as the plain receipt's.
    QCOMPARE(detailed.header.elements.size(), plain.header.elements.size());
    QCOMPARE(detailed.summary.elements.size(), plain.summary.elements.size());
}

void TestReceipt::brokenLayoutFilesAreRefusedWithTheirName_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // part of the message

    // head is a valid start up to the bands; bands is three empty bands that close the document.
    const QByteArray head = R"({"format":"shoppos receipt layout","version":1,"page":{"width":58,"height":279.401},)";
    const QByteArray bands = R"("bands":[{"band":"header","height":10,"elements":[]},{"band":"detail","height":5,"elements":[]},)"
                             R"({"band":"summary","height":5,"elements":[]}]})";
    // The parse error is on the third line of this text, and the message must say so.
    QTest::newRow("not JSON") << QByteArray("{\n\"format\": \n}") << QStringLiteral("第 3 行");
    QTest::newRow("another format") << QByteArray(R"({"format":"rtf","version":1})") << QStringLiteral("不是帐单格式");
    QTest::newRow("band missing")
        << QByteArray(head + R"("bands":[{"band":"header","height":10,"elements":[]}]})") << QStringLiteral("缺少区域 detail");
    QTest::newRow("unknown kind")
        << QByteArray(head + R"("bands":[{"band":"header","height":10,"elements":[{"name":"x","kind":"box","box":[0,0,1,1]}]},)"
                             R"({"band":"detail","height":5,"elements":[]},{"band":"summary","height":5,"elements":[]}]})")
        << QStringLiteral("x 的类型");
    QTest::newRow("element twice")
        << QByteArray(head + R"("bands":[{"band":"header","height":10,"elements":[)"
                             R"({"name":"a","kind":"label","text":"1","size":8,"box":[0,0,1,1]},)"
                             R"({"name":"a","kind":"label","text":"2","size":8,"box":[0,0,1,1]}]},)"
                             R"({"band":"detail","height":5,"elements":[]},{"band":"summary","height":5,"elements":[]}]})")
        << QStringLiteral("元素 a 出现了两次");
    QTest::newRow("box of three")
        << QByteArray(head + R"("bands":[{"band":"header","height":10,"elements":[)"
                             R"({"name":"a","kind":"label","text":"1","size":8,"box":[0,0,1]}]},)"
                             R"({"band":"detail","height":5,"elements":[]},{"band":"summary","height":5,"elements":[]}]})")
        << QStringLiteral("box 需要四个数值");
    // A layout without the labels the program fills is refused when filled.
    QTest::newRow("value label missing") << QByteArray(head + bands) << QStringLiteral("没有标签 ppLabel1");
}

void TestReceipt::brokenLayoutFilesAreRefusedWithTheirName()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    ReceiptShop shop;
    QFile file(shop.folder() + QStringLiteral("rtf/sale_report.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // A bill must be settled and read back, because the layout is loaded and checked inside
    // prepareReceipt.
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 100}}));
    const std::optional<ReceiptBill> read = readReceiptBill(shop.db(), QStringLiteral("20261213102000"));
    QVERIFY(read);
    try {
        // prepareReceipt throws LayoutError; its message must contain both the specific reason and
        // the file path.
        prepareReceipt(*shop.shell, *read, ReceiptFilling::Reprint);
        QFAIL("the layout was taken");
    } catch (const LayoutError &e) {
        const QString message = QString::fromUtf8(e.what());
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.contains(file.fileName()), qPrintable(message));
    }
}

void TestReceipt::reprintValues_data()
{
    QTest::addColumn<double>("due");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("cash");
    QTest::addColumn<double>("change");
    QTest::addColumn<QStringList>("expected"); // ppLabel24, 25, 26, 27, 29

    // The bill's one line is 1 at 100: the total before discount is the
    // lines' own list total, whatever the stored amount due and rate.
    QTest::newRow("90 at 0.9") << 90.0 << 0.9 << 100.0 << 10.0
                               << QStringList({"100.0元", "0.9", "90元", "100元", "10元"});
    // Due, cash and change print with their stored decimals, while the list total keeps one
    // decimal: "100.0元".
    QTest::newRow("22.46 at 0.9") << 22.46 << 0.9 << 50.0 << 27.54
                                  << QStringList({"100.0元", "0.9", "22.46元", "50元", "27.54元"});
    // A rate of 0 prints as "0", and zero amounts print as "0元".
    QTest::newRow("rate 0") << 0.0 << 0.0 << 0.0 << 0.0 << QStringList({"100.0元", "0", "0元", "0元", "0元"});
    // A tiny negative due left by float arithmetic prints as "0元".
    QTest::newRow("float residue of an old file") << -8.5265128291212e-14 << 1.0 << 100.0 << 100.0
                                                  << QStringList({"100.0元", "1", "0元", "100元", "100元"});
}

void TestReceipt::reprintValues()
{
    QFETCH(double, due);
    QFETCH(double, rate);
    QFETCH(double, cash);
    QFETCH(double, change);
    QFETCH(QStringList, expected);
    ReceiptShop shop;
    shop.settle(bill(due, rate, cash, change, {{QStringLiteral("衬衫"), 1, 100}}));
    // The bill has one line, so everything fits on one page.
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    QCOMPARE(pages.size(), 1);
    const QStringList names = {"ppLabel24", "ppLabel25", "ppLabel26", "ppLabel27", "ppLabel29"};
    QStringList printed;
    for (const QString &name : names)
        printed << textOf(pages, name);
    QCOMPARE(printed, expected);
    // The header values come from the fixture's defaults: the shop title, the checkout time, the
    // operator, and the total quantity 1 in ppLabel21.
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel1")), QStringLiteral("禾川技术"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel18")), QStringLiteral("2026-12-13 10:30:00"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel19")), QStringLiteral("李四"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel21")), QStringLiteral("1"));
}

void TestReceipt::memberAndWalkInGreeting_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("greeting");
    // A member's card fills ppLabel23 and the greeting names the member; a walk-in gets an empty
    // ppLabel23 and the fixed greeting.
    QTest::newRow("member") << true << QStringLiteral("8800001") << QStringLiteral("再次期待张三 您的光临");
    QTest::newRow("walk-in") << false << QString() << QStringLiteral("欢迎下次光临");
}

void TestReceipt::memberAndWalkInGreeting()
{
    QFETCH(bool, member);
    ReceiptShop shop;
    BillToSettle toSettle = bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 100}});
    if (member)
        toSettle.vipId = shop.addMember(7, QStringLiteral("8800001"), QStringLiteral("张三"));
    shop.settle(toSettle);
    // Both fillings must print the same card and greeting.
    for (ReceiptFilling filling : {ReceiptFilling::Reprint, ReceiptFilling::AfterCheckout}) {
        const QVector<PlacedPage> pages = placed(shop, toSettle.number, filling);
        QTEST(textOf(pages, QStringLiteral("ppLabel23")), "card");
        QTEST(textOf(pages, QStringLiteral("ppLabel13")), "greeting");
    }
}

void TestReceipt::shopTextsComeFromMainIni()
{
    // The [shop] section replaces the default title, address and phone, while the address caption
    // ppLabel14 stays the layout's.
    ReceiptShop shop("[shop]\ntitle=绿岸服饰\naddress=新华路12号\nphone=0571-88886666\n");
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 100}}));
    for (ReceiptFilling filling : {ReceiptFilling::Reprint, ReceiptFilling::AfterCheckout}) {
        const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), filling);
        QCOMPARE(textOf(pages, QStringLiteral("ppLabel1")), QStringLiteral("绿岸服饰"));
        QCOMPARE(textOf(pages, QStringLiteral("ppLabel16")), QStringLiteral("新华路12号"));
        QCOMPARE(textOf(pages, QStringLiteral("ppLabel17")), QStringLiteral("0571-88886666"));
        QCOMPARE(textOf(pages, QStringLiteral("ppLabel14")), QStringLiteral("地址:"));
    }
}

void TestReceipt::detailFieldsPrintPlainDecimals()
{
    ReceiptShop shop;
    // 2 at 9.99 is stored as 19.98 and becomes 17.982 at rate 0.9.
    shop.settle(bill(17.98, 0.9, 20, 2.02, {{QStringLiteral("袜子"), 2, 9.99}}));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    QCOMPARE(column(pages, QStringLiteral("ppDBText4")), QStringList({"袜子"}));
    QCOMPARE(column(pages, QStringLiteral("ppDBText2")), QStringList({"2"}));
    QCOMPARE(column(pages, QStringLiteral("ppDBText5")), QStringList({"9.99"}));
    // The discounted amount prints unrounded, "17.982", and the price without trailing zeros,
    // "9.99".
    QCOMPARE(column(pages, QStringLiteral("ppDBText1")), QStringList({"17.982"}));
    QCOMPARE(column(pages, QStringLiteral("ppLabel22")), QStringList({"单价:"}));
}

void TestReceipt::returnedBillPrintsTheReturnLineFirst()
{
    ReceiptShop shop;
    shop.settle(bill(279.9, 0.9, 300, 20.1, {{QStringLiteral("衬衫"), 3, 100}, {QStringLiteral("袜子"), 1, 11}}));
    // Returning 2 shirts for 180 leaves a net quantity of 3 + 1 - 2 = 2.
    shop.addReturn(QStringLiteral("20261213102000"), QStringLiteral("衬衫"), 2, 180, QStringLiteral("2026-12-14 09:00:00"));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    // The return line prints first with negative quantity and amount; then the sold lines at 3 x
    // 100 x 0.9 = 270 and 1 x 11 x 0.9 = 9.9.
    QCOMPARE(column(pages, QStringLiteral("ppDBText4")), QStringList({"衬衫", "衬衫", "袜子"}));
    QCOMPARE(column(pages, QStringLiteral("ppDBText2")), QStringList({"-2", "3", "1"}));
    QCOMPARE(column(pages, QStringLiteral("ppDBText1")), QStringList({"-180", "270", "9.9"}));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel21")), QStringLiteral("2"));     // net quantity
    // The due drops from 279.9 by 180 to 99.9 and the change rises from 20.1 by 180 to 200.1.
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel26")), QStringLiteral("99.9元"));  // reduced amount
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel29")), QStringLiteral("200.1元")); // raised change
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel24")), QStringLiteral("111.0元")); // 3 x 100 + 11 - 2 x 100
}

void TestReceipt::largeAmountsNeverOverprint_data()
{
    QTest::addColumn<int>("layout"); // report_type
    QTest::addColumn<ReceiptFilling>("filling");
    // Every combination of the two layouts and the two fillings is checked.
    for (int layout : {0, 1}) {
        QTest::addRow("plain layout %d, reprint", layout) << layout << ReceiptFilling::Reprint;
        QTest::addRow("layout %d, after checkout", layout) << layout << ReceiptFilling::AfterCheckout;
    }
}

void TestReceipt::largeAmountsNeverOverprint()
{
    QFETCH(int, layout);
    QFETCH(ReceiptFilling, filling);
    ReceiptShop shop(QByteArray("[config]\nreport_type=") + QByteArray::number(layout) + "\n");
    // 20 lines adding up to 99,999.99, some with long names and large counts.
    QVector<SoldLine> lines;
    // 19 lines of 1000 at 5.0 make 95000, and the last line adds 4999.99 for 99999.99; 100000 cash
    // leaves 0.01 change.
    for (int i = 0; i < 19; ++i)
        lines.append({QStringLiteral("加厚纯棉男士长袖衬衫%1").arg(i), 1000, 5.0});
    lines.append({QStringLiteral("羊毛袜"), 1, 4999.99});
    // A long card number and name stress the header; vipId 9 matches the id passed to addMember.
    shop.addMember(9, QStringLiteral("8800000001234"), QStringLiteral("欧阳张三丰"));
    BillToSettle big = bill(99999.99, 1, 100000, 0.01, lines);
    big.vipId = 9;
    shop.settle(big);

    const QVector<PlacedPage> pages = placed(shop, big.number, filling);
    QVERIFY(!pages.isEmpty());
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel26")), QStringLiteral("99999.99元"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel27")), QStringLiteral("100000元"));
    // With default margins the text must lie between 1.3 mm from the left and 2.0 mm from the
    // right of the 58 mm paper.
    const double paperRight = 58 - 2.0 + kTolerance;
    for (const PlacedPage &page : pages) {
        QVector<const PlacedElement *> texts;
        for (const PlacedElement &e : page.elements)
            if (e.kind != ElementKind::Line && !e.text.isEmpty())
                texts.append(&e);
        for (const PlacedElement *e : texts) {
            QVERIFY2(e->box.left() >= 1.3 - kTolerance && e->box.right() <= paperRight,
                     qPrintable(e->name + QStringLiteral(" leaves the paper: ") + e->text));
        }
        for (qsizetype i = 0; i < texts.size(); ++i)
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                // Lines printed one under the other touch by their leading
                // only; texts of one line must not share any width.
                const QRectF overlap = texts[i]->box.intersected(texts[j]->box);
                // Two texts clash only if they overlap in width by more than kTolerance and in
                // height by more than half the shorter one: two 3.2 mm lines stacked with 1 mm of
                // overlap pass, two texts side by side on one line sharing 2 mm of width fail.
                const double lineHeight = std::min(texts[i]->box.height(), texts[j]->box.height());
                QVERIFY2(overlap.width() <= kTolerance || overlap.height() <= lineHeight / 2,
                         qPrintable(texts[i]->name + u' ' + texts[i]->text + QStringLiteral(" over ")
                                    + texts[j]->name + u' ' + texts[j]->text));
            }
    }
}

void TestReceipt::afterCheckoutKeepsCaptionsAndShowsTheBillTotal_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("total");
    // 2 x 9.99 + 1 x 50.005 (to the cent 50.01) = 69.99 before the discount.
    QTest::newRow("mode 0") << 0 << QStringLiteral("69.99元");
    // Mode 1 drops the cents (69.99 to 69), mode 2 rounds half up and mode 3 rounds up, both
    // giving 70.
    QTest::newRow("mode 1 drops") << 1 << QStringLiteral("69元");
    QTest::newRow("mode 2 half up") << 2 << QStringLiteral("70元");
    QTest::newRow("mode 3 raises") << 3 << QStringLiteral("70元");
    QTest::newRow("unknown mode reads as 0") << 7 << QStringLiteral("69.99元");
}

void TestReceipt::afterCheckoutKeepsCaptionsAndShowsTheBillTotal()
{
    QFETCH(int, mode);
    ReceiptShop shop(QByteArray("[config]\ncheckup_type=") + QByteArray::number(mode) + "\n");
    // The due of 62.99 against 100 cash gives 37.01 change, and 2 + 1 items give a quantity of 3.
    shop.settle(bill(62.99, 0.9, 100, 37.01, {{QStringLiteral("袜子"), 2, 9.99}, {QStringLiteral("衬衫"), 1, 50.005}}));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::AfterCheckout);
    QTEST(textOf(pages, QStringLiteral("ppLabel24")), "total");
    // A reprint says the same total before discount as the checkout did.
    QTEST(textOf(placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint), QStringLiteral("ppLabel24")),
          "total");
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel2")), QStringLiteral("销售时间:"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel5")), QStringLiteral("小计"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel8")), QStringLiteral("合计:"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel26")), QStringLiteral("62.99元"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel27")), QStringLiteral("100元"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel29")), QStringLiteral("37.01元"));
    QCOMPARE(textOf(pages, QStringLiteral("ppLabel21")), QStringLiteral("3"));
}

void TestReceipt::reprintCaptionsDoNotCarryOver()
{
    ReceiptShop shop;
    // One shop is filled twice, reprint first, so captions set for the reprint must not leak into
    // the after-checkout filling.
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 100}}));
    const QString number = QStringLiteral("20261213102000");
    const QVector<PlacedPage> reprint = placed(shop, number, ReceiptFilling::Reprint);
    QCOMPARE(textOf(reprint, QStringLiteral("ppLabel2")), QStringLiteral("结帐时间:"));
    QCOMPARE(textOf(reprint, QStringLiteral("ppLabel5")), QStringLiteral("折后:"));
    QCOMPARE(textOf(reprint, QStringLiteral("ppLabel8")), QStringLiteral("折前合计:"));
    const QVector<PlacedPage> next = placed(shop, number, ReceiptFilling::AfterCheckout);
    QCOMPARE(textOf(next, QStringLiteral("ppLabel2")), QStringLiteral("销售时间:"));
    QCOMPARE(textOf(next, QStringLiteral("ppLabel5")), QStringLiteral("小计"));
    QCOMPARE(textOf(next, QStringLiteral("ppLabel8")), QStringLiteral("合计:"));
}

void TestReceipt::elementBoxesInMillimetres_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QMarginsF>("margins");
    // The defaults equal the shipped layout margins; the page_* keys in main.ini replace all four.
    QTest::newRow("default margins") << QByteArray() << QMarginsF(1.3, 2.5, 2.0, 6.35);
    QTest::newRow("margins of main.ini")
        << QByteArray("[config]\npage_left=4\npage_top=10\npage_right=1\npage_bottom=3\n") << QMarginsF(4, 10, 1, 3);
}

void TestReceipt::elementBoxesInMillimetres()
{
    QFETCH(QByteArray, ini);
    QFETCH(QMarginsF, margins);
    ReceiptShop shop(ini);
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 60}, {QStringLiteral("袜子"), 2, 20}}));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    QCOMPARE(pages.size(), 1);
    const PlacedPage &page = pages.first();
    // The header starts at the top margin, the detail after the 33.073 mm header, the summary
    // after two 9.26 mm records.
    const double x = margins.left(), header = margins.top(), detail = header + 33.073,
                 summary = detail + 2 * 9.26;

    // Returns an empty rectangle when there are fewer instances than the index, so a missing
    // element fails the check instead of crashing.
    auto box = [&](const char *name, int index = 0) {
        const auto all = page.findAll(QLatin1String(name));
        return index < all.size() ? all.at(index)->box : QRectF();
    };
    auto near = [](double actual, double expected) { return std::abs(actual - expected) < kTolerance; };

    // Centred: on left + width / 2.
    QVERIFY(near(box("ppLabel12").center().x(), x + 16.848 + 17.103 / 2));
    QVERIFY(near(box("ppLabel12").top(), header + 8.202));
    QVERIFY(near(box("ppLabel1").center().x(), x + 23.960 + 2.879 / 2));
    // Left-aligned: from the left edge.
    QVERIFY(near(box("ppLabel2").left(), x + 0.794));
    QVERIFY(near(box("ppLabel2").top(), header + 18.257));
    QVERIFY(near(box("ppLabel41").top(), header + 14.288));
    QVERIFY(near(box("ppLabel23").left(), x + 38.894));
    // Right-aligned fields of the second record end at left + width.
    QVERIFY(near(box("ppDBText2", 1).right(), x + 19.103 + 11.853));
    QVERIFY(near(box("ppDBText1", 1).right(), x + 36.194 + 10.372));
    // The second record's top is the detail start plus 9.26 plus the field's own 0.265.
    QVERIFY(near(box("ppDBText1", 1).top(), detail + 9.26 + 0.265));
    QVERIFY(near(box("ppDBText5", 0).left(), x + 9.260));
    QVERIFY(near(box("ppDBText5", 0).top(), detail + 4.498));
    // Summary after both records.
    QVERIFY(near(box("ppLabel24").right(), x + 35.983 + 10.319));
    QVERIFY(near(box("ppLabel24").top(), summary + 0.794));
    QVERIFY(near(box("ppLabel17").left(), x + 8.202));
    // A line keeps its exact design box, so it is compared exactly rather than within tolerance.
    QCOMPARE(box("ppLine2"), QRectF(x + 0.0, summary + 36.248, 53.711, 2.381));
    // The phone caption is hidden; its value is shown.
    QVERIFY(!page.find(QStringLiteral("ppLabel15")));
    QVERIFY(page.find(QStringLiteral("ppLabel17")));
    // Texts size themselves: a value box is as wide as its text, not its design.
    QVERIFY(box("ppLabel26").width() > 0);
    QVERIFY(box("ppLabel26").width() < 10.372);
}

void TestReceipt::imageInkStaysInsideTheMargins()
{
    // The phone value is emptied for this receipt.
    ReceiptShop shop("[shop]\nphone=\n");
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("衬衫"), 1, 100}}));
    const std::optional<ReceiptBill> read = readReceiptBill(shop.db(), QStringLiteral("20261213102000"));
    QVERIFY(read);
    const ReceiptRenderer renderer = prepareReceipt(*shop.shell, *read, ReceiptFilling::Reprint).renderer();
    // At 10 dots per mm the 58 mm page is 580 pixels wide.
    const QImage image = renderer.renderImage(10);
    QCOMPARE(image.width(), 580);

    const QRectF ink = inkBounds(image);
    QVERIFY(!ink.isEmpty());
    // The ink bounds are compared in millimetres against the margins, with 0.1 mm (one pixel) of
    // slack.
    QVERIFY2(ink.left() >= 1.3 - 0.1, qPrintable(QString::number(ink.left())));
    QVERIFY2(ink.right() <= 58 - 2.0 + 0.1, qPrintable(QString::number(ink.right())));
    QVERIFY2(ink.top() >= 2.5 - 0.1, qPrintable(QString::number(ink.top())));

    const QImage device = probe();
    const PlacedPage page = renderer.place(device).first();
    // The greeting is drawn where it was placed.
    QVERIFY(inkIn(image, page.find(QStringLiteral("ppLabel12"))->box));
    QVERIFY(inkIn(image, page.find(QStringLiteral("ppLabel1"))->box));
    // The hidden phone caption leaves its place blank.
    const double summary = 2.5 + 33.073 + 9.26;
    QVERIFY(!inkIn(image, QRectF(1.3 + 0.265, summary + 32.015, 6.5, 3.0)));
}

void TestReceipt::longGoodsNameIsCutToItsWidth()
{
    ReceiptShop shop;
    // Quotes of both kinds and 26 repeats of one CJK character make a name longer than 40
    // characters.
    const QString name = QStringLiteral("\"特大号\"纯棉'加厚'男士长袖衬衫") + QString(26, QChar(0x8863));
    QVERIFY(name.size() > 40);
    shop.settle(bill(90, 0.9, 100, 10, {{name, 1, 100}}));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    const PlacedElement *goods = pages.first().find(QStringLiteral("ppDBText4"));
    QVERIFY(goods);
    QVERIFY(goods->text.startsWith(QStringLiteral("\"特大号\"")));
    // The cut keeps the start of the name and ends with the ellipsis character.
    QVERIFY(goods->text.endsWith(QChar(0x2026)));
    // ppDBText4's design width is 8.890 mm, so a name may grow to at most 21 mm before it is cut.
    QVERIFY(goods->box.width() <= 21.0 + kTolerance);
    // The quantity beside it stays clear of the name.
    QVERIFY(goods->box.right() < pages.first().find(QStringLiteral("ppDBText2"))->box.left());
}

void TestReceipt::longBillRunsOverPagesWithTheHeaderOnEach()
{
    ReceiptShop shop;
    QVector<SoldLine> lines;
    // Names run from 商品00 to 商品29, each one at 10, so the bill is 300 at rate 1.
    for (int i = 0; i < 30; ++i)
        lines.append({QStringLiteral("商品%1").arg(i, 2, 10, QLatin1Char('0')), 1, 10});
    shop.settle(bill(300, 1, 300, 0, lines));
    const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), ReceiptFilling::Reprint);
    // The printable height is 279.401 - 2.5 - 6.35 = 270.551 mm; after the 33.073 mm header it
    // holds 25 records of 9.26 mm, so 30 records need a second page.
    QCOMPARE(pages.size(), 2);
    int records = 0;
    for (const PlacedPage &page : pages) {
        QVERIFY(page.find(QStringLiteral("ppLabel4"))); // the header
        for (const PlacedElement *e : page.findAll(QStringLiteral("ppDBText1"))) {
            // A record's amount, 3.217 mm tall, must end above the bottom margin at 273.051 mm.
            QVERIFY(e->box.top() + 3.217 <= 279.401 - 6.35);
            ++records;
        }
    }
    QCOMPARE(records, 30);
    // The summary appears only once, on the last page, and must end above the bottom margin.
    QVERIFY(!pages.first().find(QStringLiteral("ppLabel26")));
    QVERIFY(pages.last().find(QStringLiteral("ppLabel26")));
    QVERIFY(pages.last().find(QStringLiteral("ppLine2"))->box.bottom() <= 279.401 - 6.35 + kTolerance);
}

void TestReceipt::pdfHoldsTheReceiptTexts()
{
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ReceiptShop shop;
    shop.settle(bill(90, 0.9, 100, 10, {{QStringLiteral("纯棉衬衫"), 1, 60}, {QStringLiteral("羊毛袜"), 2, 20}}));
    const std::optional<ReceiptBill> read = readReceiptBill(shop.db(), QStringLiteral("20261213102000"));
    QVERIFY(read);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("r.pdf")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    prepareReceipt(*shop.shell, *read, ReceiptFilling::Reprint).renderer().writePdf(out);
    out.close();
    const QString text = pdfText(out.fileName());
    // Characters whose glyph a radical shares (禾, 羊, 毛, 金, 人, 民) come out as themselves.
    for (const char *expected : {"禾川技术", "谢谢惠顾", "纯棉衬衫", "羊毛袜", "折前合计:", "合计应付金额:", "100元", "90元",
                                 "54", "36", "城关镇人民路88号"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // No layout placeholder such as "Label41" may reach the PDF; every such label must be filled
    // or hidden.
    QVERIFY(!text.contains(QStringLiteral("Label")));
}

void TestReceipt::songTypefacePrintsInChineseSerif()
{
    LayoutElement e;
    e.fontFamily = QStringLiteral("宋体");
    e.fontSize = 9;
    e.bold = true;
    // receiptFont maps the layout's typeface to an installed CJK serif font; every glyph of the
    // fixed captions must be present in it.
    const QFont font = receiptFont(e);
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Serif CJK SC"));
    const QFontMetricsF metrics(font);
    for (const QChar c : QStringLiteral("谢谢惠顾欢迎下次光临折前合计元"))
        QVERIFY(metrics.inFont(c));
}

void TestReceipt::paymentsPrintUnderTheCashLines_data()
{
    QTest::addColumn<int>("reportType");
    QTest::addColumn<QStringList>("rows");    // "方式 金额" written for the bill
    QTest::addColumn<QStringList>("printed"); // caption and amount of each printed row
    // Each row is added for both layouts, named by the layout it uses.
    for (int type : {0, 1}) {
        const QString layout = type == 0 ? QStringLiteral("plain layout: ") : QStringLiteral("detailed layout: ");
        QTest::newRow(qPrintable(layout + "one method"))
            << type << QStringList{"微信 279.9"} << QStringList{"微信:", "279.9元"};
        QTest::newRow(qPrintable(layout + "split"))
            << type << QStringList{"现金 79.9", "支付宝 200"} << QStringList{"现金:", "79.9元", "支付宝:", "200元"};
        // After a return a method prints what it kept; one with nothing left drops out.
        QTest::newRow(qPrintable(layout + "after returns"))
            << type << QStringList{"现金 79.9", "支付宝 200", "支付宝 -200", "现金 -20"}
            << QStringList{"现金:", "59.9元"};
    }
}

void TestReceipt::paymentsPrintUnderTheCashLines()
{
    QFETCH(int, reportType);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, printed);
    ReceiptShop shop(QStringLiteral("[config]\nreport_type=%1\n").arg(reportType).toUtf8());
    shop.settle(bill(279.9, 0.9, 300, 20.1, {{QStringLiteral("衬衫"), 3, 100}, {QStringLiteral("袜子"), 1, 11}}));
    // Payments are inserted straight into checkout_pay after settling; section() splits "method
    // amount" at its space.
    for (const QString &row : rows)
        shop.db().execute("insert into checkout_pay(ck_no,pay_method,pay_amount,pay_time) values(?,?,?,?)",
                          {QStringLiteral("20261213102000"), row.section(' ', 0, 0), row.section(' ', 1).toDouble(),
                           QStringLiteral("2026-12-13 10:30:00")});

    for (ReceiptFilling filling : {ReceiptFilling::AfterCheckout, ReceiptFilling::Reprint}) {
        const QVector<PlacedPage> pages = placed(shop, QStringLiteral("20261213102000"), filling);
        QCOMPARE(pages.size(), 1);
        const PlacedPage &page = pages.first();
        QStringList texts;
        const PlacedElement *change = page.find(QStringLiteral("ppLabel29"));
        const PlacedElement *changeCaption = page.find(QStringLiteral("ppLabel28"));
        QVERIFY(change && changeCaption);
        // Rows start under the change line and each must begin below the previous row's amount.
        double above = change->box.bottom();
        for (int i = 1; i <= printed.size() / 2; ++i) {
            const PlacedElement *method = page.find(QStringLiteral("ppPay%1").arg(i));
            const PlacedElement *amount = page.find(QStringLiteral("ppPayAmount%1").arg(i));
            QVERIFY(method && amount);
            texts << method->text << amount->text;
            // Each row under the one before, caption and amount where the change's stand.
            QVERIFY(method->box.top() >= above - 0.01);
            QCOMPARE(method->box.left(), changeCaption->box.left());
            QCOMPARE(amount->box.right(), change->box.right());
            above = amount->box.bottom();
        }
        QCOMPARE(texts, printed);
        // No row is placed after the last expected one.
        QVERIFY(!page.find(QStringLiteral("ppPay%1").arg(printed.size() / 2 + 1)));
        // The payments heading prints above the rows in every case.
        QCOMPARE(page.find(QStringLiteral("ppPayHead"))->text, QStringLiteral("支付方式:"));
        // What followed the change moved down below the rows.
        QVERIFY(page.find(QStringLiteral("ppLabel13"))->box.top() >= above);
    }
}

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
