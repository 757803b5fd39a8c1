#include "migrations.h"

#include "database.h"
#include "goodssearch.h"
#include "paybook.h"

#include <QHash>
#include <QSqlRecord>

namespace {

// Bills settled before payments were recorded were paid in cash: each gets
// a cash row of what it took (what is left of it plus its refunds) at its
// checkout time, and each of its returns a negative cash row at the
// return's time, so that its rows add up to its ck_total and the days keep
// their takings. Worked out in cents, never by adding floats in SQL.
void backfillCashPayments(Database &db)
{
    struct Refund {
        money::Cents amount;
        QString when;
    };
    QHash<QString, QList<Refund>> refunds;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select ck_no,s_total,check_time from saled_info "
                                                      "where s_amount<0 and is_ok=1 order by s_id")))
        refunds[r.value(0).toString()].append({-money::fromDouble(r.value(1).toDouble()), r.value(2).toString()});

    const QString cash = PayBook::caption(PayMethod::Cash);
    const QString insert =
        QStringLiteral("insert into checkout_pay(ck_no,pay_method,pay_amount,pay_time) values(?,?,?,?)");
    for (const QSqlRecord &bill : db.rows(QStringLiteral("select ck_no,ck_total,checkout_time from checkout_info"))) {
        const QString number = bill.value(0).toString();
        const QList<Refund> returned = refunds.value(number);
        money::Cents taken = money::fromDouble(bill.value(1).toDouble());
        for (const Refund &refund : returned)
            taken += refund.amount;
        db.execute(insert, {number, cash, money::toDouble(taken), bill.value(2).toString()});
        for (const Refund &refund : returned)
            db.execute(insert, {number, cash, money::toDouble(-refund.amount), refund.when});
    }
}

} // namespace

const QList<Migration> &migrations()
{
    static const QList<Migration> list = {
        {2, QStringLiteral("return lines point at the sold line they take back; settled lines by goods and time"),
         [](Database &db) {
             // NULL on sold lines and on return lines written before the tie
             // existed; those older returns count against their bill's lines
             // of the same goods.
             db.execute(QStringLiteral("alter table saled_info add column s_sold_id INTEGER"));
             db.execute(QStringLiteral("create index saled_info_sold on saled_info(s_sold_id)"));
             // The sales summary asks, goods by goods, whether a variant has
             // settled lines in a day range: one seek in this index, without
             // reading the lines themselves.
             db.execute(QStringLiteral("create index saled_info_goods_time on saled_info(g_id,check_time,is_ok)"));
         }},
        {3, QStringLiteral("goods full-text index; index of open lines"),
         [](Database &db) {
             goodssearch::createIndex(db);
             // Closing the program deletes the open lines: only they are indexed.
             db.execute(QStringLiteral("create index saled_info_open on saled_info(ck_no) where is_ok=0"));
         }},
        {4, QStringLiteral("codes by their length, for scans"),
         [](Database &db) { goodssearch::createLengthIndexes(db); }},
        {5, QStringLiteral("committed stock-in records by day, with what their footers total"),
         [](Database &db) {
             // The stock-in history reads a page at a time in this order and
             // totals its footers from this index alone, never the rows.
             db.execute(QStringLiteral("create index in_goods_done on in_goods(is_ok,i_time,i_id,g_id,i_amount,i_price)"));
         }},
        {6, QStringLiteral("how each bill was paid; the opening float of each day"),
         [](Database &db) {
             // One row per method of a bill, adding up to its ck_total; a
             // return adds a negative row of the method it paid back by.
             db.execute(QStringLiteral("create table checkout_pay (ck_no TEXT NOT NULL, pay_method TEXT NOT NULL, "
                                       "pay_amount REAL NOT NULL, pay_time TEXT NOT NULL)"));
             db.execute(QStringLiteral("create index checkout_pay_bill on checkout_pay(ck_no)"));
             db.execute(QStringLiteral("create index checkout_pay_time on checkout_pay(pay_time)"));
             // The cash the drawer starts a day with, typed at the day's close.
             db.execute(QStringLiteral("create table day_float (float_day TEXT PRIMARY KEY, "
                                       "float_amount REAL NOT NULL)"));
             backfillCashPayments(db);
         }},
        {7, QStringLiteral("open bill lines and pending stock-in records carry their till"),
         [](Database &db) {
             // Several tills on one database each close and bring back only
             // their own open bills; every row so far is till 1's.
             db.execute(QStringLiteral("alter table saled_info add column till_id INTEGER NOT NULL DEFAULT 1"));
             db.execute(QStringLiteral("alter table in_goods add column till_id INTEGER NOT NULL DEFAULT 1"));
         }},
        // Append new migrations here.
    };
    return list;
}

int currentSchemaVersion()
{
    return migrations().isEmpty() ? 1 : migrations().last().version;
}
