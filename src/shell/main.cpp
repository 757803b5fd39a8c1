// shoppos: the counter and back-office program of a small garment shop.
// Its only input is its own folder: saldate.db, main.ini, skin/ and rtf/.
// It writes log/shoppos.log and the backups there too.

#include "backup.h"
#include "database.h"
#include "dialogprompter.h"
#include "eventlog.h"
#include "instancelock.h"
#include "mainwindow.h"
#include "options.h"
#include "databasesettings.h"
#include "qttranslation.h"
#include "quitsignals.h"
#include "runmarker.h"
#include "shell.h"
#include "shopfolder.h"
#include "shopstyle.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    installQtChinese(app);
    useChineseLocale();
    QApplication::setStyle(new ShopStyle); // owned by the application
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    // A copied program folder is its own shop; an installed program keeps
    // its shop in the user's data folder.
    QString folder;
    try {
        folder = shopfolder::choose(QCoreApplication::applicationDirPath());
    } catch (const std::exception &e) {
        DialogPrompter(nullptr, QStringLiteral("禾川商铺POS系统")).error(QString::fromUtf8(e.what()));
        return 1;
    }
    const IniFile ini(folder + QStringLiteral("main.ini"));
    const Options options = Options::load(ini);
    SystemClock clock;
    FileLog log(folder + QStringLiteral("log/shoppos.log"), clock);
    log.write(QStringLiteral("启动"), QStringLiteral("程序启动，程序文件夹 %1").arg(folder));

    DialogPrompter prompter(nullptr, Shell::appTitle(options));
    QuitSignals quitSignals;
    const auto noteSignal = [&log](int signalNumber) {
        log.write(QStringLiteral("关闭"), QStringLiteral("收到 %1，按退出按钮关闭程序").arg(QuitSignals::signalName(signalNumber)));
    };
    // Before the main window a signal closes the box on screen and the
    // program stops there.
    bool quitBeforeWindow = false;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &app, [&](int signalNumber) {
        noteSignal(signalNumber);
        quitBeforeWindow = true;
        closeModalWindows();
    });

    const BackupSettings backupSettings = BackupSettings::load(ini, folder);
    const DatabaseSettings databaseSettings = DatabaseSettings::load(ini, folder);
    const auto stoppedBeforeWindow = [&log](int code) {
        log.write(QStringLiteral("关闭"), QStringLiteral("程序没有启动"));
        return code;
    };
    // One program per folder, settled before the database is opened: a
    // second one is refused and the first is left as it is. A folder where
    // the lock cannot be written is read-only, which the database checks
    // below refuse with their own message.
    InstanceLock instanceLock(folder);
    switch (instanceLock.take()) {
    case InstanceLock::Outcome::Taken:
        break;
    case InstanceLock::Outcome::HeldByAnother:
        log.write(QStringLiteral("启动"), QStringLiteral("程序已在此文件夹中运行，本次启动被拒绝"));
        prompter.message(InstanceLock::refusal(folder));
        return stoppedBeforeWindow(1);
    case InstanceLock::Outcome::NotWritable:
        log.write(QStringLiteral("启动"), QStringLiteral("不能写入运行锁文件 %1").arg(InstanceLock::fileName()));
        break;
    }
    if (!databaseSettings.problem.isEmpty()) {
        log.write(QStringLiteral("启动"), databaseSettings.problem);
        prompter.error(databaseSettings.problem);
        return stoppedBeforeWindow(1);
    }
    const bool onServer = databaseSettings.target.kind == EngineKind::Postgres;
    // The whole file is read only after a run that did not close normally.
    RunMarker runMarker(folder);
    std::unique_ptr<Database> db =
        onServer ? openServerDatabase(databaseSettings, prompter, log)
                 : openShopDatabase(folder, backupSettings, prompter, log, clock,
                                    runMarker.lastRunUnclean() ? StartCheck::Full : StartCheck::Cheap, databaseSettings.till);
    if (!db)
        runMarker.checkAtNextStart();
    if (quitBeforeWindow)
        return stoppedBeforeWindow(0);
    if (!db)
        return stoppedBeforeWindow(1);
    // A wait for another program's lock shows the wait cursor, so the
    // window never looks frozen without one.
    db->setWaitHook([](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });

    BackupStore backupStore(backupSettings.folder, log);
    std::unique_ptr<BackupTimer> backupTimer;
    if (onServer) {
        // A server database is backed up on the server (pg_dump), not copied
        // file by file from a till.
        log.write(QStringLiteral("备份"), QStringLiteral("数据库在服务器上：由服务器备份（pg_dump），本机不做文件备份"));
    } else if (backupSettings.off) {
        log.write(QStringLiteral("备份"), QStringLiteral("自动备份已关闭（main.ini [backup] off=1）"));
    } else {
        backupTimer = std::make_unique<BackupTimer>(db->filePath(), backupStore, clock, backupSettings.intervalHours);
    }

    Shell shell(*db, clock, prompter, options, folder);
    prompter.setTitle(shell.appTitle());
    MainWindow window(shell);
    prompter.setParent(&window);
    // From now on a signal closes the program as the exit button does.
    QObject::disconnect(&quitSignals, nullptr, &app, nullptr);
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &window, [&](int signalNumber) {
        noteSignal(signalNumber);
        window.quit();
    });
    window.show();
    log.write(QStringLiteral("启动"), QStringLiteral("主窗口已显示"));
    // The copy of a big shop takes seconds: it runs beside the till.
    std::unique_ptr<LateDamage> lateDamage;
    if (backupTimer) {
        lateDamage = std::make_unique<LateDamage>(*backupTimer, backupSettings, prompter, runMarker, log,
                                                  db->filePath(), [&window] { window.mp5Click(); });
        startupBackup(*backupTimer, prompter);
    }
    const int code = app.exec();
    backupTimer.reset();
    if (lateDamage)
        lateDamage->restoreAfterClose(*db, clock);
    log.write(QStringLiteral("关闭"), QStringLiteral("程序关闭"));
    return code;
}
