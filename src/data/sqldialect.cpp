/*
 * Builds the bound values and SQL fragments the rest of the data code shares: LIKE patterns with
 * their wildcards escaped, a half-open ISO day range, and quoted identifiers.
 */
#include "sqldialect.h"

namespace sqldialect {

namespace {
QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}
} // namespace

QString containsPattern(const QString &text)
{
    return u'%' + escapeLike(text) + u'%';
}

DayRange dayRange(const QDate &from, const QDate &to)
{
    // The upper bound is the day after `to`, so a time late on `to` still sorts below it and `to`
    // stays inclusive.
    return {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace sqldialect
