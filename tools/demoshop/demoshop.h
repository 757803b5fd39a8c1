#pragma once
// Fills a shop database with made-up but plausible rows: either the small
// demo shop one can try the program on, or a large generated shop for the
// benchmarks. The output depends only on the options (fixed seed), so two
// runs on empty databases give the same rows.

#include "database.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace demoshop {

struct Options {
    // 0: the small demo shop. Otherwise the number of goods variants of a
    // large generated shop, spread over about one goods name per ten variants.
    int goods = 0;
    // Settled bills of sales history; only for the large shop.
    int bills = 0;
    // Years of opening days the sales history is spread over.
    int years = 1;
    // Add on top of a database that already holds goods instead of refusing.
    // Nothing is deleted or changed: pick-list rows that exist are reused,
    // barcodes, card numbers and bill numbers continue after the highest ones.
    bool force = false;
    // With the small demo shop: a month of past bills up to the day before
    // this one (one of them a member's, one with a returned piece), so the
    // bill history and the summary have something to show at once. An
    // invalid date: no history.
    QDate today;
};

// What one fill added.
struct Summary {
    int names = 0;          // name-only goods rows
    int variants = 0;       // goods variants, each with a stock row
    int brands = 0;
    int colours = 0;
    int sizes = 0;          // style_info rows
    int salespeople = 0;
    int rates = 0;
    int cardCategories = 0;
    int cards = 0;
    int bills = 0;
    int billLines = 0;
};

// Thrown when the database already holds goods and Options::force is off.
class AlreadyFilled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown for options that make no shop (negative counts, bills without the
// large shop).
class BadOptions : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws BadOptions unless the options describe a shop.
void checkOptions(const Options &options);

// Writes the shop in one transaction: either everything or nothing is added.
// Throws AlreadyFilled, BadOptions or DbError.
Summary fillDemoShop(Database &db, const Options &options);

// One line describing a summary, for the command line.
QString summaryLine(const Summary &summary);

} // namespace demoshop
