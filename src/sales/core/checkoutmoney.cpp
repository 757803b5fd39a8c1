/*
 * Works out a checkout's amounts in cents from the bill's list total, the rate, the typed cash and
 * the payment choice, and gives the refusal texts that the settle and the panel show when a
 * quote's flags forbid settling.
 */
#include "checkoutmoney.h"

CheckoutQuote CheckoutMoney::quote(money::Cents listTotal, double rate, double cash,
                                   const PaymentChoice &payment) const
{
    CheckoutQuote q;
    q.listTotal = listTotal;
    q.total = money::round(listTotal, m_mode);
    q.rateValid = rate > 0;
    // A rate at or below 0 gives nothing to pay and can't be settled.
    q.due = q.rateValid ? money::round(money::times(q.total, rate), m_mode) : 0;
    // Until a split proves valid, the first method pays the whole amount due.
    q.payments = {{payment.method, q.due}};
    if (payment.second) {
        const money::Cents second = money::round(money::fromDouble(payment.secondAmount), m_mode);
        // Each method pays a part: the second neither nothing nor the whole bill.
        q.paymentValid = *payment.second != payment.method && second > 0 && second < q.due;
        // With a due of 10000 and a second amount of 3000, the first method pays 7000 and the
        // second 3000.
        if (q.paymentValid)
            q.payments = {{payment.method, q.due - second}, {*payment.second, second}};
    }
    q.byCash = false;
    // Cash may be either method of a split, so cashPart adds up whichever parts are paid in cash.
    for (const Payment &part : q.payments)
        if (part.method == PayMethod::Cash) {
            q.cashPart += part.amount;
            q.byCash = true;
        }
    if (!q.byCash) {
        // Paid without cash: the customer hands over exactly the amount due.
        q.cash = q.due;
        q.change = 0;
        q.cashCovers = true;
        return q;
    }
    q.cash = money::fromDouble(cash);
    q.change = money::round(q.cash - q.cashPart, m_mode);
    // A cash amount of 0 never covers, even when the amount due is 0.
    q.cashCovers = q.cash != 0 && q.cashPart <= q.cash;
    return q;
}

QString CheckoutMoney::badSplitMessage(const PaymentChoice &payment)
{
    if (payment.second && *payment.second == payment.method)
        return QStringLiteral("组合支付的两种支付方式不能相同,请重新选择!");
    return QStringLiteral("组合支付金额必须大于0并且小于合计应计金额,请重新输入!");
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
