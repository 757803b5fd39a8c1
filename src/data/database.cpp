#include "database.h"

#include "collation.h"

#include "dbmessages.h"
#include "sqlitefile.h"
#include "eventlog.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <sqlite3.h>

namespace {

// How long one try of a statement lets SQLite wait for a lock by itself
// before the wait is shown (wait cursor) and the statement tried again.
constexpr int kLockTryMs = 200;

QString newConnectionName(const char *what)
{
    return QString::fromLatin1(what) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString causeName(DbError::Cause cause)
{
    switch (cause) {
    case DbError::Cause::Locked: return QStringLiteral("锁定");
    case DbError::Cause::DiskFull: return QStringLiteral("磁盘已满");
    case DbError::Cause::ReadOnly: return QStringLiteral("只读");
    case DbError::Cause::Damaged: return QStringLiteral("损坏");
    case DbError::Cause::DiskIo: return QStringLiteral("磁盘读写");
    case DbError::Cause::Conflict: return QStringLiteral("写入冲突");
    case DbError::Cause::Unreachable: return QStringLiteral("连不上服务器");
    case DbError::Cause::Other: break;
    }
    return QStringLiteral("其他");
}

} // namespace

DbError::Cause DbOpenError::causeOf(Reason reason)
{
    switch (reason) {
    case Reason::ReadOnlyFile:
    case Reason::ReadOnlyFolder:
        return Cause::ReadOnly;
    case Reason::Damaged:
        return Cause::Damaged;
    case Reason::CannotOpen:
    case Reason::TillInUse:
    case Reason::NotShopDatabase:
    case Reason::NewerVersion:
        break;
    }
    return Cause::Other;
}

// Waits out another program's lock: each try of a statement lets SQLite wait
// a moment by itself; when the lock is still there the hook is told (the
// window shows the wait cursor) and the statement is tried again until the
// patience is spent. A statement that failed on a lock changed nothing, so
// trying it again is safe, also inside a transaction.
class Database::LockWait {
public:
    explicit LockWait(Database &db)
        : m_db(db)
        , m_deadline(db.m_lockPatienceMs)
    {
        m_try.start();
    }
    ~LockWait()
    {
        if (m_waiting && m_db.m_waitHook)
            m_db.m_waitHook(false);
    }
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;

    // True when `error` is another program's lock and patience is left.
    bool again(const QSqlError &error, const QString &sql)
    {
        if (!m_db.m_engine->statementRetriesLocks()
            || m_db.m_engine->causeOf(error) != DbError::Cause::Locked || m_deadline.hasExpired())
            return false;
        if (!m_waiting) {
            m_waiting = true;
            m_db.logLine(QStringLiteral("等待另一个程序的锁：%1 | 语句：%2").arg(error.text().trimmed(), sql.simplified()));
            if (m_db.m_waitHook)
                m_db.m_waitHook(true);
        }
        // A lock the engine does not wait for itself: do not spin.
        const qint64 spent = m_try.elapsed();
        if (spent < kLockTryMs / 2)
            QThread::msleep(static_cast<unsigned long>(kLockTryMs / 2 - spent));
        m_try.restart();
        return true;
    }

private:
    Database &m_db;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_try;
    bool m_waiting = false;
};

Database::Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {

std::unique_ptr<Engine> engineFor(const DatabaseTarget &target)
{
    if (target.kind == EngineKind::Postgres)
        return makePostgresEngine(target.server);
    return makeSqliteEngine(target.filePath);
}

} // namespace

Database::Database(const QString &filePath, const DatabaseSetup &setup)
    : Database(DatabaseTarget{EngineKind::Sqlite, filePath, {}}, setup)
{
}

Database::Database(const DatabaseTarget &target, const DatabaseSetup &setup)
    : m_engine(engineFor(target))
    , m_dialect(target.kind)
    , m_path(target.kind == EngineKind::Sqlite ? target.filePath : QString())
    , m_log(setup.log)
    , m_migrations(setup.migrations ? *setup.migrations : migrations())
    , m_till(setup.till)
    , m_connection{newConnectionName("shoppos-")}
{
    open(setup);
}

void Database::open(const DatabaseSetup &setup)
{
    m_engine->checkBeforeOpen(*this);
    QSqlDatabase db = QSqlDatabase::addDatabase(
        m_engine->kind() == EngineKind::Postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
        m_connection.name);
    m_engine->configure(db);
    if (!db.open()) {
        const DbError::Cause cause = m_engine->causeOf(db.lastError());
        refuse(DbOpenError::Reason::CannotOpen,
               cause == DbError::Cause::Unreachable ? dbmessages::unreachable(describe())
                                                    : dbmessages::cannotOpen(describe()),
               db.lastError().text());
    }
    // Amounts come back as numbers, never as texts of exact decimals.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    m_engine->setUpSession(*this);
    m_engine->checkContents(*this, setup.fullCheck);
    prepareSchema();
    if (!m_engine->claimTill(*this, m_till))
        refuse(DbOpenError::Reason::TillInUse, dbmessages::tillInUse(m_till, describe()));
}

Database::~Database()
{
    m_statements.clear();
    QSqlDatabase db = connection();
    if (db.isOpen())
        m_engine->beforeClose(db);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connection.name, false);
}

void Database::close()
{
    m_statements.clear();
    QSqlDatabase db = connection();
    if (db.isOpen())
        db.close();
}

void Database::refuse(DbOpenError::Reason reason, const QString &message, const QString &engineText) const
{
    logLine(QStringLiteral("拒绝打开 %1：%2 %3").arg(describe(), message, engineText));
    throw DbOpenError(reason, message, engineText);
}

void Database::logLine(const QString &text) const
{
    if (m_log)
        m_log->write(QStringLiteral("数据库"), text);
}

void Database::fail(const QSqlError &error, const QString &sql)
{
    const DbError::Cause cause = m_engine->causeOf(error);
    QString engine = error.text().trimmed();
    if (engine.isEmpty())
        engine = QStringLiteral("database error");
    const QString line = QStringLiteral("引擎错误 %1（%2）：%3 | 语句：%4")
                             .arg(error.nativeErrorCode(), causeName(cause), engine, sql.simplified());
    logLine(line);
    if (!m_log)
        qDebug().noquote() << line; // a database opened without a log (tools, tests)
    const QString where = m_engine->isFile() ? QFileInfo(m_path).fileName() : describe();
    throw DbError(cause, dbmessages::runMessage(cause, where, m_lockPatienceMs), engine);
}

QSqlQuery Database::prepared(const QString &sql, const Params &params)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    run(query, sql, params, true);
    return query;
}

void Database::run(QSqlQuery &query, const QString &sql, const Params &params, bool prepare)
{
    LockWait wait(*this);
    // PostgreSQL prepares only queries and data changes, never a schema
    // change or a session command: a statement without values runs as it is.
    if (params.isEmpty() && m_engine->kind() == EngineKind::Postgres) {
        while (!query.exec(sql)) {
            const QSqlError error = query.lastError();
            if (!wait.again(error, sql))
                fail(error, sql);
        }
        return;
    }
    for (;;) {
        if (!prepare || query.prepare(sql)) {
            prepare = false;
            for (int i = 0; i < params.size(); ++i)
                query.bindValue(i, params.at(i));
            if (query.exec())
                return;
        }
        const QSqlError error = query.lastError();
        if (!wait.again(error, sql))
            fail(error, sql);
    }
}

QSqlQuery &Database::statement(const QString &sql, const Params &params, std::unique_ptr<QSqlQuery> &spare)
{
    constexpr std::size_t kKept = 128;
    auto found = m_statements.find(sql);
    if (found != m_statements.end() && !found->second->isActive()) {
        run(*found->second, sql, params, false);
        return *found->second;
    }
    spare = std::make_unique<QSqlQuery>(connection());
    spare->setForwardOnly(true);
    run(*spare, sql, params, true);
    if (found != m_statements.end())
        return *spare;
    if (m_statements.size() >= kKept)
        m_statements.clear();
    QSqlQuery &kept = *m_statements.emplace(sql, std::move(spare)).first->second;
    return kept;
}

QSqlQuery Database::query(const QString &sql, const Params &params)
{
    return prepared(sql, params);
}

int Database::execute(const QString &sql, const Params &params)
{
    std::unique_ptr<QSqlQuery> spare;
    QSqlQuery &query = statement(sql, params, spare);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

qint64 Database::insert(const QString &sql, const Params &params)
{
    std::unique_ptr<QSqlQuery> spare;
    QSqlQuery &query = statement(sql, params, spare);
    const qint64 id = m_engine->insertedId(*this, query);
    query.finish();
    return id;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    QVariant value;
    read(sql, params, [&value](QSqlQuery &query) {
        if (query.next())
            value = query.value(0);
    });
    return value;
}

void Database::read(const QString &sql, const Params &params, const std::function<void(QSqlQuery &)> &reader)
{
    std::unique_ptr<QSqlQuery> spare;
    QSqlQuery &query = statement(sql, params, spare);
    try {
        reader(query);
    } catch (...) {
        query.finish();
        throw;
    }
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid())
        fail(error, sql);
}

QList<QSqlRecord> Database::rows(const QString &sql, const Params &params)
{
    QList<QSqlRecord> result;
    read(sql, params, [&result](QSqlQuery &query) {
        while (query.next())
            result.append(query.record());
    });
    return result;
}

QSqlRecord Database::firstRow(const QString &sql, const Params &params)
{
    QSqlRecord record;
    read(sql, params, [&record](QSqlQuery &query) {
        if (query.next())
            record = query.record();
    });
    return record;
}

void Database::runScript(const QString &script)
{
    for (const QString &statement : splitSqlScript(script))
        execute(statement);
}

int Database::userVersion()
{
    return m_engine->schemaVersion(*this);
}

int Database::schemaVersion() const
{
    return m_migrations.isEmpty() ? 1 : m_migrations.last().version;
}

void Database::prepareSchema()
{
    // On a shared database a second till starting now waits here until the
    // first has created or migrated the schema, and then finds it current.
    std::optional<Transaction> held;
    if (m_engine->isShared()) {
        held.emplace(*this);
        m_engine->lockSchema(*this);
    }
    const int version = userVersion();
    if (version == 0) {
        if (m_engine->isEmpty(*this))
            createSchema();
        else
            migrateFrom(1); // the shop's tables from before versions were recorded
    } else if (version < schemaVersion()) {
        migrateFrom(version);
    }
    if (held)
        held->commit();
}

void Database::migrateFrom(int version)
{
    try {
        std::optional<Transaction> tx;
        if (!m_inTransaction)
            tx.emplace(*this);
        for (const Migration &m : m_migrations) {
            if (m.version > version) {
                m.apply(*this);
                logLine(QStringLiteral("%1 升级到版本 %2：%3").arg(describe()).arg(m.version).arg(m.what));
            }
        }
        m_engine->setSchemaVersion(*this, schemaVersion());
        if (tx)
            tx->commit();
    } catch (const DbError &e) {
        // A lock, a full disk or a failing disk says what it is; anything
        // else is a failed upgrade. Either way nothing of it stays.
        if (e.cause() != DbError::Cause::Other)
            throw;
        logLine(QStringLiteral("升级失败：%1").arg(e.engineText()));
        throw DbOpenError(DbOpenError::Reason::CannotOpen, dbmessages::upgradeFailed(describe(), schemaVersion()),
                          e.engineText());
    }
}


void Database::createSchema()
{
    std::optional<Transaction> tx;
    if (!m_inTransaction)
        tx.emplace(*this);
    runScript(m_engine->schemaScript());
    // The migrations after the script's version: every one on saldate.db,
    // whose script is version 1; on a server only those after its script.
    for (const Migration &m : m_migrations) {
        if (m.version > m_engine->scriptVersion())
            m.apply(*this);
    }
    m_engine->setSchemaVersion(*this, schemaVersion());
    if (tx)
        tx->commit();
    logLine(QStringLiteral("新建数据库 %1（版本 %2）").arg(describe()).arg(schemaVersion()));
}

void Database::begin()
{
    if (m_inTransaction)
        throw DbError("a transaction is already running");
    execute(m_engine->beginWrite());
    m_inTransaction = true;
}

void Database::commit()
{
    execute(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    QSqlQuery query(connection());
    query.exec(QStringLiteral("ROLLBACK")); // nothing to do when already ended
    query.finish();
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.begin();
}

void Transaction::requireOpenOn(const Database &db) const
{
    if (&db != &m_db || m_done)
        throw DbError("stock or score change outside its open transaction");
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

namespace {

// PRAGMA quick_check on a connection of its own that only reads: empty
// when sound, else the first problems (or why it cannot be read).
QString quickCheckOn(const QString &databaseName, const QString &options)
{
    const QString name = newConnectionName("shoppos-check-");
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseName);
        db.setConnectOptions(options);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            QStringList found;
            if (query.exec(QStringLiteral("PRAGMA quick_check"))) {
                while (query.next() && found.size() < 5)
                    found << query.value(0).toString();
            }
            if (query.lastError().isValid())
                problem = query.lastError().text();
            else if (found != QStringList{QStringLiteral("ok")})
                problem = found.join(QStringLiteral("; "));
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

} // namespace

QString quickCheckFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("file not found");
    if (QFileInfo(path).size() == 0 || !sqlitefile::hasHeader(path))
        return QStringLiteral("not a database file");
    // Read as an unchanging file: no lock taken and no -wal or -shm file
    // made beside it, so checking a copy leaves nothing behind.
    return quickCheckOn(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + QStringLiteral("?immutable=1"),
                        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
}

QString quickCheckInUse(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("file not found");
    return quickCheckOn(path, QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
}

namespace {

// An engine error of the C API as the Qt driver reports it, so it gets the
// same cause and message.
[[noreturn]] void failCopy(sqlite3 *db, int code, const QString &databasePath)
{
    const QString engineText = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    const QSqlError error(QString(), engineText, QSqlError::StatementError, QString::number(code));
    const DbError::Cause cause = dbmessages::causeOf(error);
    throw DbError(cause, dbmessages::runMessage(cause, QFileInfo(databasePath).fileName(), 5000), engineText);
}

// Closes a C API connection however the copy ends.
struct CopyConnection {
    sqlite3 *db = nullptr;
    ~CopyConnection() { sqlite3_close_v2(db); }
};

} // namespace

void copyDatabaseFile(const QString &databasePath, const QString &targetPath, const CopyPace &pace)
{
    if (QFileInfo::exists(targetPath))
        throw DbError(DbError::Cause::Other, QStringLiteral("备份文件 %1 已经存在").arg(targetPath), QString());
    CopyConnection source;
    int rc = sqlite3_open_v2(databasePath.toUtf8().constData(), &source.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        failCopy(source.db, rc, databasePath);
    sqlite3_busy_timeout(source.db, 5000);
    // One read transaction for the whole copy: every step reads the same
    // committed state, so a sale committed meanwhile neither restarts the
    // copy nor waits for it (it stays in the -wal until the copy ends).
    rc = sqlite3_exec(source.db, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        failCopy(source.db, rc, databasePath);
    CopyConnection target;
    rc = sqlite3_open_v2(targetPath.toUtf8().constData(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                         nullptr);
    if (rc != SQLITE_OK) {
        QFile::remove(targetPath);
        failCopy(target.db, rc, databasePath);
    }
    // A copy that fails is thrown away: no journal of its own is needed.
    sqlite3_exec(target.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", source.db, "main");
    if (!backup) {
        rc = sqlite3_errcode(target.db);
        QFile::remove(targetPath);
        failCopy(target.db, rc, databasePath);
    }
    // A few pages at a time with a pause between: the copy of a big shop
    // takes longer but never holds the disk or a core for long.
    const auto hurried = [&pace] { return pace.hurry && pace.hurry->load(); };
    do {
        rc = sqlite3_backup_step(backup, pace.pagesPerStep > 0 && !hurried() ? pace.pagesPerStep : -1);
        if (rc == SQLITE_OK && pace.pauseMs > 0 && !hurried())
            QThread::msleep(pace.pauseMs);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        sqlite3_close_v2(target.db);
        target.db = nullptr;
        QFile::remove(targetPath);
        failCopy(nullptr, rc, databasePath);
    }
    // The copy is a file of its own: no -wal beside it when it is opened.
    rc = sqlite3_exec(target.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(target.db);
        sqlite3_close_v2(target.db);
        target.db = nullptr;
        QFile::remove(targetPath);
        failCopy(nullptr, code, databasePath);
    }
}

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    enum class State { Code, Quote, DoubleQuote, LineComment, BlockComment } state = State::Code;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < script.size() ? script.at(i + 1) : QChar();
        switch (state) {
        case State::Code:
            if (c == u'-' && next == u'-') {
                state = State::LineComment;
                ++i;
                continue;
            }
            if (c == u'/' && next == u'*') {
                state = State::BlockComment;
                ++i;
                continue;
            }
            if (c == u';') {
                if (!current.trimmed().isEmpty())
                    statements.append(current.trimmed());
                current.clear();
                continue;
            }
            if (c == u'\'')
                state = State::Quote;
            else if (c == u'"')
                state = State::DoubleQuote;
            current.append(c);
            break;
        case State::Quote:
            current.append(c);
            if (c == u'\'')
                state = State::Code; // a doubled quote re-enters Quote at once
            break;
        case State::DoubleQuote:
            current.append(c);
            if (c == u'"')
                state = State::Code;
            break;
        case State::LineComment:
            if (c == u'\n') {
                state = State::Code;
                current.append(c);
            }
            break;
        case State::BlockComment:
            if (c == u'*' && next == u'/') {
                state = State::Code;
                ++i;
            }
            break;
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}
