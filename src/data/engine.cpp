#include "engine.h"

QString ServerAddress::describe() const
{
    if (!service.isEmpty() && host.isEmpty())
        return QStringLiteral("service=%1").arg(service);
    return QStringLiteral("%1:%2/%3").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port).arg(name);
}

QString SqlDialect::total(const QString &expression) const
{
    if (m_kind == EngineKind::Sqlite)
        return QStringLiteral("total(%1)").arg(expression);
    return QStringLiteral("coalesce(sum(%1),0)").arg(expression);
}

QString SqlDialect::greatest(const QString &a, const QString &b) const
{
    if (m_kind == EngineKind::Sqlite)
        return QStringLiteral("max(%1,%2)").arg(a, b);
    return QStringLiteral("greatest(%1,%2)").arg(a, b);
}

QString SqlDialect::likeNoCase(const QString &column) const
{
    // SQLite's LIKE already ignores the case of Latin letters.
    const QString op = m_kind == EngineKind::Sqlite ? QStringLiteral(" like ") : QStringLiteral(" ilike ");
    return column + op + QStringLiteral("? escape '\\' ");
}

QString SqlDialect::forUpdate() const
{
    return m_kind == EngineKind::Sqlite ? QString() : QStringLiteral(" for update");
}

QString SqlDialect::sameText(const QString &column) const
{
    if (m_kind == EngineKind::Sqlite) {
        // SQLite's lower() folds ASCII letters only; the blanks are space,
        // tab, line breaks and the ideographic space.
        static const QString blanks = QStringLiteral("char(32,9,10,13,12288)");
        return QStringLiteral("lower(trim(%1,%2))=lower(trim(?,%2))").arg(column, blanks);
    }
    // Under the C collation PostgreSQL's lower() folds ASCII letters only.
    static const QString blanks = QStringLiteral("chr(32)||chr(9)||chr(10)||chr(13)||chr(12288)");
    return QStringLiteral("lower(btrim(%1,%2) collate \"C\")=lower(btrim(?::text,%2) collate \"C\")").arg(column, blanks);
}

QVariant SqlDialect::noLimit() const
{
    return m_kind == EngineKind::Sqlite ? QVariant(-1) : QVariant(QMetaType(QMetaType::LongLong));
}
