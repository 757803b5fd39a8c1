#pragma once
// Bills written and settled with the same statements as the counter and the
// checkout, for the crash test and the durability benchmark: a small shop,
// open bills saved line by line, the settle in one transaction, and an audit
// of everything that must hold whenever the program stops.

#include "database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace billwriter {

constexpr int kLinesPerBill = 3;
constexpr double kStartStock = 100000;

// Three variants with kStartStock each, one member card (its key returned)
// and a score ratio of one point per 10.
qint64 fillShop(Database &db);

// The next bill number after the highest one written so far.
QString nextBillNumber(Database &db);

// Writes an open bill of kLinesPerBill lines as the counter saves them, one
// statement per line; `seed` varies the quantities and prices.
void writeOpenBill(Database &db, const QString &billNumber, int seed, const QString &when);

// Settles a bill through the checkout's own service, all in one transaction: the bill row,
// its payment rows, the member's score (when `memberId` is not 0), the stock
// of each line and each line closed. A split bill is paid partly by Alipay,
// the rest in cash. False, with nothing written, when the bill has no open
// lines or is already settled.
bool settleBill(Database &db, const QString &billNumber, qint64 memberId, const QString &when, bool split = false);

// What must hold after any stop, crash included: the file is sound, every
// bill is either fully settled (its row, all its payment rows adding up to
// its amount due, every line closed at the bill's time, stock and score
// moved exactly once) or not at all. Returns the
// problems found; empty when all holds.
QStringList audit(Database &db);

struct Counts {
    int settled = 0;
    int split = 0; // settled bills paid by two methods
    int open = 0;  // bills with open lines
};
Counts count(Database &db);

} // namespace billwriter
