// The start-up checks as the user meets them: each case that stops the
// program says in Chinese what is wrong with which file and what to do; a
// damaged file is offered the newest sound backup; nothing is changed
// unless the user agrees.

#include "backup.h"
#include "database.h"
#include "instancelock.h"
#include "runmarker.h"
#include "safetyfixture.h"
#include "startup.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The start-up cases that startupCase covers; each row of startupCase_data names one, and
// startupCase builds the matching file from it before the open is tried.
enum class Case { Missing, NotADatabase, ReadOnlyFile, ReadOnlyFolder, NewerVersion, DamagedNoBackup };

// A settled bill, so that copies of the shop can be told apart.
void addBill(Database &db, const QString &number)
{
    // Each bill gets its own ck_no, so counting checkout_info rows shows which copy of the shop a
    // file is: a copy made after two bills counts 2, one made after one bill counts 1.
    db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values(?,100,1)", {number});
}

} // namespace

// Lets the Case enum travel through the data table as a QVariant, which QTest::addColumn<Case> and
// QFETCH(Case, ...) need.
Q_DECLARE_METATYPE(Case)

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives whether the database opens and the text parts the single error box must hold.
    void startupCase_data();
    void startupCase();
    void damagedFileRestoredFromNewestSoundBackup();
    void damagedFileLeftWhenRestoreDeclined();
    void failedStartBackupIsSaidOnce();
    void secondProgramOnAFolderIsRefused();
    void lockOfACrashedProgramIsTakenOver();
    void runMarkerTellsAnUncleanClose();
    void wholeFileCheckedAfterAnUncleanClose_data();
    void wholeFileCheckedAfterAnUncleanClose();
    void damageFoundLaterOffersTheNewestSoundBackup_data();
    void damageFoundLaterOffersTheNewestSoundBackup();
};

void StartupTest::startupCase_data()
{
    QTest::addColumn<Case>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("said"); // parts of the one error box, "%F" the file, "%D" the folder
    // A missing file is created as a new database with no box, so its parts list is empty and
    // never read.
    QTest::newRow("missing") << Case::Missing << true << QStringList{};
    QTest::newRow("not a database") << Case::NotADatabase << false
                                    << QStringList{"%F", QStringLiteral("不是本程序的数据库"), QStringLiteral("没有改动")};
    QTest::newRow("read-only file") << Case::ReadOnlyFile << false
                                    << QStringList{"%F", QStringLiteral("只读"), QStringLiteral("去掉这个文件的只读属性")};
    QTest::newRow("read-only folder") << Case::ReadOnlyFolder << false
                                      << QStringList{"%D", QStringLiteral("文件夹"), QStringLiteral("只读"),
                                                     QStringLiteral("写入权限")};
    QTest::newRow("newer version") << Case::NewerVersion << false
                                   << QStringList{"%F", QStringLiteral("更新版本"), QStringLiteral("新版程序")};
    QTest::newRow("damaged, no backup") << Case::DamagedNoBackup << false
                                        << QStringList{"%F", QStringLiteral("已损坏"), QStringLiteral("没有完好的备份")};
}

void StartupTest::startupCase()
{
    QFETCH(Case, kind);
    QFETCH(bool, opens);
    QFETCH(QStringList, said);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + "saldate.db";
    // Missing writes nothing, so the before and after byte snapshots both read an absent file.
    switch (kind) {
    case Case::Missing:
        break;
    case Case::NotADatabase: {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database");
        break;
    }
    // Both read-only cases start from a sound file; the permission is changed only later, inside
    // the user block, so the file can still be written here.
    case Case::ReadOnlyFile:
    case Case::ReadOnlyFolder:
        makeShopFile(file, 10);
        break;
    case Case::NewerVersion: {
        makeShopFile(file, 10);
        Database db(file);
        // Writes a schema version one past the program's, e.g. 4 if currentSchemaVersion() returns
        // 3, which the open must refuse rather than downgrade.
        db.execute(QStringLiteral("PRAGMA user_version=%1").arg(currentSchemaVersion() + 1));
        break;
    }
    case Case::DamagedNoBackup:
        makeShopFile(file);
        damageFile(file, Damage::TablePage);
        break;
    }
    // Taken before any open attempt; every refused case compares against it to show the file was
    // left byte for byte as it was.
    const QByteArray before = fileBytes(file);

    ScriptedPrompter prompter;
    MemoryLog log;
    FixedClock clock;
    BackupSettings backups;
    backups.folder = folder + "backup";
    std::unique_ptr<Database> db;
    {
        AsOrdinaryUser user(dir.path());
        // Modes are narrowed only for the open and put back to 0700 and 0644 straight after,
        // inside the same block, so the temporary folder can be removed again when the test ends.
        if (kind == Case::ReadOnlyFile)
            setMode(file, 0444);
        if (kind == Case::ReadOnlyFolder)
            setMode(dir.path(), 0555);
        db = openShopDatabase(folder, backups, prompter, log, clock);
        setMode(dir.path(), 0700);
        setMode(file, 0644);
    }
    // openShopDatabase reports success only through a non-null result; a refused start returns
    // null.
    QCOMPARE(bool(db), opens);
    if (opens) {
        QVERIFY(prompter.shown.empty());
        QCOMPARE(db->userVersion(), currentSchemaVersion());
        QVERIFY(log.has(QStringLiteral("检查通过")));
        return;
    }
    // Exactly one error box and nothing else: the second compare also rules out a question or
    // message shown next to it.
    QCOMPARE(prompter.texts("error").size(), 1);
    QCOMPARE(prompter.shown.size(), size_t(1));
    const QString text = prompter.texts("error").first();
    for (QString part : said) {
        // Placeholders become the real paths, so the box must name the actual file or folder, not
        // just the kind of fault.
        part.replace("%F", file).replace("%D", dir.path());
        QVERIFY2(text.contains(part), qPrintable(part + " not in: " + text));
    }
    QVERIFY(fileBytes(file) == before);
    QVERIFY(log.has(QStringLiteral("数据库不能使用")));
}

// Three backups, each made after one more bill; the newest is cut short, so the restore has to
// pass it over and take the middle one, which holds two bills.
void StartupTest::damagedFileRestoredFromNewestSoundBackup()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + "saldate.db";
    BackupSettings backups;
    backups.folder = folder + "backup";
    MemoryLog log;
    BackupStore store(backups.folder, log);
    makeShopFile(file);
    QString sound;
    {
        Database db(file);
        addBill(db, "20261210090000");
        // make returns the path of the copy it wrote, or an empty string when it failed.
        QVERIFY(!store.make(db.filePath(), QDateTime(QDate(2026, 12, 10), QTime(9, 0))).isEmpty());
        addBill(db, "20261211090000");
        sound = store.make(db.filePath(), QDateTime(QDate(2026, 12, 11), QTime(9, 0)));
        addBill(db, "20261212090000");
        const QString newest = store.make(db.filePath(), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        damageFile(newest, Damage::CutShort);
    }
    // The live file is damaged only after the Database above has gone out of scope, so no
    // connection is open on it.
    damageFile(file, Damage::TablePage);
    const QByteArray damaged = fileBytes(file);

    ScriptedPrompter prompter;
    // Scripts a yes to the restore question.
    prompter.answer(true);
    FixedClock clock;
    std::unique_ptr<Database> db = openShopDatabase(folder, backups, prompter, log, clock);
    QVERIFY(db);
    // Two boxes: the restore question first, then one message that says where the damaged file was
    // kept.
    QCOMPARE(prompter.shown.size(), size_t(2));
    QCOMPARE(prompter.shown.front().kind, QStringLiteral("question"));
    QCOMPARE(prompter.shown.front().caption, QStringLiteral("数据库已损坏"));
    QVERIFY(prompter.shown.front().text.contains(sound));
    QVERIFY(prompter.shown.front().text.contains(file));
    QVERIFY(prompter.shown.front().text.contains(QStringLiteral("2026-12-11 09:00:00")));
    // The sound backup's bills, and the damaged file kept as it was.
    QCOMPARE(db->scalar("select count(*) from checkout_info").toInt(), 2);
    // The kept name is the file name, ".damaged-" and the fixed clock's time stamp, so the test
    // can predict it exactly.
    const QString kept = file + ".damaged-20261213-103000";
    QVERIFY(fileBytes(kept) == damaged);
    QCOMPARE(prompter.texts("message").size(), 1);
    QVERIFY(prompter.texts("message").first().contains(kept));
    QVERIFY(log.has(QStringLiteral("恢复")));
}

void StartupTest::damagedFileLeftWhenRestoreDeclined()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + "saldate.db";
    BackupSettings backups;
    backups.folder = folder + "backup";
    MemoryLog log;
    makeShopFile(file);
    {
        Database db(file);
        QVERIFY(!BackupStore(backups.folder, log).make(db.filePath(), QDateTime(QDate(2026, 12, 10), QTime(9, 0))).isEmpty());
    }
    damageFile(file, Damage::SchemaPage);
    const QByteArray damaged = fileBytes(file);
    // Listed before the open, so any file the declined restore added, such as a kept copy, would
    // make the two lists differ.
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

    ScriptedPrompter prompter;
    prompter.answer(false);
    FixedClock clock;
    QVERIFY(!openShopDatabase(folder, backups, prompter, log, clock));
    QCOMPARE(prompter.shown.size(), size_t(1));
    QCOMPARE(prompter.shown.front().kind, QStringLiteral("question"));
    QVERIFY(fileBytes(file) == damaged);
    QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
}

// A plain file sits where the backup folder should be, so every backup into it fails; the first
// failure is shown once, a later one is logged only, and a working store then shows nothing.
void StartupTest::failedStartBackupIsSaidOnce()
{
    TestShop shop;
    MemoryLog log;
    FixedClock clock;
    ScriptedPrompter prompter;
    QFile blocker(shop.folder() + "backup");
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    BackupStore broken(shop.folder() + "backup", log);
    {
        BackupTimer backups(shop.db().filePath(), broken, clock, 4);
        startupBackup(backups, prompter);
        // The start backup runs in the background, so the message count is polled until it
        // appears.
        QTRY_COMPARE(prompter.texts("message").size(), 1);
        QVERIFY(prompter.texts("message").first().contains(shop.folder() + "backup"));
        // A later failure goes to the log only.
        QSignalSpy ended(&backups, &BackupTimer::finished);
        // backupInBackground returns true when a run was started; the spy then waits up to 10 s
        // for its finished signal.
        QVERIFY(backups.backupInBackground());
        QVERIFY(ended.wait(10000));
        QCOMPARE(prompter.texts("message").size(), 1);
    }

    // Cleared so the second half counts only the boxes of its own start.
    prompter.clear();
    BackupStore working(shop.folder() + "copies", log);
    BackupTimer backups(shop.db().filePath(), working, clock, 4);
    QSignalSpy ended(&backups, &BackupTimer::finished);
    startupBackup(backups, prompter);
    QVERIFY(ended.wait(10000));
    QVERIFY(prompter.shown.empty());
    // Exactly one copy, named saldate- plus the fixed clock's stamp, in the working folder.
    QCOMPARE(working.list(), QStringList{shop.folder() + "copies/saldate-20261213-103000.db"});
}

void StartupTest::secondProgramOnAFolderIsRefused()
{
    QTemporaryDir dir;
    QTemporaryDir otherDir;
    InstanceLock first(dir.path());
    QCOMPARE(first.take(), InstanceLock::Outcome::Taken);
    {
        InstanceLock second(dir.path());
        QCOMPARE(second.take(), InstanceLock::Outcome::HeldByAnother);
        // Another folder is another shop.
        InstanceLock elsewhere(otherDir.path());
        QCOMPARE(elsewhere.take(), InstanceLock::Outcome::Taken);
    }
    // The refused one left the first's lock in place.
    QVERIFY(QFile::exists(dir.filePath(InstanceLock::fileName())));
    // Still refused after the second lock object is destroyed, so a refused lock does not release
    // the first's hold.
    InstanceLock third(dir.path());
    QCOMPARE(third.take(), InstanceLock::Outcome::HeldByAnother);
    // The refusal text must show the folder in native separators, e.g. backslashes on Windows.
    const QString said = InstanceLock::refusal(dir.path() + '/');
    QVERIFY(said.contains(QStringLiteral("已经在此文件夹中运行")));
    QVERIFY(said.contains(QDir::toNativeSeparators(dir.path())));
}

void StartupTest::lockOfACrashedProgramIsTakenOver()
{
    // A lock file naming a process that has ended, as a crash leaves it.
    QProcess ended;
    // Starting and waiting for a short-lived process gives a real pid whose process has already
    // ended.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    QVERIFY(deadPid > 0);
    QVERIFY(ended.waitForFinished());
    QTemporaryDir dir;
    QFile left(dir.filePath(InstanceLock::fileName()));
    QVERIFY(left.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One field per line: pid, application name, host name, matching this program and machine so
    // only the dead pid makes the lock stale.
    left.write(QByteArray::number(deadPid) + '\n'
               + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    left.close();

    InstanceLock next(dir.path());
    QCOMPARE(next.take(), InstanceLock::Outcome::Taken);
}

void StartupTest::runMarkerTellsAnUncleanClose()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + RunMarker::fileName();
    {
        RunMarker first(folder);
        // The folder starts empty, so the first run finds no marker left behind.
        QVERIFY(!first.lastRunUnclean());
        QVERIFY(QFileInfo::exists(file));
    }
    // A normal close removes it.
    QVERIFY(!QFileInfo::exists(file));
    {
        RunMarker second(folder);
        QVERIFY(!second.lastRunUnclean());
        // checkAtNextStart makes the destructor leave the marker, so the next RunMarker reports an
        // unclean close.
        second.checkAtNextStart();
    }
    // Left behind, as a crash or a kill leaves it.
    QVERIFY(QFileInfo::exists(file));
    {
        RunMarker third(folder);
        QVERIFY(third.lastRunUnclean());
    }
    // The third one closed normally, so its destructor removed the marker again.
    QVERIFY(!QFileInfo::exists(file));
}

void StartupTest::wholeFileCheckedAfterAnUncleanClose_data()
{
    QTest::addColumn<bool>("unclean");
    QTest::newRow("after a normal close: cheap checks") << false;
    QTest::newRow("after a crash: the whole file") << true;
}

// The same table-page damage passes the cheap check but fails the full one, so the start check
// chosen decides whether the database opens.
void StartupTest::wholeFileCheckedAfterAnUncleanClose()
{
    // A damaged table page: only the check of every page finds it.
    QFETCH(bool, unclean);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + "saldate.db";
    makeShopFile(file);
    damageFile(file, Damage::TablePage);
    if (unclean) {
        // Told to keep its marker, this object leaves the file in place when it is destroyed, as
        // an unclean close does.
        RunMarker crashed(folder);
        crashed.checkAtNextStart();
    }
    RunMarker marker(folder);
    QCOMPARE(marker.lastRunUnclean(), unclean);
    ScriptedPrompter prompter;
    MemoryLog log;
    FixedClock clock;
    BackupSettings backups;
    backups.folder = folder + "backup";
    // The check is chosen from the marker: Full only when the last run did not close normally,
    // Cheap otherwise.
    const std::unique_ptr<Database> db = openShopDatabase(folder, backups, prompter, log, clock,
                                                          marker.lastRunUnclean() ? StartCheck::Full : StartCheck::Cheap);
    // A database opens exactly when the close was clean, because only the full check sees the
    // damaged page.
    QCOMPARE(bool(db), !unclean);
    if (unclean) {
        QCOMPARE(prompter.texts("error").size(), 1);
        QVERIFY(prompter.texts("error").first().contains(QStringLiteral("已损坏")));
        QVERIFY(log.has(QStringLiteral("上次没有正常关闭")));
    } else {
        QVERIFY(prompter.shown.empty());
        QVERIFY(log.has(QStringLiteral("检查通过")));
    }
}

void StartupTest::damageFoundLaterOffersTheNewestSoundBackup_data()
{
    QTest::addColumn<bool>("withBackup");
    QTest::addColumn<bool>("yes");
    QTest::newRow("restore chosen") << true << true;
    QTest::newRow("restore declined") << true << false;
    QTest::newRow("no sound backup") << false << false;
}

void StartupTest::damageFoundLaterOffersTheNewestSoundBackup()
{
    QFETCH(bool, withBackup);
    QFETCH(bool, yes);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    const QString file = folder + "saldate.db";
    BackupSettings settings;
    settings.folder = folder + "backup";
    MemoryLog log;
    FixedClock clock;
    BackupStore store(settings.folder, log);
    makeShopFile(file);
    QString sound;
    // One bill goes into the backup and a second after it, so a restored file counts 1 bill, not
    // 2.
    if (withBackup) {
        Database db(file);
        addBill(db, "20261212090000");
        sound = store.make(db.filePath(), QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        addBill(db, "20261213090000");
    }
    damageFile(file, Damage::TablePage);
    const QByteArray damaged = fileBytes(file);

    ScriptedPrompter prompter;
    prompter.answer(yes);
    bool closed = false;
    {
        RunMarker marker(folder);
        DatabaseSetup cheap;
        // Opened without the full check, so the damage is not found at open and is left for the
        // background backup to find.
        cheap.fullCheck = false;
        Database db(file, cheap);
        BackupTimer backups(file, store, clock, 0);
        // The callback sets closed when the user agrees to restore, which asks the program to
        // close before the file is replaced.
        LateDamage late(backups, settings, prompter, marker, log, file, [&closed] { closed = true; });
        QSignalSpy ended(&backups, &BackupTimer::finished);
        startupBackup(backups, prompter);
        // The boxes come from the background run, so they are inspected only after its finished
        // signal, waited for up to 20 s.
        QVERIFY(ended.wait(20000));
        // Said as the start-up check says it.
        const ScriptedPrompter::Shown &said = prompter.shown.front();
        QVERIFY(said.text.contains(file));
        QVERIFY(said.text.contains(QStringLiteral("已损坏")));
        if (withBackup) {
            QCOMPARE(said.kind, QStringLiteral("question"));
            QCOMPARE(said.caption, QStringLiteral("数据库已损坏"));
            QVERIFY(said.text.contains(sound));
            QVERIFY(said.text.contains(QStringLiteral("2026-12-12 09:00:00")));
        } else {
            QCOMPARE(said.kind, QStringLiteral("error"));
            QVERIFY(said.text.contains(QStringLiteral("没有完好的备份")));
        }
        QCOMPARE(closed, yes);
        // restoreAfterClose reports whether the restore ran, which follows the user's answer.
        QCOMPARE(late.restoreAfterClose(db, clock), yes);
    }
    // The next start checks the whole file, whatever the answer.
    QVERIFY(QFileInfo::exists(folder + RunMarker::fileName()));
    // Declined or with no sound backup, the damaged file stays exactly as it was.
    if (!yes) {
        QVERIFY(fileBytes(file) == damaged);
        return;
    }
    // The damaged file is kept under the clock-stamped name, and the last message names the backup
    // it was replaced from.
    QVERIFY(fileBytes(file + ".damaged-20261213-103000") == damaged);
    QVERIFY(prompter.texts("message").last().contains(sound));
    Database restored(file);
    // One bill: the restored file holds the bill made before the backup, not the one added after
    // it.
    QCOMPARE(restored.scalar("select count(*) from checkout_info").toInt(), 1);
}

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
