#pragma once
// Automatic backups of the shop's database: a consistent copy taken by the
// engine while the program runs (never a file copy of a live database), each
// checked before it counts, kept by a simple rotation, and put back in place
// of a damaged file.

#include "database.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <memory>

class Clock;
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

    // Copies the database file into the folder under the name for `now` (on
    // a connection of its own, so it can run on a worker thread while the
    // program sells), checks the copy with quick_check and then rotates.
    // Returns the copy's path, or an empty text when it failed (the reason
    // is in the log and in lastError(); nothing half-made is left behind).
    //
    // The copy holds the file's pages as they are, so its check is the full
    // check of the database file the program no longer makes at each start:
    // when the copy is damaged and the file itself then fails the same check,
    // damageFound() says what is wrong and soundBackup() names the newest
    // backup that passes it (empty when none does).
    QString make(const QString &databasePath, const QDateTime &now);
    QString lastError() const { return m_lastError; }
    QString damageFound() const { return m_damage; }
    QString soundBackup() const { return m_soundBackup; }
    // How the copy goes; the program copies in small steps with pauses.
    void setPace(const CopyPace &pace)
    {
        m_pace = pace;
        m_pace.hurry = &m_hurry;
    }
    // The program is closing: a copy being made finishes without pauses.
    // Safe to call from any thread.
    void hurry() { m_hurry = true; }
    // Deletes the half-made copies (`<backup name>.part`) a crash or a power
    // cut left in the folder; other files are never touched. Returns the
    // names deleted.
    QStringList removeLeftovers();
    // Deletes the backups rotation does not keep; other files are never
    // touched. Returns the names deleted.
    QStringList rotate(const QDate &today);
    // Our backups in the folder, newest first (full paths).
    QStringList list() const;
    // The newest backup that passes quick_check; empty when none does.
    QString newestSound() const;

private:
    QString failed(const QString &why);
    void noteDamage(const QString &databasePath, const QString &problem);

    QString m_folder;
    EventLog &m_log;
    QString m_lastError;
    QString m_damage;
    QString m_soundBackup;
    CopyPace m_pace;
    std::atomic<bool> m_hurry{false};
};

// The program's pace for its backups: 1 MB at a time (at the usual 4 kB
// pages), then a pause, so the copy of a big shop never holds the disk for
// long while the till sells.
constexpr CopyPace kBackgroundCopyPace{256, 15};

// Puts a backup in place of the database file at `dbPath`. The file it
// replaces is kept beside it, with its -wal and -shm files, under the name
// <dbPath>.damaged-YYYYMMDD-HHMMSS; that name is returned. Throws
// std::runtime_error when the backup is not sound or a step fails; the
// database file is then as it was.
QString restoreBackup(const QString &backupPath, const QString &dbPath, const QDateTime &now);

// Takes backups while the program runs: one when asked (at start) and one
// every `intervalHours`, each on a worker thread with its own connection, so
// the till never waits for a copy of a big shop.
class BackupTimer : public QObject {
    Q_OBJECT
public:
    BackupTimer(QString databasePath, BackupStore &store, const Clock &clock, int intervalHours,
                QObject *parent = nullptr);
    // Waits for a copy still being made, so none is cut off half-way; the
    // copy goes on without its pauses.
    ~BackupTimer() override;
    // Starts one backup now; false when the last one is still running.
    bool backupInBackground();
    bool isRunning() const { return m_worker != nullptr; }
    BackupStore &store() { return m_store; }
    // The last backup found the database file itself damaged (damageFound()).
    bool foundDamage() const { return !m_damage.isEmpty(); }
    int intervalMs() const { return m_timer.interval(); }
    bool isActive() const { return m_timer.isActive(); }

signals:
    // A backup ended: the copy's path, or an empty path and the reason.
    void finished(const QString &path, const QString &error);
    // The check of a copy found the database file itself damaged: what is
    // wrong, and the newest sound backup (empty when there is none).
    void damageFound(const QString &problem, const QString &soundBackup);

private:
    void workerDone();

    QString m_databasePath;
    BackupStore &m_store;
    const Clock &m_clock;
    QTimer m_timer;
    std::unique_ptr<QThread> m_worker;
    QString m_madePath;  // written by the worker, read after it ended
    QString m_madeError;
    QString m_damage;
    QString m_soundBackup;
};
