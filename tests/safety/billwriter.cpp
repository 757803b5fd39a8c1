/*
 * Builds a small test shop, writes open bills line by line and settles them through the program's
 * checkout service, then checks the database for states a stop must never leave. fillShop seeds
 * the shop first; nextBillNumber, writeOpenBill and settleBill are then called in that order for
 * each bill. audit cross-checks bill rows, payment rows, sale lines, stock and member scores
 * against each other, and count tallies settled, split and open bills.
 */
#include "billwriter.h"

#include "checkoutservice.h"
#include "money.h"
#include "scorebook.h"
#include "stockbook.h"

#include <QHash>
#include <cmath>

namespace billwriter {

namespace {

// The tolerance is relative and scaled by the larger of 1 and |a|. For a = 92 the limit is 9.2e-5;
// for a = 0.5 it stays at 1e-6.
bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6 * std::max(1.0, std::fabs(a));
}

} // namespace

qint64 fillShop(Database &db)
{
    Transaction tx(db);
    // List prices come out as 50, 100 and 150. Each variant starts with kStartStock, and audit
    // later subtracts the sold quantities from it.
    for (int i = 1; i <= 3; ++i) {
        const qint64 g = db.insert(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_color,g_style,s_price,barcode) "
                                                  "values(?,?,0,?,'白','L',?,?)"),
                                   {QStringLiteral("衬衫%1").arg(i), QStringLiteral("CS%1").arg(i), QStringLiteral("A%1").arg(i),
                                    50.0 * i, QStringLiteral("69000000000%1").arg(i)});
        db.execute(QStringLiteral("insert into goods_store(g_id,sg_amount) values(?,?)"), {g, kStartStock});
    }
    db.execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_rate,v_num,v_static,c_name,been_score,is_ok) "
                              "values(1,'金卡',0.9,'8800001','初次领用','王芳',0,1)"));
    db.execute(QStringLiteral("insert into m_to_s(m,s) values(10,1)"));
    tx.commit();
    // This is the vip_id given to the single card inserted above.
    return 1;
}

QString nextBillNumber(Database &db)
{
    const QVariant last = db.scalar(QStringLiteral("select max(ck_no) from saled_info"));
    // With no bills yet the max is null and a fixed starting number is used. Otherwise the result
    // is the highest number plus one.
    const qint64 n = last.isNull() ? 20260101000000LL : last.toString().toLongLong() + 1;
    return QString::number(n);
}

void writeOpenBill(Database &db, const QString &billNumber, int seed, const QString &when)
{
    const auto goods = db.rows(QStringLiteral("select g_id,s_price from goods_info order by g_id"));
    // Goods are cycled by index, so with three goods each bill gets one line of each. With seed 4
    // the quantities are 2, 3 and 1, the prices 46, 96 and 146 (list price minus 4), and the
    // totals 92, 288 and 146.
    for (int i = 0; i < kLinesPerBill; ++i) {
        const QSqlRecord &g = goods.at(i % goods.size());
        const double amount = 1 + (seed + i) % 3;
        const double price = g.value(1).toDouble() - (seed % 7);
        // No transaction is opened here, so each line is written on its own. Each line carries the
        // open memo that audit treats as unsettled.
        db.execute(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_total,check_time,s_memo) "
                                  "values(?,?,?,?,?,?,'预销售记录')"),
                   {billNumber, g.value(0), amount, price, amount * price, when});
    }
}

bool settleBill(Database &db, const QString &billNumber, qint64 memberId, const QString &when, bool split)
{
    // The program's own settle: it reads the open lines, works out the
    // amounts and writes the bill, the score, the stock and the lines in
    // one transaction. The cash is the bill total, paid exactly.
    CheckoutService checkout(db);
    SettleRequest request;
    request.billNumber = billNumber;
    request.rate = 1;
    // The cash offered equals the quote at rate 1, rounded to two decimals, so the bill is paid
    // exactly.
    request.cash = money::toDouble(checkout.quote(billNumber, 1, 0, money::Rounding::TwoDecimals).total);
    if (split) {
        request.payment.method = PayMethod::Cash;
        request.payment.second = PayMethod::Alipay;
        request.payment.secondAmount = 10;
    }
    if (memberId != 0)
        request.cardNumber = db.scalar(QStringLiteral("select v_num from vip_info where vip_id=?"), {memberId}).toString();
    request.stockModule = true;
    request.negativeStock = true;
    request.timestamp = when;
    return checkout.settle(request).ok();
}

QStringList audit(Database &db)
{
    QStringList problems;
    // The file itself (a server keeps its own pages).
    if (db.engine() == EngineKind::Sqlite) {
        // A sound file yields exactly one row reading ok. Anything else is reported along with its
        // first row.
        const auto integrity = db.rows(QStringLiteral("PRAGMA integrity_check"));
        if (integrity.size() != 1 || integrity.first().value(0).toString() != QStringLiteral("ok"))
            problems << QStringLiteral("integrity_check: %1").arg(integrity.isEmpty() ? QString() : integrity.first().value(0).toString());
    }

    // Settled bills: one row, every line closed at the bill's time.
    for (const QSqlRecord &bill : db.rows(QStringLiteral(
             "select ck_no,count(*),max(ck_total),max(checkout_time) from checkout_info group by ck_no"))) {
        const QString no = bill.value(0).toString();
        // A second row for the same number would mean the bill was settled twice.
        if (bill.value(1).toInt() != 1)
            problems << QStringLiteral("bill %1 has %2 rows").arg(no).arg(bill.value(1).toInt());
        // A line counts as closed only with is_ok 1, the closing memo and the bill's own
        // checkout_time. The bill passes only when all kLinesPerBill lines exist and every one of
        // them is closed that way.
        const QSqlRecord lines = db.firstRow(
            QStringLiteral("select count(*),sum(case when is_ok=1 and s_memo='结帐完成' and check_time=? then 1 else 0 end),sum(s_total) "
                           "from saled_info where ck_no=?"),
            {bill.value(3), no});
        if (lines.value(0).toInt() != kLinesPerBill || lines.value(1).toInt() != kLinesPerBill)
            problems << QStringLiteral("bill %1: %2 of %3 lines closed with it").arg(no).arg(lines.value(1).toInt()).arg(lines.value(0).toInt());
        // The line totals are doubles summed in SQL, so they are compared with a tolerance.
        if (!near(lines.value(2).toDouble(), bill.value(2).toDouble()))
            problems << QStringLiteral("bill %1: total %2, lines %3").arg(no).arg(bill.value(2).toDouble()).arg(lines.value(2).toDouble());
    }
    // Payments: every settled bill has its rows, adding up to its amount
    // due; no rows without their bill.
    for (const QSqlRecord &bill : db.rows(QStringLiteral(
             "select c.ck_no,c.ck_total,count(p.ck_no),coalesce(sum(p.pay_amount),0) from checkout_info c "
             "left join checkout_pay p on p.ck_no=c.ck_no group by c.ck_no,c.ck_total"))) {
        // count(p.ck_no) counts only matched rows, so the left join gives 0 for a bill without
        // payments. Otherwise both sums are compared in money units, not as doubles.
        if (bill.value(2).toInt() == 0)
            problems << QStringLiteral("bill %1 has no payment rows").arg(bill.value(0).toString());
        else if (money::fromDouble(bill.value(3).toDouble()) != money::fromDouble(bill.value(1).toDouble()))
            problems << QStringLiteral("bill %1: total %2, payments %3")
                            .arg(bill.value(0).toString())
                            .arg(bill.value(1).toDouble())
                            .arg(bill.value(3).toDouble());
    }
    const int strayPayments = db.scalar(QStringLiteral(
        "select count(*) from checkout_pay p where not exists(select 1 from checkout_info c where c.ck_no=p.ck_no)")).toInt();
    if (strayPayments > 0)
        problems << QStringLiteral("%1 payment rows without their bill").arg(strayPayments);
    // Unsettled bills: nothing of them closed.
    const int halfClosed = db.scalar(QStringLiteral(
        "select count(*) from saled_info s where (is_ok<>0 or s_memo<>'预销售记录') "
        "and not exists(select 1 from checkout_info c where c.ck_no=s.ck_no)")).toInt();
    // A line that has is_ok set or a changed memo, but no bill row, means a settle was left
    // halfway.
    if (halfClosed > 0)
        problems << QStringLiteral("%1 lines closed without their bill").arg(halfClosed);

    // Stock moved once for each settled line.
    for (const QSqlRecord &g : db.rows(QStringLiteral(
             "select g.g_id,(select sg_amount from goods_store where g_id=g.g_id),"
             "(select coalesce(sum(s_amount),0) from saled_info where g_id=g.g_id and is_ok=1) from goods_info g"))) {
        // Stock must equal kStartStock minus every closed quantity. After selling 2 and then 3 of
        // a variant, it must read 99995.
        if (!near(g.value(1).toDouble(), kStartStock - g.value(2).toDouble()))
            problems << QStringLiteral("goods %1: stock %2, sold %3").arg(g.value(0).toLongLong()).arg(g.value(1).toDouble()).arg(g.value(2).toDouble());
    }
    // The member's score earned once for each settled bill of the card.
    const double ratio = ScoreBook(db).ratio();
    for (const QSqlRecord &card : db.rows(QStringLiteral("select vip_id,been_score from vip_info where vip_id<>0"))) {
        double earned = 0;
        for (const QSqlRecord &bill : db.rows(QStringLiteral("select ck_total from checkout_info where vip_id=?"), {card.value(0)}))
            earned += ScoreBook::points(bill.value(0).toDouble(), ratio);
        if (!near(card.value(1).toDouble(), earned))
            problems << QStringLiteral("card %1: score %2, earned %3").arg(card.value(0).toLongLong()).arg(card.value(1).toDouble()).arg(earned);
    }
    return problems;
}

Counts count(Database &db)
{
    Counts c;
    c.settled = db.scalar(QStringLiteral("select count(*) from checkout_info")).toInt();
    // A split bill is one with more than one payment row.
    c.split = db.scalar(QStringLiteral("select count(*) from (select ck_no from checkout_pay group by ck_no "
                                       "having count(*)>1) as split")).toInt();
    // This counts distinct bill numbers that still have any line with is_ok 0.
    c.open = db.scalar(QStringLiteral("select count(distinct ck_no) from saled_info where is_ok=0")).toInt();
    return c;
}

} // namespace billwriter
