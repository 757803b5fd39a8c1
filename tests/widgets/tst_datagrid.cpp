// The data grid over a record set of bill lines: column table, formats,
// footers, two-level titles, row sync with the record set, keys, sorting
// and finding.

#include "datagrid.h"
#include "recordset.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

using Footer = GridColumn::Footer;

// Only field, title, footer and footer format are set. Every other GridColumn member keeps its
// default, such as no display format and no width.
GridColumn column(const QString &field, const QString &title, Footer footer = Footer::None,
                  const QString &footerFormat = {})
{
    GridColumn c;
    c.field = field;
    c.title = title;
    c.footer = footer;
    c.footerFormat = footerFormat;
    return c;
}

// Three lines of one bill; the third has neither quantity nor line amount.
struct Lines {
    // A page size reads the set a page at a time, as the long lists do.
    explicit Lines(int pageSize = 0)
    {
        // The rows are inserted before the query is set and opened, so the open reads all three. A
        // page size of 0, the default, reads the whole set, while 1 or 10 reads it a page at a
        // time.
        set.setPageSize(pageSize);
        add(QStringLiteral("红衬衫 Red shirt"), 2, 10.5, 21);
        add(QStringLiteral("blue SHIRT"), 1, 99.99, 99.99);
        add(QStringLiteral("Hat"), QVariant(), 3.333, QVariant());
        // Ordering by s_id fixes the row numbers the tests use: row 0 is the red shirt (2 × 10.5 =
        // 21), row 1 is "blue SHIRT" (1 × 99.99), and row 2 is "Hat" (price 3.333, no quantity and
        // no total).
        set.setQuery(QStringLiteral("select s_id, s_name, s_amount, s_price, s_total from saled_info "
                                    "where ck_no=? order by s_id"),
                     {QStringLiteral("B1")});
        set.open();
        grid.setRecordSet(&set);
    }
    void add(const QString &name, const QVariant &amount, double price, const QVariant &total)
    {
        // Every line belongs to bill B1, the bill the query selects. A line added after open shows
        // only once the set is read again.
        shop.db().execute(QStringLiteral("insert into saled_info(ck_no,s_name,s_amount,s_price,s_total) "
                                         "values('B1',?,?,?,?)"),
                          {name, amount, price, total});
    }
    void show()
    {
        // A fixed size gives the geometry checks (ink positions, partly hidden rows) a predictable
        // viewport.
        grid.resize(520, 240);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
    QTableView *view() const { return grid.view(); }
    // The centre of the row's first cell, in viewport coordinates, which is what mouse clicks on
    // the viewport need.
    QPoint rowPoint(int row) const
    {
        return view()->visualRect(view()->model()->index(row, 0)).center();
    }

    // Members are built in this order (shop, then the set over its database, then the grid) and
    // destroyed in reverse. The grid therefore goes before the set it shows, and the set before
    // the database.
    TestShop shop;
    RecordSet set{shop.db()};
    DataGrid grid;
};

// The bill lines columns in another order than the query's, with a field
// the query does not have.
QList<GridColumn> lineColumns()
{
    // Five columns: 0 the name with a fixed footer text, 1 the quantity summed and right-aligned,
    // 2 the price with two decimals, 3 the line amount summed with two decimals, and 4 memo, a
    // field the query lacks, whose footer counts rows.
    GridColumn name = column(QStringLiteral("s_name"), QStringLiteral("名称"), Footer::Text);
    name.footerText = QStringLiteral("合计");
    GridColumn amount = column(QStringLiteral("s_amount"), QStringLiteral("数量"), Footer::Sum);
    amount.alignment = Qt::AlignRight;
    GridColumn price = column(QStringLiteral("s_price"), QStringLiteral("单价"));
    price.displayFormat = QStringLiteral("#0.00");
    return {name, amount, price,
            column(QStringLiteral("s_total"), QStringLiteral("小计"), Footer::Sum, QStringLiteral("#0.00")),
            column(QStringLiteral("memo"), QStringLiteral("备注"), Footer::Count)};
}

// The row the grid highlights, as the rows of its selection; empty when
// nothing is highlighted.
QList<int> highlightedRows(const QTableView *view)
{
    // selectedRows lists only rows whose every column is selected, so a partly selected row does
    // not count.
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows.append(index.row());
    return rows;
}

} // namespace

// Needed so that QTest::addColumn<Footer> and QFETCH can carry the footer kind in a data table.
Q_DECLARE_METATYPE(GridColumn::Footer)

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void columnsByFieldName();
    void modelContract();
    void displayFormats_data();
    void displayFormats();
    void footers_data();
    void footers();
    void footerFollowsRecordSet();
    void footerSumWithoutFloatError();
    void footerVisibility_data();
    void footerVisibility();
    void footerAlignedWithColumns();
    void titleAlignment();
    void upperTitleSpans_data();
    void upperTitleSpans();
    void heightsAndRowNumbers();
    void currentRowSync();
    void focusShowsInTheSelection();
    void keySignals_data();
    void keySignals();
    void doubleClick();
    void titleClicksSort();
    void sortMarkersPerColumn();
    void redWhenNegative();
    void hiddenColumn();
    void footerCellAlignment_data();
    void footerCellAlignment();
    void findNext_data();
    void findNext();
    void findDialog();
    void failedRefreshSaysSo();
    void pagedSetReadsAsTheGridNeeds();
    void cellLookFollowsTheRows();
    void highlightedRowIsTheCurrentRecord();
};

// Columns are matched to query fields by name, not by position. Row 0 thus reads the name, "2",
// then "10.50" from 10.5 through "#0.00", "21" (no format), and an empty memo, since that field is
// missing.
void TestDataGrid::columnsByFieldName()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    const QAbstractItemModel *model = lines.view()->model();
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单价"));
    const QStringList row0 = {QStringLiteral("红衬衫 Red shirt"), QStringLiteral("2"), QStringLiteral("10.50"),
                              QStringLiteral("21"), QString()};
    for (int c = 0; c < row0.size(); ++c) {
        QCOMPARE(lines.grid.cellText(0, c), row0.at(c));
        QCOMPARE(model->index(0, c).data().toString(), row0.at(c));
    }
    // Row 2's NULL quantity shows as empty text, not "0".
    QCOMPARE(model->index(2, 1).data().toString(), QString());
    // The column's own alignment is combined with vertical centring; a column with no alignment
    // set is left-aligned.
    QCOMPARE(Qt::Alignment(model->index(0, 1).data(Qt::TextAlignmentRole).toInt()),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(Qt::Alignment(model->index(0, 0).data(Qt::TextAlignmentRole).toInt()),
             Qt::AlignLeft | Qt::AlignVCenter);
    // A column given no width is expected to be 80 pixels wide.
    QCOMPARE(lines.view()->horizontalHeader()->sectionSize(0), 80);
    // Row 3 is past the three rows, and cellText returns empty text for it.
    QCOMPARE(lines.grid.cellText(3, 0), QString());
}

void TestDataGrid::modelContract()
{
    Lines lines;
    // The tester is attached before the columns are set, so the column change, sort, close, reopen
    // and detach below are all checked against the model rules.
    QAbstractItemModelTester tester(lines.view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    lines.grid.setColumns(lineColumns());
    lines.set.setCurrentRow(1);
    // Sorted by price descending, 99.99 comes first. The current record (row 1) moves to row 0 and
    // the view's current index follows it.
    lines.set.sort(QStringLiteral("s_price"), Qt::DescendingOrder);
    QCOMPARE(lines.grid.cellText(0, 2), QStringLiteral("99.99"));
    // The selection stays on the record it was on.
    QCOMPARE(lines.view()->currentIndex().row(), 0);
    QVERIFY(lines.set.reopenKeepPos());
    lines.set.close();
    QCOMPARE(lines.view()->model()->rowCount(), 0);
    lines.set.open();
    // Without a record set the model has no rows but keeps its five columns.
    lines.grid.setRecordSet(nullptr);
    QCOMPARE(lines.view()->model()->rowCount(), 0);
    QCOMPARE(lines.view()->model()->columnCount(), 5);
}

void TestDataGrid::displayFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no format: value text") << "s_price" << "" << 0 << "10.5";
    QTest::newRow("two decimals") << "s_price" << "#0.00" << 0 << "10.50";
    // "#0.0#" makes the second decimal optional: 3.333 shows as "3.33". "#0" rounds 99.99 up to
    // "100".
    QTest::newRow("optional second decimal") << "s_price" << "#0.0#" << 2 << "3.33";
    QTest::newRow("whole number") << "s_total" << "#0" << 1 << "100";
    QTest::newRow("NULL stays empty") << "s_amount" << "#0.00" << 2 << "";
    // Text under a number format is shown as it is, and a field missing from the query shows
    // empty.
    QTest::newRow("text keeps its text") << "s_name" << "#0.00" << 2 << "Hat";
    QTest::newRow("missing field") << "nothing" << "#0.00" << 0 << "";
}

void TestDataGrid::displayFormats()
{
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(int, row);
    QFETCH(QString, shown);
    Lines lines;
    // A single column, titled with its field name.
    GridColumn c = column(field, field);
    c.displayFormat = format;
    lines.grid.setColumns({c});
    QCOMPARE(lines.grid.cellText(row, 0), shown);
}

void TestDataGrid::footers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Footer>("footer");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // The quantity sums 2 + 1 + NULL(0) = 3. The line amounts sum 21 + 99.99 = 120.99.
    QTest::newRow("sum, NULL as 0") << "s_amount" << Footer::Sum << "" << "3";
    QTest::newRow("sum formatted") << "s_total" << Footer::Sum << "#0.00" << "120.99";
    // The average uses only the two non-NULL amounts: 120.99 / 2 = 60.495, shown "60.50". Prices
    // average (10.5 + 99.99 + 3.333) / 3 = 37.941.
    QTest::newRow("average of the values") << "s_total" << Footer::Avg << "#0.00" << "60.50";
    QTest::newRow("average plain") << "s_price" << Footer::Avg << "" << "37.941";
    // Count counts the three rows, even though the memo field is not in the query. A text footer
    // ignores the format.
    QTest::newRow("count of rows") << "memo" << Footer::Count << "" << "3";
    QTest::newRow("fixed text") << "s_name" << Footer::Text << "#0.00" << "合计";
    QTest::newRow("none") << "s_total" << Footer::None << "#0.00" << "";
}

void TestDataGrid::footers()
{
    QFETCH(QString, field);
    QFETCH(Footer, footer);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    Lines lines;
    GridColumn c = column(field, field, footer, format);
    c.footerText = QStringLiteral("合计");
    // An s_id column with no footer comes first, so the column under test is column 1 and column
    // 0's footer must stay empty.
    lines.grid.setColumns({column(QStringLiteral("s_id"), QStringLiteral("编号")), c});
    QCOMPARE(lines.grid.footerText(1), shown);
    QCOMPARE(lines.grid.footerText(0), QString());

    // Read one row at a time, the footer still counts every row: its
    // values then come from the set's aggregate statement.
    Lines paged(1);
    paged.grid.setColumns({column(QStringLiteral("s_id"), QStringLiteral("编号")), c});
    // With a page size of 1 only one row is read, yet the footer still covers all three rows.
    QCOMPARE(paged.set.count(), 1);
    QCOMPARE(paged.grid.footerText(1), shown);
}

void TestDataGrid::footerFollowsRecordSet()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    // The quantity column sums to 3 over the three lines read.
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("3"));
    lines.add(QStringLiteral("Belt"), 4, 5, 20);
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("3")); // the snapshot is not read again
    QVERIFY(lines.set.reopenKeepPos());
    // After the reopen the new line is counted: quantity 3 + 4 = 7, amount 120.99 + 20 = 140.99,
    // and 4 rows.
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("7"));
    QCOMPARE(lines.grid.footerText(3), QStringLiteral("140.99"));
    QCOMPARE(lines.grid.footerText(4), QStringLiteral("4"));
    // Sorting reorders rows without changing their totals.
    lines.set.sort(QStringLiteral("s_total"), Qt::DescendingOrder);
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("7"));
    lines.set.close();
    // A closed set sums to "0", and a text footer keeps its text.
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("0"));
    QCOMPARE(lines.grid.footerText(0), QStringLiteral("合计"));
}

void TestDataGrid::footerSumWithoutFloatError()
{
    // A thousand lines of 78.43 add up to 78429.99999999907 in binary
    // fractions; the footer shows the amount, read whole or a page at a time.
    for (const int pageSize : {0, 10}) {
        Lines lines(pageSize);
        for (int i = 0; i < 1000; ++i)
            lines.add(QStringLiteral("袜子"), 1, 78.43, 78.43);
        // The query replaces the bill lines' query: the three lines in Lines have other names, so
        // the total is exactly 1000 × 78.43 = 78430.
        lines.set.setQuery(QStringLiteral("select s_total from saled_info where s_name='袜子'"));
        lines.set.open();
        lines.grid.setColumns({column(QStringLiteral("s_total"), QStringLiteral("小计"), Footer::Sum)});
        QCOMPARE(lines.grid.footerText(0), QStringLiteral("78430"));
    }
}

void TestDataGrid::footerVisibility_data()
{
    QTest::addColumn<bool>("footerColumn");
    // -1 means setFooterVisible is not called, 0 hides the footer and 1 shows it.
    QTest::addColumn<int>("setVisible"); // -1: not called
    QTest::addColumn<bool>("visible");
    QTest::newRow("a footer column shows it") << true << -1 << true;
    QTest::newRow("no footer column hides it") << false << -1 << false;
    QTest::newRow("hidden on request") << true << 0 << false;
    QTest::newRow("shown on request") << false << 1 << true;
}

void TestDataGrid::footerVisibility()
{
    QFETCH(bool, footerColumn);
    QFETCH(int, setVisible);
    QFETCH(bool, visible);
    Lines lines;
    // The request is made before setColumns, and it still wins over the visibility setColumns
    // would pick from the footer kinds.
    if (setVisible >= 0)
        lines.grid.setFooterVisible(setVisible == 1);
    lines.grid.setColumns({column(QStringLiteral("s_total"), QStringLiteral("小计"),
                                  footerColumn ? Footer::Sum : Footer::None)});
    const auto *footer = lines.grid.findChild<QWidget *>(QStringLiteral("gridFooter"));
    QVERIFY(footer);
    // isVisibleTo is used because the grid itself is never shown here.
    QCOMPARE(footer->isVisibleTo(&lines.grid), visible);
}

void TestDataGrid::footerAlignedWithColumns()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.show();
    QHeaderView *header = lines.view()->horizontalHeader();
    // For each logical column, the footer cell's left edge and width must equal those of the row-0
    // cell, mapped from the viewport into the grid.
    const auto check = [&] {
        for (int c = 0; c < header->count(); ++c) {
            const QRect cell = lines.view()->visualRect(lines.view()->model()->index(0, c));
            const QPoint cellLeft = lines.view()->viewport()->mapTo(&lines.grid, cell.topLeft());
            QCOMPARE(lines.grid.footerRect(c).left(), cellLeft.x());
            QCOMPARE(lines.grid.footerRect(c).width(), header->sectionSize(c));
        }
    };
    check();
    // Widening column 0 to 300 and moving logical column 3 to the front must carry the footer
    // cells along.
    header->resizeSection(0, 300);
    header->moveSection(3, 0);
    check();
    // The 300-pixel column makes the content wider than the view, so the scroll to 40 really
    // happens, as the next check confirms.
    lines.view()->horizontalScrollBar()->setValue(40);
    QCOMPARE(lines.view()->horizontalScrollBar()->value(), 40);
    check();
    lines.grid.setRowNumbersVisible(false);
    // Hiding the row numbers moves the viewport to x 0 only after a later layout pass, so the
    // check waits for it.
    QTRY_VERIFY(lines.view()->viewport()->x() == 0);
    check();
}

void TestDataGrid::titleAlignment()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    const QAbstractItemModel *model = lines.view()->model();
    const auto alignment = [&](int c) {
        return Qt::Alignment(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    };
    lines.grid.setTitleAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(alignment(1), Qt::AlignRight | Qt::AlignVCenter);
    // A title with no alignment set is centred.
    QCOMPARE(alignment(0), Qt::Alignment(Qt::AlignCenter));

    // The title "数量" drawn in the right half of its section, "名称" across
    // the middle of its own.
    lines.show();
    QHeaderView *header = lines.view()->horizontalHeader();
    // leftmostInk scans the section, inset by 2 pixels on the left, 3 on the right and 3 at top
    // and bottom, for pixels with lightness below 100. It returns the first such x as an offset
    // from the section's left, or the section width minus 3 when there is no ink.
    const QImage image = header->viewport()->grab().toImage();
    const auto leftmostInk = [&](int c) {
        const int left = header->sectionViewportPosition(c);
        const int right = left + header->sectionSize(c) - 3;
        int ink = right;
        for (int x = left + 2; x < right; ++x)
            for (int y = 3; y < image.height() - 3; ++y)
                if (image.pixelColor(x, y).lightness() < 100)
                    ink = qMin(ink, x);
        return ink - left;
    };
    // The right-aligned title starts past the middle of its section, while the centred title of
    // column 0 starts before the middle of its own.
    QVERIFY2(leftmostInk(1) > header->sectionSize(1) / 2, qPrintable(QString::number(leftmostInk(1))));
    QVERIFY2(leftmostInk(0) < header->sectionSize(0) / 2, qPrintable(QString::number(leftmostInk(0))));

    // A new column table starts centred again.
    lines.grid.setColumns(lineColumns());
    QCOMPARE(alignment(1), Qt::Alignment(Qt::AlignCenter));
}

void TestDataGrid::upperTitleSpans_data()
{
    QTest::addColumn<int>("moveFrom"); // visual positions; -1: no move
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("single title") << -1 << -1 << 0 << 0 << 0;
    // Columns 1 to 4 share an upper title and are neighbours, so each of them reports the span
    // 1..4. Column 6 has the same upper title but is cut off by column 5, so it stands alone.
    QTest::newRow("first of the group") << -1 << -1 << 1 << 1 << 4;
    QTest::newRow("inside the group") << -1 << -1 << 3 << 1 << 4;
    QTest::newRow("same upper title, not neighbouring") << -1 << -1 << 6 << 6 << 6;
    // Moving visual 5 to 2 gives the visual order 0,1,5,2,3,4,6. Column 1 is left alone, and
    // columns 2, 3, 4 and 6 now sit side by side at visual 3..6.
    QTest::newRow("column moved into the group splits it") << 5 << 2 << 1 << 1 << 1;
    QTest::newRow("split: the rest, joined by the last") << 5 << 2 << 2 << 3 << 6;
    QTest::newRow("split: the moved column") << 5 << 2 << 5 << 2 << 2;
    // Moving visual 6 to 5 gives 0,1,2,3,4,6,5, so column 6 joins the group as visual 1..5. first
    // and last are visual positions.
    QTest::newRow("moved next to the group joins it") << 6 << 5 << 6 << 1 << 5;
    QTest::newRow("no such column") << -1 << -1 << 7 << -1 << -1;
}

void TestDataGrid::upperTitleSpans()
{
    QFETCH(int, moveFrom);
    QFETCH(int, moveTo);
    QFETCH(int, column);
    QFETCH(int, first);
    QFETCH(int, last);
    Lines lines;
    const QString goods = QStringLiteral("商品信息");
    QList<GridColumn> columns;
    const QStringList fields = {"c_name", "g_name", "g_type", "g_color", "g_style", "s_amount", "s_total"};
    const QStringList uppers = {"", goods, goods, goods, goods, "", goods};
    for (int i = 0; i < fields.size(); ++i) {
        // The scope operator reaches the helper function, which the fetched int named column
        // hides.
        GridColumn c = ::column(fields.at(i), fields.at(i));
        c.upperTitle = uppers.at(i);
        columns.append(c);
    }
    lines.grid.setColumns(columns);
    if (moveFrom >= 0)
        lines.view()->horizontalHeader()->moveSection(moveFrom, moveTo);
    QCOMPARE(lines.grid.upperSpan(column), qMakePair(first, last));
}

void TestDataGrid::heightsAndRowNumbers()
{
    Lines lines;
    const QList<GridColumn> columns = lineColumns();
    lines.grid.setColumns(columns);
    const int oneLevel = lines.view()->horizontalHeader()->sizeHint().height();
    QList<GridColumn> twoLevel = columns;
    // Giving one column an upper title makes the header two levels high, so its size hint grows.
    twoLevel[1].upperTitle = QStringLiteral("数量金额");
    lines.grid.setColumns(twoLevel);
    QVERIFY(lines.view()->horizontalHeader()->sizeHint().height() > oneLevel);

    lines.grid.setRowHeight(25);
    lines.grid.setTitleHeight(35);
    lines.show();
    QCOMPARE(lines.view()->rowHeight(2), 25);
    QCOMPARE(lines.view()->horizontalHeader()->height(), 35);
    // The footer takes the row height, not the title height.
    QCOMPARE(lines.grid.findChild<QWidget *>(QStringLiteral("gridFooter"))->height(), 25);

    QHeaderView *numbers = lines.view()->verticalHeader();
    QVERIFY(numbers->isVisible());
    // Row numbers count from 1: row 2 is labelled "3".
    QCOMPARE(lines.view()->model()->headerData(2, Qt::Vertical).toString(), QStringLiteral("3"));
    lines.grid.setRowNumbersVisible(false);
    QVERIFY(!numbers->isVisible());
}

void TestDataGrid::currentRowSync()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.show();
    QItemSelectionModel *selection = lines.view()->selectionModel();
    QCOMPARE(lines.view()->currentIndex().row(), 0);

    // Moving the record set moves the view's current index, and exactly one row is selected.
    lines.set.setCurrentRow(2);
    QCOMPARE(lines.view()->currentIndex().row(), 2);
    QVERIFY(selection->isRowSelected(2));
    QCOMPARE(selection->selectedRows().size(), 1);

    QSignalSpy moved(&lines.set, &RecordSet::currentChanged);
    // A click and a Down key each move the record set once and emit currentChanged once.
    QTest::mouseClick(lines.view()->viewport(), Qt::LeftButton, {}, lines.rowPoint(1));
    QCOMPARE(lines.set.currentRow(), 1);
    QCOMPARE(moved.size(), 1);
    QTest::keyClick(lines.view(), Qt::Key_Down);
    QCOMPARE(lines.set.currentRow(), 2);
    QCOMPARE(moved.size(), 2);

    // A reopen that keeps the position leaves row 2 current, a plain open goes back to row 0, and
    // a closed set leaves no current index.
    QVERIFY(lines.set.reopenKeepPos());
    QCOMPARE(lines.view()->currentIndex().row(), 2);
    QVERIFY(selection->isRowSelected(2));
    lines.set.open();
    QCOMPARE(lines.view()->currentIndex().row(), 0);
    QVERIFY(selection->isRowSelected(0));
    lines.set.close();
    QVERIFY(!lines.view()->currentIndex().isValid());
}

void TestDataGrid::focusShowsInTheSelection()
{
    // Tabbing into the grid shows: its current row takes the full selection
    // colour only while the grid has the keyboard.
    QWidget window;
    auto *before = new QLineEdit(&window);
    Lines lines;
    lines.grid.setParent(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(&lines.grid);
    lines.grid.setColumns(lineColumns());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());
    // The highlight colour the window uses when active. The view's own colour is compared with it,
    // so the difference shows whether the grid holds the keyboard.
    const QColor full = window.palette().color(QPalette::Active, QPalette::Highlight);
    const auto shown = [&] { return lines.view()->palette().color(QPalette::Active, QPalette::Highlight); };
    QVERIFY(shown() != full);
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(lines.view()->hasFocus());
    QCOMPARE(shown(), full);
    QTest::keyClick(lines.view(), Qt::Key_Backtab);
    QTRY_VERIFY(before->hasFocus());
    QVERIFY(shown() != full);
    lines.grid.setParent(nullptr);
}

void TestDataGrid::keySignals_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("enters");
    QTest::addColumn<int>("deletes");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << 1 << 0;
    // The keypad Enter key comes with KeypadModifier, as a real keypad sends it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1 << 0;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << Qt::KeyboardModifiers() << 0 << 1;
    QTest::newRow("other key") << int(Qt::Key_A) << Qt::KeyboardModifiers() << 0 << 0;
}

void TestDataGrid::keySignals()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, enters);
    QFETCH(int, deletes);
    // In a dialog the grid's Enter must not also press the default button.
    QDialog dialog;
    Lines lines; // after the dialog, so the grid goes first
    lines.grid.setColumns(lineColumns());
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(&lines.grid);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy enter(&lines.grid, &DataGrid::enterPressed);
    QSignalSpy del(&lines.grid, &DataGrid::deletePressed);
    QSignalSpy pressed(ok, &QPushButton::clicked);
    QTest::keyClick(lines.view(), Qt::Key(key), modifiers);
    QCOMPARE(enter.size(), enters);
    QCOMPARE(del.size(), deletes);
    // The OK button is never clicked, not even for Return or Enter, so the grid consumes those
    // keys itself.
    QCOMPARE(pressed.size(), 0);
}

void TestDataGrid::doubleClick()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.show();
    QSignalSpy doubled(&lines.grid, &DataGrid::rowDoubleClicked);
    // A real double click: press and release, then the double click.
    QTest::mouseClick(lines.view()->viewport(), Qt::LeftButton, {}, lines.rowPoint(1));
    QTest::mouseDClick(lines.view()->viewport(), Qt::LeftButton, {}, lines.rowPoint(1));
    QCOMPARE(doubled.size(), 1);
    QCOMPARE(doubled.at(0).at(0).toInt(), 1);
    QCOMPARE(lines.set.currentRow(), 1);
}

void TestDataGrid::titleClicksSort()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.show();
    QHeaderView *header = lines.view()->horizontalHeader();
    // Clicks the middle of the title of a logical column.
    const auto clickTitle = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto prices = [&] {
        QStringList shown;
        for (int row = 0; row < lines.set.count(); ++row)
            shown.append(lines.grid.cellText(row, 2));
        return shown;
    };
    const QStringList queryOrder = prices();

    // With sorting off, a title click leaves the query's order.
    clickTitle(2); // sorting not enabled
    QCOMPARE(prices(), queryOrder);

    lines.grid.setSortingEnabled(true);
    // Row 1 holds 99.99. Sorted ascending, the order is 3.33, 10.50, 99.99, so the record moves to
    // row 2 and the current index follows.
    lines.set.setCurrentRow(1); // 99.99
    clickTitle(2);
    QCOMPARE(prices(), QStringList({"3.33", "10.50", "99.99"}));
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(lines.set.currentRow(), 2);
    QCOMPARE(lines.view()->currentIndex().row(), 2);
    clickTitle(2);
    QCOMPARE(prices(), QStringList({"99.99", "10.50", "3.33"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // "Hat" sorts before "blue SHIRT", so the name order is not case-insensitive; an order that
    // ignored case would put "blue SHIRT" first.
    clickTitle(0);
    QCOMPARE(lines.grid.cellText(0, 0), QStringLiteral("Hat"));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Reopened rows are in the query's order again: no marker.
    lines.set.open();
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void TestDataGrid::sortMarkersPerColumn()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.grid.setSortingEnabled(true);
    lines.show();
    QHeaderView *header = lines.view()->horizontalHeader();
    const auto clickTitle = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto prices = [&] {
        QStringList shown;
        for (int row = 0; row < lines.set.count(); ++row)
            shown.append(lines.grid.cellText(row, 2));
        return shown;
    };
    clickTitle(2);
    clickTitle(0);
    QCOMPARE(lines.grid.sortMarker(0), std::optional(Qt::AscendingOrder));
    // Each column keeps its own marker, even after another column has sorted.
    QCOMPARE(lines.grid.sortMarker(2), std::optional(Qt::AscendingOrder)); // kept while another column sorts
    QCOMPARE(lines.grid.sortMarker(1), std::nullopt);
    // Back on the price column: its own marker said ascending, so descending now.
    clickTitle(2);
    QCOMPARE(prices(), QStringList({"99.99", "10.50", "3.33"}));
    QCOMPARE(lines.grid.sortMarker(2), std::optional(Qt::DescendingOrder));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(lines.grid.sortMarker(0), std::optional(Qt::AscendingOrder));
    // A plain open clears every marker.
    lines.set.open();
    QCOMPARE(lines.grid.sortMarker(0), std::nullopt);
    QCOMPARE(lines.grid.sortMarker(2), std::nullopt);
}

void TestDataGrid::redWhenNegative()
{
    Lines lines;
    // The returned line's total of -10 is read as row 3 after the open.
    lines.add(QStringLiteral("退货"), -1, 10, -10);
    lines.set.open();
    lines.grid.setColumns(lineColumns());
    lines.grid.setCellLook(DataGrid::redWhenNegative(&lines.set, QStringLiteral("s_total")));
    const QAbstractItemModel *model = lines.view()->model();
    const auto color = [&](int row, int column) {
        return model->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    };
    // One negative amount turns every cell of its row red.
    for (int column = 0; column < model->columnCount(); ++column)
        QCOMPARE(color(3, column), QColor(Qt::red)); // the whole row
    QVERIFY(!color(0, 0).isValid());
    // A NULL amount counts as not below zero.
    QVERIFY(!color(2, 0).isValid()); // no amount: not below zero
    // Another rule takes over at once; a rule on a missing field colours nothing.
    lines.grid.setCellLook(DataGrid::redWhenNegative(&lines.set, QStringLiteral("nowhere")));
    QVERIFY(!color(3, 0).isValid());
}

void TestDataGrid::hiddenColumn()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.show();
    const int width = lines.grid.footerRect(3).width();
    lines.grid.setColumnHidden(1, true);
    QVERIFY(lines.grid.isColumnHidden(1));
    // A hidden column's footer cell is empty. QRect's right() is left + width - 1, so +1 puts the
    // next visible cell directly after column 0's.
    QVERIFY(lines.grid.footerRect(1).isEmpty());
    QCOMPARE(lines.grid.footerRect(2).left(), lines.grid.footerRect(0).right() + 1);
    // The other footer cells keep their widths.
    QCOMPARE(lines.grid.footerRect(3).width(), width);
    lines.grid.setColumnHidden(1, false);
    QVERIFY(!lines.grid.isColumnHidden(1));
    QCOMPARE(lines.grid.footerRect(2).left(), lines.grid.footerRect(1).right() + 1);
}

void TestDataGrid::footerCellAlignment_data()
{
    QTest::addColumn<int>("footerAlignment");
    QTest::addColumn<bool>("rightHalf");
    // Alignment 0 means the footer follows the cell alignment, which is left for this text column.
    QTest::newRow("as the cells (left)") << 0 << false;
    QTest::newRow("right") << int(Qt::AlignRight) << true;
}

void TestDataGrid::footerCellAlignment()
{
    QFETCH(int, footerAlignment);
    QFETCH(bool, rightHalf);
    Lines lines;
    GridColumn total = column(QStringLiteral("s_name"), QStringLiteral("名称"), Footer::Text);
    total.footerText = QStringLiteral("合计:");
    total.width = 240;
    total.footerAlignment = Qt::Alignment(footerAlignment);
    lines.grid.setColumns({total});
    lines.show();
    const QRect cell = lines.grid.footerRect(0);
    // The footer cell is cropped by a pixel or two on each side so that its border lines are not
    // read as ink.
    const QImage image = lines.grid.grab(cell.adjusted(1, 2, -2, -2)).toImage();
    // Where the text's ink lies in the cell.
    int leftmost = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                leftmost = qMin(leftmost, x);
    // Some ink must be found at all; otherwise leftmost stays at the image width.
    QVERIFY(leftmost < image.width());
    QCOMPARE(leftmost > image.width() / 2, rightHalf);
}

void TestDataGrid::findNext_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("row");
    // The search starts after the current row and wraps. From row 0, "shirt" finds "blue SHIRT"
    // (row 1), ignoring case; from row 1 it wraps to row 0.
    QTest::newRow("next match") << 0 << "shirt" << true << 1;
    QTest::newRow("wraps to the top") << 1 << "shirt" << true << 0;
    QTest::newRow("ignores case") << 0 << "hAT" << true << 2;
    // The search matches the shown text: row 0's price is stored as 10.5 but shown as "10.50".
    QTest::newRow("shown text of a format") << 2 << "10.50" << true << 0;
    // Text found only in the current row is still found after wrapping all the way round, back on
    // the same row.
    QTest::newRow("only the current row") << 0 << "红衬衫" << true << 0;
    // When nothing matches, or the text is empty, findNext returns false and the record stays
    // where it was.
    QTest::newRow("nothing") << 1 << "scarf" << false << 1;
    QTest::newRow("empty text") << 1 << "" << false << 1;
}

void TestDataGrid::findNext()
{
    QFETCH(int, start);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(int, row);
    Lines lines;
    lines.grid.setColumns(lineColumns());
    lines.set.setCurrentRow(start);
    QCOMPARE(lines.grid.findNext(text), found);
    QCOMPARE(lines.set.currentRow(), row);
    QCOMPARE(lines.view()->currentIndex().row(), row);
}

void TestDataGrid::findDialog()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    ScriptedPrompter prompter;
    lines.grid.setPrompter(&prompter);
    prompter.answerInput(QStringLiteral("hat"));
    prompter.answerInput(QStringLiteral("scarf"));

    // Ctrl+F asks for the text through the prompter's input box. The first scripted answer "hat"
    // finds row 2, and only that one box is shown.
    QTest::keyClick(lines.view(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(lines.set.currentRow(), 2);
    QCOMPARE(prompter.shown.size(), size_t(1));
    QCOMPARE(prompter.shown.at(0).caption, QStringLiteral("查找"));
    QCOMPARE(prompter.shown.at(0).text, QStringLiteral("查找内容:"));

    // The second search, "scarf", fails: the record stays on row 2, and a single message names the
    // text it did not find.
    QTest::keyClick(lines.view(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(lines.set.currentRow(), 2);
    QCOMPARE(prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("未找到: scarf")});
}

void TestDataGrid::failedRefreshSaysSo()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    ScriptedPrompter prompter;
    lines.grid.setPrompter(&prompter);
    QVERIFY(reopen_keep_pos(&lines.set));
    QVERIFY(prompter.shown.empty());
    // The refresh meets an engine error: the grid is empty and says why.
    lines.shop.db().execute(QStringLiteral("alter table saled_info rename to saled_gone"));
    // The failed refresh returns false, leaves the set empty, and reports one error.
    QVERIFY(!reopen_keep_pos(&lines.set));
    QCOMPARE(lines.set.count(), 0);
    const QStringList errors = prompter.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.front().startsWith(QStringLiteral("列表没有刷新")), qPrintable(errors.front()));
    // The error must be longer than its fixed opening and line break, so it carries more text
    // after them.
    QVERIFY(errors.front().size() > QStringLiteral("列表没有刷新,现在显示为空:\r\n").size());
}

void TestDataGrid::pagedSetReadsAsTheGridNeeds()
{
    Lines lines(5);
    for (int i = 0; i < 40; ++i)
        lines.add(QStringLiteral("袜子%1").arg(i), 1, 2, 2);
    lines.set.open();
    lines.grid.setColumns(lineColumns());
    const QAbstractItemModel *model = lines.view()->model();
    // Before being shown, the grid holds only the first page of 5 rows.
    QCOMPARE(model->rowCount(), 5);
    // The footers still cover all 43 rows. The quantities sum to 2 + 1 + 40 × 1 = 43, and the row
    // count is also 43.
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("43"));
    QCOMPARE(lines.grid.footerText(4), QStringLiteral("43"));

    // Shown, the grid reads pages until its rows fill the view; scrolled to
    // the end, it reads on to the last row.
    lines.show();
    // Once shown, pages are read until the view is filled, but not all 43 rows.
    QTRY_VERIFY(model->rowCount() > 5);
    QVERIFY(model->rowCount() < 43);
    // Each retry scrolls to the bottom again, reading another page, until all 43 rows are read.
    // Row 42 is the last line added.
    QTRY_VERIFY_WITH_TIMEOUT((lines.view()->scrollToBottom(), model->rowCount() == 43), 5000);
    QCOMPARE(lines.grid.cellText(42, 0), QStringLiteral("袜子39"));
    QCOMPARE(lines.grid.footerText(1), QStringLiteral("43"));

    // Finding searches the rows not read yet.
    lines.set.open();
    QCOMPARE(lines.set.count(), 5);
    QVERIFY(lines.grid.findNext(QStringLiteral("袜子30")));
    QCOMPARE(lines.set.currentRow(), 33);
}

void TestDataGrid::cellLookFollowsTheRows()
{
    Lines lines;
    lines.grid.setColumns(lineColumns());
    const QAbstractItemModel *model = lines.view()->model();
    QVERIFY(!model->index(2, 0).data(Qt::ForegroundRole).isValid());
    QSignalSpy repaint(model, &QAbstractItemModel::dataChanged);
    QPixmap dot(8, 8);
    dot.fill(Qt::red);
    // Lines without a quantity in grey, with a picture in the first column
    // and a tinted price column.
    lines.grid.setCellLook([&lines, &dot](int row, int column, CellLook &look) {
        if (lines.set.value(row, QStringLiteral("s_amount")).isNull()) {
            look.foreground = Qt::gray;
            if (column == 0)
                look.picture = QIcon(dot);
        }
        if (column == 2)
            look.background = Qt::yellow;
    });
    // Setting the look signals one dataChanged so the view repaints.
    QCOMPARE(repaint.count(), 1);
    QCOMPARE(model->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QVERIFY(!model->index(0, 1).data(Qt::ForegroundRole).isValid());
    // The picture goes only to column 0 of the line without a quantity. The yellow background
    // covers column 2 of every row.
    QVERIFY(!model->index(2, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model->index(2, 1).data(Qt::DecorationRole).isValid());
    QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    QVERIFY(!model->index(0, 3).data(Qt::BackgroundRole).isValid());
    // A re-sort moves the look with its line.
    lines.set.sort(QStringLiteral("s_price"), Qt::AscendingOrder);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Hat"));
    QCOMPARE(model->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    QVERIFY(!model->index(2, 1).data(Qt::ForegroundRole).isValid());
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"

void TestDataGrid::highlightedRowIsTheCurrentRecord()
{
    // A paged set of more rows than the grid shows, so that its last shown
    // row is partly hidden and scrolling reads the next page.
    Lines lines(10);
    // 40 more lines priced 100 down to 61 make 43 rows, read 10 at a time.
    for (int i = 0; i < 40; ++i)
        lines.add(QStringLiteral("袜子%1").arg(i), 1, 100 - i, 2);
    lines.set.open();
    lines.grid.setColumns(lineColumns());
    lines.grid.setSortingEnabled(true);
    QAbstractItemModelTester tester(lines.view()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    lines.show();
    QTableView *view = lines.view();
    // The record is followed by its s_id, since its row number changes with sorting.
    const auto sId = [&] { return lines.set.value(QStringLiteral("s_id")).toLongLong(); };
    // After each step, the set's current row must be the only highlighted row and also the view's
    // current index.
    const auto checkSame = [&](const char *step) {
        const int current = lines.set.currentRow();
        QVERIFY2(current >= 0, step);
        QVERIFY2(highlightedRows(view) == QList<int>{current}, step);
        QVERIFY2(view->currentIndex().row() == current, step);
    };

    // A click on the visible top of the row the viewport's bottom edge cuts.
    const int viewportHeight = view->viewport()->height();
    // The row that covers the viewport's last pixel row. It must not be row 0 and must reach past
    // the bottom edge, so that it is only partly visible.
    const int partRow = view->rowAt(viewportHeight - 1);
    QVERIFY(partRow > 0);
    const QRect partRect = view->visualRect(view->model()->index(partRow, 0));
    QVERIFY(partRect.bottom() >= viewportHeight);
    // The click lands 2 pixels below the row's top, inside its visible part.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(partRect.center().x(), partRect.top() + 2));
    QCOMPARE(lines.set.currentRow(), partRow);
    checkSame("click on a partly hidden row");
    // The view brings the clicked row into full view after the click.
    QTRY_VERIFY(view->visualRect(view->model()->index(partRow, 0)).bottom() < viewportHeight);
    QCOMPARE(lines.set.currentRow(), partRow);
    checkSame("after the view scrolled the clicked row into view");
    const qint64 clicked = sId();

    // Scrolling moves neither the highlight nor the record.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
    QCOMPARE(sId(), clicked);
    checkSame("scroll");

    // Scrolled to the end, the next page is read: the record stays.
    const int before = view->model()->rowCount();
    // Each retry scrolls to the bottom again until a further page has been read.
    QTRY_VERIFY_WITH_TIMEOUT((view->scrollToBottom(), view->model()->rowCount() > before), 5000);
    QCOMPARE(sId(), clicked);
    checkSame("next page");

    // Sorted, the record keeps the highlight wherever it lands.
    QHeaderView *header = view->horizontalHeader();
    const QPoint priceTitle(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    // A click on the price title sorts ascending, with "Hat" at 3.33 on top. The clicked record
    // keeps the highlight wherever it lands.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, priceTitle);
    QCOMPARE(lines.grid.cellText(0, 2), QStringLiteral("3.33"));
    QCOMPARE(sId(), clicked);
    checkSame("sort");

    // A click after the sort, then a refresh: the same row number again.
    const int rowAfterSort = view->rowAt(view->viewport()->height() / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, lines.rowPoint(rowAfterSort));
    QCOMPARE(lines.set.currentRow(), rowAfterSort);
    checkSame("click after the sort");
    // A refresh keeps the same row number current. After a plain open, the highlight must again
    // match whichever row is current.
    QVERIFY(lines.set.reopenKeepPos());
    QCOMPARE(lines.set.currentRow(), rowAfterSort);
    checkSame("refresh");
    lines.set.open();
    checkSame("reopen");
}
