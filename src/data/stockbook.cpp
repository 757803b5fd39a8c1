/*
 * Reads and changes each variant's single stock row in goods_store. Every write, and the held
 * read, first checks that the caller's transaction is open on the same database, then runs one
 * statement.
 */
#include "stockbook.h"

std::optional<double> StockBook::onHand(qint64 goodsId)
{
    const QVariant v = m_db.scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {goodsId});
    // An invalid value means no row was found, which is told apart from a stored zero.
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

bool StockBook::moveExisting(Transaction &tx, qint64 goodsId, double delta, const QString &when)
{
    tx.requireOpenOn(m_db);
    // The result is the count of updated rows, so it is false when the variant has no stock row; a
    // null total counts as 0 before the delta is added.
    return m_db.execute(QStringLiteral("update goods_store set sg_amount=coalesce(sg_amount,0)+?, update_time=? where g_id=?"),
                        {delta, when, goodsId}) > 0;
}

void StockBook::move(Transaction &tx, qint64 goodsId, double delta, const QString &when)
{
    tx.requireOpenOn(m_db);
    // One statement whether or not the variant has a stock row yet: two
    // tills moving a new variant at once never both try to create it.
    m_db.execute(QStringLiteral("insert into goods_store(g_id,sg_amount,update_time) values(?,?,?) "
                                "on conflict(g_id) do update set sg_amount=coalesce(goods_store.sg_amount,0)+excluded.sg_amount,"
                                "update_time=excluded.update_time"),
                 {goodsId, delta, when});
}

std::optional<double> StockBook::onHandHeld(Transaction &tx, qint64 goodsId)
{
    tx.requireOpenOn(m_db);
    // The dialect's row-lock suffix is appended to the plain read; its text is up to the engine.
    const QVariant v = m_db.scalar(QStringLiteral("select sg_amount from goods_store where g_id=?") + m_db.dialect().forUpdate(),
                                   {goodsId});
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}
