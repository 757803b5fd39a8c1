#pragma once
// The money rules of the checkout: the amount due, the change and whether
// the cash allows settling, each amount turned into text by the rounding
// mode (option checkup_type). The change and the settle rule work from the
// amount due as shown, so they follow its rounding.

#include <QString>

class CheckoutMoney {
public:
    explicit CheckoutMoney(int roundingMode) : m_mode(roundingMode) {}

    // An amount as text by the rounding mode; `shown` (the text on screen)
    // stays for a mode the program does not know.
    QString text(double amount, const QString &shown) const;
    // The amount due: rate times bill total.
    QString dueText(double rate, double billTotal, const QString &shown) const;
    // The change: cash minus the amount due as shown.
    QString changeText(double cash, double dueShown, const QString &shown) const;
    // Settling is allowed when cash was given and covers the amount due as shown.
    static bool maySettle(double cash, double dueShown);

private:
    int m_mode;
};
