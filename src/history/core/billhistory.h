#pragma once
// The statements of the bill history: the settled bills of a day range,
// narrowed by card number or holder and by salesperson, and the lines of one
// bill. Values always travel as bound parameters.

#include "database.h"

#include <QDate>
#include <QString>

namespace history_sql {

using Statement = SqlStatement;

struct BillFilter {
    QDate from;           // first day, inclusive
    QDate to;             // last day, inclusive
    QString card;         // part of the card number or the holder; blank: any
    QString salesperson;  // part of the salesperson's name; blank: any
};

// Settled bills with their card row (all columns of both), newest first.
// Bills without a member join the fixed card row 0, so the card filter works
// on that row's number and holder for them.
Statement bills(const SqlDialect &dialect, const BillFilter &filter);

// The lines of one bill with goods and brand, newest first; `s_price` is the
// price charged (the line's, not the list price).
Statement billLines(const QString &billNumber);

} // namespace history_sql
