#pragma once
// The salespeople (saler_name): the database numbers them, the cashier
// types the number at the checkout and the bill keeps the name.

#include "database.h"

#include <QString>
#include <optional>

class Salespeople {
public:
    explicit Salespeople(Database &db) : m_db(db) {}

    static QString listSql() { return QStringLiteral("select * from saler_name"); }

    // Adds a salesperson under the trimmed name. Refuses an empty name and a
    // name that exists already (blanks around names do not count) and
    // returns the message; nothing is written then.
    std::optional<QString> add(const QString &typedName);
    // Settled bills keep the name as text; only the number stops resolving.
    void remove(qint64 salespersonId);

private:
    Database &m_db;
};
