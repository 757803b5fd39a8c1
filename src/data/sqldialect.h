#pragma once
// The few engine-specific pieces of SQL, behind small named helpers, so the
// rooms above never write them themselves and a second engine can come later.

#include <QDate>
#include <QString>

namespace sqldialect {

// The bound value for "column contains text" with LIKE: the text's own `%`,
// `_` and `\` are escaped, so they match as characters. Use it with
// likeEscape() after the LIKE: `g_name like ? escape '\'`.
QString containsPattern(const QString &text);
// The bound value for "column starts with text", escaped the same way.
QString startsWithPattern(const QString &text);
// The ESCAPE clause that goes with the patterns above.
QString likeEscape();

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
