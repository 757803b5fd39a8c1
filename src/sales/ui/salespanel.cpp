/*
 * The counter's sales entry page. A code or barcode is looked up into ADOQuery3, and the quantity
 * and price typed into e2 and e3 are saved through m_lines as a line of the session's current
 * bill, whose lines ADOQuery6 feeds to the grid. The shared BillSession holds the current bill,
 * the held bills and the line taken back for change; the panel calls ensureCurrent, takeBack,
 * switchTo, hold and finish on it and rebuilds the held list on heldChanged. Database work goes
 * through run. Settling is not done here: sp3Click only emits settleRequested, and afterCheckout
 * starts the next bill.
 */
#include "salespanel.h"

#include "datagrid.h"
#include "formkit.h"
#include "funlib.h"
#include "goodsinfobox.h"
#include "goodspicker.h"
#include "numberkeys.h"
#include "panelparts.h"
#include "recordset.h"
#include "sqldialect.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The four goods columns share one upper title so they sit under a single header. Only quantity
// and subtotal carry a sum footer.
QList<GridColumn> lineColumns()
{
    const QString goods = QStringLiteral("商品信息");
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using F = GridColumn::Footer;
    return {
        {.field = QStringLiteral("c_name"), .title = QStringLiteral("品牌"), .width = 60, .alignment = left},
        {.field = QStringLiteral("g_name"), .title = QStringLiteral("商品名称"), .upperTitle = goods, .width = 130,
         .alignment = left},
        {.field = QStringLiteral("g_type"), .title = QStringLiteral("货号"), .upperTitle = goods, .width = 60,
         .alignment = left},
        {.field = QStringLiteral("g_color"), .title = QStringLiteral("颜色"), .upperTitle = goods, .width = 60,
         .alignment = left},
        {.field = QStringLiteral("g_style"), .title = QStringLiteral("尺码"), .upperTitle = goods, .width = 60,
         .alignment = left},
        {.field = QStringLiteral("s_amount"), .title = QStringLiteral("销售数量"), .width = 34, .alignment = right,
         .footer = F::Sum},
        {.field = QStringLiteral("s_price"), .title = QStringLiteral("单价"), .width = 59, .alignment = right},
        {.field = QStringLiteral("s_total"), .title = QStringLiteral("小计"), .width = 81, .alignment = right,
         .footer = F::Sum},
    };
}

QPushButton *billButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = named(new QPushButton(caption, parent), name);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    button->setMinimumHeight(34);
    return button;
}

} // namespace


// Both record sets must exist before buildControls, because it binds the grid and the picker to
// them. showHeld runs last so the held list matches the session from the start.
SalesPanel::SalesPanel(Shell &shell, BillSession &session, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_session(session)
    , m_lines(shell.db)
{
    setObjectName(QStringLiteral("p1"));
    ADOQuery3 = named(new RecordSet(shell.db, this), "ADOQuery3");
    ADOQuery3->setPageSize(kLongListPageRows);
    ADOQuery6 = named(new RecordSet(shell.db, this), "ADOQuery6");
    buildControls();
    wireEvents();
    showHeld();
}

SalesPanel::~SalesPanel() = default;

void SalesPanel::buildControls()
{
    buildLookup();
    buildGoodsInfo();
    buildEntry();
    buildBillBoxes();
    layOutBoxes();
    buildPicker();

    for (QPushButton *b : {sp1, sp2, sp3, sp4, sp5})
        clickAtOnce(b);
    // Tab walks the inputs, then the bill lines and the held bills.
    QWidget::setTabOrder(e1, e2);
    QWidget::setTabOrder(e2, e3);
    QWidget::setTabOrder(e3, DBGridEh5->view());
    QWidget::setTabOrder(DBGridEh5->view(), lb1);
}

// Goods lookup.
void SalesPanel::buildLookup()
{
    FlatGroupBox1 = named(new QGroupBox(QStringLiteral("请输入商品信息:"), this), "FlatGroupBox1");
    Label1 = named(new QLabel(QStringLiteral("商品简码或条码:"), FlatGroupBox1), "Label1");
    e1 = named(new QLineEdit(FlatGroupBox1), "e1");
    e1->setFont(formkit::sized(e1->font(), 20));
    yp1 = named(new QToolButton(FlatGroupBox1), "yp1");
    yp1->setText(QStringLiteral(">>"));
    yp1->setToolTip(QStringLiteral("查询商品信息"));
    yp1->setFocusPolicy(Qt::NoFocus);
    {
        auto *box = new QGridLayout(FlatGroupBox1);
        box->addWidget(Label1, 0, 0, 1, 2);
        box->addWidget(e1, 1, 0);
        box->addWidget(yp1, 1, 1);
    }
}

// Current goods.
void SalesPanel::buildGoodsInfo()
{
    // The box builds its caption and value labels from these four rows. The pointers are read back
    // by index 0 to 3, so that order must match the list.
    FlatGroupBox8 = new GoodsInfoBox("FlatGroupBox8", QStringLiteral("商品信息"),
                                     {{"Label15", QStringLiteral("名称:"), "DBText1", "g_name"},
                                      {"Label16", QStringLiteral("货号:"), "DBText2", "g_type"},
                                      {"Label42", QStringLiteral("颜色:"), "DBText3", "g_color"},
                                      {"Label43", QStringLiteral("尺码:"), "DBText4", "g_style"}},
                                     this);
    Label15 = FlatGroupBox8->caption(0);
    DBText1 = FlatGroupBox8->value(0);
    Label16 = FlatGroupBox8->caption(1);
    DBText2 = FlatGroupBox8->value(1);
    Label42 = FlatGroupBox8->caption(2);
    DBText3 = FlatGroupBox8->value(2);
    Label43 = FlatGroupBox8->caption(3);
    DBText4 = FlatGroupBox8->value(3);
    fgb9 = named(new QGroupBox(QStringLiteral("库存数:"), FlatGroupBox8), "fgb9");
    Label41 = named(new QLabel(QStringLiteral("0"), fgb9), "Label41");
    Label41->setAlignment(Qt::AlignCenter);
    Label41->setStyleSheet(QStringLiteral("color:blue; font-weight:bold; font-size:18px;"));
    (new QVBoxLayout(fgb9))->addWidget(Label41);
    // The name takes the whole width; the stock count stands beside the rest.
    FlatGroupBox8->grid()->addWidget(DBText1, 0, 1, 1, 2);
    FlatGroupBox8->grid()->addWidget(fgb9, 1, 2, 3, 1);
}

// Quantity and price.
void SalesPanel::buildEntry()
{
    FlatGroupBox2 = named(new QGroupBox(QStringLiteral("请输入数量及单价"), this), "FlatGroupBox2");
    Label2 = named(new QLabel(QStringLiteral("数量:"), FlatGroupBox2), "Label2");
    // The quantity and price start at "0", the same value Button1Click falls back to for text that
    // is not a number.
    e2 = named(new QLineEdit(QStringLiteral("0"), FlatGroupBox2), "e2");
    Label3 = named(new QLabel(QStringLiteral("价格:"), FlatGroupBox2), "Label3");
    e3 = named(new QLineEdit(QStringLiteral("0"), FlatGroupBox2), "e3");
    e2->setFont(formkit::sized(e2->font(), 20));
    e3->setFont(formkit::sized(e3->font(), 20));
    sp1 = named(new QPushButton(QStringLiteral("保存(&OK)"), FlatGroupBox2), "sp1");
    sp2 = named(new QPushButton(QStringLiteral("重新输入(&C)"), FlatGroupBox2), "sp2");
    sp1->setFocusPolicy(Qt::NoFocus);
    sp2->setFocusPolicy(Qt::NoFocus);
    // Shown only while a line taken back from the bill is under change; sp2Click shows and hides
    // it.
    Label27 = named(new QLabel(QStringLiteral("当前准备修改!"), FlatGroupBox2), "Label27");
    Label27->setStyleSheet(QStringLiteral("color:red; font-weight:bold;"));
    Label27->hide();
    {
        auto *box = new QGridLayout(FlatGroupBox2);
        box->addWidget(Label2, 0, 0);
        box->addWidget(e2, 0, 1, 1, 2);
        box->addWidget(Label3, 1, 0);
        box->addWidget(e3, 1, 1, 1, 2);
        box->addWidget(sp1, 2, 1);
        box->addWidget(sp2, 2, 2);
        box->addWidget(Label27, 3, 1, 1, 2);
    }
}

// Bill total, bill buttons, held bills, the bill lines and the status line.
void SalesPanel::buildBillBoxes()
{
    FlatGroupBox4 = named(new QGroupBox(QStringLiteral("当前销售信息"), this), "FlatGroupBox4");
    FlatGroupBox4->setStyleSheet(QStringLiteral("QGroupBox#FlatGroupBox4 { background:#d8f0ee; }"));
    Label5 = named(new QLabel(QStringLiteral("合计金额:"), FlatGroupBox4), "Label5");
    Label6 = named(new QLabel(QStringLiteral("0"), FlatGroupBox4), "Label6");
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:30px;"));
    {
        auto *box = new QVBoxLayout(FlatGroupBox4);
        box->addWidget(Label5);
        box->addWidget(Label6, 1);
    }
    sp3 = billButton(this, "sp3", QStringLiteral("本单结帐(&F)"));
    sp4 = billButton(this, "sp4", QStringLiteral("撤消本单(&N)"));
    sp5 = billButton(this, "sp5", QStringLiteral("暂时挂单(&E)"));
    for (QPushButton *b : {sp3, sp4, sp5}) {
        // The bill buttons start disabled. Button5Click and DataSource5DataChange enable them only
        // while the bill has lines.
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    tpg1 = named(new QGroupBox(QStringLiteral("当前挂单记录"), this), "tpg1");
    lb1 = named(new QListWidget(tpg1), "lb1");
    (new QVBoxLayout(tpg1))->addWidget(lb1);
    tpg1->setFixedWidth(170);
    // The box keeps its place while hidden, so nothing jumps when a bill is held.
    QSizePolicy held = tpg1->sizePolicy();
    held.setRetainSizeWhenHidden(true);
    tpg1->setSizePolicy(held);
    tpg1->hide();

    fgb6 = named(new QGroupBox(QStringLiteral("当前没有帐单在销售..."), this), "fgb6");
    DBGridEh5 = named(new DataGrid(fgb6), "DBGridEh5");
    DBGridEh5->setColumns(lineColumns());
    DBGridEh5->setRowHeight(25);
    DBGridEh5->setRecordSet(ADOQuery6);
    (new QVBoxLayout(fgb6))->addWidget(DBGridEh5);

    Label37 = named(new QLabel(QStringLiteral("当前时间:"), this), "Label37");
    Label38 = named(new QLabel(this), "Label38");
    Label26 = named(new QLabel(QStringLiteral("注意:当前未结帐帐单将在系统关闭后自动清除!"), this), "Label26");
    Label26->setStyleSheet(QStringLiteral("color:#b00000;"));
}

// Entry on the left, the bill on the right, the status line below.
void SalesPanel::layOutBoxes()
{
    auto *left = new QVBoxLayout;
    left->addWidget(FlatGroupBox1);
    left->addWidget(FlatGroupBox8);
    left->addWidget(FlatGroupBox2);
    left->addStretch(1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(sp3);
    buttons->addWidget(sp4);
    buttons->addWidget(sp5);
    auto *top = new QHBoxLayout;
    top->addWidget(FlatGroupBox4, 1);
    top->addLayout(buttons);
    top->addWidget(tpg1);

    auto *topRow = new QWidget(this);
    topRow->setLayout(top);
    topRow->setFixedHeight(118);
    top->setContentsMargins(0, 0, 0, 0);
    auto *right = new QVBoxLayout;
    right->addWidget(topRow);
    right->addWidget(fgb6, 1);

    auto *columns = new QHBoxLayout;
    auto *leftHolder = new QWidget(this);
    leftHolder->setLayout(left);
    leftHolder->setFixedWidth(280);
    left->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(leftHolder);
    columns->addLayout(right, 1);

    auto *status = new QHBoxLayout;
    status->addWidget(Label37);
    status->addWidget(Label38);
    status->addStretch(1);
    status->addWidget(Label26);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(6, 4, 6, 4);
    page->addLayout(columns, 1);
    page->addLayout(status);
}

// The goods picker covers the whole panel when shown.
void SalesPanel::buildPicker()
{
    gb7 = new GoodsPicker(ADOQuery3, this);
    gb7->setAutoFillBackground(true);
    Label14 = gb7->Label14;
    e8 = gb7->e8;
    e8->setFont(formkit::sized(e8->font(), 20));
    pp1 = gb7->pp1;
    pp2 = gb7->pp2;
    DBGridEh2 = gb7->DBGridEh2;
    DBGridEh2->setRowHeight(30);
    DBGridEh2->setTitleHeight(35);
    gb7->hide();
}

void SalesPanel::wireEvents()
{
    // The code is mirrored into the picker's search field, so pp1Click searches with the same text
    // when several goods match.
    connect(e1, &QLineEdit::textChanged, this, [this] { e8->setText(e1->text().trimmed()); });
    // Enter on an empty code does nothing, so a stray Enter does not run a lookup.
    connect(e1, &QLineEdit::returnPressed, this, [this] {
        if (!e1->text().trimmed().isEmpty())
            yp1Click();
    });
    connect(yp1, &QToolButton::clicked, this, &SalesPanel::yp1Click);
    connect(gb7, &GoodsPicker::searchAsked, this, &SalesPanel::pp1Click);
    connect(pp2, &QPushButton::clicked, this, &SalesPanel::pp2Click);
    // The focus moves to the quantity before pp2Click hides the picker and, with auto price on,
    // takes the chosen row's price.
    connect(gb7, &GoodsPicker::rowChosen, this, [this] {
        e2->setFocus();
        pp2Click();
    });
    connect(gb7, &GoodsPicker::escaped, this, &SalesPanel::closePicker);

    // Each move in the goods set refreshes the info box, the price lock and the stock. Closing the
    // set zeroes the stock label, so no stale stock stays on screen.
    connect(ADOQuery3, &RecordSet::currentChanged, this, &SalesPanel::DataSource2DataChange);
    connect(ADOQuery3, &RecordSet::aboutToClose, this, [this] { Label41->setText(QStringLiteral("0")); });

    // Up and Down walk between code, quantity and price, and Enter in the quantity jumps to the
    // price. Enter in the price goes to e3Key, which saves the line.
    NumberKeys::attach(e2, focusMoves({{Qt::Key_Up, e1}, {Qt::Key_Down, e3}, {Qt::Key_Return, e3}}));
    NumberKeys::attach(e3, focusMoves({{Qt::Key_Up, e2}}, [this](QKeyEvent *key) { return e3Key(key); }));
    // Each text change is first checked for a barcode that landed in the wrong field. Otherwise
    // the preview total is recomputed.
    connect(e2, &QLineEdit::textChanged, this, [this] {
        if (!scanToCode(e2))
            Button1Click(e2);
    });
    connect(e3, &QLineEdit::textChanged, this, [this] {
        if (!scanToCode(e3))
            Button1Click(e3);
    });
    // Only a finish that comes after the focus has left the field recomputes the preview; a finish
    // while the field still has focus is skipped.
    connect(e3, &QLineEdit::editingFinished, this, [this] {
        if (!e3->hasFocus())
            Button1Click(e3);
    });

    connect(sp1, &QPushButton::clicked, this, &SalesPanel::sp1Click);
    connect(sp2, &QPushButton::clicked, this, &SalesPanel::sp2Click);
    connect(sp3, &QPushButton::clicked, this, &SalesPanel::sp3Click);
    connect(sp4, &QPushButton::clicked, this, &SalesPanel::sp4Click);
    connect(sp5, &QPushButton::clicked, this, &SalesPanel::sp5Click);
    connect(lb1, &QListWidget::itemDoubleClicked, this, &SalesPanel::lb1DblClick);
    // Enter in the held bills switches, as a double-click does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The widget context limits these keys to the moments when the held list itself has focus.
        auto *enter = new QShortcut(QKeySequence(key), lb1);
        enter->setContext(Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, &SalesPanel::lb1DblClick);
    }
    connect(DBGridEh5, &DataGrid::rowDoubleClicked, this, &SalesPanel::DBGridEh5DblClick);
    connect(DBGridEh5, &DataGrid::enterPressed, this, &SalesPanel::DBGridEh5DblClick);
    connect(DBGridEh5, &DataGrid::deletePressed, this, &SalesPanel::DBGridEh5DeleteKey);
    connect(ADOQuery6, &RecordSet::currentChanged, this, &SalesPanel::DataSource5DataChange);
    connect(&m_session, &BillSession::heldChanged, this, &SalesPanel::showHeld);
}

// Wraps a handler in the form kit's guard with the shell's prompter. sp1Click uses the returned
// bool to tell that a handler did not run through.
bool SalesPanel::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void SalesPanel::focusCode()
{
    e1->setFocus();
}

void SalesPanel::focusCodeSelected()
{
    e1->setFocus();
    e1->selectAll();
}

// Entering the panel closes the picker, zeroes the stock and shows the stock box only to admins.
// Through Button4Click it then makes sure a current bill exists and reloads its lines.
void SalesPanel::enterPanel()
{
    gb7->lower();
    gb7->hide();
    Label41->setText(QStringLiteral("0"));
    fgb9->setVisible(m_shell.options().admin);
    Button4Click();
}

void SalesPanel::tick(const QString &clockText)
{
    // Re-syncs the held box's visibility with the list on each tick, besides showing the clock
    // text.
    tpg1->setVisible(lb1->count() > 0);
    Label38->setText(clockText);
}

// Re-applies the options that act at once: stock visibility and value for admins, the price lock,
// and the bill total and buttons.
void SalesPanel::followOptions()
{
    fgb9->setVisible(m_shell.options().admin);
    showStock();
    followPriceLock();
    Button5Click();
}

// Rebuilds the list from the session and restores the selection by its text. For example, if "B2"
// was selected and the held bills are now B1 and B3, nothing is selected. The box hides when the
// list is empty; its retained size keeps the layout still.
void SalesPanel::showHeld()
{
    const QString selected = lb1->currentItem() ? lb1->currentItem()->text() : QString();
    lb1->clear();
    lb1->addItems(m_session.held());
    const auto again = lb1->findItems(selected, Qt::MatchExactly);
    if (!again.isEmpty())
        lb1->setCurrentItem(again.front());
    tpg1->setVisible(lb1->count() > 0);
}

// ---- goods lookup -----------------------------------------------------

void SalesPanel::openGoodsQuery(const QString &sql, const Params &params)
{
    // The set is closed first, so a new query never runs on an open set, and aboutToClose zeroes
    // the stock before the new rows arrive.
    closeGoodsQuery();
    ADOQuery3->setQuery(sql, params);
    ADOQuery3->open();
}

void SalesPanel::closeGoodsQuery()
{
    ADOQuery3->close();
}

// The lookup branches on the hit count. With none it reports and selects the code; with one it
// moves to the quantity and, with auto price on, fills in the list price. With several it opens
// the picker over the whole panel and focuses its grid.
void SalesPanel::yp1Click()
{
    run([this] {
        const goodssearch::Query search = sales_sql::codeSearch(m_shell.db, e1->text().trimmed());
        openGoodsQuery(search.sql, search.params);
        if (ADOQuery3->count() == 0) {
            m_shell.prompter.message(QStringLiteral("代码[ ") + e1->text() + QStringLiteral(" ]不存在!"));
            // The next scan replaces the bad code instead of joining it.
            focusCodeSelected();
        } else if (ADOQuery3->count() == 1) {
            e2->setFocus();
            if (m_shell.options().auto_input_price)
                e3->setText(fun_lib::float_text(ADOQuery3->value(QStringLiteral("s_price")).toDouble()));
        } else {
            gb7->setGeometry(rect());
            gb7->show();
            gb7->raise();
            DBGridEh2->view()->setFocus();
        }
    });
}

void SalesPanel::pp1Click()
{
    // An empty search text is ignored, so the current rows stay.
    const QString text = e8->text().trimmed();
    if (text.isEmpty())
        return;
    run([this, text] {
        const goodssearch::Query search = sales_sql::pickerSearch(m_shell.db, text);
        openGoodsQuery(search.sql, search.params);
    });
}

void SalesPanel::pp2Click()
{
    // With auto price on, the price follows the current picker row, or is cleared when there is
    // none. followPriceLock then overrides it with the list price when the price is locked.
    gb7->lower();
    if (m_shell.options().auto_input_price)
        e3->setText(has_records(ADOQuery3)
                        ? fun_lib::float_text(ADOQuery3->value(QStringLiteral("s_price")).toDouble())
                        : QString());
    gb7->hide();
    followPriceLock();
}

// Escaping also closes the goods query, so no goods remains selected for sp1Click to save.
void SalesPanel::closePicker()
{
    gb7->lower();
    gb7->hide();
    closeGoodsQuery();
    focusCodeSelected();
}

void SalesPanel::showGoodsInfo()
{
    FlatGroupBox8->showGoods(ADOQuery3);
}

// The stock is only looked up for admins with a goods row. When the stock lookup gives nothing,
// "0" is shown.
void SalesPanel::showStock()
{
    if (!has_records(ADOQuery3) || !m_shell.options().admin)
        return;
    run([this] {
        const auto stock = m_lines.stockOf(ADOQuery3->value(QStringLiteral("g_id")).toLongLong());
        Label41->setText(stock ? fun_lib::float_text(*stock) : QStringLiteral("0"));
    });
}

void SalesPanel::DataSource2DataChange()
{
    showGoodsInfo();
    followPriceLock();
    showStock();
}

// ---- quantity and price -----------------------------------------------

std::optional<double> SalesPanel::currentListPrice() const
{
    if (!has_records(ADOQuery3))
        return std::nullopt;
    return ADOQuery3->value(QStringLiteral("s_price")).toDouble();
}

// The price becomes read-only, and takes the list price, when BillLines::priceLocked says so for
// the current row's list price and the can_modidy option. With no goods row the price is unlocked.
void SalesPanel::followPriceLock()
{
    const auto listPrice = currentListPrice();
    const bool locked = listPrice && BillLines::priceLocked(*listPrice, m_shell.options().can_modidy);
    e3->setReadOnly(locked);
    if (locked)
        e3->setText(fun_lib::float_text(*listPrice));
}

// Enter saves the line and is consumed. On a locked price, any key that would change the text is
// swallowed with a message; arrows, Tab and copy still pass, because changesText is false for
// them.
bool SalesPanel::e3Key(QKeyEvent *key)
{
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        sp1Click();
        return true;
    }
    if (!e3->isReadOnly() || !changesText(key))
        return false;
    m_shell.prompter.message(QStringLiteral("当前限制更改单价"));
    return true;
}

// A barcode scanned while the quantity or price had focus lands in that field and is moved to the
// code field. The signals are blocked while both fields are reset to "0", so the reset does not
// come back through scanToCode; Button1Click is then run once by hand to refresh the preview.
bool SalesPanel::scanToCode(QLineEdit *edit)
{
    if (!BillLines::looksLikeBarcode(edit->text()))
        return false;
    const QString digits = fun_lib::ascii_number_text(edit->text()).trimmed();
    {
        const QSignalBlocker quantity(e2);
        const QSignalBlocker price(e3);
        e2->setText(QStringLiteral("0"));
        e3->setText(QStringLiteral("0"));
    }
    Button1Click(e2);
    // The rest of the scan and its Enter reach the code field, which has
    // the focus from now on, and look the goods up.
    e1->setText(digits);
    // The cursor is put at the end without a selection, so the following scanned keystrokes append
    // to the code instead of replacing it.
    e1->setFocus();
    e1->deselect();
    e1->end(false);
    return true;
}

void SalesPanel::Button1Click(QLineEdit *changed)
{
    const auto normalise = [](QLineEdit *edit) {
        if (!fun_lib::is_number(edit->text().trimmed()))
            edit->setText(QStringLiteral("0"));
    };
    // The changed field is checked first. Then both inputs are checked, and any whose trimmed text
    // is not a number is reset to "0".
    normalise(changed);
    normalise(e2);
    normalise(e3);
    // A text that does not convert ("." on its way to ".5") previews as
    // nothing; only the save reports it.
    const auto quantity = numberIn(e2->text());
    const auto price = numberIn(e3->text());
    // The preview is money::lineAmount of quantity and price, formatted by the shell and written
    // into the total label; Button5Click writes the bill total back there.
    Label6->setText(quantity && price ? m_shell.amountText(money::lineAmount(*quantity, *price)) : QString());
}

void SalesPanel::sp1Click()
{
    // refused marks a refusal the handler reported itself, and a false ran marks a handler that
    // failed. Either way the code is selected for a fresh scan.
    bool refused = false;
    const bool ran = run([&] {
        if (!has_records(ADOQuery3)) {
            m_shell.prompter.message(QStringLiteral("请选择商品名称.."));
            refused = true;
            return;
        }
        LineEntry entry;
        entry.goodsId = ADOQuery3->value(QStringLiteral("g_id")).toLongLong();
        entry.goodsName = ADOQuery3->value(QStringLiteral("g_name")).toString();
        entry.quantity = fun_lib::field_float(QStringLiteral("数量"), e2->text());
        const double listPrice = ADOQuery3->value(QStringLiteral("s_price")).toDouble();
        // When the price is locked, the list price is saved and the text in e3 is not read at all.
        entry.price = BillLines::priceLocked(listPrice, m_shell.options().can_modidy)
            ? listPrice
            : fun_lib::field_float(QStringLiteral("价格"), e3->text());
        // The line goes into the session's current bill, taken through ensureCurrent, and carries
        // the line under change, if any, so the save can replace it.
        entry.billNumber = m_session.ensureCurrent();
        entry.lineUnderChange = m_session.lineUnderChange();

        const LineResult result = m_lines.save(entry, m_shell.options(), m_shell.nowText());
        if (!result.ok()) {
            m_shell.prompter.message(result.message);
            refused = true;
            return;
        }
        // The change ends only after a successful save, so a refused save leaves the line still
        // under change. On success the lines reload at the same row, the inputs reset and the
        // total is refreshed.
        m_session.endChange();
        reopen_keep_pos(ADOQuery6);
        sp2Click();
        Button5Click();
    });
    if (!ran || refused)
        focusCodeSelected();
}

void SalesPanel::sp2Click()
{
    // Two modes. With no change under way, it clears the inputs, emits inputsReset and refreshes
    // the bill buttons. During a change with a current line, it takes that line back, loads its
    // goods, quantity and price into the inputs and shows the change notice.
    run([this] {
        closeGoodsQuery();
        if (!m_session.changing()) {
            e1->clear();
            e2->setText(QStringLiteral("0"));
            e3->setText(QStringLiteral("0"));
            emit inputsReset();
            Button5Click();
            e1->setFocus();
            Label27->hide();
        } else if (has_records(ADOQuery6)) {
            m_session.takeBack(ADOQuery6->value(QStringLiteral("s_id")).toLongLong());
            openGoodsQuery(sales_sql::goodsById(), {ADOQuery6->value(QStringLiteral("g_id"))});
            e2->setText(fun_lib::float_text(ADOQuery6->value(QStringLiteral("s_amount")).toDouble()));
            e3->setText(fun_lib::float_text(ADOQuery6->value(QStringLiteral("s_price")).toDouble()));
            followPriceLock();
            Label27->show();
            e2->setFocus();
        }
    });
}

// ---- the bill -----------------------------------------------------------

void SalesPanel::reloadLines()
{
    // The lines set is rebound to the session's current bill number each time, so it follows
    // switches and new bills.
    ADOQuery6->close();
    ADOQuery6->setQuery(sales_sql::billLines(), {m_session.current()});
    ADOQuery6->open();
}

void SalesPanel::Button4Click()
{
    // A fresh start: a current bill is ensured, its lines are reloaded and the inputs are reset.
    run([this] {
        m_session.ensureCurrent();
        reloadLines();
        sp2Click();
    });
}

void SalesPanel::Button5Click()
{
    // The bill buttons are enabled only while the bill has lines. The total comes from m_lines for
    // the ck_no of the current line and shows "0" when there is none.
    run([this] {
        const bool any = has_records(ADOQuery6);
        sp3->setEnabled(any);
        sp4->setEnabled(any);
        sp5->setEnabled(any);
        if (!any) {
            Label6->setText(QStringLiteral("0"));
            return;
        }
        const auto total = m_lines.total(ADOQuery6->value(QStringLiteral("ck_no")).toString());
        Label6->setText(total ? m_shell.amountText(*total) : QStringLiteral("0"));
    });
}

void SalesPanel::DataSource5DataChange()
{
    // Each move in the lines set refreshes the total and names the bill in the cancel tooltip and
    // the grid title. With no rows, the buttons are disabled and the title is reset.
    if (has_records(ADOQuery6)) {
        Button5Click();
        run([this] {
            const QString bill = ADOQuery6->value(QStringLiteral("ck_no")).toString();
            sp4->setToolTip(QStringLiteral("撤消帐单:[ ") + bill + QStringLiteral(" ]"));
            fgb6->setTitle(QStringLiteral("当前帐单:[ ") + bill + QStringLiteral(" ]正在进行中的销售清单"));
        });
    } else {
        sp3->setEnabled(false);
        sp4->setEnabled(false);
        sp5->setEnabled(false);
        fgb6->setTitle(QStringLiteral("当前没有帐单在销售..."));
    }
}

void SalesPanel::DBGridEh5DblClick()
{
    // A double-click or Enter on a line takes that line back for change and loads it into the
    // inputs.
    if (!has_records(ADOQuery6))
        return;
    m_session.takeBack(ADOQuery6->value(QStringLiteral("s_id")).toLongLong());
    sp2Click();
}

void SalesPanel::DBGridEh5DeleteKey()
{
    if (!has_records(ADOQuery6))
        return;
    // The question names the line's goods details. After a yes, the line is deleted by its s_id,
    // the lines reopen at the same position and the total is refreshed.
    run([this] {
        const auto text = [this](const char *field) { return ADOQuery6->value(QString::fromLatin1(field)).toString(); };
        const QString question = QStringLiteral("确定撤消[") + text("g_name") + u'(' + text("c_name")
            + QStringLiteral("\r\n货号:") + text("g_type") + QStringLiteral(",颜色:") + text("g_color")
            + QStringLiteral("\r\n尺码为:") + text("g_style") + QStringLiteral("吗?\r\n\r\n")
            + QStringLiteral("提示:撤消后将不可恢复,只能重新输入..");
        if (!m_shell.prompter.askYesNo(QStringLiteral("撤消商品提示"), question))
            return;
        m_lines.deleteLine(ADOQuery6->value(QStringLiteral("s_id")).toLongLong());
        reopen_keep_pos(ADOQuery6);
        Button5Click();
        e1->setFocus();
    });
}

void SalesPanel::sp3Click()
{
    if (!has_records(ADOQuery6))
        return;
    // The total is refreshed before settleRequested, so the checkout starts from the current sum;
    // the settling itself is left to whoever receives the signal.
    Button5Click();
    emit settleRequested();
}

void SalesPanel::sp4Click()
{
    if (!has_records(ADOQuery6))
        return;
    // The bill number is taken before finish, so the cancel after it still names the bill the
    // question showed. Button4Click then starts a fresh one.
    const QString bill = m_session.current();
    const QString question = QStringLiteral("确定撤消[") + bill + QStringLiteral("]吗?\r\n\r\n")
        + QStringLiteral("提示:撤消后将删除该帐单..");
    if (!m_shell.prompter.askYesNo(QStringLiteral("撤消帐单提示"), question))
        return;
    run([this, bill] {
        m_session.finish();
        m_lines.cancel(bill);
        Button4Click();
    });
}

void SalesPanel::sp5Click()
{
    if (!has_records(ADOQuery6))
        return;
    // Holds the current bill in the session, then starts a fresh one through Button4Click.
    m_session.hold();
    Button4Click();
}

void SalesPanel::lb1DblClick()
{
    if (lb1->count() == 0 || !lb1->currentItem())
        return;
    const QString target = lb1->currentItem()->text();
    // When a line is under change, the user is offered a save first. A yes runs sp1Click against
    // the current bill before the switch.
    if (m_session.changing() && has_records(ADOQuery6)
        && m_shell.prompter.askYesNo(QStringLiteral("准备转换帐单提示"),
                                     QStringLiteral("当前记录正在修改,是否需要保存,再转换帐单?")))
        sp1Click();
    // A line taken back belongs to the bill left behind: the change ends here,
    // so that it can never be saved into the other bill.
    const bool wasChanging = m_session.changing();
    run([this, target] {
        m_session.switchTo(target);
        reloadLines();
    });
    // After the switch, sp2Click resets the entry, and only when a change was under way before it.
    if (wasChanging)
        sp2Click();
    e1->setFocus();
}

// After a checkout, the goods query is closed, the session's bill is finished and a fresh bill
// begins with reset inputs.
void SalesPanel::afterCheckout()
{
    closeGoodsQuery();
    m_session.finish();
    Button4Click();
}
