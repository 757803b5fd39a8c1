#pragma once
// The day's close: for a day range, what each payment method took in (bills,
// sales, refunds, net), the cash that should be in the drawer (the opening
// float of the first day plus the cash net), each salesperson's bills and
// net, and the pieces sold and returned. Worked out in cents from the
// payment rows, the bill rows and the lines; the opening float is typed and
// kept per day.

#include "database.h"
#include "money.h"
#include "paybook.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct DayCloseReport {
    struct MethodTotals {
        PayMethod method = PayMethod::Cash;
        int bills = 0;                // bills this method paid part of
        money::Cents sales = 0;       // what it took in
        money::Cents refunds = 0;     // what returns paid back by it
        money::Cents net() const { return sales - refunds; }
    };
    struct SalespersonTotals {
        QString name;                 // check_man as stored
        int bills = 0;
        money::Cents net = 0;
    };

    QDate from;
    QDate to;
    QList<MethodTotals> methods;      // every method, in the counter's order
    MethodTotals total;               // all methods; bills counted once each
    money::Cents openingFloat = 0;    // typed for the first day of the range
    QList<SalespersonTotals> salespeople; // by name
    double piecesSold = 0;
    double piecesReturned = 0;

    const MethodTotals &of(PayMethod method) const;
    // The float plus what cash took in net: what the drawer should hold.
    money::Cents drawerCash() const { return openingFloat + of(PayMethod::Cash).net(); }

    // The report as lines of text `columns` wide (a Chinese character
    // takes two), as it shows and prints: 32 for 58 mm paper.
    QStringList slipLines(const QString &printedAt, int columns = 32) const;
};

class DayClose {
public:
    explicit DayClose(Database &db) : m_db(db) {}

    // The report of the days from `from` to `to`, both inclusive.
    DayCloseReport report(const QDate &from, const QDate &to);

    // The cash a day started with; 0 when none was typed.
    money::Cents openingFloat(const QDate &day);
    // Keeps the cash a day started with, replacing what was typed before.
    void setOpeningFloat(const QDate &day, money::Cents amount);

private:
    Database &m_db;
};
