#include "goodsuse.h"

namespace goodsuse {

namespace {

// Counts the records of the variants that `goodsIds` (a select of g_id
// taking the bound values) lists.
int count(Database &db, const QString &goodsIds, const QVariant &value)
{
    const QString sql = QStringLiteral("select (select count(*) from saled_info where g_id in (%1))"
                                       "+(select count(*) from in_goods where g_id in (%1))"
                                       "+(select count(*) from goods_store where sg_amount<>0 and g_id in (%1))")
                            .arg(goodsIds);
    return db.scalar(sql, {value, value, value}).toInt();
}

} // namespace

int byName(Database &db, const QString &name)
{
    return count(db, QStringLiteral("select g_id from goods_info where g_name=?"), name);
}

int byVariant(Database &db, qint64 goodsId)
{
    return count(db, QStringLiteral("select cast(? as bigint)"), goodsId);
}

QString refusal(const QString &goods, int records)
{
    return QStringLiteral("商品[%1]正被%2条销售或库存记录使用,不能删除!\r\n\r\n删除后这些记录将无法查询和退货...")
        .arg(goods)
        .arg(records);
}

} // namespace goodsuse
