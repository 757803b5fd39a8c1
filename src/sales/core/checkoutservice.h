#pragma once
// The database rules of the checkout: rates, salespeople, member cards, the
// score ratio, and settling a bill in one transaction.

#include "database.h"

#include <QString>
#include <functional>
#include <optional>

struct MemberCard {
    qint64 vipId = 0;
    QString category;     // v_name
    double rate = 1;      // v_rate
    QString state;        // v_static
    QString holder;       // c_name
    QString contact;      // c_mib
    QString startDate;    // score_start_date as stored
    bool active = false;  // is_ok
};

// What the cashier settles: numbers, never display texts. The lines are not
// part of it: the settle reads the bill's open lines itself.
struct SettleRequest {
    QString billNumber;
    double rate = 1;         // discount factor
    double amountDue = 0;    // as shown, rounded by the rounding mode
    double cash = 0;
    double change = 0;       // as shown
    QString salesperson;     // name, or "无"
    qint64 memberId = 0;     // 0 without a valid card
    double scoreRatio = 0;   // points per unit of money
    bool stockModule = false;
    bool negativeStock = false;
    QString timestamp;       // one time for the bill and all its lines
    // Runs after each line inside the transaction, e.g. to repaint. It must
    // not handle user input.
    std::function<void()> afterEachLine;
};

struct SettleResult {
    enum class Outcome { Settled, AlreadySettled, NoOpenLines, OverStock, NoStock, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;         // the refusal or failure text, as shown
    QString totalQuantity;   // the bill's total quantity as text
    bool ok() const { return outcome == Outcome::Settled; }
};

class CheckoutService {
public:
    explicit CheckoutService(Database &db) : m_db(db) {}

    // The default rate, when one is set.
    std::optional<double> defaultRate();
    // Name of a rate; empty when no rate has that factor.
    QString rateName(double rate);
    // Salesperson for a typed number; "无" when there is none.
    QString salespersonName(const QString &codeText);
    std::optional<MemberCard> findCard(const QString &cardNumber);
    // Points per unit of money (the score book's ratio).
    double scoreRatio();

    // In one transaction: refuses a bill that already has its settled row
    // or has no open line; writes the bill row, adds the member's score,
    // moves the stock of each open line and closes it. All or nothing; a
    // refusal or failure is the result, never an exception.
    SettleResult settle(const SettleRequest &request);

private:
    Database &m_db;
};
