#pragma once
// The money rules of the checkout, worked out once in whole cents: the bill
// total the panel shows, the amount due (rate times that total), the change
// and whether the cash allows settling, each rounded by the rounding mode
// (option checkup_type). The panel shows these and never works out an
// amount itself; the settle works them out again from the stored lines.

#include "money.h"

#include <QString>

// What the checkout panel shows for a bill, a rate and the cash.
struct CheckoutQuote {
    money::Cents listTotal = 0;  // the open lines added up, before any rounding
    money::Cents total = 0;      // the bill total by the rounding mode
    money::Cents due = 0;        // rate x total by the rounding mode
    money::Cents cash = 0;       // the cash received, to the cent
    money::Cents change = 0;     // cash - amount due by the rounding mode
    bool rateValid = false;      // the rate is above 0
    bool cashCovers = false;     // cash given and not below the amount due
    bool maySettle() const { return rateValid && cashCovers; }
    money::Cents shortfall() const { return due > cash ? due - cash : 0; }
};

class CheckoutMoney {
public:
    explicit CheckoutMoney(money::Rounding mode) : m_mode(mode) {}

    money::Rounding mode() const { return m_mode; }
    // The quote for a bill whose lines add up to `listTotal`.
    CheckoutQuote quote(money::Cents listTotal, double rate, double cash) const;
    // An amount as text in this mode.
    QString text(money::Cents amount) const { return money::text(amount, m_mode); }

    // Refusals the settle and the panel give, as shown.
    static QString shortCashMessage(const CheckoutQuote &quote, money::Rounding mode);
    static QString badRateMessage();

private:
    money::Rounding m_mode;
};
