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

QString startsWithPattern(const QString &text)
{
    return escapeLike(text) + u'%';
}

QString likeEscape()
{
    return QStringLiteral(" escape '\\' ");
}

DayRange dayRange(const QDate &from, const QDate &to)
{
    return {from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate)};
}

QString sameText(const QString &column)
{
    // SQLite's lower() folds ASCII letters only; the blanks are space, tab,
    // line breaks and the ideographic space.
    static const QString blanks = QStringLiteral("char(32,9,10,13,12288)");
    return QStringLiteral("lower(trim(%1,%2))=lower(trim(?,%2))").arg(column, blanks);
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace sqldialect
