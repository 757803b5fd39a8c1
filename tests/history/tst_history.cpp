// The bill history: the day range with both ends included, the card and
// salesperson filters (bound, escaped), the panel's presets, searches by
// Enter, the reprint and preview buttons and their signals, the lines of the
// selected bill in red and black, the member icon, and returns started from
// the lines' context menu by keyboard alone.

#include "billhistory.h"
#include "datagrid.h"
#include "historyfixture.h"
#include "historypanel.h"
#include "recordset.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

const QString kFirstBillTime = QStringLiteral("2026-12-10 09:00:00");
const QString kSecondBillTime = QStringLiteral("2026-12-12 15:00:00");

// Reads the ck_no column of every row in the set's current order, so callers compare the order of
// the bills as well as which bills came back; an empty set gives an empty list.
QStringList billNumbers(RecordSet &set)
{
    QStringList numbers;
    for (int row = 0; row < set.count(); ++row)
        numbers << set.value(row, QStringLiteral("ck_no")).toString();
    return numbers;
}

// Runs the bills statement built for the database's own dialect with the given filter, without any
// panel, so the range and filter rules are tested on the SQL alone. The filter's fields go in this
// order: start day, end day, card text, salesperson text.
QStringList listBills(HistoryShop &s, const history_sql::BillFilter &filter)
{
    RecordSet set(s.db());
    const history_sql::Statement bills = history_sql::bills(s.db().dialect(), filter);
    set.setQuery(bills);
    set.open();
    return billNumbers(set);
}

// The shop with two bills in the last 30 days and the panel shown on it:
// the first bill (3 shirts at 100 x 0.9) of card A12, held by 陈静, sold by
// 张敏; the second (2 socks at 12 and 1 shirt at 100) without card, by 李强.
struct Rig {
    // Each Rig builds its own shop, so tests share no data. The card and bills are made before the
    // panel is shown. enterPanel runs last, so its preset range and focus apply to a window that
    // is already active. If activation times out, the rig only warns, and later focus checks may
    // then fail.
    explicit Rig(const Options &options = {})
        : shop(options)
    {
        // The last argument is the card's starting score, here zero.
        card = shop.addCard(QStringLiteral("A12"), QStringLiteral("陈静"), 0);
        // 3 × 100 at rate 0.9 makes this bill 270.
        first = shop.settle(kFirstBillTime, {{shop.shirt, 3, 100}}, 0.9, card, QStringLiteral("张敏"));
        // 2 × 12 + 1 × 100 makes this bill 124; card 0 marks a bill without a member.
        second = shop.settle(kSecondBillTime, {{shop.socks, 2, 12}, {shop.shirt, 1, 100}}, 1, 0,
                             QStringLiteral("李强"));
        panel.resize(889, 510);
        panel.show();
        QApplication::setActiveWindow(&panel);
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the panel did not become active");
        panel.enterPanel();
    }

    // Clicking hp1 with the mouse runs the search the way a cashier would, not by calling a slot.
    void search() { QTest::mouseClick(panel.hp1, Qt::LeftButton); }
    RecordSet &bills() { return *panel.billsQuery(); }
    RecordSet &lines() { return *panel.linesQuery(); }
    // Reads the colour the lines grid's model gives column 0 of a row for the foreground; a row
    // with no colour set reads as an invalid QColor.
    QColor lineColor(int row)
    {
        const QAbstractItemModel *model = panel.DBGridEh1->view()->model();
        return model->data(model->index(row, 0), Qt::ForegroundRole).value<QColor>();
    }

    HistoryShop shop;
    // Declared after shop, so the shop and the shell it passes exist before the panel is built.
    HistoryPanel panel{*shop.shell};
    qint64 card = 0;
    QString first;
    QString second;
};

void press(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    void dayRange_data();
    void dayRange();
    void filters_data();
    void filters();
    void showingPresetsTheRangeOnce();
    void tabWalksTheFilters();
    void enterSearches_data();
    void enterSearches();
    void endBeforeStartIsRefused();
    void reprintButtonState_data();
    void reprintButtonState();
    void searchFindingNothingKeepsTheLines();
    void reprintAndPreviewNameTheBill();
    void billsFooter();
    void linesNewestFirstReturnsInRed();
    void memberIconOnMemberBillsOnly();
    void returnByKeyboardAlone_data();
    void returnByKeyboardAlone();
    void returnDialogs_data();
    void returnDialogs();
    void singlePieceIsNotAsked();
};

void HistoryTest::dayRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("bills");

    // A bill's number is its settle time's digits, so these name the four bills made in dayRange,
    // each one second either side of a day boundary.
    const QString nov30 = QStringLiteral("20261130235959");
    const QString dec1 = QStringLiteral("20261201000000");
    const QString dec5 = QStringLiteral("20261205235959");
    const QString dec6 = QStringLiteral("20261206000000");
    QTest::newRow("one day, its last second included") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << QStringList{dec5};
    QTest::newRow("first second of the start day") << QDate(2026, 12, 1) << QDate(2026, 12, 5)
                                                    << QStringList{dec5, dec1};
    QTest::newRow("the day after") << QDate(2026, 12, 6) << QDate(2026, 12, 6) << QStringList{dec6};
    QTest::newRow("all, newest first") << QDate(2026, 11, 30) << QDate(2026, 12, 6)
                                       << QStringList{dec6, dec5, dec1, nov30};
    // A day inside the range with no bills gives an empty list rather than an error.
    QTest::newRow("a day without bills") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << QStringList{};
}

void HistoryTest::dayRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, bills);

    HistoryShop s;
    // Socks at 12 each with neither card nor salesperson, so only the day range selects.
    for (const char *when : {"2026-11-30 23:59:59", "2026-12-01 00:00:00", "2026-12-05 23:59:59",
                             "2026-12-06 00:00:00"})
        s.settle(QString::fromLatin1(when), {{s.socks, 1, 12}});
    // An open bill of the range is no settled bill.
    s.db().execute(QStringLiteral("update checkout_info set is_ok=0 where ck_no='20261201000000'"));
    // The row data lists bills as if all were settled; dropping the reopened one here keeps each
    // row's expected list simple.
    bills.removeAll(QStringLiteral("20261201000000"));
    // Empty card and salesperson texts apply no filter.
    QCOMPARE(listBills(s, {from, to, {}, {}}), bills);
}

void HistoryTest::filters_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("salesperson");
    QTest::addColumn<QStringList>("bills");

    // The three bills are a day apart inside the searched month; their numbers again are the
    // settle times' digits.
    const QString a12 = QStringLiteral("20261210090000");    // card A12, 陈静, 张敏
    const QString holder12 = QStringLiteral("20261211090000"); // card B7, 刘12, 李强
    const QString walkIn = QStringLiteral("20261212090000"); // no card, 张敏
    // "12" matches the first card's number and the second card's holder, so both member bills come
    // back, newest first; the walk-in bill has no card to match.
    QTest::newRow("card number or holder") << QStringLiteral("12") << QString() << QStringList{holder12, a12};
    QTest::newRow("both filters must hold") << QStringLiteral("12") << QStringLiteral("张") << QStringList{a12};
    QTest::newRow("holder") << QStringLiteral("陈") << QString() << QStringList{a12};
    // Blanks around the name are dropped before matching, so the padded text still finds both
    // bills of that salesperson.
    QTest::newRow("salesperson, blanks trimmed") << QString() << QStringLiteral(" 张敏 ")
                                                 << QStringList{walkIn, a12};
    QTest::newRow("walk-in bills through the fixed card's holder") << QStringLiteral("散客") << QString()
                                                                   << QStringList{walkIn};
    // These texts must match literally: a quote must not break the statement, and percent or
    // underscore must not act as LIKE wildcards that would match every bill.
    QTest::newRow("a quote finds nothing") << QStringLiteral("'") << QString() << QStringList{};
    QTest::newRow("percent is a character") << QStringLiteral("%") << QString() << QStringList{};
    QTest::newRow("underscore is a character") << QString() << QStringLiteral("_") << QStringList{};
}

void HistoryTest::filters()
{
    QFETCH(QString, card);
    QFETCH(QString, salesperson);
    QFETCH(QStringList, bills);

    HistoryShop s;
    const qint64 a12 = s.addCard(QStringLiteral("A12"), QStringLiteral("陈静"), 0);
    const qint64 b7 = s.addCard(QStringLiteral("B7"), QStringLiteral("刘12"), 0);
    s.settle(QStringLiteral("2026-12-10 09:00:00"), {{s.socks, 1, 12}}, 1, a12, QStringLiteral("张敏"));
    s.settle(QStringLiteral("2026-12-11 09:00:00"), {{s.socks, 1, 12}}, 1, b7, QStringLiteral("李强"));
    s.settle(QStringLiteral("2026-12-12 09:00:00"), {{s.socks, 1, 12}}, 1, 0, QStringLiteral("张敏"));
    // Every bill lies inside the searched range, so only the two text filters decide the result.
    QCOMPARE(listBills(s, {QDate(2026, 12, 1), QDate(2026, 12, 31), card, salesperson}), bills);
}

void HistoryTest::showingPresetsTheRangeOnce()
{
    Rig r;
    // The first showing presets a window whose start is 30 days before its end and puts focus on
    // the start day.
    QCOMPARE(r.panel.dp1->date(), QDate(2026, 11, 13));
    QCOMPARE(r.panel.dp2->date(), QDate(2026, 12, 13));
    QCOMPARE(QApplication::focusWidget(), r.panel.dp1);

    r.panel.et1->setText(QStringLiteral("A12"));
    r.panel.et2->setText(QStringLiteral("张"));
    r.search();
    // A search opens both the bills and the lines of the current bill.
    QVERIFY(r.lines().isOpen());
    r.panel.dp1->setDate(QDate(2026, 12, 1));
    // Entering the panel again keeps the changed start day, since the range is preset only once,
    // but empties both text filters.
    r.panel.enterPanel();
    QCOMPARE(r.panel.dp1->date(), QDate(2026, 12, 1));
    QCOMPARE(r.panel.et1->text(), QString());
    QCOMPARE(r.panel.et2->text(), QString());
}

void HistoryTest::tabWalksTheFilters()
{
    Rig r;
    QCOMPARE(QApplication::focusWidget(), r.panel.dp1);
    // Tab walks the filters in reading order and Backtab goes back one; none of these moves
    // changes the start day.
    press(r.panel.dp1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.panel.dp2);
    press(r.panel.dp2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.panel.et1);
    press(r.panel.et1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), r.panel.et2);
    press(r.panel.et2, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), r.panel.et1);
    QCOMPARE(r.panel.dp1->date(), QDate(2026, 11, 13));

    // On through the buttons to the bills and their lines.
    r.search();
    r.panel.et2->setFocus();
    const QList<QWidget *> order{r.panel.hp1, r.panel.hp2, r.panel.hpv, r.panel.hpd, r.panel.DBGridEh6->view(),
                                 r.panel.DBGridEh1->view()};
    // Each Tab goes to whatever has focus now, so a wrong step shows up at the first widget that
    // differs.
    for (QWidget *next : order) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void HistoryTest::enterSearches_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("start day") << QStringLiteral("dp1");
    QTest::newRow("end day") << QStringLiteral("dp2");
    QTest::newRow("card") << QStringLiteral("et1");
    QTest::newRow("salesperson") << QStringLiteral("et2");
}

void HistoryTest::enterSearches()
{
    QFETCH(QString, where);
    Rig r;
    r.panel.et1->setFocus();
    // Key clicks rather than setText fill the card filter as typing would; "12" matches only the
    // first bill's card.
    QTest::keyClicks(r.panel.et1, QStringLiteral("12"));
    auto *target = r.panel.findChild<QWidget *>(where);
    QVERIFY(target);
    target->setFocus();
    // Whichever field has focus, Return must run the search with the values already typed.
    press(target, Qt::Key_Return);
    QCOMPARE(billNumbers(r.bills()), QStringList{r.first});
    // The group box title names the range that was searched.
    QCOMPARE(r.panel.GroupBox2->title(), QStringLiteral("[2026-11-13至2026-12-13]的销售帐单记录"));
    // No message box may appear, so Return raised no refusal.
    QVERIFY(r.shop.prompter.shown.empty());
}

void HistoryTest::endBeforeStartIsRefused()
{
    Rig r;
    // Moving the start day past the end day makes the range invalid before any search.
    r.panel.dp1->setDate(QDate(2026, 12, 14));
    r.search();
    QCOMPARE(r.shop.prompter.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("结束日期比开始日期要早,请重新选择!")});
    // The panel refuses the search and sends focus to the end day so it can be corrected. It
    // leaves the bills unopened and keeps the box's default title.
    QCOMPARE(QApplication::focusWidget(), r.panel.dp2);
    QVERIFY(!r.bills().isOpen());
    QCOMPARE(r.panel.GroupBox2->title(), QStringLiteral("帐单"));
}

void HistoryTest::reprintButtonState_data()
{
    QTest::addColumn<bool>("printTicket");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("reprint");
    QTest::addColumn<bool>("preview");

    // Reprint needs both the print_ticket option and at least one listed bill; preview needs only
    // a listed bill.
    QTest::newRow("allowed, bills listed") << true << true << true << true;
    QTest::newRow("allowed, nothing listed") << true << false << false << false;
    QTest::newRow("not allowed, bills listed") << false << true << false << true;
    QTest::newRow("not allowed, nothing listed") << false << false << false << false;
}

void HistoryTest::reprintButtonState()
{
    QFETCH(bool, printTicket);
    QFETCH(bool, listed);
    QFETCH(bool, reprint);
    QFETCH(bool, preview);

    Options options;
    options.print_ticket = printTicket;
    Rig r(options);
    // Before any search nothing is listed, so reprint is off whatever the option says.
    QVERIFY(!r.panel.hpp->isEnabled());
    if (!listed)
        r.panel.et1->setText(QStringLiteral("nobody"));
    r.search();
    QCOMPARE(r.panel.hpp->isEnabled(), reprint);
    QCOMPARE(r.panel.hpv->isEnabled(), preview);
}

void HistoryTest::searchFindingNothingKeepsTheLines()
{
    Options options;
    options.print_ticket = true;
    Rig r(options);
    // Bills come newest first, so after the search the current bill is the second one, and its
    // lines are shown.
    r.search();
    QCOMPARE(r.lines().value(QStringLiteral("ck_no")).toString(), r.second);
    QVERIFY(r.panel.hpp->isEnabled());

    r.panel.et2->setText(QStringLiteral("王芳"));
    // An empty result closes nothing else: the lines still hold the earlier bill's two rows, but
    // reprint turns off because no bill is listed.
    r.search();
    QCOMPARE(r.bills().count(), 0);
    QCOMPARE(r.lines().count(), 2);
    QCOMPARE(r.lines().value(QStringLiteral("ck_no")).toString(), r.second);
    QVERIFY(!r.panel.hpp->isEnabled());
}

void HistoryTest::reprintAndPreviewNameTheBill()
{
    Options options;
    options.print_ticket = true;
    Rig r(options);
    // The spies are attached before the search so that every emission is caught; each signal's
    // first argument is a bill number.
    QSignalSpy reprints(&r.panel, &HistoryPanel::reprintRequested);
    QSignalSpy previews(&r.panel, &HistoryPanel::previewRequested);
    r.search();
    // Row 0, the newest bill, is current after the search, so the reprint names the second bill;
    // row 1 is made current next, so the preview names the first.
    QTest::mouseClick(r.panel.hpp, Qt::LeftButton);
    r.bills().setCurrentRow(1);
    QTest::mouseClick(r.panel.hpv, Qt::LeftButton);
    QCOMPARE(reprints.size(), 1);
    QCOMPARE(reprints.at(0).at(0).toString(), r.second);
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews.at(0).at(0).toString(), r.first);
}

void HistoryTest::billsFooter()
{
    Rig r;
    // Setting back_money directly gives known values for column 4's footer: 1.5 + 2 = 3.5, shown
    // with the currency sign.
    r.shop.db().execute(QStringLiteral("update checkout_info set back_money=1.5 where ck_no=?"), {r.first});
    r.shop.db().execute(QStringLiteral("update checkout_info set back_money=2 where ck_no=?"), {r.second});
    r.search();
    DataGrid *grid = r.panel.DBGridEh6;
    // (0.9 + 1) / 2 = 0.95; column 0 carries no footer at all.
    QCOMPARE(grid->footerText(1), QStringLiteral("0.95"));  // mean rate
    QCOMPARE(grid->footerText(2), QStringLiteral("394"));   // 270 + 124
    QCOMPARE(grid->footerText(3), QStringLiteral("394"));
    QCOMPARE(grid->footerText(4), QStringLiteral("3.5元"));
    QCOMPARE(grid->footerText(0), QString());
}

void HistoryTest::linesNewestFirstReturnsInRed()
{
    Rig r;
    // A fraction below one piece shows red like a return.
    r.shop.db().insert(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,"
                                      "s_name,s_memo,is_ok) values(?,?,0.5,90,1,45,?,'李强','结帐完成',1)"),
                       {r.second, r.shop.shirtXL, QStringLiteral("2026-12-12 14:00:00")});
    // An untied return of one sock, stamped a day after the sale, adds a fourth line with amount
    // −1.
    r.shop.addUntiedReturn(r.second, r.shop.socks, 1, 12, QStringLiteral("2026-12-13 09:00:00"));
    r.search();
    // The half shirt is stamped an hour before the bill's own lines and the return a day after, so
    // newest first puts the return at row 0 and the half shirt at row 3, with the shirt and socks
    // of one time between them.
    QCOMPARE(r.lines().count(), 4);
    QCOMPARE(r.lines().value(0, QStringLiteral("s_amount")).toDouble(), -1.0);
    QCOMPARE(r.lineColor(0), QColor(Qt::red));   // the return, newest
    QCOMPARE(r.lineColor(1), QColor(Qt::black)); // 1 shirt
    QCOMPARE(r.lineColor(2), QColor(Qt::black)); // 2 socks
    QCOMPARE(r.lineColor(3), QColor(Qt::red));   // half a shirt, oldest
    // The price shown is the one charged, not the list price.
    QCOMPARE(r.panel.DBGridEh1->cellText(3, 6), QStringLiteral("90"));
}

void HistoryTest::memberIconOnMemberBillsOnly()
{
    Rig r;
    r.search();
    QTableView *view = r.panel.DBGridEh6->view();
    // Repainting before the grab makes sure the cells are drawn into the image that is scanned.
    view->viewport()->repaint();
    const QImage image = view->viewport()->grab().toImage();
    const QColor amber(0xE0, 0x8A, 0x00);
    // Pixels of the icon's amber tile inside a bill's member cell.
    const auto amberPixels = [&](int row) {
        // Only pixels inside the visual rect of column 6 are counted, so icons in other cells
        // cannot add to the count.
        const QRect cell = view->visualRect(view->model()->index(row, 6));
        int count = 0;
        for (int x = cell.left(); x <= cell.right(); ++x)
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                count += image.pixelColor(x, y) == amber ? 1 : 0;
        return count;
    };
    // Bills come newest first, so row 1 is the first bill, the member bill, and row 0 is the
    // walk-in bill.
    QCOMPARE(r.bills().value(1, QStringLiteral("ck_no")).toString(), r.first);
    // More than 50 exact amber pixels shows the tile is drawn; if the check fails, the message
    // prints the count.
    QVERIFY2(amberPixels(1) > 50, qPrintable(QString::number(amberPixels(1))));
    QCOMPARE(amberPixels(0), 0);
}

void HistoryTest::returnByKeyboardAlone_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Both the Menu key and Shift+F10 must open the lines' context menu without a mouse.
    QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("shift F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void HistoryTest::returnByKeyboardAlone()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Options options;
    options.admin = true;
    Rig r(options);
    // Stock starts at 5, so a return of 2 shows up as 7 afterwards.
    r.shop.shop.setStock(r.shop.shirt, 5);
    // billChanged must fire once and carry the returned bill's number.
    QSignalSpy changed(&r.panel, &HistoryPanel::billChanged);
    r.search();

    // Down to the first bill, over to its lines.
    QTableView *bills = r.panel.DBGridEh6->view();
    bills->setFocus();
    // Down moves from the newest bill at row 0 to the first bill, and the lines follow the current
    // bill.
    press(bills, Qt::Key_Down);
    QCOMPARE(r.bills().currentRow(), 1);
    QCOMPARE(r.lines().value(QStringLiteral("ck_no")).toString(), r.first);
    // Tab leads from the bills grid to the lines grid, in the order checked in tabWalksTheFilters.
    press(bills, Qt::Key_Tab);
    QTableView *lines = r.panel.DBGridEh1->view();
    QCOMPARE(QApplication::focusWidget(), lines);

    // The answers are queued before the menu opens, because the dialogs run inside the menu's
    // action: yes to the question and 2 for the quantity.
    r.shop.prompter.answer(true);
    r.shop.prompter.answerInput(QStringLiteral("2"));
    press(lines, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(r.panel.PopupMenu1->isVisible());
    press(r.panel.PopupMenu1, Qt::Key_Down);
    QCOMPARE(r.panel.PopupMenu1->activeAction(), r.panel.N1);
    press(r.panel.PopupMenu1, Qt::Key_Return);

    // Three dialogs run in turn: the question, the quantity box and the closing message.
    QCOMPARE(r.shop.prompter.shown.size(), size_t(3));
    QCOMPARE(r.shop.prompter.shown.at(0).caption, QStringLiteral("退货提示"));
    // The question names the bill, the goods and the refund method.
    QCOMPARE(r.shop.prompter.shown.at(0).text,
             QStringLiteral("确定对帐单: 20261210090000的商品:[ 男士衬衫 ] 退货吗...\r\n退款方式:现金"));
    QCOMPARE(r.shop.prompter.shown.at(1).caption, QStringLiteral("退货数量"));
    QCOMPARE(r.shop.prompter.shown.at(1).text, QStringLiteral("请输入退货数量:\n"));
    QVERIFY(r.shop.prompter.last().startsWith(QStringLiteral("退货成功,自动更新库存数量...\r\n退还顾客: ")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), r.first);

    // The bills reopened on the same bill, with its new amount and the
    // return line on top of its lines, in red.
    QCOMPARE(r.bills().currentRow(), 1);
    // The bill drops by the refund, 2 × 100 × 0.9 = 180, from 270 to 90. It stays current at row 1
    // after the bills reopen.
    QCOMPARE(r.bills().value(QStringLiteral("ck_total")).toDouble(), 270.0 - 180.0);
    // The lines now hold the sold shirt line and the new return line, with the return first
    // because it is newest.
    QCOMPARE(r.lines().count(), 2);
    QCOMPARE(r.lines().value(0, QStringLiteral("s_amount")).toDouble(), -2.0);
    QCOMPARE(r.lineColor(0), QColor(Qt::red));
    QCOMPARE(r.shop.shop.stock(r.shop.shirt).toDouble(), 7.0);
    // No override cursor may be left set once the return has finished.
    QVERIFY(!QApplication::overrideCursor());
}

void HistoryTest::returnDialogs_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("typed"); // null: the quantity box is cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("written");

    // Each row stops the flow at a different step; only the full return of all 3 pieces writes
    // anything.
    QTest::newRow("No at the question") << false << QString() << QString() << false;
    QTest::newRow("quantity box cancelled") << true << QString() << QString() << false;
    // The cap quoted is the line's 3 pieces.
    QTest::newRow("more than sold") << true << QStringLiteral("4") << QStringLiteral("退货数量:4 超过销售数量:[ 3 ],本次退货自动取消...") << false;
    QTest::newRow("zero") << true << QStringLiteral("0") << QStringLiteral("退货数量有误,本次退货自动取消...") << false;
    QTest::newRow("letters") << true << QStringLiteral("abc") << QStringLiteral("退货数量有误,本次退货自动取消...") << false;
    QTest::newRow("nothing") << true << QStringLiteral("") << QStringLiteral("退货数量有误,本次退货自动取消...") << false;
    // Returning all 3 refunds 3 × 100 × 0.9 = 270 and leaves the bill at 0.
    QTest::newRow("all of it") << true << QStringLiteral("3")
                               << QStringLiteral("退货成功,自动更新库存数量...\r\n退还顾客: 270 元,帐单金额现为: 0 元") << true;
}

void HistoryTest::returnDialogs()
{
    QFETCH(bool, yes);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, written);

    Rig r;
    r.search();
    // Row 1 is the first bill, whose shirt line holds 3 pieces.
    r.bills().setCurrentRow(1);
    // A dump of every table before the return lets the test tell whether anything at all was
    // written.
    const QStringList before = dumpTables(r.shop.db());
    r.shop.prompter.answer(yes);
    if (!typed.isNull())
        r.shop.prompter.answerInput(typed);
    // N1Click is called directly, without the menu; reaching it by keyboard is covered in
    // returnByKeyboardAlone.
    r.panel.N1Click();

    // Refusals and success each show one message; a No or a cancelled box ends without one.
    QCOMPARE(r.shop.prompter.texts(QStringLiteral("message")), message.isNull() ? QStringList{} : QStringList{message});
    QCOMPARE(dumpTables(r.shop.db()) != before, written);
    if (yes) {
        // The line holds 3 pieces, so the quantity was asked once.
        QCOMPARE(r.shop.prompter.texts(QStringLiteral("input")).size(), 1);
    }
}

void HistoryTest::singlePieceIsNotAsked()
{
    Rig r;
    r.search();
    // The second bill's lines: the single shirt (saved last) above 2 socks.
    r.lines().setCurrentRow(0);
    QCOMPARE(r.lines().value(QStringLiteral("s_amount")).toDouble(), 1.0);
    r.shop.prompter.answer(true);
    // With a one-piece line, the return goes ahead after the question alone: the refund is 100 and
    // the bill drops from 124 to 24.
    r.panel.N1Click();
    QVERIFY(r.shop.prompter.texts(QStringLiteral("input")).isEmpty());
    QCOMPARE(r.shop.prompter.last(), QStringLiteral("退货成功,自动更新库存数量...\r\n退还顾客: 100 元,帐单金额现为: 24 元"));
}

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
