#pragma once
// The one place where stock changes. Checkout, returns, stock-in and its
// reversal all move stock through here, inside their own transaction: the
// guard parameter makes the compiler check that one is open.

#include "database.h"

#include <QString>
#include <optional>

class StockBook {
public:
    explicit StockBook(Database &db) : m_db(db) {}

    // The kind (in_goods.i_memo) of the movement a customer return writes.
    // It belongs to its bill: a stock-in reversal never undoes it.
    static QString customerReturnMemo() { return QStringLiteral("退货入库"); }

    // Stock on hand of a variant; nothing when it has no stock row.
    std::optional<double> onHand(qint64 goodsId);
    // The same read inside a write, with the stock row held until the write
    // ends: another till selling the same variant waits, then reads what
    // this one left.
    std::optional<double> onHandHeld(Transaction &tx, qint64 goodsId);

    // Adds `delta` (negative to take out) to the variant's running total and
    // stamps `when`; creates the stock row when the variant has none (one
    // upsert, so two tills never both try to create it).
    void move(Transaction &tx, qint64 goodsId, double delta, const QString &when);

    // Same, but only when a stock row exists; false (nothing written) without one.
    bool moveExisting(Transaction &tx, qint64 goodsId, double delta, const QString &when);

private:
    Database &m_db;
};
