#pragma once
// The per-size stock table of one goods name: one row per brand, article
// number and colour, one column per size of size_info that the name's stock
// rows carry (in size order), the total of those columns and the latest
// update. The database computes it in one grouped query with one
// conditional sum per size; size names become column names only through the
// identifier quoting of the data layer, and their values are bound.

#include "database.h"
#include "inventoryqueries.h"

#include <QString>
#include <QStringList>

namespace stock_matrix {

// Field names of the table. "s7q" and "c7q" mark the goods information and
// the size columns; a column title turns them into upper titles.
inline const QString kBrandField = QStringLiteral("品牌");
inline const QString kTypeField = QStringLiteral("s7q货号");
inline const QString kColorField = QStringLiteral("s7q颜色");
inline const QString kTotalField = QStringLiteral("合计");
inline const QString kUpdatedField = QStringLiteral("最近更新时间");
// The field of a size column; an empty size name gives "常规".
QString sizeField(const QString &size);

// Sizes of size_info that occur among the stock rows of the goods name,
// by size order; a size listed twice in size_info counts once.
QStringList sizesOf(Database &db, const QString &goodsName);
// The goods names with a stock row, in name order.
QStringList goodsNames(Database &db);

// The grouped query of the table for the given sizes (at least one).
inventory_sql::Query tableQuery(const QString &goodsName, const QStringList &sizes);

// The field names of the table for the given sizes, in column order.
QStringList fieldNames(const QStringList &sizes);

// The title of a column: "s7q" becomes "商品信息|" and "c7q" "尺码|", so the
// part before the first "|" is the upper title.
QString columnTitle(const QString &field);
// The titles of the table's columns for the given sizes, in column order.
// They come from the sizes themselves: the database driver reports column
// names without their double quotes.
QStringList columnTitles(const QStringList &sizes);

// A column width that fits the lower row of a title (the part after the
// first "|", at most 100 characters, else the whole title): its length with
// two for each Chinese character, times the font size in points, plus 10.
int fittedWidth(const QString &title, int pointSize);

// The title width typed by the user: a text that is no number gives 90, a
// decimal part is dropped. Throws fun_lib::ConvertError when what is left is
// no whole number (such as the empty part before ".5"). The text must not
// be empty.
int titleWidthFromInput(const QString &text);

} // namespace stock_matrix
