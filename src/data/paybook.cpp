/*
 * Maps the pay methods to the captions stored in checkout_pay, then writes and reads those rows.
 * record stores one positive row per payment and refund stores one negated row. refundMethod sums
 * the positive rows of a bill per method to choose the one a return pays back by. Every row is
 * written through caption and read back through fromCaption, so the two must stay inverse for each
 * method.
 */
#include "paybook.h"

#include <QSqlRecord>

QList<PayMethod> PayBook::methods()
{
    return {PayMethod::Cash, PayMethod::WeChat, PayMethod::Alipay, PayMethod::Card};
}

QString PayBook::caption(PayMethod method)
{
    switch (method) {
    case PayMethod::Cash:
        return QStringLiteral("现金");
    case PayMethod::WeChat:
        return QStringLiteral("微信");
    case PayMethod::Alipay:
        return QStringLiteral("支付宝");
    case PayMethod::Card:
        return QStringLiteral("银行卡");
    }
    // Reached only by a value outside the enumerators; like fromCaption, it falls back to cash.
    return QStringLiteral("现金");
}

PayMethod PayBook::fromCaption(const QString &caption)
{
    for (PayMethod method : methods())
        if (PayBook::caption(method) == caption)
            return method;
    return PayMethod::Cash;
}

void PayBook::record(Transaction &, const QString &billNumber, const QList<Payment> &payments, const QString &when)
{
    for (const Payment &payment : payments)
        m_db.execute(QStringLiteral("insert into checkout_pay(ck_no,pay_method,pay_amount,pay_time) values(?,?,?,?)"),
                     {billNumber, caption(payment.method), money::toDouble(payment.amount), when});
}

PayMethod PayBook::refundMethod(const QString &billNumber)
{
    PayMethod best = PayMethod::Cash;
    // Starts below any possible sum, since only rows with pay_amount>0 are summed, so the first
    // method found with rows always wins over the default.
    money::Cents most = -1;
    QList<std::pair<PayMethod, money::Cents>> paid;
    for (const QSqlRecord &r : m_db.rows(QStringLiteral("select pay_method,sum(pay_amount) from checkout_pay "
                                                         "where ck_no=? and pay_amount>0 group by pay_method"),
                                          {billNumber}))
        paid.append({fromCaption(r.value(0).toString()), money::fromDouble(r.value(1).toDouble())});
    // The counter's order decides a tie, whatever order the rows come in.
    for (PayMethod method : methods())
        for (const auto &[m, amount] : paid)
            if (m == method && amount > most) {
                // Strict > keeps the earlier method in the counter's order on equal sums: cash
                // 5.00 and card 5.00 leaves cash.
                best = method;
                most = amount;
            }
    return best;
}

void PayBook::refund(Transaction &, const QString &billNumber, PayMethod method, money::Cents amount,
                     const QString &when)
{
    // The amount is stored negated, so refundMethod, which reads only pay_amount>0, never counts a
    // refund row.
    m_db.execute(QStringLiteral("insert into checkout_pay(ck_no,pay_method,pay_amount,pay_time) values(?,?,?,?)"),
                 {billNumber, caption(method), money::toDouble(-amount), when});
}
