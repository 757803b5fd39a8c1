#include "migrations.h"

#include "database.h"
#include "goodssearch.h"

const QList<Migration> &migrations()
{
    static const QList<Migration> list = {
        // Append new migrations here, numbered from 2.
        {2, QStringLiteral("goods full-text index; indexes for open lines, sales by goods and day"),
         [](Database &db) {
             goodssearch::createIndex(db);
             // Closing the program deletes the open lines: only they are indexed.
             db.execute(QStringLiteral("create index saled_info_open on saled_info(ck_no) where is_ok=0"));
             // Sales of one variant in a day range (the summary's goods list).
             db.execute(QStringLiteral("create index saled_info_goods_time on saled_info(g_id, check_time)"));
         }},
    };
    return list;
}

int currentSchemaVersion()
{
    return migrations().isEmpty() ? 1 : migrations().last().version;
}
