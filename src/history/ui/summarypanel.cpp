/*
 * Builds and runs the sales summary panel: a date range, the goods sold on the left, the selected
 * goods' sales per month and variant on the right, and a bold line with the total over all goods.
 * A search checks the range, reopens ADOQuery4 with the goods statement for dp3 to dp4 and then
 * fills the total line. Each change of the goods list's current row, while the list is open,
 * reopens ADOQuery5 with the detail of that name and brand and retitles the detail box. Both
 * queries belong to the panel and read through shell.db. Database steps run under formkit::guard
 * with the shell's prompter.
 */
#include "summarypanel.h"

#include "datagrid.h"
#include "formkit.h"
#include "funlib.h"
#include "gridexport.h"
#include "historycontrols.h"
#include "recordset.h"
#include "salessummary.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

using history_ui::named;

namespace {

const QString kEndBeforeStart = QStringLiteral("结束日期比开始日期要早,请重新选择!");
const QString kNothingSold = QStringLiteral("没有商品需要汇总..");

// The brand column's footer is a fixed "合计:" label. The name column's footer counts the listed
// rows with the format "0种商品种类".
QList<GridColumn> goodsColumns()
{
    using F = GridColumn::Footer;
    return {
        {.field = QStringLiteral("c_name"), .title = QStringLiteral("品牌"), .width = 80, .alignment = Qt::AlignCenter,
         .footer = F::Text, .footerText = QStringLiteral("合计:"), .footerAlignment = Qt::AlignRight},
        {.field = QStringLiteral("g_name"), .title = QStringLiteral("商品名称"), .width = 120,
         .alignment = Qt::AlignLeft | Qt::AlignVCenter, .footer = F::Count, .footerFormat = QStringLiteral("0种商品种类")},
    };
}

// The three variant columns share the upper title "商品规格", so they sit under one header. Quantity
// and total are summed in the footer, while unit price and discount are averaged.
QList<GridColumn> detailColumns()
{
    const QString variant = QStringLiteral("商品规格");
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using F = GridColumn::Footer;
    return {
        {.field = QStringLiteral("ct"), .title = QStringLiteral("汇总月份"), .width = 60, .alignment = left,
         .footer = F::Text, .footerText = QStringLiteral("共计:"), .footerAlignment = Qt::AlignRight},
        {.field = QStringLiteral("g_type"), .title = QStringLiteral("货号"), .upperTitle = variant, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("g_color"), .title = QStringLiteral("颜色"), .upperTitle = variant, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("g_style"), .title = QStringLiteral("尺码"), .upperTitle = variant, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("sm"), .title = QStringLiteral("数量"), .width = 85, .alignment = right,
         .displayFormat = QStringLiteral("#.#"), .footer = F::Sum},
        {.field = QStringLiteral("sp"), .title = QStringLiteral("均单价"), .width = 75, .alignment = right,
         .displayFormat = QStringLiteral("#.##"), .footer = F::Avg, .footerFormat = QStringLiteral("#.0#")},
        {.field = QStringLiteral("sr"), .title = QStringLiteral("均折扣"), .width = 63, .alignment = right,
         .displayFormat = QStringLiteral("#0.0##"), .footer = F::Avg, .footerFormat = QStringLiteral("#0.0##")},
        {.field = QStringLiteral("st"), .title = QStringLiteral("合计"), .width = 94, .alignment = right,
         .displayFormat = QStringLiteral("#.##"), .footer = F::Sum, .footerFormat = QStringLiteral("#.0#元")},
    };
}

// Gives the four-digit year, month and day joined by hyphens, as the detail caption shows them.
QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

SummaryPanel::SummaryPanel(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("p5"));
    ADOQuery4 = named(new RecordSet(shell.db, this), "ADOQuery4");
    ADOQuery5 = named(new RecordSet(shell.db, this), "ADOQuery5");
    buildControls();
    connect(hp3, &QPushButton::clicked, this, &SummaryPanel::hp3Click);
    connect(ADOQuery4, &RecordSet::currentChanged, this, [this] {
        // Closing the list before a new search is no change of goods.
        if (ADOQuery4->isOpen())
            DataSource4DataChange();
    });
}

SummaryPanel::~SummaryPanel() = default;

void SummaryPanel::buildControls()
{
    FlatGroupBox7 = named(new QGroupBox(QStringLiteral("请选择汇总时间信息"), this), "FlatGroupBox7");
    Label18 = named(new QLabel(QStringLiteral("开始:"), FlatGroupBox7), "Label18");
    dp3 = formkit::datePicker(FlatGroupBox7, "dp3", formkit::DateLook::ShortEntry);
    Label17 = named(new QLabel(QStringLiteral("-"), FlatGroupBox7), "Label17");
    Label19 = named(new QLabel(QStringLiteral("结束:"), FlatGroupBox7), "Label19");
    dp4 = formkit::datePicker(FlatGroupBox7, "dp4", formkit::DateLook::ShortEntry);
    hp3 = named(new QPushButton(QStringLiteral("查询"), FlatGroupBox7), "hp3");
    FlatSpeedButton2 = named(new QPushButton(QStringLiteral("返回销售"), FlatGroupBox7), "FlatSpeedButton2");
    Label18->setBuddy(dp3);
    Label19->setBuddy(dp4);
    {
        auto *box = new QHBoxLayout(FlatGroupBox7);
        box->setContentsMargins(8, 4, 8, 6);
        box->addWidget(Label18);
        box->addWidget(dp3);
        box->addWidget(Label17);
        box->addWidget(Label19);
        box->addWidget(dp4);
        box->addStretch(1);
        // Both buttons get the same minimum height and sit right of the stretch, after the date
        // pickers.
        for (QPushButton *b : {hp3, FlatSpeedButton2}) {
            b->setMinimumHeight(30);
            box->addWidget(b);
        }
    }

    p3 = named(new QGroupBox(QStringLiteral("已销售的商品"), this), "p3");
    DBGridEh3 = named(new DataGrid(p3), "DBGridEh3");
    DBGridEh3->setColumns(goodsColumns());
    history_ui::styleGrid(DBGridEh3);
    DBGridEh3->setRowNumbersVisible(false);
    DBGridEh3->setRecordSet(ADOQuery4);
    // The goods grid keeps a fixed width, so the detail box, added with stretch factor 1 below,
    // takes all extra width.
    DBGridEh3->setFixedWidth(255);

    GroupBox1 = named(new QGroupBox(p3), "GroupBox1");
    DBGridEh4 = named(new DataGrid(GroupBox1), "DBGridEh4");
    DBGridEh4->setColumns(detailColumns());
    history_ui::styleGrid(DBGridEh4);
    DBGridEh4->setRowNumbersVisible(false);
    DBGridEh4->setRecordSet(ADOQuery5);
    // The lambda reads dp3 and dp4 when an export runs, not when the grid is built. A range
    // changed but not yet searched is therefore what the export line names.
    const auto range = [this] { return exportRangeLine(dp3->date(), dp4->date()); };
    enableGridExport(DBGridEh3, m_shell, {QStringLiteral("已销售的商品"), true, range});
    enableGridExport(DBGridEh4, m_shell, {QStringLiteral("商品销售明细"), true, range});
    {
        auto *box = new QVBoxLayout(GroupBox1);
        box->setContentsMargins(4, 2, 4, 4);
        box->addWidget(DBGridEh4);
    }
    // Sits under both grids. It is cleared or filled only by showAllGoodsTotal.
    allTotal = named(new QLabel(p3), "allTotal");
    allTotal->setStyleSheet(QStringLiteral("font-weight:bold;"));
    {
        auto *grids = new QHBoxLayout;
        grids->addWidget(DBGridEh3);
        grids->addWidget(GroupBox1, 1);
        auto *box = new QVBoxLayout(p3);
        box->setContentsMargins(4, 2, 4, 4);
        box->addLayout(grids, 1);
        box->addWidget(allTotal);
    }

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(4);
    page->addWidget(FlatGroupBox7);
    page->addWidget(p3, 1);
}

void SummaryPanel::enterPanel()
{
    // The goods list stays open after a search, so a later showing keeps the user's range, list
    // and detail title. Only the first showing sets the defaults.
    if (!ADOQuery4->isOpen()) {
        const QDate today = m_shell.clock.now().date();
        // The range starts 365 days before the clock's current day and ends on that day.
        dp3->setDate(today.addDays(-365));
        dp4->setDate(today);
        GroupBox1->setTitle(QString());
    }
    dp3->setFocus();
}

void SummaryPanel::hp3Click()
{
    // Equal dates pass, which gives a one-day range. Only a last day before the first is refused,
    // and the refusal leaves the old list as it is.
    if (dp3->date() > dp4->date()) {
        m_shell.prompter.message(kEndBeforeStart);
        dp3->setFocus();
        return;
    }
    formkit::guard(m_shell.prompter, [this] {
        // The statement is built before the close, so a throw while building it leaves the
        // previous list open.
        const summary_sql::Statement goods = summary_sql::goodsList(dp3->date(), dp4->date());
        // Closing first lets the new query replace the old. The currentChanged handler ignores
        // this close because the list is no longer open.
        ADOQuery4->close();
        ADOQuery4->setQuery(goods);
        ADOQuery4->open();
        // The total runs after the open, so it sees whether the new list has rows.
        showAllGoodsTotal();
    });
}

void SummaryPanel::showAllGoodsTotal()
{
    // An empty list clears the label instead of showing zeros, and no second query runs.
    if (!has_records(ADOQuery4)) {
        allTotal->clear();
        return;
    }
    const summary_sql::Statement total = summary_sql::allGoodsTotal(dp3->date(), dp4->date());
    // Column 0 of the total row is the quantity and column 1 the amount. The amount goes through
    // money before it is shown as plain text.
    const QSqlRecord r = m_shell.db.firstRow(total.sql, total.params);
    allTotal->setText(QStringLiteral("全部商品合计: 数量 %1 件, 金额 %2 元")
                          .arg(fun_lib::float_text(r.value(0).toDouble()),
                               money::plainText(money::fromDouble(r.value(1).toDouble()))));
}

void SummaryPanel::DataSource4DataChange()
{
    // Without rows the message is shown and both the detail list and its caption keep what they
    // held.
    if (!has_records(ADOQuery4)) {
        m_shell.prompter.message(kNothingSold);
        return;
    }
    // The name is read once and used both for the caption and for the detail statement. The guard
    // lambda takes it by reference, so it relies on the guard running the lambda before returning.
    const QVariant name = ADOQuery4->value(QStringLiteral("g_name"));
    // The caption reads as the goods name, then "在[", the first day, "至", the last day and
    // "]的销售汇总明细".
    GroupBox1->setTitle(name.toString() + QStringLiteral("在[") + dayText(dp3->date()) + QStringLiteral("至")
                        + dayText(dp4->date()) + QStringLiteral("]的销售汇总明细"));
    formkit::guard(m_shell.prompter, [this, &name] {
        // The detail is keyed by the goods name and the current row's brand together, so one name
        // sold under two brands gives two separate details.
        const summary_sql::Statement detail =
            summary_sql::detail(dp3->date(), dp4->date(), name, ADOQuery4->value(QStringLiteral("c_name")));
        ADOQuery5->close();
        ADOQuery5->setQuery(detail);
        ADOQuery5->open();
    });
}
