// The grid printer: the report laid out on pages (header on each page,
// titles repeated, rows once each in their colours, footer and text after
// the grid, columns scaled to the page, hidden columns left out), and a
// print into a PDF file.

#include "datagrid.h"
#include "gridprinter.h"
#include "recordset.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Stock fills a TestShop with rows and opens a RecordSet over them. It then sets up a DataGrid
// with four columns: name, amount, a second amount column and memo. The memo column is hidden, and
// the grid colours negative amounts red.
struct Stock {
    // A page size reads the set a page at a time, as the long lists do.
    explicit Stock(int rows, int pageSize = 0)
    {
        // A page size of 0 makes the set read every row at once; manyPages uses 25 to make the
        // layout read past the rows already loaded.
        set.setPageSize(pageSize);
        // Rows are named 行1, 行2, and so on, and row 2 gets a negative amount. With three rows the
        // amounts are 1, -2 and 3, so the Sum footer that onePage checks is 2.
        for (int i = 1; i <= rows; ++i)
            shop.db().execute(QStringLiteral("insert into saled_info(ck_no,s_name,s_amount,s_price,s_memo) "
                                             "values('B1',?,?,1,?)"),
                              {QStringLiteral("行%1").arg(i), i == 2 ? -i : i, QStringLiteral("备注%1").arg(i)});
        // s_memo is selected under the alias s_total, and the memo column binds that alias, so it
        // shows the memo text.
        set.setQuery(QStringLiteral("select s_name,s_amount,s_memo as s_total from saled_info order by s_id"));
        set.open();
        GridColumn name;
        name.field = QStringLiteral("s_name");
        name.title = QStringLiteral("名称");
        name.width = 100;
        name.footer = GridColumn::Footer::Text;
        name.footerText = QStringLiteral("合计:");
        GridColumn amount;
        amount.field = QStringLiteral("s_amount");
        amount.title = QStringLiteral("数量");
        amount.upperTitle = QStringLiteral("尺码");
        amount.width = 50;
        amount.footer = GridColumn::Footer::Sum;
        // again copies amount, so it keeps field s_amount, width 50, the Sum footer and the upper
        // title 尺码; only its title changes. This puts two columns under one shared upper title.
        GridColumn again = amount;
        again.title = QStringLiteral("再次");
        GridColumn memo;
        memo.field = QStringLiteral("s_total");
        memo.title = QStringLiteral("备注");
        memo.width = 200;
        grid.setColumns({name, amount, again, memo});
        grid.setRecordSet(&set);
        // The look marks the cells of rows whose s_amount is negative. onePage expects row 2's
        // amount cell in red and row 1's name cell with no colour.
        grid.setCellLook(DataGrid::redWhenNegative(&set, QStringLiteral("s_amount")));
        // Hiding column 3 (memo) leaves visible widths of 100 + 50 + 50 = 200, the total that
        // onePage scales to the page.
        grid.setColumnHidden(3, true);
        report.headerLines = {QStringLiteral("店名[ 衬衫 ] 库存报表"), QStringLiteral("(截止日期:2026-12-13)")};
        report.afterGridLines = {QStringLiteral("打印时间:2026-12-13 10:30:00")};
    }

    TestShop shop;
    RecordSet set{shop.db()};
    DataGrid grid;
    GridReport report;
};

// ofKind keeps the page's cells of one kind in their page order, so each test can index them by
// position.
QList<ReportCell> ofKind(const ReportPage &page, ReportCell::Kind kind)
{
    QList<ReportCell> cells;
    for (const ReportCell &cell : page)
        if (cell.kind == kind)
            cells << cell;
    return cells;
}

} // namespace

class TestGridPrinter : public QObject {
    Q_OBJECT
private slots:
    void onePage();
    void manyPages_data();
    void manyPages();
    void printsPdf();
};

void TestGridPrinter::onePage()
{
    // Three rows fit on one 720-pixel-high area, so the layout must give exactly one page.
    Stock stock(3);
    QImage device(600, 800, QImage::Format_RGB32);
    const QRectF area(30, 40, 540, 720);
    const QList<ReportPage> pages = GridPrinter(stock.grid, stock.report).layout(device, area);
    QCOMPARE(pages.size(), 1);
    const ReportPage &page = pages.first();

    const QList<ReportCell> header = ofKind(page, ReportCell::Kind::Header);
    QCOMPARE(header.size(), 2);
    QCOMPARE(header.at(0).text, stock.report.headerLines.at(0));
    QCOMPARE(header.at(0).alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The first header line starts at the top of the printable area, not at the device's own top.
    QCOMPARE(header.at(0).rect.top(), area.top());

    // Titles: the name over both rows, the shared upper title over both size
    // columns, the hidden column nowhere; widths scaled to the page width.
    const QList<ReportCell> titles = ofKind(page, ReportCell::Kind::Title);
    QStringList titleTexts;
    for (const ReportCell &cell : titles)
        titleTexts << cell.text;
    // The order is name title, shared upper title, then the two lower titles. The hidden 备注 title
    // does not appear.
    QCOMPARE(titleTexts, QStringList({"名称", "尺码", "数量", "再次"}));
    // The scale is 540 / 200 = 2.7. The name title is 100 × 2.7 = 270 wide, and the upper title
    // spans both 50-wide columns, also 270.
    const qreal scale = area.width() / 200.0;
    QCOMPARE(titles.at(0).rect.width(), 100 * scale);
    QCOMPARE(titles.at(1).rect.width(), 100 * scale);
    // The name title spans both title rows, so its height is the upper title's height plus a lower
    // title's height.
    QCOMPARE(titles.at(0).rect.height(), titles.at(1).rect.height() + titles.at(2).rect.height());
    // The scaled columns end exactly at the area's right edge.
    QCOMPARE(titles.at(3).rect.right(), area.right());

    const QList<ReportCell> cells = ofKind(page, ReportCell::Kind::Cell);
    // Three rows times three visible columns give nine cells, in row order. Index 3 is row 2's
    // name and index 4 is row 2's amount.
    QCOMPARE(cells.size(), 9);
    QCOMPARE(cells.at(3).text, QStringLiteral("行2"));
    QCOMPARE(cells.at(4).color, QColor(Qt::red));
    QVERIFY(!cells.at(0).color.isValid());
    QVERIFY(cells.at(3).rect.top() > cells.at(0).rect.top());

    const QList<ReportCell> footer = ofKind(page, ReportCell::Kind::Footer);
    // There is one footer cell per visible column. The text footer comes first, then the amount
    // sum: 1 - 2 + 3 = 2.
    QCOMPARE(footer.size(), 3);
    QCOMPARE(footer.at(0).text, QStringLiteral("合计:"));
    QCOMPARE(footer.at(1).text, QStringLiteral("2"));
    QVERIFY(footer.at(0).rect.top() >= cells.last().rect.bottom());

    const QList<ReportCell> after = ofKind(page, ReportCell::Kind::Text);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.at(0).text, stock.report.afterGridLines.at(0));
    QVERIFY(after.at(0).rect.top() >= footer.at(0).rect.bottom());
    // No cell of any kind may leave the printable area.
    for (const ReportCell &cell : page)
        QVERIFY(area.contains(cell.rect));
}

void TestGridPrinter::manyPages_data()
{
    QTest::addColumn<int>("pageSize");
    // These rows run the same checks with all rows read up front and with the set read 25 rows at
    // a time.
    QTest::newRow("every row read") << 0;
    QTest::newRow("rows read a page at a time") << 25;
}

void TestGridPrinter::manyPages()
{
    QFETCH(int, pageSize);
    Stock stock(120, pageSize);
    QImage device(600, 800, QImage::Format_RGB32);
    const QRectF area(30, 40, 540, 720);
    const QList<ReportPage> pages = GridPrinter(stock.grid, stock.report).layout(device, area);
    // 120 rows do not fit on two 720-pixel-high pages.
    QVERIFY(pages.size() >= 3);
    QStringList names;
    for (int i = 0; i < pages.size(); ++i) {
        const ReportPage &page = pages.at(i);
        // Header lines and the four titles repeat on every page. Footer cells appear only on the
        // last page.
        QCOMPARE(ofKind(page, ReportCell::Kind::Header).size(), 2);
        QCOMPARE(ofKind(page, ReportCell::Kind::Title).size(), 4);
        QCOMPARE(ofKind(page, ReportCell::Kind::Footer).isEmpty(), i + 1 < pages.size());
        // Cells starting at the area's left edge belong to the name column. Collecting them across
        // pages gives the printed order of rows.
        for (const ReportCell &cell : ofKind(page, ReportCell::Kind::Cell))
            if (cell.rect.left() == area.left())
                names << cell.text;
        for (const ReportCell &cell : page)
            QVERIFY(area.contains(cell.rect));
    }
    QCOMPARE(names.size(), 120);
    QCOMPARE(names.first(), QStringLiteral("行1"));
    QCOMPARE(names.last(), QStringLiteral("行120"));
    // With 120 names collected, running from 行1 to 行120 and with no duplicates, each row is
    // printed exactly once.
    QCOMPARE(names.removeDuplicates(), 0);
}

void TestGridPrinter::printsPdf()
{
    Stock stock(120);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    GridPrinter(stock.grid, stock.report).print(&printer);
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // One page object per laid-out page.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const qsizetype pages = GridPrinter(stock.grid, stock.report).layout(printer, area).size();
    // The four counts cover the characters that can follow a page object's type, so "/Type /Pages"
    // is not counted.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                 + bytes.count("/Type /Page "),
             pages);
    // After print, the printer's margins are 10 mm on every side.
    QCOMPARE(printer.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
}

QTEST_MAIN(TestGridPrinter)
#include "tst_gridprinter.moc"
