#pragma once
// A fresh shop for the rates, options, salespeople, cards and print
// settings tests: a new program folder and database, a fixed clock, a
// scripted prompter and the run's shell over them.

#include "keyboard.h"
#include "shell.h"
#include "testsupport.h"

#include <QStringList>
#include <memory>

class QWidget;

// Shows a page as a window of its own and makes it active, so that focus
// moves and focus-out checks happen as on screen.
void showActive(QWidget *page);

struct OptionsFixture {
    // Options as read from the folder's main.ini (none: the defaults).
    explicit OptionsFixture(const QByteArray &ini = {});

    Database &db() { return shop.db(); }
    // The key=value lines of main.ini's [config] section, in file order.
    QStringList configLines() const;
    // Every row of the tables the settings pages write, for before/after checks.
    QStringList dump();
    // A card straight into the table.
    void addCard(qint64 id, const QString &number, const QString &holder, const QString &state,
                 const QString &startDate, bool usable, double score = 0);

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<Shell> shell;
};
