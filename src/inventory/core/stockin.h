#pragma once
// Stock-in: pending records are written first and change no stock; they are
// then committed into stock (one or many, in one transaction), cancelled or
// deleted. A committed record can be reversed: its quantity leaves the stock
// again and it becomes pending. Stock moves only through the stock book.

#include "clock.h"
#include "database.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>

class StockIn {
public:
    StockIn(Database &db, const Clock &clock);

    struct Record {
        qint64 goodsId = 0;
        double amount = 0;   // negative: goods leaving the stock
        double price = 0;    // purchase price per unit
        QDate date;          // stock-in date
    };
    // Writes a pending record ("正常入库") and returns its key.
    qint64 save(const Record &record);

    enum class Outcome {
        Done,
        NoStockRow, // reversal of goods without a stock row: nothing changed
        CustomerReturn, // reversal of a return's movement, part of its bill: nothing changed
        Failed,     // rolled back: nothing changed
    };

    // Adds each record's quantity to its goods' stock (creating the stock
    // row when there is none) and marks it committed, in the given order and
    // in one transaction: all or none. A record that is no longer pending
    // fails the whole run. `between` runs after each record.
    Outcome commit(const QList<qint64> &recordIds, const std::function<void()> &between = {});

    // Takes a committed record's quantity back out of its goods' stock and
    // makes it pending again, in one transaction. Stock may go below zero.
    // The movement of a customer return is refused: its bill and refund
    // stay, so the piece stays in stock.
    Outcome reverse(qint64 recordId);
    // Why the last commit or reversal failed, as the user reads it (a lock
    // held by another program, a record no longer pending); empty after a
    // success.
    QString failure() const { return m_failure; }

    // Deletes the given pending records (committed ones stay), all or none.
    void cancel(const QList<qint64> &recordIds);
    // Deletes every pending record.
    void cancelAllPending();
    // Deletes a record whatever its state; the stock keeps what it added.
    void remove(qint64 recordId);

    // The goods names with pending records, in name order.
    QStringList pendingNames() const;

private:
    QString now() const;

    Database &m_db;
    QString m_failure;
    const Clock &m_clock;
};
