#include "checkoutmoney.h"

#include "funlib.h"

QString CheckoutMoney::text(double amount, const QString &shown) const
{
    return fun_lib::amount_text(amount, m_mode, shown);
}

QString CheckoutMoney::dueText(double rate, double billTotal, const QString &shown) const
{
    return text(rate * billTotal, shown);
}

QString CheckoutMoney::changeText(double cash, double dueShown, const QString &shown) const
{
    return text(cash - dueShown, shown);
}

bool CheckoutMoney::maySettle(double cash, double dueShown)
{
    return cash != 0 && dueShown <= cash;
}
