/*
 * Runs the stock-in page. On the left, a code or barcode looks up goods into ADOQuery2, and an
 * amount, price and date then save a pending record through StockIn. On the right, ADOQuery1 lists
 * pending records, filtered by the name chosen in fcb1 and by the code being typed. When a code
 * matches several goods, a picker over the same ADOQuery2 covers the list through a stacked
 * widget. The buttons commit or cancel all listed records or only the current one. Signals tell
 * the window to refresh its lists and the stock table. m_busy marks a running commit so that the
 * window can put off closing.
 */
#include "stockinpage.h"

#include "datagrid.h"
#include "formkit.h"
#include "funlib.h"
#include "goodsinfobox.h"
#include "goodspicker.h"
#include "gridexport.h"
#include "inventorycommon.h"
#include "inventoryqueries.h"
#include "recordset.h"
#include "stockin.h"
#include "textlimits.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace inventory_ui;
using formkit::KeyRouter;
using formkit::named;

namespace {

// The set is closed before the new query is set and opened, so every lookup starts from a fresh
// result.
void openGoods(Database &db, RecordSet *goods, const QString &code)
{
    const inventory_sql::Query query = inventory_sql::goodsByCode(db, code);
    goods->close();
    goods->setQuery(query);
    goods->open();
}

} // namespace

StockInPage::StockInPage(Shell &shell, StockIn &stockIn, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_stockIn(stockIn)
{
    // ADOQuery1 holds the pending records and ADOQuery2 holds the goods found for a code.
    ADOQuery1 = named(new RecordSet(shell.db, this), "ADOQuery1");
    ADOQuery2 = named(new RecordSet(shell.db, this), "ADOQuery2");
    // The widgets must exist before wireEvents connects to them.
    buildControls();
    wireEvents();
}

void StockInPage::buildControls()
{
    // Entry on the left, the pending list on the right.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(buildEntry());
    layout->addLayout(buildList(), 1);
    enableGridExport(DBGridEh4, m_shell, {QStringLiteral("待入库商品"), false, {}});
}

QWidget *StockInPage::buildEntry()
{
    auto *holder = new QWidget(this);
    f2 = named(new QLineEdit(holder), "f2");
    textlimit::limit(f2, textlimit::kLine);
    f2->setAccessibleName(QStringLiteral("商品简码或条码"));
    formkit::setPixelSize(f2, 20);
    fb1 = named(new QPushButton(QStringLiteral(">>"), holder), "fb1");
    // The button takes no focus, so clicking it leaves the focus where the lookup moves it.
    fb1->setFocusPolicy(Qt::NoFocus);

    fgb1 = new GoodsInfoBox("fgb1", QStringLiteral("入库商品信息"),
                            {{"Label30", QStringLiteral("品牌:"), "DBText1", "c_name"},
                             {"Label31", QStringLiteral("名称:"), "DBText2", "g_name"},
                             {"Label32", QStringLiteral("货号:"), "DBText3", "g_type"},
                             {"Label33", QStringLiteral("颜色:"), "DBText4", "g_color"},
                             {"Label34", QStringLiteral("尺码:"), "DBText5", "g_style"}},
                            holder);
    // The rows of the box are read in the order they were given: brand, name, article number,
    // colour and size.
    DBText1 = fgb1->value(0);
    DBText2 = fgb1->value(1);
    DBText3 = fgb1->value(2);
    DBText4 = fgb1->value(3);
    DBText5 = fgb1->value(4);
    // The box stays hidden until showChosenGoods finds goods in ADOQuery2.
    fgb1->hide();

    Label2 = named(new QLabel(QStringLiteral("入库数量:"), holder), "Label2");
    fe1 = named(new QLineEdit(QStringLiteral("0"), holder), "fe1");
    textlimit::limit(fe1, textlimit::kNumber);
    Label3 = named(new QLabel(QStringLiteral("进货价格:"), holder), "Label3");
    fe2 = named(new QLineEdit(QStringLiteral("0"), holder), "fe2");
    textlimit::limit(fe2, textlimit::kNumber);
    Label4 = named(new QLabel(QStringLiteral("入库日期:"), holder), "Label4");
    dp3 = formkit::datePicker(holder, "dp3");
    Label15 = named(new QLabel(QStringLiteral("注:负数表示调出或是退货"), holder), "Label15");
    Label16 = named(new QLabel(QStringLiteral("库存减少"), holder), "Label16");
    Label16->setStyleSheet(QStringLiteral("color:red;"));
    fb2 = named(new QPushButton(QStringLiteral("保存(&S)"), holder), "fb2");
    fb3 = named(new QPushButton(QStringLiteral("重置(&C)"), holder), "fb3");
    Label2->setBuddy(fe1);
    Label3->setBuddy(fe2);
    Label4->setBuddy(dp3);

    auto *code = new QHBoxLayout;
    code->addWidget(f2, 1);
    code->addWidget(fb1);
    auto *numbers = new QGridLayout;
    numbers->addWidget(Label2, 0, 0);
    numbers->addWidget(fe1, 0, 1);
    numbers->addWidget(Label3, 1, 0);
    numbers->addWidget(fe2, 1, 1);
    numbers->addWidget(Label4, 2, 0);
    numbers->addWidget(dp3, 2, 1);
    auto *saving = new QHBoxLayout;
    saving->addWidget(fb2);
    saving->addWidget(fb3);
    auto *entry = new QVBoxLayout(holder);
    entry->setContentsMargins(0, 0, 0, 0);
    entry->addLayout(code);
    entry->addWidget(fgb1);
    entry->addLayout(numbers);
    entry->addWidget(Label15);
    entry->addWidget(Label16);
    entry->addLayout(saving);
    entry->addStretch(1);
    holder->setFixedWidth(280);
    return holder;
}

QLayout *StockInPage::buildList()
{
    Label10 = named(new QLabel(QStringLiteral("当前已记录的未入库记录清单"), this), "Label10");
    textlimit::elideLongText(Label10);
    formkit::setPixelSize(Label10, 18);
    Label17 = named(new QLabel(QStringLiteral("显示:"), this), "Label17");
    fcb1 = named(new QComboBox(this), "fcb1");
    fcb1->setMinimumWidth(180);
    Label18 = named(new QLabel(QStringLiteral("的入库记录"), this), "Label18");
    Label11 = named(new QLabel(QStringLiteral("有记录:"), this), "Label11");
    Label12 = named(new QLabel(QStringLiteral("没有记录"), this), "Label12");
    Label12->setStyleSheet(QStringLiteral("color:blue; font-weight:bold;"));

    // The stack holds the pending grid first and the goods picker second. putOverlay switches
    // between them.
    pendingStack = named(new QStackedWidget(this), "pendingStack");
    DBGridEh4 = named(new DataGrid(pendingStack), "DBGridEh4");
    DBGridEh4->setColumns(movementColumns(false));
    DBGridEh4->setRecordSet(ADOQuery1);
    DBGridEh4->setSortingEnabled(true);
    DBGridEh4->setCellLook(DataGrid::redWhenNegative(ADOQuery1, QStringLiteral("i_amount")));
    DBGridEh4->setToolTip(QStringLiteral("'按DELETE可删除入库记录,为保证正确,记录无法修改!"));

    // The picker moves through the same ADOQuery2 as the entry box, so choosing a row in it
    // changes the goods that fb2Click saves.
    gb7 = new GoodsPicker(ADOQuery2, pendingStack);
    Label14 = gb7->Label14;
    e8 = gb7->e8;
    pp1 = gb7->pp1;
    pp2 = gb7->pp2;
    DBGridEh2 = gb7->DBGridEh2;
    pendingStack->addWidget(DBGridEh4);
    pendingStack->addWidget(gb7);

    ff1 = named(new QPushButton(QStringLiteral("全部入库"), this), "ff1");
    ff2 = named(new QPushButton(QStringLiteral("全部取消"), this), "ff2");
    ff3 = named(new QPushButton(QStringLiteral("单件入库"), this), "ff3");
    ff4 = named(new QPushButton(QStringLiteral("单件撤消"), this), "ff4");
    // The buttons stay disabled until showMovementCount counts the listed records.
    for (QPushButton *button : {ff1, ff2, ff3, ff4})
        button->setEnabled(false);

    auto *filter = new QHBoxLayout;
    filter->addWidget(Label17);
    filter->addWidget(fcb1);
    filter->addWidget(Label18);
    filter->addStretch(1);
    filter->addWidget(Label11);
    filter->addWidget(Label12);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *button : {ff1, ff2, ff3, ff4})
        buttons->addWidget(button);
    auto *list = new QVBoxLayout;
    list->addWidget(Label10);
    list->addLayout(filter);
    list->addWidget(pendingStack, 1);
    list->addLayout(buttons);
    return list;
}

void StockInPage::wireEvents()
{
    // Each change of the current pending record recounts the list and enables the buttons.
    connect(ADOQuery1, &RecordSet::currentChanged, this, &StockInPage::showMovementCount);
    connect(ADOQuery2, &RecordSet::currentChanged, this, &StockInPage::showChosenGoods);
    connect(DBGridEh4, &DataGrid::deletePressed, this, &StockInPage::gridDeleteKey);
    connect(f2, &QLineEdit::textChanged, this, &StockInPage::f2Change);
    // An empty code starts no lookup. A code of blanks reaches fb1Click, which trims it and stops
    // there.
    connect(f2, &QLineEdit::returnPressed, this, [this] {
        if (!f2->text().isEmpty())
            fb1Click();
    });
    connect(fb1, &QPushButton::clicked, this, &StockInPage::fb1Click);
    connect(gb7, &GoodsPicker::searchAsked, this, &StockInPage::pp1Click);
    connect(pp2, &QPushButton::clicked, this, &StockInPage::pp2Click);
    connect(gb7, &GoodsPicker::rowChosen, this, &StockInPage::pp2Click);
    connect(gb7, &GoodsPicker::escaped, this, [this] {
        putOverlay(false);
        f2->setFocus();
    });
    connect(fb2, &QPushButton::clicked, this, &StockInPage::fb2Click);
    connect(fb3, &QPushButton::clicked, this, &StockInPage::fb3Click);
    // activated fires only when the user chooses an entry. Code that sets the index calls
    // fcb1Change itself.
    connect(fcb1, &QComboBox::activated, this, &StockInPage::fcb1Change);
    connect(ff1, &QPushButton::clicked, this, &StockInPage::ff1Click);
    connect(ff2, &QPushButton::clicked, this, &StockInPage::ff2Click);
    connect(ff3, &QPushButton::clicked, this, &StockInPage::ff3Click);
    connect(ff4, &QPushButton::clicked, this, &StockInPage::ff4Click);

    using formkit::focusEdit;
    // In both number fields, Return and Down move forward and Up moves back. The date picker's
    // Return saves.
    formkit::numberEntry(fe1, {{Qt::Key_Return, [this] { focusEdit(fe2); }},
                               {Qt::Key_Down, [this] { focusEdit(fe2); }},
                               {Qt::Key_Up, [this] { focusEdit(f2); }}});
    formkit::numberEntry(fe2, {{Qt::Key_Return, [this] { dp3->setFocus(); }},
                               {Qt::Key_Down, [this] { dp3->setFocus(); }},
                               {Qt::Key_Up, [this] { focusEdit(fe1); }}});
    KeyRouter::install(dp3, {{Qt::Key_Return, [this] { fb2->click(); }}, {Qt::Key_Up, [this] { focusEdit(fe2); }}});
    for (QLineEdit *number : {fe1, fe2}) {
        // A field that is cleared or holds only blanks becomes "0" at once. editingFinished also
        // turns text that is not a number into "0", so the save never reads an empty field.
        connect(number, &QLineEdit::textChanged, this, [number](const QString &text) {
            if (text.trimmed().isEmpty())
                number->setText(QStringLiteral("0"));
        });
        connect(number, &QLineEdit::editingFinished, this, [number] {
            if (!fun_lib::is_number(number->text()))
                number->setText(QStringLiteral("0"));
        });
    }
}

// Without pending goods the combo holds one entry saying so. Otherwise it holds "all goods", then
// a separator, then the names from index 2. A keep text that is not found gives -1, which qMax
// turns into 0, so the selection falls back to the first entry.
void StockInPage::refillNames(const QString &keep)
{
    const QStringList names = m_stockIn.pendingNames();
    fcb1->clear();
    if (names.isEmpty())
        fcb1->addItem(kNoPendingGoods);
    else
        fcb1->addItems(QStringList{kAllGoods, kSeparator} + names);
    fcb1->setCurrentIndex(qMax(0, fcb1->findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive)));
}

void StockInPage::closeRecords()
{
    ADOQuery1->close();
    ADOQuery2->close();
}

void StockInPage::gridDeleteKey()
{
    formkit::guard(m_shell.prompter, [this] {
        if (!askAndRemove(m_shell, m_stockIn, ADOQuery1))
            return;
        emit listsChanged();
        reopen_keep_pos(ADOQuery1);
    });
}

// m_busy covers the whole commit, so a close asked for meanwhile is deferred. It is cleared, and
// the hourglass popped, before any failure message is shown.
bool StockInPage::commitRecords(const QList<qint64> &ids)
{
    StockIn::Outcome outcome = StockIn::Outcome::Failed;
    {
        m_busy = true;
        const Hourglass hourglass;
        int row = ADOQuery1->currentRow();
        // The list only follows the records when there are several. For ids from three rows
        // starting at row 0, the callback moves the current row to 1 and then to 2, and it never
        // goes past the last row.
        const bool walk = ids.size() > 1;
        outcome = m_stockIn.commit(ids, [this, &row, walk] {
            // The list follows the walk; the window repaints between records
            // but takes no input until the transaction has ended.
            if (walk && row + 1 < ADOQuery1->count())
                ADOQuery1->setCurrentRow(++row);
            // Repaints and other non-input events are handled between records, while clicks and
            // keys wait until the commit returns.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        m_busy = false;
    }
    if (outcome != StockIn::Outcome::Done) {
        m_shell.prompter.message(kUpdateFailed + QStringLiteral("\r\n") + m_stockIn.failure());
        return false;
    }
    return true;
}

// Collects the i_id of every row in the list, in row order, whether or not a filter is active.
QList<qint64> StockInPage::listedRecords() const
{
    QList<qint64> ids;
    for (int row = 0; row < ADOQuery1->count(); ++row)
        ids.append(ADOQuery1->value(row, QStringLiteral("i_id")).toLongLong());
    return ids;
}

bool StockInPage::overlayInFront() const
{
    return pendingStack->currentWidget() == gb7;
}

void StockInPage::putOverlay(bool inFront)
{
    // The cast gives both branches one pointer type.
    pendingStack->setCurrentWidget(inFront ? static_cast<QWidget *>(gb7) : DBGridEh4);
}

void StockInPage::showChosenGoods()
{
    // The info box is shown only while the lookup holds goods.
    fgb1->setVisible(has_records(ADOQuery2));
    fgb1->showGoods(ADOQuery2);
}

void StockInPage::f2Change()
{
    // The code is copied into the picker's search field, so a search there starts from what was
    // typed.
    e8->setText(f2->text());
    // A code that is not blank filters the pending list at once. Clearing the code does not reload
    // the list, and fcb1Change must run for that to happen.
    if (!f2->text().trimmed().isEmpty())
        fcb1Change();
}

void StockInPage::fb1Click()
{
    const QString code = f2->text().trimmed();
    if (code.isEmpty())
        return;
    formkit::guard(m_shell.prompter, [this, code] {
        openGoods(m_shell.db, ADOQuery2, code);
        // One match goes straight to the amount field. Several matches bring up the picker with
        // its grid focused. No match reports the code and selects it for typing again.
        if (ADOQuery2->count() == 1) {
            formkit::focusEdit(fe1);
        } else if (ADOQuery2->count() > 1) {
            putOverlay(true);
            DBGridEh2->setFocus();
        } else {
            m_shell.prompter.message(QStringLiteral("代码:") + f2->text() + QStringLiteral("没找到相应商品,请检查..."));
            f2->selectAll();
            f2->setFocus();
        }
    });
}

void StockInPage::pp1Click()
{
    // Searches with the picker's own field, which may have been edited after it was copied from
    // f2.
    const QString code = e8->text().trimmed();
    if (code.isEmpty())
        return;
    formkit::guard(m_shell.prompter, [this, code] { openGoods(m_shell.db, ADOQuery2, code); });
}

void StockInPage::pp2Click()
{
    putOverlay(false);
    formkit::focusEdit(fe1);
}

void StockInPage::fb2Click()
{
    if (!has_records(ADOQuery2)) {
        m_shell.prompter.message(QStringLiteral("请输入商品简码或是条码..."));
        f2->setFocus();
        return;
    }
    // Any field that is not a number is reset to "0" before it is read, so field_float sees a
    // number.
    for (QLineEdit *number : {fe1, fe2})
        if (!fun_lib::is_number(number->text()))
            number->setText(QStringLiteral("0"));
    formkit::guard(m_shell.prompter, [this] {
        const double amount = fun_lib::field_float(QStringLiteral("入库数量"), fe1->text());
        // A zero amount is refused. A negative amount is accepted and records a decrease in stock.
        if (amount == 0) {
            m_shell.prompter.message(QStringLiteral("入库数量为0,不需要入库操作..."));
            formkit::focusEdit(fe1);
            return;
        }
        const double price = fun_lib::field_float(QStringLiteral("进货价格"), fe2->text());
        // The pending record names the goods by the g_id of the current row of ADOQuery2, which is
        // either the only match or the row chosen in the picker.
        m_stockIn.save({ADOQuery2->value(QStringLiteral("g_id")).toLongLong(), amount, price, dp3->date()});
        // The entry starts again, so the code just scanned filters the
        // pending list no more: it shows every pending record, the name
        // list offers the goods just saved, and the buttons follow.
        fb3Click();
        emit listsChanged();
        m_shell.prompter.message(QStringLiteral("记录已添加,但未真实入库..."));
    });
}

void StockInPage::fb3Click()
{
    ADOQuery2->close();
    f2->clear();
    fe1->setText(QStringLiteral("0"));
    fe2->setText(QStringLiteral("0"));
    dp3->setDate(m_shell.clock.now().date());
    // The focus moves only when this page is the front page, so a reset while another tab is shown
    // does not pull focus here.
    if (formkit::isFrontPage(this))
        f2->setFocus();
}

void StockInPage::fcb1Change()
{
    // The separator is no choice: it stands for all goods.
    if (fcb1->count() > 1 && fcb1->currentIndex() == 1)
        fcb1->setCurrentIndex(0);
    // Only indexes 2 and up are goods names. Index 0, which is either "all goods" or the only
    // entry when nothing is pending, filters by no name.
    const QString name = fcb1->currentIndex() >= 2 ? fcb1->currentText() : QString();
    Label10->setText(name.isEmpty() ? QStringLiteral("当前已记录的未入库记录清单")
                                    : QStringLiteral("当前[ ") + name + QStringLiteral(" ]未入库记录清单"));
    const QString code = f2->text().trimmed();
    // ff2Click reads this flag to decide between cancelling only the listed records and cancelling
    // every pending record.
    m_pendingFiltered = !name.isEmpty() || !code.isEmpty();
    formkit::guard(m_shell.prompter, [this, name, code] {
        const inventory_sql::Query query = inventory_sql::pending(m_shell.db.dialect(), name, code);
        ADOQuery1->setQuery(query);
        ADOQuery1->open();
    });
}

void StockInPage::showMovementCount()
{
    // Thresholds: one or more records enable the single-record buttons, and two or more enable the
    // all-records buttons. With exactly one record, only the single commit and cancel buttons
    // work.
    const int count = has_records(ADOQuery1) ? ADOQuery1->count() : 0;
    Label12->setText(count > 0 ? QString::number(count) + QStringLiteral("条") : QStringLiteral("没有记录"));
    ff3->setEnabled(count >= 1);
    ff4->setEnabled(count >= 1);
    ff1->setEnabled(count >= 2);
    ff2->setEnabled(count >= 2);
}

void StockInPage::ff1Click()
{
    if (!has_records(ADOQuery1))
        return;
    if (!m_shell.prompter.askYesNo(QStringLiteral("确定入库提示"),
             QStringLiteral("确定入库当前") + QString::number(ADOQuery1->count()) + QStringLiteral("条入库记录吗?")))
        return;
    formkit::guard(m_shell.prompter, [this] {
        // The ids are taken before the row is reset to 0, so the walk in commitRecords starts at
        // the top of the list.
        const QList<qint64> ids = listedRecords();
        // The window's deferred close runs after the guarded block, whether the commit succeeded
        // or failed. It does not run when the user answers no, because that returns before this
        // point.
        ADOQuery1->setCurrentRow(0);
        if (!commitRecords(ids))
            return;
        reopen_keep_pos(ADOQuery1);
        emit stockChanged();
        emit listsChanged();
        m_shell.prompter.message(kStockUpdated);
    });
    emit commitEnded();
}

void StockInPage::ff3Click()
{
    if (!has_records(ADOQuery1))
        return;
    formkit::guard(m_shell.prompter, [this] {
        const QString name = ADOQuery1->value(QStringLiteral("g_name")).toString();
        if (!m_shell.prompter.askYesNo(QStringLiteral("确定入库提示"), QStringLiteral("确定入库当前") + name + QStringLiteral("的入库记录吗?")))
            return;
        // A single id gives a commit without the row walk. Only the name lists are refreshed
        // afterward.
        if (!commitRecords({ADOQuery1->value(QStringLiteral("i_id")).toLongLong()}))
            return;
        emit listsChanged();
        reopen_keep_pos(ADOQuery1);
        m_shell.prompter.message(kStockUpdated);
    });
    // The answer to the question is asked inside the guard, so commitEnded is emitted here even
    // when the user answers no.
    emit commitEnded();
}

void StockInPage::ff2Click()
{
    if (!has_records(ADOQuery1))
        return;
    if (!m_shell.prompter.askYesNo(QStringLiteral("撤消提示"),
             QStringLiteral("确定撤消当前") + QString::number(ADOQuery1->count()) + QStringLiteral("条入库记录吗?")))
        return;
    formkit::guard(m_shell.prompter, [this] {
        // When a name or code filters the list, only the listed records are cancelled. When
        // nothing filters it, every pending record is cancelled.
        if (m_pendingFiltered)
            m_stockIn.cancel(listedRecords());
        else
            m_stockIn.cancelAllPending();
        emit listsChanged();
        reopen_keep_pos(ADOQuery1);
    });
}

void StockInPage::ff4Click()
{
    if (!has_records(ADOQuery1))
        return;
    formkit::guard(m_shell.prompter, [this] {
        const QString name = ADOQuery1->value(QStringLiteral("g_name")).toString();
        if (!m_shell.prompter.askYesNo(QStringLiteral("撤消提示"), QStringLiteral("确定撤消当前") + name + QStringLiteral("的入库记录吗?")))
            return;
        m_stockIn.cancel({ADOQuery1->value(QStringLiteral("i_id")).toLongLong()});
        emit listsChanged();
        reopen_keep_pos(ADOQuery1);
    });
}
