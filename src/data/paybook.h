#pragma once
// The one place where the payments of bills are written and read back: how
// the customer paid a bill (one row per method, adding up exactly to the
// bill's amount due), and the negative row a return pays back by. The
// rows live in checkout_pay beside the bill rows, which keep their own
// columns and meanings; cash counts what stays in the drawer, never what
// was handed over.

#include "database.h"
#include "money.h"

#include <QList>
#include <QString>

// The ways a customer pays, in the order the counter offers them.
enum class PayMethod { Cash, WeChat, Alipay, Card };

struct Payment {
    PayMethod method = PayMethod::Cash;
    money::Cents amount = 0;
};

class PayBook {
public:
    explicit PayBook(Database &db) : m_db(db) {}

    // Every method, in the counter's order.
    static QList<PayMethod> methods();
    // The method as stored and shown: "现金", "微信", "支付宝", "银行卡".
    static QString caption(PayMethod method);
    // The method of a stored caption; cash for a caption of no known method.
    static PayMethod fromCaption(const QString &caption);

    // Writes the payment rows of a settled bill, all stamped `when`.
    void record(Transaction &tx, const QString &billNumber, const QList<Payment> &payments, const QString &when);
    // The method a return of the bill pays back by: the one that paid the
    // most (the first in the counter's order on a tie); cash for a bill
    // without payment rows.
    PayMethod refundMethod(const QString &billNumber);
    // Writes a return's refund as a negative row of the method.
    void refund(Transaction &tx, const QString &billNumber, PayMethod method, money::Cents amount,
                const QString &when);

private:
    Database &m_db;
};
