#pragma once
// What keeps goods in the catalogue: the sale lines (open or settled), the
// stock movements and the stock rows holding a quantity that name them.
// Goods so used are never deleted: every bill, movement and stock list joins
// them with the catalogue, so their records would vanish with them and a
// sold piece could no longer be returned.

#include "database.h"

#include <QString>

namespace goodsuse {

// The records using any variant of a goods name (its name row included).
int byName(Database &db, const QString &name);
// The records using one variant.
int byVariant(Database &db, qint64 goodsId);

// The refusal of a delete, naming the goods and how many records use them.
QString refusal(const QString &goods, int records);

} // namespace goodsuse
