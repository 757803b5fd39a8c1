/*
 * Lists the discount rates from a RecordSet in a grid and adds, deletes or makes default a rate
 * through Rates. It also edits the counter's operating options, which OperatingOptions saves. The
 * record set's current row drives the four rate labels through showSelectedRate. Every database
 * step goes through run, which is formkit::guard with the shell's prompter, and after each change
 * the list is reopened at its position. The options are read once by loadOptions in the
 * constructor and written only by FlatSpeedButton10Click.
 */
#include "ratespage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "funlib.h"
#include "operatingoptions.h"
#include "pagekit.h"
#include "rates.h"
#include "recordset.h"
#include "shell.h"
#include "textlimits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using pagekit::named;

namespace {

const QColor kTeal(0, 128, 128);
const QColor kRed(Qt::red);

} // namespace

RatesPage::RatesPage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("ratesPage"));
    // The record set and its query exist before buildControls, because the grid binds to it and
    // the cell look reads from it.
    ADOQuery3 = named(new RecordSet(shell.db, this), "ADOQuery3");
    ADOQuery3->setQuery(Rates::listSql());
    buildControls();
    wireEvents();
    loadOptions();
    // Opening comes last, after wireEvents, so a currentChanged raised by the open already reaches
    // showSelectedRate.
    run([this] { ADOQuery3->open(); });
}

void RatesPage::buildControls()
{
    rateListBox = named(new QGroupBox(QStringLiteral("已有人员表"), this), "rateListBox");
    DBGridEh2 = named(new DataGrid(rateListBox), "DBGridEh2");
    DBGridEh2->setColumns({pagekit::column("r_name", "折扣名称", 100),
                           pagekit::column("r_rate", "折扣率", 58, Qt::AlignRight),
                           pagekit::column("default_mark", "是否默认", 64, Qt::AlignHCenter)}); // wide enough for its title
    DBGridEh2->setRecordSet(ADOQuery3);
    // Grid export uses the caption 折扣表.
    enableGridExport(DBGridEh2, m_shell, {QStringLiteral("折扣表"), false, {}});
    DBGridEh2->setPrompter(&m_shell.prompter);
    // The look gets the painted row's index and reads that row's is_set, not the current row's, so
    // every default row turns red whatever the selection.
    DBGridEh2->setCellLook([this](int row, int, CellLook &look) {
        // The default rate stands out in the list.
        if (ADOQuery3->value(row, QStringLiteral("is_set")).toBool())
            look.foreground = kRed;
    });
    (new QVBoxLayout(rateListBox))->addWidget(DBGridEh2);

    e2 = named(new QLineEdit(this), "e2");
    textlimit::limit(e2, textlimit::kName);
    // The new rate starts at 1, and it is reset to 1 after each successful add.
    e3 = named(new QLineEdit(QStringLiteral("1"), this), "e3");
    textlimit::limit(e3, textlimit::kNumber);
    e3->setFixedWidth(65);
    FlatSpeedButton3 = named(new QPushButton(QStringLiteral("添加"), this), "FlatSpeedButton3");
    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("请输入该折扣率名称:"), this), 0, 0);
    entry->addWidget(e2, 0, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("折扣率:"), this), 1, 0);
    entry->addWidget(e3, 1, 1);
    entry->addWidget(pagekit::note(QStringLiteral("注:  输入0.1表示1折"), this), 1, 2);
    entry->addWidget(FlatSpeedButton3, 2, 2, Qt::AlignRight);

    auto *deleteBox = named(new QGroupBox(QStringLiteral("删除折扣"), this), "deleteRateBox");
    // The delete box and the current box show the same name and rate; showSelectedRate writes both
    // pairs.
    DBText2 = named(pagekit::colouredLabel({}, kTeal, deleteBox, 22, true), "DBText2");
    DBText3 = named(pagekit::colouredLabel({}, kRed, deleteBox, 16, true), "DBText3");
    FlatSpeedButton4 = named(new QPushButton(QStringLiteral("删除"), deleteBox), "FlatSpeedButton4");
    {
        auto *box = new QHBoxLayout(deleteBox);
        box->addWidget(DBText2, 1);
        box->addWidget(DBText3);
        box->addWidget(FlatSpeedButton4);
    }

    auto *currentBox = named(new QGroupBox(QStringLiteral("当前折扣"), this), "currentRateBox");
    DBText4 = named(pagekit::colouredLabel({}, kTeal, currentBox, 16, true), "DBText4");
    DBText5 = named(pagekit::colouredLabel({}, kRed, currentBox, 16, true), "DBText5");
    // Long names and rates are elided instead of widening the boxes.
    for (QLabel *label : {DBText2, DBText3, DBText4, DBText5})
        textlimit::elideLongText(label);
    FlatSpeedButton5 = named(new QPushButton(QStringLiteral("设置为默认折扣"), currentBox), "FlatSpeedButton5");
    {
        auto *box = new QHBoxLayout(currentBox);
        box->addWidget(DBText4, 1);
        box->addWidget(DBText5);
        box->addWidget(FlatSpeedButton5);
    }

    optionsBox = named(new QGroupBox(QStringLiteral("其它设置"), this), "optionsBox");
    cb1 = named(new QCheckBox(QStringLiteral("启用单价自动输入"), optionsBox), "cb1");
    cb2 = named(new QCheckBox(QStringLiteral("允许修改售价"), optionsBox), "cb2");
    cb4 = named(new QCheckBox(QStringLiteral("启用会员功能"), optionsBox), "cb4");
    cb3 = named(new QCheckBox(QStringLiteral("启用进销存模块 (需要重新启动程序)"), optionsBox), "cb3");
    cb5 = named(new QCheckBox(QStringLiteral("允许负库存销售 "), optionsBox), "cb5");
    cb6 = named(new QCheckBox(QStringLiteral("同货号同规格商品在销售中自动累加"), optionsBox), "cb6");
    rg1 = named(new QGroupBox(QStringLiteral(" 结帐金额角分处理方式 "), optionsBox), "rg1");
    // Each item's id is its caption index, 0 to 3, and that id is the stored rounding mode. For
    // example, >=五角自动加一 is id 2; rg1Index reads checkedId and setRg1Index looks the id up.
    rg1Items = new QButtonGroup(rg1);
    {
        auto *items = new QGridLayout(rg1);
        const QStringList captions = {QStringLiteral("不作处理"), QStringLiteral("自动忽略角分"),
                                      QStringLiteral(">=五角自动加一"), QStringLiteral("有角分自动加一")};
        for (int i = 0; i < captions.size(); ++i) {
            auto *item = new QRadioButton(captions.at(i), rg1);
            item->setObjectName(QStringLiteral("rg1Item%1").arg(i));
            rg1Items->addButton(item, i);
            items->addWidget(item, 0, i);
        }
    }
    FlatSpeedButton10 = named(new QPushButton(QStringLiteral("保存参数"), optionsBox), "FlatSpeedButton10");
    {
        auto *box = new QVBoxLayout(optionsBox);
        // cb4 comes before cb3, so the stock notes and cb5 sit indented 22 pixels right under the
        // stock module switch they depend on.
        for (QCheckBox *cb : {cb1, cb2, cb4, cb3})
            box->addWidget(cb);
        auto *stockNotes = new QVBoxLayout;
        stockNotes->setContentsMargins(22, 0, 0, 0);
        stockNotes->addWidget(pagekit::note(QStringLiteral("即: 商品结帐时自动从库存中减少,入库时自动增加库存"), optionsBox));
        stockNotes->addWidget(pagekit::note(QStringLiteral("在商品换,调货时同时调整相应商品数量; "), optionsBox));
        stockNotes->addWidget(pagekit::note(
            QStringLiteral("进货价按入库单价自动按加权平均计算,汇总按正常平均值计算."), optionsBox));
        stockNotes->addWidget(cb5);
        box->addLayout(stockNotes);
        box->addWidget(cb6);
        box->addWidget(rg1);
        box->addWidget(FlatSpeedButton10, 0, Qt::AlignRight);
        box->addStretch(1);
    }

    auto *left = new QVBoxLayout;
    left->addWidget(rateListBox, 1);
    left->addLayout(entry);
    left->addWidget(deleteBox);
    left->addWidget(currentBox);
    auto *page = new QHBoxLayout(this);
    // The list column and the options box share the width 2 to 3.
    page->addLayout(left, 2);
    page->addWidget(optionsBox, 3);
}

void RatesPage::wireEvents()
{
    // Enter in the rate adds it, as the button beside it does.
    formkit::KeyRouter::install(e3, {{Qt::Key_Return, [this] { FlatSpeedButton3->click(); }}})
        ->typing(formkit::kUnsignedNumber);
    // Each change of e3 gets the typing check, which warns about rates above 1 but leaves partial
    // text such as "0." alone.
    connect(e3, &QLineEdit::textChanged, this, &RatesPage::e3Change);
    // Leaving e3 gets the using check, which turns non-numbers into 1.
    pagekit::onLeave(e3, [this] { e3Exit(); });
    connect(FlatSpeedButton3, &QPushButton::clicked, this, &RatesPage::FlatSpeedButton3Click);
    connect(FlatSpeedButton4, &QPushButton::clicked, this, &RatesPage::FlatSpeedButton4Click);
    connect(FlatSpeedButton5, &QPushButton::clicked, this, &RatesPage::FlatSpeedButton5Click);
    connect(cb3, &QCheckBox::clicked, this, &RatesPage::cb3Click);
    connect(FlatSpeedButton10, &QPushButton::clicked, this, &RatesPage::FlatSpeedButton10Click);
    // A change of the current row refreshes the delete and current labels.
    connect(ADOQuery3, &RecordSet::currentChanged, this, &RatesPage::showSelectedRate);
}

// Returns what formkit::guard returns; FlatSpeedButton10Click shows its saved message only when
// this is true.
bool RatesPage::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void RatesPage::showSelectedRate()
{
    QString name;
    QString rate;
    // With no rows, both label pairs are cleared.
    if (has_records(ADOQuery3)) {
        name = ADOQuery3->value(QStringLiteral("r_name")).toString();
        // The rate is shown through float_text.
        rate = fun_lib::float_text(ADOQuery3->value(QStringLiteral("r_rate")).toDouble());
    }
    for (QLabel *label : {DBText2, DBText4})
        label->setText(name);
    for (QLabel *label : {DBText3, DBText5})
        label->setText(rate);
}

void RatesPage::loadOptions()
{
    const OperatingOptions o = OperatingOptions::current(m_shell);
    cb1->setChecked(o.autoInputPrice);
    cb2->setChecked(o.canModify);
    cb3->setChecked(o.stockModule);
    cb5->setChecked(o.negativeStock);
    cb4->setChecked(o.memberFunctions);
    cb6->setChecked(o.saleToOne);
    setRg1Index(o.roundingMode);
    // Negative stock sales can only be switched while the stock module is on, as in cb3Click.
    cb5->setEnabled(cb3->isChecked());
}

int RatesPage::rg1Index() const
{
    return rg1Items->checkedId();
}

void RatesPage::setRg1Index(int index)
{
    // A known mode, 0 to 3, just checks its item.
    if (QAbstractButton *item = rg1Items->button(index)) {
        item->setChecked(true);
        return;
    }
    // A mode the page does not know: no item is chosen.
    rg1Items->setExclusive(false);
    for (QAbstractButton *item : rg1Items->buttons())
        item->setChecked(false);
    rg1Items->setExclusive(true);
}

void RatesPage::e3Change()
{
    pagekit::checkRate(m_shell, e3, QStringLiteral("折扣率不能大于1,0.9表示打9折!"), pagekit::RateCheck::Typing);
}

void RatesPage::e3Exit()
{
    pagekit::checkRate(m_shell, e3, QStringLiteral("折扣率不能大于,0.9表示打9折!"), pagekit::RateCheck::Using);
}

void RatesPage::FlatSpeedButton3Click()
{
    run([this] {
        // The text is replaced by its checked form before add, so the edit shows what is actually
        // stored.
        e3->setText(Rates::checkedText(e3->text()));
        if (const auto refusal = Rates(m_shell.db).add(e2->text(), e3->text())) {
            // On refusal the entry keeps its text and e3 gets the focus.
            pagekit::showRefusal(m_shell.prompter, *refusal, e3);
            return;
        }
        // After the add, the list reopens at its position and the entry is reset for the next
        // rate.
        ADOQuery3->reopenKeepPos();
        e2->clear();
        e3->setText(QStringLiteral("1"));
        e2->setFocus();
    });
}

void RatesPage::FlatSpeedButton4Click()
{
    run([this] {
        // With an empty list there is no current r_id, so nothing is removed.
        if (!has_records(ADOQuery3))
            return;
        Rates(m_shell.db).remove(ADOQuery3->value(QStringLiteral("r_id")).toLongLong());
        ADOQuery3->reopenKeepPos();
    });
}

void RatesPage::FlatSpeedButton5Click()
{
    run([this] {
        if (!has_records(ADOQuery3))
            return;
        // After the reopen, the cell look shows the new default in red through is_set.
        Rates(m_shell.db).makeDefault(ADOQuery3->value(QStringLiteral("r_id")).toLongLong());
        ADOQuery3->reopenKeepPos();
    });
}

void RatesPage::cb3Click()
{
    cb5->setEnabled(cb3->isChecked());
}

void RatesPage::FlatSpeedButton10Click()
{
    // Only the fields set below are taken from the page.
    OperatingOptions o;
    o.autoInputPrice = cb1->isChecked();
    o.canModify = cb2->isChecked();
    o.memberFunctions = cb4->isChecked();
    o.stockModule = cb3->isChecked();
    o.negativeStock = cb5->isChecked();
    o.saleToOne = cb6->isChecked();
    o.roundingMode = rg1Index();
    // The saved message appears only when the save went through without failure.
    if (run([&] { o.save(m_shell); }))
        m_shell.prompter.message(OperatingOptions::savedMessage());
}
