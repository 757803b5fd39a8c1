#pragma once
// Automatic backups of the shop's database: a consistent copy taken by the
// engine while the program runs (never a file copy of a live database), each
// checked before it counts, kept by a simple rotation, and put back in place
// of a damaged file.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Clock;
class Database;
class EventLog;
class IniFile;

// The [backup] section of main.ini.
struct BackupSettings {
    QString folder;         // where copies go; absolute, no trailing separator
    int intervalHours = 4;  // between copies while the program runs; 0: only at start
    bool off = false;       // no copies at all

    // folder: relative to the program folder or absolute (default "backup");
    // interval: whole hours (default 4, at most a week); off: 1 switches
    // backups off.
    static BackupSettings load(const IniFile &ini, const QString &programFolder);
};

// "saldate-YYYYMMDD-HHMMSS.db" for a copy taken at `when`.
QString backupFileName(const QDateTime &when);
// The time a backup's file name carries; invalid for any other name.
QDateTime backupTime(const QString &fileName);
// The backup names that rotation keeps on `today`: the 14 newest, and the
// oldest of each of the last 12 calendar months (this one included).
QStringList backupsToKeep(const QStringList &names, const QDate &today);

class BackupStore {
public:
    BackupStore(QString folder, EventLog &log);
    QString folder() const { return m_folder; }

    // Copies the database into the folder under the name for `now`, checks
    // the copy with quick_check and then rotates. Returns the copy's path, or
    // an empty text when it failed (the reason is in the log and in
    // lastError(); nothing half-made is left behind).
    QString make(Database &db, const QDateTime &now);
    QString lastError() const { return m_lastError; }
    // Deletes the backups rotation does not keep; other files are never
    // touched. Returns the names deleted.
    QStringList rotate(const QDate &today);
    // Our backups in the folder, newest first (full paths).
    QStringList list() const;
    // The newest backup that passes quick_check; empty when none does.
    QString newestSound() const;

private:
    QString failed(const QString &why);

    QString m_folder;
    EventLog &m_log;
    QString m_lastError;
};

// Puts a backup in place of the database file at `dbPath`. The file it
// replaces is kept beside it, with its -wal and -shm files, under the name
// <dbPath>.damaged-YYYYMMDD-HHMMSS; that name is returned. Throws
// std::runtime_error when the backup is not sound or a step fails; the
// database file is then as it was.
QString restoreBackup(const QString &backupPath, const QString &dbPath, const QDateTime &now);

// Takes a backup every `intervalHours` while the program runs.
class BackupTimer : public QObject {
    Q_OBJECT
public:
    BackupTimer(Database &db, BackupStore &store, const Clock &clock, int intervalHours, QObject *parent = nullptr);
    // One backup now (what the timer runs); empty when it failed or had to
    // wait for a transaction to end.
    QString backupNow();
    int intervalMs() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

private:
    Database &m_db;
    BackupStore &m_store;
    const Clock &m_clock;
    QTimer m_timer;
};
