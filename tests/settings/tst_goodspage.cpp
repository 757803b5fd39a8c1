// The goods page on the real settings window: goods names with their short
// codes, the variant entry by keyboard and mouse, the pickers, the
// article-number filter, keeping the entries, modify and delete.

#include "settingsfixture.h"

#include "datagrid.h"
#include "ean13.h"
#include "recordset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Collects each item's text in list order, so a picker's contents can be checked with one
// QCOMPARE; an empty list gives an empty QStringList.
QStringList listEntries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->item(i)->text());
    return entries;
}

// Reads the named field of every row, in row order and as strings, so a whole column of a record
// set can be compared at once; with no rows the result is empty.
QStringList column(const RecordSet *set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set->count(); ++row)
        values.append(set->value(row, field).toString());
    return values;
}

// A shop with brands, colours, two size groups and the goods name 衬衫.
void fillPickLists(SettingsRoom &room)
{
    // The lists go into the same database the window reads when it opens, so this must run before
    // openGoodsPage.
    PickListBook lists(room.db());
    lists.addBrand(QStringLiteral("北极星"));
    lists.addBrand(QStringLiteral("绿岸"));
    lists.addColour(QStringLiteral("白"));
    lists.addColour(QStringLiteral("红"));
    lists.addSizeGroup(QStringLiteral("上衣"));
    // Sizes are added after their group, and in this order; sizePicker expects S, M, L in exactly
    // this order.
    for (const char *size : {"S", "M", "L"})
        lists.addSize(QString::fromLatin1(size), QStringLiteral("上衣"));
    lists.addSizeGroup(QStringLiteral("裤子"));
    for (const char *size : {"30", "32"})
        lists.addSize(QString::fromLatin1(size), QStringLiteral("裤子"));
    // Gives the variants panel a goods name to work under; tests that expect 衬衫 as the chosen name
    // depend on it.
    GoodsNames(room.db()).save(QStringLiteral("衬衫"), QStringLiteral("CS"));
}

// Opens the window first, then switches to the goods page; any data the test needs must already be
// stored by then.
void openGoodsPage(SettingsRoom &room)
{
    room.open();
    room.pickPage(SettingsWindow::Goods);
}

} // namespace

// Each slot builds its own SettingsRoom and database, so no state carries from one test to the
// next; each _data slot feeds rows to the test of the same name through QFETCH.
class GoodsPageTest : public QObject {
    Q_OBJECT
private slots:
    void shortCodeFilledWhileTyping_data();
    void shortCodeFilledWhileTyping();
    void goodsNameModes();
    void deleteGoodsNameAsksTwice_data();
    void deleteGoodsNameAsksTwice();
    void deleteOfSoldGoodsRefusedBeforeAsking();
    void variantByKeyboard();
    void variantWithoutPriceAsks();
    void enterInShortCodeSaves();
    void sizeGroupAddedReachesTheGoodsPage();
    void keepEntries_data();
    void keepEntries();
    void priceKeys();
    void colourPicker();
    void sizePicker();
    void pickersWithoutChoices();
    void articleNumberFilter();
    void modifyLoadsFromTheNarrowedList();
    void deleteVariantAsks_data();
    void deleteVariantAsks();
    void withoutGoodsName();
    void automaticBarcode();
};

// Each row pairs the typed name with the code expected in e7: Latin letters and digits pass
// through unchanged, and blanks around the name add nothing.
void GoodsPageTest::shortCodeFilledWhileTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("Chinese") << "男士衬衫" << "NSCS";
    QTest::newRow("Latin letters and digits pass") << "西服a1" << "XFa1";
    QTest::newRow("blanks around") << " 中国 " << "ZG";
}

void GoodsPageTest::shortCodeFilledWhileTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, code);
    SettingsRoom room;
    openGoodsPage(room);
    GoodsPage &page = room.goods();
    // The name is typed with e5 focused so that e7 follows each keystroke; for example, 男士衬衫
    // becomes NSCS.
    page.e5->setFocus();
    room.type(typed);
    QCOMPARE(page.e7->text(), code);
    // The code may be typed over; emptying the name empties it.
    room.press(Qt::Key_Return);
    // Return in e5 moves on to e7 rather than saving.
    QCOMPARE(room.focused(), page.e7);
    room.type(QStringLiteral("X"));
    // The code made from the name was selected: what is typed replaces it.
    QCOMPARE(page.e7->text(), QStringLiteral("X"));
    // Even after e7 was typed over, clearing e5 still empties it.
    page.e5->clear();
    QVERIFY(page.e7->text().isEmpty());
}

void GoodsPageTest::goodsNameModes()
{
    SettingsRoom room;
    GoodsNames names(room.db());
    // Two names are stored; the ones made by the page would be KZ and CS.
    names.save(QStringLiteral("裤子"), QStringLiteral("KZ"));
    // CSX differs from the CS the page would compute, so the check below can tell the stored code
    // from a recomputed one.
    names.save(QStringLiteral("衬衫"), QStringLiteral("CSX"));
    openGoodsPage(room);
    GoodsPage &page = room.goods();
    // Which name sits in row 1 depends on the list's order, so the test reads it back instead of
    // assuming it.
    page.ADOQuery4->setCurrentRow(1);
    const QString selected = page.ADOQuery4->value("g_name").toString();

    // fp3 switches the page into modifying the current row.
    page.fp3->click();
    QVERIFY(page.editing());
    QCOMPARE(page.e5->text(), selected);
    QCOMPARE(page.e7->text(), page.ADOQuery4->value("g_key").toString()); // the stored code, not the computed one
    QCOMPARE(page.Label11->text(), QStringLiteral("修改记录.."));
    QCOMPARE(page.fp4->text(), QStringLiteral("取消"));
    QVERIFY(!page.fp3->isEnabled());

    // Saving without a change finds the pair itself: refused, still modifying.
    page.fp1->click();
    // The unchanged name and code match the row being modified, so the save is refused with the
    // "already exists" text.
    QCOMPARE(room.prompter.last(), selected + QStringLiteral("已存在,请重新输入..."));
    QVERIFY(page.editing());
    // Reset brings the stored values back.
    page.e5->setText(QStringLiteral("别的"));
    page.fp2->click();
    QCOMPARE(page.e5->text(), selected);
    // Cancel returns to adding with empty entries.
    page.fp4->click();
    QVERIFY(!page.editing());
    QVERIFY(page.e5->text().isEmpty());
    QCOMPARE(page.Label11->text(), QStringLiteral("记录添加.."));
    QCOMPARE(page.fp4->text(), QStringLiteral("删除"));
    QVERIFY(page.fp3->isEnabled());

    // Rename by keyboard: Down in the code saves.
    page.fp3->click();
    // The old name is selected so the typed name replaces it, not extends it.
    page.e5->selectAll();
    room.type(QStringLiteral("上衣"));
    page.e7->setFocus();
    // The focus is in e7 and Down is pressed there, so the rename is saved without a button.
    room.press(Qt::Key_Down);
    QVERIFY(!page.editing());
    QVERIFY(column(page.ADOQuery4, "g_name").contains(QStringLiteral("上衣")));
    QVERIFY(!column(page.ADOQuery4, "g_name").contains(selected));
    // Still two names: the rename replaced the row, it did not add one.
    QCOMPARE(page.ADOQuery4->count(), 2);
}

void GoodsPageTest::deleteOfSoldGoodsRefusedBeforeAsking()
{
    SettingsRoom room;
    const qint64 brand = room.shop.addBrand(QStringLiteral("绿岸"));
    GoodsNames names(room.db());
    names.save(QStringLiteral("牛仔裤"), QStringLiteral("NZK"));
    // Returns the new variant's id, which the sale row below refers to through g_id.
    const qint64 jeans = room.shop.addGoods("牛仔裤", "NZK", brand, "B01", "蓝", "32", 129, "");
    // One sale line pointing at the variant is enough to make it count as in use, hence the "1条"
    // in the messages.
    room.db().execute("insert into saled_info(ck_no,g_id,s_amount,s_price,s_total,s_memo,is_ok) "
                      "values('20261213100000',?,1,129,129,'结帐完成',1)",
                      {jeans});
    openGoodsPage(room);
    GoodsPage &page = room.goods();
    page.fp4->click();
    // Exactly one prompt, a message and not a question: the refusal comes before any confirmation
    // is asked.
    QCOMPARE(int(room.prompter.shown.size()), 1);
    QCOMPARE(room.prompter.shown.at(0).kind, QStringLiteral("message"));
    QVERIFY2(room.prompter.last().startsWith(QStringLiteral("商品[牛仔裤]正被1条销售或库存记录使用,不能删除!")),
             qPrintable(room.prompter.last()));
    // The variant alike.
    room.variants().ft4->click();
    QCOMPARE(int(room.prompter.shown.size()), 2);
    QVERIFY2(room.prompter.last().startsWith(QStringLiteral("商品[牛仔裤 B01 蓝 32]正被1条")),
             qPrintable(room.prompter.last()));
    // Two goods_info rows remain: the one from names.save and the variant.
    QCOMPARE(room.db().scalar("select count(*) from goods_info where g_name='牛仔裤'").toInt(), 2);
    QCOMPARE(room.variants().ADOQuery7->count(), 1);
}

void GoodsPageTest::deleteGoodsNameAsksTwice_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("deleted");
    // The first "no" ends the dialogue, so only one question is shown; the second question appears
    // only after a "yes".
    QTest::newRow("no at the first") << QList<bool>{false} << 1 << false;
    QTest::newRow("no at the second") << QList<bool>{true, false} << 2 << false;
    QTest::newRow("yes at both") << QList<bool>{true, true} << 2 << true;
}

void GoodsPageTest::deleteGoodsNameAsksTwice()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, deleted);
    SettingsRoom room;
    const qint64 brand = room.shop.addBrand(QStringLiteral("绿岸"));
    GoodsNames names(room.db());
    names.save(QStringLiteral("衬衫"), QStringLiteral("CS"));
    names.save(QStringLiteral("裤子"), QStringLiteral("KZ"));
    room.shop.addGoods("衬衫", "CS", brand, "A01", "红", "L", 99, "");
    room.shop.addGoods("裤子", "KZ", brand, "B01", "蓝", "32", 120, "");
    openGoodsPage(room);
    GoodsPage &page = room.goods();
    QCOMPARE(page.ADOQuery4->value("g_name").toString(), QStringLiteral("衬衫"));
    // Answers are queued before the click because the prompts are answered in order from this
    // queue.
    for (bool answer : answers)
        room.prompter.answer(answer);
    page.fp4->click();

    // The same warning is appended to both questions.
    const QString warning = QStringLiteral("\r\n\r\n警告: 删除后,衬衫所有相应规格,尺码等相应记录自动删除!!");
    QCOMPARE(int(room.prompter.shown.size()), questions);
    QCOMPARE(room.prompter.shown.at(0).caption, QStringLiteral("删除提示"));
    QCOMPARE(room.prompter.shown.at(0).text, QStringLiteral("确定进行删除[衬衫]商品吗?") + warning);
    if (questions == 2) {
        QCOMPARE(room.prompter.shown.at(1).caption, QStringLiteral("再次删除提示"));
        QCOMPARE(room.prompter.shown.at(1).text, QStringLiteral("再次确定进行删除[衬衫]商品吗?") + warning);
    }
    // Deleting the name removes its own row together with its variant, so the count drops from 2
    // to 0.
    QCOMPARE(room.db().scalar("select count(*) from goods_info where g_name='衬衫'").toInt(), deleted ? 0 : 2);
    // The list keeps its row number: the next name and its variants show.
    const QString shown = deleted ? QStringLiteral("裤子") : QStringLiteral("衬衫");
    // Row 0 stays current, so after a delete the next name, 裤子, moves into it.
    QCOMPARE(page.ADOQuery4->value("g_name").toString(), shown);
    QCOMPARE(room.variants().GroupBox4->title(), QStringLiteral("【") + shown + QStringLiteral("】所属记录表"));
    // Each name has one variant, so the variants list holds one row whichever name is shown.
    QCOMPARE(room.variants().ADOQuery7->count(), 1);
}

void GoodsPageTest::enterInShortCodeSaves()
{
    SettingsRoom room;
    openGoodsPage(room);
    GoodsPage &page = room.goods();
    page.e5->setFocus();
    room.type(QStringLiteral("男士衬衫"));
    room.press(Qt::Key_Return);
    // Return moved to e7 with the computed code selected, so the NS typed next replaces NSCS
    // entirely.
    QCOMPARE(page.e7->selectedText(), QStringLiteral("NSCS"));
    room.type(QStringLiteral("NS"));
    room.press(Qt::Key_Return); // saves, as the button below does
    QCOMPARE(room.db().scalar(QStringLiteral("select g_key from goods_info where g_name='男士衬衫'")).toString(),
             QStringLiteral("NS"));
}

void GoodsPageTest::sizeGroupAddedReachesTheGoodsPage()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // A brand is chosen on the goods page before switching, to show below that refreshing its
    // lists keeps that choice.
    v.fcb1->setCurrentIndex(v.fcb1->findText(QStringLiteral("绿岸")));
    room.pickPage(SettingsWindow::BrandsColoursSizes);
    BrandsPage &brands = room.brands();

    brands.c3->setText(QStringLiteral("鞋"));
    // The new group 鞋 is taken from c3.
    brands.FlatSpeedButton15->click();
    // The new group is the chosen one: the size typed next goes into it.
    QCOMPARE(brands.fcb5->currentText(), QStringLiteral("鞋"));
    QCOMPARE(room.focused(), brands.c4);
    room.type(QStringLiteral("42"));
    brands.FlatSpeedButton17->click();
    // The new size goes only to 鞋; 上衣 keeps its three sizes.
    QCOMPARE(PickListBook(room.db()).sizesOf(QStringLiteral("鞋")), QStringList{QStringLiteral("42")});
    QCOMPARE(PickListBook(room.db()).sizesOf(QStringLiteral("上衣")), (QStringList{"S", "M", "L"}));

    // Another brand added: the goods page offers the group at once and keeps
    // the brand it had chosen.
    brands.c1->setText(QStringLiteral("海澜"));
    // Adding a brand refreshes the goods page's lists: fcb3 now also offers the group 鞋, added
    // just before.
    brands.FlatSpeedButton12->click();
    QVERIFY(v.fcb3->findText(QStringLiteral("鞋")) >= 0);
    QVERIFY(v.fcb1->findText(QStringLiteral("海澜")) >= 0);
    QCOMPARE(v.fcb1->currentText(), QStringLiteral("绿岸"));
}

void GoodsPageTest::variantWithoutPriceAsks()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    v.t1->setText(QStringLiteral("A02"));
    // t5 is emptied so that no price is given.
    v.t5->clear();
    room.prompter.answer(false);
    // With "no", nothing is saved and the focus goes to t5 so a price can be entered.
    v.ft1Click();
    QCOMPARE(room.prompter.texts(QStringLiteral("question")), QStringList{QStringLiteral("没有输入售价,按售价 0 元保存吗?")});
    QCOMPARE(room.variantRows(), QStringList{});
    QCOMPARE(room.focused(), v.t5);

    room.prompter.answer(true);
    v.ft1Click();
    QCOMPARE(room.variantRows().size(), 1);
    // Rows read brand/article/colour/size/barcode/price; only the tail is checked, and the price
    // is stored as 0.
    QVERIFY(room.variantRows().first().endsWith(QStringLiteral("/A02////0")));
}

void GoodsPageTest::variantByKeyboard()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    QCOMPARE(v.Label51->text(), QStringLiteral("商品类别:衬衫"));
    QCOMPARE(v.GroupBox1->title(), QStringLiteral("对【衬衫】的子记录名称操作"));

    v.fcb1->setFocus();
    // Brands are listed as stored by fillPickLists: 北极星 first, then 绿岸.
    room.press(Qt::Key_Down); // 北极星 -> 绿岸
    room.press(Qt::Key_Return);
    QCOMPARE(room.focused(), v.t1);
    room.type(QStringLiteral("A01"));
    room.press(Qt::Key_Return);
    QCOMPARE(room.focused(), v.t2);
    // Up and Down step between t1 and t2, so Down returns to t2 before the colour is typed.
    room.press(Qt::Key_Up);
    QCOMPARE(room.focused(), v.t1);
    room.press(Qt::Key_Down);
    room.type(QStringLiteral("红"));
    room.press(Qt::Key_Return);
    QCOMPARE(room.focused(), v.t3);
    room.type(QStringLiteral("xl"));
    room.press(Qt::Key_Return);
    QCOMPARE(room.focused(), v.t4);
    QCOMPARE(v.t3->text(), QStringLiteral("XL")); // upper-cased on leaving
    room.type(QStringLiteral("6901234567892"));
    // The scanner's Enter goes on to the price; nothing is saved yet.
    room.press(Qt::Key_Return);
    QCOMPARE(room.focused(), v.t5);
    QCOMPARE(room.variantRows(), QStringList{});
    v.t5->selectAll();
    // Full-width digits are stored as 128, as the row below shows.
    room.type(QStringLiteral("１２８")); // full-width, from a Chinese input method
    room.press(Qt::Key_Return); // saves
    QVERIFY2(room.prompter.shown.empty(), qPrintable(room.prompter.last()));
    QCOMPARE(room.variantRows(), QStringList{"绿岸/A01/红/XL/6901234567892/128"});
    QCOMPARE(column(v.ADOQuery7, "g_type"), QStringList{"A01"});
    // Ready for the next one.
    QCOMPARE(room.focused(), v.t1);
    for (QLineEdit *edit : {v.t1, v.t2, v.t3, v.t4})
        QVERIFY(edit->text().isEmpty());
    // After a save the entries are emptied and the price goes back to 0, ready for the next
    // variant.
    QCOMPARE(v.t5->text(), QStringLiteral("0"));
    QVERIFY(v.ft3->isEnabled());

    // Up from the article number goes back to the brand.
    room.press(Qt::Key_Up);
    QCOMPARE(room.focused(), v.fcb1);
    // The same barcode again is refused on adding, the barcode handed back.
    v.t1->setText(QStringLiteral("A02"));
    v.t4->setText(QStringLiteral("6901234567892"));
    // The barcode already belongs to the saved A01 variant, so this second add is refused.
    v.ft1->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("条形码已重复,请重新输入..."));
    QCOMPARE(room.focused(), v.t4);
    // The refused barcode is selected in t4 so that typing replaces it; still only one row exists.
    QCOMPARE(v.t4->selectedText(), QStringLiteral("6901234567892"));
    QCOMPARE(room.variantRows().size(), 1);
}

void GoodsPageTest::keepEntries_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("entries emptied") << false;
    QTest::newRow("entries kept") << true;
}

void GoodsPageTest::keepEntries()
{
    QFETCH(bool, keep);
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // ck1 decides whether the entries survive a save.
    v.ck1->setChecked(keep);
    v.t1->setText(QStringLiteral("A01"));
    v.t2->setText(QStringLiteral("红"));
    v.t3->setText(QStringLiteral("S"));
    v.t5->setText(QStringLiteral("99"));
    v.ft1->click();
    const QStringList after{v.t1->text(), v.t2->text(), v.t3->text(), v.t4->text(), v.t5->text()};
    // With keeping on, every entry stays and t4 stays empty because no barcode was typed; without
    // it, the entries are emptied and the price is reset to 0.
    const QStringList expected = keep ? QStringList{"A01", "红", "S", "", "99"} : QStringList{"", "", "", "", "0"};
    QCOMPARE(after, expected);
    if (!keep)
        return;
    // The next size of the same article needs only the size; the list stays narrowed to it.
    v.t3->setText(QStringLiteral("M"));
    v.ft1->click();
    QCOMPARE(room.variantRows(), (QStringList{"北极星/A01/红/S//99", "北极星/A01/红/M//99"}));
    QCOMPARE(v.ADOQuery7->count(), 2);
    // The list stays narrowed to article A01, so it shows both saved sizes and the title names the
    // article.
    QCOMPARE(v.GroupBox4->title(), QStringLiteral("【衬衫】的货号:[A01]所属记录表"));
}

void GoodsPageTest::priceKeys()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    v.t5->setFocus();
    v.t5->selectAll();
    // Letters, the minus sign, 元 and x are dropped while a single dot is kept: "1a2-元.5x" becomes
    // "12.5".
    room.type(QStringLiteral("1a2-元.5x"));
    QCOMPARE(v.t5->text(), QStringLiteral("12.5"));
    // Backspace still works normally and removes the last character.
    room.press(Qt::Key_Backspace);
    QCOMPARE(v.t5->text(), QStringLiteral("12."));
    // A price that is no number is stored, and shown, as 0 once the owner
    // says so.
    v.t1->setText(QStringLiteral("A01"));
    // A lone dot is no number, so saving asks the same question as an empty price; with "yes" the
    // price is stored as 0.
    v.t5->setText(QStringLiteral("."));
    room.prompter.answer(true);
    v.ft1->click();
    QCOMPARE(room.prompter.texts(QStringLiteral("question")).size(), 1);
    QCOMPARE(room.variantRows(), QStringList{"北极星/A01////0"});
}

void GoodsPageTest::colourPicker()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // The colour picker stays hidden until t2 is double-clicked.
    QVERIFY(v.fcb2->isHidden());
    QTest::mouseDClick(v.t2, Qt::LeftButton);
    QVERIFY(v.fcb2->isVisible());
    QCOMPARE(v.fcb2->geometry(), v.t2->geometry()); // lies over the colour entry
    // The drop-down is closed so that the keys below go to fcb2 itself.
    v.fcb2->hidePopup();
    QCOMPARE(room.focused(), v.fcb2);
    // Down moves from 白, the first colour, to 红.
    room.press(Qt::Key_Down);
    room.press(Qt::Key_Return); // takes the colour and moves on
    QCOMPARE(v.t2->text(), QStringLiteral("红"));
    QVERIFY(v.fcb2->isHidden());
    QCOMPARE(room.focused(), v.t3);

    // Escape in a pick list goes back to the colour and closes the picker.
    QTest::mouseDClick(v.t2, Qt::LeftButton);
    v.fcb2->hidePopup();
    // Escape leaves t2 with the colour it already had.
    room.press(Qt::Key_Escape);
    QVERIFY(v.fcb2->isHidden());
    QCOMPARE(room.focused(), v.t2);
    QCOMPARE(v.t2->text(), QStringLiteral("红"));
}

void GoodsPageTest::sizePicker()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    QTest::mouseDClick(v.t3, Qt::LeftButton);
    QVERIFY(v.f1->isVisible());
    // The first group, 上衣, is chosen on opening, and the list holds its sizes with the focus in
    // it.
    QCOMPARE(v.fcb3->currentText(), QStringLiteral("上衣"));
    QCOMPARE(listEntries(v.lb1), (QStringList{"S", "M", "L"}));
    QCOMPARE(room.focused(), v.lb1);
    // Beside the size entry, reaching over the list to its left.
    QVERIFY(v.f1->geometry().left() < v.GroupBox1->geometry().left());
    QVERIFY(v.f1->geometry().right() > v.GroupBox1->geometry().left());
    // Down moves from S to M; Return takes M, closes the picker and returns to t3.
    room.press(Qt::Key_Down);
    room.press(Qt::Key_Return);
    QCOMPARE(v.t3->text(), QStringLiteral("M"));
    QVERIFY(v.f1->isHidden());
    QCOMPARE(room.focused(), v.t3);

    // Enter in the group list loads its sizes; a click takes one.
    QTest::mouseDClick(v.t3, Qt::LeftButton);
    v.fcb3->setFocus();
    // Down in fcb3 moves from 上衣 to 裤子; Return loads that group's sizes and moves into the list.
    room.press(Qt::Key_Down);
    room.press(Qt::Key_Return);
    QCOMPARE(listEntries(v.lb1), (QStringList{"30", "32"}));
    QCOMPARE(room.focused(), v.lb1);
    QListWidgetItem *last = v.lb1->item(1);
    // A single click on the second item, 32, takes it at once and closes f1.
    QTest::mouseClick(v.lb1->viewport(), Qt::LeftButton, {}, v.lb1->visualItemRect(last).center());
    QCOMPARE(v.t3->text(), QStringLiteral("32"));
    QVERIFY(v.f1->isHidden());

    // A group without sizes offers a hint, which is no size to take.
    PickListBook(room.db()).addSizeGroup(QStringLiteral("鞋"));
    v.Button1Click();
    QTest::mouseDClick(v.t3, Qt::LeftButton);
    v.fcb3->setCurrentIndex(v.fcb3->findText(QStringLiteral("鞋")));
    v.l1->click();
    QCOMPARE(listEntries(v.lb1), QStringList{"没有默认尺码,请手工输入..."});
    v.l2->click();
    // t3 still holds 32 and the picker is closed: the hint never becomes a size.
    QCOMPARE(v.t3->text(), QStringLiteral("32"));
    QVERIFY(v.f1->isHidden());
}

void GoodsPageTest::pickersWithoutChoices()
{
    SettingsRoom room;
    GoodsNames(room.db()).save(QStringLiteral("衬衫"), QStringLiteral("CS"));
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // With no brands stored, fcb1 shows a placeholder text instead of an empty choice.
    QCOMPARE(v.fcb1->currentText(), QStringLiteral("没有品牌选择"));
    // With no colours or size groups, double-clicks only show a message and open no picker.
    QTest::mouseDClick(v.t2, Qt::LeftButton);
    QCOMPARE(room.prompter.last(), QStringLiteral("没有默认颜色,请手工输入颜色..."));
    QVERIFY(v.fcb2->isHidden());
    QTest::mouseDClick(v.t3, Qt::LeftButton);
    QCOMPARE(room.prompter.last(), QStringLiteral("没有尺码分组,请手工输入尺码..."));
    QVERIFY(v.f1->isHidden());
    // Without a brand the variant is kept under the reserved one.
    v.t1->setText(QStringLiteral("A01"));
    v.ft1->click();
    // The placeholder is no brand, so the variant is stored under 无品牌.
    QCOMPARE(room.variantRows(), QStringList{"无品牌/A01////0"});
    QCOMPARE(v.ADOQuery7->count(), 1);
}

void GoodsPageTest::articleNumberFilter()
{
    SettingsRoom room;
    fillPickLists(room);
    const qint64 brand = room.db().scalar("select c_id from class_info where c_name='绿岸'").toLongLong();
    // Five variants of one name: two share A01, and XA0% holds a literal percent sign for the
    // check below.
    for (const char *type : {"A01", "A01", "A02", "B01", "XA0%"})
        room.shop.addGoods("衬衫", "CS", brand, QString::fromLatin1(type), "红", "L", 99, "");
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    QCOMPARE(v.ADOQuery7->count(), 5);
    v.t1->setFocus();
    room.type(QStringLiteral("A0"));
    // The filter matches anywhere in the article number: XA0% matches, B01 does not.
    QCOMPARE(column(v.ADOQuery7, "g_type"), (QStringList{"A01", "A01", "A02", "XA0%"}));
    QCOMPARE(v.GroupBox4->title(), QStringLiteral("【衬衫】的货号:[A0]所属记录表"));
    room.type(QStringLiteral("%"));
    // As a wildcard, A0% would also have matched A01 and A02; only XA0% contains the exact text.
    QCOMPARE(column(v.ADOQuery7, "g_type"), QStringList{"XA0%"}); // % is a character here
    v.t1->clear();
    // Emptying t1 brings back all five rows and the plain title.
    QCOMPARE(v.ADOQuery7->count(), 5);
    QCOMPARE(v.GroupBox4->title(), QStringLiteral("【衬衫】所属记录表"));
}

void GoodsPageTest::modifyLoadsFromTheNarrowedList()
{
    SettingsRoom room;
    fillPickLists(room);
    const qint64 brand = room.db().scalar("select c_id from class_info where c_name='绿岸'").toLongLong();
    // This barcode is used below to provoke a duplicate when modifying the second variant.
    room.shop.addGoods("衬衫", "CS", brand, "A01", "红", "S", 99, "2000000000015");
    const qint64 second = room.shop.addGoods("衬衫", "CS", brand, "A01", "白", "M", 109, "");
    // Brand 0 is not in class_info; this variant shows under the reserved brand.
    room.shop.addGoods("衬衫", "CS", 0, "B01", "红", "L", 59, "");
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    v.ADOQuery7->setCurrentRow(1);
    // Row 1, the second variant, is current, yet modifying sets t1 to A01 and narrows the list to
    // two rows; the first of them, 红/S/99, is the one loaded.
    v.ft3->click();
    // Setting the article number narrows the list; its first row is loaded.
    QVERIFY(v.editing());
    QCOMPARE(v.ADOQuery7->count(), 2);
    QCOMPARE(v.t2->text(), QStringLiteral("红"));
    QCOMPARE(v.t5->text(), QStringLiteral("99"));
    QCOMPARE(v.fcb1->currentText(), QStringLiteral("绿岸"));
    QCOMPARE(v.Label47->text(), QStringLiteral("修改记录.."));
    QCOMPARE(v.ft4->text(), QStringLiteral("取消"));
    QVERIFY(!v.ft3->isEnabled());
    // Choosing the wanted row and resetting loads that one.
    v.ADOQuery7->setCurrentRow(1);
    v.ft2->click();
    QCOMPARE(v.t2->text(), QStringLiteral("白"));
    QCOMPARE(v.t3->text(), QStringLiteral("M"));
    QCOMPARE(v.t5->text(), QStringLiteral("109"));

    // Saving unchanged values finds the same record and is refused; the page stays in modify.
    v.ft1->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("记录内容已存在,请重新输入..."));
    QVERIFY(v.editing());
    // A modified variant may not take another's barcode: refused as on adding.
    v.t4->setText(QStringLiteral("2000000000015"));
    v.t5->setText(QStringLiteral("119"));
    v.ft1->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("条形码已重复,请重新输入..."));
    QVERIFY(v.editing());
    QCOMPARE(room.focused(), v.t4);
    // The refused save left the stored price at 109.
    QCOMPARE(room.db().scalar("select s_price from goods_info where g_id=?", {second}).toDouble(), 109.0);
    v.t4->setText(QStringLiteral("2000000000022"));
    v.ft1->click();
    QVERIFY(!v.editing());
    // With an unused barcode the save goes through: the price and barcode are updated and modify
    // ends.
    QCOMPARE(room.db().scalar("select s_price from goods_info where g_id=?", {second}).toDouble(), 119.0);
    QCOMPARE(room.db().scalar("select barcode from goods_info where g_id=?", {second}).toString(),
             QStringLiteral("2000000000022"));
    // A variant of the reserved brand selects the first brand.
    v.ADOQuery7->setCurrentRow(2);
    v.ft3->click();
    QCOMPARE(v.t1->text(), QStringLiteral("B01"));
    // Brand 0 is not in the list, so index 0, the first brand, is chosen.
    QCOMPARE(v.fcb1->currentIndex(), 0);
    v.ft4->click(); // cancel
    QVERIFY(!v.editing());
    QCOMPARE(v.ft4->text(), QStringLiteral("删除"));
}

void GoodsPageTest::deleteVariantAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void GoodsPageTest::deleteVariantAsks()
{
    QFETCH(bool, answer);
    SettingsRoom room;
    fillPickLists(room);
    room.shop.addGoods("衬衫", "CS", 0, "A01", "红", "S", 99, "");
    // Its id is used below to check whether this row still exists after the answer.
    const qint64 second = room.shop.addGoods("衬衫", "CS", 0, "A01", "红", "M", 99, "");
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // Row 1 is the second variant, size M.
    v.ADOQuery7->setCurrentRow(1);
    room.prompter.answer(answer);
    v.ft4->click();
    // A single question without the warning, unlike deleting a goods name.
    QCOMPARE(room.prompter.shown.back().caption, QStringLiteral("删除提示"));
    QCOMPARE(room.prompter.last(), QStringLiteral("确定进行删除[衬衫]商品吗?"));
    QCOMPARE(room.db().scalar("select count(*) from goods_info where g_id=?", {second}).toInt(), answer ? 0 : 1);
    // Only the chosen row goes; the other A01 variant stays listed.
    QCOMPARE(v.ADOQuery7->count(), answer ? 1 : 2);
}

void GoodsPageTest::withoutGoodsName()
{
    SettingsRoom room;
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    v.t1->setFocus();
    room.type(QStringLiteral("A01"));
    // Saving without any goods name is refused, and the focus goes to e5 so one can be entered.
    v.ft1->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("商品类别没有打开或者输入,请添加..."));
    QCOMPARE(room.focused(), room.goods().e5);
    // FlatSpeedButton16 is refused too and writes nothing to t4.
    v.FlatSpeedButton16->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("当前商品分类不存在,请添加后再进行操作..."));
    QVERIFY(v.t4->text().isEmpty());
    QVERIFY(room.variantRows().isEmpty());
    QCOMPARE(v.Label51->text(), QStringLiteral("没有类别进行处理"));
}

void GoodsPageTest::automaticBarcode()
{
    SettingsRoom room;
    fillPickLists(room);
    openGoodsPage(room);
    VariantsPanel &v = room.variants();
    // FlatSpeedButton16 fills t4 with a code that has to pass the EAN-13 check.
    v.FlatSpeedButton16->click();
    const QString first = v.t4->text();
    QVERIFY2(ean13::isValid(first), qPrintable(first));
    v.t1->setText(QStringLiteral("A01"));
    v.ft1->click();
    // The save emptied the entries, so the article number is set again.
    v.t1->setText(QStringLiteral("A01"));
    v.t3->setText(QStringLiteral("M"));
    v.FlatSpeedButton16->click();
    const QString second = v.t4->text();
    QVERIFY(ean13::isValid(second));
    // Two codes made one after the other must differ, or the second save would be refused as a
    // duplicate barcode.
    QVERIFY(second != first);
    v.ft1->click();
    QVERIFY2(room.prompter.shown.empty(), qPrintable(room.prompter.last()));
    // Both codes are stored, in the order the variants were saved.
    QCOMPARE(column(v.ADOQuery7, "barcode"), (QStringList{first, second}));
}

// QTEST_MAIN creates the application object and runs every private slot in order; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(GoodsPageTest)
#include "tst_goodspage.moc"
