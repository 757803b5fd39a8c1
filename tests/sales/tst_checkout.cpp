// The checkout panel: amounts and change by rounding mode, rates,
// salespeople, member cards and their score, the settle button and its keys,
// failures shown with their cause, a close during the settle, and the
// hand-back to the sales panel. The settling transaction's own rules are
// tested GUI-less with the sales core.

#include "counterfixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointF>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

namespace {

// These three constants are the barcodes the catalogue gives the socks and the two white shirts.
// Typing one into the goods code field finds those goods.
const QString kSocks = QStringLiteral("6900000000042");
const QString kShirtWhiteL = QStringLiteral("6900000000011");
const QString kShirtWhiteXL = QStringLiteral("6900000000028");
const QString kConfirmCaption = QStringLiteral("准备结帐提示");
const QString kConfirmText = QStringLiteral("确定进行结帐吗?");
// Prompter texts are compared as whole strings, so a change to the panel's wording must be matched
// here.
const QString kFailed = QStringLiteral("结帐失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");
const QString kOverStock = QStringLiteral("结帐失败,超过库存数,当前限制负库存操作!");
const QString kNoStock = QStringLiteral("结帐失败,库存为零,当前限制负库存操作!");
// The time a settled bill and its lines are expected to carry under the fixed clock. It matches
// addOpenLine's default time.
const QString kNow = QStringLiteral("2026-12-13 10:30:00");

// Replaces the whole text of an edit by typing, as the cashier does.
void fill(QLineEdit *edit, const QString &text)
{
    // selectAll makes the first keystroke replace the old text. For an empty target, a single
    // Backspace deletes the selection and leaves the edit empty.
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void openCheckout(Counter &c)
{
    // Opens the checkout by clicking sp3, as the cashier does. accessKeysActAtOnce reaches it with
    // Alt+F instead.
    QTest::mouseClick(c.sales().sp3, Qt::LeftButton);
}

int rows(Database &db, const QString &table)
{
    // The table name is joined into the SQL text, so callers pass only literal table names.
    return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

void addCard(Database &db, qint64 id, const QString &number, double rate, const QString &state,
             const QString &holder, const QString &startDate, bool active, double score = 0)
{
    // Every card gets the same card name and phone number, which activeCardAppliesItsRate reads
    // back from the labels. active becomes is_ok 1 or 0.
    db.execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_rate,v_num,v_static,c_name,c_mib,"
                              "been_score,score_start_date,is_ok) values(?,?,?,?,?,?,?,?,?,?)"),
               {id, QStringLiteral("金卡"), rate, number, state, holder, QStringLiteral("13800000000"), score,
                startDate, active ? 1 : 0});
}

double score(Database &db, qint64 vipId)
{
    return db.scalar(QStringLiteral("select been_score from vip_info where vip_id=?"), {vipId}).toDouble();
}

QSqlRecord billRow(Database &db, const QString &bill)
{
    // An empty record means no bill row exists for that number. The tests check this with isEmpty
    // to show nothing was settled.
    return db.firstRow(QStringLiteral("select ck_rate,ck_total,get_money,back_money,check_man,checkout_time,"
                                      "vip_id,is_ok from checkout_info where ck_no=?"),
                       {bill});
}

// Counts the Return presses an edit receives while the panel is settling.
class ReturnWhileSettling : public QObject {
public:
    explicit ReturnWhileSettling(CheckoutPanel &panel) : m_panel(panel) {}
    int seen = 0;

protected:
    // Counts a Return only while isSettling() is true. Returning false lets the event still reach
    // the edit, so a nonzero count means a Return reached the cash edit during a settle.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
            && m_panel.isSettling())
            ++seen;
        return false;
    }

private:
    CheckoutPanel &m_panel;
};

// Counts the close requests the main window receives while the panel is settling.
class CloseWhileSettling : public QObject {
public:
    explicit CloseWhileSettling(CheckoutPanel &panel) : m_panel(panel) {}
    int seen = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Same as the Return counter, but for Close events on the main window.
        // closeDuringSettleWaitsForIt expects exactly one.
        if (event->type() == QEvent::Close && m_panel.isSettling())
            ++seen;
        return false;
    }

private:
    CheckoutPanel &m_panel;
};

// What a settled bill row must hold.
struct ExpectedBill {
    double rate;
    double total;
    double cash;
    double change;
    QString salesperson;
    QString time;
};

void checkBillRow(const QSqlRecord &bill, const ExpectedBill &expected)
{
    // Every settled bill must also have is_ok 1, checked last.
    QCOMPARE(bill.value("ck_rate").toDouble(), expected.rate);
    QCOMPARE(bill.value("ck_total").toDouble(), expected.total);
    QCOMPARE(bill.value("get_money").toDouble(), expected.cash);
    QCOMPARE(bill.value("back_money").toDouble(), expected.change);
    QCOMPARE(bill.value("check_man").toString(), expected.salesperson);
    QCOMPARE(bill.value("checkout_time").toString(), expected.time);
    QCOMPARE(bill.value("is_ok").toInt(), 1);
}

} // namespace

class CheckoutTest : public QObject {
    Q_OBJECT
private slots:
    // The panel.
    void amountsByRoundingMode_data();
    void amountsByRoundingMode();
    void defaultRateAndRateName_data();
    void defaultRateAndRateName();
    void settleButtonFollowsCash_data();
    void settleButtonFollowsCash();
    void enterInCashRefusesShortPayment();
    void negativeRateIsRefused();
    void salespersonName_data();
    void salespersonName();
    void activeCardAppliesItsRate();
    void cardThatMatchesNothingChangesNothing_data();
    void cardThatMatchesNothingChangesNothing();
    void inactiveCardShowsItsState_data();
    void inactiveCardShowsItsState();
    void cardAddsScore_data();
    void cardAddsScore();
    void lineTotalsKeptToTheCent();
    void stockRefusalKeepsPanelOpen();
    void faultInTransactionLeavesDatabaseAsBefore();
    void settledBillHandsBackToSales();
    void scanTypedAsTheCheckoutClosesIsKept();
    void leavingWithoutSettlingWritesNothing_data();
    void leavingWithoutSettlingWritesNothing();
    void secondSettleWhileSettlingIsIgnored();
    void closeDuringSettleWaitsForIt();
    void accessKeysActAtOnce_data();
    void accessKeysActAtOnce();
    void rateOnItsWayShowsNoBox();
    void optionsActAtOnce();
    // How the customer pays.
    void methodByAltKey_data();
    void methodByAltKey();
    void splitPaysTheRestByTheFirstMethod();
    void splitThatDoesNotDivideTheBillIsRefused();
    void nextBillStartsWithCash();
};

// ---- the panel ------------------------------------------------------------

void CheckoutTest::amountsByRoundingMode_data()
{
    // One sock at 25 and rate 0.9 give 22.5 due against 100 cash. Mode 0 keeps 22.5 with change
    // 77.5. Mode 1 drops the fraction to 22, so the change is 78. Modes 2 and 3 both give 23 for a
    // fraction of exactly .5.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QString>("change");

    // Each mode does what its caption on the options page says.
    QTest::newRow("不作处理") << 0 << "22.5" << "77.5";
    QTest::newRow("自动忽略角分") << 1 << "22" << "78";
    QTest::newRow(">=五角自动加一") << 2 << "23" << "77";
    QTest::newRow("有角分自动加一") << 3 << "23" << "77";
}

void CheckoutTest::amountsByRoundingMode()
{
    QFETCH(int, mode);
    QFETCH(QString, due);
    QFETCH(QString, change);

    Options options;
    // Options are set before the Counter is built, because its constructor hands them to the
    // shell.
    options.checkup_type = mode;
    Counter c(options);
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    // Opening the checkout brings its panel to the front, with the focus in the rate edit e4.
    QCOMPARE(c.window->frontPanel(), &p);
    QCOMPARE(c.focused(), p.e4);

    // Each Return moves the focus on: from rate e4, to salesperson e5, to cash Edit1.
    Counter::type("0.9");
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.e5);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.Edit1);
    Counter::type("100");

    QCOMPARE(p.e4->text(), QStringLiteral("0.9"));
    QCOMPARE(p.Label23->text(), due);
    QCOMPARE(p.Label9->text(), change);
    QVERIFY(p.ssp1->isEnabled());
    // shown being empty means no box of any kind appeared along the way.
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::defaultRateAndRateName_data()
{
    // Each entry is split on ':' into name, rate and is_set, then inserted into rate_info.
    QTest::addColumn<QStringList>("rates"); // name:rate:is_set
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("name");      // empty: Label40 hidden
    QTest::addColumn<QString>("due");       // bill total 25, rounding mode 0
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedName");

    // With no rate rows the rate starts at 1 and the full 25.0 is due. A row with is_set 1 gives
    // its rate and shows its name, e.g. 25 × 0.9 = 22.5. Typing a rate that matches a row shows
    // that row's name. 0.7 matches no row, so Label40 hides.
    QTest::newRow("no rates") << QStringList() << "1" << "" << "25.0" << "0.8" << "";
    QTest::newRow("default set") << QStringList{"九折:0.9:1", "八折:0.8:0"} << "0.9" << "九折" << "22.5" << "0.8"
                                 << "八折";
    QTest::newRow("rates, none default") << QStringList{"八折:0.8:0"} << "1" << "" << "25.0" << "0.8" << "八折";
    QTest::newRow("typed rate unnamed") << QStringList{"九折:0.9:1"} << "0.9" << "九折" << "22.5" << "0.7" << "";
}

void CheckoutTest::defaultRateAndRateName()
{
    QFETCH(QStringList, rates);
    QFETCH(QString, rate);
    QFETCH(QString, name);
    QFETCH(QString, due);
    QFETCH(QString, typed);
    QFETCH(QString, typedName);

    Counter c;
    for (const QString &r : rates) {
        const QStringList f = r.split(u':');
        // The rates go in before start(), so they are in the database before the window is built.
        c.db().execute(QStringLiteral("insert into rate_info(r_name,r_rate,is_set) values(?,?,?)"),
                       {f.at(0), f.at(1).toDouble(), f.at(2).toInt()});
    }
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();

    QCOMPARE(p.e4->text(), rate);
    QCOMPARE(p.Label23->text(), due);
    // isVisible is meaningful here because start() left the window shown and active.
    QCOMPARE(p.Label40->isVisible(), !name.isEmpty());
    if (!name.isEmpty())
        QCOMPARE(p.Label40->text(), name);

    fill(p.e4, typed);
    QCOMPARE(p.Label40->isVisible(), !typedName.isEmpty());
    if (!typedName.isEmpty())
        QCOMPARE(p.Label40->text(), typedName);
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::settleButtonFollowsCash_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("cash");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("change");

    // Bill total 25, rounding mode 0.
    QTest::newRow("cash equals due") << "0.9" << "22.5" << true << "0.0";
    // Due is 22.5. Cash of 22.4 leaves change -0.1 and the button off. Cash of 0 and an emptied
    // edit both give -22.5.
    QTest::newRow("cash below due") << "0.9" << "22.4" << false << "-0.1";
    QTest::newRow("cash above due") << "0.9" << "100" << true << "77.5";
    QTest::newRow("no cash") << "0.9" << "0" << false << "-22.5";
    QTest::newRow("cash emptied") << "0.9" << "" << false << "-22.5";
    // A rate of 0 is never settled, whatever the cash.
    QTest::newRow("rate 0, no cash") << "0" << "0" << false << "0.0";
    // With rate 0 the due is 0, so the change equals the cash (1 gives 1.0), yet the button stays
    // off.
    QTest::newRow("rate 0, some cash") << "0" << "1" << false << "1.0";
}

void CheckoutTest::settleButtonFollowsCash()
{
    QFETCH(QString, rate);
    QFETCH(QString, cash);
    QFETCH(bool, enabled);
    QFETCH(QString, change);

    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    QVERIFY(!p.ssp1->isEnabled());

    fill(p.e4, rate);
    // From a state that allows settling (when the rate does) to the cash of the row.
    fill(p.Edit1, "1000");
    // Checks the starting point. With 1000 cash the button is on unless the rate is 0, so the
    // final check sees a real change from enabled.
    QCOMPARE(p.ssp1->isEnabled(), rate != QStringLiteral("0"));
    fill(p.Edit1, cash);

    QCOMPARE(p.ssp1->isEnabled(), enabled);
    QCOMPARE(p.Label9->text(), change);
    if (cash.isEmpty())
        QCOMPARE(p.Edit1->text(), QStringLiteral("0"));
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::enterInCashRefusesShortPayment()
{
    Counter c;
    c.start();
    // Four socks at 25 make 100 due at the default rate 1.
    c.sell(kSocks, "4", "25");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    // Two Returns pass from the rate, through the salesperson, to the cash, leaving rate 1 and
    // salesperson 0.
    Counter::press(Qt::Key_Return);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.Edit1);

    // Enter with no cash does nothing.
    Counter::press(Qt::Key_Return);
    // Enter on a cash of 0 raises no message at all, unlike the short cash below.
    QVERIFY(c.prompter.shown.empty());

    Counter::type("5");
    QVERIFY(!p.ssp1->isEnabled());
    // 5 cash against 100 due gives a change of 5 − 100 = -95.0.
    QCOMPARE(p.Label9->text(), QStringLiteral("-95.0"));
    // A Yes is scripted, so the bill would have settled had the panel asked its question. The
    // empty question list shows the panel refused first.
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);

    // Refused before any question, naming the amount due and the shortfall.
    QCOMPARE(c.prompter.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("收取现金不足,不能结帐!\r\n合计应计金额:100.0元,还差:95.0元")});
    QCOMPARE(c.prompter.texts(QStringLiteral("question")), QStringList());
    QVERIFY(billRow(c.db(), bill).isEmpty());
    QCOMPARE(openLineCount(c.db(), bill), 1);
    QCOMPARE(c.window->frontPanel(), &p);
    QCOMPARE(c.focused(), p.Edit1);
    // The short cash is left selected, so the next typing replaces it: typing 100 gives a cash of
    // 100, not 5100.
    QCOMPARE(p.Edit1->selectedText(), QStringLiteral("5"));

    // Cash that covers it settles with Enter as with the button.
    Counter::type("100");
    Counter::press(Qt::Key_Return);
    const QSqlRecord r = billRow(c.db(), bill);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("ck_total").toDouble(), 100.0);
    QCOMPARE(r.value("get_money").toDouble(), 100.0);
    QCOMPARE(r.value("back_money").toDouble(), 0.0);
    // Settling closes the bill's one open line.
    QCOMPARE(openLineCount(c.db(), bill), 0);
}

void CheckoutTest::negativeRateIsRefused()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "220");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    // Pasted past the key filter.
    p.e4->setText(QStringLiteral(" -0.5 "));
    // A negative rate shows a due of 0.0 and keeps the button off. Return in the cash still runs
    // the rate check, which shows its message and sends the focus back to e4.
    fill(p.Edit1, "500");
    QCOMPARE(p.Label23->text(), QStringLiteral("0.0"));
    QVERIFY(!p.ssp1->isEnabled());
    p.Edit1->setFocus();
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("折扣率必须大于0,请重新输入折扣!")});
    QCOMPARE(c.focused(), p.e4);
    QVERIFY(billRow(c.db(), bill).isEmpty());
}

void CheckoutTest::salespersonName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");

    // Code 7 is a known salesperson. Code 8 matches no row, and an empty code has no row to match,
    // so both show 无. That is also the name a settled bill gets when no salesperson is typed.
    QTest::newRow("known") << "7" << "小王";
    QTest::newRow("unknown") << "8" << "无";
    QTest::newRow("empty") << "" << "无";
}

void CheckoutTest::salespersonName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);

    Counter c;
    c.db().execute(QStringLiteral("insert into saler_name(sa_id,s_name) values(7,'小王')"));
    c.db().execute(QStringLiteral("insert into saler_name(sa_id,s_name) values(9,'小李')"));
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    // Filling 9 first puts a known name in Label13, so each row must visibly change it.
    fill(p.e5, "9");
    QCOMPARE(p.Label13->text(), QStringLiteral("小李"));

    fill(p.e5, code);
    QCOMPARE(p.Label13->text(), name);
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::activeCardAppliesItsRate()
{
    Options options;
    options.vipscore = true;
    Counter c(options);
    addCard(c.db(), 5, "V001", 0.85, "正常", "张三", "2026-01-05", true);
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    QVERIFY(p.gb1->isVisible());
    // 87 and 187 are the member box heights without and with the card details shown.
    QCOMPARE(p.gb1->height(), 87);
    QCOMPARE(c.focused(), p.ee1);

    // The full card number is enough: the card is found without a Return and the focus moves to
    // e5.
    Counter::type("V001");

    QCOMPARE(p.Label33->text(), QStringLiteral("金卡"));
    QCOMPARE(p.Label34->text(), QStringLiteral("0.85(正常)"));
    QCOMPARE(p.Label35->text(), QStringLiteral("张三"));
    QCOMPARE(p.Label36->text(), QStringLiteral("13800000000"));
    QCOMPARE(p.e4->text(), QStringLiteral("0.85"));
    // 25 × 0.85 = 21.25.
    QCOMPARE(p.Label23->text(), QStringLiteral("21.25"));
    QCOMPARE(p.gb1->height(), 187);
    QCOMPARE(c.focused(), p.e5);
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::cardThatMatchesNothingChangesNothing_data()
{
    QTest::addColumn<QString>("card");

    QTest::newRow("unknown number") << "X999";
    // A number containing a quote must match nothing and raise no error, which the empty error
    // list below checks.
    QTest::newRow("number with a quote") << "V0'1";
}

void CheckoutTest::cardThatMatchesNothingChangesNothing()
{
    QFETCH(QString, card);

    Options options;
    options.vipscore = true;
    Counter c(options);
    addCard(c.db(), 5, "V001", 0.85, "正常", "张三", "2026-01-05", true, 2);
    // A 10:1 score ratio exists, so a card attached to the bill would have gained score. Card 5
    // keeps its 2 points and the bill's vip_id stays 0.
    c.db().execute(QStringLiteral("insert into m_to_s(m,s) values(10,1)"));
    c.start();
    c.sell(kSocks, "1", "100");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    Counter::type("V001");
    QCOMPARE(p.e4->text(), QStringLiteral("0.85"));

    // Replacing the number with one that matches no card leaves the earlier card's effects in
    // place.
    fill(p.ee1, card);

    // The details and the rate of the earlier match stay.
    QCOMPARE(p.ee1->text(), card);
    QCOMPARE(p.e4->text(), QStringLiteral("0.85"));
    QCOMPARE(p.Label33->text(), QStringLiteral("金卡"));
    QCOMPARE(p.Label35->text(), QStringLiteral("张三"));
    QCOMPARE(p.gb1->height(), 187);
    // 100 × 0.85 = 85.0, from the rate of the earlier match that is still applied.
    QCOMPARE(p.Label23->text(), QStringLiteral("85.0"));

    fill(p.Edit1, "100");
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);

    QCOMPARE(c.prompter.texts("error"), QStringList());
    QCOMPARE(c.prompter.texts("message"), QStringList());
    const QSqlRecord r = billRow(c.db(), bill);
    QVERIFY(!r.isEmpty());
    QCOMPARE(r.value("vip_id").toLongLong(), 0);
    // The bill keeps the 0.85 rate even though it has no member.
    QCOMPARE(r.value("ck_rate").toDouble(), 0.85);
    QCOMPARE(score(c.db(), 5), 2.0);
    QCOMPARE(score(c.db(), 0), 0.0);
}

void CheckoutTest::inactiveCardShowsItsState_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("start");

    QTest::newRow("lost card") << "遗失会员卡" << "李四" << "2025-03-01";
    QTest::newRow("not started yet") << "未启用" << "王五" << "2027-01-01";
}

void CheckoutTest::inactiveCardShowsItsState()
{
    QFETCH(QString, state);
    QFETCH(QString, holder);
    QFETCH(QString, start);

    Options options;
    options.vipscore = true;
    Counter c(options);
    // The default rate 0.95 lets the test see the panel fall back to it once the second card turns
    // out inactive.
    c.db().execute(QStringLiteral("insert into rate_info(r_name,r_rate,is_set) values('九五折',0.95,1)"));
    addCard(c.db(), 5, "V001", 0.85, "正常", "张三", "2026-01-05", true);
    addCard(c.db(), 6, "L002", 0.7, state, holder, start, false, 4);
    c.db().execute(QStringLiteral("insert into m_to_s(m,s) values(10,1)"));
    c.start();
    c.sell(kSocks, "1", "25");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    QCOMPARE(p.e4->text(), QStringLiteral("0.95"));
    Counter::type("V001");
    QCOMPARE(p.e4->text(), QStringLiteral("0.85"));
    QCOMPARE(p.gb1->height(), 187);

    fill(p.ee1, "L002");

    // The expected message: the number in brackets, the state, then the holder and start date,
    // separated by \r\n.
    const QString expected = QStringLiteral("本卡号:[ L002 ]       状态:") + state + QStringLiteral("\r\n\r\n持有人:")
        + holder + QStringLiteral("\r\n启用时间:") + start;
    QCOMPARE(c.prompter.texts("message"), QStringList{expected});
    QCOMPARE(p.e4->text(), QStringLiteral("0.95"));
    // The rate returns to the default and the box shrinks back to 87, with the card details
    // hidden.
    QCOMPARE(p.gb1->height(), 87);

    // Settled with the card still typed, the bill has no member.
    fill(p.Edit1, "100");
    // Settling must write no member and leave card 6's 4 points untouched.
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);
    QCOMPARE(c.prompter.texts("error"), QStringList());
    QCOMPARE(billRow(c.db(), bill).value("vip_id").toLongLong(), 0);
    QCOMPARE(score(c.db(), 6), 4.0);
}

void CheckoutTest::cardAddsScore_data()
{
    // Each point is one m_to_s row, m then s. For 100 due, 10:1 adds 10 and 3:1 adds 33.33. With
    // both rows present the expected addition is 10. With no row, nothing is added.
    QTest::addColumn<QList<QPointF>>("ratios"); // m, s
    QTest::addColumn<double>("added");

    QTest::newRow("ten to one") << QList<QPointF>{{10, 1}} << 10.0;
    QTest::newRow("four decimals") << QList<QPointF>{{3, 1}} << 33.33;
    QTest::newRow("largest amount wins") << QList<QPointF>{{3, 1}, {10, 1}} << 10.0;
    QTest::newRow("no ratio") << QList<QPointF>{} << 0.0;
}

void CheckoutTest::cardAddsScore()
{
    QFETCH(QList<QPointF>, ratios);
    QFETCH(double, added);

    Options options;
    options.vipscore = true;
    Counter c(options);
    // Both cards have rate 1, so the due stays 100. Only card 5 is used; card 6's 7 points show
    // that no other card changes.
    addCard(c.db(), 5, "V001", 1, "正常", "张三", "2026-01-05", true, 5);
    addCard(c.db(), 6, "V002", 1, "正常", "赵六", "2026-01-05", true, 7);
    for (const QPointF &r : ratios)
        c.db().execute(QStringLiteral("insert into m_to_s(m,s) values(?,?)"), {r.x(), r.y()});
    c.start();
    c.sell(kSocks, "1", "100");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    Counter::type("V001");
    QCOMPARE(c.focused(), p.e5);
    // The card's own Enter leaves the salesperson to be typed; the next
    // Enter moves on to the cash.
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.e5);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.Edit1);
    Counter::type("100");
    QCOMPARE(p.Label23->text(), QStringLiteral("100.0"));
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);

    QCOMPARE(c.prompter.texts("error"), QStringList());
    // qFuzzyCompare because the added score is a fractional double such as 33.33.
    QVERIFY(qFuzzyCompare(score(c.db(), 5), 5 + added));
    QCOMPARE(score(c.db(), 6), 7.0);
    QCOMPARE(billRow(c.db(), bill).value("vip_id").toLongLong(), 5);
}

void CheckoutTest::lineTotalsKeptToTheCent()
{
    Counter c;
    c.start();
    c.sell(kSocks, "2", "9.99");
    const QString bill = c.bill();
    QCOMPARE(c.openLines().size(), 1);
    // 2 × 9.99 = 19.98 is stored on the open line before the checkout opens.
    QCOMPARE(c.openLines().front().at(3).toDouble(), 19.98);
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.e4, "0.9");
    // 19.98 × 0.9 = 17.982, shown as 17.98.
    QCOMPARE(p.Label23->text(), QStringLiteral("17.98"));
    fill(p.Edit1, "20");
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);

    QCOMPARE(billRow(c.db(), bill).value("ck_total").toDouble(), 17.98);
    const double lineTotal =
        c.db().scalar(QStringLiteral("select s_total from saled_info where ck_no=?"), {bill}).toDouble();
    QCOMPARE(lineTotal, 17.98); // 19.98 x 0.9 = 17.982, to the cent
}

void CheckoutTest::stockRefusalKeepsPanelOpen()
{
    Options options;
    options.admin = true;
    Counter c(options);
    // A stock of 5 allows selling 3. Lowering it to 2 after the line is written makes the settle
    // exceed the stock.
    c.shop.setStock(c.goods.socks, 5);
    c.start();
    c.sell(kSocks, "3", "25");
    const QString bill = c.bill();
    c.shop.setStock(c.goods.socks, 2); // sold elsewhere meanwhile
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.e4, "0.9");
    fill(p.Edit1, "100");
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);

    // Only the over-stock message appears, and the panel stays in front with Panel1 hidden.
    QCOMPARE(c.prompter.texts("message"), QStringList{kOverStock});
    QCOMPARE(c.window->frontPanel(), &p);
    QVERIFY(!c.window->Panel1->isVisible());
    // 3 × 25 × 0.9 = 67.5 due and 100 − 67.5 = 32.5 change are kept for another try.
    QCOMPARE(p.Label23->text(), QStringLiteral("67.5"));
    QCOMPARE(p.Label9->text(), QStringLiteral("32.5"));
    QVERIFY(p.ssp1->isEnabled()); // ready for another try
    QVERIFY(p.isEnabled());
    // Nothing is written: no bill row, the stock is still 2, the line is still open and the bill
    // number is unchanged.
    QCOMPARE(rows(c.db(), "checkout_info"), 0);
    QCOMPARE(c.shop.stock(c.goods.socks).toDouble(), 2.0);
    QCOMPARE(openLineCount(c.db(), bill), 1);
    QCOMPARE(c.bill(), bill);
}

void CheckoutTest::faultInTransactionLeavesDatabaseAsBefore()
{
    Options options;
    options.vipscore = true;
    options.admin = true;
    options.overflow_store = true;
    Counter c(options);
    addCard(c.db(), 5, "V001", 0.9, "正常", "张三", "2026-01-05", true, 3);
    c.db().execute(QStringLiteral("insert into m_to_s(m,s) values(10,1)"));
    // Stock 4 of each lets the sale go through once the fault is gone, after which the socks drop
    // by the 2 sold.
    c.shop.setStock(c.goods.shirtWhiteL, 4);
    c.shop.setStock(c.goods.socks, 4);
    c.start();
    c.sell(kShirtWhiteL, "1", "99");
    c.sell(kSocks, "2", "12");
    const QString bill = c.bill();
    // The second line's s_id aims the trigger at it, so the update fails after the first line may
    // already have been touched.
    const auto lineIds = c.db().rows(QStringLiteral("select s_id from saled_info where ck_no=? order by s_id"), {bill});
    QCOMPARE(lineIds.size(), 2);
    // Test-made trigger; SQLite takes no bound values in trigger bodies.
    injectFault(c.db(), QStringLiteral("boom"), QStringLiteral("before update on saled_info"),
                QStringLiteral("new.s_id=") + QString::number(lineIds.at(1).value(0).toLongLong()), QStringLiteral("boom"));
    // The snapshot is taken after the trigger exists, so comparing against it covers only what the
    // settle does.
    const QStringList before = dump(c.db());

    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    // Card V001 sets rate 0.9, then two Returns reach the cash. (99 + 2 × 12) × 0.9 = 110.7 is due
    // against 200 cash.
    Counter::type("V001");
    Counter::press(Qt::Key_Return);
    Counter::press(Qt::Key_Return);
    Counter::type("200");
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);

    // The failure message, then its cause.
    QCOMPARE(c.prompter.texts("message").size(), 1);
    // The last prompter text is the failure message, then \r\n and the cause, which must mention
    // the database error.
    QVERIFY(c.prompter.last().startsWith(kFailed + QStringLiteral("\r\n")));
    QVERIFY2(c.prompter.last().contains(QStringLiteral("数据库操作出错")), qPrintable(c.prompter.last()));
    QCOMPARE(dump(c.db()), before);
    QCOMPARE(c.window->frontPanel(), &p);
    QCOMPARE(c.bill(), bill);
    // No open transaction and no settling flag are left behind, so the same panel can settle
    // again.
    QVERIFY(!c.db().inTransaction());
    QVERIFY(!p.isSettling());

    // Once the fault is gone the same bill settles.
    dropTrigger(c.db(), QStringLiteral("boom"), QStringLiteral("saled_info"));
    // Clearing the prompter makes the checks below see only the retry.
    c.prompter.clear();
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);
    QCOMPARE(c.prompter.texts("message"), QStringList());
    QCOMPARE(rows(c.db(), "checkout_info"), 1);
    // 4 − 2 socks after the successful settle.
    QCOMPARE(c.shop.stock(c.goods.socks).toDouble(), 2.0);
}

void CheckoutTest::scanTypedAsTheCheckoutClosesIsKept()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    const QString settled = c.bill();
    openCheckout(c);
    Counter::press(Qt::Key_Return);
    Counter::press(Qt::Key_Return);
    Counter::type("100");
    // The scanner types the next customer's code while the box closes and
    // the bill is written, before the sales panel has the focus again.
    c.prompter.answer(true);
    // Runs right after the confirmation is answered, while the bill is still being written, and
    // types into whatever has focus at that moment.
    c.prompter.whenAnswered = [] {
        QWidget *typingInto = QApplication::focusWidget();
        QTest::keyClicks(typingInto, QStringLiteral("6900000000042"));
        QTest::keyClick(typingInto, Qt::Key_Return);
    };
    Counter::press(Qt::Key_Return);
    // Cleared so the typing does not repeat on a later question.
    c.prompter.whenAnswered = nullptr;

    QVERIFY(!billRow(c.db(), settled).isEmpty());
    QCOMPARE(c.window->frontPanel(), &c.sales());
    // Every key reached the goods code field, in order: the scan found the
    // goods and the cashier is asked for its quantity next.
    QCOMPARE(c.focused(), c.sales().e2);
    QCOMPARE(c.sales().e1->text(), QStringLiteral("6900000000042"));
}

void CheckoutTest::settledBillHandsBackToSales()
{
    Counter c;
    c.db().execute(QStringLiteral("insert into saler_name(sa_id,s_name) values(7,'小王')"));
    c.start();
    // Bill A is the one open at start. Advancing the clock before each hold gives the next bill a
    // different number, checked by billB != billA.
    const QString billA = c.bill();
    c.sell(kSocks, "1", "25");
    c.clock.advance(1);
    QTest::mouseClick(c.sales().sp5, Qt::LeftButton); // hold A
    const QString billB = c.bill();
    QVERIFY(billB != billA);
    c.sell(kShirtWhiteL, "1", "99");
    c.clock.advance(1);
    QTest::mouseClick(c.sales().sp5, Qt::LeftButton); // hold B
    // Both held bills are listed. Row 0 is A, which the double click reopens.
    QCOMPARE(c.sales().lb1->count(), 2);
    c.sales().lb1->setCurrentRow(0);
    c.sales().lb1DblClick(); // back to A
    QCOMPARE(c.bill(), billA);
    // A now holds one sock at 25 and two white XL shirts at 50: 25 + 100 = 125, which Label25
    // shows.
    c.sell(kShirtWhiteXL, "2", "50");
    c.clock.advance(1);
    // The settle time and the next bill number are worked out beforehand from the fixed clock,
    // while nothing has changed yet.
    const QString settleTime = c.shell->nowText();
    const QString nextBill = tillBillNumber(c.db(), c.clock.now().toString(QStringLiteral("yyyyMMddHHmmss")));

    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    QCOMPARE(p.Label25->text(), QStringLiteral("125.0"));
    // What the receipt sees when the window announces the settled bill.
    QStringList announced;
    QString currentThen;
    bool committedThen = false;
    // The slot records the current bill and whether the row is committed at the moment the signal
    // fires.
    connect(c.window.get(), &MainWindow::billSettled, c.window.get(), [&](const QString &number) {
        announced << number;
        currentThen = c.bill();
        committedThen = !c.db().inTransaction() && !billRow(c.db(), number).isEmpty();
    });
    // Rate 0.9, salesperson 7, 200 cash: 125 × 0.9 = 112.5 due and 200 − 112.5 = 87.5 change.
    Counter::type("0.9");
    Counter::press(Qt::Key_Return);
    Counter::type("7");
    Counter::press(Qt::Key_Return);
    Counter::type("200");
    c.prompter.answer(true);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);
    QCOMPARE(c.prompter.texts("question"), QStringList{kConfirmText});
    QCOMPARE(c.prompter.texts("message"), QStringList());
    QCOMPARE(c.prompter.texts("error"), QStringList());

    // The bill row.
    const QSqlRecord bill = billRow(c.db(), billA);
    QVERIFY(!bill.isEmpty());
    checkBillRow(bill, {0.9, 112.5, 200.0, 87.5, QStringLiteral("小王"), settleTime});
    QCOMPARE(rows(c.db(), "checkout_info"), 1);

    // Its lines, closed with the same time.
    const auto lines = c.db().rows(QStringLiteral("select is_ok,s_memo,s_rate,s_name,check_time,s_total,s_amount,s_price "
                                                  "from saled_info where ck_no=? order by s_id"),
                                   {billA});
    QCOMPARE(lines.size(), 2);
    for (const QSqlRecord &line : lines) {
        QCOMPARE(line.value("is_ok").toInt(), 1);
        QCOMPARE(line.value("s_memo").toString(), QStringLiteral("结帐完成"));
        QCOMPARE(line.value("s_rate").toDouble(), 0.9);
        QCOMPARE(line.value("s_name").toString(), QStringLiteral("小王"));
        QCOMPARE(line.value("check_time").toString(), settleTime);
        // Each line total is amount × price × 0.9, e.g. 25 × 0.9 = 22.5 and 2 × 50 × 0.9 = 90,
        // which sum to the bill's 112.5.
        QVERIFY(qFuzzyCompare(line.value("s_total").toDouble(),
                              line.value("s_amount").toDouble() * line.value("s_price").toDouble() * 0.9));
    }
    QCOMPARE(openLineCount(c.db(), billB), 1); // the other held bill stays open

    // The window goes on with a new bill.
    QCOMPARE(c.sales().lb1->count(), 1);
    // Only B is still held.
    QCOMPARE(c.sales().lb1->item(0)->text(), billB);
    QCOMPARE(c.bill(), nextBill);
    QVERIFY(nextBill != billA);
    // The new bill has no lines, so sp3 is disabled.
    QCOMPARE(c.sales().linesQuery()->count(), 0);
    QVERIFY(!c.sales().sp3->isEnabled());
    QCOMPARE(c.window->frontPanel(), static_cast<QWidget *>(&c.sales()));
    QVERIFY(c.window->Panel1->isVisible());
    QCOMPARE(c.focused(), c.sales().e1);

    // The checkout inputs are those of a fresh bill.
    QCOMPARE(p.Label23->text(), QStringLiteral("0"));
    // The cash, rate, salesperson and change are reset for the next bill.
    QCOMPARE(p.Edit1->text(), QStringLiteral("0"));
    QCOMPARE(p.e4->text(), QStringLiteral("1"));
    QCOMPARE(p.e5->text(), QStringLiteral("0"));
    QCOMPARE(p.Label9->text(), QStringLiteral("0"));

    // The receipt was told once, after the commit and before the next bill.
    QCOMPARE(announced, QStringList{billA});
    // When the signal fired, the current bill was still A and its row was already committed.
    QCOMPARE(currentThen, billA);
    QVERIFY(committedThen);
    QVERIFY(!p.isSettling());
}

void CheckoutTest::leavingWithoutSettlingWritesNothing_data()
{
    QTest::addColumn<bool>("cancelButton"); // else: No at the confirmation

    QTest::newRow("cancel button") << true;
    QTest::newRow("confirmation refused") << false;
}

void CheckoutTest::leavingWithoutSettlingWritesNothing()
{
    QFETCH(bool, cancelButton);

    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    const QString bill = c.bill();
    const QStringList before = dump(c.db());
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.e4, "0.9");
    fill(p.Edit1, "100");

    // Either way out of the checkout must leave the database exactly as it was after the sale.
    if (cancelButton) {
        QTest::mouseClick(p.ssp2, Qt::LeftButton);
        QVERIFY(c.prompter.shown.empty());
        QCOMPARE(c.window->frontPanel(), static_cast<QWidget *>(&c.sales()));
        QVERIFY(c.window->Panel1->isVisible());
        QCOMPARE(c.focused(), c.sales().e1);
        QVERIFY(c.sales().sp3->isEnabled()); // the bill can be settled later
    } else {
        QTest::mouseClick(p.ssp1, Qt::LeftButton); // unscripted: No
        QCOMPARE(c.prompter.texts("question"), QStringList{kConfirmText});
        QCOMPARE(c.window->frontPanel(), &p);
    }
    // Compared against the dump taken before the checkout opened.
    QCOMPARE(dump(c.db()), before);
    QCOMPARE(c.bill(), bill);
    QCOMPARE(c.openLines().size(), 1);
}

void CheckoutTest::secondSettleWhileSettlingIsIgnored()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    c.sell(kShirtWhiteL, "1", "99");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.Edit1, "200");
    // Two Yes answers are scripted, so a second settle, if started, would be confirmed too. The
    // single question below shows it never started.
    c.prompter.answer(true);
    c.prompter.answer(true);

    // A second Enter in the cash edit arrives while the lines are being
    // walked, when the window handles pending events: it is held and goes
    // to the goods code field once the counter is ready, never to the cash.
    ReturnWhileSettling watcher(p);
    // The filter is installed on the cash edit, where the posted Return is addressed.
    p.Edit1->installEventFilter(&watcher);
    // The Return is posted, not sent, so it waits in the queue until the settle lets pending
    // events run.
    QCoreApplication::postEvent(p.Edit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
    QTest::mouseClick(p.ssp1, Qt::LeftButton);
    p.Edit1->removeEventFilter(&watcher);

    // Zero means the Return never reached the cash edit while the panel was settling.
    QCOMPARE(watcher.seen, 0);
    QCOMPARE(c.prompter.texts("question"), QStringList{kConfirmText});
    QCOMPARE(c.prompter.texts("message"), QStringList());
    QCOMPARE(c.prompter.texts("error"), QStringList());
    QCOMPARE(rows(c.db(), "checkout_info"), 1);
    QCOMPARE(openLineCount(c.db(), bill), 0);
    QVERIFY(!p.isSettling());
    QCOMPARE(c.window->frontPanel(), static_cast<QWidget *>(&c.sales()));
}

void CheckoutTest::closeDuringSettleWaitsForIt()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    c.sell(kShirtWhiteL, "1", "99");
    c.sell(kShirtWhiteXL, "1", "99");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.Edit1, "300");
    c.prompter.answer(true);

    // The window manager's close arrives while the lines are being written.
    CloseWhileSettling watcher(p);
    // The filter is installed on the main window, which receives the close.
    c.window->installEventFilter(&watcher);
    // Posted to the window handle, so it follows the same path as a window manager close and is
    // delivered while the settle processes events.
    QCoreApplication::postEvent(c.window->windowHandle(), new QCloseEvent);
    QTest::mouseClick(p.ssp1, Qt::LeftButton);
    c.window->removeEventFilter(&watcher);

    // The close reached the window exactly once, during the settle.
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(c.prompter.texts("message"), QStringList());
    QCOMPARE(rows(c.db(), "checkout_info"), 1);
    // All three lines are closed.
    QCOMPARE(c.db().scalar("select count(*) from saled_info where ck_no=? and is_ok=1", {bill}).toInt(), 3);
    QCOMPARE(openLineCount(c.db(), bill), 0);
    // Closed once the bill was written.
    QVERIFY(!c.window->isVisible());
}

void CheckoutTest::accessKeysActAtOnce_data()
{
    QTest::addColumn<bool>("members");
    QTest::newRow("without member cards") << false;
    QTest::newRow("with member cards") << true;
}

void CheckoutTest::accessKeysActAtOnce()
{
    QFETCH(bool, members);
    Options options;
    options.vipscore = members;
    Counter c(options);
    addCard(c.db(), 5, "V001", 0.85, "正常", "张三", "2026-01-05", true);
    c.start();
    c.sell(kSocks, "1", "25");
    // The checkout is not clicked open here. Alt+F opens it.
    CheckoutPanel &p = c.checkout();

    // No waiting between the key and what follows it: a card swiped at once
    // reaches the checkout, not the goods code.
    Counter::press(Qt::Key_F, Qt::AltModifier);
    QCOMPARE(c.window->frontPanel(), &p);
    // With member cards the focus lands in the card edit, so V001 brings its 0.85 rate. Without
    // them it lands in the rate edit, and 0.9 is taken as the rate.
    Counter::type(members ? "V001" : "0.9");
    // None of the typing leaked into the goods code field.
    QCOMPARE(c.sales().e1->text(), QString());
    QCOMPARE(p.e4->text(), members ? QStringLiteral("0.85") : QStringLiteral("0.9"));

    // Alt+Q leaves the checkout for the sales panel, with the focus back in e1.
    Counter::press(Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(c.window->frontPanel(), static_cast<QWidget *>(&c.sales()));
    QCOMPARE(c.focused(), c.sales().e1);
    QVERIFY(c.prompter.shown.empty());
}

void CheckoutTest::rateOnItsWayShowsNoBox()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    const QString bill = c.bill();
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    QCOMPARE(c.focused(), p.e4);

    Counter::type(".");
    // A lone "." is not yet a number: the due goes blank and the button off, with no box. Adding 9
    // makes .9, and 25 × 0.9 = 22.5.
    QCOMPARE(p.Label23->text(), QString());
    QVERIFY(!p.ssp1->isEnabled());
    Counter::type("9");
    QCOMPARE(p.Label23->text(), QStringLiteral("22.5"));
    QVERIFY(c.prompter.shown.empty());

    // A rate that never became a number is reported by the checkout itself.
    fill(p.e4, ".");
    // fill leaves the focus in the cash edit, so the Return below is pressed there.
    fill(p.Edit1, "100");
    // With cash but no numeric rate, the change also stays blank.
    QCOMPARE(p.Label9->text(), QString());
    QVERIFY(!p.ssp1->isEnabled());
    QVERIFY(c.prompter.shown.empty());
    // Only Return runs the check that reports the rate, and it stops before the confirmation
    // question.
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.prompter.texts("error"), QStringList(QStringLiteral("折扣“.”不是有效的数字,请检查...")));
    QCOMPARE(int(c.prompter.shown.size()), 1); // no question asked
    QCOMPARE(rows(c.db(), "checkout_info"), 0);
    QCOMPARE(openLineCount(c.db(), bill), 1);
}

void CheckoutTest::optionsActAtOnce()
{
    Counter c;
    c.start();
    c.sell(kSocks, "1", "25");
    openCheckout(c);
    CheckoutPanel &p = c.checkout();
    fill(p.e4, "0.9");
    fill(p.Edit1, "100");
    QCOMPARE(p.Label23->text(), QStringLiteral("22.5"));
    QVERIFY(!p.gb1->isVisible());

    // writeOption takes effect while the checkout is open: mode 1 turns 22.5 into 22 and the
    // change into 100 − 22 = 78.
    c.shell->writeOption(&Options::checkup_type, 1);
    QCOMPARE(p.Label23->text(), QStringLiteral("22"));
    QCOMPARE(p.Label9->text(), QStringLiteral("78"));
    c.shell->writeOption(&Options::vipscore, true);
    QVERIFY(p.gb1->isVisible());
    QVERIFY(c.prompter.shown.empty());
}

// ---- how the customer pays ---------------------------------------------------

namespace {

QStringList payRows(Database &db, const QString &bill)
{
    QStringList rows;
    // Rows are ordered by insertionOrder(db), so they come out in the order written. Amounts pass
    // through money::plainText, so 100 reads "100" and 70 reads "70".
    for (const QSqlRecord &r : db.rows(QStringLiteral("select pay_method,pay_amount from checkout_pay where ck_no=? "
                                                      "order by ") + insertionOrder(db),
                                       {bill}))
        rows << r.value(0).toString() + QLatin1Char(' ') + money::plainText(money::fromDouble(r.value(1).toDouble()));
    return rows;
}

// Four socks at 25: 100 due; the checkout open with the focus in the cash.
void toCash(Counter &c)
{
    c.sell(kSocks, "4", "25");
    openCheckout(c);
    // The two Returns pass from the rate, through the salesperson, to the cash.
    Counter::press(Qt::Key_Return);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), c.checkout().Edit1);
}

} // namespace

void CheckoutTest::methodByAltKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("method");
    QTest::newRow("Alt+2") << int(Qt::Key_2) << "微信";
    QTest::newRow("Alt+3") << int(Qt::Key_3) << "支付宝";
    QTest::newRow("Alt+4") << int(Qt::Key_4) << "银行卡";
}

void CheckoutTest::methodByAltKey()
{
    QFETCH(int, key);
    QFETCH(QString, method);
    Counter c;
    c.start();
    toCash(c);
    const QString bill = c.bill();
    CheckoutPanel &p = c.checkout();
    QVERIFY(p.pm1->isChecked());
    QCOMPARE(p.gbPay->title(), QStringLiteral("支付方式:"));
    // The 20 typed as cash is replaced as soon as a non-cash method is chosen.
    Counter::type("20");

    // Without cash the cash field takes the amount due, the change is 0 and
    // the cashier only confirms.
    Counter::press(Qt::Key(key), Qt::AltModifier);
    QCOMPARE(p.pmGroup->checkedButton()->text(), method);
    // 100.0 is the whole due for four socks at 25, filled in and made read-only.
    QCOMPARE(p.Edit1->text(), QStringLiteral("100.0"));
    QVERIFY(p.Edit1->isReadOnly());
    QCOMPARE(p.Label9->text(), QStringLiteral("0.0"));
    QVERIFY(p.ssp1->isEnabled());
    QCOMPARE(c.focused(), p.Edit1);
    // Back to cash, the cash is typed again.
    Counter::press(Qt::Key_1, Qt::AltModifier);
    // Alt+1 returns to cash, which clears the cash and change to 0 and turns the button off.
    QVERIFY(p.pm1->isChecked());
    QVERIFY(!p.Edit1->isReadOnly());
    QCOMPARE(p.Edit1->text(), QStringLiteral("0"));
    QCOMPARE(p.Label9->text(), QStringLiteral("0"));
    QVERIFY(!p.ssp1->isEnabled());
    // The method is chosen again so the bill is settled with it.
    Counter::press(Qt::Key(key), Qt::AltModifier);

    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.prompter.texts(QStringLiteral("question")), QStringList{kConfirmText});
    // Rate 1, total and paid 100, no change, salesperson 无 since none was typed, at the fixed time
    // kNow.
    checkBillRow(billRow(c.db(), bill), {1, 100, 100, 0, QStringLiteral("无"), kNow});
    // A single pay row covers the whole 100.
    QCOMPARE(payRows(c.db(), bill), QStringList{method + QStringLiteral(" 100")});
}

void CheckoutTest::splitPaysTheRestByTheFirstMethod()
{
    Counter c;
    c.start();
    toCash(c);
    const QString bill = c.bill();
    CheckoutPanel &p = c.checkout();
    // The split amount edit stays disabled until split payment is chosen.
    QVERIFY(!p.pmAmount->isEnabled());

    // Alt+5 selects split payment and moves the focus to the amount edit.
    Counter::press(Qt::Key_5, Qt::AltModifier);
    QVERIFY(p.pmSplit->isChecked());
    QCOMPARE(c.focused(), p.pmAmount);
    p.pmSecond->setCurrentIndex(p.pmSecond->findText(QStringLiteral("支付宝")));
    Counter::type("30");
    // 30 by the second method leaves 100 − 30 = 70 for the first method, cash.
    QCOMPARE(p.pmParts->text(), QStringLiteral("现金 70.0  支付宝 30.0"));
    Counter::press(Qt::Key_Return);
    QCOMPARE(c.focused(), p.Edit1);
    // The change is the cash received less what cash pays.
    Counter::type("100");
    // The 100 cash received less the 70 that cash pays gives 30 change.
    QCOMPARE(p.Label9->text(), QStringLiteral("30.0"));
    QVERIFY(p.ssp1->isEnabled());

    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);
    checkBillRow(billRow(c.db(), bill), {1, 100, 100, 30, QStringLiteral("无"), kNow});
    // The pay rows come out in the order written: cash first, then the second method.
    QCOMPARE(payRows(c.db(), bill), (QStringList{"现金 70", "支付宝 30"}));
}

void CheckoutTest::splitThatDoesNotDivideTheBillIsRefused()
{
    Counter c;
    c.start();
    toCash(c);
    const QString bill = c.bill();
    CheckoutPanel &p = c.checkout();
    // The second method is never the first: choosing it as the first moves it on.
    Counter::press(Qt::Key_5, Qt::AltModifier);
    // Alt+2 during split payment chooses the first method. Because that was the second method, the
    // second moves on to another.
    Counter::press(Qt::Key_2, Qt::AltModifier);
    QCOMPARE(p.pmSecond->currentText(), QStringLiteral("支付宝"));
    // A split amount of 100 equals the whole due, so the parts go blank and the button stays off.
    fill(p.pmAmount, "100");
    QCOMPARE(p.pmParts->text(), QString());
    fill(p.Edit1, "100");
    QVERIFY(!p.ssp1->isEnabled());
    p.Edit1->setFocus();
    Counter::press(Qt::Key_Return);

    QCOMPARE(c.prompter.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("组合支付金额必须大于0并且小于合计应计金额,请重新输入!")});
    QCOMPARE(c.prompter.texts(QStringLiteral("question")), QStringList());
    QVERIFY(billRow(c.db(), bill).isEmpty());
    QCOMPARE(rows(c.db(), "checkout_pay"), 0);
    // After the refusal the focus returns to the split amount for a new entry.
    QCOMPARE(c.focused(), p.pmAmount);
}

void CheckoutTest::nextBillStartsWithCash()
{
    Counter c;
    c.start();
    toCash(c);
    Counter::press(Qt::Key_5, Qt::AltModifier);
    Counter::type("10");
    // Ten goes to the second method, then Alt+3 makes the first method 支付宝, which takes the other
    // 100 − 10 = 90.
    Counter::press(Qt::Key_3, Qt::AltModifier);
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);
    QCOMPARE(payRows(c.db(), c.db().scalar("select ck_no from checkout_info").toString()),
             (QStringList{"支付宝 90", "微信 10"}));

    // A second bill, sold and opened the same way, must start again on cash with no split.
    toCash(c);
    CheckoutPanel &p = c.checkout();
    QVERIFY(p.pm1->isChecked());
    QVERIFY(!p.pmSplit->isChecked());
    QVERIFY(!p.pmAmount->isEnabled());
    QVERIFY(!p.Edit1->isReadOnly());
    QCOMPARE(p.Edit1->text(), QStringLiteral("0"));
    QVERIFY(!p.ssp1->isEnabled());
}

QTEST_MAIN(CheckoutTest)
#include "tst_checkout.moc"
