#pragma once
// Finding goods variants by a typed or scanned text: the code search of the
// counter (short code, barcode, article number joined with size) and the
// picker search (the same and the goods name). The text matches anywhere in
// those values, ASCII letters without regard to case, as LIKE compares.
//
// Texts of three or more characters are first narrowed, then checked with
// the same LIKE conditions, so the rows and their order are exactly those of
// the plain LIKE search. A code text (a scan) at least as long as nearly
// every code is narrowed through the codes' length indexes: only a code
// longer than the text, or one equal to it, can hold it. Other texts go
// through the goods full-text index (trigrams, kept current by triggers on
// goods_info). A shorter text holding a Chinese character reads the names in
// display order and the codes only among the rows that hold such
// characters; other short texts use the plain search.

#include "database.h"

#include <QString>

class Database;

namespace goodssearch {

enum class Scope {
    Codes,          // short code, barcode, article number + size
    CodesAndNames,  // the same and the goods name
};

// The order of a goods list: the counter's, or the inventory's by brand.
enum class Order {
    ByName,   // goods name, article number, colour, size
    ByBrand,  // brand, then as ByName
};

using Query = SqlStatement;

// The LIKE condition of a scope over goods_info's columns, with its bound
// values: for filtering other lists joined with goods_info by the same rule.
Query condition(const SqlDialect &dialect, Scope scope, const QString &text);

// The statement and its bound values giving the goods rows (goods_info with
// its brand from class_info) that contain `text`, in `order`. Reads `db` to
// choose the way for a long code text. Throws DbError.
Query contains(Database &db, Scope scope, const QString &text, Order order = Order::ByName);

// The same answer through the plain LIKE search alone, never the index: the
// reference the indexed search must equal.
Query containsPlain(const SqlDialect &dialect, Scope scope, const QString &text, Order order = Order::ByName);

// Creates the full-text index over goods_info with the triggers that keep it
// current, and fills it from the rows there. Runs inside a migration.
void createIndex(Database &db);

// Creates the indexes of the codes by their length. Runs inside a migration.
void createLengthIndexes(Database &db);

} // namespace goodssearch
