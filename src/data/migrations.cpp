#include "migrations.h"

#include "database.h"
#include "goodssearch.h"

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
        // Append new migrations here.
    };
    return list;
}

int currentSchemaVersion()
{
    return migrations().isEmpty() ? 1 : migrations().last().version;
}
