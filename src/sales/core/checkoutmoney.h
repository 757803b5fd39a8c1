#pragma once
// The money rules of the checkout, worked out once in whole cents: the bill
// total the panel shows, the amount due (rate times that total), the change
// and whether the cash allows settling, each rounded by the rounding mode
// (option checkup_type). The panel shows these and never works out an
// amount itself; the settle works them out again from the stored lines.

#include "money.h"
#include "paybook.h"

#include <QList>
#include <QString>
#include <optional>

// How the customer pays, as the cashier chose it: one method for the whole
// bill, or with a second method paying an amount and the first the rest.
struct PaymentChoice {
    PayMethod method = PayMethod::Cash;   // pays what the second does not
    std::optional<PayMethod> second;      // a split bill's second method
    double secondAmount = 0;              // what the second pays, as typed
};

// What the checkout panel shows for a bill, a rate and the cash.
struct CheckoutQuote {
    money::Cents listTotal = 0;  // the open lines added up, before any rounding
    money::Cents total = 0;      // the bill total by the rounding mode
    money::Cents due = 0;        // rate x total by the rounding mode
    money::Cents cash = 0;       // the cash received, to the cent
    money::Cents change = 0;     // cash - what cash pays, by the rounding mode
    money::Cents cashPart = 0;   // what cash pays of the amount due: what stays in the drawer
    QList<Payment> payments;     // one per method, adding up to the amount due
    bool byCash = true;          // one of the methods is cash
    bool rateValid = false;      // the rate is above 0
    bool paymentValid = true;    // a split names two methods and an amount within the amount due
    bool cashCovers = false;     // cash given and not below what cash pays
    bool maySettle() const { return rateValid && paymentValid && cashCovers; }
    money::Cents shortfall() const { return cashPart > cash ? cashPart - cash : 0; }
    // True when no part of the bill is paid in cash.
    bool withoutCash() const { return !byCash; }
};

class CheckoutMoney {
public:
    explicit CheckoutMoney(money::Rounding mode) : m_mode(mode) {}

    money::Rounding mode() const { return m_mode; }
    // The quote for a bill whose lines add up to `listTotal`, paid as
    // chosen. Without cash in the payment, the cash received is the amount
    // due and the change 0, whatever was typed; a split's second amount is
    // rounded by the mode like every amount.
    CheckoutQuote quote(money::Cents listTotal, double rate, double cash, const PaymentChoice &payment = {}) const;
    // An amount as text in this mode.
    QString text(money::Cents amount) const { return money::text(amount, m_mode); }

    // Refusals the settle and the panel give, as shown.
    static QString shortCashMessage(const CheckoutQuote &quote, money::Rounding mode);
    static QString badRateMessage();
    static QString badSplitMessage(const PaymentChoice &payment);

private:
    money::Rounding m_mode;
};
