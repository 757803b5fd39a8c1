#include "billsession.h"

namespace {

const QString kNumberFormat = QStringLiteral("yyyyMMddHHmmss");

} // namespace

BillSession::BillSession(Database &db, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_clock(clock)
{
}

QString BillSession::ensureCurrent()
{
    if (m_current.isEmpty())
        m_current = unusedNumber(m_clock.now());
    return m_current;
}

QString BillSession::tillSuffix() const
{
    // On a shared database two tills may start a bill in the same second:
    // the till's two digits keep their numbers apart (a number still starts
    // with its time, and the shop's older numbers stay as they are).
    if (!m_db.engineInfo().isShared())
        return {};
    return QStringLiteral("%1").arg(m_db.till(), 2, 10, QLatin1Char('0'));
}

QString BillSession::unusedNumber(const QDateTime &at)
{
    // Two bills ending in one second, a quick restart or a clock set back
    // would otherwise give a new bill the number of a stored one.
    for (QDateTime t = at;; t = t.addSecs(1)) {
        const QString number = t.toString(kNumberFormat) + tillSuffix();
        if (m_held.contains(number))
            continue;
        const bool used = m_db.scalar(QStringLiteral("select exists(select 1 from saled_info where ck_no=?) "
                                                     "or exists(select 1 from checkout_info where ck_no=?)"),
                                      {number, number})
                              .toInt()
            != 0;
        if (!used)
            return number;
    }
}

void BillSession::hold()
{
    addHeld(m_current);
    m_current.clear();
    endChange();
}

void BillSession::finish()
{
    removeHeld(m_current);
    m_current.clear();
    endChange();
}

void BillSession::switchTo(const QString &billNumber)
{
    if (!m_current.isEmpty() && m_current != billNumber && hasOpenLines(m_current))
        addHeld(m_current);
    m_current = billNumber;
    endChange();
}

int BillSession::recover()
{
    const auto bills = m_db.rows(QStringLiteral("select ck_no from saled_info where is_ok=0 and till_id=? group by ck_no "
                                                "order by max(check_time),max(s_id)"),
                                 {m_db.till()});
    if (bills.isEmpty())
        return 0;
    for (int i = 0; i + 1 < bills.size(); ++i)
        addHeld(bills.at(i).value(0).toString());
    m_current = bills.last().value(0).toString();
    removeHeld(m_current);
    endChange();
    return int(bills.size());
}

bool BillSession::hasOpenLines(const QString &billNumber)
{
    return m_db.scalar(QStringLiteral("select exists(select 1 from saled_info where ck_no=? and is_ok=0)"),
                       {billNumber})
               .toInt()
        != 0;
}

void BillSession::addHeld(const QString &billNumber)
{
    if (billNumber.isEmpty() || m_held.contains(billNumber))
        return;
    m_held.append(billNumber);
    emit heldChanged();
}

void BillSession::removeHeld(const QString &billNumber)
{
    if (m_held.removeAll(billNumber) > 0)
        emit heldChanged();
}
