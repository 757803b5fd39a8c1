// The shared engine: one PostgreSQL database for several tills.

#include "database.h"
#include "dbmessages.h"
#include "engine.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The advisory lock keys of the program, each a pair (kind, object), so they
// never meet another program's locks on the same database.
constexpr int kSchemaLock = 7301;   // creating or migrating the schema
constexpr int kCounterLock = 7302;  // taking the next number of a counter
constexpr int kTillLock = 7303;     // a running till, by its id

// The schema created by schema_postgres.sql is the one the file migrations
// bring saldate.db to by this version; later migrations run on both.
constexpr int kScriptVersion = 6;

class PostgresEngine final : public Engine {
public:
    explicit PostgresEngine(ServerAddress server) : m_server(std::move(server)) {}

    EngineKind kind() const override { return EngineKind::Postgres; }
    QString describe() const override { return m_server.describe(); }

    void configure(QSqlDatabase &connection) const override
    {
        if (!m_server.host.isEmpty())
            connection.setHostName(m_server.host);
        if (m_server.port > 0)
            connection.setPort(m_server.port);
        if (!m_server.name.isEmpty())
            connection.setDatabaseName(m_server.name);
        if (!m_server.user.isEmpty())
            connection.setUserName(m_server.user);
        // No password here: libpq takes it from ~/.pgpass or the service.
        QStringList options{QStringLiteral("connect_timeout=5"), QStringLiteral("application_name=shoppos")};
        if (!m_server.service.isEmpty())
            options << QStringLiteral("service=") + m_server.service;
        connection.setConnectOptions(options.join(u';'));
    }

    void checkBeforeOpen(Database &) override {}

    void setUpSession(Database &db) override
    {
        db.execute(QStringLiteral("set client_min_messages = warning"));
        // A lock held by another till is waited for as long as the program's
        // patience, then the write fails as a lock (and nothing of it stays).
        db.execute(QStringLiteral("set lock_timeout = %1").arg(db.lockPatience()));
    }

    void checkContents(Database &db, bool) override
    {
        const int version = schemaVersion(db);
        if (version > db.latestVersion())
            db.refuse(DbOpenError::Reason::NewerVersion, dbmessages::newerVersion(describe(), version, db.latestVersion()));
        if (version == 0 && !isEmpty(db))
            db.refuse(DbOpenError::Reason::NotShopDatabase, dbmessages::notShopDatabase(describe()));
    }

    void beforeClose(QSqlDatabase &) override {}

    QString beginWrite() const override { return QStringLiteral("BEGIN"); }

    DbError::Cause causeOf(const QSqlError &error) const override
    {
        const QString state = error.nativeErrorCode();
        if (error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08"))
            || state == QLatin1String("57P01") || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
            return DbError::Cause::Unreachable;
        if (state == QLatin1String("55P03"))  // lock_not_available
            return DbError::Cause::Locked;
        if (state == QLatin1String("40001") || state == QLatin1String("40P01"))
            return DbError::Cause::Conflict;
        if (state == QLatin1String("53100"))  // disk_full
            return DbError::Cause::DiskFull;
        if (state == QLatin1String("25006"))  // read_only_sql_transaction
            return DbError::Cause::ReadOnly;
        if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
            return DbError::Cause::Damaged;
        if (state == QLatin1String("58030"))  // io_error
            return DbError::Cause::DiskIo;
        return DbError::Cause::Other;
    }
    bool statementRetriesLocks() const override { return false; }

    bool isEmpty(Database &db) override
    {
        return db.scalar(QStringLiteral("select count(*) from information_schema.tables "
                                        "where table_schema=current_schema()"))
                   .toInt()
            == 0;
    }
    int schemaVersion(Database &db) override
    {
        if (db.scalar(QStringLiteral("select to_regclass('shoppos_schema') is not null")).toBool())
            return db.scalar(QStringLiteral("select coalesce(max(version),0) from shoppos_schema")).toInt();
        return 0;
    }
    void setSchemaVersion(Database &db, int version) override
    {
        db.execute(QStringLiteral("create table if not exists shoppos_schema (version integer not null)"));
        db.execute(QStringLiteral("delete from shoppos_schema"));
        db.execute(QStringLiteral("insert into shoppos_schema(version) values(?)"), {version});
    }
    QString schemaScript() const override { return schemaPostgresSql(); }
    int scriptVersion() const override { return kScriptVersion; }
    void lockSchema(Database &db) override
    {
        db.scalar(QStringLiteral("select pg_advisory_xact_lock(?,0)"), {kSchemaLock});
    }

    qint64 insertedId(Database &db, QSqlQuery &) override
    {
        // The key the INSERT's identity column just took on this connection.
        return db.scalar(QStringLiteral("select lastval()")).toLongLong();
    }
    void lockCounter(Database &db, const QString &counter) override
    {
        db.scalar(QStringLiteral("select pg_advisory_xact_lock(?,hashtext(?))"), {kCounterLock, counter});
    }
    bool claimTill(Database &db, int till) override
    {
        // Held by the session until the connection closes (or the program
        // dies): a second till with the same id is refused meanwhile.
        return db.scalar(QStringLiteral("select pg_try_advisory_lock(?,?)"), {kTillLock, till}).toBool();
    }
    bool isFile() const override { return false; }

private:
    ServerAddress m_server;
};

} // namespace

std::unique_ptr<Engine> makePostgresEngine(const ServerAddress &server)
{
    return std::make_unique<PostgresEngine>(server);
}
