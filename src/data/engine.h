#pragma once
// What differs between the two database engines the shop can run on:
// SQLite (saldate.db in the program folder, one till) and PostgreSQL (one
// server database shared by several tills). The Database holds one Engine and
// asks it how to connect, how to set up the session, how a write begins,
// what an engine error means, where the schema version is kept and how a new
// row's key comes back. Rooms above never see an engine: they write portable
// SQL and, for the few things the engines spell differently, ask the
// Database's SqlDialect.

#include "dberror.h"

#include <QSqlError>
#include <QString>
#include <QVariant>
#include <memory>

class Database;
class QSqlDatabase;
class QSqlQuery;

enum class EngineKind { Sqlite, Postgres };

// A PostgreSQL database as libpq reaches it. The password is never here:
// libpq reads it from ~/.pgpass, or the whole connection from a `service`
// entry of pg_service.conf.
struct ServerAddress {
    QString host;     // a host name, or the folder of the server's Unix socket
    int port = 5432;
    QString name;     // the database
    QString user;
    QString service;  // a pg_service.conf entry; the fields above then may stay empty
    // "host:port/name" (or "service=name"), for messages and the log.
    QString describe() const;
};

// The SQL texts the engines spell differently, for the statements of the
// rooms above. Values still always travel as bound parameters.
class SqlDialect {
public:
    explicit SqlDialect(EngineKind kind) : m_kind(kind) {}
    EngineKind kind() const { return m_kind; }

    // The sum of a column that is 0, not NULL, over no rows.
    QString total(const QString &expression) const;
    // The larger of two values (SQLite's two-argument max, GREATEST).
    QString greatest(const QString &a, const QString &b) const;
    // "column contains the bound pattern" with Latin letters compared
    // without case, as the shop's searches do (LIKE is case-sensitive on
    // PostgreSQL). Bind a sqldialect::containsPattern().
    QString likeNoCase(const QString &column) const;
    // "column holds the same text as the bound value" as the shop means it:
    // blanks at either end (ideographic ones included) left out and Latin
    // letters compared without case, so " 白金卡" and "白金卡", "m" and "M",
    // "abc%" and "ABC%" are one. Other letters compare exactly. Bind one value.
    QString sameText(const QString &column) const;
    // The bound LIMIT value that reads every row.
    QVariant noLimit() const;
    // " for update" on a select inside a write: the rows read stay locked
    // until the transaction ends, so another till cannot change them between
    // the read and the write. SQLite's write transaction already holds the
    // whole file, so nothing is added there.
    QString forUpdate() const;

private:
    EngineKind m_kind;
};

class Engine {
public:
    virtual ~Engine() = default;
    virtual EngineKind kind() const = 0;
    // What the messages name: the file, or the server database.
    virtual QString describe() const = 0;
    // The Qt driver and its connect options.
    virtual void configure(QSqlDatabase &connection) const = 0;

    // Checks that change nothing before the connection is opened (the file
    // and its folder can be written, the file is a database at all).
    virtual void checkBeforeOpen(Database &db) = 0;
    // After opening: the session's settings (SQLite's pragmas, the collation).
    virtual void setUpSession(Database &db) = 0;
    // Is this the shop's database, from this program or an older one, and
    // sound? Refuses with DbOpenError otherwise; writes nothing.
    virtual void checkContents(Database &db, bool fullCheck) = 0;
    // Runs before the connection closes (the engine's bounded tidy-up).
    virtual void beforeClose(QSqlDatabase &connection) = 0;

    // The statement that starts a write transaction.
    virtual QString beginWrite() const = 0;
    // The cause of an engine error.
    virtual DbError::Cause causeOf(const QSqlError &error) const = 0;
    // Whether a statement that failed on another program's lock may simply
    // be run again. On PostgreSQL a failed statement ends its transaction,
    // so only the whole transaction can be run again.
    virtual bool statementRetriesLocks() const = 0;

    // Whether the database has no tables yet.
    virtual bool isEmpty(Database &db) = 0;
    // The schema version stored in the database; 0 when none is.
    virtual int schemaVersion(Database &db) = 0;
    virtual void setSchemaVersion(Database &db, int version) = 0;
    // The script creating the schema with its fixed rows, and the version it
    // leaves (later migrations run after it).
    virtual QString schemaScript() const = 0;
    virtual int scriptVersion() const = 0;
    // Holds off every other till's schema work until the connection's
    // current transaction ends (PostgreSQL: a transaction advisory lock).
    virtual void lockSchema(Database &db) = 0;

    // The key of the row the last INSERT on `query` added.
    virtual qint64 insertedId(Database &db, QSqlQuery &query) = 0;
    // Serialises the takers of a counter (the next card number, the next
    // automatic barcode) until the current write ends.
    virtual void lockCounter(Database &db, const QString &counter) = 0;
    // Claims the till id on this database for the connection's lifetime;
    // false when another running till holds it.
    virtual bool claimTill(Database &db, int till) = 0;
    // Whether the database is a file the program copies and checks itself
    // (backups, restore), rather than a server's.
    virtual bool isFile() const = 0;
    // Several tills may share the database.
    bool isShared() const { return kind() == EngineKind::Postgres; }
};

std::unique_ptr<Engine> makeSqliteEngine(const QString &filePath);
std::unique_ptr<Engine> makePostgresEngine(const ServerAddress &server);
