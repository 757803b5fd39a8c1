#include "database.h"

#include "migrations.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace {

[[noreturn]] void fail(const QSqlError &error, const QString &sql)
{
    QString message = error.text().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("database error");
    Q_UNUSED(sql);
    throw DbError(message.toStdString());
}

} // namespace

Database::Database(const QString &filePath)
    : m_path(filePath)
    , m_connectionName(QStringLiteral("shoppos-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(filePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString message = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw DbOpenError(DbOpenError::Reason::CannotOpen,
                          QStringLiteral("无法打开数据库文件 %1：%2").arg(filePath, message));
    }
    // Reading the header first: a file that is not a database at all fails
    // here, before anything could be written to it.
    try {
        scalar(QStringLiteral("select count(*) from sqlite_master"));
    } catch (const DbError &) {
        throw DbOpenError(DbOpenError::Reason::NotShopDatabase,
                          QStringLiteral("文件 %1 不是本程序的数据库，程序没有改动它。").arg(filePath));
    }
    // A committed sale must survive a power cut: WAL with full syncs.
    execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    execute(QStringLiteral("PRAGMA synchronous=FULL"));
    execute(QStringLiteral("PRAGMA foreign_keys=OFF"));
    prepareSchema();
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlQuery Database::prepared(const QString &sql, const Params &params)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
    if (!query.exec())
        fail(query.lastError(), sql);
    return query;
}

int Database::execute(const QString &sql, const Params &params)
{
    QSqlQuery query = prepared(sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

qint64 Database::insert(const QString &sql, const Params &params)
{
    QSqlQuery query = prepared(sql, params);
    const qint64 id = query.lastInsertId().toLongLong();
    query.finish();
    return id;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    QSqlQuery query = prepared(sql, params);
    QVariant value;
    if (query.next())
        value = query.value(0);
    query.finish();
    return value;
}

QList<QSqlRecord> Database::rows(const QString &sql, const Params &params)
{
    QSqlQuery query = prepared(sql, params);
    QList<QSqlRecord> result;
    while (query.next())
        result.append(query.record());
    if (query.lastError().isValid())
        fail(query.lastError(), sql);
    query.finish();
    return result;
}

QSqlRecord Database::firstRow(const QString &sql, const Params &params)
{
    QSqlQuery query = prepared(sql, params);
    QSqlRecord record;
    if (query.next())
        record = query.record();
    query.finish();
    return record;
}

void Database::runScript(const QString &script)
{
    for (const QString &statement : splitSqlScript(script))
        execute(statement);
}

int Database::userVersion()
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::prepareSchema()
{
    const int version = userVersion();
    const int current = currentSchemaVersion();
    if (version > current)
        throw DbOpenError(DbOpenError::Reason::NewerVersion,
                          QStringLiteral("数据库 %1 来自更新版本的程序（版本 %2，本程序支持到版本 %3），"
                                         "请使用新版程序打开。文件没有改动。")
                              .arg(m_path).arg(version).arg(current));
    if (version == 0) {
        const int tables = scalar(QStringLiteral("select count(*) from sqlite_master where type='table'")).toInt();
        if (tables == 0) {
            createSchema();
            return;
        }
        // Tables without a version: the shop's own tables from before
        // versions were recorded are version 1; anything else is refused.
        const int shopTables = scalar(QStringLiteral(
            "select count(*) from sqlite_master where type='table' and name in"
            "('goods_info','saled_info','checkout_info','goods_store','vip_info')")).toInt();
        if (shopTables < 5)
            throw DbOpenError(DbOpenError::Reason::NotShopDatabase,
                              QStringLiteral("文件 %1 不是本程序的数据库，程序没有改动它。").arg(m_path));
        migrateFrom(1);
        return;
    }
    if (version < current)
        migrateFrom(version);
}

void Database::migrateFrom(int version)
{
    Transaction tx(*this);
    for (const Migration &m : migrations()) {
        if (m.version > version)
            m.apply(*this);
    }
    execute(QStringLiteral("PRAGMA user_version = %1").arg(currentSchemaVersion()));
    tx.commit();
}

void Database::createSchema()
{
    Transaction tx(*this);
    runScript(schemaSql());
    for (const Migration &m : migrations())
        m.apply(*this);
    execute(QStringLiteral("PRAGMA user_version = %1").arg(currentSchemaVersion()));
    tx.commit();
}

void Database::begin()
{
    if (m_inTransaction)
        throw DbError("a transaction is already running");
    execute(QStringLiteral("BEGIN IMMEDIATE"));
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
