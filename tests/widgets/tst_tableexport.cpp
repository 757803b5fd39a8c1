// The exports of a grid, read back by other programs: the .xlsx through
// openpyxl, the CSV through Python's csv parser, the PDF through pdftotext.
// The grid has a two-level title, a hidden column, a footer, numbers, dates
// and texts with a quote, a comma, a line break and Chinese; a paged set
// exports every row of its query, not only those read. A write that fails
// leaves no file under the chosen name and keeps the file that was there.
// The context menu of a grid ends with the export entries and the save
// dialog proposes the list's name and the date.

#include "csvexporter.h"
#include "datagrid.h"
#include "gridexport.h"
#include "recordset.h"
#include "shell.h"
#include "tableexport.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// kShirt holds a double quote, a comma, a line break and Chinese. It is bound into the fixture's
// first row, so one value exercises CSV quoting, xlsx text and the PDF text layer.
const QString kShirt = QStringLiteral("衬衫 \"特价\", 红色\n第二行");

// Reads an .xlsx with openpyxl: the sheet's name, merged ranges, frozen
// cell, cells as written (formulas as text), cells as last calculated and
// number formats. Dates come as {"date": "yyyy-mm-dd hh:mm:ss"}.
const char *kReadXlsx = R"(
import datetime, json, sys, openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path)
sheet = book.active
calculated = openpyxl.load_workbook(path, data_only=True).active
def cell(value):
    if isinstance(value, datetime.datetime):
        return {"date": value.isoformat(sep=" ")}
    return value
print(json.dumps({
    "sheet": sheet.title,
    "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
    "freeze": sheet.freeze_panes,
    "rows": [[cell(c.value) for c in row] for row in sheet.iter_rows()],
    "values": [[cell(c.value) for c in row] for row in calculated.iter_rows()],
    "formats": [[c.number_format for c in row] for row in sheet.iter_rows()],
}, ensure_ascii=False))
)";

// Reads a CSV with Python's csv module, the byte-order mark taken off.
const char *kReadCsv = R"(
import csv, json, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    print(json.dumps(list(csv.reader(f)), ensure_ascii=False))
)";

// run waits up to 60 seconds. On a timeout or a nonzero exit it logs the program's stderr and
// returns an empty string, which the callers then fail to match.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The script gets the path as sys.argv[1]. Its stdout is parsed as JSON, and anything that is not
// an array is read as an object, so empty or broken output becomes an empty object.
QJsonValue python(const char *script, const QString &path)
{
    const QString out = run(QStringLiteral(SHOPPOS_PYTHON), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QJsonArray row(std::initializer_list<QJsonValue> cells)
{
    return QJsonArray(cells);
}

QJsonObject date(const QString &text)
{
    return {{QStringLiteral("date"), text}};
}

GridColumn column(const QString &field, const QString &title, const QString &upperTitle = {})
{
    GridColumn column;
    column.field = field;
    column.title = title;
    column.upperTitle = upperTitle;
    return column;
}

// A grid over three rows: 编号 (hidden), 名称 with a text footer, 数量 and
// 金额 under the upper title 销售 with sums, and 日期.
struct ListFixture {
    explicit ListFixture(int pageSize = 0)
    {
        set.setPageSize(pageSize);
        // The three rows are built inline with union all: the bound shirt text, a date without a
        // time, and a row with a negative quantity and null amount and date. The cast makes the
        // bound value text, and order by id fixes the row order.
        set.setQuery(QStringLiteral("select * from (select 1 as id, cast(? as text) as name, 2.0 as qty, 25.5 as amount, "
                                    "'2026-12-13 10:30:00' as day union all select 2,'裤子',1.5,3.0,'2026-12-14' "
                                    "union all select 3,'外套,蓝',-1.0,null,null) as rows order by id"),
                     {kShirt});
        set.open();
        GridColumn id = column(QStringLiteral("id"), QStringLiteral("编号"));
        GridColumn name = column(QStringLiteral("name"), QStringLiteral("名称"));
        name.width = 220;
        name.footer = GridColumn::Footer::Text;
        name.footerText = QStringLiteral("合计:");
        GridColumn qty = column(QStringLiteral("qty"), QStringLiteral("数量"), QStringLiteral("销售"));
        // The #0.00 format makes the CSV show 2.00, 1.50 and -1.00 and the footer 2.50. amount has
        // no format, so it shows 25.5 and 3.
        qty.displayFormat = QStringLiteral("#0.00");
        qty.footer = GridColumn::Footer::Sum;
        qty.footerFormat = QStringLiteral("#0.00");
        qty.alignment = Qt::AlignRight | Qt::AlignVCenter;
        GridColumn amount = column(QStringLiteral("amount"), QStringLiteral("金额"), QStringLiteral("销售"));
        amount.footer = GridColumn::Footer::Sum;
        GridColumn day = column(QStringLiteral("day"), QStringLiteral("日期"));
        day.width = 150;
        grid.setColumns({id, name, qty, amount, day});
        grid.setRecordSet(&set);
        // The hidden id column is left out of every export, so the exported sheet starts with 名称
        // in column A.
        grid.setColumnHidden(0, true);
    }

    // write builds the table description (sheet name and two header lines) and a separate row
    // source from the grid. It then hands both to the exporter for the format.
    ExportResult write(ExportFormat format, const QString &path)
    {
        ExportTable table = exportTableOf(grid, QStringLiteral("测试清单"));
        table.headerLines = {QStringLiteral("禾川技术  测试清单"), QStringLiteral("日期: 2026-12-01 至 2026-12-13")};
        const std::unique_ptr<ExportRows> rows = exportRowsOf(grid);
        return exportTable(*makeExporter(format), path, table, *rows);
    }

    TestShop shop;
    RecordSet set{shop.db()};
    DataGrid grid;
};

// An exporter that writes part of its file and then fails.
class FailingExporter : public TableExporter {
public:
    // begin writes "half" at the path it is given, and the first addRow throws. This leaves a
    // partly written file for exportTable to deal with.
    void begin(const QString &path, const ExportTable &) override
    {
        file.setFileName(path);
        file.open(QIODevice::WriteOnly);
        file.write("half");
    }
    void addRow(const ExportRow &) override { throw ExportError(QStringLiteral("磁盘已满")); }
    void finish() override {}
    QFile file;
};

} // namespace

class TableExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void excelReadsBack_data();
    void excelReadsBack();
    void csvReadsBack_data();
    void csvReadsBack();
    void pdfReadsBack();
    void csvQuoting_data();
    void csvQuoting();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void failedWriteKeepsTheOldFile();
    void failureIsToldInChinese();
    void contextMenuEndsWithTheExports();
    void saveDialogProposesNameAndLastFolder();
};

void TableExportTest::initTestCase()
{
    // The checks stop the run at once if the Python reader or pdftotext is not available, instead
    // of failing later with empty output.
    QVERIFY2(run(QStringLiteral(SHOPPOS_PYTHON), {QStringLiteral("-c"), QStringLiteral("import openpyxl; print(1)")})
                 .trimmed() == QStringLiteral("1"),
             "python3-openpyxl is missing (scripts/setup installs it)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext is missing (poppler-utils; scripts/setup installs it)");
}

void TableExportTest::excelReadsBack_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::newRow("all rows read") << 0;
    QTest::newRow("paged, two rows read") << 2;
}

void TableExportTest::excelReadsBack()
{
    QFETCH(int, pageSize);
    ListFixture list(pageSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("测试清单-20261213.xlsx"));
    QCOMPARE(list.write(ExportFormat::Excel, path), ExportResult::Written);
    // With a page size of 2 the grid still holds only its first two rows, yet the exported file
    // must hold all three.
    QCOMPARE(list.set.count(), pageSize == 0 ? 3 : 2); // the export read apart from the grid

    const QJsonObject book = python(kReadXlsx, path).toObject();
    QCOMPARE(book.value("sheet").toString(), QStringLiteral("测试清单"));
    // The merges are: 名称 over both title rows (A1:A2), 销售 over 数量 and 金额 (B1:C1), and 日期 over both
    // rows (D1:D2). The freeze at A3 keeps both title rows in view.
    QCOMPARE(book.value("merged").toArray(), QJsonArray({"A1:A2", "B1:C1", "D1:D2"}));
    QCOMPARE(book.value("freeze").toString(), QStringLiteral("A3"));
    const QJsonArray rows = book.value("rows").toArray();
    // There are two title rows, three data rows and one footer row; the header lines take no sheet
    // rows.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.at(0).toArray(), row({"名称", "销售", QJsonValue(), "日期"}));
    QCOMPARE(rows.at(1).toArray(), row({QJsonValue(), "数量", "金额", QJsonValue()}));
    QCOMPARE(rows.at(2).toArray(), row({kShirt, 2, 25.5, date("2026-12-13 10:30:00")}));
    // The date-only value 2026-12-14 is stored as a date at midnight.
    QCOMPARE(rows.at(3).toArray(), row({"裤子", 1.5, 3, date("2026-12-14 00:00:00")}));
    // The nulls of the third row become empty cells.
    QCOMPARE(rows.at(4).toArray(), row({"外套,蓝", -1, QJsonValue(), QJsonValue()}));
    // The footer sums are formulas over data rows 3 to 5. The name footer stays plain text.
    QCOMPARE(rows.at(5).toArray(), row({"合计:", "=SUM(B3:B5)", "=SUM(C3:C5)", QJsonValue()}));
    // The footer's values as Excel would calculate them, stored with the formulas.
    QCOMPARE(book.value("values").toArray().at(5).toArray(), row({"合计:", 2.5, 28.5, QJsonValue()}));
    // The grid's decimals on the numbers and their footer.
    const QJsonArray formats = book.value("formats").toArray();
    QCOMPARE(formats.at(2).toArray().at(1).toString(), QStringLiteral("#0.00"));
    QCOMPARE(formats.at(5).toArray().at(1).toString(), QStringLiteral("#0.00"));
    // Row 4, column D is 裤子's date-only cell, which gets a date format with no time.
    QCOMPARE(formats.at(3).toArray().at(3).toString(), QStringLiteral("yyyy-mm-dd"));
}

void TableExportTest::csvReadsBack_data()
{
    // The CSV test runs over the same two page sizes as the Excel test.
    excelReadsBack_data();
}

void TableExportTest::csvReadsBack()
{
    QFETCH(int, pageSize);
    ListFixture list(pageSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    QCOMPARE(list.write(ExportFormat::Csv, path), ExportResult::Written);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file begins with the UTF-8 byte-order mark.
    QVERIFY(file.read(3) == QByteArray("\xEF\xBB\xBF"));
    const QJsonArray rows = python(kReadCsv, path).toArray();
    // In the CSV, the upper title leaves an empty field after 销售 and empty fields under 名称 and 日期.
    // Numbers appear as the grid formats them, nulls as empty fields, and dates as the query's
    // text.
    QCOMPARE(rows, QJsonArray({row({"名称", "销售", "", "日期"}), row({"", "数量", "金额", ""}),
                               row({kShirt, "2.00", "25.5", "2026-12-13 10:30:00"}),
                               row({"裤子", "1.50", "3", "2026-12-14"}), row({"外套,蓝", "-1.00", "", ""}),
                               row({"合计:", "2.50", "28.5", ""})}));
}

void TableExportTest::pdfReadsBack()
{
    // The set is paged with only two rows read, yet the PDF must still show the third row, 外套,蓝.
    ListFixture list(2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.pdf"));
    QCOMPARE(list.write(ExportFormat::Pdf, path), ExportResult::Written);
    // The text layer names some characters by the radical that shares their
    // glyph in the CJK fonts (⽇ for 日, ⻚ for 页): compared after folding
    // those, and without the spaces pdftotext puts or leaves out.
    const auto plain = [](QString text) {
        text = text.normalized(QString::NormalizationForm_KC);
        // NFKC runs first, then U+2EDA is replaced by hand.
        text.replace(QChar(0x2EDA), QStringLiteral("页"));
        // Whitespace is removed from both sides, so the spaces in "第 1 页 共 1 页" and around 至 do
        // not matter.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    };
    const QString text = plain(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}));
    // "第 1 页 共 1 页" checks the page footer of a one-page document.
    for (const char *expected : {"禾川技术", "测试清单", "日期: 2026-12-01 至 2026-12-13", "销售", "数量", "金额",
                                    "衬衫 \"特价\", 红色", "裤子", "外套,蓝", "2026-12-13 10:30:00", "-1.00",
                                    "合计:", "2.50", "28.5", "第 1 页 共 1 页"})
        QVERIFY2(text.contains(plain(QString::fromUtf8(expected))), qPrintable(QString::fromUtf8(expected) + " not in: " + text));
    QVERIFY(!text.contains(QStringLiteral("编号"))); // the hidden column stays off the paper
}

void TableExportTest::csvQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // A field is quoted only when it holds a comma, a quote, a line feed or a carriage return.
    // Inner quotes are doubled, and an empty text stays an empty field.
    QTest::newRow("plain") << "衬衫" << "衬衫";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("quote") << "12\"" << "\"12\"\"\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb" << "\"a\rb\"";
    QTest::newRow("empty") << "" << "";
}

void TableExportTest::csvQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CsvExporter::field(text), field);
}

void TableExportTest::failedWriteLeavesNoFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("folder"); // relative to a fresh folder, or absolute
    for (const auto &[name, format] : {std::pair{"xlsx", ExportFormat::Excel}, std::pair{"csv", ExportFormat::Csv},
                                       std::pair{"pdf", ExportFormat::Pdf}}) {
        // Not writable for anyone, root included.
        QTest::addRow("%s, system folder", name) << int(format) << QStringLiteral("/proc");
        // plain.txt is a regular file created in the fresh folder, so the target's parent is a
        // file, not a folder.
        QTest::addRow("%s, a file for a folder", name) << int(format) << QStringLiteral("plain.txt");
    }
}

void TableExportTest::failedWriteLeavesNoFile()
{
    QFETCH(int, format);
    QFETCH(QString, folder);
    ListFixture list;
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // QDir::filePath joins the relative "plain.txt" onto the fresh folder but leaves the absolute
    // /proc as it is.
    const QString target = QDir(dir.path()).filePath(folder) + QStringLiteral("/清单.") + exportSuffix(ExportFormat(format));
    // The folder listing is taken before the write so that any temporary file left behind would
    // show up afterwards.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Both kinds of folder must make the write throw ExportError.
    QVERIFY_THROWS_EXCEPTION(ExportError, list.write(ExportFormat(format), target));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void TableExportTest::failedWriteKeepsTheOldFile()
{
    ListFixture list;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The failing exporter goes through the same exportTable as the real ones. The target is a
    // path where an "old" file already exists.
    FailingExporter failing;
    const ExportTable table = exportTableOf(list.grid, QStringLiteral("清单"));
    const std::unique_ptr<ExportRows> rows = exportRowsOf(list.grid);
    QVERIFY_THROWS_EXCEPTION(ExportError, exportTable(failing, path, table, *rows));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The failure must leave the existing file's content untouched.
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Nothing but the old file: the half-written one is gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("清单.csv")}));
}

void TableExportTest::failureIsToldInChinese()
{
    ListFixture list;
    FixedClock clock;
    ScriptedPrompter prompter;
    Shell shell(list.shop.db(), clock, prompter, Options(), list.shop.folder());
    GridExport exporting(&list.grid, shell, {QStringLiteral("测试清单"), true, {}});
    // Through GridExport, a failure is reported back as false and shown as an error that names the
    // folder, instead of escaping as an exception.
    QVERIFY(!exporting.exportTo(ExportFormat::Excel, QStringLiteral("/proc/测试清单.xlsx")));
    QCOMPARE(prompter.texts(QStringLiteral("error")),
             QStringList({QStringLiteral("无法在文件夹 [ /proc ] 中写入文件,请另选一个文件夹...")}));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/测试清单.xlsx")));
}

void TableExportTest::contextMenuEndsWithTheExports()
{
    ListFixture list;
    FixedClock clock;
    ScriptedPrompter prompter;
    Shell shell(list.shop.db(), clock, prompter, Options(), list.shop.folder());
    QMenu own;
    QAction *refresh = own.addAction(QStringLiteral("刷新"));
    list.grid.setContextMenu(&own);
    // The export entries are appended after the grid's own entries, behind a separator.
    enableGridExport(&list.grid, shell, {QStringLiteral("测试清单"), true, {}});
    list.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list.grid));

    QTableView *view = list.grid.view();
    // The context menu event goes to the view's viewport, at a point inside the first cells.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), view->viewport()->mapToGlobal(QPoint(20, 10)));
    QApplication::sendEvent(view->viewport(), &event);
    QTRY_VERIFY(own.isVisible());
    QStringList entries;
    for (const QAction *action : own.actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries, QStringList({"刷新", "-", "导出到Excel...", "导出为CSV...", "导出为PDF..."}));
    own.close();
    // Closed, the panel's menu holds its own entries again.
    QTRY_COMPARE(own.actions(), QList<QAction *>({refresh}));

    // A grid without a menu of its own shows the exports alone; Excel and
    // CSV only where no PDF is asked for.
    DataGrid bare;
    bare.setColumns(list.grid.columns());
    bare.setRecordSet(&list.set);
    // false here asks for no PDF entry, unlike the true given to the first grid.
    enableGridExport(&bare, shell, {QStringLiteral("清单"), false, {}});
    bare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    bare.view()->setFocus();
    // Shift+F10 opens the menu from the keyboard. A grid without a menu of its own shows one named
    // gridMenu.
    QTest::keyClick(bare.view(), Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = bare.findChild<QMenu *>(QStringLiteral("gridMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    entries.clear();
    for (const QAction *action : menu->actions())
        entries.append(action->text());
    QCOMPARE(entries, QStringList({"导出到Excel...", "导出为CSV..."}));
    menu->close();
}

void TableExportTest::saveDialogProposesNameAndLastFolder()
{
    ListFixture list;
    FixedClock clock;
    ScriptedPrompter prompter;
    Shell shell(list.shop.db(), clock, prompter, Options(), list.shop.folder());
    QTemporaryDir dir;
    // The proposed path joins the export folder with the list's name, a hyphen, the day as
    // yyyyMMdd and the format's suffix.
    shell.setExportFolder(dir.path());
    GridExport exporting(&list.grid, shell, {QStringLiteral("历史帐单"), true, {}});
    QCOMPARE(exporting.proposedPath(ExportFormat::Excel), dir.filePath(QStringLiteral("历史帐单-20261213.xlsx")));

    list.grid.show();
    // The dialog is found as a child right after trigger, so triggering the action does not wait
    // for the dialog to close.
    exporting.csvAction()->trigger();
    auto *dialog = list.grid.findChild<QFileDialog *>(QStringLiteral("exportDialog"));
    QVERIFY(dialog);
    QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(dialog->selectedFiles().value(0), dir.filePath(QStringLiteral("历史帐单-20261213.csv")));
    QTemporaryDir other;
    const QString chosen = other.filePath(QStringLiteral("给会计.csv"));
    dialog->selectFile(chosen);
    // Accepting writes the chosen file and makes its folder the shell's export folder. The next
    // proposal, for the PDF, then starts there.
    static_cast<QDialog *>(dialog)->accept();
    QVERIFY(QFileInfo::exists(chosen));
    QCOMPARE(shell.exportFolder(), QDir(other.path()).absolutePath());
    QCOMPARE(exporting.proposedPath(ExportFormat::Pdf), other.filePath(QStringLiteral("历史帐单-20261213.pdf")));
}

QTEST_MAIN(TableExportTest)
#include "tst_tableexport.moc"
