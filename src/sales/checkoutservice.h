#pragma once
// The database rules of the checkout: rates, salespeople, member cards, the
// score ratio, and settling a bill in one transaction.

#include "database.h"

#include <QString>
#include <QVector>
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

struct SettleRequest {
    struct Line {
        qint64 lineId = 0;   // saled_info.s_id
        qint64 goodsId = 0;  // saled_info.g_id
        double amount = 0;   // saled_info.s_amount
    };
    QString billNumber;
    QString rateText;        // trimmed rate as typed
    QString amountDueText;   // the amount due as shown
    QString cashText;        // trimmed cash as typed
    QString changeText;      // the change as shown
    QString salesperson;     // name shown, or "无"
    qint64 memberId = 0;     // 0 without a valid card
    double scoreRatio = 0;   // points per unit of money
    QVector<Line> lines;     // in the order of the bill lines list
    bool stockModule = false;
    bool negativeStock = false;
    QString timestamp;       // one time for the bill and all its lines
    std::function<void()> afterEachLine; // lets the window breathe between lines
};

struct SettleResult {
    enum class Outcome { Settled, OverStock, NoStock, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;         // the refusal or failure text
    QString totalQuantity;   // the bill's total quantity as text, for the receipt
    bool ok() const { return outcome == Outcome::Settled; }
};

class CheckoutService {
public:
    explicit CheckoutService(Database &db) : m_db(db) {}

    // The default rate, when one is set.
    std::optional<double> defaultRate();
    // Name of a typed rate; empty when no rate has that factor.
    QString rateName(double rate);
    // Salesperson for a typed number; "无" when there is none.
    QString salespersonName(const QString &codeText);
    std::optional<MemberCard> findCard(const QString &cardNumber);
    // Points per unit of money from the ratio row with the largest amount,
    // rounded to four decimals; 0 without a row. Throws for an amount of 0.
    double scoreRatio();
    // Points for an amount due, as the score statement adds them.
    static QString pointsText(double amountDue, double ratio);

    // Writes the bill, adds the score, moves the stock and closes every line,
    // all or nothing.
    SettleResult settle(const SettleRequest &request);

private:
    Database &m_db;
};
