#pragma once
// What every panel and window of a program run shares: the one database
// connection, the clock, the prompter, the options of main.ini and the last
// export folder. The current bill, its entry mode and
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

    QString programFolder;        // with a trailing separator

    // The options as main.ini holds them now.
    const Options &options() const { return m_options; }
    // Where the last list was exported to; empty: none yet.
    QString exportFolder() const { return m_exportFolder; }
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }

    // "禾川" + type + "商铺POS系统": the task bar name and plain-message caption.
    QString appTitle() const { return appTitle(m_options); }
    static QString appTitle(const Options &options);
    QString iniPath() const { return programFolder + QStringLiteral("main.ini"); }
    // The amount rounding mode of the options.
    money::Rounding rounding() const { return money::roundingFromOption(m_options.checkup_type); }
    // An amount as the counter shows it in the current rounding mode.
    QString amountText(money::Cents amount) const { return money::text(amount, rounding()); }
    // The current local time as stored in date-time columns.
    QString nowText() const;

    // The one place an option changes while the program runs: writes the
    // option's key of the option table to main.ini at once (one key per
    // write), reloads the options from the file and announces the change.
    // A text value is written as typed. Throws std::runtime_error when the
    // file cannot be written; nothing changes then.
    void writeOption(const OptionMember &option, const QVariant &value);
    // Re-reads main.ini and announces the change.
    void reloadOptions();

signals:
    // Any option or shop text changed; panels re-read what they show.
    void optionsChanged();

private:
    Options m_options;
    QString m_exportFolder;
};

// Enables the member cards whose start date has come (cancelled and lost
// cards excepted); returns how many were enabled.
int enableDueCards(Database &db, const QDate &today);

// Deletes the lines of every bill not yet settled.
void deleteOpenLines(Database &db);
