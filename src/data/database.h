#pragma once
// The one connection to the shop's database for the whole run. Every window
// runs its SQL here; values always travel as bound parameters.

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

// Every database failure comes out as this one exception. For a failure of
// the engine its text is a Chinese message naming the cause, the one every
// error box shows; the engine's own words are kept apart, for the log.
class DbError : public std::runtime_error {
public:
    enum class Cause {
        Other,     // anything else (a fault of the program itself)
        Locked,    // another program holds the file's lock
        DiskFull,  // the disk (or a size limit) has no room left
        ReadOnly,  // the file or its folder cannot be written
        Damaged,   // the file's contents are broken
        DiskIo,    // the disk failed to read or write (removed, faulty)
    };
    // A fault of the program itself; the text is shown as it stands.
    using std::runtime_error::runtime_error;
    DbError(Cause cause, const QString &message, QString engineText)
        : std::runtime_error(message.toStdString()), m_cause(cause), m_engineText(std::move(engineText)) {}
    Cause cause() const { return m_cause; }
    QString message() const { return QString::fromUtf8(what()); }
    // The engine's text, for the log only.
    QString engineText() const { return m_engineText; }

private:
    Cause m_cause = Cause::Other;
    QString m_engineText;
};

// The file could not be taken as the shop's database; it was left untouched.
// The message is Chinese and names the file, the cause and what to do.
class DbOpenError : public DbError {
public:
    enum class Reason { CannotOpen, NotShopDatabase, NewerVersion, ReadOnlyFile, ReadOnlyFolder, Damaged };
    DbOpenError(Reason reason, const QString &message, QString engineText = {})
        : DbError(causeOf(reason), message, std::move(engineText)), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    static Cause causeOf(Reason reason);
    Reason m_reason;
};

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

// What a Database is opened with besides its file.
struct DatabaseSetup {
    EventLog *log = nullptr;                      // where engine messages go; none when null
    const QList<Migration> *migrations = nullptr; // the program's own when null
    // PRAGMA quick_check of the whole file before it is taken. It reads
    // every page (seconds on a shop of years), so the program asks for it
    // only after a run that did not close normally; its backups check
    // every copy meanwhile.
    bool fullCheck = true;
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
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString filePath() const { return m_path; }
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

    int userVersion();

    // How long a statement waits for a lock held by another program before
    // it gives up with a Locked error.
    void setLockPatience(int milliseconds) { m_lockPatienceMs = milliseconds; }
    // Told true when a statement starts waiting for another program's lock
    // and false when the wait is over; the window shows the wait cursor.
    void setWaitHook(std::function<void(bool waiting)> hook) { m_waitHook = std::move(hook); }
    EventLog *log() const { return m_log; }

    // Transaction primitives; use the Transaction guard instead.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    // Closes and forgets the named connection, also when the constructor
    // throws half-way.
    struct Connection {
        QString name;
        ~Connection();
    };
    class LockWait;

    QSqlQuery prepared(const QString &sql, const Params &params);
    // Runs a statement through the one prepared for its text, kept for reuse;
    // when that one is still being read, through a fresh one kept in `spare`.
    // The caller reads it and finishes it.
    QSqlQuery &statement(const QString &sql, const Params &params, std::unique_ptr<QSqlQuery> &spare);
    void run(QSqlQuery &query, const QString &sql, const Params &params, bool prepare);
    [[noreturn]] void refuse(DbOpenError::Reason reason, const QString &message, const QString &engineText = {}) const;
    void checkFileSystem();
    void checkContents(bool fullCheck);
    void prepareSchema();
    void createSchema();
    void migrateFrom(int version);
    int schemaVersion() const;
    void logLine(const QString &text) const;

    QString m_path;
    EventLog *m_log;
    const QList<Migration> &m_migrations;
    Connection m_connection;
    bool m_inTransaction = false;
    int m_lockPatienceMs = 5000;
    std::function<void(bool)> m_waitHook;
    // Statements prepared once and reused, keyed by their SQL text (a settle
    // runs the same few statements for every line). Declared after the
    // connection, so they are freed before it closes.
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_statements;
};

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
