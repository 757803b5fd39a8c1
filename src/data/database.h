#pragma once
// The one connection to the shop's database for the whole run. Every window
// runs its SQL here; values always travel as bound parameters.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <stdexcept>

// Every database failure comes out as this one exception, carrying the
// engine's message; the UI shows it in the standard error box.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file could not be taken as the shop's database; it was left untouched.
// The message is Chinese and names the file and the cause.
class DbOpenError : public DbError {
public:
    enum class Reason { CannotOpen, NotShopDatabase, NewerVersion };
    DbOpenError(Reason reason, const QString &message)
        : DbError(message.toStdString()), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

using Params = QVariantList;

class Database {
public:
    // Opens the file (shared, read-write). A missing or empty file is created
    // with the schema and its fixed rows; an older version is brought up by
    // the numbered migrations in one transaction. A file that is not a shop
    // database, or comes from a newer program, throws DbOpenError and is
    // never written.
    explicit Database(const QString &filePath);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString filePath() const { return m_path; }
    QSqlDatabase connection() const;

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

    // Runs a script of several statements separated by ";".
    void runScript(const QString &script);

    int userVersion();

    // Transaction primitives; use the Transaction guard instead.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    QSqlQuery prepared(const QString &sql, const Params &params);
    void prepareSchema();
    void createSchema();
    void migrateFrom(int version);

    QString m_path;
    QString m_connectionName;
    bool m_inTransaction = false;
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

private:
    Database &m_db;
    bool m_done = false;
};

// Splits a script into statements on ";" outside quotes and comments.
QStringList splitSqlScript(const QString &script);

// The SQL text of the schema with its fixed rows.
QString schemaSql();
