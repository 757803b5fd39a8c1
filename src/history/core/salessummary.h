#pragma once
// The statements of the sales summary: the goods names (with brand) that have
// settled lines in a day range, and for one of them the sales per month and
// variant. Settled lines include the negative return lines, so the figures
// are net of returns, and a return counts in the month it was made.

#include "billhistory.h"

#include <QDate>
#include <QString>

namespace summary_sql {

using history_sql::Statement;

// Columns g_name, c_name: one row per goods name and brand name, goods names
// descending (brand names ascending within one). Each candidate name is
// tested with one `exists` on its settled lines of the range.
Statement goodsList(const QDate &from, const QDate &to);

// The same rows in the same order by the plain grouped join of every settled
// line of the range; the reference the `exists` form is checked and measured
// against.
Statement goodsListByJoin(const QDate &from, const QDate &to);

// Columns ct (month "yyyy-mm"), sm (quantity), sp (average unit price),
// sr (average rate), st (amount), g_type, g_color, g_style: one row per month
// and variant, by month, article number and colour ascending and size
// descending.
Statement detail(const QDate &from, const QDate &to, const QVariant &goodsName, const QVariant &brandName);

// Columns sm (quantity), st (amount): the totals over every goods the list
// shows, one row (nulls when nothing was sold).
Statement allGoodsTotal(const QDate &from, const QDate &to);

} // namespace summary_sql
