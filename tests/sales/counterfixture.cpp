/*
 * Drives the real main window for the panel tests. The constructor fills a test shop with the
 * catalogue and builds the shell over that shop's database, the fixed clock and the scripted
 * prompter. start() must run before any panel accessor, because those go through the window it
 * creates. The helpers type and press keys into whichever widget has focus, sell one line through
 * the goods code field, and read a bill's open lines straight from the database.
 */
#include "counterfixture.h"

#include "keyboard.h"

#include <QApplication>
#include <QtTest>

Counter::Counter(const Options &options)
    : goods(addCatalogue(shop))
{
    // The shell is made after the catalogue, so it starts over a database that already holds the
    // goods.
    shell = std::make_unique<Shell>(shop.db(), clock, prompter, options, shop.folder());
}

Counter::~Counter()
{
    if (window)
        window->hide();
}

void Counter::start()
{
    window = std::make_unique<MainWindow>(*shell);
    window->show();
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the main window did not become active");
    prompter.clear(); // the test folder has no banner picture
}

void Counter::type(const QString &text)
{
    typeText(text);
}

void Counter::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    pressKey(key, modifiers);
}

QWidget *Counter::focused() const
{
    return QApplication::focusWidget();
}

void Counter::sell(const QString &code, const QString &quantity, const QString &price)
{
    // Focusing the goods code field first makes the typed keys land there, wherever the focus was
    // before.
    sales().e1->setFocus();
    type(code);
    press(Qt::Key_Return);
    type(quantity);
    press(Qt::Key_Return);
    type(price);
    press(Qt::Key_Return);
}

QList<QVariantList> Counter::openLines(const QString &bill)
{
    QList<QVariantList> lines;
    // An empty argument means the current bill. Only rows with is_ok 0 are read, in s_id order.
    const QString number = bill.isEmpty() ? this->bill() : bill;
    for (const QSqlRecord &r : db().rows(
             QStringLiteral("select g_id,s_amount,s_price,s_total from saled_info where is_ok=0 and ck_no=? order by s_id"),
             {number}))
        lines.append({r.value(0).toLongLong(), r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()});
    return lines;
}
