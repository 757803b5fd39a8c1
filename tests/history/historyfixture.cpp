/*
 * Builds the history tests' shop and writes bill, card and score-ratio rows with direct SQL. The
 * constructor registers two brands and five goods variants, then creates the shell on the shop's
 * database. The helpers write settled bills, open lines, return lines not tied to a sold line, and
 * member cards. They read back sold-line keys, scores and bill totals.
 */
#include "historyfixture.h"

#include <QDateTime>

HistoryShop::HistoryShop(const Options &options)
{
    brand = shop.addBrand(QStringLiteral("绿岸"));
    otherBrand = shop.addBrand(QStringLiteral("北极星"));
    shirt = shop.addGoods("男士衬衫", "NSCS", brand, "A1001", "白", "L", 100, "6900000000011");
    shirtXL = shop.addGoods("男士衬衫", "NSCS", brand, "A1001", "白", "XL", 100, "6900000000028");
    shirtOther = shop.addGoods("男士衬衫", "NSCS", otherBrand, "N9", "黑", "M", 80, "6900000000059");
    jeans = shop.addGoods("牛仔裤", "NZK", brand, "B2001", "蓝", "32", 0, "6900000000035");
    socks = shop.addGoods("袜子", "WZ", brand, "C3001", "黑", QVariant(), 12, "6900000000042");
    // The shell is created last, after the catalogue rows exist, and is handed the fixture's own
    // clock and prompter members.
    shell = std::make_unique<Shell>(shop.db(), clock, prompter, options, shop.folder());
}

QString HistoryShop::settle(const QString &when, const QList<SoldGoods> &lines, double rate, qint64 vipId,
                            const QString &salesperson)
{
    // The bill number is `when` without separators: "2026-12-13 10:30:00" becomes
    // "20261213103000". A `when` in another format gives an invalid QDateTime and so an empty
    // number.
    const QString bill =
        QDateTime::fromString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss")).toString(QStringLiteral("yyyyMMddHHmmss"));
    double total = 0;
    for (const SoldGoods &line : lines) {
        // s_total is amount × price × rate, unrounded: 3 × 45.05 × 0.9 = 121.635. The summed total
        // becomes both ck_total and get_money, with back_money 0.
        total += line.amount * line.price * rate;
        db().insert(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,"
                                   "s_name,s_memo,is_ok) values(?,?,?,?,?,?,?,?,?,1)"),
                    {bill, line.goods, line.amount, line.price, rate, line.amount * line.price * rate, when,
                     salesperson, QStringLiteral("结帐完成")});
    }
    db().execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,check_man,"
                                "checkout_time,vip_id,is_ok) values(?,?,?,?,0,?,?,?,1)"),
                 {bill, rate, total, total, salesperson, when, vipId});
    return bill;
}

qint64 HistoryShop::addOpenLine(const QString &bill, qint64 goods, double amount, double price, const QString &when)
{
    // s_rate, s_name and is_ok are left out, so they take the table's defaults rather than the
    // values a settled line gets.
    return db().insert(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_total,check_time,s_memo) "
                                      "values(?,?,?,?,?,?,?)"),
                       {bill, goods, amount, price, amount * price, when, QStringLiteral("预销售记录")});
}

qint64 HistoryShop::addUntiedReturn(const QString &bill, qint64 goods, double amount, double price,
                                    const QString &when)
{
    // Amount and total are stored negated, so returning 1 at 50 writes -1 and -50 at rate 1, with
    // no reference to any sold line.
    return db().insert(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,"
                                      "s_name,s_memo,is_ok) values(?,?,?,?,1,?,?,?,?,1)"),
                       {bill, goods, -amount, price, -amount * price, when, QStringLiteral("无"),
                        QStringLiteral("退货记录")});
}

qint64 HistoryShop::lineOf(const QString &bill, qint64 goods)
{
    // Only positive amounts count, so return rows for the same goods are skipped. With no match
    // min() is null and the key comes back as 0.
    return db().scalar(QStringLiteral("select min(s_id) from saled_info where ck_no=? and g_id=? and s_amount>0"),
                       {bill, goods})
        .toLongLong();
}

qint64 HistoryShop::addCard(const QString &number, const QString &holder, double score)
{
    // On an empty vip_info, max()+1 is null, so the first card's id is 0.
    const qint64 id = db().scalar(QStringLiteral("select max(vip_id)+1 from vip_info")).toLongLong();
    db().execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_rate,v_num,v_static,c_name,c_mib,been_score,"
                                "score_start_date,is_ok) values(?,?,0.9,?,?,?,?,?,?,1)"),
                 {id, QStringLiteral("金卡"), number, QStringLiteral("初次领用"), holder, QStringLiteral("13800000000"),
                  score, QStringLiteral("2026-01-01")});
    return id;
}

void HistoryShop::setScoreRatio(double m, double s)
{
    // Deleting first leaves exactly one ratio row however often this is called.
    db().execute(QStringLiteral("delete from m_to_s"));
    db().execute(QStringLiteral("insert into m_to_s(m,s) values(?,?)"), {m, s});
}

double HistoryShop::score(qint64 vipId)
{
    // An unknown card gives a null score, read as 0.0.
    return db().scalar(QStringLiteral("select been_score from vip_info where vip_id=?"), {vipId}).toDouble();
}

QSqlRecord HistoryShop::bill(const QString &billNumber)
{
    return db().firstRow(QStringLiteral("select ck_total,back_money,get_money,is_ok from checkout_info where ck_no=?"),
                         {billNumber});
}
