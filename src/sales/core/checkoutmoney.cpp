#include "checkoutmoney.h"

CheckoutQuote CheckoutMoney::quote(money::Cents listTotal, double rate, double cash) const
{
    CheckoutQuote q;
    q.listTotal = listTotal;
    q.total = money::round(listTotal, m_mode);
    q.rateValid = rate > 0;
    // A rate at or below 0 gives nothing to pay and can't be settled.
    q.due = q.rateValid ? money::round(money::times(q.total, rate), m_mode) : 0;
    q.cash = money::fromDouble(cash);
    q.change = money::round(q.cash - q.due, m_mode);
    q.cashCovers = q.cash != 0 && q.due <= q.cash;
    return q;
}

QString CheckoutMoney::shortCashMessage(const CheckoutQuote &quote, money::Rounding mode)
{
    return QStringLiteral("收取现金不足,不能结帐!\r\n合计应计金额:") + money::text(quote.due, mode)
        + QStringLiteral("元,还差:") + money::text(quote.shortfall(), money::Rounding::TwoDecimals)
        + QStringLiteral("元");
}

QString CheckoutMoney::badRateMessage()
{
    return QStringLiteral("折扣率必须大于0,请重新输入折扣!");
}
