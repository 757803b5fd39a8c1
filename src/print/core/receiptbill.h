#pragma once
// The values of one settled bill as its receipt prints them, read from the
// database by bill number, and the filling of a layout's value labels.

#include "database.h"
#include "money.h"
#include "paybook.h"
#include "receiptlayout.h"

#include <QString>
#include <QVariantMap>
#include <QVector>
#include <optional>

// One record of the detail band: column name to stored value.
using ReceiptRecord = QVariantMap;

struct ReceiptBill {
    QString billNumber;      // ck_no
    QString checkoutTime;    // checkout_time as stored
    QString salesperson;     // check_man
    QVariant rate;           // ck_rate
    QVariant amountDue;      // ck_total
    QVariant cash;           // get_money
    QVariant change;         // back_money
    QString cardNumber;      // v_num of the bill's card row
    QString holder;          // c_name of the bill's card row
    QString totalQuantity;   // sum of the quantities; empty for a bill without lines
    money::Cents listTotal = 0; // sum of quantity x unit price of every line: the total before discount
    // The bill's lines, newest first (a return line before the lines it returns).
    QVector<ReceiptRecord> lines;
    // What each method paid, less what returns paid back by it, in the
    // counter's order; a method with nothing left is left out.
    QVector<Payment> payments;
};

// The settled bill of that number, or nothing when there is none. Throws
// DbError.
std::optional<ReceiptBill> readReceiptBill(Database &db, const QString &billNumber);

// The shop's own texts for the receipt head and foot.
struct ShopTexts {
    QString title;
    QString address;
    QString phone;
};

// A stored value as the receipt prints it: numbers as their plain decimal
// text (2, 9.99, 17.982, -1), NULL as an empty text.
QString plainText(const QVariant &value);

// A stored amount of money as the receipt prints it: to the cent, no
// trailing zeros (90, 22.5, 17.98), NULL as an empty text.
QString moneyText(const QVariant &value);

// The rows under the cash lines that name how the bill was paid: one per
// method, its caption where the change caption stands and its amount where
// the change amount stands, the first row headed "支付方式:"; what follows
// in the band moves down to make room. Nothing for a bill without payments.
void addPaymentRows(ReceiptLayout &layout, const QVector<Payment> &payments);

// The reprint's filling: shop texts, the three captions it changes, and every
// value label from the bill as it is stored. The total before discount is
// the lines' own list total by the rounding mode, as the checkout printed it.
void fillForReprint(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop, money::Rounding rounding);

// The receipt right after a checkout: the built-in captions stay; the values
// are those of the checkout just made, the total before discount being the
// bill total the checkout panel showed (by the amount rounding mode).
void fillAfterCheckout(ReceiptLayout &layout, const ReceiptBill &bill, const ShopTexts &shop, money::Rounding rounding);
