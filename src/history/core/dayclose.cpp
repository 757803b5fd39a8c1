/*
 * Builds the day-close report from payment rows, bill rows and sold lines, and lays it out as
 * fixed-width slip text. DayClose::report sums payments per method and per salesperson in cents,
 * counts pieces from saled_info, and reads the first day's opening float.
 * DayCloseReport::slipLines then lays out those totals, measuring widths with
 * fun_lib::text_columns so that wide characters count double. The opening float is kept in
 * day_float, one row per day, written by an upsert.
 */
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
    // Only the missing columns are added, never a negative count: a text wider than `columns` gets
    // no blanks and is not cut. For example, "ab" right-aligned to 5 gives "   ab".
    const QString blanks(std::max(0, columns - fun_lib::text_columns(text)), QLatin1Char(' '));
    return right ? blanks + text : text + blanks;
}

// The longest start of a text that fits in `columns`.
QString cutToColumns(const QString &text, int columns)
{
    QString out;
    // Walks code points rather than UTF-16 units, so a character outside the BMP is never split,
    // and stops at the first character that would overflow.
    for (char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (fun_lib::text_columns(out + character) > columns)
            break;
        out += character;
    }
    return out;
}

// A caption on the left and its value on the right of a line, a blank
// between them at least.
QString captioned(const QString &caption, const QString &value, int columns)
{
    // The value's field is at least its width plus one, so even a caption as wide as the line
    // leaves one blank before the value. For example, with a caption of 10 columns, a value of 6
    // and 32 columns, the value is padded to 22 and ends at column 32.
    return caption + padded(value, std::max(columns - fun_lib::text_columns(caption), fun_lib::text_columns(value) + 1),
                            true);
}

// Amounts on the report always with two decimals, so the columns line up.
QString amount(money::Cents cents)
{
    return fun_lib::format_float(QStringLiteral("#0.00"), money::toDouble(cents));
}

} // namespace

const DayCloseReport::MethodTotals &DayCloseReport::of(PayMethod method) const
{
    // Linear search over the listed methods; a method not in the list gets a static all-zero
    // total, so drawerCash still works when cash has no entry.
    for (const MethodTotals &m : methods)
        if (m.method == method)
            return m;
    static const MethodTotals none;
    return none;
}

QStringList DayCloseReport::slipLines(const QString &printedAt, int columns) const
{
    const QString rule(columns, QLatin1Char('-'));
    const QString title = QStringLiteral("日结报表");
    QStringList lines;
    // Right-aligning to (columns + title width) / 2 centres the title: four characters of 2
    // columns make 8, (32 + 8) / 2 = 20, so 12 blanks come first.
    lines << padded(title, (columns + fun_lib::text_columns(title)) / 2, true);
    lines << (from == to ? QStringLiteral("日期:") + dayText(from)
                         : QStringLiteral("日期:") + dayText(from) + QStringLiteral("至") + dayText(to));
    lines << QStringLiteral("打印时间:") + printedAt;
    // A block per method: its bills on the caption's line, then its sales,
    // refunds and net, each amount at the right edge however large.
    const auto block = [&](const QString &name, const MethodTotals &m) {
        lines << rule;
        lines << captioned(QStringLiteral("[") + name + QStringLiteral("]"),
                           QStringLiteral("笔数:") + QString::number(m.bills), columns);
        lines << captioned(QStringLiteral("  销售:"), amount(m.sales), columns);
        lines << captioned(QStringLiteral("  退款:"), amount(m.refunds), columns);
        lines << captioned(QStringLiteral("  净额:"), amount(m.net()), columns);
    };
    for (const MethodTotals &m : methods)
        block(PayBook::caption(m.method), m);
    block(QStringLiteral("合计"), total);
    lines << rule;
    lines << captioned(QStringLiteral("备用金:"), amount(openingFloat), columns);
    lines << captioned(QStringLiteral("现金净额:"), amount(of(PayMethod::Cash).net()), columns);
    lines << captioned(QStringLiteral("应有现金:"), amount(drawerCash()), columns);
    lines << rule;
    // Salesperson, bills, net: the name gives way to the numbers.
    const int numbers = 16;
    const auto person = [&](const QString &name, const QString &bills, const QString &net) {
        return padded(cutToColumns(name, columns - numbers - 1), columns - numbers, false) + padded(bills, 5, true)
            + padded(net, numbers - 5, true);
    };
    lines << person(QStringLiteral("营业员"), QStringLiteral("笔数"), QStringLiteral("净额"));
    for (const SalespersonTotals &p : salespeople)
        lines << person(p.name, QString::number(p.bills), amount(p.net));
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
        // The method is stored as caption text; it is mapped back to the enum and keyed as an int
        // for the hash.
        const int method = int(PayBook::fromCaption(r.value(1).toString()));
        const money::Cents cents = money::fromDouble(r.value(2).toDouble());
        // A payment with no bill row (left join) has a null check_man and is gathered under an
        // empty name.
        Person &person = people[r.value(3).toString()];
        person.net += cents;
        DayCloseReport::MethodTotals &m = byMethod[method];
        // The sign decides. A non-negative row is a sale and counts its bill for the method, the
        // total and the salesperson; a negative row is a refund, kept as a positive amount. A bill
        // paid by two methods counts once in each method but only once in the total's set.
        if (cents >= 0) {
            m.sales += cents;
            billsByMethod[method].insert(bill);
            bills.insert(bill);
            person.bills.insert(bill);
        } else {
            m.refunds -= cents;
        }
    }
    // Each method from PayBook::methods appears in that order, with zero totals when it had no
    // rows; the total's sales and refunds are the sums of the methods'.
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

    // Pieces come from settled lines: positive amounts are summed as sold, and negative ones are
    // summed and negated as returned; coalesce gives 0 when there are none.
    const QSqlRecord pieces = m_db.firstRow(
        QStringLiteral("select coalesce(sum(case when s_amount>0 then s_amount end),0),"
                       "coalesce(-sum(case when s_amount<0 then s_amount end),0) from saled_info "
                       "where is_ok=1 and check_time>=? and check_time<?"),
        {range.from, range.beforeDay});
    report.piecesSold = pieces.value(0).toDouble();
    report.piecesReturned = pieces.value(1).toDouble();
    // Only the first day's float is used, even when the range spans several days.
    report.openingFloat = openingFloat(from);
    return report;
}

money::Cents DayClose::openingFloat(const QDate &day)
{
    // With no day_float row, the scalar is invalid and converts to 0, so a day with nothing typed
    // reads as 0.
    return money::fromDouble(
        m_db.scalar(QStringLiteral("select float_amount from day_float where float_day=?"), {dayText(day)})
            .toDouble());
}

void DayClose::setOpeningFloat(const QDate &day, money::Cents amount)
{
    Transaction tx(m_db);
    // The upsert on float_day replaces any earlier amount for that day.
    m_db.execute(QStringLiteral("insert into day_float(float_day,float_amount) values(?,?) "
                                "on conflict(float_day) do update set float_amount=excluded.float_amount"),
                 {dayText(day), money::toDouble(amount)});
    tx.commit();
}
