#pragma once
// The raw side of the benchmark: SQLite's C API on its own connection,
// statements prepared once, every row stepped through and every column read
// (as a program that shows them would).

#include <QString>
#include <QVariantList>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

class RawDb {
public:
    explicit RawDb(const QString &path);
    ~RawDb();
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    class Statement {
    public:
        Statement(sqlite3 *db, const QString &sql);
        ~Statement();
        Statement(const Statement &) = delete;
        Statement &operator=(const Statement &) = delete;
        // Binds the values in order, steps to the end reading every column,
        // and returns the number of rows.
        int run(const QVariantList &values = {});

    private:
        sqlite3_stmt *m_stmt = nullptr;
    };

    sqlite3 *handle() const { return m_db; }
    void exec(const char *sql);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace bench
