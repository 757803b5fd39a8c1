#include "dayclose.h"

#include "funlib.h"
#include "sqldialect.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <map>

namespace {

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

// A text padded with blanks to `columns` on the left (right-aligned) or
// the right; a longer text stays whole.
QString padded(const QString &text, int columns, bool right)
{
    const QString blanks(std::max(0, columns - fun_lib::text_columns(text)), QLatin1Char(' '));
    return right ? blanks + text : text + blanks;
}

// One line of cells: the first left-aligned in its width, the others
// right-aligned in theirs.
QString row(const QStringList &cells, const QList<int> &widths)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i)
        line += padded(cells.at(i), widths.at(i), i > 0);
    return line;
}

// A caption on the left and its value on the right of a line.
QString captioned(const QString &caption, const QString &value, int columns)
{
    return caption + padded(value, columns - fun_lib::text_columns(caption), true);
}

QString amount(money::Cents cents)
{
    return money::text(cents, money::Rounding::TwoDecimals);
}

} // namespace

const DayCloseReport::MethodTotals &DayCloseReport::of(PayMethod method) const
{
    for (const MethodTotals &m : methods)
        if (m.method == method)
            return m;
    static const MethodTotals none;
    return none;
}

QStringList DayCloseReport::slipLines(const QString &printedAt, int columns) const
{
    const QString rule(columns, QLatin1Char('-'));
    const int rest = columns - 6;
    // Method, bills, sales, refunds, net.
    const QList<int> widths = {6, rest - 3 * (rest / 4), rest / 4, rest / 4, rest / 4};
    const QString title = QStringLiteral("日结报表");
    QStringList lines;
    lines << padded(title, (columns + fun_lib::text_columns(title)) / 2, true);
    lines << (from == to ? QStringLiteral("日期:") + dayText(from)
                         : QStringLiteral("日期:") + dayText(from) + QStringLiteral("至") + dayText(to));
    lines << QStringLiteral("打印时间:") + printedAt;
    lines << rule;
    lines << row({QStringLiteral("方式"), QStringLiteral("笔数"), QStringLiteral("销售"), QStringLiteral("退款"),
                  QStringLiteral("净额")},
                 widths);
    const auto methodRow = [&](const QString &name, const MethodTotals &m) {
        return row({name, QString::number(m.bills), amount(m.sales), amount(m.refunds), amount(m.net())}, widths);
    };
    for (const MethodTotals &m : methods)
        lines << methodRow(PayBook::caption(m.method), m);
    lines << methodRow(QStringLiteral("合计"), total);
    lines << rule;
    lines << captioned(QStringLiteral("备用金:"), amount(openingFloat), columns);
    lines << captioned(QStringLiteral("现金净额:"), amount(of(PayMethod::Cash).net()), columns);
    lines << captioned(QStringLiteral("应有现金:"), amount(drawerCash()), columns);
    lines << rule;
    const QList<int> personWidths = {columns - 16, 6, 10};
    lines << row({QStringLiteral("营业员"), QStringLiteral("笔数"), QStringLiteral("净额")}, personWidths);
    for (const SalespersonTotals &p : salespeople)
        lines << row({p.name, QString::number(p.bills), amount(p.net)}, personWidths);
    lines << rule;
    lines << captioned(QStringLiteral("售出件数:"), fun_lib::float_text(piecesSold), columns);
    lines << captioned(QStringLiteral("退回件数:"), fun_lib::float_text(piecesReturned), columns);
    return lines;
}

DayCloseReport DayClose::report(const QDate &from, const QDate &to)
{
    DayCloseReport report;
    report.from = from;
    report.to = to;
    const sqldialect::DayRange range = sqldialect::dayRange(from, to);

    QHash<int, DayCloseReport::MethodTotals> byMethod;
    QHash<int, QSet<QString>> billsByMethod;
    QSet<QString> bills;
    struct Person {
        QSet<QString> bills;
        money::Cents net = 0;
    };
    std::map<QString, Person> people;
    // Every payment row of the range, summed in cents; a bill's salesperson
    // from its bill row.
    for (const QSqlRecord &r : m_db.rows(
             QStringLiteral("select p.ck_no,p.pay_method,p.pay_amount,c.check_man from checkout_pay p "
                            "left join checkout_info c on c.ck_no=p.ck_no "
                            "where p.pay_time>=? and p.pay_time<?"),
             {range.from, range.beforeDay})) {
        const QString bill = r.value(0).toString();
        const int method = int(PayBook::fromCaption(r.value(1).toString()));
        const money::Cents cents = money::fromDouble(r.value(2).toDouble());
        Person &person = people[r.value(3).toString()];
        person.net += cents;
        DayCloseReport::MethodTotals &m = byMethod[method];
        if (cents >= 0) {
            m.sales += cents;
            billsByMethod[method].insert(bill);
            bills.insert(bill);
            person.bills.insert(bill);
        } else {
            m.refunds -= cents;
        }
    }
    for (PayMethod method : PayBook::methods()) {
        DayCloseReport::MethodTotals m = byMethod.value(int(method));
        m.method = method;
        m.bills = int(billsByMethod.value(int(method)).size());
        report.methods.append(m);
        report.total.sales += m.sales;
        report.total.refunds += m.refunds;
    }
    report.total.bills = int(bills.size());
    for (const auto &[name, person] : people)
        report.salespeople.append({name, int(person.bills.size()), person.net});

    const QSqlRecord pieces = m_db.firstRow(
        QStringLiteral("select coalesce(sum(case when s_amount>0 then s_amount end),0),"
                       "coalesce(-sum(case when s_amount<0 then s_amount end),0) from saled_info "
                       "where is_ok=1 and check_time>=? and check_time<?"),
        {range.from, range.beforeDay});
    report.piecesSold = pieces.value(0).toDouble();
    report.piecesReturned = pieces.value(1).toDouble();
    report.openingFloat = openingFloat(from);
    return report;
}

money::Cents DayClose::openingFloat(const QDate &day)
{
    return money::fromDouble(
        m_db.scalar(QStringLiteral("select float_amount from day_float where float_day=?"), {dayText(day)})
            .toDouble());
}

void DayClose::setOpeningFloat(const QDate &day, money::Cents amount)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("insert into day_float(float_day,float_amount) values(?,?) "
                                "on conflict(float_day) do update set float_amount=excluded.float_amount"),
                 {dayText(day), money::toDouble(amount)});
    tx.commit();
}
