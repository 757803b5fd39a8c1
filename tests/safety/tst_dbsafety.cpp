// The database layer's side of data safety: files it refuses stay as they
// were, migrations are all or nothing, engine errors reach the user as
// Chinese messages naming their cause with nothing half-written, a lock is
// waited out with the wait shown, committed changes are in saldate.db alone,
// copies are consistent, and the log rotates.

#include "database.h"
#include "recordset.h"
#include "safetyfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QSqlError>
#include <QtTest>
#include <future>
#include <thread>

namespace {

// Kinds of file the database layer must refuse; makeRefusedFile builds one of each.
enum class Refused { TextFile, OtherDatabase, SomeShopTables, NewerVersion, TablePage, SchemaPage, CutShort };

// A raw connection of its own, for what the program itself would never do.
class RawConnection {
public:
    // Each instance registers a QSQLITE connection under its own name, "raw-1", "raw-2" and so on,
    // so several can be open beside the program's connection. A failed open ends the run through
    // qFatal. The options go to setConnectOptions, for example the read-only open of a copy.
    explicit RawConnection(const QString &path, const QString &options = {})
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        if (!db.open())
            qFatal("raw connection failed");
    }
    // The handle that db() returns is a temporary gone before removeDatabase runs, so no handle to
    // the named connection is left alive at removal.
    ~RawConnection()
    {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // The false argument returns the connection as it is, without reopening a closed one.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // On failure the SQL and the engine's error are printed, so a failing setup step shows what
    // went wrong; callers wrap the result in QVERIFY.
    bool run(const QString &sql)
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (!ok)
            qWarning() << sql << q.lastError().text();
        return ok;
    }
    // Returns the first column of the first row, or an invalid QVariant when the statement fails
    // or finds no rows.
    QVariant value(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// Each RawConnection lives only within its case, so the file is closed before the caller reads its
// bytes.
void makeRefusedFile(const QString &path, Refused kind)
{
    switch (kind) {
    // Text that is not an SQLite file at all.
    case Refused::TextFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[system]\ntype=简约\n");
        break;
    }
    // A sound SQLite file whose only table belongs to another program.
    case Refused::OtherDatabase: {
        RawConnection raw(path);
        QVERIFY(raw.run("create table notes(id integer primary key, text text)"));
        QVERIFY(raw.run("insert into notes(text) values('keep me')"));
        break;
    }
    // Two shop table names without the rest of the schema, and with user_version left at 0.
    case Refused::SomeShopTables: {
        RawConnection raw(path);
        QVERIFY(raw.run("create table goods_info(g_id integer primary key, g_name text)"));
        QVERIFY(raw.run("create table saled_info(s_id integer primary key, ck_no text)"));
        break;
    }
    // A sound shop file that records a version one above the program's own.
    case Refused::NewerVersion: {
        makeShopFile(path, 10);
        RawConnection raw(path);
        QVERIFY(raw.run(QStringLiteral("PRAGMA user_version=%1").arg(currentSchemaVersion() + 1)));
        break;
    }
    // The damage cases use the default 2000 goods rows so that the tables span many pages.
    case Refused::TablePage:
        makeShopFile(path);
        damageFile(path, Damage::TablePage);
        break;
    case Refused::SchemaPage:
        makeShopFile(path);
        damageFile(path, Damage::SchemaPage);
        break;
    case Refused::CutShort:
        makeShopFile(path);
        damageFile(path, Damage::CutShort);
        break;
    }
}

// The program's own migrations and two more after them, the last of which
// may fail half-way.
QList<Migration> testMigrations(bool lastFails)
{
    QList<Migration> steps = migrations();
    // The two extra steps are numbered right after the program's last version, so they run on a
    // file that is already current.
    const int next = currentSchemaVersion() + 1;
    // Copies each salesperson name into notes; with the one salesperson added by the caller this
    // gives one note.
    steps.append({next, QStringLiteral("notes table"), [](Database &db) {
                      db.execute("create table notes(id integer primary key, text text)");
                      db.execute("insert into notes(text) select s_name from saler_name");
                  }});
    // When lastFails is set, the step fails after its ALTER has already changed the schema.
    // Success then means both this change and the notes step before it were undone.
    steps.append({next + 1, QStringLiteral("phone of salespeople"), [lastFails](Database &db) {
                      db.execute("alter table saler_name add column phone text");
                      if (lastFails)
                          db.execute("insert into no_such_table values(1)");
                  }});
    return steps;
}

// A file as the first version of the program left it: the schema and its
// fixed rows, with `version` recorded.
void makeFirstVersionFile(const QString &path, int version)
{
    // The schema script is run statement by statement on a raw connection, so none of the
    // program's opening logic touches the file.
    RawConnection raw(path);
    for (const QString &statement : splitSqlScript(schemaSql()))
        QVERIFY(raw.run(statement));
    QVERIFY(raw.run("insert into saler_name(s_name) values('张敏')"));
    QVERIFY(raw.run("insert into saled_info(ck_no,g_id,s_amount,s_memo,is_ok) values('20261212090000',1,2,'结帐完成',1)"));
    // A version of 0 stands for files made before versions were recorded.
    QVERIFY(raw.run(QStringLiteral("PRAGMA user_version=%1").arg(version)));
}

} // namespace

// These declarations let the enums serve as QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Refused)
Q_DECLARE_METATYPE(DbOpenError::Reason)
Q_DECLARE_METATYPE(Damage)

class DbSafetyTest : public QObject {
    Q_OBJECT
private slots:
    void refusedFileStaysAsItWas_data();
    void refusedFileStaysAsItWas();
    void olderFileBroughtUp_data();
    void olderFileBroughtUp();
    void migrationsBringAnOlderFileUp();
    void failedMigrationChangesNothing();
    void engineErrorNamesItsCause_data();
    void engineErrorNamesItsCause();
    void lockReleasedWhileWaitingLetsTheStatementThrough();
    void committedChangeIsInTheFileAlone_data();
    void committedChangeIsInTheFileAlone();
    void quickCheckOfAFile_data();
    void quickCheckOfAFile();
    void copyIsConsistent();
    void logRotatesAndKeepsOneLinePerEvent();
    void logThatCannotBeWrittenStopsNothing();
};

void DbSafetyTest::refusedFileStaysAsItWas_data()
{
    QTest::addColumn<Refused>("kind");
    QTest::addColumn<DbOpenError::Reason>("reason");
    QTest::newRow("text file") << Refused::TextFile << DbOpenError::Reason::NotShopDatabase;
    QTest::newRow("another program's database") << Refused::OtherDatabase << DbOpenError::Reason::NotShopDatabase;
    QTest::newRow("some shop tables, no version") << Refused::SomeShopTables << DbOpenError::Reason::NotShopDatabase;
    QTest::newRow("newer version") << Refused::NewerVersion << DbOpenError::Reason::NewerVersion;
    QTest::newRow("damaged table page") << Refused::TablePage << DbOpenError::Reason::Damaged;
    QTest::newRow("damaged schema page") << Refused::SchemaPage << DbOpenError::Reason::Damaged;
    QTest::newRow("cut short") << Refused::CutShort << DbOpenError::Reason::Damaged;
}

// The file must not be empty, or comparing its bytes before and after would prove nothing.
void DbSafetyTest::refusedFileStaysAsItWas()
{
    QFETCH(Refused, kind);
    QFETCH(DbOpenError::Reason, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    makeRefusedFile(path, kind);
    const QByteArray before = fileBytes(path);
    QVERIFY(!before.isEmpty());

    MemoryLog log;
    DatabaseSetup setup;
    setup.log = &log;
    try {
        Database db(path, setup);
        // Reaching this line means the constructor opened the file instead of throwing.
        QFAIL("the file was taken");
    } catch (const DbOpenError &e) {
        QCOMPARE(e.reason(), reason);
        QVERIFY2(e.message().contains(path), e.what());
    }
    QVERIFY(fileBytes(path) == before);
    // Hidden files are listed too, so any side file made during the attempt, such as a journal or
    // -wal, would be caught.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saldate.db"});
    QVERIFY(log.has(QStringLiteral("拒绝打开")));
}

void DbSafetyTest::olderFileBroughtUp_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("first version") << 1;
    QTest::newRow("shop tables, no version") << 0; // from before versions were recorded
}

void DbSafetyTest::olderFileBroughtUp()
{
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    makeFirstVersionFile(path, version);
    // The default setup runs the program's own migrations on open, bringing the file up to the
    // current version while its rows stay.
    Database db(path);
    QCOMPARE(db.userVersion(), currentSchemaVersion());
    QCOMPARE(db.scalar("select s_name from saler_name").toString(), QStringLiteral("张敏"));
    QCOMPARE(db.scalar("select s_amount from saled_info where ck_no='20261212090000'").toDouble(), 2.0);
    QCOMPARE(db.scalar("select count(*) from class_info where c_id=0").toInt(), 1);
    // integrity_check gives a single "ok" row when it finds nothing wrong.
    QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void DbSafetyTest::migrationsBringAnOlderFileUp()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    makeShopFile(path, 10);
    {
        Database db(path);
        db.execute("insert into saler_name(s_name) values('张敏')");
    }
    const QList<Migration> steps = testMigrations(false);
    DatabaseSetup setup;
    setup.migrations = &steps;
    // The first open runs both extra steps. The second must run neither, or the CREATE TABLE of
    // notes would fail or the note count would change.
    for (int open = 0; open < 2; ++open) { // the second open finds nothing left to do
        Database db(path, setup);
        QCOMPARE(db.userVersion(), currentSchemaVersion() + 2);
        QCOMPARE(db.scalar("select count(*) from goods_info").toInt(), 10);
        QCOMPARE(db.scalar("select count(*) from notes").toInt(), 1);
        db.execute("update saler_name set phone='1390000'");
    }
}

void DbSafetyTest::failedMigrationChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    makeShopFile(path, 10);
    const QByteArray before = fileBytes(path);
    const QList<Migration> steps = testMigrations(true);
    DatabaseSetup setup;
    setup.migrations = &steps;
    MemoryLog log;
    setup.log = &log;
    try {
        Database db(path, setup);
        QFAIL("a failed migration was taken");
    } catch (const DbOpenError &e) {
        // The failed upgrade is reported as CannotOpen; the message names the upgrade, and the
        // engine text names the missing table.
        QCOMPARE(e.reason(), DbOpenError::Reason::CannotOpen);
        QVERIFY2(e.message().contains(QStringLiteral("升级")), e.what());
        QVERIFY(e.engineText().contains("no_such_table"));
    }
    QVERIFY(log.has("no_such_table"));
    // The bytes are unchanged, so even the successful notes step was not kept: the steps are
    // applied together or not at all.
    QVERIFY(fileBytes(path) == before);
    // The default setup holds only the program's own migrations, so the untouched file opens at
    // the current version.
    Database db(path);
    QCOMPARE(db.userVersion(), currentSchemaVersion());
    QVERIFY(!db.scalar("select 1 from sqlite_master where name='notes'").isValid());
}

namespace {

// How engineErrorNamesItsCause provokes each kind of engine error.
enum class Fault { Locked, DiskFull, ReadOnly, Damaged };

} // namespace

Q_DECLARE_METATYPE(Fault)

void DbSafetyTest::engineErrorNamesItsCause_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<DbError::Cause>("cause");
    QTest::addColumn<QString>("named");
    QTest::newRow("locked by another program") << Fault::Locked << DbError::Cause::Locked << QStringLiteral("锁定");
    QTest::newRow("disk full") << Fault::DiskFull << DbError::Cause::DiskFull << QStringLiteral("磁盘已满");
    QTest::newRow("read-only") << Fault::ReadOnly << DbError::Cause::ReadOnly << QStringLiteral("只读");
    QTest::newRow("damaged") << Fault::Damaged << DbError::Cause::Damaged << QStringLiteral("损坏");
}

void DbSafetyTest::engineErrorNamesItsCause()
{
    QFETCH(Fault, fault);
    QFETCH(DbError::Cause, cause);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    // The damaged case needs many pages so the scan reaches the damaged one; the other cases need
    // only 10 goods.
    makeShopFile(path, fault == Fault::Damaged ? 2000 : 10);
    MemoryLog log;
    DatabaseSetup setup;
    setup.log = &log;
    Database db(path, setup);
    // The locked case relies on this patience running out, since the other connection keeps its
    // lock until the catch has run.
    db.setLockPatience(300);
    QList<bool> waits;
    // Records each call of the wait hook. Only the locked case should call it, once with true as
    // the wait begins and once with false as it ends.
    db.setWaitHook([&waits](bool waiting) { waits << waiting; });
    const int billsBefore = db.scalar("select count(*) from checkout_info").toInt();
    const int goodsBefore = db.scalar("select count(*) from goods_info").toInt();

    std::unique_ptr<RawConnection> other;
    // One bill of several statements, as the checkout writes it; the fault
    // strikes in the middle of it or at its start.
    const auto writeBill = [&db] {
        Transaction tx(db);
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213103000',100,1)");
        db.execute("update goods_info set s_price=s_price+1");
        db.execute("insert into saled_info(ck_no,g_id,s_memo,is_ok) select '20261213103000',g_id,'结帐完成',1 from goods_info");
        db.execute("insert into saler_name(s_name) select zeroblob(100000) from goods_info");
        tx.commit();
    };
    std::function<void()> work = writeBill;
    switch (fault) {
    case Fault::Locked:
        other = std::make_unique<RawConnection>(path);
        // BEGIN IMMEDIATE takes the write lock at once and holds an uncommitted insert, so the
        // bill's first write has to wait.
        QVERIFY(other->run("BEGIN IMMEDIATE"));
        QVERIFY(other->run("insert into saler_name(s_name) values('别的程序')"));
        break;
    case Fault::DiskFull:
        // Lets the file grow by only two pages beyond its current size.
        db.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(db.scalar("PRAGMA page_count").toInt() + 2));
        break;
    case Fault::ReadOnly:
        // Every write now fails, so the bill fails at its very first statement.
        db.execute("PRAGMA query_only=1");
        break;
    case Fault::Damaged:
        // The first search of a grid meets the damage, as it would in the
        // counter's goods search.
        db.execute("PRAGMA shrink_memory");
        damageFile(path, Damage::TablePage);
        work = [&db] {
            RecordSet goods(db);
            goods.setQuery("select * from goods_info where g_key like ?", {QStringLiteral("%CS%")});
            goods.open();
        };
        break;
    }

    try {
        work();
        QFAIL("the fault went unnoticed");
    } catch (const DbError &e) {
        // The message names the cause and the file but leaves out the engine's own text, which
        // goes to the log instead.
        QCOMPARE(e.cause(), cause);
        QVERIFY2(e.message().contains(named), e.what());
        QVERIFY2(e.message().contains("saldate.db"), e.what());
        QVERIFY(!e.engineText().isEmpty());
        QVERIFY2(!e.message().contains(e.engineText()), e.what());
        QVERIFY2(log.has(e.engineText()), qPrintable(log.lines.join('\n')));
    }
    // Whatever the failure, the transaction must have been rolled back.
    QVERIFY(!db.inTransaction());
    QCOMPARE(waits, (fault == Fault::Locked ? QList<bool>{true, false} : QList<bool>{}));
    // Rolling back the other connection removes its insert, so the saler_name count below can be
    // 0.
    if (other)
        QVERIFY(other->run("ROLLBACK"));
    if (fault == Fault::ReadOnly)
        db.execute("PRAGMA query_only=0");
    // The damaged case skips the checks, since the file itself is no longer sound.
    if (fault != Fault::Damaged) {
        // Nothing of the bill was written.
        QCOMPARE(db.scalar("select count(*) from checkout_info").toInt(), billsBefore);
        QCOMPARE(db.scalar("select count(*) from saled_info").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from saler_name").toInt(), 0);
        QCOMPARE(db.scalar("select count(*) from goods_info").toInt(), goodsBefore);
        // The price update adds 1 to every row, so a max of 99 shows that the update did not stay.
        QCOMPARE(db.scalar("select max(s_price) from goods_info").toDouble(), 99.0);
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    }
}

// The holder thread takes the write lock and announces it through the locked promise. The wait
// hook releases it the moment the wait is shown, so the waiting insert gets through instead of
// failing.
void DbSafetyTest::lockReleasedWhileWaitingLetsTheStatementThrough()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    makeShopFile(path, 10);
    MemoryLog log;
    DatabaseSetup setup;
    setup.log = &log;
    Database db(path, setup);
    QList<bool> waits;
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        RawConnection other(path);
        other.run("BEGIN IMMEDIATE");
        locked.set_value();
        release.get_future().wait();
        other.run("ROLLBACK");
    });
    locked.get_future().wait();
    // Released once the wait has been shown.
    db.setWaitHook([&](bool waiting) {
        waits << waiting;
        // set_value may be called only once on a promise, so this relies on the hook reporting a
        // wait with true just once.
        if (waiting)
            release.set_value();
    });
    db.execute("insert into saler_name(s_name) values('张敏')");
    holder.join();
    QCOMPARE(waits, (QList<bool>{true, false}));
    QCOMPARE(db.scalar("select count(*) from saler_name").toInt(), 1);
    QVERIFY(log.has(QStringLiteral("等待另一个程序的锁")));
}

void DbSafetyTest::committedChangeIsInTheFileAlone_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("single statement") << false;
    QTest::newRow("transaction") << true;
}

// After a commit, a plain file copy of saldate.db alone, without any side files, must hold the
// change. Skipped on a server shop.
void DbSafetyTest::committedChangeIsInTheFileAlone()
{
    QFETCH(bool, inTransaction);
    QTemporaryDir dir;
    TestShop shop;
    if (shop.onServer())
        QSKIP("a copy of saldate.db itself");
    Database &db = shop.db();
    db.execute("insert into saler_name(s_name) values('之前')");
    if (inTransaction) {
        Transaction tx(db);
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213103000',100,1)");
        db.execute("insert into saled_info(ck_no,s_memo,is_ok) values('20261213103000','结帐完成',1)");
        tx.commit();
    } else {
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261213103000',100,1)");
    }
    // The owner copies saldate.db alone while the program runs.
    const QString copy = dir.filePath("copy.db");
    QVERIFY(QFile::copy(db.filePath(), copy));
    // Opened read-only, so checking the copy cannot change it.
    RawConnection raw(copy, QStringLiteral("QSQLITE_OPEN_READONLY"));
    QCOMPARE(raw.value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(raw.value("select ck_total from checkout_info where ck_no='20261213103000'").toDouble(), 100.0);
    // Only the transaction case writes a saled_info row.
    QCOMPARE(raw.value("select count(*) from saled_info").toInt(), inTransaction ? 1 : 0);
}

void DbSafetyTest::quickCheckOfAFile_data()
{
    // Codes -1 to -3 cover cases that Damage has no value for; 0 and up are cast back to Damage.
    QTest::addColumn<int>("damage"); // -1 sound, -2 missing, -3 text file, else a Damage
    QTest::addColumn<bool>("sound");
    QTest::newRow("sound") << -1 << true;
    QTest::newRow("missing") << -2 << false;
    QTest::newRow("text file") << -3 << false;
    QTest::newRow("damaged table page") << int(Damage::TablePage) << false;
    QTest::newRow("damaged schema page") << int(Damage::SchemaPage) << false;
    QTest::newRow("cut short") << int(Damage::CutShort) << false;
}

void DbSafetyTest::quickCheckOfAFile()
{
    QFETCH(int, damage);
    QFETCH(bool, sound);
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    if (damage == -3)
        makeRefusedFile(path, Refused::TextFile);
    else if (damage != -2)
        makeShopFile(path);
    if (damage >= 0)
        damageFile(path, Damage(damage));
    const QByteArray before = fileBytes(path);
    const QString problem = quickCheckFile(path);
    // An empty result means sound; a missing file and a text file both count as problems.
    QCOMPARE(problem.isEmpty(), sound);
    // The check must not change the file; for a missing file both reads are empty.
    QVERIFY(fileBytes(path) == before);
}

void DbSafetyTest::copyIsConsistent()
{
    TestShop shop;
    if (shop.onServer())
        QSKIP("a copy of saldate.db itself");
    Database &db = shop.db();
    shop.addGoods("衬衫", "CS", 0, "A1", "白", "L", 99, "6900001");
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.db");
    copyDatabaseFile(db.filePath(), copy);
    QCOMPARE(quickCheckFile(copy), QString());
    {
        Database again(copy);
        QCOMPARE(again.scalar("select g_name from goods_info").toString(), QStringLiteral("衬衫"));
    }
    // Never over an existing file.
    const QByteArray before = fileBytes(copy);
    // An existing target file is refused with DbError and left byte for byte as it was.
    QVERIFY_THROWS_EXCEPTION(DbError, copyDatabaseFile(db.filePath(), copy));
    QVERIFY(fileBytes(copy) == before);
    // While the program's connection writes, the copy takes what is
    // committed, without waiting.
    Transaction tx(db);
    shop.addGoods("长裤", "CK", 0, "B1", "黑", "M", 129, "6900002");
    const QString during = dir.filePath("during.db");
    copyDatabaseFile(db.filePath(), during);
    Database taken(during);
    // Only the committed goods row is in the copy, and the copy did not wait for the open
    // transaction.
    QCOMPARE(taken.scalar("select count(*) from goods_info where c_id is not null").toInt(), 1);
}

void DbSafetyTest::logRotatesAndKeepsOneLinePerEvent()
{
    QTemporaryDir dir;
    FixedClock clock;
    const QString path = dir.filePath("log/shoppos.log");
    // From the checks below, 200 is the size limit of each log file and 2 the number of older
    // files kept, .1 and .2.
    FileLog log(path, clock, 200, 2);
    // Each event's text holds a newline, which must come out as " | " so that every event stays on
    // one line.
    for (int i = 0; i < 20; ++i)
        log.write(QStringLiteral("备份"), QStringLiteral("第%1行\n第二部分").arg(i));
    const QStringList files = QDir(dir.filePath("log")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"shoppos.log", "shoppos.log.1", "shoppos.log.2"}));
    for (const QString &f : files)
        QVERIFY(QFileInfo(dir.filePath("log/" + f)).size() <= 200);
    const QStringList lines = QString::fromUtf8(fileBytes(path)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.last(), QStringLiteral("2026-12-13 10:30:00 备份: 第19行 | 第二部分"));
    const QString older = QString::fromUtf8(fileBytes(path + ".1"));
    // The current file ends with event 19 and holds lines.size() events, so .1 must hold the event
    // just before them. For example, with 3 lines (events 17 to 19), .1 must contain event 16.
    QVERIFY(older.contains(QStringLiteral("第%1行").arg(19 - lines.size())));
}

void DbSafetyTest::logThatCannotBeWrittenStopsNothing()
{
    QTemporaryDir dir;
    // A plain file named "log" keeps the log folder from being made.
    QFile blocker(dir.filePath("log"));
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    FixedClock clock;
    FileLog log(dir.filePath("log/shoppos.log"), clock);
    // A log that cannot be written must not throw into the code that calls it.
    QVERIFY_THROWS_NO_EXCEPTION(log.write(QStringLiteral("启动"), QStringLiteral("程序启动")));
    // The blocking file must still be a file, not replaced by a folder.
    QVERIFY(QFileInfo(dir.filePath("log")).isFile());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(DbSafetyTest)
#include "tst_dbsafety.moc"
