#pragma once
// The one connection to the shop's database for the whole run. Every window
// runs its SQL here; values always travel as bound parameters.

#include "dberror.h"
#include "engine.h"
#include "keyedlist.h"
#include "migrations.h"

#include <QList>
#include <QSqlDatabase>
#include <memory>
#include <unordered_map>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <stdexcept>

class EventLog;
class QSqlError;

using Params = QVariantList;

// A statement with its bound values, ready for a RecordSet or a Database
// call: what the rooms' SQL builders hand out.
struct SqlStatement {
    QString sql;
    Params params;
    // A long list's parts (its text is `sql`), for reading it by key and
    // totalling it; empty for other statements.
    KeyedList list = {};
};

// What a Database is opened with besides its file or server.
struct DatabaseSetup {
    EventLog *log = nullptr;                      // where engine messages go; none when null
    const QList<Migration> *migrations = nullptr; // the program's own when null
    // PRAGMA quick_check of the whole file before it is taken. It reads
    // every page (seconds on a shop of years), so the program asks for it
    // only after a run that did not close normally; its backups check
    // every copy meanwhile.
    bool fullCheck = true;
    // The till this program is (1-99): its bill numbers and open lines carry
    // it. On a shared database the id is claimed for the run, so a second
    // program with the same id is refused.
    int till = 1;
};

// Where the shop's data lives: saldate.db, or a PostgreSQL database.
struct DatabaseTarget {
    EngineKind kind = EngineKind::Sqlite;
    QString filePath;       // SQLite
    ServerAddress server;   // PostgreSQL
};

class Database {
public:
    // Opens the file (shared, read-write) after these checks, in this order,
    // none of which writes anything: the folder and an existing file can be
    // written; the file is a SQLite database at all; it is the shop's and not
    // from a newer program; PRAGMA quick_check finds it sound. A missing or
    // empty file is then created with the schema and its fixed rows; an older
    // version is brought up by the numbered migrations in one transaction.
    // A refusal throws DbOpenError and leaves the file untouched.
    explicit Database(const QString &filePath, const DatabaseSetup &setup = {});
    // Opens the database the target names. On a server: an empty database
    // gets the schema, an older one its migrations, under a lock so that two
    // tills starting at once never both do it; the till id is claimed.
    explicit Database(const DatabaseTarget &target, const DatabaseSetup &setup = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file; empty for a server database.
    QString filePath() const { return m_path; }
    EngineKind engine() const { return m_engine->kind(); }
    const Engine &engineInfo() const { return *m_engine; }
    const SqlDialect &dialect() const { return m_dialect; }
    // The till this program is on the database.
    int till() const { return m_till; }
    // The file or the server database, for messages.
    QString describe() const { return m_engine->describe(); }
    QSqlDatabase connection() const;
    // Closes the connection before the file is replaced (a restore); every
    // later statement fails.
    void close();

    // Runs one statement with `?` placeholders bound in order; returns the
    // number of rows it changed.
    int execute(const QString &sql, const Params &params = {});
    // Runs an INSERT and returns the new row's key.
    qint64 insert(const QString &sql, const Params &params = {});
    // First column of the first row; an invalid QVariant when no row comes
    // back (and a null QVariant when the value itself is NULL).
    QVariant scalar(const QString &sql, const Params &params = {});
    // All rows of a SELECT, read to the end so no read lock stays behind.
    QList<QSqlRecord> rows(const QString &sql, const Params &params = {});
    // The first row of a SELECT, or an empty record when there is none.
    QSqlRecord firstRow(const QString &sql, const Params &params = {});
    // A statement run with its values bound, positioned before its first row,
    // for a reader that walks the rows itself (and finishes the query).
    QSqlQuery query(const QString &sql, const Params &params = {});
    // Runs a SELECT through the statement kept for its text and hands it,
    // positioned before its first row, to `reader`, which walks as many rows
    // as it wants; the statement is then finished so no read stays pending.
    // An engine error met while reading throws DbError.
    void read(const QString &sql, const Params &params, const std::function<void(QSqlQuery &)> &reader);
    // Throws the DbError for an engine error met while reading a query's
    // rows, and logs the engine's text with the statement.
    [[noreturn]] void fail(const QSqlError &error, const QString &sql);

    // Runs a script of several statements separated by ";".
    void runScript(const QString &script);

    // The schema version the database holds, and the one this program's
    // migrations bring it to.
    int userVersion();
    int latestVersion() const { return schemaVersion(); }

    // How long a statement waits for a lock held by another program before
    // it gives up with a Locked error.
    void setLockPatience(int milliseconds) { m_lockPatienceMs = milliseconds; }
    int lockPatience() const { return m_lockPatienceMs; }
    // Told true when a statement starts waiting for another program's lock
    // and false when the wait is over; the window shows the wait cursor.
    void setWaitHook(std::function<void(bool waiting)> hook) { m_waitHook = std::move(hook); }
    EventLog *log() const { return m_log; }

    // Serialises the takers of a counter (card ids, automatic barcodes)
    // until the current write transaction ends: a counter read as max+1 is
    // then never taken twice by two tills.
    void lockCounter(const QString &counter) { m_engine->lockCounter(*this, counter); }

    // Transaction primitives; use the Transaction guard instead.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // For the engines: a refusal of the database at start, logged.
    [[noreturn]] void refuse(DbOpenError::Reason reason, const QString &message, const QString &engineText = {}) const;
    void logLine(const QString &text) const;

private:
    // Closes and forgets the named connection, also when the constructor
    // throws half-way.
    struct Connection {
        QString name;
        ~Connection();
    };
    class LockWait;

    void open(const DatabaseSetup &setup);
    QSqlQuery prepared(const QString &sql, const Params &params);
    // Runs a statement through the one prepared for its text, kept for reuse;
    // when that one is still being read, through a fresh one kept in `spare`.
    // The caller reads it and finishes it.
    QSqlQuery &statement(const QString &sql, const Params &params, std::unique_ptr<QSqlQuery> &spare);
    void run(QSqlQuery &query, const QString &sql, const Params &params, bool prepare);
    void prepareSchema();
    void createSchema();
    void migrateFrom(int version);
    int schemaVersion() const;

    std::unique_ptr<Engine> m_engine;
    SqlDialect m_dialect;
    QString m_path;
    EventLog *m_log;
    const QList<Migration> &m_migrations;
    int m_till = 1;
    Connection m_connection;
    bool m_inTransaction = false;
    int m_lockPatienceMs = 5000;
    std::function<void(bool)> m_waitHook;
    // Statements prepared once and reused, keyed by their SQL text (a settle
    // runs the same few statements for every line). Declared after the
    // connection, so they are freed before it closes.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

// Runs `work` (which opens and commits its own Transaction) and runs it
// again, up to a few times, when another till's write crossed it: on a
// shared database a deadlock or serialization failure ends the whole
// transaction, so the whole write is the unit that is tried again.
template <typename Work>
auto retryingWrite(Database &db, Work &&work) -> decltype(work())
{
    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const DbError &e) {
            if (e.cause() != DbError::Cause::Conflict || attempt == kTries)
                throw;
            db.logLine(QStringLiteral("与另一台收银机的写入冲突，第 %1 次重做：%2").arg(attempt).arg(e.engineText()));
        }
    }
}

// Rolls back unless committed. Starts with BEGIN IMMEDIATE so the write lock
// is taken up front, not at the first write.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // Throws a program-fault DbError unless this transaction is still open
    // on `db`: the stock and score books change rows only inside one.
    void requireOpenOn(const Database &db) const;

private:
    Database &m_db;
    bool m_done = false;
};

// What PRAGMA quick_check finds in a database file, read as an unchanging
// file on a connection of its own (a -wal beside it is not read, nothing is
// made beside it): empty when sound, else the first problems (or the reason
// it cannot be read at all).
QString quickCheckFile(const QString &path);
// The same check of the database file the program has open, on a connection
// of its own that only reads, with what is committed in its -wal: it never
// waits for nor holds up the program's writes.
QString quickCheckInUse(const QString &path);

// How a copy of the database file goes: pages per step and the pause after
// each step. The default copies at full speed.
struct CopyPace {
    int pagesPerStep = -1;  // -1: all at once
    int pauseMs = 0;
    // When set and true, the rest is copied at once (the program is closing
    // and waits for the copy).
    const std::atomic<bool> *hurry = nullptr;
};

// A consistent copy of the database file at `databasePath` into a new file
// `targetPath` (which must not exist yet), page by page through the engine's
// online backup, on a connection of its own that only reads: it sees every
// committed change and never waits for, nor holds up, the program's own
// connection. The copy holds the file's pages as they are, so a check of the
// copy is a check of the file. Safe to call from any thread. Throws DbError.
void copyDatabaseFile(const QString &databasePath, const QString &targetPath, const CopyPace &pace = {});

// Splits a script into statements on ";" outside quotes and comments.
QStringList splitSqlScript(const QString &script);

// The SQL text of the schema with its fixed rows.
QString schemaSql();
// The same for a PostgreSQL database.
QString schemaPostgresSql();
