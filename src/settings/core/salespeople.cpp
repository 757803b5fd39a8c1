/*
 * Adds and removes salespeople in saler_name. add trims the name, refuses an empty or existing one
 * with a message, and inserts. remove deletes by id without any check.
 */
#include "salespeople.h"

#include "sqldialect.h"

std::optional<QString> Salespeople::add(const QString &typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("营业员姓名不能为空...");
    // The message echoes the name as typed, blanks included.
    if (m_db.scalar(QStringLiteral("select sa_id from saler_name where ") + m_db.dialect().sameText(QStringLiteral("s_name")), {name}).isValid())
        return typedName + QStringLiteral("已存在,请重新输入...");
    m_db.execute(QStringLiteral("insert into saler_name(s_name) values(?)"), {name});
    return std::nullopt;
}

void Salespeople::remove(qint64 salespersonId)
{
    m_db.execute(QStringLiteral("delete from saler_name where sa_id=?"), {salespersonId});
}
