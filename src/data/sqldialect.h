#pragma once
// The few engine-specific pieces of SQL, behind small named helpers, so the
// rooms above never write them themselves and a second engine can come later.

#include <QDate>
#include <QString>

namespace sqldialect {

// The bound value for "column contains text" with LIKE: the text's own `%`,
// `_` and `\` are escaped, so they match as characters. Use it with the
// database's SqlDialect::likeNoCase(), which adds the ESCAPE clause.
QString containsPattern(const QString &text);

// A day range on an ISO date-time column, both days inclusive:
// `col >= :from and col < :dayAfterTo`. Returns the two bound values.
struct DayRange {
    QString from;       // "YYYY-MM-DD"
    QString beforeDay;  // the day after `to`, "YYYY-MM-DD"
};
DayRange dayRange(const QDate &from, const QDate &to);

// A name that must appear in SQL text (a per-size column), quoted as an
// identifier with embedded double quotes doubled.
QString quoteIdentifier(const QString &name);

} // namespace sqldialect
