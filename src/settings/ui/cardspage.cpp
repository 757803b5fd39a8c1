/*
 * Runs the member-card settings page: card categories with their discount rates, the form that
 * issues or modifies a card, the list of issued cards with its state actions, and the amount that
 * earns one score point. Two RecordSets feed the category and card grids, and MemberCards does the
 * checks and writes. Each database step goes through run, which passes it to formkit::guard with
 * the shell's prompter. The form's state lives in m_cardEditMode, m_mode, m_modifiedCard and
 * m_modifiedScore. kb3Click sets edit mode and calls kb2Click to load the current card, kb2Click
 * while modifying goes back to adding, and kb1Click saves in either case.
 */
#include "cardspage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "funlib.h"
#include "pagekit.h"
#include "recordset.h"
#include "shell.h"
#include "textlimits.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using pagekit::column;
using pagekit::named;

namespace {

// Grey draws the unusable state picture and the text of unusable cards, and colours the
// discount-rate label.
const QColor kGrey(128, 128, 128);
const QColor kCream(255, 251, 240);
// The state picture sits in the first grid column, the field-less column that buildCardList puts
// first.
constexpr int kPictureColumn = 0;

// The state pictures of the card list: a green tick for a usable card, a
// grey bar for any other.
QIcon statePicture(bool usable)
{
    // A 16-pixel transparent square holding a 14-pixel filled circle, with a white two-pixel tick
    // or bar stroked over it.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(usable ? QColor(0, 150, 60) : kGrey);
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(QPen(Qt::white, 2));
    if (usable)
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5.5)}));
    else
        painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

CardsPage::CardsPage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_cards(shell.db)
    , m_usablePicture(statePicture(true))
    , m_unusablePicture(statePicture(false))
{
    setObjectName(QStringLiteral("cardsPage"));
    ADOQuery5 = named(new RecordSet(shell.db, this), "ADOQuery5");
    ADOQuery5->setQuery(MemberCards::categoryListSql());
    ADOQuery6 = named(new RecordSet(shell.db, this), "ADOQuery6");
    ADOQuery6->setQuery(MemberCards::cardListSql());
    buildControls();
    wireEvents();
    // The lists are opened through run, the same guard that the handlers use.
    run([this] {
        ADOQuery5->open();
        ADOQuery6->open();
    });
}

void CardsPage::buildControls()
{
    auto *categories = named(new QGroupBox(QStringLiteral("会员卡类别设置"), this), "categoryBox");
    auto *issuing = named(new QGroupBox(QStringLiteral("会员卡发放操作"), this), "issuingBox");
    auto *cards = named(new QGroupBox(QStringLiteral("当前已发会员信息"), this), "cardListBox");
    buildCategories(categories);
    buildIssuing(issuing);
    buildCardList(cards);

    auto *right = new QVBoxLayout;
    right->addWidget(issuing);
    right->addWidget(cards, 1);
    auto *page = new QHBoxLayout(this);
    page->addWidget(categories);
    page->addLayout(right, 1);
}

void CardsPage::buildCategories(QGroupBox *box)
{
    k1 = named(new QLineEdit(box), "k1");
    textlimit::limit(k1, textlimit::kName);
    // The rate entry starts at 1. The rate check's message reads 0.9 as a 10% discount, so 1 gives
    // no discount.
    k2 = named(new QLineEdit(QStringLiteral("1"), box), "k2");
    textlimit::limit(k2, textlimit::kNumber);
    FlatSpeedButton6 = named(new QPushButton(QStringLiteral("添加"), box), "FlatSpeedButton6");
    FlatSpeedButton7 = named(new QPushButton(QStringLiteral("重置"), box), "FlatSpeedButton7");
    auto *entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("类别名称:"), box), 0, 0);
    entry->addWidget(k1, 0, 1, 1, 2);
    entry->addWidget(new QLabel(QStringLiteral("折扣率:"), box), 1, 0);
    entry->addWidget(k2, 1, 1, 1, 2);
    entry->addWidget(FlatSpeedButton6, 2, 1);
    entry->addWidget(FlatSpeedButton7, 2, 2);

    auto *listBox = named(new QGroupBox(QStringLiteral("当前已有类别记录"), box), "categoryListBox");
    DBGridEh4 = named(new DataGrid(listBox), "DBGridEh4");
    DBGridEh4->setToolTip(QStringLiteral("按钮'DELETE'可以删除记录"));
    DBGridEh4->setColumns({column("v_name", "类别名称", 105), column("p_id", "折扣率", 60, Qt::AlignHCenter)});
    DBGridEh4->setRecordSet(ADOQuery5);
    enableGridExport(DBGridEh4, m_shell, {QStringLiteral("会员卡类别"), false, {}});
    DBGridEh4->setPrompter(&m_shell.prompter);
    DBGridEh4->setMinimumWidth(220);
    (new QVBoxLayout(listBox))->addWidget(DBGridEh4);

    k3 = named(new QLineEdit(box), "k3");
    textlimit::limit(k3, textlimit::kNumber);
    k3->setFixedWidth(70);
    // k3 holds the amount that earns one point. FlatSpeedButton8Click saves it, and prepare fills
    // it.
    FlatSpeedButton8 = named(new QPushButton(QStringLiteral("保存"), box), "FlatSpeedButton8");
    FlatSpeedButton9 = named(new QPushButton(QStringLiteral("会员分值清零"), box), "FlatSpeedButton9");
    FlatSpeedButton9->setToolTip(QStringLiteral("对所有持卡消费的分值重置为0分的初始状态!"));
    auto *ratio = new QGridLayout;
    ratio->addWidget(new QLabel(QStringLiteral("当前默认兑换分值比:"), box), 0, 0, 1, 4);
    ratio->addWidget(new QLabel(QStringLiteral("累计金额:"), box), 1, 0);
    ratio->addWidget(k3, 1, 1);
    ratio->addWidget(new QLabel(QStringLiteral("元"), box), 1, 2);
    ratio->addWidget(FlatSpeedButton8, 1, 3);
    auto *arrow = new QLabel(QStringLiteral("↓"), box);
    arrow->setAlignment(Qt::AlignCenter);
    ratio->addWidget(arrow, 2, 1);
    auto *point = new QLabel(QStringLiteral("兑换1分"), box);
    point->setAlignment(Qt::AlignCenter);
    ratio->addWidget(point, 3, 1);
    ratio->setColumnStretch(4, 1);

    auto *layout = new QVBoxLayout(box);
    layout->addLayout(entry);
    layout->addWidget(listBox, 1);
    layout->addLayout(ratio);
    layout->addSpacing(10);
    layout->addWidget(FlatSpeedButton9);
}

void CardsPage::buildIssuing(QGroupBox *box)
{
    kk1 = named(new QLineEdit(box), "kk1");
    kk1->setFont(formkit::sized(kk1->font(), 27));
    kk1->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid blue; }"));
    textlimit::limit(kk1, textlimit::kCode);
    fb1 = named(new QComboBox(box), "fb1");
    // The category combo is editable with NoInsert, so typed text never becomes a list item;
    // saveCard gets the text as shown.
    fb1->setEditable(true);
    fb1->setInsertPolicy(QComboBox::NoInsert);
    textlimit::limit(fb1, textlimit::kName);
    Label16 = named(pagekit::colouredLabel(QStringLiteral("会员折扣率:"), kGrey, box), "Label16");
    fb2 = named(new QComboBox(box), "fb2");
    textlimit::fitList(fb2);
    // The states come from MemberCards, and index 0 is the one a reset selects.
    fb2->addItems(MemberCards::states());
    kk2 = named(new QLineEdit(box), "kk2");
    textlimit::limit(kk2, textlimit::kName);
    kk3 = named(new QLineEdit(box), "kk3");
    textlimit::limit(kk3, textlimit::kContact);
    kkm = named(new QPlainTextEdit(box), "kkm");
    kkm->setTabChangesFocus(true);
    kkm->setFixedHeight(52);
    textlimit::limit(kkm, textlimit::kMemo);
    // Shown only while a card is being modified: kb2Click shows it when loading a card and hides
    // it on reset.
    Label23 = named(pagekit::colouredLabel(QStringLiteral("修改记录!"), Qt::blue, box, 0, true), "Label23");
    Label23->hide();

    auto *initial = named(new QGroupBox(QStringLiteral("领用初始设置"), box), "initialBox");
    Label21 = named(new QLabel(QStringLiteral("初始积分:"), initial), "Label21");
    kk4 = named(new QLineEdit(QStringLiteral("0"), initial), "kk4");
    textlimit::limit(kk4, textlimit::kNumber);
    dp1 = formkit::datePicker(initial, "dp1");
    // The start date defaults to today from the shell clock, and each reset sets it again.
    dp1->setDate(m_shell.clock.now().date());
    {
        auto *grid = new QGridLayout(initial);
        grid->addWidget(Label21, 0, 0);
        grid->addWidget(kk4, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("启动日期:"), initial), 1, 0);
        grid->addWidget(dp1, 1, 1);
    }
    kb1 = named(new QPushButton(QStringLiteral("保存"), box), "kb1");
    kb2 = named(new QPushButton(QStringLiteral("重置"), box), "kb2");

    auto *grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("请刷卡或手工输入会员卡号:"), box), 0, 0);
    grid->addWidget(kk1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("请选择会员卡类别:"), box), 1, 0);
    grid->addWidget(fb1, 1, 1);
    grid->addWidget(Label16, 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("领用状态:"), box), 2, 0);
    grid->addWidget(fb2, 2, 1);
    grid->addWidget(Label23, 2, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("请输入会员姓名:"), box), 3, 0);
    grid->addWidget(kk2, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("请联系方式:"), box), 4, 0);
    grid->addWidget(kk3, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注:"), box), 5, 0, Qt::AlignTop);
    grid->addWidget(kkm, 5, 1);
    grid->addWidget(initial, 3, 2, 3, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(kb1);
    buttons->addWidget(kb2);
    grid->addLayout(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 1);
}

void CardsPage::buildCardList(QGroupBox *box)
{
    DBGridEh5 = named(new DataGrid(box), "DBGridEh5");
    DBGridEh5->setToolTip(QStringLiteral("按钮'DELETE'可以删除记录"));
    // A column with no field and a 23-pixel width goes at index 0 (kPictureColumn), and lookOfCard
    // fills it with the state picture.
    GridColumn picture;
    picture.width = 23;
    DBGridEh5->setColumns({picture, column("v_name", "会员类别", 105), column("v_rate", "折扣率", 57, Qt::AlignHCenter),
                           column("v_num", "卡号", 75), column("v_static", "状态", 113),
                           column("c_name", "持有人", 58, Qt::AlignHCenter),
                           column("c_mib", "联系方式", 138, Qt::AlignHCenter), column("c_memo", "备注", 120),
                           column("been_score", "当前积分", 64), column("score_start_date", "积分启用时间", 90)});
    DBGridEh5->setRecordSet(ADOQuery6);
    enableGridExport(DBGridEh5, m_shell, {QStringLiteral("会员信息"), false, {}});
    DBGridEh5->setPrompter(&m_shell.prompter);
    // The grid asks lookOfCard for the look of each cell by row and column.
    DBGridEh5->setCellLook([this](int row, int col, CellLook &look) { lookOfCard(row, col, look); });

    Panel2 = named(new QWidget(box), "Panel2");
    kb3 = named(new QPushButton(QStringLiteral("修改"), Panel2), "kb3");
    kb6 = named(new QPushButton(QStringLiteral("删除"), Panel2), "kb6");
    kb7 = named(new QPushButton(QStringLiteral("卡号遗失"), Panel2), "kb7");
    kb4 = named(new QPushButton(QStringLiteral("注销"), Panel2), "kb4");
    kb5 = named(new QPushButton(QStringLiteral("再次领用"), Panel2), "kb5");
    {
        auto *buttons = new QVBoxLayout(Panel2);
        buttons->setContentsMargins(0, 0, 0, 0);
        for (QPushButton *b : {kb3, kb6, kb7, kb4, kb5})
            buttons->addWidget(b);
        buttons->addStretch(1);
    }
    auto *layout = new QHBoxLayout(box);
    layout->addWidget(DBGridEh5, 1);
    layout->addWidget(Panel2);
}

void CardsPage::wireEvents()
{
    // Enter in a category's rate adds the category; Enter after the card
    // number (a swipe ends in one) goes on to its category.
    formkit::KeyRouter::install(k2, {{Qt::Key_Return, [this] { FlatSpeedButton6->click(); }}})
        ->typing(formkit::kUnsignedNumber);
    formkit::KeyRouter::install(kk1, {{Qt::Key_Return, [this] { fb1->setFocus(); }}});
    // Each change to the rate is checked as it is typed, with a message that a rate above 1 is not
    // allowed.
    connect(k2, &QLineEdit::textChanged, this,
            [this] {
                pagekit::checkRate(m_shell, k2, QStringLiteral("折扣率不能大于1,0.9表示打9折!"),
                                     pagekit::RateCheck::Typing);
            });
    connect(FlatSpeedButton6, &QPushButton::clicked, this, &CardsPage::FlatSpeedButton6Click);
    connect(FlatSpeedButton7, &QPushButton::clicked, this, &CardsPage::FlatSpeedButton7Click);
    // Delete on the category grid removes the current category without asking.
    connect(DBGridEh4, &DataGrid::deletePressed, this, &CardsPage::DBGridEh4Delete);
    connect(ADOQuery5, &RecordSet::currentChanged, this, &CardsPage::DataSource4DataChange);
    connect(fb1, &QComboBox::currentTextChanged, this, &CardsPage::fb1Change);
    connect(kb1, &QPushButton::clicked, this, &CardsPage::kb1Click);
    connect(kb2, &QPushButton::clicked, this, &CardsPage::kb2Click);
    connect(kb3, &QPushButton::clicked, this, &CardsPage::kb3Click);
    connect(kb4, &QPushButton::clicked, this, &CardsPage::kb4Click);
    connect(kb7, &QPushButton::clicked, this, &CardsPage::kb7Click);
    connect(kb5, &QPushButton::clicked, this, &CardsPage::kb5Click);
    connect(kb6, &QPushButton::clicked, this, &CardsPage::kb6Click);
    // The card grid's Delete key deletes the card as its button does, asking first.
    connect(DBGridEh5, &DataGrid::deletePressed, this, &CardsPage::kb6Click);
    connect(FlatSpeedButton8, &QPushButton::clicked, this, &CardsPage::FlatSpeedButton8Click);
    connect(FlatSpeedButton9, &QPushButton::clicked, this, &CardsPage::FlatSpeedButton9Click);
}

bool CardsPage::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void CardsPage::lookOfCard(int row, int col, CellLook &look) const
{
    // is_ok is read for the painted row, not the current row, so each line gets its own state.
    const bool usable = ADOQuery6->value(row, QStringLiteral("is_ok")).toBool();
    if (col == kPictureColumn) {
        look.picture = usable ? m_usablePicture : m_unusablePicture;
        return;
    }
    // A card that cannot be used now is written in grey.
    look.foreground = usable ? QColor(Qt::black) : kGrey;
    // The holder, contact and memo cells are found by field name, not position, and get a cream
    // background.
    const QString field = DBGridEh5->columns().at(col).field;
    if (field == u"c_name" || field == u"c_mib" || field == u"c_memo")
        look.background = kCream;
}

void CardsPage::prepare()
{
    // Resets the category entry and the card form before loading. With no stored ratio, the amount
    // shows 100.
    FlatSpeedButton7Click();
    kb2Click();
    run([this] {
        const auto amount = m_cards.ratioAmount();
        k3->setText(amount ? fun_lib::float_text(*amount) : QStringLiteral("100"));
        // The combo is cleared before the refill so that no category appears twice.
        fb1->clear();
        fillCategoryChoice();
        if (fb1->count() > 0)
            fb1->setCurrentIndex(0);
    });
}

bool CardsPage::fillCategoryChoice()
{
    // With no categories the combo holds only the placeholder text, and the false result tells the
    // caller there is no real category to select.
    const QStringList names = m_cards.categoryNames();
    fb1->addItems(names.isEmpty() ? QStringList{MemberCards::noCategoryText()} : names);
    return !names.isEmpty();
}

void CardsPage::selectByText(QComboBox *combo, const QString &text)
{
    // The last entry stays selected when none shows the text.
    if (combo->count() == 0)
        return;
    const int found = combo->findText(text, Qt::MatchExactly);
    // For example, with three entries and no match, index 2 is selected.
    combo->setCurrentIndex(found >= 0 ? found : combo->count() - 1);
}

void CardsPage::FlatSpeedButton6Click()
{
    run([this] {
        // A refused category puts the focus on the name entry whichever field the refusal
        // concerns. On success the list is reopened in place and the entry reset.
        if (const auto refusal = m_cards.addCategory(k1->text(), k2->text())) {
            pagekit::showRefusal(m_shell.prompter, *refusal, k1);
            return;
        }
        ADOQuery5->reopenKeepPos();
        FlatSpeedButton7Click();
    });
}

void CardsPage::FlatSpeedButton7Click()
{
    k1->clear();
    k2->setText(QStringLiteral("1"));
    k1->setFocus();
}

void CardsPage::DBGridEh4Delete()
{
    run([this] {
        if (!has_records(ADOQuery5))
            return;
        // The current category's v_id is removed without asking, and the list is reopened in
        // place.
        m_cards.removeCategory(ADOQuery5->value(QStringLiteral("v_id")).toLongLong());
        ADOQuery5->reopenKeepPos();
    });
}

void CardsPage::DataSource4DataChange()
{
    run([this] {
        // The shown category is remembered before the refill so it can be selected again. An empty
        // one stays empty through index -1 instead of taking the first name. With no categories
        // the placeholder is left showing.
        const QString remembered = fb1->currentText();
        fb1->clear();
        if (!fillCategoryChoice())
            return;
        if (remembered.isEmpty()) {
            fb1->setCurrentIndex(-1);
            return;
        }
        selectByText(fb1, remembered);
    });
}

void CardsPage::fb1Change()
{
    run([this] {
        const QString name = fb1->currentText();
        // An empty list and the placeholder leave the rate label as it was. A category with no
        // stored rate gets the label saying that no default discount is set.
        if (fb1->count() == 0 || name == MemberCards::noCategoryText())
            return;
        const auto rate = m_cards.categoryRate(name);
        Label16->setText(rate ? QStringLiteral("会员折扣率:") + fun_lib::float_text(*rate)
                              : QStringLiteral("类别未设置,无默认折扣!"));
    });
}

void CardsPage::setCardListEnabled(bool enabled)
{
    DBGridEh5->setEnabled(enabled);
    Panel2->setEnabled(enabled);
}

void CardsPage::kb2Click()
{
    const QString cancelModifying = QStringLiteral("取消修改");
    // Resets to adding when edit mode is off, and cancels when a card is already being modified.
    // Only edit mode set with the mode still Adding, as right after kb3Click, goes on to load the
    // current card.
    if (!m_cardEditMode || m_mode == Mode::Modifying) {
        m_cardEditMode = false;
        m_mode = Mode::Adding;
        m_modifiedCard.reset();
        kk1->clear();
        kk2->clear();
        kk3->clear();
        kkm->clear();
        kk4->setText(QStringLiteral("0"));
        dp1->setDate(m_shell.clock.now().date());
        fb2->setCurrentIndex(0);
        if (fb1->count() > 0)
            fb1->setCurrentIndex(0);
        Label21->setText(QStringLiteral("初始积分:"));
        kb2->setText(QStringLiteral("重置"));
        Label23->hide();
        setCardListEnabled(true);
        return;
    }
    run([this, &cancelModifying] {
        const auto field = [this](const char *name) { return ADOQuery6->value(QString::fromLatin1(name)); };
        // The card's id is kept so that kb1Click saves over this card instead of adding one.
        m_modifiedCard = field("vip_id").toLongLong();
        kk1->setText(field("v_num").toString());
        kk2->setText(field("c_name").toString());
        kk3->setText(field("c_mib").toString());
        kkm->setPlainText(field("c_memo").toString());
        Label21->setText(QStringLiteral("目前已有积分:"));
        kk4->setText(fun_lib::float_text(field("been_score").toDouble()));
        // What the owner types is a change from what is shown now.
        m_modifiedScore = MemberCards::scoreOrZero(kk4->text());
        // score_start_date is read as its first ten characters in ISO form, yyyy-MM-dd. A value
        // that does not parse leaves the picker on the date it already had.
        const QDate start = QDate::fromString(field("score_start_date").toString().left(10), Qt::ISODate);
        if (start.isValid())
            dp1->setDate(start);
        selectByText(fb1, field("v_name").toString());
        selectByText(fb2, field("v_static").toString());
        Label23->show();
        m_mode = Mode::Modifying;
        kb2->setText(cancelModifying);
        // The focus moves to the card number only when this page is the one in front.
        if (formkit::isFrontPage(this))
            kk1->setFocus();
    });
}

void CardsPage::kb3Click()
{
    if (!has_records(ADOQuery6))
        return;
    // Edit mode must be set before kb2Click, which tests it to load the card instead of resetting
    // the form.
    m_cardEditMode = true;
    // No other card can be chosen, and no state button used, while modifying.
    setCardListEnabled(false);
    kb2Click();
}

void CardsPage::kb1Click()
{
    run([this] {
        // A score that is not a number is replaced by 0 in the entry itself, so the form shows the
        // value being saved.
        if (!fun_lib::is_number(kk4->text().trimmed()))
            kk4->setText(QStringLiteral("0"));
        CardEntry entry;
        entry.number = kk1->text();
        entry.category = fb1->currentText();
        entry.state = fb2->currentText();
        entry.holder = kk2->text();
        entry.contact = kk3->text();
        entry.memo = kkm->toPlainText();
        entry.score = MemberCards::scoreOrZero(kk4->text());
        // When adding, no score has been loaded, so 0 is passed as the score read.
        entry.scoreRead = m_cardEditMode ? m_modifiedScore : 0;
        entry.startDate = dp1->date();
        // A card id is passed only in edit mode; nullopt makes saveCard treat the entry as a new
        // card.
        const auto card = m_cardEditMode ? m_modifiedCard : std::nullopt;
        if (const auto refusal = m_cards.saveCard(entry, card, m_shell.clock.now().date())) {
            m_shell.prompter.message(refusal->message);
            (refusal->entry == CardField::Holder ? kk2 : kk1)->setFocus();
            return;
        }
        ADOQuery6->reopenKeepPos();
        // Edit mode is cleared before kb2Click, so the form is reset instead of a card being
        // loaded.
        m_cardEditMode = false;
        kb2Click();
        setCardListEnabled(true);
    });
}

void CardsPage::cardAction(MemberCards::Action action)
{
    run([this, action] {
        if (!has_records(ADOQuery6))
            return;
        // The question is built from the action and the current card's number, and a No answer
        // changes nothing. The card itself is named by vip_id.
        const CardQuestion q = MemberCards::question(action, ADOQuery6->value(QStringLiteral("v_num")).toString());
        if (!m_shell.prompter.askYesNo(q.caption, q.text))
            return;
        m_cards.apply(action, ADOQuery6->value(QStringLiteral("vip_id")).toLongLong());
        ADOQuery6->reopenKeepPos();
    });
}

void CardsPage::kb4Click()
{
    cardAction(MemberCards::Action::Cancel);
}

void CardsPage::kb7Click()
{
    cardAction(MemberCards::Action::ReportLost);
}

void CardsPage::kb5Click()
{
    cardAction(MemberCards::Action::Reactivate);
}

void CardsPage::kb6Click()
{
    // While a card is loaded for modifying, both the delete button and the grid's Delete key do
    // nothing.
    if (!m_cardEditMode)
        cardAction(MemberCards::Action::Delete);
}

void CardsPage::FlatSpeedButton8Click()
{
    run([this] {
        // A refused ratio puts the focus on the amount entry; a saved one gets the confirmation
        // message.
        if (const auto refusal = m_cards.saveRatio(k3->text())) {
            pagekit::showRefusal(m_shell.prompter, *refusal, k3);
            return;
        }
        m_shell.prompter.message(MemberCards::ratioSavedMessage());
    });
}

void CardsPage::FlatSpeedButton9Click()
{
    run([this] {
        // Only after a Yes are the scores cleared, and the card list is then reopened in place so
        // it shows the new scores.
        const CardQuestion q = MemberCards::clearScoresQuestion();
        if (!m_shell.prompter.askYesNo(q.caption, q.text))
            return;
        m_cards.clearScores();
        ADOQuery6->reopenKeepPos();
    });
}
