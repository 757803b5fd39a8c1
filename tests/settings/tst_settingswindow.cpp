// The settings window's frame (pages, tabs, member-card tab, page choice,
// a fresh state on every opening) and page 0 with the brands, colours and
// size groups, on the real window.

#include "settingsfixture.h"

#include "cardspage.h"
#include "datagrid.h"
#include "ratespage.h"
#include "recordset.h"
#include "salespeoplepage.h"
#include "textlimits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Collects the item texts of a combo box in index order, so a whole list can be checked with one
// QCOMPARE; an empty combo gives an empty list.
QStringList comboEntries(const QComboBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    return entries;
}

// Reads one field of every row of a record set as text, in row order, so the contents of a list
// can be compared at once.
QStringList column(const RecordSet *set, const QString &field)
{
    QStringList values;
    for (int row = 0; row < set->count(); ++row)
        values.append(set->value(row, field).toString());
    return values;
}

} // namespace

// Test cases for the settings window; each case builds its own SettingsRoom, so nothing carries
// from one case to the next, and each _data slot feeds rows to the case after it.
class SettingsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void pagesAndTabs();
    void memberCardTabFollowsOptions();
    void pageChosenOnlyByUser();
    void everyOpeningStartsAfresh();
    void brandsAndColoursFeedTheGoodsPage_data();
    void brandsAndColoursFeedTheGoodsPage();
    void brandInUseRefusedOnThePage();
    void sizeGroupsAndSizes();
    void deleteSizeGroupAsksWithCount_data();
    void deleteSizeGroupAsksWithCount();
    void everyEntryHasItsLength();
    void longStoredTextsNeverWidenTheWindow();
};

// Checks the frame as it opens: title, application modality, maximised state, then for every one
// of the PageCount tabs its caption, a non-null icon and the object name of its page. The names
// are not in numeric order, so page 0 is TabSheet6.
void SettingsWindowTest::pagesAndTabs()
{
    SettingsRoom room;
    SettingsWindow &w = room.open();
    QCOMPARE(w.windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(w.windowModality(), Qt::ApplicationModal);
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    const QStringList captions{"品牌与颜色和常规尺码设置", "商品及货号等信息设置", "默认折扣及其它设置",
                               "营业员设置",               "会员卡号设置",         "打印设置"};
    const QStringList names{"TabSheet6", "TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
    QCOMPARE(w.PageControl1->count(), SettingsWindow::PageCount);
    for (int i = 0; i < SettingsWindow::PageCount; ++i) {
        QCOMPARE(w.PageControl1->tabText(i), captions.at(i));
        QVERIFY(!w.PageControl1->tabIcon(i).isNull());
        QCOMPARE(w.page(i)->objectName(), names.at(i));
    }
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    // Only the first tab's rectangle is measured, against a floor of 35 px.
    QVERIFY(w.PageControl1->tabBar()->tabRect(0).height() >= 35);
    // The entries start empty; an empty catalogue leaves nothing to work on.
    for (QLineEdit *edit : {room.brands().c1, room.brands().c2, room.brands().c3, room.brands().c4})
        QVERIFY(edit->text().isEmpty());
    // With no goods in the catalogue, the variants page shows its no-category label, fp3 and fp4
    // on the goods page stay disabled and ADOQuery7 is not opened.
    QCOMPARE(room.variants().Label51->text(), QStringLiteral("没有类别进行处理"));
    QVERIFY(!room.goods().fp3->isEnabled());
    QVERIFY(!room.goods().fp4->isEnabled());
    QVERIFY(!room.variants().ADOQuery7->isOpen());
}

// The member-card tab's visibility follows the vipscore option. Writing the option through the
// shell while the window is open switches the tab both ways.
void SettingsWindowTest::memberCardTabFollowsOptions()
{
    SettingsRoom room;
    SettingsWindow &w = room.open();
    QVERIFY(!w.PageControl1->isTabVisible(SettingsWindow::MemberCards));
    room.shell->writeOption(&Options::vipscore, true);
    QVERIFY(w.PageControl1->isTabVisible(SettingsWindow::MemberCards));
    room.shell->writeOption(&Options::vipscore, false);
    QVERIFY(!w.PageControl1->isTabVisible(SettingsWindow::MemberCards));

    // A window opened with member functions on shows the tab from the start.
    room.shell->writeOption(&Options::vipscore, true);
    // The check is made on the window returned by a second open(), not on w.
    QVERIFY(room.open().PageControl1->isTabVisible(SettingsWindow::MemberCards));
}

// setActivePage moves the current index without emitting pageChosen. pickPage stands for the
// user's choice and emits the signal once, with the page index as its first argument.
void SettingsWindowTest::pageChosenOnlyByUser()
{
    SettingsRoom room;
    SettingsWindow &w = room.open();
    QSignalSpy chosen(&w, &SettingsWindow::pageChosen);
    w.setActivePage(SettingsWindow::PrintSettings);
    QCOMPARE(w.PageControl1->currentIndex(), int(SettingsWindow::PrintSettings));
    QCOMPARE(chosen.count(), 0);
    room.pickPage(SettingsWindow::Goods);
    QCOMPARE(w.PageControl1->currentIndex(), int(SettingsWindow::Goods));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), int(SettingsWindow::Goods));
}

// Leaves the window in a changed state: brand text typed, another page chosen, and the goods and
// variants pages both editing after fp3 and ft3. It then closes the window. The next open() must
// show page 0 with empty entries, neither page editing, both add-mode labels and t5 back at 0.
void SettingsWindowTest::everyOpeningStartsAfresh()
{
    SettingsRoom room;
    // One goods row is needed so fp3 can be clicked; pagesAndTabs shows it disabled on an empty
    // catalogue.
    room.shop.addGoods("衬衫", "CS", 0, "A01", "红", "L", 99, "");
    room.open();
    room.brands().c1->setText(QStringLiteral("北极星"));
    room.pickPage(SettingsWindow::Goods);
    room.goods().fp3->click();
    room.variants().ft3->click();
    QVERIFY(room.goods().editing());
    QVERIFY(room.variants().editing());
    QPointer<SettingsWindow> first = room.window;
    first->close();
    // QTRY_VERIFY keeps the event loop running until the guarded pointer clears, because a widget
    // deleted on close goes through a later deletion rather than inside close().
    QTRY_VERIFY(!first); // freed on close

    SettingsWindow &w = room.open();
    QCOMPARE(w.PageControl1->currentIndex(), 0);
    QVERIFY(room.brands().c1->text().isEmpty());
    QVERIFY(!room.goods().editing());
    QVERIFY(!room.variants().editing());
    QCOMPARE(room.goods().Label11->text(), QStringLiteral("记录添加.."));
    QCOMPARE(room.variants().Label47->text(), QStringLiteral("记录添加.."));
    QVERIFY(room.goods().e5->text().isEmpty());
    QCOMPARE(room.variants().t5->text(), QStringLiteral("0"));
}

// Runs the same scenario once for the brand list and once for the colour list; the bool picks the
// set of widgets and queries.
void SettingsWindowTest::brandsAndColoursFeedTheGoodsPage_data()
{
    QTest::addColumn<bool>("brand");
    QTest::newRow("brand") << true;
    QTest::newRow("colour") << false;
}

// Names typed into the entry and confirmed with Return must reach the page's record set and the
// matching combo on the variants page. A duplicate must be refused with a prompt and left
// selected. Removing an unused name must update both lists at once.
void SettingsWindowTest::brandsAndColoursFeedTheGoodsPage()
{
    QFETCH(bool, brand);
    SettingsRoom room;
    room.open();
    BrandsPage &page = room.brands();
    // The two lists use parallel widgets. Brands use c1, ADOQuery8, DBText6, FlatSpeedButton11 and
    // fcb1; colours use c2, ADOQuery9, DBText7, FlatSpeedButton13 and fcb2.
    QLineEdit *entry = brand ? page.c1 : page.c2;
    QComboBox *offered = brand ? room.variants().fcb1 : room.variants().fcb2;
    RecordSet *list = brand ? page.ADOQuery8 : page.ADOQuery9;
    QLabel *shown = brand ? page.DBText6 : page.DBText7;
    QPushButton *remove = brand ? page.FlatSpeedButton11 : page.FlatSpeedButton13;
    // Before anything is added, the variants combo holds one placeholder entry instead of being
    // empty.
    QCOMPARE(comboEntries(offered), QStringList{brand ? "没有品牌选择" : "没有默认颜色"});

    // Typed and added with Enter; the entry empties and keeps the focus.
    entry->setFocus();
    // The spaces around the name are typed on purpose: the stored name must be the bare text
    // without them.
    room.type(QStringLiteral(" 北极星 "));
    room.press(Qt::Key_Return);
    room.type(QStringLiteral("绿岸"));
    room.press(Qt::Key_Return);
    // Neither of the two new names may raise a prompt.
    QVERIFY(room.prompter.shown.empty());
    QVERIFY(entry->text().isEmpty());
    QCOMPARE(room.focused(), entry);
    QCOMPARE(column(list, "c_name"), (QStringList{"北极星", "绿岸"}));
    QCOMPARE(comboEntries(offered), (QStringList{"北极星", "绿岸"}));

    // A name that exists is refused as typed and handed back selected.
    room.type(QStringLiteral("绿岸"));
    room.press(Qt::Key_Return);
    QCOMPARE(room.prompter.last(), QStringLiteral("绿岸已存在,请重新输入..."));
    QCOMPARE(entry->selectedText(), QStringLiteral("绿岸"));
    QCOMPARE(list->count(), 2);

    // Scrolling shows the selected name; deleting an unused one leaves the
    // goods page's choice at once.
    list->setCurrentRow(1);
    QCOMPARE(shown->text(), QStringLiteral("绿岸"));
    remove->click();
    QCOMPARE(column(list, "c_name"), QStringList{"北极星"});
    QCOMPARE(comboEntries(offered), QStringList{"北极星"});
}

// A brand that a goods row refers to can't be deleted: the prompt names it in brackets, the brand
// list keeps it, and ADOQuery7 still holds its one goods row.
void SettingsWindowTest::brandInUseRefusedOnThePage()
{
    SettingsRoom room;
    const qint64 used = room.shop.addBrand(QStringLiteral("绿岸"));
    room.shop.addGoods("衬衫", "CS", used, "A01", "红", "L", 99, "");
    room.open();
    BrandsPage &page = room.brands();
    // With one brand in the list it is the current row, so DBText6 shows it without any scrolling.
    QCOMPARE(page.DBText6->text(), QStringLiteral("绿岸"));
    page.FlatSpeedButton11->click();
    // Only the bracketed name is matched, so QVERIFY2 prints the whole prompt on failure.
    QVERIFY2(room.prompter.last().contains(QStringLiteral("[绿岸]")), qPrintable(room.prompter.last()));
    QCOMPARE(column(page.ADOQuery8, "c_name"), QStringList{"绿岸"});
    QCOMPARE(room.variants().ADOQuery7->count(), 1); // the goods keep their brand
}

// Goes through the size-group steps on page 0. Groups are added through c3 with Return or with
// FlatSpeedButton15, and sizes go through c4 into the selected group. A duplicate is refused
// within a group, the same name is accepted under another group, and a2 deletes a size while the
// group choice stays.
void SettingsWindowTest::sizeGroupsAndSizes()
{
    SettingsRoom room;
    room.open();
    BrandsPage &page = room.brands();
    // The group combo starts with no entries at all.
    QCOMPARE(page.fcb5->count(), 0);

    // A new group goes to the list, the first group is selected and the
    // size entry takes the focus.
    page.c3->setFocus();
    room.type(QStringLiteral("裤子"));
    room.press(Qt::Key_Return);
    // Return in c3 adds the group, clears c3 and moves the focus to c4, which is why the sizes
    // typed later land in c4.
    QCOMPARE(room.focused(), page.c4);
    QVERIFY(page.c3->text().isEmpty());
    page.c3->setText(QStringLiteral("上衣"));
    page.FlatSpeedButton15->click();
    // 上衣 is listed before 裤子 although it was added second, and as the first entry it is selected;
    // a1 and the DBGridEh9 header take its name.
    QCOMPARE(comboEntries(page.fcb5), (QStringList{"上衣", "裤子"}));
    QCOMPARE(page.fcb5->currentText(), QStringLiteral("上衣"));
    QCOMPARE(page.a1->text(), QStringLiteral("删除上衣"));
    QCOMPARE(page.DBGridEh9->columns().at(0).title, QStringLiteral("上衣尺码表"));
    QCOMPARE(page.ADOQuery10->count(), 0); // the placeholder is no size

    // Sizes go to the selected group; the delete button names the current size.
    room.type(QStringLiteral("S"));
    room.press(Qt::Key_Return);
    room.type(QStringLiteral("M"));
    room.press(Qt::Key_Return);
    QCOMPARE(column(page.ADOQuery10, "si_name"), (QStringList{"S", "M"}));
    page.ADOQuery10->setCurrentRow(1);
    QCOMPARE(page.a2->text(), QStringLiteral("删除尺码M"));
    // This time M goes in through FlatSpeedButton17 instead of Return; since M already exists
    // under 上衣, the prompt names both the size and the group.
    room.type(QStringLiteral("M"));
    page.FlatSpeedButton17->click();
    QCOMPARE(room.prompter.last(), QStringLiteral("M在分类[上衣]已存在,请重新输入..."));

    // Choosing the other group shows its sizes; the same size is welcome there.
    page.fcb5->setCurrentIndex(1);
    emit page.fcb5->activated(1);
    QCOMPARE(page.a1->text(), QStringLiteral("删除裤子"));
    QCOMPARE(page.ADOQuery10->count(), 0);
    page.c4->setText(QStringLiteral("M"));
    page.FlatSpeedButton17->click();
    QCOMPARE(column(page.ADOQuery10, "si_name"), QStringList{"M"});
    QCOMPARE(page.fcb5->currentText(), QStringLiteral("裤子")); // the refresh keeps the group

    // a2 removes the current size of the selected group. The direct count shows that 上衣's M row
    // remains, so the delete stays inside the group.
    page.a2->click();
    QCOMPARE(page.ADOQuery10->count(), 0);
    QCOMPARE(page.fcb5->currentText(), QStringLiteral("裤子"));
    QCOMPARE(room.db().scalar("select count(*) from style_info where si_name='M'").toInt(), 1);
}

// Covers a group with two sizes answered no, the same answered yes, and a group with no sizes,
// where no question is expected and the group is deleted at once.
void SettingsWindowTest::deleteSizeGroupAsksWithCount_data()
{
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("sizes, answered no") << QStringList{"S", "M"} << false << true << false;
    QTest::newRow("sizes, answered yes") << QStringList{"S", "M"} << true << true << true;
    QTest::newRow("only the placeholder") << QStringList{} << false << false << true;
}

// Seeds 上衣 and 裤子 through a PickListBook before opening, then clicks a1, which acts on the
// selected group 上衣. The question text carries the size count, e.g. 2 for the S and M rows.
void SettingsWindowTest::deleteSizeGroupAsksWithCount()
{
    QFETCH(QStringList, sizes);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    SettingsRoom room;
    PickListBook book(room.db());
    book.addSizeGroup(QStringLiteral("上衣"));
    book.addSizeGroup(QStringLiteral("裤子"));
    for (const QString &size : sizes)
        book.addSize(size, QStringLiteral("上衣"));
    room.open();
    BrandsPage &page = room.brands();
    // The answer is set before the click because the question is asked inside the click handler.
    room.prompter.answer(answer);
    page.a1->click();
    QCOMPARE(room.prompter.texts("question").size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(room.prompter.shown.back().caption, QStringLiteral("删除提示"));
        QCOMPARE(room.prompter.last(), QStringLiteral("确定进行[删除上衣]吗?\r\n\r\n警告: 删除后,上衣之下所有尺码表将全部清除...(记录有:%1)")
                                           .arg(sizes.size()));
    }
    // After a delete, 裤子 becomes the selected group and its empty size list is shown; after a
    // refusal both groups and 上衣's sizes remain.
    QCOMPARE(comboEntries(page.fcb5), deleted ? QStringList{"裤子"} : (QStringList{"上衣", "裤子"}));
    QCOMPARE(page.fcb5->currentText(), deleted ? QStringLiteral("裤子") : QStringLiteral("上衣"));
    QCOMPARE(page.ADOQuery10->count(), deleted ? 0 : int(sizes.size()));
}

// Sets a 10000-character text into each listed entry. The text must come back cut to that entry's
// textlimit length, and the tooltip must contain textlimit::tip for the same length. The object
// name is printed on failure to tell which entry broke.
void SettingsWindowTest::everyEntryHasItsLength()
{
    SettingsRoom room;
    SettingsWindow &w = room.open();
    const QList<std::pair<QLineEdit *, int>> entries = {
        {room.brands().c1, textlimit::kName},     {room.brands().c2, textlimit::kName},
        {room.brands().c3, textlimit::kName},     {room.brands().c4, textlimit::kCode},
        {room.goods().e5, textlimit::kName},      {room.goods().e7, textlimit::kCode},
        {room.variants().t1, textlimit::kCode},   {room.variants().t2, textlimit::kName},
        {room.variants().t3, textlimit::kCode},   {room.variants().t4, textlimit::kCode},
        {room.variants().t5, textlimit::kNumber}, {w.TabSheet2->e2, textlimit::kName},
        {w.TabSheet2->e3, textlimit::kNumber},    {w.TabSheet3->e1, textlimit::kName},
        {w.TabSheet4->k1, textlimit::kName},      {w.TabSheet4->k2, textlimit::kNumber},
        {w.TabSheet4->k3, textlimit::kNumber},    {w.TabSheet4->kk1, textlimit::kCode},
        {w.TabSheet4->kk2, textlimit::kName},     {w.TabSheet4->kk3, textlimit::kContact},
        {w.TabSheet4->kk4, textlimit::kNumber},
    };
    const QString pasted(10000, u'8');
    for (const auto &[edit, length] : entries) {
        edit->setText(pasted);
        QVERIFY2(edit->text().size() == length, qPrintable(edit->objectName()));
        QVERIFY2(edit->toolTip().contains(textlimit::tip(length)), qPrintable(edit->objectName()));
    }
    // The memo cuts what goes past its length as it is typed or pasted.
    w.TabSheet4->kkm->setPlainText(pasted);
    QCOMPARE(w.TabSheet4->kkm->toPlainText().size(), textlimit::kMemo);
}

// Builds two rooms, one with ordinary stored names and one with every name followed by 10000 more
// characters. For every page it records the minimum size hint width and the actual width. No
// long-text figure may exceed the matching short-text one.
void SettingsWindowTest::longStoredTextsNeverWidenTheWindow()
{
    // The widths of every page with short texts, then with very long ones
    // stored (as an older program or another tool may have left them).
    const auto widths = [](bool longTexts) {
        // Each call gets its own room, so the short and long data never share a database.
        SettingsRoom room;
        const QString tail = longTexts ? QString(10000, u'长') : QString();
        const qint64 brand = room.shop.addBrand(QStringLiteral("绿岸") + tail);
        room.shop.addGoods(QStringLiteral("衬衫") + tail, "CS", brand, "A01", QStringLiteral("红") + tail, "L", 99, "");
        // These rows go straight in by SQL, past the entry length limits checked in
        // everyEntryHasItsLength.
        room.db().execute("insert into color_info(c_name) values(?)", {QStringLiteral("红") + tail});
        room.db().execute("insert into style_info(si_name,si_type) values(?,?)",
                          {QStringLiteral("M") + tail, QStringLiteral("上衣") + tail});
        room.db().execute("insert into rate_info(r_name,r_rate) values(?,0.9)", {QStringLiteral("九折") + tail});
        room.db().execute("insert into saler_name(s_name) values(?)", {QStringLiteral("王芳") + tail});
        SettingsWindow &w = room.open();
        QList<int> shown;
        for (int page = 0; page < w.PageControl1->count(); ++page) {
            room.pickPage(page);
            // Two figures are taken per page, minimum hint first, so entry i belongs to page i /
            // 2; e.g. i = 5 is page 2's actual width.
            shown << w.minimumSizeHint().width() << w.width();
        }
        return shown;
    };
    const QList<int> shortTexts = widths(false);
    const QList<int> longTexts = widths(true);
    QCOMPARE(longTexts.size(), shortTexts.size());
    for (int i = 0; i < shortTexts.size(); ++i)
        QVERIFY2(longTexts.at(i) <= shortTexts.at(i),
                 qPrintable(QStringLiteral("page %1: %2 px against %3 px").arg(i / 2).arg(longTexts.at(i)).arg(shortTexts.at(i))));
}

// QTEST_MAIN creates the application and runs every private slot as a test; the moc include
// supplies the meta-object for a class declared in this .cpp.
QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
