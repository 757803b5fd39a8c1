#pragma once
// What happens before the main window: the database file is checked and
// opened, each check said in the log, and when the program cannot go on the
// user is told why (naming the file and what to do) through the prompter.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct BackupSettings;
struct DatabaseSettings;
class BackupStore;
class BackupTimer;
class Clock;
class Database;
class EventLog;
class Prompter;
class RunMarker;

// How much of the database file the start-up checks read.
enum class StartCheck {
    Cheap,  // the folder and file can be written, the header, the shop's tables and version
    Full,   // and PRAGMA quick_check of every page: after a run that did not close normally
};

// Opens saldate.db of the program folder for the run. A damaged file is
// offered to be replaced by the newest sound backup (the damaged one is kept
// aside). Returns null, after telling the user, when the program must stop.
std::unique_ptr<Database> openShopDatabase(const QString &programFolder, const BackupSettings &backups,
                                           Prompter &prompter, EventLog &log, const Clock &clock,
                                           StartCheck check = StartCheck::Full, int till = 1);

// Opens the shared database main.ini names on a PostgreSQL server, for the
// till of the settings. Returns null, after telling the user why (the server
// cannot be reached, the till id is taken, ...), when the program must stop.
std::unique_ptr<Database> openServerDatabase(const DatabaseSettings &settings, Prompter &prompter, EventLog &log);

// Starts the backup at start on its worker thread; the till is usable
// meanwhile. Half-made copies a crash left in the backup folder go first. When it fails the user is told once, as it ends, since an owner
// who counts on backups must know; later failures go to the log only.
void startupBackup(BackupTimer &backups, Prompter &prompter);

// Damage in the database file found while the program runs, by the check of
// a backup's copy (which holds the file's pages as they are): said as the
// start-up check says it, with the newest sound backup offered. On 是 the
// program closes as 退出系统 does, and the backup takes the file's place once
// the connection is closed. Either way the next start checks the whole file.
class LateDamage : public QObject {
    Q_OBJECT
public:
    LateDamage(BackupTimer &backups, const BackupSettings &settings, Prompter &prompter, RunMarker &marker,
               EventLog &log, QString databasePath, std::function<void()> closeProgram);
    // After the window closed: when a restore was chosen, closes the
    // connection, puts the backup in place and says so. True when restored.
    bool restoreAfterClose(Database &db, const Clock &clock);

private:
    void report(const QString &problem, const QString &soundBackup);

    const BackupSettings &m_settings;
    Prompter &m_prompter;
    RunMarker &m_marker;
    EventLog &m_log;
    QString m_path;
    std::function<void()> m_closeProgram;
    QString m_backup;  // chosen to replace the file
    bool m_reported = false;
};
