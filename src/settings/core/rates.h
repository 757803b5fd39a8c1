#pragma once
// The discount rates the checkout offers (rate_info), with at most one
// default, and the checks shared by every rate entry of the settings window.

#include "database.h"

#include <QString>
#include <optional>

class Rates {
public:
    explicit Rates(Database &db) : m_db(db) {}

    // The list of the page; default_mark ticks the default rate.
    static QString listSql()
    {
        return QStringLiteral("select *,case when is_set=1 then '√' else '' end as default_mark from rate_info");
    }

    // A rate entry's text after the checks: the trimmed text, or "1" when it
    // is not a number (an emptied entry, a lone ".").
    static QString checkedText(const QString &text);
    // True when the rate entry holds a number above 1 (a surcharge, most
    // likely a typing slip); the owner is told but may keep it.
    static bool isAboveOne(const QString &text);
    // The refusal of a rate at or below 0 (a pasted "-0.5", a "0"): a rate
    // is the part of the price that is paid, so it must be above 0. Empty
    // for an acceptable rate entry.
    static std::optional<QString> notPositive(const QString &checkedText);

    // Adds a rate under a name; an empty name lists the rate under its own
    // text. Refuses a rate whose value exists already and returns the
    // message, naming the rate by the name as typed; nothing is written then.
    std::optional<QString> add(const QString &typedName, const QString &rateText);
    void remove(qint64 rateId);
    // The rate becomes the only default.
    void makeDefault(qint64 rateId);

private:
    Database &m_db;
};
