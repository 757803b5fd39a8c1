/*
 * Wraps SQLite's C API for the benchmark's raw side. RawDb opens an existing file read-write,
 * registers the pinyin collation and sets WAL with full sync. Statement prepares SQL once and
 * reruns it with fresh bindings. Every SQLite failure is thrown as std::runtime_error carrying
 * SQLite's message.
 */
#include "rawsqlite.h"

#include "collation.h"

namespace bench {

namespace {
// Appends the connection's latest SQLite error text to the name of the step that failed.
[[noreturn]] void fail(sqlite3 *db, const char *what)
{
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}
} // namespace

RawDb::RawDb(const QString &path)
{
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of becoming a new empty
    // database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(m_db, "open");
    // Waits up to 5 s on a lock held by another connection to the same file before a statement
    // fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 5000);
    // The lists the program orders by pinyin are ordered the same way here.
    if (!collation::registerPinyin(m_db))
        fail(m_db, "pinyin collation");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    // The program's durability: every commit written into saldate.db itself.
    exec("PRAGMA wal_autocheckpoint=1");
}

RawDb::~RawDb()
{
    sqlite3_close_v2(m_db);
}

void RawDb::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

RawDb::Statement::Statement(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
        != SQLITE_OK)
        fail(db, "prepare");
}

RawDb::Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// Resetting first also recovers a statement left mid-step by an earlier throw from step. Cleared
// bindings make any parameter beyond the given values NULL.
int RawDb::Statement::run(const QVariantList &values)
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Ints and long longs bind as 64-bit integers and doubles as reals. Any other type binds
        // as the UTF-8 of its toString(), so a null QVariant binds as empty text, not NULL.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
            break;
        default: {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, since the QByteArray dies at the end of
            // this block.
            sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    int rows = 0;
    int rc;
    const int columns = sqlite3_column_count(m_stmt);
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is fetched and discarded, so the cost of reading results is part of the
            // timing.
            if (sqlite3_column_type(m_stmt, c) == SQLITE_TEXT)
                (void)sqlite3_column_text(m_stmt, c);
            else
                (void)sqlite3_column_double(m_stmt, c);
        }
        ++rows;
    }
    // Any end other than SQLITE_DONE throws; the statement is then reset at the start of the next
    // run.
    if (rc != SQLITE_DONE)
        fail(sqlite3_db_handle(m_stmt), "step");
    sqlite3_reset(m_stmt);
    return rows;
}

} // namespace bench
