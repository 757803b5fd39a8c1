#pragma once
// The lists of the inventory window as SQL with their bound values: goods
// found by code, pending and committed stock-in records, and the goods names
// that have pending records or stock. Every typed text is a bound value.

#include "database.h"

#include <QDate>
#include <QString>

namespace inventory_sql {

using Query = SqlStatement;

// Goods variants with their brand whose short code, barcode, or article
// number joined with size holds `code` (its "%" and "_" match themselves),
// by brand, name, article number, colour and size: the counter's code
// search in the inventory's order. Throws DbError.
Query goodsByCode(Database &db, const QString &code);

// Pending stock-in records with goods, brand and amount (`itotal`), newest
// stock-in date first. A non-empty `name` keeps that goods name only; a
// non-empty `code` keeps the goods that goodsByCode finds.
Query pending(const SqlDialect &dialect, const QString &name, const QString &code);

// Committed records whose stock-in day lies from `from` to `to` (both
// included), newest first; a non-empty `text` keeps the goods whose short
// code, barcode, name, or article number with size holds it.
Query history(const SqlDialect &dialect, const QDate &from, const QDate &to, const QString &text);

// Goods names that have pending records, and goods names that have a
// stock row, each in name order.
QString pendingNames();
QString stockNames();

} // namespace inventory_sql
