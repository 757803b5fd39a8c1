#pragma once
// What every panel and window of a program run shares: the one database
// connection, the clock, the prompter, the options and the main window's run
// state (price auto-fill, receipt texts). The current bill, its entry mode and
// the held bills are the counter's bill session (sales room).

#include "clock.h"
#include "database.h"
#include "money.h"
#include "options.h"
#include "prompter.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

class Shell : public QObject {
    Q_OBJECT
public:
    Shell(Database &database, Clock &clk, Prompter &prompt, Options opts, QString folder);

    Database &db;
    Clock &clock;
    Prompter &prompter;
    Options options;

    QString programFolder;        // with a trailing separator
    bool priceAutoFill = false;   // auto_input_price as read at start, then as the options page sets it
    QString exportFolder;         // where the last list was exported to; empty: none yet
    // Receipt and stock-report texts; [shop] title, address and phone of
    // main.ini override them.
    QString shopTitle = QStringLiteral("禾川技术");
    QString shopAddress = QStringLiteral("城关镇人民路88号"); // printed after "地址:"
    QString shopPhone;

    // "禾川" + type + "商铺POS系统": the task bar name and plain-message caption.
    QString appTitle() const;
    QString iniPath() const { return programFolder + QStringLiteral("main.ini"); }
    // An amount as text by the rounding mode; `previous` stays for an unknown mode.
    // The amount rounding mode of the options.
    money::Rounding rounding() const { return money::roundingFromOption(options.checkup_type); }
    // An amount as the counter shows it in the current rounding mode.
    QString amountText(money::Cents amount) const { return money::text(amount, rounding()); }
    // The current local time as a bill number, yyyyMMddhhmmss.
    QString newBillNumber() const;
    // The current local time as stored in date-time columns.
    QString nowText() const;

    // The one place an option changes while the program runs: writes the key
    // to main.ini at once (one key per write), reloads the options from the
    // file and announces the change. Throws std::runtime_error when the file
    // cannot be written; nothing changes then.
    void writeOption(const QString &section, const QString &key, const QVariant &value);
    // Re-reads main.ini (options and shop texts) and announces the change.
    void reloadOptions();

signals:
    // Any option or shop text changed; panels re-read what they show.
    void optionsChanged();

private:
    void loadShopTexts();
};

// Runs a handler and shows any error it raises in the standard error box.
// Returns false when the handler stopped on an error.
bool runHandler(Prompter &prompter, const std::function<void()> &handler);

// Enables the member cards whose start date has come (cancelled and lost
// cards excepted); returns how many were enabled.
int enableDueCards(Database &db, const QDate &today);

// Deletes the lines of every bill not yet settled.
void deleteOpenLines(Database &db);
