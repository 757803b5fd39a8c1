// The main window frame: the navigation bar with and without the stock
// module, panel switching and captions, what showing and closing do.

#include "counterfixture.h"
#include "datagrid.h"
#include "dialogprompter.h"
#include "goodspicker.h"
#include "historypanel.h"
#include "inventorywindow.h"
#include "qttranslation.h"
#include "recordset.h"
#include "stockin.h"
#include "stockinpage.h"
#include "summarypanel.h"

#include <QDateEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

// Test cases for the main window. Most build a Counter fixture with a database and a clock the
// test controls; a few try translation, locale and DialogPrompter helpers on their own.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void navigationBar_data();
    void navigationBar();
    void panelsAndCaptions();
    void modalWindows();
    void showEnablesDueCards();
    void timerShowsClockAndHeldBills();
    void closeDeletesOpenLines();
    void quitDuringStockInCommitWaits();
    void bannerFromProgramFolder();
    void qtTextsInChinese();
    void datesInChinese();
    void windowGrowsAndTheBillsTakeTheRoom();
    void boxesOpenOverTheirOwnWindow();
};

// mp6 is shown only with admin set. Without it, mp5 moves into mp6's place at 577 instead of 722
// (577 + 145, one button width); -1 is unused because mp6 is hidden.
void ShellTest::navigationBar_data()
{
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<bool>("mp6Visible");
    QTest::addColumn<int>("mp6Left");
    QTest::addColumn<int>("mp5Left");
    QTest::newRow("without stock module") << false << false << -1 << 577;
    QTest::newRow("with stock module") << true << true << 577 << 722;
}

void ShellTest::navigationBar()
{
    QFETCH(bool, stockModule);
    QFETCH(bool, mp6Visible);
    QFETCH(int, mp6Left);
    QFETCH(int, mp5Left);
    // admin is set in Options before the Counter is built, so the window is laid out with it.
    Options o;
    o.admin = stockModule;
    Counter counter(o);
    counter.start();
    MainWindow &w = *counter.window;
    QCOMPARE(w.size(), QSize(889, 639));
    QCOMPARE(w.Panel1->height(), 129);
    const QList<QPair<QPushButton *, QString>> buttons{{w.mp1, "商品销售"}, {w.mp2, "历史查询"},
                                                      {w.mp3, "销售汇总"}, {w.mp4, "系统设置"},
                                                      {w.mp6, "库存操作"}, {w.mp5, "退出系统"}};
    // Text, size and top edge are checked for mp6 even when it is hidden.
    for (const auto &[button, caption] : buttons) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->size(), QSize(145, 89));
        QCOMPARE(button->y(), 24);
    }
    // Buttons step by 145 px with no gap: mp4 at 432, mp6 at 577, mp5 at 722.
    QCOMPARE(w.mp4->x(), 432);
    QCOMPARE(w.mp6->isVisible(), mp6Visible);
    if (mp6Visible)
        QCOMPARE(w.mp6->x(), mp6Left);
    QCOMPARE(w.mp5->x(), mp5Left);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("禾川简约商铺POS系统"));
    // Switching the stock module on in a running program does not move the bar.
    counter.shell->writeOption(&Options::admin, !stockModule);
    w.mp1Click();
    QCOMPARE(w.mp6->isVisible(), mp6Visible);
    QCOMPARE(counter.sales().fgb9->isVisible(), !stockModule); // the stock box follows at once
}

// Each navigation button brings its panel to the front and sets the window title; hp2 on the
// history panel and FlatSpeedButton2 on the summary panel lead back to p1.
void ShellTest::panelsAndCaptions()
{
    Counter counter;
    counter.start();
    MainWindow &w = *counter.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("商品销售"));
    // The cast gives both sides the same pointer type, which QCOMPARE requires.
    QCOMPARE(w.frontPanel(), static_cast<QWidget *>(w.p1));
    QCOMPARE(counter.sales().Label26->text(), QStringLiteral("注意:当前未结帐帐单将在系统关闭后自动清除!"));
    w.mp2->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("历史销售查询"));
    QCOMPARE(w.frontPanel(), w.p2);
    w.hp2->click();
    QCOMPARE(w.frontPanel(), static_cast<QWidget *>(w.p1));
    w.mp3->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("历史销售汇总"));
    QCOMPARE(w.frontPanel(), w.p5);
    w.FlatSpeedButton2->click();
    QCOMPARE(w.windowTitle(), QStringLiteral("商品销售"));
    QCOMPARE(w.FlatSpeedButton2->text(), QStringLiteral("返回销售"));
    // Showing the sales panel hides the picker and resets the stock label.
    counter.sales().e1->setText("A1001");
    counter.sales().yp1Click();
    QVERIFY(counter.sales().gb7->isVisible());
    w.mp1->click();
    QVERIFY(!counter.sales().gb7->isVisible());
    QCOMPARE(counter.sales().Label41->text(), QStringLiteral("0"));
}

// mp4 and mp6 each open an application-modal window with a PageControl1 tab widget, reached
// through openWindow(). A QPointer tracks it across close().
void ShellTest::modalWindows()
{
    Options o;
    // admin is set so that mp6 is visible and can be clicked.
    o.admin = true;
    Counter counter(o);
    counter.start();
    MainWindow &w = *counter.window;
    const QList<QPair<QPushButton *, QString>> openers{{w.mp4, "系统设置"}, {w.mp6, "库存操作"}};
    for (const auto &[button, caption] : openers) {
        button->click();
        QPointer<QWidget> window = w.openWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QVERIFY(window->findChild<QTabWidget *>("PageControl1"));
        window->close();
        QTRY_VERIFY(!window); // freed when closed, made anew next time
    }
}

// Three cards are seeded with is_ok=0, and after start only card 1 is enabled. Card 2 has a
// different v_static and a past date. Card 3's start date is one day after the clock's date of
// 2026-12-13.
void ShellTest::showEnablesDueCards()
{
    Counter counter;
    counter.db().execute("insert into vip_info(vip_id,v_num,v_static,score_start_date,is_ok) values"
                         "(1,'a','初次领用','2026-12-13',0),(2,'b','注销','2020-01-01',0),"
                         "(3,'c','初次领用','2026-12-14',0)");
    counter.start();
    QCOMPARE(joinedValues(counter.db(), "select vip_id from vip_info where is_ok=1 order by vip_id"),
             QStringLiteral("1"));
}

// Timer1 fires every 100 ms and writes the clock's time into Label38, so a one-second advance
// shows on a later tick. A bill number added to lb1 makes tpg1 visible the same way, hence the
// QTRY checks.
void ShellTest::timerShowsClockAndHeldBills()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    QVERIFY(counter.window->Timer1->isActive());
    QCOMPARE(counter.window->Timer1->interval(), 100);
    QCOMPARE(p.Label38->text(), QStringLiteral("2026-12-13 10:30:00"));
    counter.clock.advance(1);
    QTRY_COMPARE(p.Label38->text(), QStringLiteral("2026-12-13 10:30:01"));
    QVERIFY(!p.tpg1->isVisible());
    p.lb1->addItem("20261213090000");
    QTRY_VERIFY(p.tpg1->isVisible());
}

// Two open bills are made, sp5Click between the sales, plus one finished row with is_ok=1. Closing
// the window asks nothing and removes the open lines, keeping only the finished row.
void ShellTest::closeDeletesOpenLines()
{
    Counter counter;
    counter.start();
    counter.sell("6900000000011", "1", "99");
    counter.sales().sp5Click();
    counter.sell("6900000000042", "1", "12");
    counter.db().execute("insert into saled_info(ck_no,g_id,s_amount,is_ok) values('20200101000000',1,1,1)");
    QCOMPARE(counter.db().scalar("select count(*) from saled_info").toInt(), 3);
    QVERIFY(counter.window->close());
    QVERIFY(counter.prompter.shown.empty()); // no question asked
    QCOMPARE(joinedValues(counter.db(), "select ck_no from saled_info order by s_id"),
             QStringLiteral("20200101000000"));
}

// Quitting during a stock-in commit must wait. A zero-delay timer fires while ff1Click's commit
// transaction is open, calls quit, and records that both windows stay and the open sale line is
// still there. After the commit, both windows close, the open line is removed and stock rises by 2
// + 3 = 5.
void ShellTest::quitDuringStockInCommitWaits()
{
    Counter counter;
    counter.start();
    MainWindow &w = *counter.window;
    counter.sell("6900000000011", "1", "99"); // an open bill line, cleared when the program closes
    StockIn stockIn(counter.db(), counter.clock);
    const qint64 goods = counter.db().scalar("select g_id from goods_info where barcode='6900000000011'").toLongLong();
    const double stockBefore = counter.shop.stock(goods).toDouble();
    // Two pending stock-in entries, for 2 and 3 units, give the two rows ADOQuery1 shows on
    // TabSheet3.
    stockIn.save({goods, 2, 10, QDate(2026, 12, 13)});
    stockIn.save({goods, 3, 10, QDate(2026, 12, 13)});
    w.mp6Click();
    auto *inventory = qobject_cast<InventoryWindow *>(w.openWindow());
    QVERIFY(inventory);
    QCOMPARE(inventory->TabSheet3->ADOQuery1->count(), 2);

    // The quit signal arrives while the commit's transaction is open.
    bool quitDuringCommit = false;
    bool bothStayed = false;
    bool linesKeptDuringCommit = false;
    QTimer::singleShot(0, &w, [&] {
        quitDuringCommit = counter.db().inTransaction();
        w.quit();
        bothStayed = inventory->isVisible() && w.isVisible();
        linesKeptDuringCommit = counter.db().scalar("select count(*) from saled_info where is_ok=0").toInt() == 1;
    });
    // The prompter answers yes to the question ff1Click asks before committing.
    counter.prompter.answer(true);
    inventory->TabSheet3->ff1Click();
    QVERIFY(quitDuringCommit);
    QVERIFY(bothStayed);
    QVERIFY(linesKeptDuringCommit);
    // Once the commit is written the inventory window closes, then the program.
    QCOMPARE(counter.db().scalar("select count(*) from in_goods where is_ok=1").toInt(), 2);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.openWindow());
    QCOMPARE(counter.db().scalar("select count(*) from saled_info where is_ok=0").toInt(), 0);
    QCOMPARE(counter.shop.stock(goods).toDouble(), stockBefore + 5);
}

// The banner is loaded from skin/b3.jpg under the shop folder while MainWindow is built, so each
// case constructs the window directly. The cases are a valid image, no file, and a file that can't
// be decoded.
void ShellTest::bannerFromProgramFolder()
{
    Counter counter;
    QDir(counter.shop.folder()).mkpath("skin");
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(counter.shop.folder() + "skin/b3.jpg"));
    counter.window = std::make_unique<MainWindow>(*counter.shell);
    QVERIFY(counter.prompter.shown.empty());
    QVERIFY(!counter.window->Image1->pixmap().isNull());
    // Without the picture the window still comes up, after a Chinese error
    // box naming the file, and the white captions stand on a dark ground.
    Counter bare;
    bare.window = std::make_unique<MainWindow>(*bare.shell);
    QCOMPARE(bare.prompter.texts("error").size(), 1);
    QVERIFY(bare.prompter.last().startsWith(QStringLiteral("找不到横幅图片 ")));
    QVERIFY(bare.prompter.last().contains(QStringLiteral("skin/b3.jpg")));
    QVERIFY(bare.window->Image1->pixmap().isNull());
    const QImage bar = bare.window->Panel1->grab().toImage();
    // qGray weighs red, green and blue into 0 to 255; below 100 counts as dark here.
    QVERIFY(qGray(bar.pixel(5, 5)) < 100);
    // A file that is no picture is named as such.
    Counter broken;
    QDir(broken.shop.folder()).mkpath("skin");
    QFile junk(broken.shop.folder() + "skin/b3.jpg");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    broken.window = std::make_unique<MainWindow>(*broken.shell);
    QVERIFY(broken.prompter.last().startsWith(QStringLiteral("横幅图片 ")));
    QVERIFY(broken.prompter.last().contains(QStringLiteral("无法读取")));
}

// Qt's own string is untranslated at first. installQtChinese must return the installed translator
// so it can be removed and deleted. The checks come after removal, so a failure still leaves Qt's
// texts untranslated for later tests.
void ShellTest::qtTextsInChinese()
{
    // Qt's own edit menu, before and after its translation is installed.
    const QString paste = QStringLiteral("&Paste");
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Paste"), paste);
    QTranslator *chinese = installQtChinese(*QCoreApplication::instance());
    QVERIFY(chinese);
    const QString translated = QCoreApplication::translate("QLineEdit", "&Paste");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    // The other tests of this program see Qt's own texts again.
    QCoreApplication::removeTranslator(chinese);
    delete chinese;
    QVERIFY2(translated.contains(QStringLiteral("粘贴")), qPrintable(translated));
    QVERIFY2(cancel.contains(QStringLiteral("取消")), qPrintable(cancel));
}

// The machine locale is saved before useChineseLocale changes the default and restored before any
// check, so a failure can't leave it changed. The history start picker shows one month before the
// clock's date, the summary end picker the clock's date.
void ShellTest::datesInChinese()
{
    // Whatever the machine's locale, the date pickers show Chinese dates and
    // numbers keep their plain form.
    const QLocale machine;
    useChineseLocale();
    const QLocale chinese;
    Counter counter;
    counter.start();
    counter.window->mp2Click();
    const QString first = counter.window->historyPanel()->dp1->text();
    counter.window->mp3Click();
    const QString summaryEnd = counter.window->summaryPanel()->dp4->text();
    QLocale::setDefault(machine); // the other tests see the machine's locale again
    QCOMPARE(first, QStringLiteral("2026/11/13"));
    QCOMPARE(summaryEnd, QStringLiteral("2026/12/13"));
    QCOMPARE(chinese.monthName(11), QStringLiteral("十一月"));
    // The expected 12345.5 has no group separator.
    QCOMPARE(chinese.toString(12345.5), QStringLiteral("12345.5"));
}

// Twenty finished bills, one per minute going back from the clock's time, give the history grid
// more rows than fit at the start size. At 1280 x 1000 at least 15 must show, and more than
// before.
void ShellTest::windowGrowsAndTheBillsTakeTheRoom()
{
    Counter counter;
    const QDateTime now = counter.clock.now();
    for (int i = 0; i < 20; ++i)
        counter.db().execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,"
                                            "check_man,checkout_time,vip_id,is_ok) values(?,1,10,10,0,'无',?,0,1)"),
                             {now.addSecs(-60 * i).toString(QStringLiteral("yyyyMMddHHmmss")),
                              now.addSecs(-60 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    counter.start();
    MainWindow &w = *counter.window;
    // Opens at its size, and may grow.
    QCOMPARE(w.size(), QSize(889, 639));
    QVERIFY(w.maximumWidth() >= 1280 && w.maximumHeight() >= 1024);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    w.mp2Click();
    HistoryPanel &history = *w.historyPanel();
    history.hp1Click();
    QTableView *bills = history.DBGridEh6->view();
    // Counts the rows on screen. rowAt on the viewport's last pixel line gives the index of the
    // bottom row, partly shown. -1 means the rows end above the bottom, so the model's row count
    // is returned. processEvents lets the layout settle first.
    const auto shownBills = [bills] {
        QCoreApplication::processEvents();
        const int last = bills->rowAt(bills->viewport()->height() - 1);
        return last < 0 ? bills->model()->rowCount() : last;
    };
    const int small = shownBills();
    // Maximised on a 1280 x 1024 screen (less the title bar).
    w.resize(1280, 1000);
    QTRY_VERIFY(shownBills() >= 15);
    QVERIFY(shownBills() > small);
    // The panels follow the window, and the bar keeps its height.
    QCOMPARE(w.Panel1->height(), 129);
    QCOMPARE(history.width(), 1280);
}

// DialogPrompter must parent its box to the active modal window. With the modal settings widget
// active, the parent must be settings; once it closes and main is active, the parent must be main.
void ShellTest::boxesOpenOverTheirOwnWindow()
{
    // A box belongs to the window the user works in, never to the sales
    // window behind it.
    QWidget main;
    main.resize(300, 200);
    main.show();
    QWidget settings(&main, Qt::Window);
    settings.setWindowModality(Qt::ApplicationModal);
    settings.resize(300, 200);
    settings.show();
    settings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&settings));

    DialogPrompter prompter(&main, QStringLiteral("禾川简约商铺POS系统"));
    QWidget *owner = nullptr;
    // message() blocks in the box's modal loop, so the check and the close are queued first and
    // run inside that loop.
    QTimer::singleShot(0, [&owner] {
        QWidget *box = QApplication::activeModalWidget();
        owner = box ? box->parentWidget() : nullptr;
        if (box)
            box->close();
    });
    prompter.message(QStringLiteral("保存成功"));
    QCOMPARE(owner, &settings);

    settings.close();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QTimer::singleShot(0, [&owner] {
        QWidget *box = QApplication::activeModalWidget();
        owner = box ? box->parentWidget() : nullptr;
        if (box)
            box->close();
    });
    prompter.message(QStringLiteral("保存成功"));
    QCOMPARE(owner, &main);
}

// QTEST_MAIN creates the application and runs every private slot; the moc include supplies the
// meta-object for ShellTest.
QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
