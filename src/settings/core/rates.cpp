/*
 * Checks rate entries and edits rate_info. add normalises the text with checkedText, refuses it
 * through notPositive, then inserts it unless an equal rate already exists. makeDefault rewrites
 * is_set on every row.
 */
#include "rates.h"

#include "typednumber.h"

QString Rates::checkedText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // For example, "" and "." give "1", and " 0.9 " gives "0.9".
    return typedNumber(trimmed) ? trimmed : QStringLiteral("1");
}

bool Rates::isAboveOne(const QString &text)
{
    const auto value = typedNumber(text);
    // False when the text is not a number; "1" gives false and "1.1" gives true.
    return value && *value > 1;
}

std::optional<QString> Rates::notPositive(const QString &checkedText)
{
    const auto value = typedNumber(checkedText);
    // "0" and "-0.5" are refused; "0.9" passes.
    if (value && *value > 0)
        return std::nullopt;
    return QStringLiteral("折扣率必须大于0,请重新输入(0.9表示打9折)!");
}

std::optional<QString> Rates::add(const QString &typedName, const QString &rateText)
{
    const QString text = checkedText(rateText);
    if (auto refusal = notPositive(text))
        return refusal;
    const double rate = *typedNumber(text);
    // Rates closer than 0.00005 count as equal: 0.9 and 0.90001 collide, while 0.9 and 0.9001 do
    // not.
    if (m_db.scalar(QStringLiteral("select r_id from rate_info where abs(r_rate-?)<0.00005"), {rate}).isValid())
        return typedName + QStringLiteral("的折扣已存在,请重新输入...");
    // A blank name stores the checked rate text as the name, for example "0.85".
    const QString name = typedName.trimmed().isEmpty() ? text : typedName.trimmed();
    m_db.execute(QStringLiteral("insert into rate_info(r_name,r_rate) values(?,?)"), {name, rate});
    return std::nullopt;
}

void Rates::remove(qint64 rateId)
{
    m_db.execute(QStringLiteral("delete from rate_info where r_id=?"), {rateId});
}

void Rates::makeDefault(qint64 rateId)
{
    // One statement, so there is never a moment with two defaults or,
    // after a failure half-way, none.
    m_db.execute(QStringLiteral("update rate_info set is_set=case when r_id=? then 1 else 0 end"), {rateId});
}
