#pragma once
// Moving a shop from its saldate.db to a PostgreSQL database: every row of
// every table, in one transaction, checked afterwards table by table (row
// count and the sum of every money and quantity column) before it commits.

#include "database.h"

#include <QString>
#include <QStringList>

namespace dbcopy {

struct Report {
    QStringList tables;  // "goods_info: 1234 行", one per table copied
};

// Copies every row of `source` (a saldate.db opened at the current schema
// version) into `target`, a server database that holds no shop yet (only
// the fixed rows a new database starts with), keeping every key, and moves
// each key's counter past the highest key copied. All or nothing: on any
// failure or mismatch the target is left as it was. Throws DbError with a
// Chinese message.
Report copyShop(Database &source, Database &target);

} // namespace dbcopy
