#pragma once
// The database rules of the sales counter: finding goods, storing open bill
// lines, deleting them, cancelling bills and totalling them. No widgets here.

#include "database.h"

#include <QString>
#include <optional>

namespace sales_sql {
// Goods by short code, barcode, or article number joined with size.
QString codeSearch();
// The same, and also by goods name (the goods picker).
QString pickerSearch();
// One variant by key, for a line taken back for change.
QString goodsById();
// The lines of one bill with their goods and brand, and the receipt name.
QString billLines();
// The bound value that finds `text` anywhere in a column with LIKE.
QString containsPattern(const QString &text);
} // namespace sales_sql

class BillService {
public:
    explicit BillService(Database &db) : m_db(db) {}

    // Stock on hand of a variant; nothing when it has no stock row.
    std::optional<double> stockOf(qint64 goodsId);

    struct Line {
        QString billNumber;
        qint64 goodsId = 0;
        double amount = 0;     // quantity typed
        double price = 0;      // unit price typed
        std::optional<qint64> changeLineId; // the line under change, in change mode
        bool saleToOne = true;
        QString now;           // time of the save
    };
    // Stores a line: updates the line under change, adds to the bill's line of
    // the same goods (when lines add up), or adds a new line. Returns its key.
    qint64 saveLine(const Line &line);

    void deleteLine(qint64 lineId);
    // Deletes the open lines of one bill.
    void cancelBill(const QString &billNumber);
    // Sum of the bill's line amounts; nothing for a bill without lines.
    std::optional<double> billTotal(const QString &billNumber);

private:
    Database &m_db;
};
