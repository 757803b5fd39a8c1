// The inventory window on screen: opening, finding goods and saving pending
// records by keyboard, the enabled rules and filters of the pending list,
// committing and cancelling (with the failure and the close that waits),
// the Delete key, the history with its reversal and pop-up menu, and the
// per-size stock table with its widths and printed report.

#include "datagrid.h"
#include "goodsinfobox.h"
#include "goodspicker.h"
#include "gridprinter.h"
#include "inventoryfixture.h"
#include "options.h"
#include "recordset.h"
#include "stockinhistorypage.h"
#include "stockinpage.h"
#include "stocktablepage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// Shown after records are committed; several tests compare against it.
const QString kUpdated = QStringLiteral("库存已更新,当前入库记录同步更新...");
// Shown when a commit fails, followed by a line break and the cause.
const QString kFailed = QStringLiteral("更新失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");

// Types text key by key; characters without a key of their own (Chinese)
// come as typed text.
void typeText(QWidget *widget, const QString &text)
{
    // ASCII characters go as key clicks, so handlers keyed on real keys see them. Any other
    // character, such as 元 in numberInputs, goes as a key event with Key_unknown whose text
    // QLineEdit inserts.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the text of an edit by typing, as the user does.
void fill(QLineEdit *edit, const QString &text)
{
    // Selecting everything first makes the typed text replace the old one. Typing key by key,
    // rather than setting the text, runs whatever reacts to each change, such as the pending
    // list's code filter.
    edit->setFocus();
    edit->selectAll();
    typeText(edit, text);
}

// A choice in a drop-down list, as the user makes it.
void choose(QComboBox *list, const QString &entry)
{
    // setCurrentIndex alone does not emit activated, which QComboBox emits only on a user's
    // choice, so the signal is emitted here to reach the window's handler.
    const int index = list->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Every item text of the list, in order, separators included.
QStringList entries(const QComboBox *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Amounts of the pending records (is_ok 0) in id order, as text, so the record of goods 9999 shows
// as "9".
QStringList pendingAmounts(Database &db)
{
    QStringList out;
    for (const QSqlRecord &row : db.rows(QStringLiteral("select i_amount from in_goods where is_ok=0 order by i_id")))
        out << row.value(0).toString();
    return out;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// Colour of column 0 of a row. An invalid QColor means the model gave no colour, which the tests
// read as an ordinary row.
QColor rowColor(const DataGrid *grid, int row)
{
    return grid->view()->model()->data(grid->view()->model()->index(row, 0), Qt::ForegroundRole).value<QColor>();
}

// A two-row title reads upper|title, as in "商品信息|名称"; a one-row title stands alone.
QStringList titles(const DataGrid *grid)
{
    QStringList out;
    for (const GridColumn &column : grid->columns())
        out << (column.upperTitle.isEmpty() ? column.title : column.upperTitle + u'|' + column.title);
    return out;
}

// Header section sizes in column order.
QList<int> widths(const DataGrid *grid)
{
    QList<int> out;
    for (int i = 0; i < grid->columns().size(); ++i)
        out << grid->view()->horizontalHeader()->sectionSize(i);
    return out;
}

// The shirts in stock: white M 2, white L 1200, blue L -7, the other brand's XL 1.
void stockShirts(InventoryShop &s)
{
    // The shirts' stock table then has three rows. Column sums are M 2, L 1200 - 7 = 1193, XL 1,
    // and total 1196.
    s.shop.setStock(s.goods.shirtWhiteM, 2);
    s.shop.setStock(s.goods.shirtWhiteL, 1200);
    s.shop.setStock(s.goods.shirtBlueL, -7);
    s.shop.setStock(s.goods.shirtOtherXL, 1);
}

} // namespace

class TestInventoryWindow : public QObject {
    Q_OBJECT
private slots:
    void opening();
    void openingEmptyShop();
    void buttonStates_data();
    void buttonStates();
    void findGoods_data();
    void findGoods();
    void overlayChoice();
    void saveByKeyboard();
    void pendingListShowsEveryRecordAfterEachSave();
    void saveRefusals_data();
    void saveRefusals();
    void numberInputs_data();
    void numberInputs();
    void keyMoves_data();
    void keyMoves();
    void listedRecordsOnly_data();
    void listedRecordsOnly();
    void commitOneAndCancelOne();
    void commitAllFailure();
    void closeWaitsForCommitAll();
    void goodsNameFilter();
    void codeFilterKeptUntilReload();
    void deleteKey_data();
    void deleteKey();
    void history();
    void reversal_data();
    void reversal();
    void popupEntries();
    void stockTable();
    void stockTableWithoutSizes();
    void titleWidth_data();
    void titleWidth();
    void fitWidths();
    void printPreview();
};

// One pending jeans record and two jeans in stock give each tab something to show on opening.
void TestInventoryWindow::opening()
{
    InventoryShop s;
    s.pending(s.goods.jeans32, 1);
    s.shop.setStock(s.goods.jeans32, 2);
    InventoryWindow &w = s.open();
    QCOMPARE(w.PageControl1->count(), 3);
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("入库操作"));
    QCOMPARE(w.PageControl1->tabText(1), QStringLiteral("历史入库操作"));
    QCOMPARE(w.PageControl1->tabText(2), QStringLiteral("当前库存信息"));
    // The stock-in tab opens first, though it is the third page of PageControl1.
    QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet3);
    // dp1 starts 90 days before the clock's 13 December: 14 September.
    QCOMPARE(w.TabSheet1->dp1->date(), QDate(2026, 9, 14));
    QCOMPARE(w.TabSheet1->dp2->date(), QDate(2026, 12, 13));
    QCOMPARE(w.TabSheet3->dp3->date(), QDate(2026, 12, 13));
    QVERIFY(w.TabSheet1->f1->text().isEmpty());
    QVERIFY(w.TabSheet3->f2->text().isEmpty());
    QCOMPARE(w.TabSheet3->fe1->text(), QStringLiteral("0"));
    QCOMPARE(w.TabSheet3->fe2->text(), QStringLiteral("0"));
    QCOMPARE(focused(), w.TabSheet3->f2);
    QVERIFY(!w.TabSheet3->overlayInFront());
    QVERIFY(!w.TabSheet3->fgb1->isVisible());
    // fcb1 offers all goods, a separator, then the names with pending records, here only the
    // jeans.
    QCOMPARE(entries(w.TabSheet3->fcb1), QStringList({"显示所有商品类别", "-------------------------", "牛仔裤"}));
    // fcb2 lists the names with stock rows.
    QCOMPARE(entries(w.TabSheet2->fcb2), QStringList({"牛仔裤"}));
    QCOMPARE(w.TabSheet3->Label12->text(), QStringLiteral("1条"));
    QCOMPARE(w.TabSheet3->Label10->text(), QStringLiteral("当前已记录的未入库记录清单"));
    QCOMPARE(w.TabSheet2->Label19->text(), QStringLiteral("当前[ 牛仔裤 ]的库存明细一览表"));
    // One row in the jeans stock table.
    QCOMPARE(w.TabSheet2->Label21->text(), QStringLiteral("1类"));
    QCOMPARE(w.TabSheet3->DBGridEh4->toolTip(), QStringLiteral("'按DELETE可删除入库记录,为保证正确,记录无法修改!"));
    QCOMPARE(titles(w.TabSheet3->DBGridEh4), QStringList({"品牌", "商品信息|名称", "商品信息|货号", "商品信息|颜色", "商品信息|尺码",
                                                "入库日期", "入库数量", "入库价", "小计金额"}));
    QCOMPARE(titles(w.TabSheet1->DBGridEh3).last(), QStringLiteral("备注"));
    QVERIFY(s.prompter.shown.empty());
    // Closing frees the window and its record sets.
    QVERIFY(w.close());
    // WA_DeleteOnClose frees the window through deleteLater, so the QPointer clears only once
    // events are processed; QTRY_VERIFY lets them run.
    QTRY_VERIFY(!s.window);
}

void TestInventoryWindow::openingEmptyShop()
{
    InventoryShop s;
    InventoryWindow &w = s.open();
    // With no pending records and no stock, each list shows its placeholder text instead of names.
    QCOMPARE(entries(w.TabSheet3->fcb1), QStringList({"没有入库商品类别"}));
    QCOMPARE(entries(w.TabSheet2->fcb2), QStringList({"库存中没有入库商品类别"}));
    QCOMPARE(w.TabSheet3->Label12->text(), QStringLiteral("没有记录"));
    QCOMPARE(w.TabSheet2->Label19->text(), QStringLiteral("当前库存明细一览表"));
    QVERIFY(s.prompter.shown.empty());
    // Refreshing before any table was built leaves the grid empty.
    w.TabSheet2->N1Click();
    // N1Click refreshes the stock table; with none built yet, the grid stays empty.
    QCOMPARE(w.TabSheet2->DBGridEh1->view()->model()->rowCount(), 0);
}

void TestInventoryWindow::buttonStates_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("allEnabled");
    QTest::addColumn<bool>("oneEnabled");
    QTest::newRow("none") << 0 << "没有记录" << false << false;
    QTest::newRow("one") << 1 << "1条" << false << true;
    // The buttons for the whole list need at least two records; the buttons for the current record
    // need one.
    QTest::newRow("two") << 2 << "2条" << true << true;
}

void TestInventoryWindow::buttonStates()
{
    QFETCH(int, records);
    QFETCH(QString, count);
    QFETCH(bool, allEnabled);
    QFETCH(bool, oneEnabled);
    InventoryShop s;
    for (int i = 0; i < records; ++i)
        s.pending(s.goods.jeans32, i + 1);
    InventoryWindow &w = s.open();
    QCOMPARE(w.TabSheet3->Label12->text(), count);
    QCOMPARE(w.TabSheet3->ff1->isEnabled(), allEnabled);
    QCOMPARE(w.TabSheet3->ff2->isEnabled(), allEnabled);
    QCOMPARE(w.TabSheet3->ff3->isEnabled(), oneEnabled);
    QCOMPARE(w.TabSheet3->ff4->isEnabled(), oneEnabled);
}

void TestInventoryWindow::findGoods_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("found");
    // A barcode names a single variant.
    QTest::newRow("barcode of one variant") << "6900000000011" << 1;
    // Lower-case nscs still finds the four shirts with short code NSCS: white M, white L, blue L
    // and the other brand's XL.
    QTest::newRow("short code of several") << "nscs" << 4;
    // A code with a quote and a percent sign finds nothing.
    QTest::newRow("nothing") << "Q'%9" << 0;
}

void TestInventoryWindow::findGoods()
{
    QFETCH(QString, code);
    QFETCH(int, found);
    InventoryShop s;
    InventoryWindow &w = s.open();
    fill(w.TabSheet3->f2, code);
    // What is typed in f2 is copied into e8, the search box of the overlay.
    QCOMPARE(w.TabSheet3->e8->text(), code);
    QTest::keyClick(w.TabSheet3->f2, Qt::Key_Return);
    QCOMPARE(w.TabSheet3->ADOQuery2->count(), found);
    // The goods box shows on any match; the overlay comes in front only when there is a choice to
    // make.
    QCOMPARE(w.TabSheet3->fgb1->isVisible(), found > 0);
    QCOMPARE(w.TabSheet3->overlayInFront(), found > 1);
    if (found == 0) {
        // On no match the message names the code, and the focus returns to f2 with the code
        // selected, so typing replaces it.
        QCOMPARE(s.prompter.texts("message"),
                 QStringList{QStringLiteral("代码:") + code + QStringLiteral("没找到相应商品,请检查...")});
        QCOMPARE(focused(), w.TabSheet3->f2);
        QCOMPARE(w.TabSheet3->f2->selectedText(), code);
    } else if (found == 1) {
        // A single match fills the goods box and moves the focus straight to the quantity.
        QCOMPARE(focused(), w.TabSheet3->fe1);
        QCOMPARE(QStringList({w.TabSheet3->DBText1->text(), w.TabSheet3->DBText2->text(), w.TabSheet3->DBText3->text(), w.TabSheet3->DBText4->text(),
                              w.TabSheet3->DBText5->text()}),
                 QStringList({"海澜", "男士衬衫", "A1001", "白", "M"}));
    } else {
        // Several matches put the focus in the overlay's grid.
        QVERIFY(w.TabSheet3->DBGridEh2->isAncestorOf(focused()));
    }
    // The reset forgets the goods.
    w.TabSheet3->fb3->click();
    // fb3 resets the entry: the box hides and the code is cleared.
    QVERIFY(!w.TabSheet3->fgb1->isVisible());
    QVERIFY(w.TabSheet3->f2->text().isEmpty());
}

void TestInventoryWindow::overlayChoice()
{
    InventoryShop s;
    InventoryWindow &w = s.open();
    fill(w.TabSheet3->f2, QStringLiteral("A1001"));
    QTest::keyClick(w.TabSheet3->f2, Qt::Key_Return);
    // A1001 matches three shirts, so the overlay opens.
    QVERIFY(w.TabSheet3->overlayInFront());
    // A new search in the overlay only reloads its list.
    fill(w.TabSheet3->e8, QStringLiteral(" 01L "));
    // The overlay's own search narrows the list to two variants without closing it.
    w.TabSheet3->pp1->click();
    QCOMPARE(w.TabSheet3->ADOQuery2->count(), 2);
    QVERIFY(w.TabSheet3->overlayInFront());
    w.TabSheet3->DBGridEh2->view()->setFocus();
    QTest::keyClick(w.TabSheet3->DBGridEh2->view(), Qt::Key_Down);
    // Down then Return picks the second row, the blue L, closes the overlay and moves the focus to
    // the quantity.
    QTest::keyClick(w.TabSheet3->DBGridEh2->view(), Qt::Key_Return);
    QVERIFY(!w.TabSheet3->overlayInFront());
    QCOMPARE(focused(), w.TabSheet3->fe1);
    QCOMPARE(w.TabSheet3->DBText4->text(), QStringLiteral("蓝"));
    QCOMPARE(w.TabSheet3->ADOQuery2->value("g_id").toLongLong(), s.goods.shirtBlueL);
}

void TestInventoryWindow::pendingListShowsEveryRecordAfterEachSave()
{
    InventoryShop s;
    InventoryWindow &w = s.open();
    int saved = 0;
    // keyClicks is enough because the entry has been reset to an empty code before each pass.
    for (const QString &code : {QStringLiteral("6900000000035"), QStringLiteral("6900000000011")}) {
        QTest::keyClicks(w.TabSheet3->f2, code);
        QTest::keyClick(w.TabSheet3->f2, Qt::Key_Return);
        // Quantity 2, Return, price 10, Return; Return in the date then saves the record.
        QTest::keyClicks(focused(), QStringLiteral("2"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClicks(focused(), QStringLiteral("10"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QTest::keyClick(w.TabSheet3->dp3, Qt::Key_Return);
        ++saved;
        // The code just scanned filters the list no more: every pending
        // record shows, and the buttons for the whole list follow it.
        QCOMPARE(w.TabSheet3->ADOQuery1->count(), saved);
        QCOMPARE(w.TabSheet3->Label12->text(), QString::number(saved) + QStringLiteral("条"));
        QCOMPARE(w.TabSheet3->ff1->isEnabled(), saved >= 2);
        QCOMPARE(w.TabSheet3->ff2->isEnabled(), saved >= 2);
        QCOMPARE(w.TabSheet3->ff3->isEnabled(), true);
    }
    // After the saves the name filter is back on all goods, and both names are offered.
    QCOMPARE(w.TabSheet3->fcb1->currentIndex(), 0); // all goods
    QVERIFY(w.TabSheet3->fcb1->findText(QStringLiteral("牛仔裤")) >= 0);
    QVERIFY(w.TabSheet3->fcb1->findText(QStringLiteral("男士衬衫")) >= 0);
}

void TestInventoryWindow::saveByKeyboard()
{
    InventoryShop s;
    InventoryWindow &w = s.open();
    QTest::keyClicks(w.TabSheet3->f2, QStringLiteral("6900000000035"));
    QTest::keyClick(w.TabSheet3->f2, Qt::Key_Return);
    // Return after a found code moves to the quantity, then the price, then the date.
    QCOMPARE(focused(), w.TabSheet3->fe1);
    QTest::keyClicks(focused(), QStringLiteral("-3"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused(), w.TabSheet3->fe2);
    QTest::keyClicks(focused(), QStringLiteral("12.5"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused(), w.TabSheet3->dp3);
    // The date is set directly; Return in the date edit then saves.
    w.TabSheet3->dp3->setDate(QDate(2026, 12, 2));
    QTest::keyClick(w.TabSheet3->dp3, Qt::Key_Return);

    // The record is saved as pending, so the message says it is not yet in stock.
    QCOMPARE(s.prompter.texts("message"), QStringList{QStringLiteral("记录已添加,但未真实入库...")});
    // The only record in in_goods.
    const QSqlRecord row = s.db().firstRow(QStringLiteral("select g_id,i_amount,i_price,i_time,is_ok from in_goods"));
    QCOMPARE(row.value("g_id").toLongLong(), s.goods.jeans32);
    QCOMPARE(row.value("i_amount").toDouble(), -3.0);
    QCOMPARE(row.value("i_price").toDouble(), 12.5);
    // i_time holds the date as yyyy-MM-dd text.
    QCOMPARE(row.value("i_time").toString(), QStringLiteral("2026-12-02"));
    QCOMPARE(row.value("is_ok").toInt(), 0);
    // The entry starts again; the list shows the record, red for a negative quantity.
    QVERIFY(w.TabSheet3->f2->text().isEmpty());
    // After a save the quantity and price return to 0, the date to the clock's day, and the focus
    // to the code.
    QCOMPARE(w.TabSheet3->fe1->text(), QStringLiteral("0"));
    QCOMPARE(w.TabSheet3->fe2->text(), QStringLiteral("0"));
    QCOMPARE(w.TabSheet3->dp3->date(), QDate(2026, 12, 13));
    QVERIFY(!w.TabSheet3->fgb1->isVisible());
    QCOMPARE(focused(), w.TabSheet3->f2);
    QCOMPARE(w.TabSheet3->Label12->text(), QStringLiteral("1条"));
    // Column 8 is the subtotal: -3 x 12.5 = -37.5; a negative quantity shows red.
    QCOMPARE(w.TabSheet3->DBGridEh4->cellText(0, 8), QStringLiteral("-37.5"));
    QCOMPARE(rowColor(w.TabSheet3->DBGridEh4, 0), QColor(Qt::red));
    // Footers: quantity sum -3, price 12.5, subtotal sum -37.5.
    QCOMPARE(w.TabSheet3->DBGridEh4->footerText(6), QStringLiteral("-3"));
    QCOMPARE(w.TabSheet3->DBGridEh4->footerText(7), QStringLiteral("12.5"));
    QCOMPARE(w.TabSheet3->DBGridEh4->footerText(8), QStringLiteral("-37.5"));
    // No stock moved yet.
    QVERIFY(!s.shop.stock(s.goods.jeans32).isValid());
}

void TestInventoryWindow::saveRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("kind");    // of the box shown
    QTest::addColumn<QString>("message"); // empty: an error box
    QTest::addColumn<QString>("focus");
    // Without a code the save is refused and the focus goes to f2.
    QTest::newRow("no goods") << "" << "5" << "message" << "请输入商品简码或是条码..." << "f2";
    QTest::newRow("quantity 0") << "6900000000035" << "0" << "message" << "入库数量为0,不需要入库操作..." << "fe1";
    // 1.2.3 is read as quantity 0, the same as numberInputs shows once the focus leaves.
    QTest::newRow("two points become 0") << "6900000000035" << "1.2.3" << "message" << "入库数量为0,不需要入库操作..."
                                         << "fe1";
    // A lone point gives an error box whose text and focus are not checked.
    QTest::newRow("a lone point is no number") << "6900000000035" << "." << "error" << "" << "";
}

void TestInventoryWindow::saveRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    InventoryShop s;
    InventoryWindow &w = s.open();
    if (!code.isEmpty()) {
        fill(w.TabSheet3->f2, code);
        // fb1 looks the code up, as Return in f2 does.
        w.TabSheet3->fb1->click();
    }
    // setText skips the typing filter, so even a lone point reaches the save.
    w.TabSheet3->fe1->setText(quantity);
    w.TabSheet3->fb2->click();
    // Exactly one box per refusal.
    QCOMPARE(s.prompter.shown.size(), size_t(1));
    QCOMPARE(s.prompter.shown.front().kind, kind);
    if (!message.isEmpty())
        QCOMPARE(s.prompter.shown.front().text, message);
    if (!focus.isEmpty())
        QCOMPARE(focused()->objectName(), focus);
    // No refusal writes a record.
    QCOMPARE(s.db().scalar(QStringLiteral("select count(*) from in_goods")).toInt(), 0);
}

void TestInventoryWindow::numberInputs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");     // while typing
    QTest::addColumn<QString>("afterLeave"); // once the focus has left
    // Only digits, minus and point are kept while typing; 1-2.5 is no number, so it becomes 0 once
    // the focus leaves.
    QTest::newRow("only digits, minus and point") << "a1b-2.5x元" << "1-2.5" << "0";
    QTest::newRow("a fraction") << "12.75" << "12.75" << "12.75";
    QTest::newRow("negative") << "-4" << "-4" << "-4";
    // Two points are kept while typing but give 0 on leaving.
    QTest::newRow("two points") << "1.2.3" << "1.2.3" << "0";
}

void TestInventoryWindow::numberInputs()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, afterLeave);
    InventoryShop s;
    InventoryWindow &w = s.open();
    // The quantity and price edits follow the same rules.
    for (QLineEdit *number : {w.TabSheet3->fe1, w.TabSheet3->fe2}) {
        number->setFocus();
        QCOMPARE(number->selectedText(), QStringLiteral("0")); // typing replaces the 0
        typeText(number, typed);
        QCOMPARE(number->text(), shown);
        // Moving the focus to f2 is what makes the edit check its text.
        w.TabSheet3->f2->setFocus();
        QCOMPARE(number->text(), afterLeave);
        // Emptied, it shows 0 at once.
        number->setFocus();
        // Whatever the edit held, one Backspace leaves it 0.
        QTest::keyClick(number, Qt::Key_Backspace);
        QCOMPARE(number->text(), QStringLiteral("0"));
    }
}

void TestInventoryWindow::keyMoves_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("quantity, Enter") << "fe1" << int(Qt::Key_Return) << "fe2";
    QTest::newRow("quantity, keypad Enter") << "fe1" << int(Qt::Key_Enter) << "fe2";
    QTest::newRow("quantity, Down") << "fe1" << int(Qt::Key_Down) << "fe2";
    QTest::newRow("quantity, Up") << "fe1" << int(Qt::Key_Up) << "f2";
    QTest::newRow("price, Enter") << "fe2" << int(Qt::Key_Return) << "dp3";
    QTest::newRow("price, Down") << "fe2" << int(Qt::Key_Down) << "dp3";
    QTest::newRow("price, Up") << "fe2" << int(Qt::Key_Up) << "fe1";
    // The focus moves f2, fe1, fe2, dp3: Return, keypad Enter and Down go forward, Up goes back.
    QTest::newRow("date, Up") << "dp3" << int(Qt::Key_Up) << "fe2";
}

void TestInventoryWindow::keyMoves()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    InventoryShop s;
    InventoryWindow &w = s.open();
    // Widgets are found by their object names, as listed in the data.
    auto *start = w.findChild<QWidget *>(from);
    start->setFocus();
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(focused()->objectName(), to);
    // Up in the date edit would step the date; here it moves the focus and the date stays on 13
    // December.
    QCOMPARE(w.TabSheet3->dp3->date(), QDate(2026, 12, 13)); // Up in the date moved the focus, not the date
}

void TestInventoryWindow::listedRecordsOnly_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("filter");   // "name", "code" or none
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("pendingAfter");
    QTest::addColumn<QStringList>("stock"); // jeans32, jeans33, white M, blue L
    QTest::addColumn<int>("listedAfter");   // the refreshed list keeps the code typed
    QTest::newRow("commit all") << "ff1" << "" << "确定入库当前4条入库记录吗?" << QStringList{"9"}
                                << QStringList{"1", "2", "3", "4"} << 0;
    QTest::newRow("commit all of one goods name") << "ff1" << "name" << "确定入库当前2条入库记录吗?"
                                                  << QStringList{"1", "2", "9"} << QStringList{"", "", "3", "4"} << 2;
    QTest::newRow("commit all found by code") << "ff1" << "code" << "确定入库当前2条入库记录吗?"
                                              << QStringList{"3", "4", "9"} << QStringList{"1", "2", "", ""} << 0;
    QTest::newRow("cancel all, goods gone too") << "ff2" << "" << "确定撤消当前4条入库记录吗?" << QStringList{}
                                                << QStringList{"", "", "", ""} << 0;
    QTest::newRow("cancel all of one goods name") << "ff2" << "name" << "确定撤消当前2条入库记录吗?"
                                                  << QStringList{"1", "2", "9"} << QStringList{"", "", "", ""} << 2;
    QTest::newRow("cancel all found by code") << "ff2" << "code" << "确定撤消当前2条入库记录吗?"
                                              << QStringList{"3", "4", "9"} << QStringList{"", "", "", ""} << 0;
}

void TestInventoryWindow::listedRecordsOnly()
{
    QFETCH(QString, button);
    QFETCH(QString, filter);
    QFETCH(QString, question);
    QFETCH(QStringList, pendingAfter);
    QFETCH(QStringList, stock);
    QFETCH(int, listedAfter);
    InventoryShop s;
    s.pending(s.goods.jeans32, 1);
    s.pending(s.goods.jeans33, 2);
    s.pending(s.goods.shirtWhiteM, 3);
    s.pending(s.goods.shirtBlueL, 4);
    // Goods 9999 does not exist in the catalogue.
    s.pending(9999, 9); // its goods are gone: never listed
    InventoryWindow &w = s.open();
    if (filter == QStringLiteral("name"))
        choose(w.TabSheet3->fcb1, QStringLiteral("男士衬衫"));
    else if (filter == QStringLiteral("code"))
        fill(w.TabSheet3->f2, QStringLiteral("B2001"));
    // Either filter leaves two of the four listed records.
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), filter.isEmpty() ? 4 : 2);
    // The prompter's answer is set before the click that asks the question.
    s.prompter.answer(true);
    w.findChild<QPushButton *>(button)->click();
    QCOMPARE(s.prompter.shown.front().kind, QStringLiteral("question"));
    QCOMPARE(s.prompter.shown.front().caption, button == QStringLiteral("ff1") ? QStringLiteral("确定入库提示")
                                                                               : QStringLiteral("撤消提示"));
    QCOMPARE(s.prompter.shown.front().text, question);
    // Committing ends with the update message; cancelling shows none.
    QCOMPARE(s.prompter.texts("message"), button == QStringLiteral("ff1") ? QStringList{kUpdated} : QStringList{});
    QCOMPARE(pendingAmounts(s.db()), pendingAfter);
    QStringList stockNow;
    // Stock as text, empty where the goods has no stock row.
    for (const qint64 goods : {s.goods.jeans32, s.goods.jeans33, s.goods.shirtWhiteM, s.goods.shirtBlueL}) {
        const QVariant v = s.shop.stock(goods);
        stockNow << (v.isValid() ? v.toString() : QString());
    }
    QCOMPARE(stockNow, stock);
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), listedAfter);
}

void TestInventoryWindow::commitOneAndCancelOne()
{
    InventoryShop s;
    const qint64 first = s.pending(s.goods.jeans32, 1, 10, 1);
    const qint64 second = s.pending(s.goods.shirtWhiteM, 2, 10, 2);
    InventoryWindow &w = s.open();
    // The newer record, dated 2 December, is listed first, so it is the current one.
    QCOMPARE(w.TabSheet3->ADOQuery1->value("i_id").toLongLong(), second); // newest first
    // No leaves everything.
    w.TabSheet3->ff3->click();
    QCOMPARE(s.prompter.shown.back().caption, QStringLiteral("确定入库提示"));
    QCOMPARE(s.prompter.shown.back().text, QStringLiteral("确定入库当前男士衬衫的入库记录吗?"));
    QVERIFY(!s.isCommitted(second));
    s.prompter.answer(true);
    w.TabSheet3->ff3->click();
    QVERIFY(s.isCommitted(second));
    QVERIFY(!s.isCommitted(first));
    // The committed record adds its 2 pieces to a goods that had no stock.
    QCOMPARE(s.shop.stock(s.goods.shirtWhiteM).toDouble(), 2.0);
    QCOMPARE(s.prompter.last(), kUpdated);
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
    // The new stock shows in the goods list of the stock page.
    QCOMPARE(entries(w.TabSheet2->fcb2), QStringList{QStringLiteral("男士衬衫")});

    // The jeans record is now the only one listed, so the cancel applies to it.
    s.prompter.answer(true);
    w.TabSheet3->ff4->click();
    QCOMPARE(s.prompter.shown.back().caption, QStringLiteral("撤消提示"));
    QCOMPARE(s.prompter.shown.back().text, QStringLiteral("确定撤消当前牛仔裤的入库记录吗?"));
    // Cancelling deletes the record.
    QCOMPARE(s.db().scalar(QStringLiteral("select count(*) from in_goods where i_id=?"), {first}).toInt(), 0);
    QCOMPARE(w.TabSheet3->Label12->text(), QStringLiteral("没有记录"));
    // With no record left, the current-record buttons are off.
    QVERIFY(!w.TabSheet3->ff3->isEnabled());
}

void TestInventoryWindow::commitAllFailure()
{
    InventoryShop s;
    // Jeans 32 already has stock, so any stock change left by a half-done run would show in the
    // dump.
    s.shop.setStock(s.goods.jeans32, 5);
    s.pending(s.goods.jeans32, 1);
    const qint64 middle = s.pending(s.goods.jeans33, 2);
    s.pending(s.goods.jeans32, 3);
    // The update of the middle record fails, so the run stops after committing the first one.
    injectFault(s.db(), QStringLiteral("boom"), QStringLiteral("before update on in_goods"),
                QStringLiteral("new.i_id=") + QString::number(middle), QStringLiteral("injected"));
    InventoryWindow &w = s.open();
    const QStringList before = s.dump();
    s.prompter.answer(true);
    w.TabSheet3->ff1->click();
    // The failure, then its cause as the user reads it.
    QCOMPARE(s.prompter.texts("message").size(), 1);
    // The message is kFailed, a line break, then the cause in the user's words.
    const QString said = s.prompter.last();
    QVERIFY2(said.startsWith(kFailed + QStringLiteral("\r\n")), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("数据库操作出错")), qPrintable(said));
    // The dump equals the one taken before the click, so the first record's commit was undone
    // along with everything else.
    QCOMPARE(s.dump(), before);
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 3);
    // After the failure the window is no longer busy and the wait cursor is gone.
    QVERIFY(!w.isBusy());
    QVERIFY(!QApplication::overrideCursor());
}

void TestInventoryWindow::closeWaitsForCommitAll()
{
    InventoryShop s;
    for (int i = 1; i <= 3; ++i)
        s.pending(s.goods.jeans32, i);
    InventoryWindow &w = s.open();
    // The close arrives while the records are being committed.
    QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
    s.prompter.answer(true);
    w.TabSheet3->ff1->click();
    // The run finished whole, then the window closed, without the test
    // having let any event through since the click.
    QCOMPARE(s.shop.stock(s.goods.jeans32).toDouble(), 6.0);
    // 1 + 2 + 3 pieces were all committed before the window closed.
    QCOMPARE(s.prompter.last(), kUpdated);
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!s.window);
}

void TestInventoryWindow::goodsNameFilter()
{
    InventoryShop s;
    s.pending(s.goods.jeans32, 1);
    s.pending(s.goods.jeans33, 2);
    s.pending(s.goods.shirtWhiteM, 3);
    InventoryWindow &w = s.open();
    choose(w.TabSheet3->fcb1, QStringLiteral("牛仔裤"));
    // Choosing a name filters the list and names it in the caption.
    QCOMPARE(w.TabSheet3->Label10->text(), QStringLiteral("当前[ 牛仔裤 ]未入库记录清单"));
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 2);
    // The separator stands for all goods.
    choose(w.TabSheet3->fcb1, QStringLiteral("-------------------------"));
    // Choosing the separator selects the all-goods entry.
    QCOMPARE(w.TabSheet3->fcb1->currentIndex(), 0);
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 3);
    QCOMPARE(w.TabSheet3->Label10->text(), QStringLiteral("当前已记录的未入库记录清单"));
    // A chosen name stays chosen while it has pending records.
    choose(w.TabSheet3->fcb1, QStringLiteral("牛仔裤"));
    s.prompter.answer(true);
    // Commits the current jeans record; one jeans record remains, so the name stays chosen.
    w.TabSheet3->ff3->click();
    QCOMPARE(w.TabSheet3->fcb1->currentText(), QStringLiteral("牛仔裤"));
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
    s.prompter.answer(true);
    // Commits the last jeans record. The name leaves fcb1, the choice returns to all goods, and
    // the one shirt record shows.
    w.TabSheet3->ff3->click();
    QCOMPARE(w.TabSheet3->fcb1->currentText(), QStringLiteral("显示所有商品类别"));
    QCOMPARE(entries(w.TabSheet3->fcb1), QStringList({"显示所有商品类别", "-------------------------", "男士衬衫"}));
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
}

void TestInventoryWindow::codeFilterKeptUntilReload()
{
    InventoryShop s;
    s.pending(s.goods.jeans32, 1);
    s.pending(s.goods.shirtWhiteM, 3);
    InventoryWindow &w = s.open();
    fill(w.TabSheet3->f2, QStringLiteral("B2001"));
    // Typing B2001 keeps only the jeans record.
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
    w.TabSheet3->f2->clear();
    // Clearing f2 does not lift the code filter.
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
    choose(w.TabSheet3->fcb1, QStringLiteral("显示所有商品类别"));
    // Choosing all goods reloads the list without the code.
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 2);
}

void TestInventoryWindow::deleteKey_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("pending record") << false;
    QTest::newRow("committed record") << true;
}

void TestInventoryWindow::deleteKey()
{
    QFETCH(bool, history);
    InventoryShop s;
    // The kept record is dated the 1st and the doomed one the 2nd; newest first makes the doomed
    // one current.
    const qint64 kept = history ? s.committed(s.goods.shirtWhiteM, 7, 10, 1) : s.pending(s.goods.shirtWhiteM, 7, 10, 1);
    const qint64 doomed = history ? s.committed(s.goods.jeans32, 4, 10, 2) : s.pending(s.goods.jeans32, 4, 10, 2);
    InventoryWindow &w = s.open();
    if (history)
        w.PageControl1->setCurrentWidget(w.TabSheet1);
    DataGrid *grid = history ? w.TabSheet1->DBGridEh3 : w.TabSheet3->DBGridEh4;
    RecordSet *set = history ? w.TabSheet1->ADOQuery5 : w.TabSheet3->ADOQuery1;
    QCOMPARE(set->value("i_id").toLongLong(), doomed);
    grid->view()->setFocus();
    // No answer is scripted, which counts as No.
    QTest::keyClick(grid->view(), Qt::Key_Delete); // No: nothing happens
    QCOMPARE(s.prompter.shown.back().caption, QStringLiteral("准备删除警告"));
    QCOMPARE(s.prompter.shown.back().text, QStringLiteral("确定删除[牛仔裤]的入库记录吗?"));
    QCOMPARE(set->count(), 2);
    s.prompter.answer(true);
    QTest::keyClick(grid->view(), Qt::Key_Delete);
    // Only the kept record remains in in_goods.
    QCOMPARE(joinedValues(s.db(), QStringLiteral("select i_id from in_goods")).toLongLong(), kept);
    QCOMPARE(set->count(), 1);
    QCOMPARE(set->value("i_id").toLongLong(), kept);
    // The stock keeps what the deleted record added.
    if (history)
        QCOMPARE(s.shop.stock(s.goods.jeans32).toDouble(), 4.0);
    else
        QVERIFY(!s.shop.stock(s.goods.jeans32).isValid());
}

void TestInventoryWindow::history()
{
    InventoryShop s;
    // Two committed records, one with a negative quantity, one pending record that the history
    // leaves out, and an old returned record.
    s.committed(s.goods.jeans32, 1, 10, 1);
    s.committed(s.goods.shirtWhiteM, -2, 10, 5);
    s.pending(s.goods.jeans33, 9, 10, 6);
    // Dated 2025-01-01, outside the 90 days the history starts with.
    s.db().execute(QStringLiteral("insert into in_goods(g_id,i_amount,i_price,i_time,is_ok,i_memo) "
                                  "values(?,1,0,'2025-01-01',1,'退货入库')"),
                   {s.goods.jeans33}); // before the 90 days
    InventoryWindow &w = s.open();
    w.PageControl1->setCurrentIndex(1);
    // The pending record and the old record are not listed.
    QCOMPARE(w.TabSheet1->ADOQuery5->count(), 2);
    // The -2 record, dated the 5th, is newest and shows red.
    QCOMPARE(w.TabSheet1->DBGridEh3->cellText(0, 6), QStringLiteral("-2"));
    QCOMPARE(rowColor(w.TabSheet1->DBGridEh3, 0), QColor(Qt::red));
    // A positive quantity gets no colour.
    QVERIFY(!rowColor(w.TabSheet1->DBGridEh3, 1).isValid());
    // Column 9 tells normal stock-in from returned goods.
    QCOMPARE(w.TabSheet1->DBGridEh3->cellText(1, 9), QStringLiteral("正常入库"));
    // The quantity footer is 1 - 2 = -1.
    QCOMPARE(w.TabSheet1->DBGridEh3->footerText(6), QStringLiteral("-1"));
    fill(w.TabSheet1->f1, QStringLiteral("牛仔"));
    // The filter text and the earlier start date bring in the old jeans record; the shirt drops
    // out.
    w.TabSheet1->dp1->setDate(QDate(2025, 1, 1));
    w.TabSheet1->hp1->click();
    QCOMPARE(w.TabSheet1->ADOQuery5->count(), 2);
    QCOMPARE(w.TabSheet1->DBGridEh3->cellText(1, 9), QStringLiteral("退货入库"));
    // The pending list was not touched by the history.
    QCOMPARE(w.TabSheet3->Label12->text(), QStringLiteral("1条"));
}

void TestInventoryWindow::reversal_data()
{
    QTest::addColumn<bool>("stockRow");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<bool>("stillCommitted");
    // Stock 3 less the record's 10 gives -7, and the record goes back to pending.
    QTest::newRow("10 out of 3") << true << true << kUpdated << "-7" << false;
    // Without a stock row the reversal is refused with the message; nothing changes.
    QTest::newRow("no stock row") << false << true << "库存不存在该类记录,请检查..." << "" << true;
    // Answering No changes nothing.
    QTest::newRow("answered No") << true << false << "" << "3" << true;
}

void TestInventoryWindow::reversal()
{
    QFETCH(bool, stockRow);
    QFETCH(bool, yes);
    QFETCH(QString, message);
    QFETCH(QString, stock);
    QFETCH(bool, stillCommitted);
    InventoryShop s;
    s.committed(s.goods.jeans32, 1, 10, 1);
    // The newest committed record, so it is the current one in the history.
    const qint64 id = s.committed(s.goods.shirtBlueL, 10, 10, 2);
    // White M gets stock, so the shirt table has a white row first and the blue row is row 1.
    s.shop.setStock(s.goods.shirtWhiteM, 1);
    // Committing the blue record wrote its stock row; it is removed so each case starts from a
    // known state: no row, or 3 pieces.
    s.db().execute(QStringLiteral("delete from goods_store where g_id=?"), {s.goods.shirtBlueL});
    if (stockRow)
        s.shop.setStock(s.goods.shirtBlueL, 3);
    InventoryWindow &w = s.open();
    w.PageControl1->setCurrentIndex(2);
    // Shows the shirts' stock table, so its refresh after the reversal can be checked.
    choose(w.TabSheet2->fcb2, QStringLiteral("男士衬衫"));
    w.PageControl1->setCurrentIndex(1);
    QCOMPARE(w.TabSheet1->ADOQuery5->value("i_id").toLongLong(), id);
    s.prompter.answer(yes);
    // N5 reverses the current history record.
    w.N5->trigger();
    QCOMPARE(s.prompter.shown.front().caption, QStringLiteral("确定返入库操作"));
    QCOMPARE(s.prompter.shown.front().text,
             QStringLiteral("确定当前已入库记录进行返入库操作吗?\r\n\r\n注:本次操作为入库的反向操作!"));
    QCOMPARE(s.prompter.texts("message"), message.isEmpty() ? QStringList{} : QStringList{message});
    const QVariant now = s.shop.stock(s.goods.shirtBlueL);
    QCOMPARE(now.isValid() ? now.toString() : QString(), stock);
    QCOMPARE(s.isCommitted(id), stillCommitted);
    // A reversed record leaves the history.
    QCOMPARE(w.TabSheet1->ADOQuery5->count(), stillCommitted ? 2 : 1);
    if (stillCommitted)
        return;
    // The stock table shows the blue shirt's row red; the record is pending again.
    QCOMPARE(w.TabSheet2->ADOQuery4->value(1, "合计").toDouble(), -7.0);
    QCOMPARE(rowColor(w.TabSheet2->DBGridEh1, 1), QColor(Qt::red));
    w.PageControl1->setCurrentIndex(0);
    // The record is pending again and listed on the stock-in tab.
    QCOMPARE(w.TabSheet3->ADOQuery1->count(), 1);
    QCOMPARE(w.TabSheet3->ADOQuery1->value("i_id").toLongLong(), id);
}

void TestInventoryWindow::popupEntries()
{
    InventoryShop s;
    s.committed(s.goods.jeans32, 1);
    InventoryWindow &w = s.open();
    // The menu holds seven actions in this order.
    QCOMPARE(w.PopupMenu1->actions(), QList<QAction *>({w.N1, w.N2, w.N3, w.N5, w.N4, w.N6, w.N7}));
    QCOMPARE(QStringList({w.N1->text(), w.N3->text(), w.N5->text(), w.N6->text(), w.N7->text()}),
             QStringList({"刷新库存", "打印当前库存表", "反入库操作", "标题宽度设置", "标题自动适应宽度"}));
    for (const bool onHistory : {true, false}) {
        w.PageControl1->setCurrentIndex(onHistory ? 1 : 2);
        QTableView *view = (onHistory ? w.TabSheet1->DBGridEh3 : w.TabSheet2->DBGridEh1)->view();
        const QPoint at(20, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        // The event is sent straight to the view's viewport at (20, 10).
        QApplication::sendEvent(view->viewport(), &event);
        // QTRY_VERIFY waits for the menu to show.
        QTRY_VERIFY(w.PopupMenu1->isVisible());
        // The refresh and print entries show only over the stock table, the reversal only over the
        // history; the width entries show on both.
        QCOMPARE(w.N1->isVisible(), !onHistory);
        QCOMPARE(w.N2->isVisible(), !onHistory);
        QCOMPARE(w.N3->isVisible(), !onHistory);
        QCOMPARE(w.N5->isVisible(), onHistory);
        QVERIFY(w.N4->isVisible() && w.N6->isVisible() && w.N7->isVisible());
        // Closed before the next pass opens it again.
        w.PopupMenu1->close();
    }
}

void TestInventoryWindow::stockTable()
{
    InventoryShop s;
    stockShirts(s);
    InventoryWindow &w = s.open();
    w.PageControl1->setCurrentIndex(2);
    QCOMPARE(entries(w.TabSheet2->fcb2), QStringList{QStringLiteral("男士衬衫")});
    QCOMPARE(w.TabSheet2->Label19->text(), QStringLiteral("当前[ 男士衬衫 ]的库存明细一览表"));
    // Three rows: white and blue under one brand, black under the other.
    QCOMPARE(w.TabSheet2->Label21->text(), QStringLiteral("3类"));
    // One column per size in stock, M, L and XL, under a common title.
    QCOMPARE(titles(w.TabSheet2->DBGridEh1), QStringList({"品牌", "商品信息|货号", "商品信息|颜色", "尺码|M", "尺码|L", "尺码|XL",
                                                "合计", "最近更新时间"}));
    // With the default width of 70, the first three columns get 80 and the last column 150.
    QCOMPARE(widths(w.TabSheet2->DBGridEh1), QList<int>({80, 80, 80, 70, 70, 70, 70, 150}));
    const auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << w.TabSheet2->DBGridEh1->cellText(r, c);
        return cells;
    };
    // Numbers carry thousands separators; a size without stock shows empty.
    QCOMPARE(row(0), QStringList({"海澜", "A1001", "白", "2", "1,200", "", "1,202"}));
    QCOMPARE(row(1), QStringList({"海澜", "A1001", "蓝", "", "-7", "", "-7"}));
    QCOMPARE(row(2), QStringList({"雅戈尔", "Y7", "黑", "", "", "1", "1"}));
    QVERIFY(!rowColor(w.TabSheet2->DBGridEh1, 0).isValid());
    // A negative total shows red.
    QCOMPARE(rowColor(w.TabSheet2->DBGridEh1, 1), QColor(Qt::red));
    QStringList footers;
    for (int c = 0; c < 8; ++c)
        footers << w.TabSheet2->DBGridEh1->footerText(c);
    // Footers sum each size: 2, 1200 - 7 = 1193, 1, and 1196 in all.
    QCOMPARE(footers, QStringList({"合计:", "", "", "2", "1,193", "1", "1,196", ""}));
    // The footer label is right-aligned and the time column left-aligned.
    QCOMPARE(w.TabSheet2->DBGridEh1->columns().at(0).footerAlignment, Qt::Alignment(Qt::AlignRight));
    QCOMPARE(w.TabSheet2->DBGridEh1->columns().at(7).alignment & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignLeft));
    // A title click sorts by that column; each column keeps its own marker.
    QHeaderView *header = w.TabSheet2->DBGridEh1->view()->horizontalHeader();
    // Clicks 10 pixels inside the section's left edge, halfway down the header.
    const auto clickTitle = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    };
    // The first click on the total sorts ascending, bringing -7 to the top; the second sorts
    // descending.
    clickTitle(6);
    QCOMPARE(row(0).at(6), QStringLiteral("-7"));
    clickTitle(6);
    QCOMPARE(row(0).at(6), QStringLiteral("1,202"));
    // Refreshing runs the table again in the query's order.
    s.shop.setStock(s.goods.shirtWhiteM, 5);
    // The new stock of 5 shows only after the refresh.
    w.N1->trigger();
    QCOMPARE(row(0).at(3), QStringLiteral("5"));
}

void TestInventoryWindow::stockTableWithoutSizes()
{
    InventoryShop s;
    stockShirts(s);
    // Its size is not among those the table uses.
    const qint64 scarf = s.shop.addGoods(QStringLiteral("红围巾"), "WJ", s.goods.brand, "W1", QStringLiteral("红"),
                                         QStringLiteral("特大"), 9, {});
    s.shop.setStock(scarf, 3);
    InventoryWindow &w = s.open();
    // The first name (in pinyin order) has no size of size_info: the
    // message, no table.
    QCOMPARE(entries(w.TabSheet2->fcb2), QStringList({"红围巾", "男士衬衫"}));
    // Only the message is shown for the scarf, and the table has no columns.
    QCOMPARE(s.prompter.texts("message"), QStringList{QStringLiteral("红围巾没有库存记录...")});
    QVERIFY(w.TabSheet2->DBGridEh1->columns().isEmpty());
    choose(w.TabSheet2->fcb2, QStringLiteral("男士衬衫"));
    QCOMPARE(w.TabSheet2->ADOQuery4->count(), 3);
    // Choosing it again leaves the table as it was.
    choose(w.TabSheet2->fcb2, QStringLiteral("红围巾"));
    // Choosing the scarf again gives no table and leaves the shirts' table and caption as they
    // were.
    QCOMPARE(w.TabSheet2->ADOQuery4->count(), 3);
    QCOMPARE(w.TabSheet2->Label19->text(), QStringLiteral("当前[ 男士衬衫 ]的库存明细一览表"));
    // The printed report names the goods of the table, not the last choice.
    QCOMPARE(w.TabSheet2->stockReport().headerLines.value(0), QStringLiteral("[ 男士衬衫 ] 库存报表").prepend(s.shell->options().shop_title));
}

void TestInventoryWindow::titleWidth_data()
{
    QTest::addColumn<QVariant>("input"); // invalid: cancelled
    QTest::addColumn<QString>("written"); // empty: nothing written
    QTest::addColumn<QString>("shown");   // kind of box shown after the input, if any
    // A number is written to the ini file as it stands.
    QTest::newRow("a number") << QVariant("120") << "120" << "";
    // Anything that is not a number gives 90.
    QTest::newRow("not a number gives 90") << QVariant("abc") << "90" << "";
    // The fraction is dropped: 85.7 writes 85.
    QTest::newRow("fraction dropped") << QVariant("85.7") << "85" << "";
    // A value equal to the width in use writes nothing.
    QTest::newRow("the current width") << QVariant("70") << "" << "";
    // An empty input is refused with a message.
    QTest::newRow("empty") << QVariant("") << "" << "message";
    // A point with nothing before it gives an error box.
    QTest::newRow("nothing before the point") << QVariant(".5") << "" << "error";
    // An invalid QVariant means no answer is scripted, which cancels.
    QTest::newRow("cancelled") << QVariant() << "" << "";
}

void TestInventoryWindow::titleWidth()
{
    QFETCH(QVariant, input);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    InventoryShop s;
    stockShirts(s);
    InventoryWindow &w = s.open();
    if (input.isValid())
        s.prompter.answerInput(input.toString());
    w.N6->trigger();
    QCOMPARE(s.prompter.shown.front().kind, QStringLiteral("input"));
    QCOMPARE(s.prompter.shown.front().caption, QStringLiteral("输入标题宽度"));
    QCOMPARE(s.prompter.shown.front().text, QStringLiteral("请输入标题宽度    默认值为90:\r\n"));
    // One box for the input, plus one when the input is refused.
    QCOMPARE(s.prompter.shown.size(), size_t(shown.isEmpty() ? 1 : 2));
    if (shown == QStringLiteral("message"))
        QCOMPARE(s.prompter.last(), QStringLiteral("输入参数不能为空..."));
    else if (!shown.isEmpty())
        QCOMPARE(s.prompter.shown.back().kind, shown);
    const IniFile ini(s.shell->iniPath());
    // title_width is read back from the ini file, empty when nothing was written.
    QCOMPARE(ini.value(QStringLiteral("config"), QStringLiteral("title_width")), written.isEmpty() ? QString() : written);
    // 70 is the width in use before any change.
    const int width = written.isEmpty() ? 70 : written.toInt();
    QCOMPARE(s.shell->options().title_width, width);
    // The first three columns are 10 wider than the title width; sizes and total get it exactly,
    // and the time column stays 150.
    QCOMPARE(widths(w.TabSheet2->DBGridEh1), QList<int>({width + 10, width + 10, width + 10, width, width, width, width, 150}));
}

void TestInventoryWindow::fitWidths()
{
    InventoryShop s;
    stockShirts(s);
    InventoryWindow &w = s.open();
    QFont font = w.TabSheet2->DBGridEh1->font();
    // The expected widths below follow from this 10-point font.
    font.setPointSize(10);
    w.TabSheet2->DBGridEh1->setFont(font);
    w.N7->trigger();
    QCOMPARE(widths(w.TabSheet2->DBGridEh1), QList<int>({50, 50, 50, 20, 20, 30, 50, 130}));
    // The fitted widths are not kept: main.ini stays untouched.
    QVERIFY(!QFile::exists(s.shell->iniPath()));
}

void TestInventoryWindow::printPreview()
{
    InventoryShop s;
    // The shop title comes from the ini file; reloadOptions makes the shell read it.
    s.shop.writeIni(QByteArrayLiteral("[shop]\ntitle=城关服饰\n"));
    s.shell->reloadOptions();
    stockShirts(s);
    InventoryWindow &w = s.open();
    w.N3->trigger();
    auto *preview = w.findChild<QPrintPreviewDialog *>(QStringLiteral("stockPreview"));
    QVERIFY(preview);
    QTRY_VERIFY(preview->isVisible());
    // The time column is hidden while the preview is open.
    QVERIFY(w.TabSheet2->DBGridEh1->isColumnHidden(7));

    const GridReport report = w.TabSheet2->stockReport();
    // The shop title before the goods name, then the date of the fixed clock.
    QCOMPARE(report.headerLines, QStringList({"城关服饰[ 男士衬衫 ] 库存报表", "(截止日期:2026-12-13)"}));
    QCOMPARE(report.headerPointSize, 20.0);
    // The print time is the fixed clock's moment.
    QCOMPARE(report.afterGridLines, QStringList{QStringLiteral("打印时间:2026-12-13 10:30:00")});
    QCOMPARE(report.fontFamilies.value(0), QStringLiteral("宋体"));
    // What the paper shows: titles in two rows, no latest-update column,
    // the footer and the print time.
    QImage page(595, 842, QImage::Format_RGB32);
    // 595 by 842 is an A4 page in points; the margins of 20 leave 555 by 802.
    const QList<ReportPage> pages = GridPrinter(*w.TabSheet2->DBGridEh1, report).layout(page, QRectF(20, 20, 555, 802));
    QCOMPARE(pages.size(), 1);
    QStringList texts;
    for (const ReportCell &cell : pages.first())
        texts << cell.text;
    // The two-row titles, the footer and its label are printed; the hidden time column is not.
    QVERIFY(texts.contains(QStringLiteral("尺码")));
    QVERIFY(texts.contains(QStringLiteral("1,193")));
    QVERIFY(texts.contains(QStringLiteral("合计:")));
    QVERIFY(!texts.contains(QStringLiteral("最近更新时间")));
    // The header comes first and the print time last.
    QCOMPARE(texts.first(), report.headerLines.first());
    QCOMPARE(texts.last(), report.afterGridLines.first());

    preview->reject();
    // Closing the preview shows the time column again.
    QVERIFY(!w.TabSheet2->DBGridEh1->isColumnHidden(7));
}

// QTEST_MAIN creates the QApplication that the window's widgets need.
QTEST_MAIN(TestInventoryWindow)
#include "tst_inventorywindow.moc"
