// Automatic backups: their settings, names and rotation, and copies that are
// checked, consistent while sales commit, and restorable.

#include "backup.h"
#include "billwriter.h"
#include "database.h"
#include "options.h"
#include "safetyfixture.h"
#include "startup.h"
#include "testsupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <thread>

// Each private slot runs as one test case, and a slot ending in _data supplies the rows its
// namesake reads with QFETCH. Every case builds its own shop or temporary folder, so the cases do
// not depend on each other's order.
class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void settingsFromIni_data();
    void settingsFromIni();
    void fileNames_data();
    void fileNames();
    void rotationKeeps_data();
    void rotationKeeps();
    void copyIsCheckedAndRotated();
    void failedCopyLeavesNothing();
    void backupIsRestorable();
    void damagedBackupIsNotRestored();
    void copiesTakenWhileSalesCommitAreConsistent();
    void timer();
    void closingWaitsForTheCopy();
    void leftoversOfACrashAreRemovedAtStart();
    void damageInTheFileIsFoundByItsCopy_data();
    void damageInTheFileIsFoundByItsCopy();
};

// Each row gives the ini text and the settings it must yield. A missing section or an empty folder
// falls back to the program folder plus "backup", and a relative folder is joined to the program
// folder. A non-numeric interval keeps the default of 4, a negative one becomes 0, and 100000 is
// held to 168, which is 7 × 24 hours.
void BackupTest::settingsFromIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("folder"); // "%P" is the program folder
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("off");
    QTest::newRow("no section") << QByteArray("[config]\nadmin=1\n") << "%Pbackup" << 4 << false;
    QTest::newRow("relative folder") << QByteArray("[backup]\nfolder=copies/shop\n") << "%Pcopies/shop" << 4 << false;
    QTest::newRow("folder on a stick") << QByteArray("[backup]\nfolder=/media/usb/店铺\n") << "/media/usb/店铺" << 4 << false;
    QTest::newRow("empty folder") << QByteArray("[backup]\nfolder=\n") << "%Pbackup" << 4 << false;
    QTest::newRow("interval") << QByteArray("[backup]\ninterval=12\n") << "%Pbackup" << 12 << false;
    QTest::newRow("interval only at start") << QByteArray("[backup]\ninterval=0\n") << "%Pbackup" << 0 << false;
    QTest::newRow("interval not a number") << QByteArray("[backup]\ninterval=often\n") << "%Pbackup" << 4 << false;
    QTest::newRow("interval negative") << QByteArray("[backup]\ninterval=-3\n") << "%Pbackup" << 0 << false;
    QTest::newRow("interval beyond a week") << QByteArray("[backup]\ninterval=100000\n") << "%Pbackup" << 168 << false;
    QTest::newRow("off") << QByteArray("[backup]\noff=1\n") << "%Pbackup" << 4 << true;
}

// The expected folder is built by plain concatenation, so shop.folder() must already end in a
// separator for "%Pbackup" to match the loaded value.
void BackupTest::settingsFromIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, folder);
    QFETCH(int, interval);
    QFETCH(bool, off);
    TestShop shop;
    shop.writeIni(ini);
    const BackupSettings settings = BackupSettings::load(IniFile(shop.folder() + "main.ini"), shop.folder());
    QCOMPARE(settings.folder, folder.replace("%P", shop.folder()));
    QCOMPARE(settings.intervalHours, interval);
    QCOMPARE(settings.off, off);
}

// Only the exact form saldate-YYYYMMDD-HHMMSS.db counts as a backup; an invalid QDateTime in the
// time column means the name is rejected. The "no such day" row has month 13 and day 99, so its
// date cannot be built.
void BackupTest::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("time"); // invalid: not one of ours
    QTest::newRow("ours") << "saldate-20261213-103005.db" << QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5));
    QTest::newRow("half-made") << "saldate-20261213-103005.db.part" << QDateTime();
    QTest::newRow("the database") << "saldate.db" << QDateTime();
    QTest::newRow("other date form") << "saldate-2026-12-13.db" << QDateTime();
    QTest::newRow("prefixed") << "old-saldate-20261213-103005.db" << QDateTime();
    QTest::newRow("no such day") << "saldate-20261399-103005.db" << QDateTime();
}

// For valid rows the name is checked in both directions, parsing with backupTime and formatting
// back with backupFileName, so the two functions must agree on the format.
void BackupTest::fileNames()
{
    QFETCH(QString, name);
    QFETCH(QDateTime, time);
    QCOMPARE(backupTime(name), time);
    if (time.isValid())
        QCOMPARE(backupFileName(time), name);
}

namespace {

// Names that look like backups but are not in the exact form, including a .part with its own date;
// the store must neither list them nor delete them.
const QStringList kOtherFiles{"notes.txt", "saldate-old.db", "saldate-20200101-000000.db.part"};

// Backups at 09:00 on each day from `first` to `last`, `perDay` of them an
// hour apart.
QStringList backupsOver(const QDate &first, const QDate &last, int perDay = 1)
{
    QStringList names;
    // Days are walked inclusive of both ends. For example, 12-09 to 12-13 with perDay 4 gives 5 ×
    // 4 = 20 names, at 09:00, 10:00, 11:00 and 12:00 each day.
    for (QDate d = first; d <= last; d = d.addDays(1))
        for (int i = 0; i < perDay; ++i)
            names << backupFileName(QDateTime(d, QTime(9 + i, 0)));
    return names;
}

} // namespace

// Rotation is judged against a fixed today of 2026-12-13. Each row pins the exact number kept and
// checks samples on both sides of the cut.
void BackupTest::rotationKeeps_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QStringList>("mustKeep");
    QTest::addColumn<QStringList>("mustGo");
    const QDate today(2026, 12, 13);
    // Five days give five backups, which is fewer than fourteen, so every one is kept, the oldest
    // included.
    QTest::newRow("fewer than fourteen")
        << backupsOver(QDate(2026, 12, 9), today) << 5 << QStringList{"saldate-20261209-090000.db"} << QStringList{};
    // The 14 newest are 11-30 to 12-13; the first of each month from January
    // on stays; December 2025 and older go.
    QTest::newRow("daily for more than a year")
        << backupsOver(QDate(2025, 11, 9), today) << 14 + 11
        << QStringList{"saldate-20261213-090000.db", "saldate-20261130-090000.db", "saldate-20261101-090000.db",
                       "saldate-20260101-090000.db"}
        << QStringList{"saldate-20261129-090000.db", "saldate-20261102-090000.db", "saldate-20251231-090000.db",
                       "saldate-20251201-090000.db", "saldate-20251109-090000.db"};
    // From 20 backups the 14 newest are all of 12-11 to 12-13 (12 of them) plus 12-10 at 11:00 and
    // 12:00. The first backup of December, 12-09 09:00, is added to them, giving 15. 12-10 10:00
    // falls just outside the newest, and 12-09 10:00 is not the first of its month, so both go.
    QTest::newRow("four a day")
        << backupsOver(QDate(2026, 12, 9), today, 4) << 15
        << QStringList{"saldate-20261209-090000.db", "saldate-20261210-110000.db", "saldate-20261213-120000.db"}
        << QStringList{"saldate-20261209-100000.db", "saldate-20261210-100000.db"};
    // March 5-20 gives 16 backups and December 1-3 gives 3. The 14 newest are December 1-3 and
    // March 10-20, and the first of March, 03-05, is kept beside them, giving 15.
    QTest::newRow("a gap of months")
        << (backupsOver(QDate(2026, 3, 5), QDate(2026, 3, 20)) + backupsOver(QDate(2026, 12, 1), QDate(2026, 12, 3)))
        << 14 + 1
        << QStringList{"saldate-20260305-090000.db", "saldate-20260320-090000.db", "saldate-20261201-090000.db"}
        << QStringList{"saldate-20260306-090000.db", "saldate-20260309-090000.db"};
}

// backupsToKeep only chooses names; it is given today's date, not the clock. The size check
// together with the membership samples pins the result.
void BackupTest::rotationKeeps()
{
    QFETCH(QStringList, names);
    QFETCH(int, kept);
    QFETCH(QStringList, mustKeep);
    QFETCH(QStringList, mustGo);
    const QStringList keep = backupsToKeep(names, QDate(2026, 12, 13));
    QCOMPARE(keep.size(), kept);
    for (const QString &name : mustKeep)
        QVERIFY2(keep.contains(name), qPrintable(name));
    for (const QString &name : mustGo)
        QVERIFY2(!keep.contains(name), qPrintable(name));
}

// Skipped on a server shop, because the copy is taken of the local saldate.db file. The inserted
// bill shows that the copy carries content.
void BackupTest::copyIsCheckedAndRotated()
{
    TestShop shop;
    if (shop.onServer())
        QSKIP("a copy of saldate.db itself");
    shop.db().execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213090000',88,1)");
    MemoryLog log;
    const QString folder = shop.folder() + "backup";
    BackupStore store(folder, log);
    QVERIFY(QDir().mkpath(folder));
    // Creating the files empty is enough, since only their names matter to listing and rotation.
    for (const QString &other : kOtherFiles) {
        QFile f(folder + "/" + other);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0));
    // The backup name comes from the time passed in, not from the clock.
    const QString first = store.make(shop.db().filePath(), start);
    QCOMPARE(first, folder + "/saldate-20261213-080000.db");
    // An empty string from quickCheckFile means the file passed the check.
    QCOMPARE(quickCheckFile(first), QString());
    {
        // Opened in its own scope so the connection to the copy is closed before further copies
        // and any rotation happen.
        Database copy(first);
        QCOMPARE(copy.scalar("select ck_total from checkout_info").toDouble(), 88.0);
    }
    QVERIFY(log.has(QStringLiteral("已备份到 ") + first));
    // Fifteen more copies one minute apart make 16, all made on 12-13. The 14 newest are 08:02 to
    // 08:15, and 08:00 stays as the first of the month, which leaves out 08:01.
    for (int i = 1; i < 16; ++i)
        QVERIFY(!store.make(shop.db().filePath(), start.addSecs(i * 60)).isEmpty());
    // The first of the month and the 14 newest; the rest of the folder untouched.
    QCOMPARE(store.list().size(), 15);
    QVERIFY(store.list().contains(first));
    QVERIFY(!store.list().contains(folder + "/saldate-20261213-080100.db"));
    const QStringList all = QDir(folder).entryList(QDir::Files);
    for (const QString &other : kOtherFiles)
        QVERIFY2(all.contains(other), qPrintable(other));
    // The 15 backups plus the three unrelated files from kOtherFiles.
    QCOMPARE(all.size(), 15 + 3);
}

// A non-empty folder sits where the .part file for 10:30:00 would be written, so the copy cannot
// be created. The time passed to make must match that name for the clash to happen.
void BackupTest::failedCopyLeavesNothing()
{
    TestShop shop;
    MemoryLog log;
    // A folder where the half-made copy would go: the engine cannot write it.
    const QString folder = shop.folder() + "backup";
    QVERIFY(QDir().mkpath(folder + "/saldate-20261213-103000.db.part/x"));
    BackupStore store(folder, log);
    QCOMPARE(store.make(shop.db().filePath(), QDateTime(QDate(2026, 12, 13), QTime(10, 30))), QString());
    QVERIFY(!store.lastError().isEmpty());
    QVERIFY(store.list().isEmpty());
    QVERIFY(log.has(QStringLiteral("失败")));
    // The shop's own connection must not be left inside a transaction by a failed copy.
    QVERIFY(!shop.db().inTransaction());
}

// The backup is taken after the first bill (88) and before the second (99), so after the restore
// only one bill may remain.
void BackupTest::backupIsRestorable()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("saldate.db");
    MemoryLog log;
    BackupStore store(dir.filePath("backup"), log);
    QString backup;
    {
        Database db(file);
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213090000',88,1)");
        backup = store.make(db.filePath(), QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213100000',99,1)");
    }
    // A log file left behind by a crash must not be replayed into the copy.
    QFile wal(file + "-wal");
    QVERIFY(wal.open(QIODevice::WriteOnly));
    wal.write(QByteArray(4096, 'x'));
    wal.close();
    // Read after the stray -wal is written, so it holds exactly the main file that the restore
    // replaces.
    const QByteArray replaced = fileBytes(file);

    // The file being replaced is kept beside the database under ".damaged-" plus the time given
    // here. Its -wal moves with it rather than staying next to the restored file.
    const QString kept = restoreBackup(backup, file, QDateTime(QDate(2026, 12, 13), QTime(11, 0)));
    QCOMPARE(kept, file + ".damaged-20261213-110000");
    QVERIFY(fileBytes(kept) == replaced);
    QVERIFY(QFile::exists(kept + "-wal"));
    QVERIFY(!QFile::exists(file + "-wal"));
    QVERIFY(!QFile::exists(file + ".part"));
    Database db(file);
    QCOMPARE(db.scalar("select count(*) from checkout_info").toInt(), 1);
}

// The backup has the default 2000 goods rows so that the damaged table page falls inside real
// data.
void BackupTest::damagedBackupIsNotRestored()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("saldate.db");
    const QString backup = dir.filePath("saldate-20261213-090000.db");
    makeShopFile(file, 10);
    makeShopFile(backup);
    damageFile(backup, Damage::TablePage);
    const QByteArray before = fileBytes(file);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, restoreBackup(backup, file, QDateTime(QDate(2026, 12, 13), QTime(11, 0))));
    QVERIFY(fileBytes(file) == before);
    // No .damaged or .part file may be left behind. The list is name-sorted, and '-' sorts before
    // '.', which decides the order of the two files.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"saldate-20261213-090000.db", "saldate.db"}));
}

// The seller thread uses its own connection and settles bills in a loop, with the i % 2 argument
// alternating between 1 and 0. The lambda captures by reference, so stop must be set and the
// thread joined before those locals go out of scope.
void BackupTest::copiesTakenWhileSalesCommitAreConsistent()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("saldate.db");
    {
        Database db(file);
        billwriter::fillShop(db);
    }
    // Another connection settles bills without pause while copies are taken.
    std::atomic<int> settled{0};
    std::atomic<bool> stop{false};
    std::thread seller([&] {
        Database db(file);
        for (int i = 0; !stop; ++i) {
            const QString bill = billwriter::nextBillNumber(db);
            billwriter::writeOpenBill(db, bill, i, QStringLiteral("2026-12-13 10:30:00"));
            if (billwriter::settleBill(db, bill, i % 2 ? 1 : 0, QStringLiteral("2026-12-13 10:30:00")))
                ++settled;
        }
    });
    MemoryLog log;
    BackupStore store(dir.filePath("backup"), log);
    QList<int> billsInCopies;
    {
        Database db(file);
        // Waits until at least one bill is settled, so the copies begin while sales are already
        // committing.
        QTRY_VERIFY(settled > 0);
        const int atStart = settled;
        QDateTime when(QDate(2026, 12, 13), QTime(10, 0));
        // Takes up to 200 copies, stopping once at least 20 more bills have settled since the
        // start and at least 5 copies exist. The assignment inside make's argument moves the time
        // one second per copy, from 10:00:01 on, so each copy gets its own name.
        for (int i = 0; i < 200 && (settled < atStart + 20 || billsInCopies.size() < 5); ++i) {
            const QString copy = store.make(db.filePath(), when = when.addSecs(1));
            QVERIFY2(!copy.isEmpty(), qPrintable(store.lastError()));
            QCOMPARE(quickCheckFile(copy), QString());
            Database taken(copy);
            // An empty audit means every bill in the copy is either wholly settled or not settled
            // at all.
            QCOMPARE(billwriter::audit(taken), QStringList());
            billsInCopies << billwriter::count(taken).settled;
        }
    }
    stop = true;
    seller.join();
    // The copies followed the sales as they committed.
    QVERIFY(std::is_sorted(billsInCopies.begin(), billsInCopies.end()));
    QVERIFY(billsInCopies.first() < billsInCopies.last());
}

// An interval of 4 hours gives 4 × 3600 × 1000 = 14,400,000 ms. An interval of 0 leaves the timer
// inactive, so copies are only made when asked for.
void BackupTest::timer()
{
    TestShop shop;
    MemoryLog log;
    FixedClock clock;
    BackupStore store(shop.folder() + "backup", log);
    BackupTimer every4(shop.db().filePath(), store, clock, 4);
    QVERIFY(every4.isActive());
    QCOMPARE(every4.intervalMs(), 4 * 3600 * 1000);
    BackupTimer atStartOnly(shop.db().filePath(), store, clock, 0);
    QVERIFY(!atStartOnly.isActive());

    // The copy is made on its own thread while the program's connection
    // sells: a sale left open in a transaction neither waits for it nor
    // gets into it.
    QSignalSpy ended(&every4, &BackupTimer::finished);
    Transaction tx(shop.db());
    shop.db().execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213103000',88,1)");
    // Starts a copy and returns true; a second call while it runs returns false.
    QVERIFY(every4.backupInBackground());
    QVERIFY(!every4.backupInBackground()); // one at a time
    // The wait ends before the transaction is committed, which shows the copy did not wait for the
    // open transaction.
    QVERIFY(ended.wait(10000));
    tx.commit();
    const QString copy = shop.folder() + "backup/saldate-20261213-103000.db";
    // The finished signal carries the copy's path and an error text, which is empty on success.
    // The 10:30:00 in the name comes from the FixedClock.
    QCOMPARE(ended.at(0).at(0).toString(), copy);
    QCOMPARE(ended.at(0).at(1).toString(), QString());
    QVERIFY(!every4.isRunning());
    Database taken(copy);
    // The insert was still uncommitted when the copy was taken, so the copy holds no bill.
    QCOMPARE(taken.scalar("select count(*) from checkout_info").toInt(), 0);
}

// The timer is destroyed right after it starts a copy. Its destruction must let that copy
// complete, leaving one sound backup and no .part file.
void BackupTest::closingWaitsForTheCopy()
{
    TestShop shop;
    MemoryLog log;
    FixedClock clock;
    const QString folder = shop.folder() + "backup";
    BackupStore store(folder, log);
    {
        BackupTimer backups(shop.db().filePath(), store, clock, 0);
        QVERIFY(backups.backupInBackground());
    }
    // Gone at once after asking: the copy was still finished, whole.
    QCOMPARE(store.list(), QStringList{folder + "/saldate-20261213-103000.db"});
    QCOMPARE(quickCheckFile(store.list().first()), QString());
    QVERIFY(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

void BackupTest::leftoversOfACrashAreRemovedAtStart()
{
    TestShop shop;
    MemoryLog log;
    FixedClock clock;
    const QString folder = shop.folder() + "backup";
    QVERIFY(QDir().mkpath(folder));
    // Copies a crash cut off, and files that are not ours to delete.
    const QStringList leftovers = {"saldate-20261201-090000.db.part", "saldate-20261212-180000.db.part"};
    const QStringList others = {"saldate-notes.db.part", "saldate.db.part", "saldate-20261201-090000.db.part.txt",
                                "saldate-20261130-090000.db"};
    for (const QString &name : leftovers + others) {
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half");
    }
    BackupStore store(folder, log);
    {
        ScriptedPrompter prompter;
        BackupTimer backups(shop.db().filePath(), store, clock, 0);
        QSignalSpy ended(&backups, &BackupTimer::finished);
        // startupBackup clears the leftovers and starts a copy. The prompter is given no script,
        // and the spy waits for the copy to finish before the timer goes.
        startupBackup(backups, prompter);
        QVERIFY(ended.wait(10000));
    }
    QStringList expected = others;
    expected << "saldate-20261213-103000.db";
    // QString sorting and QDir::Name give the same order here, because every name is lowercase
    // ASCII.
    expected.sort();
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    QVERIFY(log.has(QStringLiteral("删除没有做完的备份")));
    // A second sweep finds nothing, because the start already removed every leftover.
    QCOMPARE(store.removeLeftovers(), QStringList());
}

// The Damage value is stored as an int so that -1 can stand for a sound file.
void BackupTest::damageInTheFileIsFoundByItsCopy_data()
{
    QTest::addColumn<int>("damage"); // -1: sound
    QTest::addColumn<bool>("withSoundBackup");
    QTest::newRow("sound file") << -1 << true;
    QTest::newRow("damaged table page, a sound backup") << int(Damage::TablePage) << true;
    QTest::newRow("damaged table page, no backup") << int(Damage::TablePage) << false;
}

void BackupTest::damageInTheFileIsFoundByItsCopy()
{
    // The copy holds the file's pages: the check of each backup is the full
    // check the start no longer makes.
    QFETCH(int, damage);
    QFETCH(bool, withSoundBackup);
    QTemporaryDir dir;
    const QString file = dir.filePath("saldate.db");
    makeShopFile(file);
    MemoryLog log;
    FixedClock clock;
    BackupStore store(dir.filePath("backup"), log);
    QString sound;
    if (withSoundBackup)
        sound = store.make(file, QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    if (damage >= 0)
        damageFile(file, Damage(damage));
    // Opened with the cheap checks only, as after a normal close.
    if (damage >= 0) {
        DatabaseSetup cheap;
        cheap.fullCheck = false;
        Database db(file, cheap);
        QVERIFY_THROWS_EXCEPTION(DbOpenError, Database{file});
    }

    BackupTimer backups(file, store, clock, 0);
    QSignalSpy ended(&backups, &BackupTimer::finished);
    QSignalSpy damaged(&backups, &BackupTimer::damageFound);
    QVERIFY(backups.backupInBackground());
    // A longer wait, since the file holds 2000 goods rows.
    QVERIFY(ended.wait(20000));
    if (damage < 0) {
        QCOMPARE(ended.at(0).at(0).toString(), dir.filePath("backup/saldate-20261213-103000.db"));
        QCOMPARE(damaged.size(), 0);
        return;
    }
    // When damage is found, finished carries an empty path. damageFound fires once with a
    // non-empty message and the path of the sound backup, which is empty when there is none.
    QCOMPARE(ended.at(0).at(0).toString(), QString());
    QCOMPARE(damaged.size(), 1);
    QVERIFY(!damaged.at(0).at(0).toString().isEmpty());
    QCOMPARE(damaged.at(0).at(1).toString(), sound);
    // Nothing damaged is kept as a backup.
    QCOMPARE(store.list(), withSoundBackup ? QStringList{sound} : QStringList{});
    QVERIFY(QDir(dir.filePath("backup")).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

// Supplies main() for the test without a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
