#pragma once
// What happens before the main window: the database file is checked and
// opened, each check said in the log, and when the program cannot go on the
// user is told why (naming the file and what to do) through the prompter.

#include <QString>
#include <memory>

struct BackupSettings;
class BackupStore;
class BackupTimer;
class Clock;
class Database;
class EventLog;
class Prompter;

// Opens saldate.db of the program folder for the run. A damaged file is
// offered to be replaced by the newest sound backup (the damaged one is kept
// aside). Returns null, after telling the user, when the program must stop.
std::unique_ptr<Database> openShopDatabase(const QString &programFolder, const BackupSettings &backups,
                                           Prompter &prompter, EventLog &log, const Clock &clock);

// Starts the backup at start on its worker thread; the till is usable
// meanwhile. When it fails the user is told once, as it ends, since an owner
// who counts on backups must know; later failures go to the log only.
void startupBackup(BackupTimer &backups, Prompter &prompter);
