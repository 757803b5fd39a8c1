/*
 * Builds and drives the checkout panel for the session's current bill. Every change to the rate
 * (e4), the cash (Edit1), the salesperson code (e5), the card (ee1) or the payment controls asks
 * CheckoutService for a fresh quote. The panel then shows the quote's total, amount due, change
 * and payment parts, and ssp1 is enabled only when the quote may settle. Settling goes from
 * ssp1Click (local checks and a yes/no question) to settle, which runs the service with m_settling
 * set and then emits settled and closing, or shows the refusal. m_cardEnterDue carries a card's
 * closing Enter from ee1Change to e5's key handler.
 */
#include "checkoutpanel.h"

#include "formkit.h"
#include "funlib.h"
#include "keyhold.h"
#include "numberkeys.h"
#include "panelparts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

// Collapsed, the box shows only the card edit (y 24 to 54) and the note (y 58 to 78) within its
// 87.
constexpr int kCardCollapsed = 87;
// Expanded, it also shows the four detail rows placed at y 90, 112, 134 and 156, the last one
// ending at 176.
constexpr int kCardExpanded = 187;
constexpr int kCaptionWidth = 110; // both boxes line their values up

// Makes a named label whose colour and size come from a style sheet string.
QLabel *valueLabel(QWidget *parent, const char *name, const QString &text, const char *style)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setStyleSheet(QString::fromLatin1(style));
    return label;
}

} // namespace

CheckoutPanel::CheckoutPanel(Shell &shell, BillSession &session, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_session(session)
    , m_service(shell.db)
{
    setObjectName(QStringLiteral("p6"));
    // Controls come first, because wireEvents connects to every edit, button and shortcut that
    // buildControls makes.
    buildControls();
    wireEvents();
}

void CheckoutPanel::buildControls()
{
    const QFont big = formkit::sized(font(), 20);
    // The three amount labels (total, due and change) share this red bold style.
    const char *amountStyle = "color:red; font-weight:bold; font-size:26px;";

    Label21 = named(new QLabel(QStringLiteral("准备结帐"), this), "Label21");
    Label21->setFont(formkit::sized(font(), 26, true));
    Label21->setAlignment(Qt::AlignCenter);

    FlatGroupBox3 = named(new QGroupBox(QStringLiteral("请选择折扣"), this), "FlatGroupBox3");
    Label24 = named(new QLabel(QStringLiteral("合计金额:"), FlatGroupBox3), "Label24");
    Label25 = valueLabel(FlatGroupBox3, "Label25", QStringLiteral("0"), amountStyle);
    Label4 = named(new QLabel(QStringLiteral("折扣:"), FlatGroupBox3), "Label4");
    // The rate starts at 1 and the salesperson code at 0, the same values that resetInputs puts
    // back.
    e4 = named(new QLineEdit(QStringLiteral("1"), FlatGroupBox3), "e4");
    Label40 = valueLabel(FlatGroupBox3, "Label40", {}, "color:#006600;");
    // The rate name shows only once e4Change finds a rate that has a name.
    Label40->hide();
    Label20 = named(new QLabel(QStringLiteral("输入营业员代码:"), FlatGroupBox3), "Label20");
    e5 = named(new QLineEdit(QStringLiteral("0"), FlatGroupBox3), "e5");
    Label13 = valueLabel(FlatGroupBox3, "Label13", QStringLiteral("无"), "color:#003399;");
    for (QLineEdit *edit : {e4, e5})
        edit->setFont(big);
    {
        auto *box = new QGridLayout(FlatGroupBox3);
        box->addWidget(Label24, 0, 0);
        box->addWidget(Label25, 0, 1, 1, 2);
        box->addWidget(Label4, 1, 0);
        box->addWidget(e4, 1, 1);
        box->addWidget(Label40, 1, 2);
        box->addWidget(Label20, 2, 0);
        box->addWidget(e5, 2, 1);
        box->addWidget(Label13, 2, 2);
        // The third column takes the spare width, for the rate name and the salesperson name.
        box->setColumnStretch(2, 1);
        box->setColumnMinimumWidth(0, kCaptionWidth);
    }

    FlatGroupBox10 = named(new QGroupBox(QStringLiteral("收款信息:"), this), "FlatGroupBox10");
    Label22 = named(new QLabel(QStringLiteral("合计应计金额:"), FlatGroupBox10), "Label22");
    Label23 = valueLabel(FlatGroupBox10, "Label23", QStringLiteral("0"), amountStyle);
    Label7 = named(new QLabel(QStringLiteral("收取现金:"), FlatGroupBox10), "Label7");
    Edit1 = named(new QLineEdit(QStringLiteral("0"), FlatGroupBox10), "Edit1");
    Edit1->setFont(big);
    Label8 = named(new QLabel(QStringLiteral("应找零:"), FlatGroupBox10), "Label8");
    Label9 = valueLabel(FlatGroupBox10, "Label9", QStringLiteral("0"), amountStyle);
    {
        auto *box = new QGridLayout(FlatGroupBox10);
        box->addWidget(Label22, 0, 0);
        box->addWidget(Label23, 0, 1);
        box->addWidget(Label7, 1, 0);
        box->addWidget(Edit1, 1, 1);
        box->addWidget(Label8, 2, 0);
        box->addWidget(Label9, 2, 1);
        box->setColumnStretch(1, 1);
        box->setColumnMinimumWidth(0, kCaptionWidth);
    }

    buildPayment();

    // The member box keeps fixed places so that collapsing it to its first
    // lines simply clips the card details.
    gb1 = named(new QGroupBox(QStringLiteral("会员请刷卡"), this), "gb1");
    // The box starts collapsed; ee1Change and collapseCard change only its height.
    gb1->setFixedSize(330, kCardCollapsed);
    ee1 = named(new QLineEdit(gb1), "ee1");
    ee1->setFont(formkit::sized(font(), 18));
    ee1->setGeometry(12, 24, 306, 30);
    Label28 = valueLabel(gb1, "Label28", QStringLiteral("注:会员自动应用折扣率"), "color:#666666;");
    Label28->setGeometry(12, 58, 306, 20);
    // Each entry ties a caption label and a value label to their member pointers, so the loop
    // below creates and places both.
    const struct {
        QLabel **caption;
        const char *captionName;
        const char *captionText;
        QLabel **value;
        const char *valueName;
    } details[] = {
        {&Label29, "Label29", "卡类别:", &Label33, "Label33"},
        {&Label32, "Label32", "折扣率:", &Label34, "Label34"},
        {&Label30, "Label30", "持有人:", &Label35, "Label35"},
        {&Label31, "Label31", "联系方式:", &Label36, "Label36"},
    };
    // The first detail row starts below the collapsed height of 87, so collapsing hides all four
    // rows.
    int y = 90;
    for (const auto &d : details) {
        *d.caption = named(new QLabel(QString::fromUtf8(d.captionText), gb1), d.captionName);
        (*d.caption)->setGeometry(12, y, 80, 20);
        *d.value = valueLabel(gb1, d.valueName, {}, "color:#003399;");
        (*d.value)->setGeometry(92, y, 226, 20);
        y += 22;
    }

    ssp1 = named(new QPushButton(QStringLiteral("结帐(&P)"), this), "ssp1");
    ssp2 = named(new QPushButton(QStringLiteral("暂时取消结帐(&Q)"), this), "ssp2");
    for (QPushButton *b : {ssp1, ssp2}) {
        b->setFont(formkit::sized(font(), 16, true));
        b->setMinimumHeight(44);
        // With no focus on the buttons, the keys stay in the edits; Enter in Edit1 settles through
        // Edit1Enter.
        b->setFocusPolicy(Qt::NoFocus);
        clickAtOnce(b);
    }
    // Only Edit1Change turns it on, when the quote may settle and no settle is running.
    ssp1->setEnabled(false);

    auto *left = new QVBoxLayout;
    left->addWidget(FlatGroupBox3);
    left->addWidget(gbPay);
    left->addWidget(FlatGroupBox10);
    left->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ssp1);
    buttons->addWidget(ssp2);
    auto *right = new QVBoxLayout;
    right->addWidget(gb1);
    right->addStretch(1);
    right->addLayout(buttons);
    auto *columns = new QHBoxLayout;
    // The left column takes the extra width; the card box keeps its fixed width of 330.
    columns->addLayout(left, 1);
    columns->addSpacing(20);
    columns->addLayout(right);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(60, 20, 60, 30);
    page->addWidget(Label21);
    page->addSpacing(10);
    page->addLayout(columns, 1);
}

void CheckoutPanel::buildPayment()
{
    // Made after the cash box, so Tab still goes from the cash to the card;
    // the methods are chosen with Alt+1 to Alt+4 (or the mouse) and keep no focus.
    gbPay = named(new QGroupBox(QStringLiteral("支付方式:"), this), "gbPay");
    pmGroup = new QButtonGroup(gbPay);
    // pm1 to pm4 take the radios in the order in which PayBook::methods lists the methods.
    QRadioButton **radios[] = {&pm1, &pm2, &pm3, &pm4};
    const QList<PayMethod> methods = PayBook::methods();
    auto *row = new QHBoxLayout;
    for (int i = 0; i < methods.size(); ++i) {
        QRadioButton *radio = new QRadioButton(PayBook::caption(methods.at(i)), gbPay);
        radio->setObjectName(QStringLiteral("pm%1").arg(i + 1));
        radio->setToolTip(QStringLiteral("Alt+%1").arg(i + 1));
        radio->setFocusPolicy(Qt::NoFocus);
        // The button id is the method's value, so paymentChoice and payChange turn checkedId back
        // into a PayMethod.
        pmGroup->addButton(radio, int(methods.at(i)));
        row->addWidget(radio);
        *radios[i] = radio;
    }
    pm1->setChecked(true);
    row->addStretch(1);
    pmSplit = named(new QCheckBox(QStringLiteral("组合支付"), gbPay), "pmSplit");
    pmSplit->setToolTip(QStringLiteral("Alt+5"));
    pmSplit->setFocusPolicy(Qt::NoFocus);
    pmSecond = named(new QComboBox(gbPay), "pmSecond");
    for (PayMethod method : methods)
        pmSecond->addItem(PayBook::caption(method), int(method));
    // Index 1 makes the second method differ from the first one, which is checked by default.
    pmSecond->setCurrentIndex(1);
    pmAmount = named(new QLineEdit(QStringLiteral("0"), gbPay), "pmAmount");
    pmAmount->setFont(formkit::sized(font(), 18));
    pmParts = valueLabel(gbPay, "pmParts", {}, "color:#003399;");
    for (QWidget *w : {static_cast<QWidget *>(pmSecond), static_cast<QWidget *>(pmAmount)})
        w->setEnabled(false);
    auto *split = new QHBoxLayout;
    split->addWidget(pmSplit);
    split->addWidget(pmSecond);
    split->addWidget(pmAmount, 1);
    auto *box = new QVBoxLayout(gbPay);
    box->addLayout(row);
    box->addLayout(split);
    box->addWidget(pmParts);
}

void CheckoutPanel::wirePayment()
{
    const QList<QAbstractButton *> buttons = pmGroup->buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        // Alt+1 clicks the first radio, Alt+2 the second, and so on for each button in the group.
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
        // The shortcuts fire only while the focus is in this panel or one of its children.
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, buttons.at(i), &QAbstractButton::click);
    }
    auto *splitKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_5), this);
    splitKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(splitKey, &QShortcut::activated, pmSplit, &QAbstractButton::click);
    // idToggled also fires for the button that turns off; only the one that turns on recomputes,
    // so one click gives one payChange.
    connect(pmGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            payChange();
    });
    // After choosing a method the cashier confirms (or types the cash).
    connect(pmGroup, &QButtonGroup::idClicked, this, [this] { focusSelected(Edit1); });
    connect(pmSplit, &QCheckBox::clicked, this, &CheckoutPanel::pmSplitClick);
    connect(pmSecond, &QComboBox::currentIndexChanged, this, &CheckoutPanel::payChange);
    // From the split amount, Enter and Down move to the cash.
    NumberKeys::attach(pmAmount, focusMoves({{Qt::Key_Return, Edit1}, {Qt::Key_Down, Edit1}}));
    connect(pmAmount, &QLineEdit::textChanged, this, &CheckoutPanel::payChange);
}

PaymentChoice CheckoutPanel::paymentChoice() const
{
    PaymentChoice choice;
    choice.method = PayMethod(pmGroup->checkedId());
    if (pmSplit->isChecked()) {
        choice.second = PayMethod(pmSecond->currentData().toInt());
        // A split amount that is not a number goes in as 0.
        choice.secondAmount = numberIn(pmAmount->text().trimmed()).value_or(0);
    }
    return choice;
}

void CheckoutPanel::resetPayment()
{
    // The blockers keep each of these resets from running payChange and a quote; open recomputes
    // everything afterwards through e4Change.
    const QSignalBlocker methods(pmGroup), split(pmSplit), second(pmSecond), amount(pmAmount);
    pm1->setChecked(true);
    pmSplit->setChecked(false);
    pmSecond->setCurrentIndex(1);
    pmAmount->setText(QStringLiteral("0"));
    pmSecond->setEnabled(false);
    pmAmount->setEnabled(false);
    if (Edit1->isReadOnly()) {
        // The cash field held the amount due for a payment without cash.
        Edit1->setReadOnly(false);
        Edit1->setText(QStringLiteral("0"));
        Label9->setText(QStringLiteral("0"));
    }
}

void CheckoutPanel::pmSplitClick()
{
    const bool on = pmSplit->isChecked();
    pmSecond->setEnabled(on);
    pmAmount->setEnabled(on);
    payChange();
    focusSelected(on ? pmAmount : Edit1);
}

void CheckoutPanel::payChange()
{
    // The second method is never the first: it moves on to the next one.
    const PayMethod first = PayMethod(pmGroup->checkedId());
    // If the first method now equals the second, the combo moves on one place and wraps round:
    // with four methods, index 3 becomes 0.
    if (PayMethod(pmSecond->currentData().toInt()) == first) {
        // Blocked so that the index change does not run payChange again from inside itself.
        const QSignalBlocker blocker(pmSecond);
        pmSecond->setCurrentIndex((pmSecond->currentIndex() + 1) % pmSecond->count());
    }
    const CheckoutQuote q = currentQuote();
    QStringList parts;
    // A split that is not valid shows no parts, rather than the whole amount due on the first
    // method.
    if (q.paymentValid) {
        for (const Payment &part : q.payments)
            parts << PayBook::caption(part.method) + QLatin1Char(' ') + m_shell.amountText(part.amount);
    }
    pmParts->setText(parts.join(QStringLiteral("  ")));
    // Without a valid rate the amount due is 0, so the cash field is left as it was typed.
    if (q.rateValid && q.withoutCash()) {
        // Nothing is paid in cash: the cash field takes the amount due and
        // the cashier only confirms.
        Edit1->setReadOnly(true);
        Edit1->setText(m_shell.amountText(q.due));
    } else if (Edit1->isReadOnly()) {
        // Back to cash: the cash is typed afresh, no change shown before it.
        Edit1->setReadOnly(false);
        Edit1->setText(QStringLiteral("0"));
        Label9->setText(QStringLiteral("0"));
    }
    // As the rate does: no change is shown before any cash is typed.
    const auto cash = numberIn(Edit1->text());
    // A cash of 0, or one that is not a number, skips Edit1Change, so ssp1 and the change label
    // stay as they are.
    if (cash && *cash != 0)
        Edit1Change();
}

void CheckoutPanel::wireEvents()
{
    wirePayment();
    // From the rate, Enter and Down go to the salesperson code, and Right goes to the card.
    NumberKeys::attach(e4, focusMoves({{Qt::Key_Return, e5}, {Qt::Key_Down, e5}, {Qt::Key_Right, ee1}}));
    NumberKeys::attach(e5, [this, moves = focusMoves({{Qt::Key_Up, e4}, {Qt::Key_Return, Edit1}, {Qt::Key_Right, ee1}})](
                               QKeyEvent *key) {
        // The Enter that ends a card number (a swipe ends in one) lands here,
        // after the card was found: it is the card's, and the salesperson
        // still gets typed. The next Enter moves on to the cash.
        const bool cardEnter = std::exchange(m_cardEnterDue, false);
        if (cardEnter && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
            return true;
        return moves(key);
    });
    // From the cash, Up goes back to the code; every other key goes to Edit1Enter, which settles
    // on Enter.
    NumberKeys::attach(Edit1, focusMoves({{Qt::Key_Up, e5}}, [this](QKeyEvent *key) { return Edit1Enter(key); }));
    connect(e4, &QLineEdit::textChanged, this, &CheckoutPanel::e4Change);
    connect(e5, &QLineEdit::textChanged, this, &CheckoutPanel::e5Change);
    connect(Edit1, &QLineEdit::textChanged, this, &CheckoutPanel::Edit1Change);
    connect(ee1, &QLineEdit::textChanged, this, &CheckoutPanel::ee1Change);
    // On leaving the rate or the cash, text that is not a number becomes "0"; the code field keeps
    // what was typed.
    const auto zeroWhenNotNumber = [](QLineEdit *edit) {
        if (!fun_lib::is_number(edit->text().trimmed()))
            edit->setText(QStringLiteral("0"));
    };
    connect(e4, &QLineEdit::editingFinished, this, [this, zeroWhenNotNumber] { zeroWhenNotNumber(e4); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this, zeroWhenNotNumber] { zeroWhenNotNumber(Edit1); });
    // Enter on an empty card skips to the rate. On a card it looks the card up again, since an
    // unchanged text raises no textChanged.
    connect(ee1, &QLineEdit::returnPressed, this, [this] {
        if (ee1->text().trimmed().isEmpty())
            e4->setFocus();
        else
            ee1Change();
    });
    connect(ssp1, &QPushButton::clicked, this, &CheckoutPanel::ssp1Click);
    connect(ssp2, &QPushButton::clicked, this, &CheckoutPanel::ssp2Click);
}

// Every service call goes through formkit::guard with the prompter; ssp1Click stops when this
// returns false.
bool CheckoutPanel::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

CheckoutQuote CheckoutPanel::quote(std::optional<double> rate, std::optional<double> cash)
{
    CheckoutQuote q;
    const PaymentChoice payment = paymentChoice();
    // A rate or cash that is not a number goes in as 0; a rate of 0 makes the quote invalid, so
    // nothing may settle.
    run([&] {
        q = m_service.quote(m_session.current(), rate.value_or(0), cash.value_or(0), m_shell.rounding(), payment);
    });
    return q;
}

CheckoutQuote CheckoutPanel::currentQuote()
{
    return quote(numberIn(e4->text().trimmed()), numberIn(Edit1->text().trimmed()));
}

bool CheckoutPanel::Edit1Enter(QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const auto cash = numberIn(Edit1->text());
    if (cash && *cash != 0)
        ssp1Click();
    // Both Return and keypad Enter are consumed even when the cash is 0 or not a number, and then
    // nothing happens.
    return true;
}

void CheckoutPanel::open()
{
    resetPayment(); // cash, whatever the last bill was paid by
    // The default rate goes into e4 first, so the amounts worked out below use it.
    Button2Click();
    // The rate text often stays what it was ("1"), which raises no change;
    // the bill did change, so its amounts are worked out here.
    e4Change();
    ee1->clear();
    ee1Change(); // an unchanged empty card text still collapses the box
    // A card Enter left over from the last bill must not swallow a key now.
    m_cardEnterDue = false;
    // The card box shows only with the vipscore option; with it the focus starts in the card,
    // otherwise in the rate.
    gb1->setVisible(m_shell.options().vipscore);
    if (m_shell.options().vipscore) {
        ee1->setFocus();
    } else {
        // Switching panels may already have moved the focus into e4 before
        // its rate was set, so no focus-in selects it: select it here, so the
        // cashier types over the rate.
        e4->setFocus();
        e4->selectAll();
    }
}

void CheckoutPanel::followOptions()
{
    // A hidden panel is brought up to date by open when it shows again.
    if (!isVisible())
        return;
    gb1->setVisible(m_shell.options().vipscore);
    e4Change();
}

void CheckoutPanel::resetInputs()
{
    // The rate goes first: its change recomputes the amount due, which a
    // fresh bill shows as 0.
    resetPayment();
    e4->setText(QStringLiteral("1"));
    e5->setText(QStringLiteral("0"));
    Label23->setText(QStringLiteral("0"));
    Edit1->setText(QStringLiteral("0"));
    Label9->setText(QStringLiteral("0"));
}

void CheckoutPanel::Button2Click()
{
    run([this] {
        const auto rate = m_service.defaultRate();
        // When no default rate is set, the rate is 1.
        e4->setText(rate ? fun_lib::float_text(*rate) : QStringLiteral("1"));
    });
}

void CheckoutPanel::e4Change()
{
    if (!fun_lib::is_number(e4->text().trimmed()))
        e4->setText(QStringLiteral("0")); // runs this handler again with "0"
    // A rate on its way to a number ("." before ".9") shows no amount due
    // and asks nothing; the checkout itself reports it.
    const auto rate = numberIn(e4->text().trimmed());
    const CheckoutQuote q = quote(rate, numberIn(Edit1->text()));
    // The total does not depend on the rate, so it shows even when the rate is not a number.
    Label25->setText(m_shell.amountText(q.total));
    Label23->setText(rate ? m_shell.amountText(q.due) : QString());
    Label40->hide();
    if (rate) {
        run([this, rate] {
            // A rate name is looked up only for a number; with no match the label stays hidden.
            const QString name = m_service.rateName(*rate);
            if (!name.isEmpty()) {
                Label40->setText(name);
                Label40->show();
            }
        });
    }
    const auto cash = numberIn(Edit1->text());
    // The change follows the new amount due only once cash has been typed.
    if (cash && *cash != 0)
        Edit1Change();
    payChange(); // a payment without cash follows the new amount due
}

void CheckoutPanel::Edit1Change()
{
    // The button goes off first and comes back on only when every check below passes.
    ssp1->setEnabled(false);
    if (Edit1->text().trimmed().isEmpty())
        Edit1->setText(QStringLiteral("0"));
    const QString cashText = Edit1->text().trimmed();
    const auto cash = numberIn(cashText);
    const auto rate = numberIn(e4->text().trimmed());
    const CheckoutQuote q = quote(rate, cash);
    // m_settling keeps the button off while the settle runs processEvents between lines.
    if (fun_lib::is_number(cashText) && cash && rate && q.maySettle())
        ssp1->setEnabled(!m_settling);
    // The change stays blank while the cash or the rate is not a number.
    Label9->setText(cash && rate ? m_shell.amountText(q.change) : QString());
}

void CheckoutPanel::e5Change()
{
    // Runs on each character typed, so the name follows the code as it grows.
    run([this] { Label13->setText(m_service.salespersonName(e5->text())); });
}

void CheckoutPanel::collapseCard()
{
    gb1->setFixedHeight(kCardCollapsed);
}

void CheckoutPanel::ee1Change()
{
    run([this] {
        const QString card = ee1->text().trimmed();
        if (card.isEmpty()) {
            collapseCard();
            Button2Click();
            return;
        }
        const auto found = m_service.findCard(card);
        // A number that matches no card leaves the box, its details and the rate as they are.
        if (!found)
            return;
        if (found->active) {
            Label33->setText(found->category);
            Label34->setText(fun_lib::float_text(found->rate) + u'(' + found->state + u')');
            Label35->setText(found->holder);
            Label36->setText(found->contact);
            // Setting the rate runs e4Change, so the amount due follows the card's rate.
            e4->setText(fun_lib::float_text(found->rate));
            gb1->setFixedHeight(kCardExpanded);
            // The flag is set only when the card was typed into ee1 itself, where a swipe's
            // closing Enter is still to come; that Enter then lands in e5.
            m_cardEnterDue = ee1->hasFocus();
            e5->setFocus();
        } else {
            m_shell.prompter.message(QStringLiteral("本卡号:[ ") + ee1->text() + QStringLiteral(" ]       状态:")
                                     + found->state + QStringLiteral("\r\n\r\n持有人:") + found->holder
                                     + QStringLiteral("\r\n启用时间:") + found->startDate);
            // The rate goes back to the default and the card details are hidden.
            Button2Click();
            collapseCard();
        }
    });
}

void CheckoutPanel::ssp2Click()
{
    if (m_settling)
        return;
    emit closing();
}

void CheckoutPanel::ssp1Click()
{
    // One checkout at a time: a second Enter or click while the bill is being
    // written must not settle it again.
    if (m_settling)
        return;
    SettleRequest request;
    CheckoutQuote q;
    request.payment = paymentChoice();
    // The typed rate and cash are read again and quoted here, not taken from the labels; the
    // checkout stops when run returns false.
    const bool ready = run([&] {
        request.rate = fun_lib::field_float(QStringLiteral("折扣"), e4->text().trimmed());
        request.cash = fun_lib::field_float(QStringLiteral("收取现金"), Edit1->text().trimmed());
        q = m_service.quote(m_session.current(), request.rate, request.cash, m_shell.rounding(), request.payment);
    });
    if (!ready)
        return;
    // Refused before asking: the settle would refuse them too.
    if (!q.rateValid) {
        m_shell.prompter.message(CheckoutMoney::badRateMessage());
        focusSelected(e4);
        return;
    }
    if (!q.paymentValid) {
        m_shell.prompter.message(CheckoutMoney::badSplitMessage(request.payment));
        focusSelected(pmAmount);
        return;
    }
    if (!q.cashCovers) {
        m_shell.prompter.message(CheckoutMoney::shortCashMessage(q, m_shell.rounding()));
        focusSelected(Edit1);
        return;
    }
    // From the answer to the box until the counter is ready again, the keys
    // a scanner types for the next customer are held, then go where the
    // focus is (the goods code field after a checkout).
    KeyHold heldKeys(window());
    // A No ends the checkout with nothing written and the inputs kept.
    if (!m_shell.prompter.askYesNo(QStringLiteral("准备结帐提示"), QStringLiteral("确定进行结帐吗?")))
        return;
    request.billNumber = m_session.current();
    request.cardNumber = ee1->text().trimmed();
    request.salespersonCode = e5->text();
    request.rounding = m_shell.rounding();
    // The stock module follows the admin option, and negative stock follows the overflow_store
    // option.
    request.stockModule = m_shell.options().admin;
    request.negativeStock = m_shell.options().overflow_store;
    request.timestamp = m_shell.nowText();
    settle(std::move(request));
    // settleFinished follows every confirmed settle, whether refused or not; settled follows only
    // a stored one.
    emit settleFinished();
}

void CheckoutPanel::focusSelected(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

void CheckoutPanel::settle(SettleRequest request)
{
    // The window repaints and its clock runs between the lines; no key or
    // click is handled while the transaction is open.
    request.afterEachLine = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // m_settling is set for the whole call; ssp1Click, ssp2Click and Edit1Change check it.
    m_settling = true;
    ssp1->setEnabled(false);
    const SettleResult result = m_service.settle(request);
    m_settling = false;

    if (!result.ok()) {
        m_shell.prompter.message(result.message);
        // Edit1Change works the quote out again and turns the button back on when the bill may
        // still settle.
        Edit1Change();
        // The focus goes to the field a refusal points at; other outcomes leave the focus where it
        // is.
        if (result.outcome == SettleResult::Outcome::ShortCash)
            focusSelected(Edit1);
        else if (result.outcome == SettleResult::Outcome::BadRate)
            focusSelected(e4);
        else if (result.outcome == SettleResult::Outcome::BadSplit)
            focusSelected(pmAmount);
        return;
    }
    // settled carries the bill number; closing then leaves the panel, as ssp2 does.
    emit settled(request.billNumber);
    emit closing();
}
