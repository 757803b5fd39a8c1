// The current-stock page of the inventory window: the per-size stock table
// of one goods name, its column widths, and the printed stock report.

#include "stocktablepage.h"

#include "datagrid.h"
#include "formkit.h"
#include "funlib.h"
#include "gridexport.h"
#include "gridprinter.h"
#include "inventorycommon.h"
#include "recordset.h"
#include "stockmatrix.h"
#include "textlimits.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>

using namespace inventory_ui;
using formkit::named;

namespace {

// Display format for the per-size quantity columns and their sum footers.
const QString kWholeNumbers = QStringLiteral("#,###.##");

// The columns of the stock table for the fields of its record set with
// their titles, and with `formatted` the widths, display formats and
// footers of the table (`width` for the sizes and the total).
QList<GridColumn> stockColumns(const QStringList &fields, const QStringList &titles, bool formatted, int width)
{
    QList<GridColumn> columns;
    for (int i = 0; i < fields.size(); ++i) {
        GridColumn column;
        column.field = fields.at(i);
        // The titles are used only when there is exactly one per field; otherwise each field's
        // title comes from stock_matrix::columnTitle, so a stale m_stockTitles of another length
        // cannot shift titles onto the wrong columns.
        const QString title = fields.size() == titles.size() ? titles.at(i) : stock_matrix::columnTitle(column.field);
        // A title such as "尺码|S" is split at its first bar into an upper title "尺码" and a column
        // title "S"; a title without a bar has no upper title.
        const qsizetype bar = title.indexOf(u'|');
        column.title = bar < 0 ? title : title.mid(bar + 1);
        column.upperTitle = bar < 0 ? QString() : title.left(bar);
        column.alignment = Qt::AlignCenter;
        if (formatted) {
            // With five fields and width 90, columns 0 to 2 get 100, column 3 gets 90 with a
            // summed footer, and column 4 gets 150. With three fields or fewer, the last column
            // falls under this first branch and does not get 150.
            if (i < 3) {
                column.width = width + 10;
            } else if (i == fields.size() - 1) {
                column.width = 150;
                column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            } else {
                column.width = width;
                column.displayFormat = kWholeNumbers;
                column.footer = GridColumn::Footer::Sum;
                column.footerFormat = kWholeNumbers;
            }
            // Column 0 is also one of the first three, so its width stays width + 10 and only its
            // footer is replaced by the total label.
            if (i == 0) {
                column.footer = GridColumn::Footer::Text;
                column.footerText = QStringLiteral("合计:");
                column.footerAlignment = Qt::AlignRight;
            }
        }
        columns.append(column);
    }
    return columns;
}

} // namespace

StockTablePage::StockTablePage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    // The record set is created on the shell's database with this page as its parent.
    ADOQuery4 = named(new RecordSet(shell.db, this), "ADOQuery4");
    QWidget *page = this;
    Label19 = named(new QLabel(QStringLiteral("当前库存明细一览表"), page), "Label19");
    textlimit::elideLongText(Label19);
    formkit::setPixelSize(Label19, 18);
    Label20 = named(new QLabel(QStringLiteral("有记录:"), page), "Label20");
    Label21 = named(new QLabel(page), "Label21");
    Label21->setStyleSheet(QStringLiteral("color:blue; font-weight:bold;"));
    Label22 = named(new QLabel(QStringLiteral("显示:"), page), "Label22");
    fcb2 = named(new QComboBox(page), "fcb2");
    fcb2->setMinimumWidth(180);
    textlimit::fitList(fcb2);
    Label23 = named(new QLabel(QStringLiteral("库存信息"), page), "Label23");
    Label29 = named(new QLabel(QStringLiteral("提示: 1) 在下表中右键可以打印报表及刷新功能; 2) 点击表格某标题可以进行升降序排列"),
                               page),
                    "Label29");
    Label29->setStyleSheet(QStringLiteral("color:#b00000;"));
    DBGridEh1 = named(new DataGrid(page), "DBGridEh1");
    DBGridEh1->setRecordSet(ADOQuery4);
    DBGridEh1->setSortingEnabled(true);
    DBGridEh1->setFooterVisible(true);
    // Cell look is keyed on the total field of the stock record set.
    DBGridEh1->setCellLook(DataGrid::redWhenNegative(ADOQuery4, stock_matrix::kTotalField));

    auto *choice = new QHBoxLayout;
    choice->addWidget(Label22);
    choice->addWidget(fcb2);
    choice->addWidget(Label23);
    choice->addStretch(1);
    choice->addWidget(Label20);
    choice->addWidget(Label21);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label19);
    layout->addLayout(choice);
    layout->addWidget(Label29);
    layout->addWidget(DBGridEh1, 1);

    connect(fcb2, &QComboBox::activated, this, &StockTablePage::fcb2Change);
    // The row-count label is refreshed whenever the current row of the set changes.
    connect(ADOQuery4, &RecordSet::currentChanged, this, &StockTablePage::showStockCount);
    // Columns are rebuilt every time the set opens, because the fields depend on the sizes of the
    // goods chosen.
    connect(ADOQuery4, &RecordSet::opened, this, &StockTablePage::stockSetOpened);
    enableGridExport(DBGridEh1, m_shell,
                     {QStringLiteral("库存表"), true, [this] {
                          // The date line is read from the shell clock each time the lambda runs,
                          // not when the page is built.
                          return QStringLiteral("截止日期: ") + fun_lib::date_text(m_shell.clock.now());
                      }});
}

void StockTablePage::refillNames(const QString &keep)
{
    const QStringList names = stock_matrix::goodsNames(m_shell.db);
    fcb2->clear();
    if (names.isEmpty())
        fcb2->addItem(kNoStockGoods);
    else
        fcb2->addItems(names);
    // findText gives -1 when keep is absent, and qMax turns that into the first entry. When there
    // are no names, that entry is the placeholder.
    fcb2->setCurrentIndex(qMax(0, fcb2->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

void StockTablePage::closeRecords()
{
    ADOQuery4->close();
}

void StockTablePage::fcb2Change()
{
    const QString entry = fcb2->currentText();
    // The placeholder entry and an empty choice build no table.
    if (fcb2->currentIndex() < 0 || entry == kNoStockGoods)
        return;
    formkit::guard(m_shell.prompter, [this, entry] {
        const QStringList sizes = stock_matrix::sizesOf(m_shell.db, entry);
        // When there are no sizes, the previous table, title and m_stockGoods stay as they were.
        if (sizes.isEmpty()) {
            m_shell.prompter.message(entry + QStringLiteral("没有库存记录..."));
            return;
        }
        const inventory_sql::Query query = stock_matrix::tableQuery(entry, sizes);
        // The titles and goods name must be set before open(), because opening emits opened, and
        // stockSetOpened reads m_stockTitles.
        ADOQuery4->close();
        m_stockTitles = stock_matrix::columnTitles(sizes);
        m_stockGoods = entry;
        Label19->setStyleSheet(QStringLiteral("color:blue;"));
        Label19->setText(QStringLiteral("当前[ ") + entry + QStringLiteral(" ]的库存明细一览表"));
        ADOQuery4->setQuery(query);
        ADOQuery4->open();
    });
}

void StockTablePage::stockSetOpened()
{
    // The grid's columns are the fields of the set as it opened.
    if (has_records(ADOQuery4))
        formatStockColumns();
    else
        DBGridEh1->setColumns(stockColumns(ADOQuery4->fields(), m_stockTitles, false, 0));
}

void StockTablePage::formatStockColumns()
{
    // Leaves the columns untouched when the set holds no records, so a width change does not
    // format an empty table.
    if (!has_records(ADOQuery4))
        return;
    DBGridEh1->setColumns(stockColumns(ADOQuery4->fields(), m_stockTitles, true, m_shell.options().title_width));
}

void StockTablePage::showStockCount()
{
    // With no records the label shows 0 regardless of what count() would return.
    const int count = has_records(ADOQuery4) ? ADOQuery4->count() : 0;
    Label21->setText(QString::number(count) + QStringLiteral("类"));
}

void StockTablePage::N1Click()
{
    // Runs the table last built again (also after a commit or a reversal);
    // before any table was built there is nothing to run.
    if (ADOQuery4->sql().isEmpty())
        return;
    // Runs the stored query again through reopen_keep_pos.
    reopen_keep_pos(ADOQuery4);
}

GridReport StockTablePage::stockReport() const
{
    // One reading of the clock serves both the cut-off date and the print time, so the two cannot
    // disagree.
    const QDateTime now = m_shell.clock.now();
    GridReport report;
    // The goods of the table shown, which the choice may have left behind.
    report.headerLines = {m_shell.options().shop_title + QStringLiteral("[ ") + m_stockGoods + QStringLiteral(" ] 库存报表"),
                          QStringLiteral("(截止日期:") + fun_lib::date_text(now) + QStringLiteral(")")};
    report.headerPointSize = 20;
    report.afterGridLines = {QStringLiteral("打印时间:") + dateTimeText(now)};
    // 宋体 where the machine has it, else the nearest Chinese serif face.
    report.fontFamilies = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")};
    return report;
}

void StockTablePage::N3Click()
{
    // The latest-update column stays off the paper while the preview is open.
    const int last = int(DBGridEh1->columns().size()) - 1;
    // last is -1 when the grid has no columns; then nothing is hidden or restored.
    if (last >= 0)
        DBGridEh1->setColumnHidden(last, true);
    auto *preview = named(new QPrintPreviewDialog(this), "stockPreview");
    // The dialog deletes itself when closed, so repeated prints do not pile up dialogs under this
    // page.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(Label19->text());
    // The report is built once and captured by value, so every repaint of the preview prints the
    // same header and timestamps.
    const GridReport report = stockReport();
    connect(preview, &QPrintPreviewDialog::paintRequested, this,
            [this, report](QPrinter *printer) { GridPrinter(*DBGridEh1, report).print(printer); });
    // Unhides the column whichever way the preview is closed.
    connect(preview, &QDialog::finished, this, [this, last] {
        if (last >= 0)
            DBGridEh1->setColumnHidden(last, false);
    });
    preview->open();
}

void StockTablePage::N6Click()
{
    QString text;
    if (!m_shell.prompter.inputText(QStringLiteral("输入标题宽度"), QStringLiteral("请输入标题宽度    默认值为90:\r\n"),
                                    text))
        return;
    // A cancelled prompt returns quietly above; an empty entry gets a message instead.
    if (text.isEmpty()) {
        m_shell.prompter.message(QStringLiteral("输入参数不能为空..."));
        return;
    }
    formkit::guard(m_shell.prompter, [this, text] {
        const int width = stock_matrix::titleWidthFromInput(text);
        // An unchanged width neither writes the option nor reformats the columns.
        if (width == m_shell.options().title_width)
            return;
        m_shell.writeOption(&Options::title_width, width);
        formatStockColumns();
    });
}

void StockTablePage::N7Click()
{
    if (!has_records(ADOQuery4))
        return;
    // The grid's font size is rounded to whole points before it is passed to fittedWidth.
    const int points = qRound(DBGridEh1->fontPointSize());
    QList<GridColumn> columns = DBGridEh1->columns();
    for (GridColumn &column : columns) {
        // The full "upper|title" text is rebuilt so the fitted width is measured on the same
        // combined title the column was built from, not on its lower part alone.
        const QString title = column.upperTitle.isEmpty() ? column.title : column.upperTitle + u'|' + column.title;
        column.width = stock_matrix::fittedWidth(title, points);
    }
    DBGridEh1->setColumns(columns);
}
