#pragma once
// The rules and the SQL of the bill lines: finding goods, the checks before
// a line is saved (quantity, stock), saving with add-up, the price lock,
// deleting lines, cancelling a bill and its total. Bill lines here are
// always open lines (is_ok=0): a settled line is never touched again.

#include "database.h"
#include "goodssearch.h"
#include "money.h"
#include "options.h"

#include <QString>
#include <optional>

namespace sales_sql {
// Goods containing `text` in the short code, the barcode, or the article
// number joined with the size, by name, article, colour and size.
goodssearch::Query codeSearch(Database &db, const QString &text);
// The same, and also in the goods name (the goods picker).
goodssearch::Query pickerSearch(Database &db, const QString &text);
// One variant by key, for a line taken back for change.
QString goodsById();
// The open lines of one bill with their goods and brand, and the receipt name.
QString billLines();
} // namespace sales_sql

// A line the cashier asks to save.
struct LineEntry {
    QString billNumber;
    qint64 goodsId = 0;
    QString goodsName;                        // named in the stock messages
    double quantity = 0;
    double price = 0;                         // unit price charged
    std::optional<qint64> lineUnderChange;    // in change mode
};

struct LineResult {
    enum class Outcome { Saved, ZeroQuantity, TooLarge, NoStockRow, OverStock };
    Outcome outcome = Outcome::Saved;
    QString message;                          // the refusal, as shown
    qint64 lineId = 0;                        // the saved line
    bool ok() const { return outcome == Outcome::Saved; }
};

class BillLines {
public:
    // The largest quantity and unit price of one line; anything larger is a
    // scan that landed in the wrong field.
    static constexpr double kMaxQuantity = 9999;
    static constexpr double kMaxPrice = 999999;
    // True for a text shaped like a barcode (8 or more digits, nothing
    // else), which is a scan, never a quantity or a price.
    static bool looksLikeBarcode(const QString &text);

    explicit BillLines(Database &db) : m_db(db) {}

    // Checks and stores a line, without a transaction (one row is written):
    // a quantity of 0, a quantity above kMaxQuantity or a price above
    // kMaxPrice is refused; with the stock module on and negative
    // stock off, a variant without a stock row or with less stock than the
    // quantity is refused (other open lines are not counted). Then the line
    // under change is updated, or the bill's open line of the same goods is
    // added to (when lines add up), or a new open line is added.
    LineResult save(const LineEntry &entry, const Options &options, const QString &now);

    // With the price lock on (can_modidy off) a goods with a list price is
    // always sold at that price; a list price of 0 leaves the price free.
    static bool priceLocked(double listPrice, bool priceMayChange);

    // Stock on hand of a variant; nothing when it has no stock row.
    std::optional<double> stockOf(qint64 goodsId);

    // Deletes one open line.
    void deleteLine(qint64 lineId);
    // Deletes the open lines of one bill.
    void cancel(const QString &billNumber);
    // Sum of the bill's open line amounts in cents; nothing for a bill
    // without lines.
    std::optional<money::Cents> total(const QString &billNumber);

private:
    Database &m_db;
};
