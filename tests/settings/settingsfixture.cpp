/*
 * Opens the real settings window over a fresh shop and drives it as a user would. The constructor
 * builds the Shell from the shop, the clock, the prompter and the given options. open() replaces
 * any earlier window, selects the brands page, shows the window and waits for it to become active.
 * pickPage clicks a tab, type and press pass keys to the focused widget, and variantRows reads
 * back the goods rows.
 */
#include "settingsfixture.h"

#include "funlib.h"
#include "keyboard.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

SettingsRoom::SettingsRoom(const Options &options)
{
    shell = std::make_unique<Shell>(shop.db(), clock, prompter, options, shop.folder());
}

SettingsRoom::~SettingsRoom()
{
    // The QPointer gives null if the window has already been destroyed, so this delete is then a
    // no-op; it runs before the members are destroyed, so the window goes before the shell.
    delete window.data();
}

SettingsWindow &SettingsRoom::open()
{
    // Reopening first deletes any earlier window, so only one is ever alive.
    delete window.data();
    window = new SettingsWindow(*shell);
    // The page is chosen before the window is shown, so the first page shown is always the same.
    window->setActivePage(SettingsWindow::BrandsColoursSizes);
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        qWarning("the settings window did not become active");
    return *window;
}

void SettingsRoom::pickPage(int index)
{
    QTabBar *tabs = window->PageControl1->tabBar();
    // The click goes through the tab bar's own mouse handling, so the page changes exactly as it
    // does on screen.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void SettingsRoom::type(const QString &text)
{
    typeText(text);
}

void SettingsRoom::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    pressKey(key, modifiers);
}

QWidget *SettingsRoom::focused()
{
    return QApplication::focusWidget();
}

QStringList SettingsRoom::variantRows()
{
    QStringList rows;
    // The where clause drops name-only rows, whose c_id is null. A variant whose brand has no
    // class_info row still appears, with an empty brand name.
    for (const QSqlRecord &r : db().rows(QStringLiteral(
             "select c_name,g_type,g_color,g_style,barcode,s_price from goods_info a left join class_info b "
             "on a.c_id=b.c_id where a.c_id is not null order by g_id")))
        rows.append(QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                r.value(3).toString(), r.value(4).toString(),
                                fun_lib::float_text(r.value(5).toDouble())}
                        .join(u'/'));
    return rows;
}
