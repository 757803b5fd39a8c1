/*
 * Reads the money-to-points ratio from m_to_s and changes vip_info.been_score with relative
 * updates. Each writer first checks that the caller's transaction is open on this database.
 */
#include "scorebook.h"

#include "funlib.h"

double ScoreBook::ratio()
{
    // Only the row with the largest m is used.
    const QSqlRecord r = m_db.firstRow(QStringLiteral("select m,s from m_to_s order by m desc limit 1"));
    if (r.isEmpty())
        return 0;
    const double m = r.value(0).toDouble();
    if (m == 0)
        throw fun_lib::ConvertError("Floating point division by zero");
    // The quotient is rounded by formatting it with "#0.0###" and parsing the text back: s 3 over
    // m 2 gives 1.5.
    return fun_lib::str_to_float(fun_lib::format_float(QStringLiteral("#0.0###"), r.value(1).toDouble() / m));
}

QString ScoreBook::pointsText(double amount, double ratio)
{
    return fun_lib::format_float(QStringLiteral("#.0###"), amount * ratio);
}

double ScoreBook::points(double amount, double ratio)
{
    const QString text = pointsText(amount, ratio);
    // Empty formatted text counts as 0 points.
    return text.isEmpty() ? 0.0 : fun_lib::str_to_float(text);
}

void ScoreBook::add(Transaction &tx, qint64 vipId, double points)
{
    tx.requireOpenOn(m_db);
    m_db.execute(QStringLiteral("update vip_info set been_score=been_score+? where vip_id=?"), {points, vipId});
}

void ScoreBook::clearAll(Transaction &tx)
{
    tx.requireOpenOn(m_db);
    m_db.execute(QStringLiteral("update vip_info set been_score=0"));
}

void ScoreBook::takeBack(Transaction &tx, qint64 vipId, double points)
{
    tx.requireOpenOn(m_db);
    // The dialect's greatest clamps at 0: taking back 3 points from a score of 2 leaves 0.
    m_db.execute(QStringLiteral("update vip_info set been_score=%1 where vip_id=?").arg(m_db.dialect().greatest(QStringLiteral("0"), QStringLiteral("been_score-?"))), {points, vipId});
}
