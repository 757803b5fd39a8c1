#include "stockbook.h"

std::optional<double> StockBook::onHand(qint64 goodsId)
{
    const QVariant v = m_db.scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {goodsId});
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

bool StockBook::moveExisting(Transaction &tx, qint64 goodsId, double delta, const QString &when)
{
    tx.requireOpenOn(m_db);
    return m_db.execute(QStringLiteral("update goods_store set sg_amount=coalesce(sg_amount,0)+?, update_time=? where g_id=?"),
                        {delta, when, goodsId}) > 0;
}

void StockBook::move(Transaction &tx, qint64 goodsId, double delta, const QString &when)
{
    if (!moveExisting(tx, goodsId, delta, when))
        m_db.execute(QStringLiteral("insert into goods_store(g_id,sg_amount,update_time) values(?,?,?)"),
                     {goodsId, delta, when});
}
