#include "keyedlist.h"

#include "sqldialect.h"

#include <QStringList>

QString KeyedList::orderBy() const
{
    QStringList terms;
    for (const ListKey &key : keys)
        // NULL comes first going up and last going down, said outright:
        // the engines differ when it is not (and the key conditions count on it).
        terms << key.expression + (key.descending ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first"));
    return QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
}

namespace {

// "Comes after v" and "equals v" for one key, NULL sorting first.
QString keyAfter(const ListKey &key, const QVariant &value, QVariantList &params)
{
    if (value.isNull())
        return key.descending ? QStringLiteral("1=0") : key.expression + QStringLiteral(" is not null");
    params << value;
    if (!key.descending)
        return key.expression + QStringLiteral(">?");
    if (!key.nullable)
        return key.expression + QStringLiteral("<?");
    return QStringLiteral("(%1<? or %1 is null)").arg(key.expression);
}

QString keyEquals(const ListKey &key, const QVariant &value, QVariantList &params)
{
    if (value.isNull())
        return key.expression + QStringLiteral(" is null");
    params << value;
    return key.expression + QStringLiteral("=?");
}

// after(k_i..k_n) = k_i after, or k_i equal and after(k_i+1..k_n); the
// bound values are appended in the order the text names them.
QString afterFrom(const QList<ListKey> &keys, qsizetype i, const QVariantList &lastKey, QVariantList &params)
{
    QString term = keyAfter(keys.at(i), lastKey.value(i), params);
    if (i + 1 < keys.size()) {
        const QString equal = keyEquals(keys.at(i), lastKey.value(i), params);
        term = QStringLiteral("%1 or (%2 and %3)").arg(term, equal, afterFrom(keys, i + 1, lastKey, params));
    }
    return u'(' + term + u')';
}

} // namespace

QString KeyedList::after(const QVariantList &lastKey, QVariantList &params) const
{
    // The first key's bound alone lets the engine seek in its index; the
    // full comparison then sorts out the rows of an equal first key.
    QString bound;
    const QVariant &first = lastKey.value(0);
    if (!keys.isEmpty() && !first.isNull()) {
        const ListKey &key = keys.first();
        if (!key.descending || !key.nullable) {
            bound = key.expression + (key.descending ? QStringLiteral("<=?") : QStringLiteral(">=?"))
                + QStringLiteral(" and ");
            params << first;
        }
    }
    return bound + afterFrom(keys, 0, lastKey, params);
}

QString KeyedList::expressionOf(const QString &field) const
{
    const auto found = computed.constFind(field);
    return found != computed.cend() ? u'(' + *found + u')' : sqldialect::quoteIdentifier(field);
}
