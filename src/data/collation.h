#pragma once
// The order of Chinese names: by pinyin, as a shop owner reads a list
// (白色 before 天蓝, 纯棉衬衫 before 牛仔裤), not by code point. One collation
// registered on the connection does it; statements ask for it through
// byName(), so the engine's own collation can take its place on another
// database.

#include <QString>

class QSqlDatabase;
struct sqlite3;

namespace collation {

// Registers the pinyin collation on an open SQLite connection; false when
// the driver gives no handle to register it on.
bool registerPinyin(QSqlDatabase &db);
// The same on a connection opened with SQLite's own interface (the
// benchmark's plain statements sort the same names the same way).
bool registerPinyin(sqlite3 *connection);

// A column of names in an order by clause, ordered by pinyin:
// "g_name collate pinyin".
QString byName(const QString &column);

// Compares two names the way the collation orders them (<0, 0, >0).
int comparePinyin(const QString &a, const QString &b);

} // namespace collation
