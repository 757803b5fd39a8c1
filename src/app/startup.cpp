/*
 * Opens the database for a run and handles the ways that can fail. openShopDatabase opens
 * saldate.db with a cheap or a full check. When the open reports damage, offerBackup takes the
 * newest sound backup, asks the user, restores it and reopens with a full check.
 * openServerDatabase only reports failure. startupBackup starts the background copy. LateDamage
 * handles damage that a backup's check finds later in the run: report records the user's choice
 * and closes the program through the callback, then restoreAfterClose swaps the file once the
 * connection is closed.
 */
#include "startup.h"

#include "backup.h"
#include "clock.h"
#include "databasesettings.h"
#include "database.h"
#include "dbmessages.h"
#include "eventlog.h"
#include "prompter.h"
#include "runmarker.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

const QString kTopic = QStringLiteral("启动");

QString offerText(const QString &damagedMessage, const QString &backup)
{
    // The backup's time comes from its file name through backupTime, not from the file's own
    // dates.
    const QDateTime when = backupTime(QFileInfo(backup).fileName());
    return damagedMessage
        + QStringLiteral("\n\n找到 %1 的备份 %2，检查完好。\n是否用这个备份恢复数据库？\n"
                         "恢复后，这个备份之后的销售记录将没有了；损坏的文件改名保留在程序文件夹里。")
              .arg(dateTimeText(when), backup);
}

// Any error from Database's constructor passes on to the caller. The log line is written only once
// the open and all its checks have passed.
std::unique_ptr<Database> open(const QString &path, EventLog &log, StartCheck check, int till = 1)
{
    DatabaseSetup setup;
    setup.log = &log;
    setup.fullCheck = check == StartCheck::Full;
    setup.till = till;
    auto db = std::make_unique<Database>(path, setup);
    log.write(kTopic, QStringLiteral("数据库 %1 检查通过（%2，版本 %3）")
                          .arg(path, check == StartCheck::Full ? QStringLiteral("quick_check ok")
                                                               : QStringLiteral("文件头、版本、可写"))
                          .arg(db->userVersion()));
    return db;
}

// Says that no sound backup is there to put in place of the damaged file.
void sayNoSoundBackup(const QString &damageMessage, const BackupSettings &backups, Prompter &prompter, EventLog &log)
{
    log.write(kTopic, QStringLiteral("没有可用的备份（%1）").arg(backups.folder));
    prompter.error(damageMessage
                   + QStringLiteral("\n\n备份文件夹 %1 里没有完好的备份。\n"
                                    "请把损坏的 saldate.db 交给维护人员修复，或拷回一份完好的 saldate.db 后重新启动程序。")
                         .arg(backups.folder));
}

// Puts the sound backup in place of the damaged file (kept aside) and says
// so; false, after saying why, when that failed (the file is then unchanged).
bool restoreAndSay(const QString &path, const QString &sound, Prompter &prompter, EventLog &log, const Clock &clock,
                   QString &kept)
{
    // restoreBackup returns the name the damaged file was kept under. Any std::exception it throws
    // becomes a log line and an error message, and the function returns false.
    try {
        kept = restoreBackup(sound, path, clock.now());
    } catch (const std::exception &e) {
        log.write(kTopic, QStringLiteral("恢复失败：") + QString::fromUtf8(e.what()));
        prompter.error(QStringLiteral("用备份恢复数据库没有成功，数据库文件没有改动：\n") + QString::fromUtf8(e.what()));
        return false;
    }
    log.write(kTopic, QStringLiteral("已用备份 %1 恢复 %2，损坏的文件保留为 %3").arg(sound, path, kept));
    return true;
}

QString restoredText(const QString &sound, const QString &kept)
{
    return QStringLiteral("已用备份 %1 恢复数据库。\n损坏的文件保留为 %2。\n"
                          "这个备份之后的销售记录没有了，请核对。")
        .arg(sound, kept);
}

// Ends in null in four cases, each after telling the user: no sound backup, the user answers no,
// the restore fails, or the reopen fails. The reopen is always Full because the file has just been
// replaced.
std::unique_ptr<Database> offerBackup(const QString &path, const DbOpenError &damage, const BackupSettings &backups,
                                      Prompter &prompter, EventLog &log, const Clock &clock)
{
    const BackupStore store(backups.folder, log);
    const QString sound = store.newestSound();
    if (sound.isEmpty()) {
        sayNoSoundBackup(damage.message(), backups, prompter, log);
        return nullptr;
    }
    if (!prompter.askYesNo(QStringLiteral("数据库已损坏"), offerText(damage.message(), sound))) {
        log.write(kTopic, QStringLiteral("没有用备份恢复，程序退出"));
        return nullptr;
    }
    QString kept;
    if (!restoreAndSay(path, sound, prompter, log, clock, kept))
        return nullptr;
    std::unique_ptr<Database> db;
    try {
        db = open(path, log, StartCheck::Full);
    } catch (const DbError &e) {
        prompter.error(e.message());
        return nullptr;
    }
    prompter.message(restoredText(sound, kept));
    return db;
}

} // namespace

std::unique_ptr<Database> openShopDatabase(const QString &programFolder, const BackupSettings &backups,
                                           Prompter &prompter, EventLog &log, const Clock &clock, StartCheck check,
                                           int till)
{
    // The path is built by plain concatenation, so programFolder must end with a separator.
    const QString path = programFolder + QStringLiteral("saldate.db");
    log.write(kTopic, QFileInfo::exists(path) ? QStringLiteral("检查数据库 %1").arg(path)
                                              : QStringLiteral("没有数据库 %1，新建").arg(path));
    // A missing file is about to be created, so the line about a full check is logged only when
    // the file already exists.
    if (check == StartCheck::Full && QFileInfo::exists(path))
        log.write(kTopic, QStringLiteral("上次没有正常关闭，检查整个数据库文件"));
    try {
        return open(path, log, check, till);
    } catch (const DbOpenError &e) {
        log.write(kTopic, QStringLiteral("数据库不能使用：") + e.message());
        if (e.reason() == DbOpenError::Reason::Damaged)
            return offerBackup(path, e, backups, prompter, log, clock);
        prompter.error(e.message());
    } catch (const DbError &e) {
        log.write(kTopic, QStringLiteral("打开数据库出错：%1 %2").arg(e.message(), e.engineText()));
        prompter.error(e.message());
    }
    return nullptr;
}

std::unique_ptr<Database> openServerDatabase(const DatabaseSettings &settings, Prompter &prompter, EventLog &log)
{
    const QString where = settings.target.server.describe();
    log.write(kTopic, QStringLiteral("连接数据库服务器 %1（收银机 %2）").arg(where).arg(settings.till));
    DatabaseSetup setup;
    setup.log = &log;
    setup.till = settings.till;
    try {
        // The constructor also claims the till and prepares the schema. Any failure there arrives
        // as a DbError, and unlike the shop file no backup is offered.
        auto db = std::make_unique<Database>(settings.target, setup);
        log.write(kTopic, QStringLiteral("数据库 %1 已连接（版本 %2）").arg(where).arg(db->userVersion()));
        return db;
    } catch (const DbError &e) {
        log.write(kTopic, QStringLiteral("数据库不能使用：%1 %2").arg(e.message(), e.engineText()));
        prompter.error(e.message());
    }
    return nullptr;
}

void startupBackup(BackupTimer &backups, Prompter &prompter)
{
    // Half-made copies are removed here, on this thread, before the worker is started.
    backups.store().removeLeftovers();
    // SingleShotConnection drops the link after the first finished signal, so only the start-up
    // backup's outcome can reach the user. An empty path means no copy was made. The timer itself
    // is the context object, so the connection ends with it.
    QObject::connect(
        &backups, &BackupTimer::finished, &backups,
        [&prompter, &backups](const QString &path, const QString &error) {
            // Damage of the file itself is said on its own, with a backup offered.
            if (path.isEmpty() && !backups.foundDamage())
                prompter.message(
                    QStringLiteral("启动时的自动备份没有做成：%1\n程序照常使用；请检查 main.ini 的 [backup] 设置和备份文件夹。")
                        .arg(error));
        },
        Qt::SingleShotConnection);
    backups.backupInBackground();
}

LateDamage::LateDamage(BackupTimer &backups, const BackupSettings &settings, Prompter &prompter, RunMarker &marker,
                       EventLog &log, QString databasePath, std::function<void()> closeProgram)
    : m_settings(settings)
    , m_prompter(prompter)
    , m_marker(marker)
    , m_log(log)
    , m_path(std::move(databasePath))
    , m_closeProgram(std::move(closeProgram))
{
    // report runs for every damageFound signal and guards itself against asking twice.
    connect(&backups, &BackupTimer::damageFound, this, &LateDamage::report);
}

void LateDamage::report(const QString &problem, const QString &soundBackup)
{
    // Whatever the answer, the next start checks the whole file again.
    m_marker.checkAtNextStart();
    // The marker is set above, before this check, so repeated reports still keep it. Only the
    // first report in a run asks the user.
    if (m_reported)
        return;
    m_reported = true;
    const QString message = dbmessages::damaged(m_path);
    m_log.write(kTopic, QStringLiteral("备份时发现数据库已损坏：") + problem);
    if (soundBackup.isEmpty()) {
        sayNoSoundBackup(message, m_settings, m_prompter, m_log);
        return;
    }
    if (!m_prompter.askYesNo(QStringLiteral("数据库已损坏"), offerText(message, soundBackup))) {
        m_log.write(kTopic, QStringLiteral("没有用备份恢复，程序继续运行"));
        return;
    }
    // Set only on 是. restoreAfterClose reads it once the window has closed, so the file is
    // replaced only after the program has stopped using it.
    m_backup = soundBackup;
    m_closeProgram();
}

bool LateDamage::restoreAfterClose(Database &db, const Clock &clock)
{
    if (m_backup.isEmpty())
        return false;
    // The connection is closed first so the file is not replaced under an open connection. Its
    // cached statements are dropped as well.
    db.close();
    QString kept;
    if (!restoreAndSay(m_path, m_backup, m_prompter, m_log, clock, kept))
        return false;
    // Returns true only when the file was replaced; the user is asked to start the program again.
    m_prompter.message(restoredText(m_backup, kept) + QStringLiteral("\n请重新启动程序。"));
    return true;
}
