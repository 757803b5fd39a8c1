#pragma once
// Member cards (vip_info), their categories (vip_name) with a default
// rate each, the money-to-score ratio (m_to_s) and the clearing of scores.

#include "database.h"
#include "verdict.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// A card as the issuing form holds it.
struct CardEntry {
    QString number;      // card number as typed
    QString category;    // category name as chosen or typed
    QString state;       // one of MemberCards::states()
    QString holder;
    QString contact;
    QString memo;
    double score = 0;    // initial score, or the score as the owner changed it
    double scoreRead = 0; // modifying: the score the form showed when the card was read
    QDate startDate;     // the day from which the card counts
};

// The entries of a card a refusal can send the owner back to.
enum class CardField { Number, Holder };

// A Yes/No question asked before a change.
struct CardQuestion {
    QString caption;
    QString text;
};

class MemberCards {
public:
    // The states of a card, in the order of the state list.
    enum class State { Issued, Cancelled, Lost, Reactivated };
    static const QStringList &states();
    static QString stateText(State state) { return states().at(int(state)); }
    // The only entry of the category list while no category exists.
    static QString noCategoryText() { return QStringLiteral("当前没有设置类别!"); }

    // Every card but the reserved one, by holder.
    static QString cardListSql() { return QStringLiteral("select * from vip_info where vip_id<>0 order by c_name"); }
    static QString categoryListSql() { return QStringLiteral("select * from vip_name order by p_id"); }

    explicit MemberCards(Database &db) : m_db(db) {}

    // Categories.
    // Adds a category with its default rate (the rate entry's checked text).
    // Refuses an empty name and one that exists; nothing is written then.
    std::optional<QString> addCategory(const QString &typedName, const QString &rateText);
    // Cards keep the category name and rate copied into them.
    void removeCategory(qint64 categoryId);
    // Category names, highest rate first.
    QStringList categoryNames();
    // The default rate of a category; nothing for a name that is none.
    std::optional<double> categoryRate(const QString &name);

    // Cards.
    // A typed score, or 0 when it is not a number.
    static double scoreOrZero(const QString &text);
    // Whether a card saved in a state with a start date is usable today.
    static bool usableOnSave(const QString &state, const QDate &start, const QDate &today);
    // The id the next issued card gets: one above the highest, 1 for the first.
    qint64 nextCardId();
    // Issues a new card (no id) or saves the changes of an existing one. The
    // rate is the category's, or 1 for a name that is no category. A card
    // number another card holds is refused, issuing or modifying. A changed
    // card's score moves by what the owner typed (score less scoreRead), so
    // points a checkout added after the form was filled stay; the change is
    // one transaction.
    Verdict<CardField> saveCard(const CardEntry &entry, std::optional<qint64> cardId, const QDate &today);

    // The state buttons of the card list.
    enum class Action { Cancel, ReportLost, Reactivate, Delete };
    static CardQuestion question(Action action, const QString &cardNumber);
    void apply(Action action, qint64 cardId);

    // Scores.
    // The amount of money that earns one point, from the ratio row with the
    // largest amount; nothing while there is none.
    std::optional<double> ratioAmount();
    // Keeps the one ratio row (amount, 1). Refuses an amount that is empty,
    // not a number, or 0 and below (the score would divide by zero or fall).
    std::optional<QString> saveRatio(const QString &amountText);
    static QString ratioSavedMessage() { return QStringLiteral("兑换比值已更新,所有销售比值分将采用本次更新的比值"); }
    static CardQuestion clearScoresQuestion();
    // Every card's score becomes 0, in one statement.
    void clearScores();

private:
    Database &m_db;
};
