/*
 * Makes, checks, rotates and restores time-stamped copies of the database file. BackupStore::make
 * copies the live database into a .part file, checks it, flushes it and renames it, then rotate
 * deletes the copies that backupsToKeep does not name. When damage in the live file is seen,
 * noteDamage looks for the newest copy that passes its check. BackupTimer runs make on a worker
 * thread and hands the results back on its own thread in workerDone. restoreBackup puts a checked
 * copy in place of the database and moves the replaced file, with its -wal and -shm, aside.
 */
#include "backup.h"

#include "clock.h"
#include "database.h"
#include "eventlog.h"
#include "options.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Topic under which every message in this file is written to the event log.
const QString kTopic = QStringLiteral("备份");
// Rotation keeps the 14 newest copies plus the oldest copy of each of the last 12 calendar months,
// the current month included.
constexpr int kKeepNewest = 14;
constexpr int kKeepMonths = 12;
// The configured interval is capped at one week. An interval of 0 starts no timer in BackupTimer.
constexpr int kMaxIntervalHours = 24 * 7;

// Flushes a written file to the disk, so a copy that counts survives a power cut.
bool syncFile(const QString &path)
{
    QFile file(path);
    // fsync also flushes data written earlier through other handles of the file. A failed open and
    // a failed sync both give false.
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// Gives the calling thread the disk only when nothing else wants it (where
// the kernel's disk scheduler knows priorities); nothing changes elsewhere.
void useIdleDisk()
{
#ifdef SYS_ioprio_set
    constexpr int kWhoProcess = 1;  // IOPRIO_WHO_PROCESS: with 0, the calling thread
    constexpr int kClassIdle = 3;   // IOPRIO_CLASS_IDLE
    // The priority value is the class shifted left by 13, with the level bits zero. The syscall's
    // result is ignored, so on failure the priority stays as it was.
    constexpr int kClassShift = 13;
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
#endif
}

QString stamp(const QDateTime &when)
{
    // The stamp has second resolution, so two copies made within one second share a name; make
    // treats the second one as already done.
    return when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

BackupSettings BackupSettings::load(const IniFile &ini, const QString &programFolder)
{
    const QString section = QStringLiteral("backup");
    BackupSettings settings;
    const QString folder = ini.readString(section, QStringLiteral("folder"), QStringLiteral("backup")).trimmed();
    // A relative folder is resolved against the program folder, while an absolute one stays as
    // given. A blank value falls back to backup. For example, ../usb with program folder /opt/pos
    // gives /opt/usb.
    settings.folder = QDir::cleanPath(QDir(programFolder).absoluteFilePath(folder.isEmpty() ? QStringLiteral("backup") : folder));
    // A missing value keeps the struct's default. Negative values become 0, and values above 168
    // become 168.
    settings.intervalHours = std::clamp(ini.readInteger(section, QStringLiteral("interval"), settings.intervalHours), 0,
                                        kMaxIntervalHours);
    settings.off = ini.readBool(section, QStringLiteral("off"), false);
    return settings;
}

QString backupFileName(const QDateTime &when)
{
    return QStringLiteral("saldate-%1.db").arg(stamp(when));
}

QDateTime backupTime(const QString &fileName)
{
    // Only names exactly as backupFileName makes them match. A .part name, or a stamp that is not
    // a real date and time, gives an invalid QDateTime.
    static const QRegularExpression pattern(QStringLiteral("^saldate-(\\d{8}-\\d{6})\\.db$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
}

QStringList backupsToKeep(const QStringList &names, const QDate &today)
{
    QList<std::pair<QDateTime, QString>> dated;
    for (const QString &name : names) {
        const QDateTime when = backupTime(name);
        if (when.isValid())
            dated.append({when, name});
    }
    // Sorted newest first by the time in the name; std::sort leaves equal times in no set order.
    std::sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });

    QStringList keep;
    for (qsizetype i = 0; i < dated.size() && i < kKeepNewest; ++i)
        keep << dated.at(i).second;
    // Month by month, the first copy of the month: it stays the same all month.
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-(kKeepMonths - 1));
    std::map<int, QString> oldestOfMonth;
    for (const auto &[when, name] : dated) { // newest first, so the last seen is the oldest
        const QDate day = when.date();
        if (day >= firstMonth)
            oldestOfMonth[day.year() * 100 + day.month()] = name;
    }
    // The map runs in ascending month order. A name already kept as one of the newest is not added
    // twice.
    for (const auto &[month, name] : oldestOfMonth) {
        Q_UNUSED(month);
        if (!keep.contains(name))
            keep << name;
    }
    return keep;
}

BackupStore::BackupStore(QString folder, EventLog &log)
    : m_folder(std::move(folder))
    , m_log(log)
{
}

// Records and logs why make failed, and returns the empty path that callers read as failure.
QString BackupStore::failed(const QString &why)
{
    m_lastError = why;
    m_log.write(kTopic, QStringLiteral("失败：") + why);
    return {};
}

QString BackupStore::make(const QString &databasePath, const QDateTime &now)
{
    // Clears the previous call's results, so lastError, damageFound and soundBackup describe only
    // this call.
    m_lastError.clear();
    m_damage.clear();
    m_soundBackup.clear();
    if (!QDir().mkpath(m_folder))
        return failed(QStringLiteral("备份文件夹 %1 无法建立（U盘没插上或没有写入权限？）").arg(m_folder));
    const QString target = QDir(m_folder).filePath(backupFileName(now));
    // If this second is already backed up, the existing file is returned as a success, with no
    // copy and no rotation.
    if (QFileInfo::exists(target)) {
        m_log.write(kTopic, QStringLiteral("%1 这一秒已经备份过").arg(target));
        return target;
    }
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part); // a copy left half-made by a crash
    QElapsedTimer timer;
    timer.start();
    try {
        // On a copy error the half-made part is removed. Only a Damaged cause marks the live
        // database as damaged; any other cause is a plain failure.
        copyDatabaseFile(databasePath, part, m_pace);
    } catch (const DbError &e) {
        QFile::remove(part);
        if (e.cause() == DbError::Cause::Damaged)
            noteDamage(databasePath, e.engineText());
        return failed(QStringLiteral("复制数据库到 %1 出错：%2 %3").arg(part, e.message(), e.engineText()));
    }
    // An empty problem text means the copy passed its check.
    const QString problem = quickCheckFile(part);
    if (!problem.isEmpty()) {
        QFile::remove(part);
        // A damaged copy is the file's damage, or a copy written badly (a
        // failing USB stick): the file's own check tells them apart.
        const QString own = quickCheckInUse(databasePath);
        if (!own.isEmpty())
            noteDamage(databasePath, own);
        return failed(QStringLiteral("%1 没有通过检查：%2").arg(part, problem));
    }
    // The sync comes before the rename, so the final name only ever appears on data already
    // flushed to disk.
    if (!syncFile(part) || !QFile::rename(part, target)) {
        QFile::remove(part);
        return failed(QStringLiteral("备份文件 %1 无法写好").arg(target));
    }
    m_log.write(kTopic, QStringLiteral("已备份到 %1（检查通过，%2 KB，用时 %3 ms）")
                            .arg(target)
                            .arg(QFileInfo(target).size() / 1024)
                            .arg(timer.elapsed()));
    // Rotation runs only after a new copy has passed, so a failing backup never deletes old
    // copies.
    rotate(now.date());
    return target;
}

void BackupStore::noteDamage(const QString &databasePath, const QString &problem)
{
    m_damage = problem;
    m_log.write(kTopic, QStringLiteral("数据库 %1 已损坏：%2").arg(databasePath, problem));
    // list runs newest first, so the first copy that passes its check is the one offered; the
    // result is empty if none passes.
    m_soundBackup = newestSound();
}

QStringList BackupStore::removeLeftovers()
{
    const QDir dir(m_folder);
    QStringList deleted;
    // A .part file is deleted only if its name, without the five-character .part suffix, is a
    // valid backup name.
    for (const QString &name : dir.entryList({QStringLiteral("saldate-*.db.part")}, QDir::Files)) {
        if (!backupTime(name.chopped(5)).isValid())
            continue;
        if (QFile::remove(dir.filePath(name)))
            deleted << name;
    }
    if (!deleted.isEmpty())
        m_log.write(kTopic, QStringLiteral("删除没有做完的备份：%1").arg(deleted.join(QStringLiteral(", "))));
    return deleted;
}

QStringList BackupStore::list() const
{
    const QDir dir(m_folder);
    QStringList names;
    for (const QString &name : dir.entryList({QStringLiteral("saldate-*.db")}, QDir::Files)) {
        if (backupTime(name).isValid())
            names << name;
    }
    // Sorted newest first by the time in the file name, not by the file's modification time.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return backupTime(a) > backupTime(b); });
    QStringList paths;
    for (const QString &name : names)
        paths << dir.filePath(name);
    return paths;
}

QStringList BackupStore::rotate(const QDate &today)
{
    QStringList names;
    // Only validly named backups are considered, so other files in the folder are left alone.
    for (const QString &path : list())
        names << QFileInfo(path).fileName();
    const QStringList keep = backupsToKeep(names, today);
    QStringList deleted;
    for (const QString &name : names) {
        if (keep.contains(name))
            continue;
        // A file that cannot be removed stays and is considered again at the next rotation.
        if (QFile::remove(QDir(m_folder).filePath(name)))
            deleted << name;
    }
    if (!deleted.isEmpty())
        m_log.write(kTopic, QStringLiteral("轮换删除旧备份：%1").arg(deleted.join(QStringLiteral(", "))));
    return deleted;
}

QString BackupStore::newestSound() const
{
    for (const QString &path : list()) {
        const QString problem = quickCheckFile(path);
        if (problem.isEmpty())
            return path;
        // A copy that fails its check is logged and skipped, not deleted.
        m_log.write(kTopic, QStringLiteral("%1 没有通过检查：%2").arg(path, problem));
    }
    return {};
}

QString restoreBackup(const QString &backupPath, const QString &dbPath, const QDateTime &now)
{
    // The backup is checked before anything is touched, so a bad backup leaves the database as it
    // was.
    const QString problem = quickCheckFile(backupPath);
    if (!problem.isEmpty())
        throw std::runtime_error(QStringLiteral("备份 %1 没有通过检查：%2").arg(backupPath, problem).toStdString());

    const QString part = dbPath + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left from an earlier attempt must go first.
    QFile::remove(part);
    if (!QFile::copy(backupPath, part) || !syncFile(part)) {
        QFile::remove(part);
        throw std::runtime_error(QStringLiteral("无法把备份 %1 复制到 %2").arg(backupPath, part).toStdString());
    }
    // The replaced file goes aside with its companions: a -wal left beside
    // the restored file would be replayed into it.
    const QString kept = dbPath + QStringLiteral(".damaged-") + stamp(now);
    QStringList moved;
    // The main file moves first, then -wal and -shm. A file that does not exist is skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!QFileInfo::exists(dbPath + suffix))
            continue;
        // If a rename fails, the files already moved are renamed back and the part is removed,
        // leaving the database as it was before.
        if (!QFile::rename(dbPath + suffix, kept + suffix)) {
            for (const QString &back : moved)
                QFile::rename(kept + back, dbPath + back);
            QFile::remove(part);
            throw std::runtime_error(QStringLiteral("无法把 %1 改名保存").arg(dbPath + suffix).toStdString());
        }
        moved << suffix;
    }
    if (!QFile::rename(part, dbPath)) {
        for (const QString &back : moved)
            QFile::rename(kept + back, dbPath + back);
        QFile::remove(part);
        throw std::runtime_error(QStringLiteral("无法把备份放到 %1").arg(dbPath).toStdString());
    }
    // Returns the base name of the moved-aside files; the companions carry -wal or -shm after it.
    return kept;
}

BackupTimer::BackupTimer(QString databasePath, BackupStore &store, const Clock &clock, int intervalHours,
                         QObject *parent)
    : QObject(parent)
    , m_databasePath(std::move(databasePath))
    , m_store(store)
    , m_clock(clock)
{
    // Every copy made through this store is paced for background work from now on.
    m_store.setPace(kBackgroundCopyPace);
    // With an interval of 0 no timer runs, but backupInBackground can still be called directly.
    if (intervalHours > 0) {
        m_timer.setInterval(std::chrono::hours(intervalHours));
        connect(&m_timer, &QTimer::timeout, this, &BackupTimer::backupInBackground);
        m_timer.start();
    }
}

BackupTimer::~BackupTimer()
{
    // A running copy is hurried and then waited for, because the worker writes this object's
    // members and uses the store.
    if (m_worker) {
        m_store.hurry();
        m_worker->wait();
    }
}

bool BackupTimer::backupInBackground()
{
    // Only one copy runs at a time: a call while a worker runs returns false and makes nothing.
    if (m_worker)
        return false;
    // The time is read on the calling thread and captured, which fixes the backup's name when the
    // backup is asked for.
    const QDateTime now = m_clock.now();
    m_worker.reset(QThread::create([this, now] {
        // With process id 0, only the worker thread's disk priority is lowered.
        useIdleDisk();
        // These members are read only in workerDone, after the thread has finished.
        m_madePath = m_store.make(m_databasePath, now);
        m_madeError = m_madePath.isEmpty() ? m_store.lastError() : QString();
        m_damage = m_store.damageFound();
        m_soundBackup = m_store.soundBackup();
    }));
    // Queued to this object's thread: the result is handed over there.
    connect(m_worker.get(), &QThread::finished, this, &BackupTimer::workerDone);
    // LowPriority affects CPU scheduling only; the disk priority is set inside the thread.
    m_worker->start(QThread::LowPriority);
    return true;
}

void BackupTimer::workerDone()
{
    // finished is emitted from the worker just before it ends, so the wait makes sure the thread
    // has stopped before the QThread is deleted.
    m_worker->wait();
    m_worker.reset();
    emit finished(m_madePath, m_madeError);
    // Damage is reported after the result, together with the newest sound copy, which may be
    // empty.
    if (!m_damage.isEmpty())
        emit damageFound(m_damage, m_soundBackup);
}
