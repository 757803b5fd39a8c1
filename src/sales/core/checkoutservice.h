#pragma once
// The database rules of the checkout: rates, salespeople, member cards, the
// score ratio, and settling a bill in one transaction.

#include "checkoutmoney.h"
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

// What the cashier settles: the values typed, never display texts or
// amounts worked out by a panel. The settle reads the bill's open lines, the
// card and the score ratio itself and works out every amount from them.
struct SettleRequest {
    QString billNumber;
    double rate = 1;             // discount factor, as typed
    double cash = 0;             // cash received, as typed
    PaymentChoice payment;       // how the customer pays, as chosen
    QString cardNumber;          // member card as typed; empty without one
    QString salespersonCode;     // salesperson code as typed
    money::Rounding rounding = money::Rounding::TwoDecimals;
    bool stockModule = false;
    bool negativeStock = false;
    QString timestamp;           // one time for the bill and all its lines
    // Runs after each line inside the transaction, e.g. to repaint. It must
    // not handle user input.
    std::function<void()> afterEachLine;
};

struct SettleResult {
    enum class Outcome {
        Settled, AlreadySettled, NoOpenLines, BadRate, BadSplit, ShortCash, CardInactive, OverStock, NoStock, Failed
    };
    Outcome outcome = Outcome::Failed;
    QString message;         // the refusal or failure text, as shown
    CheckoutQuote amounts;   // what was stored (or would have been)
    QString totalQuantity;   // the bill's total quantity as text
    QString cardNumber;      // the member's card, empty without a member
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

    // What the panel shows for the bill's open lines at a rate and a cash
    // amount: bill total, amount due, change and whether it may be settled.
    CheckoutQuote quote(const QString &billNumber, double rate, double cash, money::Rounding rounding,
                        const PaymentChoice &payment = {});

    // In one transaction: re-reads the bill's open lines, the card and the
    // score ratio, works out the amounts, and refuses a bill that already
    // has its settled row or has no open line, a rate at or below 0, a
    // split that does not divide the amount due, cash short of what cash
    // pays and a card no longer active; then writes the bill row and its
    // payment rows, adds the member's score, moves the stock of each open
    // line and closes it. All or nothing; a refusal or failure is the result,
    // never an exception.
    SettleResult settle(const SettleRequest &request);

private:
    Database &m_db;
};
