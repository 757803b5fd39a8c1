// The rates and options, salespeople, member-card and print settings pages
// on screen: typing, buttons, grids, messages and focus.

#include "cardspage.h"
#include "datagrid.h"
#include "optionsfixture.h"
#include "printsettingspage.h"
#include "ratespage.h"
#include "recordset.h"
#include "salespeoplepage.h"
#include "settingsfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

// Foreground colour the card grid is expected to give the cells of a card that cannot be used or
// has been cancelled; the card tests compare ForegroundRole data against it, and against black for
// usable cards.
const QColor kGrey(128, 128, 128);

// Replaces the whole text of an edit by typing.
void retype(QLineEdit *edit, const QString &text)
{
    // typeText takes no widget, so the edit must hold focus before it is called; setting focus
    // first also lets the page's focus-out checks run when a test later moves focus away.
    edit->setFocus();
    edit->selectAll();
    // Backspace on a full selection empties the edit through a real key event, so the page's
    // text-changed checks see an empty edit just as they would when a user clears it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Selecting again makes the typed text replace whatever the page put back; without it,
    // retyping "0.9" into a rate entry would give "10.9".
    edit->selectAll(); // a rate entry puts "1" back at once
    typeText(text);
}

// Collects every combo entry in index order, so a whole list can be compared in one QCOMPARE; an
// empty combo gives an empty list.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// Reads a role other than the display text straight from the grid view's model. The card tests use
// it for the foreground colour and the decoration icon of a cell.
QVariant cellRole(DataGrid *grid, int row, int column, int role)
{
    const QAbstractItemModel *model = grid->view()->model();
    return model->data(model->index(row, column), role);
}

// Short form of DataGrid::cellText, the display text at a row and column.
QString cell(DataGrid *grid, int row, int column)
{
    return grid->cellText(row, column);
}

} // namespace

// Qt Test runs each private slot as one test; a slot ending in _data fills the rows that the slot
// of the same name fetches with QFETCH, and that slot runs once per row.
class TestOptionPages : public QObject {
    Q_OBJECT

private slots:
    void rateEntryCheckedWhileTypingAndOnLeaving();
    void ratesAddedDefaultedAndDeletedOnThePage();
    void optionControlsLoadedFromTheRunningOptions();
    void optionsSavedFromThePageActAtOnce();

    void salespeopleAddedAndDeletedOnThePage();

    void cardPagePreparedWhenItsTabIsPicked_data();
    void cardPagePreparedWhenItsTabIsPicked();
    void categoriesAddedAndDeletedKeepTheChoice();
    void issuedCardShowsWhetherItIsUsable_data();
    void issuedCardShowsWhetherItIsUsable();
    void modifyingACardOnThePage();
    void cancellingAModificationChangesNothing();
    void stateButtonsAskFirst();
    void ratioAndClearingOnThePage();

    void printPageShowsOptionsAndRestoresDefaults();
    void emptiedPrintFieldsShowWhatIsSaved();
    void layoutChoiceShownAtTheNextOpening();
    void printFieldThatIsNoNumberNamedOnThePage();
    void receiptSwitchAndShopTextsSavedFromThePage();
    void printNumberOutOfRangeNamedOnThePage();
    void enterInRateAndCardFieldsActs();

    void memberCardTabFollowsTheOptionsAndPreparesItsPage();
};

// e2 is the rate name entry and e3 the rate value entry. e3 filters each key as it is typed, and
// checks again when focus leaves it.
void TestOptionPages::rateEntryCheckedWhileTypingAndOnLeaving()
{
    OptionsFixture f;
    RatesPage page(*f.shell);
    showActive(&page);
    // A freshly built page starts with an empty name and the rate "1".
    QCOMPARE(page.e2->text(), QString());
    QCOMPARE(page.e3->text(), QStringLiteral("1"));

    // Emptying the rate by Backspace is allowed while typing; only leaving the entry puts "1"
    // back, which is checked further down.
    page.e3->setFocus();
    page.e3->selectAll();
    QTest::keyClick(page.e3, Qt::Key_Backspace);
    QCOMPARE(page.e3->text(), QString()); // left alone while typing
    // From "x0.a8-5" the letters and the minus sign are dropped as typed, leaving "0.85".
    QTest::keyClicks(page.e3, QStringLiteral("x0.a8-5"));
    QCOMPARE(page.e3->text(), QStringLiteral("0.85")); // only digits and "." pass
    page.e3->selectAll();
    // A rate typed from its point: nothing replaces the "." on its way.
    QTest::keyClicks(page.e3, QStringLiteral(".85"));
    QCOMPARE(page.e3->text(), QStringLiteral(".85"));
    page.e3->selectAll();
    QTest::keyClicks(page.e3, QStringLiteral("."));
    QCOMPARE(page.e3->text(), QStringLiteral("."));
    // TabFocusReason makes the move look like the user tabbing out, so the leaving check runs and
    // turns the valueless "." into "1".
    page.e2->setFocus(Qt::TabFocusReason);
    QCOMPARE(page.e3->text(), QStringLiteral("1")); // used: a lone "." has no value
    // Focus goes back to e3 for the next typing. No message has been shown yet, because none of
    // the texts so far was above 1.
    page.e3->setFocus(Qt::TabFocusReason);
    QVERIFY(f.prompter.shown.empty());

    page.e3->selectAll();
    // "1.5" is above 1, so a message is shown while typing, but the text is kept as typed rather
    // than corrected.
    QTest::keyClicks(page.e3, QStringLiteral("1.5"));
    QCOMPARE(f.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("折扣率不能大于1,0.9表示打9折!")});
    QCOMPARE(page.e3->text(), QStringLiteral("1.5"));
    // Leaving the entry warns a second time and still keeps "1.5", which gives two messages in
    // all.
    page.e2->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.prompter.last(), QStringLiteral("折扣率不能大于,0.9表示打9折!"));
    QCOMPARE(page.e3->text(), QStringLiteral("1.5"));
    QCOMPARE(f.prompter.shown.size(), size_t(2));
}

void TestOptionPages::ratesAddedDefaultedAndDeletedOnThePage()
{
    OptionsFixture f;
    RatesPage page(*f.shell);
    showActive(&page);
    // The apostrophe in the name makes sure the stored name is written and read back unchanged.
    page.e2->setFocus();
    typeText(QStringLiteral("会员'价"));
    retype(page.e3, QStringLiteral("0.9"));
    // FlatSpeedButton3 adds the rate. After a successful add the grid shows the new row, both
    // entries are reset to their defaults, and focus returns to the name entry for the next rate.
    page.FlatSpeedButton3->click();
    QCOMPARE(page.ADOQuery3->count(), 1);
    QCOMPARE(cell(page.DBGridEh2, 0, 0), QStringLiteral("会员'价"));
    QCOMPARE(cell(page.DBGridEh2, 0, 1), QStringLiteral("0.9"));
    QCOMPARE(page.e2->text(), QString());
    QCOMPARE(page.e3->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), page.e2);

    // Focus is still on e2 after the add, so typeText goes into the name. "0.90" has the same
    // value as the 0.9 already stored, so the add is refused even though the name differs.
    typeText(QStringLiteral("九折"));
    retype(page.e3, QStringLiteral("0.90"));
    page.FlatSpeedButton3->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("九折的折扣已存在,请重新输入..."));
    QCOMPARE(page.ADOQuery3->count(), 1);
    // On refusal, focus moves to the rate entry with its text selected, so the next typing
    // replaces it; the row count stays at 1.
    QCOMPARE(QApplication::focusWidget(), page.e3);
    QCOMPARE(page.e3->selectedText(), QStringLiteral("0.90"));

    // With an empty name, the rate is stored under its own text, so row 1 is named "0.8".
    retype(page.e2, QString());
    retype(page.e3, QStringLiteral("0.8"));
    page.FlatSpeedButton3->click();
    QCOMPARE(cell(page.DBGridEh2, 1, 0), QStringLiteral("0.8"));

    // Making row 1 current feeds the DBText2 and DBText5 labels from that rate's fields.
    page.ADOQuery3->setCurrentRow(1);
    QCOMPARE(page.DBText2->text(), QStringLiteral("0.8"));
    QCOMPARE(page.DBText5->text(), QStringLiteral("0.8"));
    // FlatSpeedButton5 makes the current rate the default. Column 2 marks only that row, and the
    // current row does not move.
    page.FlatSpeedButton5->click();
    QCOMPARE(QStringList({cell(page.DBGridEh2, 0, 2), cell(page.DBGridEh2, 1, 2)}), QStringList({"", "√"}));
    QCOMPARE(page.ADOQuery3->currentRow(), 1);
    // FlatSpeedButton4 deletes the current row, which is the default one. Afterwards no rate is
    // marked default in rate_info, and the remaining rate becomes current and is shown in DBText4.
    page.FlatSpeedButton4->click();
    QCOMPARE(page.ADOQuery3->count(), 1);
    QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from rate_info where is_set=1")).toInt(), 0);
    QCOMPARE(page.DBText4->text(), QStringLiteral("会员'价"));
}

void TestOptionPages::optionControlsLoadedFromTheRunningOptions()
{
    // Every listed key is set away from its usual value, so each control shows it was loaded from
    // the running options. The page is never shown, so the loading happens when the page is built.
    OptionsFixture f("[config]\r\nadmin=0\r\noverflow_store=1\r\ncheckup_type=3\r\nauto_input_price=1\r\n"
                     "can_modidy=0\r\nvipscore=1\r\n");
    RatesPage page(*f.shell);
    QCOMPARE(page.cb1->isChecked(), true); // read at start like the other switches
    QCOMPARE(page.cb2->isChecked(), false);
    QCOMPARE(page.cb3->isChecked(), false);
    QCOMPARE(page.cb4->isChecked(), true);
    QCOMPARE(page.cb5->isChecked(), true);
    // cb5 (negative stock, saved as overflow_store) can only be changed while cb3 (stock module,
    // saved as admin) is ticked; here admin=0, so cb5 is ticked but disabled.
    QCOMPARE(page.cb5->isEnabled(), false);
    QCOMPARE(page.cb6->isChecked(), true);
    // rg1 holds checkup_type, so its index is 3 as in the ini text.
    QCOMPARE(page.rg1Index(), 3);
    // Each click on cb3 switches cb5's enabled state at once, with no save needed.
    page.cb3->click();
    QCOMPARE(page.cb5->isEnabled(), true);
    page.cb3->click();
    QCOMPARE(page.cb5->isEnabled(), false);
}

void TestOptionPages::optionsSavedFromThePageActAtOnce()
{
    OptionsFixture f;
    RatesPage page(*f.shell);
    // The spy shows that saving signals the new options to the rest of the program.
    QSignalSpy changed(f.shell.get(), &Shell::optionsChanged);
    page.cb1->click();
    page.cb4->click();
    page.cb3->click();
    page.cb5->click();
    // Rounding choice 2; its caption is checked next, so the mode under test is the one that
    // rounds up from half.
    page.rg1Items->button(2)->click();
    QCOMPARE(page.rg1Items->button(2)->text(), QStringLiteral(">=五角自动加一"));
    // FlatSpeedButton10 saves. It shows one message, writes the seven config keys in a fixed
    // order, and updates the shell's running options at once.
    page.FlatSpeedButton10->click();
    QCOMPARE(f.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("当前参数已保存,同时更新内置参数...")});
    QVERIFY(changed.count() > 0);
    QCOMPARE(f.configLines(), QStringList({"auto_input_price=1", "can_modidy=1", "vipscore=1", "admin=1",
                                           "sale_to_one=1", "checkup_type=2", "overflow_store=1"}));
    QCOMPARE(f.shell->options().auto_input_price, true);
    QCOMPARE(f.shell->options().vipscore, true);
    QCOMPARE(f.shell->options().admin, true);
    QCOMPARE(f.shell->options().overflow_store, true);
    // The counter follows the new mode straight away: 2250 is expected to show as "23", which is
    // 22.50 rounded half up.
    QCOMPARE(f.shell->amountText(2250), QStringLiteral("23"));

    // Stock module off again: negative stock is saved off though still ticked.
    page.cb3->click();
    // cb5 stays ticked on screen, yet it is saved as off; admin turns false along with the stock
    // module.
    QVERIFY(page.cb5->isChecked());
    page.FlatSpeedButton10->click();
    QCOMPARE(f.configLines().last(), QStringLiteral("overflow_store=0"));
    QCOMPARE(f.shell->options().admin, false);
}

void TestOptionPages::salespeopleAddedAndDeletedOnThePage()
{
    OptionsFixture f;
    SalespeoplePage page(*f.shell);
    showActive(&page);
    page.e1->setFocus();
    // The blanks around the name are trimmed before it is stored. The grid's column 0 shows the
    // number the database gave the salesperson, so it is read back rather than assumed.
    typeText(QStringLiteral(" 王小丽 "));
    page.FlatSpeedButton1->click();
    QCOMPARE(page.ADOQuery2->count(), 1);
    const QString number = f.db().scalar(QStringLiteral("select sa_id from saler_name")).toString();
    QCOMPARE(cell(page.DBGridEh1, 0, 0), number);
    QCOMPARE(cell(page.DBGridEh1, 0, 1), QStringLiteral("王小丽"));
    QCOMPARE(page.e1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), page.e1);

    // The duplicate check ignores the trailing blanks, but the message repeats the name as typed,
    // and that text is left selected for retyping.
    typeText(QStringLiteral("王小丽  "));
    page.FlatSpeedButton1->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("王小丽  已存在,请重新输入..."));
    QCOMPARE(page.e1->selectedText(), QStringLiteral("王小丽  "));
    // Retyping to empty gives the empty-name message, and focus stays on e1.
    retype(page.e1, QString());
    page.FlatSpeedButton1->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("营业员姓名不能为空..."));
    QCOMPARE(QApplication::focusWidget(), page.e1);

    typeText(QStringLiteral("刘芳"));
    QTest::keyClick(page.e1, Qt::Key_Return); // Enter adds as the button does
    QCOMPARE(page.ADOQuery2->count(), 2);

    // Row 0 is the first name added; DBText1 follows the current row.
    page.ADOQuery2->setCurrentRow(0);
    QCOMPARE(page.DBText1->text(), QStringLiteral("王小丽"));
    // FlatSpeedButton2 deletes the current salesperson; the remaining one becomes current and its
    // name moves to DBText1.
    page.FlatSpeedButton2->click();
    QCOMPARE(page.ADOQuery2->count(), 1);
    QCOMPARE(cell(page.DBGridEh1, 0, 1), QStringLiteral("刘芳"));
    QCOMPARE(page.DBText1->text(), QStringLiteral("刘芳"));
}

void TestOptionPages::cardPagePreparedWhenItsTabIsPicked_data()
{
    // filled decides whether a ratio row and two categories exist. The other columns are what
    // prepare() should show: the ratio amount, the category list, and the rate note for the first
    // category.
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("rateNote");
    // Without a ratio row the amount falls back to 100. An empty category table shows a single
    // placeholder entry, and the rate note is empty after its colon.
    QTest::newRow("new shop") << false << "100" << QStringList{QStringLiteral("当前没有设置类别!")}
                              << "会员折扣率:";
    // The ratio m=50 gives "50". 银卡 (0.95) is listed before 金卡 (0.8), highest rate first, and the
    // first entry is chosen, so the note shows 0.95.
    QTest::newRow("shop with categories and a ratio")
        << true << "50" << QStringList({QStringLiteral("银卡"), QStringLiteral("金卡")}) << "会员折扣率:0.95";
}

void TestOptionPages::cardPagePreparedWhenItsTabIsPicked()
{
    QFETCH(bool, filled);
    QFETCH(QString, amount);
    QFETCH(QStringList, categories);
    QFETCH(QString, rateNote);
    OptionsFixture f;
    if (filled) {
        f.db().execute(QStringLiteral("insert into m_to_s(m,s) values(50,1)"));
        f.db().execute(QStringLiteral("insert into vip_name(v_name,p_id) values('金卡',0.8),('银卡',0.95)"));
    }
    CardsPage page(*f.shell);
    // Stale values are put in first, so the checks prove that prepare() overwrites them instead of
    // leaving them.
    page.k3->setText(QStringLiteral("7"));
    page.kk4->setText(QStringLiteral("9"));
    page.prepare();
    QCOMPARE(page.k3->text(), amount);
    QCOMPARE(items(page.fb1), categories);
    QCOMPARE(page.fb1->currentIndex(), 0);
    QCOMPARE(page.Label16->text(), rateNote);
    // Whatever the data row, prepare() resets the category rate entry to "1", the score to "0",
    // the start date to the fixture clock's today, and the state combo to its first-issue entry
    // with the initial-score label.
    QCOMPARE(page.k2->text(), QStringLiteral("1"));
    QCOMPARE(page.kk4->text(), QStringLiteral("0"));
    QCOMPARE(page.dp1->date(), f.clock.now().date());
    QCOMPARE(page.fb2->currentText(), QStringLiteral("初次领用"));
    QCOMPARE(page.Label21->text(), QStringLiteral("初始积分:"));
}

void TestOptionPages::categoriesAddedAndDeletedKeepTheChoice()
{
    OptionsFixture f;
    CardsPage page(*f.shell);
    showActive(&page);
    page.prepare();
    // FlatSpeedButton6 adds the category with its rate. Afterwards the entries are reset and focus
    // returns to k1, like the rate and salesperson pages.
    retype(page.k1, QStringLiteral("金卡"));
    retype(page.k2, QStringLiteral("0.8"));
    page.FlatSpeedButton6->click();
    QCOMPARE(page.ADOQuery5->count(), 1);
    QCOMPARE(page.k1->text(), QString());
    QCOMPARE(page.k2->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), page.k1);
    // Choosing a category in fb1 updates Label16 with that category's rate.
    page.fb1->setCurrentText(QStringLiteral("金卡"));
    QCOMPARE(page.Label16->text(), QStringLiteral("会员折扣率:0.8"));

    // Focus is back on k1 after the add, so typeText fills the category name.
    typeText(QStringLiteral("银卡"));
    retype(page.k2, QStringLiteral("0.9"));
    page.FlatSpeedButton6->click();
    // The combo lists by rate, highest first, so 银卡 at 0.9 comes before 金卡 at 0.8.
    QCOMPARE(items(page.fb1), QStringList({"银卡", "金卡"}));
    QCOMPARE(page.fb1->currentText(), QStringLiteral("金卡")); // the chosen one stays chosen

    // A name already in the list is refused, and its text is left selected in k1.
    retype(page.k1, QStringLiteral("银卡"));
    page.FlatSpeedButton6->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("银卡类别已存在,不需要再次添加..."));
    QCOMPARE(page.k1->selectedText(), QStringLiteral("银卡"));

    // k2 checks each key the same way the rate entry e3 does: a rate above 1 gives the same
    // message while typing.
    retype(page.k2, QStringLiteral("2"));
    QCOMPARE(f.prompter.last(), QStringLiteral("折扣率不能大于1,0.9表示打9折!"));

    // fb1 accepts text that is not in its list; such a name shows the not-set note instead of a
    // rate.
    page.fb1->setCurrentText(QStringLiteral("白金卡"));
    QCOMPARE(page.Label16->text(), QStringLiteral("类别未设置,无默认折扣!"));

    page.ADOQuery5->setCurrentRow(0); // 金卡, the lower rate
    page.DBGridEh4->setFocus();
    // Delete in the category grid removes the current category from both the table and the combo.
    QTest::keyClick(page.DBGridEh4->view(), Qt::Key_Delete);
    QCOMPARE(items(page.fb1), QStringList({"银卡"}));
    QCOMPARE(joinedValues(f.db(), QStringLiteral("select v_name from vip_name")), QStringLiteral("银卡"));
}

void TestOptionPages::issuedCardShowsWhetherItIsUsable_data()
{
    // daysAhead moves the card's start date from the fixture clock's today; only a start of today
    // or earlier gives a usable card.
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("usable");
    QTest::newRow("from today") << 0 << true;
    QTest::newRow("from next week") << 7 << false;
}

void TestOptionPages::issuedCardShowsWhetherItIsUsable()
{
    QFETCH(int, daysAhead);
    QFETCH(bool, usable);
    OptionsFixture f;
    f.db().execute(QStringLiteral("insert into vip_name(v_name,p_id) values('金卡',0.8)"));
    CardsPage page(*f.shell);
    showActive(&page);
    page.prepare();
    // The number and holder are typed into the focused entry; the apostrophe in the holder checks
    // that the name is stored unchanged.
    page.kk1->setFocus();
    typeText(QStringLiteral("8001"));
    page.kk2->setFocus();
    typeText(QStringLiteral("王'五"));
    page.dp1->setDate(f.clock.now().date().addDays(daysAhead));
    // kb1 saves a new card. The grid then shows the category in column 1, its rate in column 2,
    // the number in column 3 and the holder in column 5.
    page.kb1->click();

    QCOMPARE(page.ADOQuery6->count(), 1);
    QCOMPARE(cell(page.DBGridEh5, 0, 1), QStringLiteral("金卡"));
    QCOMPARE(cell(page.DBGridEh5, 0, 2), QStringLiteral("0.8"));
    QCOMPARE(cell(page.DBGridEh5, 0, 3), QStringLiteral("8001"));
    QCOMPARE(cell(page.DBGridEh5, 0, 5), QStringLiteral("王'五"));
    // The number column is black for a usable card and grey for one that is not yet usable.
    const QColor text = cellRole(page.DBGridEh5, 0, 3, Qt::ForegroundRole).value<QColor>();
    QCOMPARE(text, usable ? QColor(Qt::black) : kGrey);
    // A picture is shown in both cases; it is compared below with the one a usable card gets.
    const QIcon picture = cellRole(page.DBGridEh5, 0, 0, Qt::DecorationRole).value<QIcon>();
    QVERIFY(!picture.isNull());
    // The picture tells a usable card from the others.
    page.ADOQuery6->setCurrentRow(0);
    // kb5 asks first; answering yes lets it go ahead.
    f.prompter.answer(true);
    page.kb5->click(); // issue again: usable whatever the date
    const QIcon usablePicture = cellRole(page.DBGridEh5, 0, 0, Qt::DecorationRole).value<QIcon>();
    // Reissuing makes the card usable, so the picture is unchanged only if the card was usable
    // already; this shows the two states get different pictures.
    QCOMPARE(picture.pixmap(16).toImage() == usablePicture.pixmap(16).toImage(), usable);
    QCOMPARE(cellRole(page.DBGridEh5, 0, 3, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // The entry is ready for the next card.
    QCOMPARE(page.kk1->text(), QString());
    QCOMPARE(page.kk2->text(), QString());
}

void TestOptionPages::modifyingACardOnThePage()
{
    OptionsFixture f;
    // The trailing 40 is the card's score, which the edit form shows in kk4.
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-05-01"), true, 40);
    f.addCard(5, QStringLiteral("7005"), QStringLiteral("冯"), QStringLiteral("初次领用"), QStringLiteral("2026-01-01"), true);
    CardsPage page(*f.shell);
    showActive(&page);
    page.prepare();
    page.ADOQuery6->setCurrentRow(1); // by holder: 冯, 郑
    QCOMPARE(page.ADOQuery6->value(QStringLiteral("vip_id")).toInt(), 3);
    // kb3 enters edit mode. It fills the fields from the current card, switches the score label,
    // shows Label23, turns kb2 into a cancel button, disables the grid and Panel2 so the current
    // card cannot change, and focuses kk1.
    page.kb3->click();
    QVERIFY(page.cardEditMode());
    QCOMPARE(page.kk1->text(), QStringLiteral("7001"));
    QCOMPARE(page.kk2->text(), QStringLiteral("郑"));
    QCOMPARE(page.kk4->text(), QStringLiteral("40"));
    QCOMPARE(page.dp1->date(), QDate(2026, 5, 1));
    QCOMPARE(page.Label21->text(), QStringLiteral("目前已有积分:"));
    QVERIFY(page.Label23->isVisible());
    QCOMPARE(page.kb2->text(), QStringLiteral("取消修改"));
    QVERIFY(!page.DBGridEh5->isEnabled());
    QVERIFY(!page.Panel2->isEnabled());
    QCOMPARE(QApplication::focusWidget(), page.kk1);

    // The score is changed first. The number is then set to one that card 5 holds, so the save
    // must be refused while the edit stays open.
    retype(page.kk4, QStringLiteral("55.5"));
    retype(page.kk1, QStringLiteral("7005")); // the other card's number
    page.kb1->click();
    // The refusal message goes on to describe the other card, so only its start is compared here.
    QVERIFY(f.prompter.last().startsWith(QStringLiteral("会员卡号有重复,请重新输入...")));
    QVERIFY(page.cardEditMode());
    QCOMPARE(QApplication::focusWidget(), page.kk1);

    // A free number saves. Edit mode ends, the row for id 3 gets the new number and score, and the
    // page returns to its issuing look with kk1 empty.
    retype(page.kk1, QStringLiteral("7003"));
    page.kb1->click();
    QVERIFY(!page.cardEditMode());
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select v_num,been_score from vip_info where vip_id=3"), QStringLiteral(":")).value(0).toString(),
             QStringLiteral("7003:55.5"));
    QVERIFY(!page.Label23->isVisible());
    QCOMPARE(page.kb2->text(), QStringLiteral("重置"));
    QCOMPARE(page.Label21->text(), QStringLiteral("初始积分:"));
    QVERIFY(page.DBGridEh5->isEnabled());
    QVERIFY(page.Panel2->isEnabled());
    QCOMPARE(page.kk1->text(), QString());
}

void TestOptionPages::cancellingAModificationChangesNothing()
{
    OptionsFixture f;
    // The card is stored in the lost state, so loading it into the form shows something other than
    // the default state.
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("遗失会员卡"), QStringLiteral("2026-05-01"), false, 40);
    CardsPage page(*f.shell);
    page.prepare();
    const QStringList before = f.dump();
    // The page is not shown here; kb3 works on the current card, which is the only one.
    page.kb3->click();
    QCOMPARE(page.fb2->currentText(), QStringLiteral("遗失会员卡"));
    page.kk2->setText(QStringLiteral("别人"));
    // In edit mode kb2 cancels. It resets the fields and the state combo, re-enables the panel,
    // and writes nothing, which the unchanged dump proves.
    page.kb2->click();
    QVERIFY(!page.cardEditMode());
    QCOMPARE(page.kk2->text(), QString());
    QCOMPARE(page.fb2->currentText(), QStringLiteral("初次领用"));
    QVERIFY(page.Panel2->isEnabled());
    QCOMPARE(f.dump(), before);
}

void TestOptionPages::stateButtonsAskFirst()
{
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-05-01"), true);
    CardsPage page(*f.shell);
    const QStringList before = f.dump();
    // kb4 cancels the current card after a question. Answered no, it changes nothing; answered
    // yes, the state column shows the cancelled text in grey.
    f.prompter.answer(false);
    page.kb4->click();
    QCOMPARE(f.prompter.shown.back().caption, QStringLiteral("准备注销提示"));
    QCOMPARE(f.dump(), before);
    f.prompter.answer(true);
    page.kb4->click();
    QCOMPARE(cell(page.DBGridEh5, 0, 4), QStringLiteral("注销"));
    QCOMPARE(cellRole(page.DBGridEh5, 0, 4, Qt::ForegroundRole).value<QColor>(), kGrey);

    // Delete in the card grid deletes the card as its button does, asking first.
    f.prompter.answer(true);
    // Delete asks with the delete caption; answered yes, it removes the only card.
    QTest::keyClick(page.DBGridEh5->view(), Qt::Key_Delete);
    QCOMPARE(f.prompter.shown.back().caption, QStringLiteral("准备删除提示"));
    QCOMPARE(page.ADOQuery6->count(), 0);
}

void TestOptionPages::ratioAndClearingOnThePage()
{
    OptionsFixture f;
    f.addCard(3, QStringLiteral("7001"), QStringLiteral("郑"), QStringLiteral("初次领用"), QStringLiteral("2026-05-01"), true, 40);
    CardsPage page(*f.shell);
    showActive(&page);
    page.prepare();
    // An amount of 0 is refused by FlatSpeedButton8, focus stays on k3, and no ratio row is
    // written.
    retype(page.k3, QStringLiteral("0"));
    page.FlatSpeedButton8->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("累计金额必须大于0,请检查..."));
    QCOMPARE(QApplication::focusWidget(), page.k3);
    QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from m_to_s")).toInt(), 0);
    // A valid amount is saved as the single row m=50, s=1, and a message says all later scores use
    // the new ratio.
    retype(page.k3, QStringLiteral("50"));
    page.FlatSpeedButton8->click();
    QCOMPARE(f.prompter.last(), QStringLiteral("兑换比值已更新,所有销售比值分将采用本次更新的比值"));
    QCOMPARE(rowTexts(f.db(), QStringLiteral("select m,s from m_to_s"), QStringLiteral(",")).value(0).toString(), QStringLiteral("50.0,1.0"));

    // FlatSpeedButton9 asks before clearing. Answered no, card 3 keeps its 40 in column 8;
    // answered yes, the score becomes 0.
    f.prompter.answer(false);
    page.FlatSpeedButton9->click();
    QCOMPARE(f.prompter.shown.back().caption, QStringLiteral("准备清零警告"));
    QCOMPARE(cell(page.DBGridEh5, 0, 8), QStringLiteral("40"));
    f.prompter.answer(true);
    page.FlatSpeedButton9->click();
    QCOMPARE(cell(page.DBGridEh5, 0, 8), QStringLiteral("0"));
}

void TestOptionPages::printPageShowsOptionsAndRestoresDefaults()
{
    // Only copies, layout and left margin are set in the ini; the other fields show their
    // defaults. page_left=1.50 is shown in its shortest form, "1.5".
    OptionsFixture f("[config]\r\npage_copies=3\r\nreport_type=1\r\npage_left=1.50\r\n");
    PrintSettingsPage page(*f.shell);
    showActive(&page);
    const QList<QLineEdit *> edits = {page.Edit1, page.Edit2, page.Edit3, page.Edit4, page.Edit5};
    // Collects the five edits in the order copies, top, bottom, left, right.
    const auto texts = [&edits] {
        QStringList t;
        for (QLineEdit *e : edits)
            t << e->text();
        return t;
    };
    QCOMPARE(texts(), QStringList({"3", "2.5", "6.35", "1.5", "2"}));
    // report_type=1 picks rb2.
    QVERIFY(page.rb2->isChecked());
    const QStringList before = f.configLines();
    // p2 restores the defaults on the page only: copies 1, left 1.3, layout rb1, focus on Edit1.
    // The ini, the running options and the message list are left as they were.
    page.p2->click();
    QCOMPARE(texts(), QStringList({"1", "2.5", "6.35", "1.3", "2"}));
    QVERIFY(page.rb1->isChecked());
    QCOMPARE(QApplication::focusWidget(), page.Edit1);
    // Nothing is saved until the save button.
    QCOMPARE(f.configLines(), before);
    QCOMPARE(f.shell->options().page_copies, 3.0);
    QVERIFY(f.prompter.shown.empty());
}

void TestOptionPages::emptiedPrintFieldsShowWhatIsSaved()
{
    OptionsFixture f;
    PrintSettingsPage page(*f.shell);
    // A single blank counts as empty; saving fills each emptied field and shows the saved values
    // on the page.
    for (QLineEdit *e : {page.Edit1, page.Edit2, page.Edit3, page.Edit4, page.Edit5})
        e->setText(QStringLiteral(" "));
    page.p1->click();
    QCOMPARE(f.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("保存成功,已更新当前参数...")});
    QCOMPARE(QStringList({page.Edit1->text(), page.Edit2->text(), page.Edit3->text(), page.Edit4->text(),
                          page.Edit5->text()}),
             QStringList({"1", "2.5", "6.35", "1.2", "2"}));
    // The saved left margin reaches the running options at once.
    QCOMPARE(f.shell->options().page_left, 1.2);
}

void TestOptionPages::layoutChoiceShownAtTheNextOpening()
{
    OptionsFixture f;
    {
        // The inner scope destroys the first page before the next is built, so the second page
        // reads the saved options afresh.
        PrintSettingsPage page(*f.shell);
        QVERIFY(page.rb1->isChecked());
        page.rb2->click();
        page.p1->click();
    }
    // report_type is the second key the print page writes, after page_copies.
    QCOMPARE(f.configLines().at(1), QStringLiteral("report_type=1"));
    PrintSettingsPage again(*f.shell);
    QVERIFY(again.rb2->isChecked());
}

void TestOptionPages::printFieldThatIsNoNumberNamedOnThePage()
{
    OptionsFixture f;
    PrintSettingsPage page(*f.shell);
    showActive(&page);
    // Edit4 is the left margin. Text that is no number is refused with a message naming that
    // field, focus returns to it with the text selected, and the ini file is not written.
    retype(page.Edit4, QStringLiteral("一点三"));
    page.p1->click();
    QCOMPARE(f.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("左边距必须是数字,请检查...")});
    QCOMPARE(QApplication::focusWidget(), page.Edit4);
    QCOMPARE(page.Edit4->selectedText(), QStringLiteral("一点三"));
    QVERIFY(!IniFile(f.shell->iniPath()).exists());
    // The running left margin keeps its default.
    QCOMPARE(f.shell->options().page_left, 1.3);
}

void TestOptionPages::memberCardTabFollowsTheOptionsAndPreparesItsPage()
{
    // SettingsRoom opens the whole settings window, so tab visibility and page preparation are
    // tested together.
    SettingsRoom room;
    room.db().execute(QStringLiteral("insert into vip_name(v_name,p_id) values('金卡',0.8)"));
    SettingsWindow &w = room.open();
    // With the default options the member-card tab is hidden. Ticking cb4 (member functions, saved
    // as vipscore) and saving shows it at once.
    QVERIFY(!w.PageControl1->isTabVisible(SettingsWindow::MemberCards));
    room.pickPage(SettingsWindow::RatesAndOptions);
    w.TabSheet2->cb4->click();
    w.TabSheet2->FlatSpeedButton10->click();
    QVERIFY(w.PageControl1->isTabVisible(SettingsWindow::MemberCards));

    // Stale values on the card page prove that picking its tab runs prepare().
    w.TabSheet4->k3->setText(QStringLiteral("7"));
    w.TabSheet4->kk1->setText(QStringLiteral("left over"));
    room.pickPage(SettingsWindow::MemberCards);
    QCOMPARE(w.PageControl1->currentIndex(), int(SettingsWindow::MemberCards));
    // Picking the tab resets the amount to the default 100, empties the card number, chooses the
    // only category, and focuses the category name entry.
    QCOMPARE(w.TabSheet4->k3->text(), QStringLiteral("100"));
    QCOMPARE(w.TabSheet4->kk1->text(), QString());
    QCOMPARE(w.TabSheet4->fb1->currentText(), QStringLiteral("金卡"));
    QCOMPARE(room.focused(), w.TabSheet4->k1);

    // Unticking cb4 and saving hides the tab again.
    room.pickPage(SettingsWindow::RatesAndOptions);
    w.TabSheet2->cb4->click();
    w.TabSheet2->FlatSpeedButton10->click();
    QVERIFY(!w.PageControl1->isTabVisible(SettingsWindow::MemberCards));
}

void TestOptionPages::receiptSwitchAndShopTextsSavedFromThePage()
{
    OptionsFixture f;
    {
        PrintSettingsPage page(*f.shell);
        // The receipt switch starts off, and the shop title starts from its default text.
        QCOMPARE(page.cbTicket->text(), QStringLiteral("结帐后打印小票"));
        QVERIFY(!page.cbTicket->isChecked());
        QCOMPARE(page.shopTitle->text(), QStringLiteral("禾川技术"));
        page.cbTicket->click();
        page.shopTitle->setText(QStringLiteral("阿芳服饰"));
        page.shopAddress->setText(QStringLiteral("新华路12号"));
        page.shopPhone->setText(QStringLiteral("13900001111"));
        // The restore button is about the print fields: the rest stays.
        page.p2->click();
        QVERIFY(page.cbTicket->isChecked());
        QCOMPARE(page.shopTitle->text(), QStringLiteral("阿芳服饰"));
        page.p1->click();
    }
    // After the page is destroyed, the save is checked through the shell's options and a new page.
    QCOMPARE(f.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("保存成功,已更新当前参数...")});
    QVERIFY(f.shell->options().print_ticket);
    QCOMPARE(QStringList({f.shell->options().shop_title, f.shell->options().shop_address, f.shell->options().shop_phone}),
             QStringList({"阿芳服饰", "新华路12号", "13900001111"}));
    // The next opening of the page shows what was saved.
    PrintSettingsPage again(*f.shell);
    QVERIFY(again.cbTicket->isChecked());
    QCOMPARE(again.shopPhone->text(), QStringLiteral("13900001111"));
}

void TestOptionPages::printNumberOutOfRangeNamedOnThePage()
{
    OptionsFixture f;
    PrintSettingsPage page(*f.shell);
    showActive(&page);
    // Edit2 is the top margin; 100000 is a number, but outside 0 to 30.
    retype(page.Edit2, QStringLiteral("100000"));
    page.p1->click();
    QCOMPARE(f.prompter.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("上边距必须在 0 到 30 之间 毫米,请检查...")});
    // Focus goes back to the refused field, and no ini file is created.
    QCOMPARE(QApplication::focusWidget(), page.Edit2);
    QVERIFY(!IniFile(f.shell->iniPath()).exists());
}

void TestOptionPages::enterInRateAndCardFieldsActs()
{
    OptionsFixture f;
    {
        RatesPage page(*f.shell);
        showActive(&page);
        retype(page.e2, QStringLiteral("九折"));
        retype(page.e3, QStringLiteral("0.9"));
        // Enter in e3 adds the rate, as FlatSpeedButton3 does.
        QTest::keyClick(page.e3, Qt::Key_Return); // adds, as the button beside it
        QCOMPARE(page.ADOQuery3->count(), 1);
        QCOMPARE(cell(page.DBGridEh2, 0, 0), QStringLiteral("九折"));
    }
    CardsPage page(*f.shell);
    showActive(&page);
    page.prepare();
    retype(page.k1, QStringLiteral("金卡"));
    retype(page.k2, QStringLiteral("0.8"));
    // Enter in k2 adds the category, as FlatSpeedButton6 does.
    QTest::keyClick(page.k2, Qt::Key_Return); // adds the category
    QCOMPARE(page.ADOQuery5->count(), 1);
    // A swiped card number ends in Enter: on to its category.
    page.kk1->setFocus();
    typeText(QStringLiteral("V1001"));
    // Enter in kk1 moves focus on instead of saving. fb1 takes text that is not in its list, so
    // focus may land on its inner line edit, which is why a child of fb1 is accepted too.
    QTest::keyClick(page.kk1, Qt::Key_Return);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == page.fb1 || page.fb1->isAncestorOf(focused));
}

// QTEST_MAIN builds a QApplication, which the widget pages need, unlike the logic tests.
QTEST_MAIN(TestOptionPages)
#include "tst_optionpages.moc"
