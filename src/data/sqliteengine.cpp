// The embedded engine: saldate.db in the program folder, one till.

#include "collation.h"
#include "database.h"
#include "dbmessages.h"
#include "engine.h"
#include "sqlitefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace sqlitefile {

bool hasHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3", 16);
}

bool canWrite(const QString &path)
{
    QFile file(path);
    // Opening for writing without truncating changes nothing in the file.
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

bool canCreateIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.shoppos-probe-XXXXXX"));
    return probe.open(); // removed again when the probe goes
}

} // namespace sqlitefile

namespace {

// How long one try of a statement lets SQLite wait for a lock by itself
// before the wait is shown (wait cursor) and the statement tried again.
constexpr int kLockTryMs = 200;

class SqliteEngine final : public Engine {
public:
    explicit SqliteEngine(QString path) : m_path(std::move(path)) {}

    EngineKind kind() const override { return EngineKind::Sqlite; }
    QString describe() const override { return m_path; }

    void configure(QSqlDatabase &connection) const override
    {
        connection.setDatabaseName(m_path);
        connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kLockTryMs));
    }

    void checkBeforeOpen(Database &db) override
    {
        const QFileInfo file(m_path);
        const QString folder = file.absolutePath();
        if (!QFileInfo(folder).isDir())
            db.refuse(DbOpenError::Reason::CannotOpen, dbmessages::cannotOpen(m_path));
        if (file.exists() && !sqlitefile::canWrite(m_path))
            db.refuse(DbOpenError::Reason::ReadOnlyFile, dbmessages::readOnlyFile(m_path));
        if (!sqlitefile::canCreateIn(folder))
            db.refuse(DbOpenError::Reason::ReadOnlyFolder, dbmessages::readOnlyFolder(folder));
        if (file.size() > 0 && !sqlitefile::hasHeader(m_path))
            db.refuse(DbOpenError::Reason::NotShopDatabase, dbmessages::notShopDatabase(m_path));
    }

    void setUpSession(Database &db) override
    {
        // Lists of names order by pinyin; without the collation their
        // statements would not run.
        QSqlDatabase connection = db.connection();
        if (!collation::registerPinyin(connection))
            db.refuse(DbOpenError::Reason::CannotOpen, dbmessages::cannotOpen(m_path), QStringLiteral("pinyin collation"));
    }

    // Everything here only reads, so a refused file stays as it was.
    void checkContents(Database &db, bool fullCheck) override
    {
        const auto damaged = [&](const DbError &e) {
            // A lock or a failing disk is not a broken file: say what it is.
            if (e.cause() == DbError::Cause::Locked || e.cause() == DbError::Cause::DiskIo)
                throw;
            db.refuse(DbOpenError::Reason::Damaged, dbmessages::damaged(m_path), e.engineText());
        };

        int version = 0;
        int tables = 0;
        int shopTables = 0;
        try {
            version = schemaVersion(db);
            tables = db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'")).toInt();
            shopTables = db.scalar(QStringLiteral(
                "select count(*) from sqlite_master where type='table' and name in"
                "('goods_info','saled_info','checkout_info','goods_store','vip_info')")).toInt();
        } catch (const DbError &e) {
            damaged(e);
        }
        if (version > db.latestVersion())
            db.refuse(DbOpenError::Reason::NewerVersion,
                      dbmessages::newerVersion(m_path, version, db.latestVersion()));
        // Tables without a version: the shop's own tables from before
        // versions were recorded are version 1; anything else is not the shop's.
        if (version == 0 && tables > 0 && shopTables < 5)
            db.refuse(DbOpenError::Reason::NotShopDatabase, dbmessages::notShopDatabase(m_path));

        if (fullCheck) {
            QStringList problems;
            try {
                for (const QSqlRecord &r : db.rows(QStringLiteral("PRAGMA quick_check")))
                    problems << r.value(0).toString();
            } catch (const DbError &e) {
                damaged(e);
            }
            if (problems != QStringList{QStringLiteral("ok")})
                db.refuse(DbOpenError::Reason::Damaged, dbmessages::damaged(m_path),
                          problems.mid(0, 5).join(QStringLiteral("; ")));
        }
        // A committed sale must survive a power cut: WAL with full syncs. And
        // saldate.db alone must hold it (an owner copies that one file): each
        // commit moves the log's pages into the file at once.
        db.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
        db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
        db.execute(QStringLiteral("PRAGMA wal_autocheckpoint=1"));
        db.execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
    }

    void beforeClose(QSqlDatabase &connection) override
    {
        // Lets the engine refresh what it knows of the tables for its plans;
        // cheap, and a failure here changes no data.
        QSqlQuery optimize(connection);
        // A bounded look at each table, so closing stays quick on a big shop.
        optimize.exec(QStringLiteral("PRAGMA analysis_limit=400"));
        optimize.exec(QStringLiteral("PRAGMA optimize"));
    }

    // The write lock is taken up front, not at the first write, where a
    // deferred BEGIN could fail with "database is locked".
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    DbError::Cause causeOf(const QSqlError &error) const override { return dbmessages::causeOf(error); }
    bool statementRetriesLocks() const override { return true; }

    bool isEmpty(Database &db) override
    {
        return db.scalar(QStringLiteral("select count(*) from sqlite_master where type='table'")).toInt() == 0;
    }
    int schemaVersion(Database &db) override { return db.scalar(QStringLiteral("PRAGMA user_version")).toInt(); }
    void setSchemaVersion(Database &db, int version) override
    {
        db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    QString schemaScript() const override { return schemaSql(); }
    int scriptVersion() const override { return 1; }
    // One program per file: nothing else migrates meanwhile.
    void lockSchema(Database &) override {}

    qint64 insertedId(Database &, QSqlQuery &query) override { return query.lastInsertId().toLongLong(); }
    // A write transaction holds the whole file.
    void lockCounter(Database &, const QString &) override {}
    // One program per folder is settled by the folder's run lock.
    bool claimTill(Database &, int) override { return true; }
    bool isFile() const override { return true; }

private:
    QString m_path;
};

} // namespace

std::unique_ptr<Engine> makeSqliteEngine(const QString &filePath)
{
    return std::make_unique<SqliteEngine>(filePath);
}
