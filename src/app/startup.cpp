#include "startup.h"

#include "backup.h"
#include "clock.h"
#include "database.h"
#include "eventlog.h"
#include "prompter.h"

#include <QFileInfo>
#include <stdexcept>

namespace {

const QString kTopic = QStringLiteral("启动");

QString offerText(const QString &damagedMessage, const QString &backup)
{
    const QDateTime when = backupTime(QFileInfo(backup).fileName());
    return damagedMessage
        + QStringLiteral("\n\n找到 %1 的备份 %2，检查完好。\n是否用这个备份恢复数据库？\n"
                         "恢复后，这个备份之后的销售记录将没有了；损坏的文件改名保留在程序文件夹里。")
              .arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), backup);
}

std::unique_ptr<Database> open(const QString &path, EventLog &log)
{
    DatabaseSetup setup;
    setup.log = &log;
    auto db = std::make_unique<Database>(path, setup);
    log.write(kTopic, QStringLiteral("数据库 %1 检查通过（quick_check ok，版本 %2）").arg(path).arg(db->userVersion()));
    return db;
}

std::unique_ptr<Database> offerBackup(const QString &path, const DbOpenError &damage, const BackupSettings &backups,
                                      Prompter &prompter, EventLog &log, const Clock &clock)
{
    const BackupStore store(backups.folder, log);
    const QString sound = store.newestSound();
    if (sound.isEmpty()) {
        log.write(kTopic, QStringLiteral("没有可用的备份（%1）").arg(backups.folder));
        prompter.error(damage.message()
                       + QStringLiteral("\n\n备份文件夹 %1 里没有完好的备份。\n"
                                        "请把损坏的 saldate.db 交给维护人员修复，或拷回一份完好的 saldate.db 后重新启动程序。")
                             .arg(backups.folder));
        return nullptr;
    }
    if (!prompter.askYesNo(QStringLiteral("数据库已损坏"), offerText(damage.message(), sound))) {
        log.write(kTopic, QStringLiteral("没有用备份恢复，程序退出"));
        return nullptr;
    }
    QString kept;
    try {
        kept = restoreBackup(sound, path, clock.now());
    } catch (const std::exception &e) {
        log.write(kTopic, QStringLiteral("恢复失败：") + QString::fromUtf8(e.what()));
        prompter.error(QStringLiteral("用备份恢复数据库没有成功，数据库文件没有改动：\n") + QString::fromUtf8(e.what()));
        return nullptr;
    }
    log.write(kTopic, QStringLiteral("已用备份 %1 恢复 %2，损坏的文件保留为 %3").arg(sound, path, kept));
    std::unique_ptr<Database> db;
    try {
        db = open(path, log);
    } catch (const DbError &e) {
        prompter.error(e.message());
        return nullptr;
    }
    prompter.message(QStringLiteral("已用备份 %1 恢复数据库。\n损坏的文件保留为 %2。\n"
                                    "这个备份之后的销售记录没有了，请核对。")
                         .arg(sound, kept));
    return db;
}

} // namespace

std::unique_ptr<Database> openShopDatabase(const QString &programFolder, const BackupSettings &backups,
                                           Prompter &prompter, EventLog &log, const Clock &clock)
{
    const QString path = programFolder + QStringLiteral("saldate.db");
    log.write(kTopic, QFileInfo::exists(path) ? QStringLiteral("检查数据库 %1").arg(path)
                                              : QStringLiteral("没有数据库 %1，新建").arg(path));
    try {
        return open(path, log);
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

void startupBackup(BackupTimer &backups, Prompter &prompter)
{
    QObject::connect(
        &backups, &BackupTimer::finished, &backups,
        [&prompter](const QString &path, const QString &error) {
            if (path.isEmpty())
                prompter.message(
                    QStringLiteral("启动时的自动备份没有做成：%1\n程序照常使用；请检查 main.ini 的 [backup] 设置和备份文件夹。")
                        .arg(error));
        },
        Qt::SingleShotConnection);
    backups.backupInBackground();
}
