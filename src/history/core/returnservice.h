#pragma once
// Returns of settled goods: the checks before a return, the quantity rules
// and the return itself in one transaction. The refund comes off the bill,
// a negative return line tied to its sold line is added, the refund is paid
// back by the bill's method (the one that paid most of it) as a negative
// payment row, the member gives
// back the score the refund earned and, with the stock module, the goods go
// back into stock with a return movement.

#include "clock.h"
#include "database.h"
#include "money.h"
#include "paybook.h"

#include <QString>
#include <optional>

// A settled line as a return sees it, read fresh from the database.
struct SoldLine {
    qint64 lineId = 0;       // saled_info.s_id
    QString billNumber;      // ck_no
    qint64 goodsId = 0;      // g_id
    QString goodsName;       // g_name
    double amount = 0;       // s_amount
    double price = 0;        // s_price, the price charged
    double rate = 0;         // s_rate
    QString memo;            // s_memo
    QString salesperson;     // s_name
    double billTotal = 0;    // checkout_info.ck_total
    double billChange = 0;   // checkout_info.back_money
    qint64 memberId = 0;     // checkout_info.vip_id
    // What earlier returns left of the line: its quantity less the returns
    // tied to it, and never more than the bill's sold quantity of the same
    // goods less every return of those goods (older returns carry no tie).
    double returnable = 0;
    // Pieces of the whole bill not yet returned: what it sold less every return.
    double billPiecesLeft = 0;
    // The method the refund goes back by: the one that paid most of the bill.
    PayMethod refundMethod = PayMethod::Cash;
};

struct QuantityCheck {
    bool ok = false;
    double quantity = 0;
    QString message;  // the refusal
};

struct ReturnResult {
    enum class Outcome { Returned, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;  // success, refusal or failure text
    money::Cents refund = 0;
    PayMethod method = PayMethod::Cash; // the method the refund went back by
    money::Cents billLeft = 0;  // the bill's amount after the return
    bool ok() const { return outcome == Outcome::Returned; }
};

class ReturnService {
public:
    ReturnService(Database &db, Clock &clock) : m_db(db), m_clock(clock) {}

    // The line with its bill; nothing when the line (or its bill) is gone.
    std::optional<SoldLine> soldLine(qint64 lineId);

    // Why the line cannot be returned at all (a return line, or a bill whose
    // amount is below 1 unless this line's last pieces are the bill's last);
    // empty when it can.
    static QString lineRefusal(const SoldLine &line);
    // True when returning `quantity` of the line leaves no piece of its bill
    // unreturned.
    static bool finishesBill(const SoldLine &line, double quantity);
    // A line of exactly one piece is returned whole without asking.
    static bool asksQuantity(const SoldLine &line) { return line.amount != 1; }
    // Checks a typed return quantity: a number above 0 and within what is
    // still returnable.
    static QuantityCheck checkQuantity(const SoldLine &line, const QString &typed);
    // Refund for a quantity in cents: quantity x rate x price, never more
    // than what is left of the bill; the return that finishes the bill gives
    // back exactly what is left, so the bill ends at 0.
    static money::Cents refund(const SoldLine &line, double quantity);

    // Returns `quantity` of the line, all or nothing. The line is read again
    // inside the transaction, and the checks above are made again on it.
    ReturnResult returnLine(qint64 lineId, double quantity, bool stockModule);

private:
    Database &m_db;
    Clock &m_clock;
};
