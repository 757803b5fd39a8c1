#pragma once
// The Chinese texts the data room shows: what an engine error means to the
// cashier, and why a file was not taken as the shop's database. Each names
// the cause, the file and what to do; the engine's English stays in the log.

#include "database.h"

#include <QSqlError>
#include <QString>

namespace dbmessages {

// The cause behind an engine error (from SQLite's result code).
DbError::Cause causeOf(const QSqlError &error);
// The message an error box shows for an engine error on `file`.
QString runMessage(DbError::Cause cause, const QString &file, int lockPatienceMs);

QString readOnlyFile(const QString &file);
QString readOnlyFolder(const QString &folder);
QString notShopDatabase(const QString &file);
QString damaged(const QString &file);
QString newerVersion(const QString &file, int version, int supported);
QString cannotOpen(const QString &file);
QString upgradeFailed(const QString &file, int version);
// The database server named by main.ini [database] cannot be reached.
QString unreachable(const QString &server);
// Another running till holds the same till id on the shared database.
QString tillInUse(int till, const QString &server);

} // namespace dbmessages
