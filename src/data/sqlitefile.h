#pragma once
// Checks of a SQLite database file that read nothing through the engine.

#include <QString>

namespace sqlitefile {

// A database file starts with these 16 bytes; a file that does not is never
// handed to the engine, so it cannot be touched.
bool hasHeader(const QString &path);
// The file can be opened for writing (without changing it).
bool canWrite(const QString &path);
// A new file can be made in the folder.
bool canCreateIn(const QString &folder);

} // namespace sqlitefile
