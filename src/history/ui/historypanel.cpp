/*
 * Lists the settled bills of a day range, optionally filtered by member card or holder and by
 * salesperson, in an upper grid fed by ADOQuery7. A lower grid, fed by ADOQuery2, shows the lines
 * of the current bill. A search rebuilds ADOQuery7's statement; its opened signal updates the
 * reprint and preview buttons. Its currentChanged signal reloads ADOQuery2 for the bill under the
 * cursor. The lines' context menu runs a return through ReturnService, reloads the bills keeping
 * their position and emits billChanged. Reprint, preview and day-close printing leave the panel
 * only as signals.
 */
#include "historypanel.h"

#include "billhistory.h"
#include "datagrid.h"
#include "dayclosedialog.h"
#include "formkit.h"
#include "funlib.h"
#include "gridexport.h"
#include "historycontrols.h"
#include "recordset.h"
#include "returnservice.h"
#include "textlimits.h"

#include <QAction>
#include <QIcon>
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using history_ui::named;

namespace {

// Index of the field-less "会员" entry in billColumns, counting from 0 at checkout_time. It must
// move with that entry, or the icon lands in another column.
constexpr int kMemberColumn = 6; // the bills grid's "会员" column

// Footers average the rate and sum the money columns; only back_money has its own footer format.
QList<GridColumn> billColumns()
{
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using F = GridColumn::Footer;
    return {
        {.field = QStringLiteral("checkout_time"), .title = QStringLiteral("结帐时间"), .width = 145, .alignment = left},
        {.field = QStringLiteral("ck_rate"), .title = QStringLiteral("折扣率"), .width = 61, .alignment = centre,
         .footer = F::Avg},
        {.field = QStringLiteral("ck_total"), .title = QStringLiteral("合计金额"), .width = 100, .alignment = right,
         .footer = F::Sum},
        {.field = QStringLiteral("get_money"), .title = QStringLiteral("收取现金"), .width = 91, .alignment = right,
         .footer = F::Sum},
        {.field = QStringLiteral("back_money"), .title = QStringLiteral("找回金额"), .width = 114, .alignment = right,
         .footer = F::Sum, .footerFormat = QStringLiteral("#.0#元")},
        {.field = QStringLiteral("check_man"), .title = QStringLiteral("营业员"), .width = 83, .alignment = centre},
        {QString(), QStringLiteral("会员"), {}, 20, left, {}, F::None, {}, {}},
        {.field = QStringLiteral("v_num"), .title = QStringLiteral("卡号"), .width = 70, .alignment = left},
        {.field = QStringLiteral("c_name"), .title = QStringLiteral("持卡人"), .width = 60, .alignment = left},
        {.field = QStringLiteral("ck_no"), .title = QStringLiteral("帐单号"), .width = 120, .alignment = centre},
    };
}

// Index of s_amount in lineColumns, counting from 0 at c_name. Columns 5 to 8 hold numbers, so
// their titles are right-aligned to match their values.
constexpr int kFirstRightTitled = 5; // the lines grid's number columns start here

QList<GridColumn> lineColumns()
{
    const QString goods = QStringLiteral("商品信息");
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {.field = QStringLiteral("c_name"), .title = QStringLiteral("品牌"), .width = 86, .alignment = left},
        {.field = QStringLiteral("g_name"), .title = QStringLiteral("名称"), .upperTitle = goods, .width = 140,
         .alignment = left},
        {.field = QStringLiteral("g_type"), .title = QStringLiteral("货号"), .upperTitle = goods, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("g_color"), .title = QStringLiteral("颜色"), .upperTitle = goods, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("g_style"), .title = QStringLiteral("尺码"), .upperTitle = goods, .width = 60,
         .alignment = centre},
        {.field = QStringLiteral("s_amount"), .title = QStringLiteral("销售数量"), .width = 60, .alignment = right},
        {.field = QStringLiteral("s_price"), .title = QStringLiteral("单价"), .width = 64, .alignment = right},
        {.field = QStringLiteral("s_rate"), .title = QStringLiteral("折扣"), .width = 64, .alignment = right},
        {.field = QStringLiteral("s_total"), .title = QStringLiteral("小计金额(折扣后)"), .width = 151, .alignment = right},
    };
}

// The member icon: a small card holder on an amber tile.
QPixmap memberIcon()
{
    // A rounded amber square, with a white circle for a head and a closed curve along the bottom
    // for shoulders.
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0x8A, 0x00));
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 2.5, 6, 6));
    QPainterPath body;
    body.moveTo(2.5, 15);
    body.cubicTo(3, 9.5, 13, 9.5, 13.5, 15);
    body.closeSubpath();
    p.drawPath(body);
    return icon;
}

// The wait cursor while a return runs, back to normal however it ends.
class WaitCursor {
public:
    // The restore runs in the destructor, so the cursor comes back even when returnLine throws.
    // Copying is deleted so one set is never restored twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The return prompt's line naming how the refund is paid back.
QString refundMethodLine(const SoldLine &line)
{
    // "\r\n" puts the refund method on its own line of the question.
    return QStringLiteral("\r\n退款方式:") + PayBook::caption(line.refundMethod);
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

HistoryPanel::HistoryPanel(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("p2"));
    // The bill list is paged by kLongListPageRows rows, since a wide range can list many bills.
    ADOQuery7 = named(new RecordSet(shell.db, this), "ADOQuery7");
    ADOQuery7->setPageSize(kLongListPageRows);
    ADOQuery2 = named(new RecordSet(shell.db, this), "ADOQuery2");
    // The bills grid's cell look uses ImageList1.first(), so the icon must be in the list before
    // that grid paints.
    ImageList1.append(QIcon(memberIcon()));
    buildControls();
    wireEvents();
}

HistoryPanel::~HistoryPanel() = default;

void HistoryPanel::buildControls()
{
    FlatGroupBox5 = named(new QGroupBox(QStringLiteral("请选择查询日期范围"), this), "FlatGroupBox5");
    Label11 = named(new QLabel(QStringLiteral("开始:"), FlatGroupBox5), "Label11");
    dp1 = formkit::datePicker(FlatGroupBox5, "dp1", formkit::DateLook::ShortEntry);
    Label10 = named(new QLabel(QStringLiteral("-"), FlatGroupBox5), "Label10");
    Label12 = named(new QLabel(QStringLiteral("结束:"), FlatGroupBox5), "Label12");
    dp2 = formkit::datePicker(FlatGroupBox5, "dp2", formkit::DateLook::ShortEntry);
    Label39 = named(new QLabel(QStringLiteral("会员卡号或持卡人:"), FlatGroupBox5), "Label39");
    et1 = named(new QLineEdit(FlatGroupBox5), "et1");
    textlimit::limit(et1, textlimit::kLine);
    Label44 = named(new QLabel(QStringLiteral("营业员:"), FlatGroupBox5), "Label44");
    et2 = named(new QLineEdit(FlatGroupBox5), "et2");
    textlimit::limit(et2, textlimit::kLine);
    formkit::setPixelSize(et1, formkit::kEntryPixels);
    formkit::setPixelSize(et2, formkit::kEntryPixels);
    hp1 = named(new QPushButton(QStringLiteral("查询"), FlatGroupBox5), "hp1");
    hp2 = named(new QPushButton(QStringLiteral("返回销售"), FlatGroupBox5), "hp2");
    hpp = named(new QPushButton(QStringLiteral("补打帐单"), FlatGroupBox5), "hpp");
    hpv = named(new QPushButton(QStringLiteral("预览"), FlatGroupBox5), "hpv");
    hpd = named(new QPushButton(QStringLiteral("日结报表"), FlatGroupBox5), "hpd");
    // Disabled until a search lists bills with reprinting allowed.
    hpp->setEnabled(false);
    hpv->setEnabled(false);
    Label39->setBuddy(et1);
    Label44->setBuddy(et2);
    Label11->setBuddy(dp1);
    Label12->setBuddy(dp2);
    {
        // Row 0 holds the dates on the left and the buttons on the right; the filters take row 1
        // across both columns.
        auto *box = new QGridLayout(FlatGroupBox5);
        box->setContentsMargins(8, 0, 8, 4);
        box->setVerticalSpacing(2);
        auto *dates = new QHBoxLayout;
        dates->addWidget(Label11);
        dates->addWidget(dp1);
        dates->addWidget(Label10);
        dates->addWidget(Label12);
        dates->addWidget(dp2);
        dates->addStretch(1);
        auto *filters = new QHBoxLayout;
        filters->addWidget(Label39);
        filters->addWidget(et1, 3);
        filters->addSpacing(12);
        filters->addWidget(Label44);
        filters->addWidget(et2, 2);
        auto *buttons = new QHBoxLayout;
        for (QPushButton *b : {hp1, hp2, hpp, hpv, hpd}) {
            b->setMinimumHeight(30);
            buttons->addWidget(b);
        }
        box->addLayout(dates, 0, 0);
        box->addLayout(buttons, 0, 1);
        box->addLayout(filters, 1, 0, 1, 2);
    }

    GroupBox2 = named(new QGroupBox(QStringLiteral("帐单"), this), "GroupBox2");
    DBGridEh6 = named(new DataGrid(GroupBox2), "DBGridEh6");
    DBGridEh6->setColumns(billColumns());
    history_ui::styleGrid(DBGridEh6);
    DBGridEh6->setRecordSet(ADOQuery7);
    // The member icon in the member column of every bill with a card.
    DBGridEh6->setCellLook([this](int row, int column, CellLook &look) {
        // The count check keeps the lookup inside the rows ADOQuery7 holds. A vip_id of 0 marks a
        // bill without a member.
        if (column == kMemberColumn && row < ADOQuery7->count()
            && ADOQuery7->value(row, QStringLiteral("vip_id")).toLongLong() != 0)
            look.picture = ImageList1.first();
    });
    {
        auto *box = new QVBoxLayout(GroupBox2);
        box->setContentsMargins(4, 2, 4, 4);
        box->addWidget(DBGridEh6);
    }

    DBGridEh1 = named(new DataGrid(this), "DBGridEh1");
    const QList<GridColumn> lines = lineColumns();
    DBGridEh1->setColumns(lines);
    // Runs from kFirstRightTitled to the last column, so columns added at the end get
    // right-aligned titles too.
    for (int column = kFirstRightTitled; column < lines.size(); ++column)
        DBGridEh1->setTitleAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    history_ui::styleGrid(DBGridEh1);
    DBGridEh1->setFooterVisible(false);
    DBGridEh1->setRecordSet(ADOQuery2);
    // A line below one piece (a return line, or a fraction) is drawn in red,
    // any other in black.
    DBGridEh1->setCellLook([this](int row, int, CellLook &look) {
        // The field check skips colouring while ADOQuery2 has no s_amount column. A line of -1 or
        // 0.5 is drawn red; a line of 1 or more is drawn black.
        if (row < ADOQuery2->count() && ADOQuery2->fieldIndex(QStringLiteral("s_amount")) >= 0)
            look.foreground = ADOQuery2->value(row, QStringLiteral("s_amount")).toDouble() < 1 ? QColor(Qt::red)
                                                                                              : QColor(Qt::black);
    });
    DBGridEh1->setMinimumHeight(90);

    Splitter1 = named(new QSplitter(Qt::Vertical, this), "Splitter1");
    Splitter1->setHandleWidth(6);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(GroupBox2);
    Splitter1->addWidget(DBGridEh1);
    // Extra height goes to the bills; the lines grid only keeps its share.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // The lines below start small, so a grown window shows many bills.
    Splitter1->setSizes({200, 150});

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    // N1 is connected in wireEvents.
    N1 = PopupMenu1->addAction(QStringLiteral("退货"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("换货"));
    N3->setObjectName(QStringLiteral("N3"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 4);
    page->setSpacing(4);
    page->addWidget(FlatGroupBox5);
    page->addWidget(Splitter1, 1);
}

void HistoryPanel::wireEvents()
{
    connect(hp1, &QPushButton::clicked, this, &HistoryPanel::hp1Click);
    connect(hpp, &QPushButton::clicked, this, &HistoryPanel::hppClick);
    connect(hpv, &QPushButton::clicked, this, &HistoryPanel::hpvClick);
    connect(hpd, &QPushButton::clicked, this, &HistoryPanel::hpdClick);
    // Enter in a date picker or a filter searches.
    for (QDateEdit *picker : {dp1, dp2}) {
        // interpretText commits half-typed date text first, so the search uses the date shown.
        formkit::KeyRouter::install(picker, {{Qt::Key_Return, [this, picker] {
                                                  picker->interpretText();
                                                  hp1Click();
                                              }}});
    }
    for (QLineEdit *filter : {et1, et2})
        formkit::KeyRouter::install(filter, {{Qt::Key_Return, [this] { hp1Click(); }}});

    // opened updates the buttons after each search; currentChanged reloads the lines whenever the
    // current bill moves.
    connect(ADOQuery7, &RecordSet::opened, this, &HistoryPanel::updateBillButtons);
    connect(ADOQuery7, &RecordSet::currentChanged, this, &HistoryPanel::DataSource7DataChange);

    // The lines' context menu (a right click, the Menu key or Shift+F10)
    // opens on the current line.
    DBGridEh1->setContextMenu(PopupMenu1);
    connect(N1, &QAction::triggered, this, &HistoryPanel::N1Click);
    // The bills export carries a line naming the picked range, read from the pickers when the
    // export runs. The lines export has none.
    enableGridExport(DBGridEh6, m_shell,
                     {QStringLiteral("历史帐单"), true, [this] { return exportRangeLine(dp1->date(), dp2->date()); }});
    enableGridExport(DBGridEh1, m_shell, {QStringLiteral("帐单明细"), false, {}});
}

bool HistoryPanel::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void HistoryPanel::enterPanel()
{
    // The range is preset only until the first search has shown a bill's lines.
    if (!ADOQuery2->isOpen()) {
        // The preset spans the thirty days before today through today. On later visits the range
        // of the last search stays, but the two filters are always cleared.
        const QDate today = m_shell.clock.now().date();
        dp1->setDate(today.addDays(-30));
        dp2->setDate(today);
    }
    et1->clear();
    et2->clear();
    dp1->setFocus();
}

bool HistoryPanel::rangeInOrder()
{
    // Equal dates pass, so a single day can be searched.
    if (dp1->date() <= dp2->date())
        return true;
    m_shell.prompter.message(QStringLiteral("结束日期比开始日期要早,请重新选择!"));
    dp2->setFocus();
    return false;
}

void HistoryPanel::hpdClick()
{
    if (!rangeInOrder())
        return;
    // The dialog deletes itself on close and blocks the whole application while open. Its print
    // request is forwarded to dayClosePrintRequested.
    auto *dialog = new DayCloseDialog(m_shell, dp1->date(), dp2->date(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    connect(dialog, &DayCloseDialog::printRequested, this, &HistoryPanel::dayClosePrintRequested);
    dialog->open();
}

void HistoryPanel::hp1Click()
{
    if (!rangeInOrder())
        return;
    // The title is set before the query, so it names the range even if the query fails.
    GroupBox2->setTitle(QStringLiteral("[") + dayText(dp1->date()) + QStringLiteral("至") + dayText(dp2->date())
                        + QStringLiteral("]的销售帐单记录"));
    run([this] {
        const history_sql::Statement bills =
            history_sql::bills(m_shell.db.dialect(), {dp1->date(), dp2->date(), et1->text(), et2->text()});
        // Closing, setting the query and opening again refires opened, which sets the buttons from
        // the new result.
        ADOQuery7->close();
        ADOQuery7->setQuery(bills);
        ADOQuery7->open();
    });
}

void HistoryPanel::updateBillButtons()
{
    const bool listed = has_records(ADOQuery7);
    // Reprint needs the print_ticket option and a listed bill; preview needs only a listed bill.
    hpp->setEnabled(m_shell.options().print_ticket && listed);
    hpv->setEnabled(listed);
}

QString HistoryPanel::currentBillNumber() const
{
    // Empty text when no bill is listed.
    return has_records(ADOQuery7) ? ADOQuery7->value(QStringLiteral("ck_no")).toString() : QString();
}

void HistoryPanel::hppClick()
{
    emit reprintRequested(currentBillNumber());
}

void HistoryPanel::hpvClick()
{
    // The check guards a click arriving while the list is empty.
    if (has_records(ADOQuery7))
        emit previewRequested(currentBillNumber());
}

void HistoryPanel::DataSource7DataChange()
{
    // Without bills (a search that found nothing) the lines of the bill shown
    // before stay.
    if (!has_records(ADOQuery7))
        return;
    run([this] {
        // The lines are fetched by the current bill's ck_no.
        const history_sql::Statement lines = history_sql::billLines(currentBillNumber());
        ADOQuery2->close();
        ADOQuery2->setQuery(lines);
        ADOQuery2->open();
    });
}

// The line is read fresh by its s_id, because the grid row may be stale. A line that is gone ends
// silently. A refusal is shown, and a declined question ends the return.
void HistoryPanel::N1Click()
{
    if (!has_records(ADOQuery2))
        return;
    run([this] {
        ReturnService returns(m_shell.db, m_shell.clock);
        const std::optional<SoldLine> line = returns.soldLine(ADOQuery2->value(QStringLiteral("s_id")).toLongLong());
        if (!line)
            return;
        if (const QString refusal = ReturnService::lineRefusal(*line); !refusal.isEmpty()) {
            m_shell.prompter.message(refusal);
            return;
        }
        if (!m_shell.prompter.askYesNo(QStringLiteral("退货提示"), QStringLiteral("确定对帐单: ") + line->billNumber
                                           + QStringLiteral("的商品:[ ") + line->goodsName
                                           + QStringLiteral(" ] 退货吗...") + refundMethodLine(*line)))
            return;
        // The box offers what is still returnable; a single piece goes back
        // without asking.
        QString typed = fun_lib::float_text(line->amount);
        // A line whose amount is not exactly 1 offers its remaining returnable quantity. Example:
        // a line of 3 with 1 already returned offers 2. A cancelled box ends the return.
        if (ReturnService::asksQuantity(*line)) {
            typed = fun_lib::float_text(line->returnable);
            if (!m_shell.prompter.inputText(QStringLiteral("退货数量"), QStringLiteral("请输入退货数量:\n"), typed))
                return;
        }
        // The typed or preset text is checked again, so an amount of 1 still passes through the
        // same rules.
        const QuantityCheck check = ReturnService::checkQuantity(*line, typed);
        if (!check.ok) {
            m_shell.prompter.message(check.message);
            return;
        }
        ReturnResult result;
        {
            WaitCursor wait;
            // returnLine reads the line again inside its transaction and returns Returned, Refused
            // or Failed with a message. The bills are reloaded while the wait cursor shows, and
            // only after a successful return.
            result = returns.returnLine(line->lineId, check.quantity, m_shell.options().admin);
            if (result.ok())
                reopen_keep_pos(ADOQuery7);
        }
        // The message is shown whatever the outcome; billChanged is emitted only when the return
        // went through.
        m_shell.prompter.message(result.message);
        if (result.ok())
            emit billChanged(line->billNumber);
    });
}
