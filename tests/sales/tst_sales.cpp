// The sales panel: finding goods, saving, changing and deleting bill lines,
// cancelling, holding and switching bills, and the hand-over to checkout.

#include "counterfixture.h"
#include "datagrid.h"
#include "goodspicker.h"

#include <QClipboard>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// Shared start of the stock refusal text; stockCheck puts the goods name and the reason between
// this and kStockTail, so a change to the wording only needs these two constants.
const QString kStockHead = QStringLiteral("当前已系统已启用进销存功能模块!\r\n\r\n检查库存中[ ");
const QString kStockTail = QStringLiteral("\r\n\r\n--------------------------\r\n如确定需要销售,请从系统设置里取消<进销存模块功能>)");

// Options for the stock tests: admin switches the stock module on, and overflow_store lets a sale
// go past stock (the "negative stock allowed" row sells 9 socks that have no stock row and gets no
// message).
Options stockOptions(bool overflow = false)
{
    // Every other field keeps its Options default, so the tests differ only in these two switches.
    Options o;
    o.admin = true;
    o.overflow_store = overflow;
    return o;
}

// Sells a shirt and two pairs of socks, then takes the shirt line back.
SalesPanel &takeBackFirstOfTwo(Counter &counter)
{
    // start() must come before sales(), because the panel is reached only after the counter has
    // started.
    counter.start();
    SalesPanel &p = counter.sales();
    // Line order follows the order of the sales, so the shirt is row 0 and the socks are row 1.
    counter.sell("6900000000011", "1", "99");
    counter.sell("6900000000042", "2", "12");
    // Selects the shirt line; the double click then takes it back into the entry fields for a
    // change, which sets session().changing() and shows Label27.
    p.ADOQuery6->setCurrentRow(0);
    p.DBGridEh5DblClick();
    return p;
}

} // namespace

// Qt Test runs each private slot as one test case, and runs a slot ending in _data first to build
// the table of rows that its partner then runs against.
class SalesTest : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot sits just before its partner, because QFETCH in the partner reads the
    // columns in the order the _data slot added them.
    void scanNeverBecomesAQuantityOrPrice_data();
    void scanNeverBecomesAQuantityOrPrice();
    void tooLargeQuantityOrPriceRefused_data();
    void tooLargeQuantityOrPriceRefused();
    void fullWidthNumbersCount();
    void codeSearchMatching_data();
    void codeSearchMatching();
    void scanTakesTheOneMatch_data();
    void scanTakesTheOneMatch();
    void severalMatchesOpenThePicker();
    void notFoundAndEmptyCode();
    void priceAutoFill();
    void linesAddUp_data();
    void linesAddUp();
    void stockCheck_data();
    void stockCheck();
    void quantityRules();
    void textThatIsNoNumberPreviewsNothing();
    void priceLock_data();
    void priceLock();
    void changeUpdatesTheLineTakenBack();
    void deleteLineUnderChangeThenSave();
    void cancelBill();
    void holdAndSwitchBack();
    void settleHandsOverTheSavedTotal();

    // Counter traps.
    void failedSaveSendsTheNextScanToTheCode_data();
    void failedSaveSendsTheNextScanToTheCode();
    void pasteMeetsTheKeyRules_data();
    void pasteMeetsTheKeyRules();
    void tabReachesLinesAndHeldBills();
    void escClosesThePickerWithoutChoosing();
    void switchWhileChangingEndsTheChange();
    void billsEndingInOneSecondStayApart();
    void heldBillsComeBackAfterACrash();
    void optionsActAtOnce();
};

// Rows give where the text is searched (the picker field e8 or the code field e1) and how many
// goods ADOQuery3 should then hold.
void SalesTest::codeSearchMatching_data()
{
    QTest::addColumn<bool>("picker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::newRow("short code, any case") << false << "nsc" << 3;
    QTest::newRow("barcode") << false << "6900000000042" << 1;
    QTest::newRow("part of a barcode") << false << "00000000" << 4;
    // "A1001" matches 3 variants of one article, and "A1001X" narrows that to the one size
    // starting with X; "C3001" alone finds 0, so an article number is matched only together with a
    // size.
    QTest::newRow("article number") << false << "A1001" << 3;
    QTest::newRow("article number and size") << false << "A1001X" << 1;
    QTest::newRow("end of article and size") << false << "01XL" << 1;
    QTest::newRow("no size never matches by article") << false << "C3001" << 0;
    QTest::newRow("names are not searched") << false << "衬衫" << 0;
    QTest::newRow("picker searches names") << true << "衬衫" << 3;
    // The last three rows look for SQL wildcard and quote characters; each must be matched as a
    // plain character and give 0 rows, not every row or a query error.
    QTest::newRow("percent is a character") << false << "%" << 0;
    QTest::newRow("underscore is a character") << true << "_" << 0;
    QTest::newRow("quote is a character") << true << "O'" << 0;
}

void SalesTest::codeSearchMatching()
{
    QFETCH(bool, picker);
    QFETCH(QString, text);
    QFETCH(int, rows);
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // The picker searches with pp1Click on e8, and the code field searches with yp1Click on e1;
    // only the picker search also looks at names.
    if (picker) {
        p.e8->setText(text);
        p.pp1Click();
    } else {
        p.e1->setText(text);
        p.yp1Click();
    }
    QCOMPARE(p.ADOQuery3->count(), rows);
    // An empty error list shows the quote row did not break the query.
    QCOMPARE(counter.prompter.texts("error"), QStringList());
}

void SalesTest::scanTakesTheOneMatch_data()
{
    // With the stock module off the stock label shows 0 even though 7 are in stock; with it on,
    // the label shows the 7.
    QTest::addColumn<bool>("stockModule");
    QTest::addColumn<QString>("stock");
    QTest::newRow("stock module on") << true << "7";
    QTest::newRow("stock module off") << false << "0";
}

void SalesTest::scanTakesTheOneMatch()
{
    QFETCH(bool, stockModule);
    QFETCH(QString, stock);
    Options o;
    // admin is what switches the stock module on, as fgb9 shows in the next checks.
    o.admin = stockModule;
    Counter counter(o);
    // Stock has to be in place before start(), because it is read during the lookup that follows.
    counter.shop.setStock(counter.goods.shirtWhiteXL, 7);
    counter.start();
    SalesPanel &p = counter.sales();
    QCOMPARE(counter.focused(), p.e1);
    QCOMPARE(p.fgb9->isVisible(), stockModule);
    // type() and press() go to whichever widget has focus, which is e1 at start.
    Counter::type("6900000000028");
    // Exactly one match fills the four goods labels, shows the stock and moves on to the quantity
    // field; the picker gb7 stays hidden.
    Counter::press(Qt::Key_Return);
    QCOMPARE(p.DBText1->text(), QStringLiteral("男士衬衫"));
    QCOMPARE(p.DBText2->text(), QStringLiteral("A1001"));
    QCOMPARE(p.DBText3->text(), QStringLiteral("白"));
    QCOMPARE(p.DBText4->text(), QStringLiteral("XL"));
    QCOMPARE(p.Label41->text(), stock);
    QCOMPARE(counter.focused(), p.e2);
    QVERIFY(!p.gb7->isVisible());
    // A variant without a stock row shows 0; a new search starts from 0.
    p.e1->setText("6900000000035");
    p.yp1Click();
    QCOMPARE(p.Label41->text(), QStringLiteral("0"));
}

void SalesTest::severalMatchesOpenThePicker()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // The text typed into the code field also appears in the picker search field e8 before Enter,
    // so the picker opens already holding the search.
    Counter::type("nscs");
    QCOMPARE(p.e8->text(), QStringLiteral("nscs"));
    // Several matches open the picker, and focus goes to its grid so the arrow keys choose a row.
    Counter::press(Qt::Key_Return);
    QVERIFY(p.gb7->isVisible());
    QCOMPARE(counter.focused(), p.DBGridEh2->view());
    // Sorted by name, article number, colour and size.
    QCOMPARE(p.ADOQuery3->value(0, "g_color").toString() + p.ADOQuery3->value(0, "g_style").toString(),
             QStringLiteral("白L"));
    // Row 0 is the white L, so Down then Enter picks the white XL; the picker closes and focus
    // goes to the quantity field.
    Counter::press(Qt::Key_Down);
    Counter::press(Qt::Key_Return);
    QVERIFY(!p.gb7->isVisible());
    QCOMPARE(counter.focused(), p.e2);
    QCOMPARE(p.ADOQuery3->value("g_id").toLongLong(), counter.goods.shirtWhiteXL);
    QCOMPARE(p.DBText4->text(), QStringLiteral("XL"));
    // The picker's own search finds names; confirming an empty result leaves no goods.
    p.e1->setText("A1001");
    p.yp1Click();
    p.e8->setText("没有这种");
    p.pp1Click();
    // Confirming with an empty result leaves ADOQuery3 without records and shows no prompt.
    p.pp2Click();
    QVERIFY(!has_records(p.ADOQuery3));
    QVERIFY(counter.prompter.shown.empty());
}

void SalesTest::notFoundAndEmptyCode()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // An empty code does not even open the goods query.
    Counter::press(Qt::Key_Return); // empty: nothing happens
    QVERIFY(!p.ADOQuery3->isOpen());
    Counter::type(" 男士衬衫 ");
    Counter::press(Qt::Key_Return);
    // The message keeps the typed spaces: " 男士衬衫 " has one space on each side and appears with
    // two, one typed and one from the message around it.
    QCOMPARE(counter.prompter.texts("message"), QStringList(QStringLiteral("代码[  男士衬衫  ]不存在!")));
    QVERIFY(!has_records(p.ADOQuery3));
    // The next scan replaces the bad code instead of joining it.
    QCOMPARE(counter.focused(), p.e1);
    // The whole bad code is selected, so the next scan overwrites it and does not join onto it.
    QCOMPARE(p.e1->selectedText(), QStringLiteral(" 男士衬衫 "));
    Counter::type("6900000000042");
    QCOMPARE(p.e1->text(), QStringLiteral("6900000000042"));
    p.e1->setText(QStringLiteral("没有这种"));
    // A second failed lookup leaves no goods chosen, which is why the save below asks for one.
    p.yp1Click();
    // Saving now asks for goods.
    p.sp1Click();
    QCOMPARE(counter.prompter.last(), QStringLiteral("请选择商品名称.."));
    QCOMPARE(counter.focused(), p.e1);
}

void SalesTest::priceAutoFill()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // A price of 5 typed before the scan survives it while auto_input_price is off.
    p.e3->setText("5");
    p.e1->setText("6900000000042");
    p.yp1Click();
    QCOMPARE(p.e3->text(), QStringLiteral("5")); // off by default
    // writeOption acts on the running panel, so the next scan already writes the list price of 12.
    counter.shell->writeOption(&Options::auto_input_price, true);
    p.e1->setText("6900000000042");
    p.yp1Click();
    QCOMPARE(p.e3->text(), QStringLiteral("12"));

    // Saved on, it is on again after a restart: the list price comes up.
    Options saved;
    saved.auto_input_price = true;
    Counter restarted(saved);
    restarted.start();
    QVERIFY(restarted.shell->options().auto_input_price);
    SalesPanel &again = restarted.sales();
    again.e1->setText("6900000000042");
    again.yp1Click();
    QCOMPARE(again.e3->text(), QStringLiteral("12"));
}

void SalesTest::linesAddUp_data()
{
    // Each expected line is {goods id, quantity, price, amount}; the id is filled in the test
    // because it is known only once the Counter exists.
    QTest::addColumn<bool>("saleToOne");
    QTest::addColumn<QList<QVariantList>>("lines");
    QTest::addColumn<QString>("total");
    // With sale_to_one on, 2 at 90 then 3 at 80 of the same goods become one line of 5 at the
    // later price 80, so 5 × 80 = 400.
    QTest::newRow("on: one line at the latest price")
        << true << QList<QVariantList>{{0, 5.0, 80.0, 400.0}} << "400.0";
    // With it off the sales stay two lines: 2 × 90 = 180 plus 3 × 80 = 240, for 420.
    QTest::newRow("off: two lines")
        << false << QList<QVariantList>{{0, 2.0, 90.0, 180.0}, {0, 3.0, 80.0, 240.0}} << "420.0";
}

void SalesTest::linesAddUp()
{
    QFETCH(bool, saleToOne);
    QFETCH(QList<QVariantList>, lines);
    QFETCH(QString, total);
    Options o;
    o.sale_to_one = saleToOne;
    Counter counter(o);
    counter.start();
    counter.sell("6900000000011", "2", "90");
    counter.sell("6900000000011", "3", "80");
    for (QVariantList &line : lines)
        line[0] = counter.goods.shirtWhiteL;
    QCOMPARE(counter.openLines(), lines);
    SalesPanel &p = counter.sales();
    QCOMPARE(p.Label6->text(), total);
    // The grid footer shows the total without the trailing ".0": "400.0".chopped(2) gives "400".
    QCOMPARE(p.DBGridEh5->footerText(7), total.chopped(2));
    // Unsettled lines carry this memo text in saled_info.
    QCOMPARE(counter.db().scalar("select s_memo from saled_info").toString(), QStringLiteral("预销售记录"));
}

void SalesTest::stockCheck_data()
{
    // The shirt always has 10 in stock so the first sale of 3 passes; each row sets only the socks
    // and the quantity asked, and lines counts the open lines afterwards.
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<QVariant>("stock");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("lines");
    // No stock row for the socks: the sale is refused and only the shirt line remains.
    QTest::newRow("no stock row") << false << QVariant() << "1"
                                  << kStockHead + QStringLiteral("袜子 ]不存在,本次销售强制取消...") + kStockTail << 1;
    // 3 asked against 2 in stock is refused with a message giving the stock count.
    QTest::newRow("more than in stock") << false << QVariant(2.0) << "3"
                                        << kStockHead + QStringLiteral("袜子 ]库存数为:2件,本次销售取消,请修改数量...")
            + kStockTail << 1;
    // 2 socks against 4 in stock passes although the bill already holds 3 shirts (3 + 2 = 5 > 4),
    // so only the stock of the same goods counts.
    QTest::newRow("bill already holds some") << false << QVariant(4.0) << "2" << QString() << 2;
    // With overflow on, even goods with no stock row sell, here 9 of them.
    QTest::newRow("negative stock allowed") << true << QVariant() << "9" << QString() << 2;
}

void SalesTest::stockCheck()
{
    QFETCH(bool, overflow);
    QFETCH(QVariant, stock);
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(int, lines);
    Counter counter(stockOptions(overflow));
    counter.shop.setStock(counter.goods.shirtWhiteL, 10);
    // An invalid QVariant stands for "no stock row", so setStock is skipped.
    if (stock.isValid())
        counter.shop.setStock(counter.goods.socks, stock.toDouble());
    counter.start();
    counter.sell("6900000000011", "3", "99");
    counter.sell("6900000000042", quantity, "12");
    QCOMPARE(counter.prompter.texts("message"), message.isEmpty() ? QStringList() : QStringList(message));
    QCOMPARE(counter.openLines().size(), lines);
}

void SalesTest::quantityRules()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // Quantity 0 is refused before anything is written.
    counter.sell("6900000000042", "0", "12");
    QCOMPARE(counter.prompter.last(), QStringLiteral("请输入出售数量,不能为0!"));
    QCOMPARE(counter.focused(), p.e1); // as after any failed save
    QVERIFY(counter.openLines().isEmpty());
    // Clearing the field or a lone minus sign turn it into 0 at once.
    p.e2->setText("");
    QCOMPARE(p.e2->text(), QStringLiteral("0"));
    p.e2->setText("-");
    QCOMPARE(p.e2->text(), QStringLiteral("0"));
    // Letters are dropped by the key filter.
    p.e2->setFocus();
    p.e2->selectAll();
    // The key filter drops letters, so typing "a2b" over the selection leaves only "2".
    Counter::type("a2b");
    QCOMPARE(p.e2->text(), QStringLiteral("2"));
    // A negative quantity and a price of 0 are stored.
    p.e2->setText("-1");
    p.e3->setText("0");
    p.sp1Click();
    // A line of -1 at price 0 is kept, with amount -1 × 0 = 0.
    QCOMPARE(counter.openLines(), (QList<QVariantList>{{counter.goods.socks, -1.0, 0.0, 0.0}}));
}

void SalesTest::textThatIsNoNumberPreviewsNothing()
{
    // A price on its way to ".5".
    const QString typed = QStringLiteral(".");
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    Counter::type("6900000000042");
    Counter::press(Qt::Key_Return);
    Counter::type("2");
    Counter::press(Qt::Key_Return);
    // Enter in the quantity field moves on to the price field.
    QCOMPARE(counter.focused(), p.e3);
    Counter::type(typed);
    QCOMPARE(p.e3->text(), typed);
    // While the price is only ".", the total preview stays blank instead of raising an error box.
    QCOMPARE(p.Label6->text(), QString());
    // Leaving the price runs the preview again, still without a box.
    Counter::press(Qt::Key_Up);
    QCOMPARE(counter.focused(), p.e2);
    QVERIFY(counter.prompter.shown.empty());
    // Only the save reports it; the next scan goes to the code field.
    p.e3->setFocus();
    // Enter in the price field saves, and only this save reports the bad number.
    Counter::press(Qt::Key_Return);
    // Said in Chinese, naming the field and the text.
    QCOMPARE(counter.prompter.texts("error"), QStringList(QStringLiteral("价格“") + typed + QStringLiteral("”不是有效的数字,请检查...")));
    // Exactly one prompt: the earlier previews added none.
    QCOMPARE(int(counter.prompter.shown.size()), 1);
    QVERIFY(counter.openLines().isEmpty());
    QCOMPARE(counter.focused(), p.e1);
    // After the failed save the code is selected in e1, so the next scan replaces it.
    QCOMPARE(p.e1->selectedText(), QStringLiteral("6900000000042"));
}

void SalesTest::priceLock_data()
{
    // With can_modidy off, a goods with list price 0 still takes a typed price, while a goods with
    // list price 12 keeps 12.
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<QString>("shown");     // price field after the scan
    QTest::addColumn<QString>("final");     // after typing 45, then select all and paste 7
    QTest::addColumn<int>("messages");
    QTest::addColumn<double>("saved");
    // List price 0: the 45 typed before the scan stays, and the pasted 7 replaces it and is saved.
    QTest::newRow("list price 0 can be typed") << "6900000000035" << "45" << "7" << 0 << 7.0;
    // List price 12: the scan writes 12 over the earlier 45, and the typed keys and the paste are
    // refused with the lock message, three messages in all.
    QTest::newRow("list price 12 is locked") << "6900000000042" << "12" << "12" << 3 << 12.0;
}

void SalesTest::priceLock()
{
    QFETCH(QString, barcode);
    QFETCH(QString, shown);
    QFETCH(QString, final);
    QFETCH(int, messages);
    QFETCH(double, saved);
    Options o;
    // can_modidy is the option that locks the price field.
    o.can_modidy = false;
    Counter counter(o);
    counter.start();
    SalesPanel &p = counter.sales();
    // A price typed before the goods is chosen does not stay with a locked goods.
    p.e3->setFocus();
    Counter::type("45");
    QCOMPARE(p.e3->text(), QStringLiteral("45"));
    p.e1->setFocus();
    Counter::type(barcode);
    Counter::press(Qt::Key_Return);
    Counter::type("2");
    Counter::press(Qt::Key_Return); // on to the price
    QCOMPARE(counter.focused(), p.e3);
    QCOMPARE(p.e3->text(), shown);
    Counter::type("45");
    // Pasting is typing too.
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    // Ctrl+A then Ctrl+V goes through the same check as typing.
    Counter::press(Qt::Key_A, Qt::ControlModifier);
    Counter::press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(p.e3->text(), final);
    QCOMPARE(counter.prompter.texts("message").size(), messages);
    if (messages)
        QCOMPARE(counter.prompter.last(), QStringLiteral("当前限制更改单价"));
    Counter::press(Qt::Key_Return);
    QCOMPARE(counter.openLines().size(), 1);
    // Column 2 of an open line is the price.
    QCOMPARE(counter.openLines().front().at(2).toDouble(), saved);
    // The lock does not stop the price auto-fill.
    counter.shell->writeOption(&Options::auto_input_price, true);
    p.e1->setText("6900000000042");
    p.yp1Click();
    QCOMPARE(p.e3->text(), QStringLiteral("12"));
}

void SalesTest::changeUpdatesTheLineTakenBack()
{
    Counter counter;
    SalesPanel &p = takeBackFirstOfTwo(counter);
    // Label27 shows while a line is under change.
    QVERIFY(p.Label27->isVisible());
    QVERIFY(!!counter.session().changing());
    // Taking back the line loads its quantity 1 and price 99 into the fields and puts focus on the
    // quantity.
    QCOMPARE(p.e2->text(), QStringLiteral("1"));
    QCOMPARE(p.e3->text(), QStringLiteral("99"));
    QCOMPARE(counter.focused(), p.e2);
    QCOMPARE(p.DBText1->text(), QStringLiteral("男士衬衫"));
    // Moving the grid selection does not change which line the change writes back to.
    p.ADOQuery6->setCurrentRow(1); // the selection moves on; the change still targets line 1
    p.e2->selectAll();
    Counter::type("4");
    Counter::press(Qt::Key_Return);
    Counter::type("95");
    Counter::press(Qt::Key_Return);
    // The shirt line is updated where it stands, 4 × 95 = 380, and stays first; the socks line is
    // untouched.
    QCOMPARE(counter.openLines(), (QList<QVariantList>{{counter.goods.shirtWhiteL, 4.0, 95.0, 380.0},
                                                      {counter.goods.socks, 2.0, 12.0, 24.0}}));
    QVERIFY(!counter.session().changing());
    QVERIFY(!p.Label27->isVisible());
    // 380 + 24 = 404.
    QCOMPARE(p.Label6->text(), QStringLiteral("404.0"));
}

void SalesTest::deleteLineUnderChangeThenSave()
{
    Counter counter;
    SalesPanel &p = takeBackFirstOfTwo(counter);
    // Delete asks first; No keeps the line.
    p.DBGridEh5->view()->setFocus();
    Counter::press(Qt::Key_Delete);
    // The prompter answers No to any question that was not scripted, so this first Delete keeps
    // both lines.
    QCOMPARE(counter.prompter.shown.back().caption, QStringLiteral("撤消商品提示"));
    QCOMPARE(counter.prompter.last(),
             QStringLiteral("确定撤消[男士衬衫(绿岸\r\n货号:A1001,颜色:白\r\n尺码为:L吗?\r\n\r\n提示:撤消后将不可恢复,只能重新输入.."));
    QCOMPARE(counter.openLines().size(), 2);
    // answer(true) scripts Yes for the next question, so the second Delete removes the shirt line.
    counter.prompter.answer(true);
    Counter::press(Qt::Key_Delete);
    QCOMPARE(counter.openLines().size(), 1);
    QCOMPARE(counter.focused(), p.e1);
    // Only the socks remain: 2 × 12 = 24.
    QCOMPARE(p.Label6->text(), QStringLiteral("24.0"));
    QVERIFY(!!counter.session().changing()); // deleting does not end the change
    // Saving while the change is still active adds the shirt again as a new line after the socks,
    // since its old line has gone.
    p.sp1Click();
    QCOMPARE(counter.openLines(), (QList<QVariantList>{{counter.goods.socks, 2.0, 12.0, 24.0},
                                                      {counter.goods.shirtWhiteL, 1.0, 99.0, 99.0}}));
}

void SalesTest::cancelBill()
{
    Counter counter;
    // A settled line (is_ok=1) on an older bill, written before start(), checks that cancelling
    // touches only the open bill.
    counter.db().execute("insert into saled_info(ck_no,g_id,s_amount,is_ok) values('20200101000000',1,1,1)");
    counter.start();
    SalesPanel &p = counter.sales();
    counter.sell("6900000000011", "1", "99");
    const QString bill = counter.bill();
    // sp4 cancels the bill; its tooltip and the group title both carry the bill number.
    QVERIFY(p.sp4->isEnabled());
    QCOMPARE(p.sp4->toolTip(), QStringLiteral("撤消帐单:[ ") + bill + QStringLiteral(" ]"));
    QCOMPARE(p.fgb6->title(), QStringLiteral("当前帐单:[ ") + bill + QStringLiteral(" ]正在进行中的销售清单"));
    // Unscripted, so the question gets No and the line stays.
    p.sp4Click(); // No
    QCOMPARE(counter.prompter.shown.back().caption, QStringLiteral("撤消帐单提示"));
    QCOMPARE(counter.prompter.last(), QStringLiteral("确定撤消[") + bill + QStringLiteral("]吗?\r\n\r\n提示:撤消后将删除该帐单.."));
    QCOMPARE(counter.openLines(bill).size(), 1);
    // The clock moves on a minute before the confirmed cancel, so the bill number taken afterwards
    // can differ from the one cancelled.
    counter.clock.advance(60);
    counter.prompter.answer(true);
    p.sp4Click();
    QVERIFY(counter.openLines(bill).isEmpty());
    QCOMPARE(counter.db().scalar("select count(*) from saled_info").toInt(), 1); // settled line stays
    // The expected new number comes from tillBillNumber for a fixed stamp, so the test follows
    // however that helper numbers bills.
    QCOMPARE(counter.bill(), tillBillNumber(counter.db(), QStringLiteral("20261213103100")));
    QCOMPARE(p.ADOQuery6->count(), 0);
    // With no lines left, the settle, cancel and hold buttons (sp3, sp4, sp5) are all disabled.
    QVERIFY(!p.sp3->isEnabled() && !p.sp4->isEnabled() && !p.sp5->isEnabled());
    QCOMPARE(p.fgb6->title(), QStringLiteral("当前没有帐单在销售..."));
    // An empty bill shows "0", not "0.0".
    QCOMPARE(p.Label6->text(), QStringLiteral("0"));
}

void SalesTest::holdAndSwitchBack()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    counter.sell("6900000000011", "1", "99");
    const QString first = counter.bill();
    counter.clock.advance(5);
    // QTRY_COMPARE below polls, because the held list may fill only after the key event has been
    // handled.
    Counter::press(Qt::Key_E, Qt::AltModifier); // the hold button's access key
    QTRY_COMPARE(p.lb1->count(), 1);
    QCOMPARE(p.lb1->item(0)->text(), first);
    QVERIFY(counter.bill() != first);
    QCOMPARE(p.ADOQuery6->count(), 0);
    // Holding keeps the lines open under the old bill number while a new bill starts.
    QCOMPARE(counter.openLines(first).size(), 1); // held lines stay open
    // Calling the timer handler directly shows the held-bills page tpg1 without waiting for the
    // timer.
    counter.window->Timer1Timer();
    QVERIFY(p.tpg1->isVisible());

    counter.sell("6900000000042", "2", "12");
    const QString second = counter.bill();
    p.lb1->setFocus();
    p.lb1->setCurrentRow(0);
    // Double-clicking a held bill makes it current, reloads its single line and returns focus to
    // the code field.
    p.lb1DblClick();
    QCOMPARE(counter.bill(), first);
    QCOMPARE(counter.focused(), p.e1);
    QCOMPARE(p.ADOQuery6->count(), 1);
    QCOMPARE(p.Label6->text(), QStringLiteral("99.0"));
    // The bill left behind is held too, so it can be taken up again.
    QCOMPARE(p.lb1->count(), 2);
    QCOMPARE(p.lb1->item(1)->text(), second);

    // Switching while a line is under change asks whether to save it first.
    p.DBGridEh5DblClick();
    p.e2->setText("3");
    // Yes to the question "save first?" on switching, so the change is written before the switch:
    // 3 × 99 = 297.
    counter.prompter.answer(true);
    p.lb1->setCurrentRow(1);
    p.lb1DblClick();
    QCOMPARE(counter.prompter.shown.back().caption, QStringLiteral("准备转换帐单提示"));
    QCOMPARE(counter.openLines(first), (QList<QVariantList>{{counter.goods.shirtWhiteL, 3.0, 99.0, 297.0}}));
    QCOMPARE(counter.bill(), second);
    // The switch ends the change either way.
    QVERIFY(!counter.session().changing());

    // Cancelling the current bill takes it off the list.
    counter.prompter.answer(true);
    p.sp4Click();
    QCOMPARE(p.lb1->count(), 1);
    QCOMPARE(p.lb1->item(0)->text(), first);
}

void SalesTest::settleHandsOverTheSavedTotal()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // Saved lines: 2 × 99 = 198.
    counter.sell("6900000000011", "2", "99");
    p.e1->setText("6900000000042");
    p.yp1Click();
    // After the scan focus is on the quantity, so 5 goes there; with price 12 the preview shows 5
    // × 12 = 60.0.
    Counter::type("5"); // the preview now shows the typed line
    p.e3->setText("12");
    QCOMPARE(p.Label6->text(), QStringLiteral("60.0"));
    // A visit to the history brings the bill total back.
    counter.window->mp2Click();
    counter.window->hp2->click();
    QCOMPARE(p.Label6->text(), QStringLiteral("198.0"));
    p.e1->setText("6900000000042");
    p.yp1Click();
    p.e2->setText("5");
    // A new unsaved line of 5 shows a preview of 0.0 here; checkout below still gets only the
    // saved 198.0.
    QCOMPARE(p.Label6->text(), QStringLiteral("0.0"));
    p.sp3->click();
    // Settling hands the saved total to the checkout panel, brings that panel to the front, hides
    // Panel1 and puts focus on e4.
    QCOMPARE(counter.checkout().Label25->text(), QStringLiteral("198.0"));
    QCOMPARE(counter.window->frontPanel(), static_cast<QWidget *>(&counter.checkout()));
    QVERIFY(!counter.window->Panel1->isVisible());
    QCOMPARE(counter.focused(), counter.checkout().e4);
}

// ---- counter traps ----------------------------------------------------------

void SalesTest::failedSaveSendsTheNextScanToTheCode_data()
{
    // Each row makes the save fail in a different way; shown is a piece of the one prompt that
    // must appear.
    QTest::addColumn<QVariant>("stock");    // invalid: no stock row
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("refuseWrites"); // the database refuses the line
    QTest::addColumn<QString>("shown");     // the message or error shown

    QTest::newRow("quantity 0") << QVariant(9.0) << "0" << false << "请输入出售数量,不能为0!";
    QTest::newRow("no stock row") << QVariant() << "1" << false << "]不存在,本次销售强制取消...";
    QTest::newRow("more than in stock") << QVariant(1.0) << "2" << false << "]库存数为:1件";
    // Stock 9 would allow the sale, so only the read-only database makes it fail.
    QTest::newRow("database refuses") << QVariant(9.0) << "1" << true << "只读";
}

void SalesTest::failedSaveSendsTheNextScanToTheCode()
{
    QFETCH(QVariant, stock);
    QFETCH(QString, quantity);
    QFETCH(bool, refuseWrites);
    QFETCH(QString, shown);
    Counter counter(stockOptions());
    if (stock.isValid())
        counter.shop.setStock(counter.goods.socks, stock.toDouble());
    counter.start();
    // Read-only is switched on after start() so that start-up can still write; the statement
    // depends on the engine, with query_only for SQLite and the PostgreSQL session setting
    // otherwise.
    if (refuseWrites)
        // The file (or the server database) turned read-only under the program.
        counter.db().execute(counter.db().engine() == EngineKind::Sqlite ? "PRAGMA query_only=1"
                                                                         : "set default_transaction_read_only=on");
    SalesPanel &p = counter.sales();
    counter.sell("6900000000042", quantity, "12");

    QCOMPARE(int(counter.prompter.shown.size()), 1);
    // contains() is used because shown is only a fragment of the full message; the full text is
    // printed on failure.
    QVERIFY2(counter.prompter.last().contains(shown), qPrintable(counter.prompter.last()));
    QVERIFY(counter.openLines().isEmpty());
    QCOMPARE(counter.focused(), p.e1);
    QCOMPARE(p.e1->selectedText(), QStringLiteral("6900000000042"));
    // The next scan replaces the code; it never lands in the price.
    Counter::type("6900000000035");
    QCOMPARE(p.e1->text(), QStringLiteral("6900000000035"));
    // The price keeps the 12 from the failed attempt while the new scan goes into the code field.
    QCOMPARE(p.e3->text(), QStringLiteral("12"));
}

void SalesTest::pasteMeetsTheKeyRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QKeySequence>("keys");
    // Every row starts from "7" fully selected, so a refused paste leaves "7" and an accepted one
    // replaces it.
    QTest::addColumn<QString>("text"); // the field held "7", all selected

    const QKeySequence ctrlV(Qt::CTRL | Qt::Key_V);
    const QKeySequence shiftInsert(Qt::SHIFT | Qt::Key_Insert);
    // A comma and an exponent are refused in the quantity; a plain "12.5" is taken as is.
    QTest::newRow("quantity, comma") << "e2" << "1,5" << ctrlV << "7";
    QTest::newRow("quantity, exponent") << "e2" << "1e308" << shiftInsert << "7";
    QTest::newRow("quantity, number") << "e2" << "12.5" << ctrlV << "12.5";
    // A quote and an emoji are refused in the price.
    QTest::newRow("price, quote") << "e3" << "'" << shiftInsert << "7";
    QTest::newRow("price, emoji") << "e3" << "3\U0001F600" << ctrlV << "7";
    // A barcode is a scan, never a price: it goes on to the code field (below).
    QTest::newRow("price, barcode") << "e3" << "6900000000011" << ctrlV << "0";
    // The cash field Edit1 on the checkout panel also refuses a comma but takes a negative amount.
    QTest::newRow("cash, comma") << "Edit1" << "1,5" << shiftInsert << "7";
    QTest::newRow("cash, negative") << "Edit1" << "-3" << ctrlV << "-3";
}

void SalesTest::pasteMeetsTheKeyRules()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, text);
    Counter counter;
    counter.start();
    // One line is sold first so the bill can be settled, since sp3 is disabled on an empty bill.
    counter.sell("6900000000042", "1", "12");
    counter.sales().e1->setText("6900000000035");
    // Scans the jeans so that a goods is chosen while the price and quantity fields are tested.
    counter.sales().yp1Click();
    if (field == QLatin1String("Edit1"))
        counter.sales().sp3->click();
    // Fields are found by object name across the whole window, so the rows name them as strings.
    auto *edit = counter.window->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->setText("7");
    edit->setFocus();
    edit->selectAll();
    QGuiApplication::clipboard()->setText(pasted);

    QTest::keySequence(edit, keys);

    QCOMPARE(edit->text(), text);
    QVERIFY(counter.prompter.shown.empty());
    // Only barcode-like pastes outside the cash field must be moved to the code field, with focus
    // following them.
    if (BillLines::looksLikeBarcode(pasted) && field != QLatin1String("Edit1")) {
        QCOMPARE(counter.sales().e1->text(), pasted);
        QCOMPARE(counter.focused(), counter.sales().e1);
    }
}

void SalesTest::tabReachesLinesAndHeldBills()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // The socks bill is held and a shirt bill becomes current, so the held list has an entry to
    // Tab to.
    counter.sell("6900000000042", "2", "12");
    const QString held = counter.bill();
    Counter::press(Qt::Key_E, Qt::AltModifier);
    counter.sell("6900000000011", "1", "99");
    // Shows the held-bills page directly so lb1 is visible and in the tab chain.
    counter.window->Timer1Timer();
    QVERIFY(p.tpg1->isVisible());

    p.e1->setFocus();
    // Tab order on the panel: code, quantity, price, lines grid, held list.
    const QList<QWidget *> chain{p.e2, p.e3, p.DBGridEh5->view(), p.lb1};
    for (QWidget *next : chain) {
        Counter::press(Qt::Key_Tab);
        QCOMPARE(counter.focused(), next);
    }
    Counter::press(Qt::Key_Backtab);
    QCOMPARE(counter.focused(), p.DBGridEh5->view());
    Counter::press(Qt::Key_Backtab);
    QCOMPARE(counter.focused(), p.e3);
    // Select all and copy work in the number fields.
    p.e2->setFocus();
    p.e2->setText("35");
    p.e2->deselect();
    // The key filter on the number fields still lets Ctrl+A and Ctrl+C through.
    Counter::press(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(p.e2->selectedText(), QStringLiteral("35"));
    Counter::press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("35"));

    // Enter in the lines takes the line back; Enter in the held list switches.
    p.DBGridEh5->view()->setFocus();
    // Enter in the lines grid takes the current line back for a change, as a double click does.
    Counter::press(Qt::Key_Return);
    QVERIFY(counter.session().changing());
    QCOMPARE(counter.focused(), p.e2);
    // With no picker open, Escape does nothing and focus stays on the quantity.
    Counter::press(Qt::Key_Escape); // nothing to close: stays
    p.lb1->setFocus();
    p.lb1->setCurrentRow(0);
    // The "save first?" question gets No, so the change is dropped and the held socks bill with
    // its one line becomes current.
    Counter::press(Qt::Key_Return); // the unscripted question answers No
    QCOMPARE(counter.bill(), held);
    QCOMPARE(p.ADOQuery6->count(), 1);
    QCOMPARE(counter.focused(), p.e1);
}

void SalesTest::escClosesThePickerWithoutChoosing()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // The first pass presses Escape in the picker grid (after Down), the second in the picker
    // search field.
    for (const bool inSearchField : {false, true}) {
        p.e1->setFocus();
        // Selecting all first makes the second pass replace the code instead of appending to it.
        p.e1->selectAll();
        Counter::type("nscs");
        Counter::press(Qt::Key_Return);
        QVERIFY(p.gb7->isVisible());
        if (inSearchField)
            p.e8->setFocus();
        else
            Counter::press(Qt::Key_Down);
        // Escape closes the picker without choosing: no goods stay loaded, the name label is empty
        // and the code is selected again for retyping.
        Counter::press(Qt::Key_Escape);
        QVERIFY(!p.gb7->isVisible());
        QVERIFY(!has_records(p.ADOQuery3));
        QCOMPARE(p.DBText1->text(), QString());
        QCOMPARE(counter.focused(), p.e1);
        QCOMPARE(p.e1->selectedText(), QStringLiteral("nscs"));
    }
    // Nothing was chosen, so nothing can be saved.
    p.sp1Click();
    QCOMPARE(counter.prompter.texts("message"), QStringList(QStringLiteral("请选择商品名称..")));
    QVERIFY(counter.openLines().isEmpty());
}

void SalesTest::switchWhileChangingEndsTheChange()
{
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    counter.sell("6900000000042", "2", "12");
    const QString first = counter.bill();
    // sp5 holds the socks bill, as Alt+E does in the other tests, and a new bill starts for the
    // shirt.
    p.sp5Click();
    counter.sell("6900000000011", "1", "99");
    p.DBGridEh5DblClick(); // the shirt taken back for change
    QVERIFY(p.Label27->isVisible());

    p.lb1->setCurrentRow(0);
    // The one question, save first, gets No: the change is dropped and its fields go back to 0.
    p.lb1DblClick(); // save first? No
    QCOMPARE(counter.prompter.texts("question").size(), 1);
    QCOMPARE(counter.bill(), first);
    QVERIFY(!counter.session().changing());
    QVERIFY(!p.Label27->isVisible());
    QVERIFY(!has_records(p.ADOQuery3));
    QCOMPARE(p.e2->text(), QStringLiteral("0"));
    QCOMPARE(p.e3->text(), QStringLiteral("0"));
    QCOMPARE(counter.focused(), p.e1);
    // Enter in the price now saves nothing into the other bill.
    p.e3->setFocus();
    Counter::press(Qt::Key_Return);
    QCOMPARE(counter.prompter.last(), QStringLiteral("请选择商品名称.."));
    QCOMPARE(counter.openLines(first), (QList<QVariantList>{{counter.goods.socks, 2.0, 12.0, 24.0}}));
}

void SalesTest::billsEndingInOneSecondStayApart()
{
    // The clock stands still: every bill ends in the same second.
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    // Without clock.advance every bill here gets the same second, yet each must have its own
    // number.
    counter.sell("6900000000042", "2", "12");
    const QString held = counter.bill();
    Counter::press(Qt::Key_E, Qt::AltModifier);
    const QString cancelled = counter.bill();
    QVERIFY(cancelled != held);
    counter.sell("6900000000011", "1", "99");
    counter.prompter.answer(true);
    // Cancels the shirt bill after a scripted Yes; the held socks bill must not be caught by it.
    p.sp4Click();
    // The held bill did not merge into the cancelled one.
    QCOMPARE(counter.openLines(held).size(), 1);
    QCOMPARE(p.lb1->count(), 1);

    // Settle the held bill, then sell again in the same second.
    p.lb1->setCurrentRow(0);
    p.lb1DblClick();
    p.sp3->click();
    // 100 in cash for a bill of 24; ssp1 settles after a scripted Yes.
    counter.checkout().Edit1->setText("100");
    counter.prompter.answer(true);
    counter.checkout().ssp1->click();
    // One checkout_info row under the held bill's number shows it was settled once.
    QCOMPARE(counter.db().scalar("select count(*) from checkout_info where ck_no=?", {held}).toInt(), 1);
    const QString next = counter.bill();
    QVERIFY(next != held);
    // The next sale opens a new bill, even within the same second.
    counter.sell("6900000000042", "5", "12");
    QCOMPARE(counter.openLines(next).size(), 1);
    // The settled bill still holds its quantity of 2; the later sale of 5 went to the new bill.
    QCOMPARE(joinedValues(counter.db(), "select s_amount from saled_info where ck_no=?", {held}),
             QStringLiteral("2"));
    // The settled total is 2 × 12 = 24.
    QCOMPARE(counter.db().scalar("select ck_total from checkout_info where ck_no=?", {held}).toDouble(), 24.0);
}

void SalesTest::heldBillsComeBackAfterACrash()
{
    Counter counter;
    Database &db = counter.db();
    // What a killed program leaves behind: three open bills.
    addOpenLine(db, "20261213090000", counter.goods.socks, 1, 12, "2026-12-13 09:00:05");
    addOpenLine(db, "20261213091000", counter.goods.jeans, 1, 50, "2026-12-13 09:12:00");
    addOpenLine(db, "20261213091000", counter.goods.socks, 3, 12, "2026-12-13 09:14:00");
    addOpenLine(db, "20261213090500", counter.goods.shirtWhiteL, 1, 99, "2026-12-13 09:06:00");
    counter.start();
    SalesPanel &p = counter.sales();

    // The bill with the largest number, which also holds the newest lines, becomes current; its
    // jeans 1 × 50 plus socks 3 × 12 total 86.0.
    QCOMPARE(counter.bill(), QStringLiteral("20261213091000"));
    QCOMPARE(p.ADOQuery6->count(), 2);
    QCOMPARE(p.Label6->text(), QStringLiteral("86.0"));
    QVERIFY(p.sp3->isEnabled());
    // The other two bills come back as held, in ascending number order, with no prompt.
    QCOMPARE(p.lb1->count(), 2);
    QCOMPARE(p.lb1->item(0)->text(), QStringLiteral("20261213090000"));
    QCOMPARE(p.lb1->item(1)->text(), QStringLiteral("20261213090500"));
    QVERIFY(p.tpg1->isVisible());
    QVERIFY(counter.prompter.shown.empty());
}

void SalesTest::optionsActAtOnce()
{
    Counter counter;
    counter.shop.setStock(counter.goods.socks, 7);
    counter.start();
    SalesPanel &p = counter.sales();
    // 2 × 12.25 = 24.5.
    counter.sell("6900000000042", "2", "12.25");
    QCOMPARE(p.Label6->text(), QStringLiteral("24.5"));
    QVERIFY(!p.fgb9->isVisible());
    // A socks line is in the fields at price 30 but not saved, so the later checks on e3 can see
    // what each option does to it.
    p.e1->setText("6900000000042");
    p.yp1Click();
    p.e3->setText("30");

    // checkup_type 1 drops the decimal part of the shown total: 24.5 becomes 24.
    counter.shell->writeOption(&Options::checkup_type, 1);
    QCOMPARE(p.Label6->text(), QStringLiteral("24")); // jiao and fen dropped
    // Switching admin on shows the stock box at once, with the 7 socks.
    counter.shell->writeOption(&Options::admin, true);
    QVERIFY(p.fgb9->isVisible());
    QCOMPARE(p.Label41->text(), QStringLiteral("7"));
    // Locking the price puts the list price 12 back over the typed 30 and makes the field
    // read-only; unlocking makes it editable again.
    counter.shell->writeOption(&Options::can_modidy, false);
    QCOMPARE(p.e3->text(), QStringLiteral("12"));
    QVERIFY(p.e3->isReadOnly());
    counter.shell->writeOption(&Options::can_modidy, true);
    QVERIFY(!p.e3->isReadOnly());
    // Add-up is read at each save.
    counter.shell->writeOption(&Options::sale_to_one, false);
    p.sp2Click();
    // With add-up now off, a second sale of socks makes a second line and not a merged one.
    counter.sell("6900000000042", "1", "12");
    QCOMPARE(counter.openLines().size(), 2);
    QVERIFY(counter.prompter.shown.empty());
}

void SalesTest::scanNeverBecomesAQuantityOrPrice_data()
{
    QTest::addColumn<bool>("inPrice");
    QTest::newRow("second scan in the quantity") << false;
    QTest::newRow("second scan in the price") << true;
}

void SalesTest::scanNeverBecomesAQuantityOrPrice()
{
    QFETCH(bool, inPrice);
    Counter counter;
    counter.start();
    SalesPanel &p = counter.sales();
    Counter::type("6900000000042");
    Counter::press(Qt::Key_Return);
    QCOMPARE(counter.focused(), p.e2);
    // The price row first moves on to the price field so the second scan lands there.
    if (inPrice) {
        Counter::type("2");
        Counter::press(Qt::Key_Return);
        QCOMPARE(counter.focused(), p.e3);
    }
    // The cashier scans the next goods before finishing this one.
    Counter::type("6900000000035");
    Counter::press(Qt::Key_Return);

    // It was taken as the next scan: the jeans are looked up, nothing sold.
    QCOMPARE(p.e1->text(), QStringLiteral("6900000000035"));
    QCOMPARE(p.DBText1->text(), QStringLiteral("牛仔裤"));
    QCOMPARE(counter.focused(), p.e2);
    QCOMPARE(p.e2->text(), QStringLiteral("0"));
    QCOMPARE(p.e3->text(), QStringLiteral("0"));
    QVERIFY(counter.openLines().isEmpty());
    QVERIFY(counter.prompter.shown.empty());
    // The long code must not have been read as a quantity or price in the preview.
    QVERIFY(!p.Label6->text().contains(QStringLiteral("69000")));
}

void SalesTest::tooLargeQuantityOrPriceRefused_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message"); // empty: sold
    // The rows test the boundaries: 9999 pieces and a price of 999999 sell, one more is refused.
    QTest::newRow("largest quantity") << "9999" << "1" << QString();
    QTest::newRow("quantity above 9999") << "10000" << "1"
                                         << QStringLiteral("数量 10000 太大了(最多 9999 件),请检查是否扫到了数量栏...");
    QTest::newRow("largest price") << "1" << "999999" << QString();
    QTest::newRow("price above 999999") << "1" << "1000000"
                                        << QStringLiteral("价格 1000000 太大了(最多 999999 元),请检查是否扫到了价格栏...");
}

void SalesTest::tooLargeQuantityOrPriceRefused()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, message);
    Counter counter;
    counter.start();
    counter.sell("6900000000035", quantity, price);
    // An empty message means the sale must pass with no prompt and one line.
    if (message.isEmpty()) {
        QVERIFY2(counter.prompter.shown.empty(), qPrintable(counter.prompter.last()));
        QCOMPARE(counter.openLines().size(), 1);
    } else {
        QCOMPARE(counter.prompter.texts("message"), QStringList{message});
        QVERIFY(counter.openLines().isEmpty());
        // As after any failed save, focus goes back to the code field.
        QCOMPARE(counter.focused(), counter.sales().e1);
    }
}

void SalesTest::fullWidthNumbersCount()
{
    // What a Chinese input method types counts as the ASCII number.
    Counter counter;
    counter.start();
    // Full-width digits and the full-width stop are read as their ASCII forms.
    counter.sell("6900000000035", QStringLiteral("２"), QStringLiteral("１２．５"));
    QVERIFY2(counter.prompter.shown.empty(), qPrintable(counter.prompter.last()));
    const QList<QVariantList> lines = counter.openLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().at(1).toDouble(), 2.0);
    QCOMPARE(lines.first().at(2).toDouble(), 12.5);
    // Amount 2 × 12.5 = 25.
    QCOMPARE(lines.first().at(3).toDouble(), 25.0);
}

// Builds main(), which creates the application object and runs every test slot of SalesTest.
QTEST_MAIN(SalesTest)
#include "tst_sales.moc"
