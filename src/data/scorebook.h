#pragma once
// The one place where member scores are worked out and changed: the checkout
// adds the score a bill earns, a return takes back what its refund earned,
// the card entry changes a score by what the owner typed and the owner
// clears every score. Each change is relative to the stored score, so a
// change made meanwhile by another writer is never lost.

#include "database.h"

#include <QString>

class ScoreBook {
public:
    explicit ScoreBook(Database &db) : m_db(db) {}

    // Points per unit of money from the ratio row with the largest amount,
    // rounded to four decimals; 0 without a row. Throws for an amount of 0.
    double ratio();
    // Points for an amount of money at a ratio, as text ("#.0###"), the way
    // the score statement adds them.
    static QString pointsText(double amount, double ratio);
    static double points(double amount, double ratio);

    // Adds points to a card's score.
    void add(Transaction &tx, qint64 vipId, double points);
    // Takes points back from a card's score, never below 0.
    void takeBack(Transaction &tx, qint64 vipId, double points);
    // Every card's score becomes 0.
    void clearAll(Transaction &tx);

private:
    Database &m_db;
};
