/*
 * Writes, commits, reverses and deletes stock-in records in in_goods, moving stock only through
 * StockBook. commit and reverse reread each record inside their transaction with readRecord, so
 * they act on the stored state. They turn any std::exception into m_failure and Outcome::Failed.
 * The delete methods let exceptions reach the caller. commit runs under retryingWrite, so its
 * body, including the `between` callback, may run more than once.
 */
#include "stockin.h"

#include "funlib.h"
#include "inventoryqueries.h"
#include "stockbook.h"

#include <QSqlRecord>

namespace {

// The record as the transaction sees it now, not as a list showed it.
struct Stored {
    qint64 goodsId = 0;
    double amount = 0;
    bool committed = false;
    // True when the record's memo equals the stock book's customer-return memo.
    bool customerReturn = false;
};

Stored readRecord(Database &db, qint64 recordId)
{
    const QSqlRecord row = db.firstRow(QStringLiteral("select g_id,i_amount,is_ok,i_memo from in_goods where i_id=?"),
                                       {recordId});
    // A missing row throws, which the caller's catch turns into the user's failure text.
    if (row.isEmpty())
        throw DbError(QStringLiteral("该入库记录已不存在(可能已被删除)。").toStdString());
    return {row.value(0).toLongLong(), row.value(1).toDouble(), row.value(2).toInt() != 0,
            row.value(3).toString() == StockBook::customerReturnMemo()};
}

} // namespace

StockIn::StockIn(Database &db, const Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

QString StockIn::now() const
{
    return dateTimeText(m_clock.now());
}

qint64 StockIn::save(const Record &record)
{
    // The stock-in time is the start of the record's day. The memo is always "正常入库".
    return m_db.insert(QStringLiteral("insert into in_goods(i_time,g_id,i_amount,i_price,i_memo) values(?,?,?,?,?)"),
                       {fun_lib::date_text(record.date.startOfDay()), record.goodsId, record.amount, record.price,
                        QStringLiteral("正常入库")});
}

StockIn::Outcome StockIn::commit(const QList<qint64> &recordIds, const std::function<void()> &between)
{
    // Cleared first, so failure() is empty after a success.
    m_failure.clear();
    try {
        // Another till's write crossing this one runs the whole commit again.
        return retryingWrite(m_db, [&] {
            // The transaction and timestamp are made inside the retried body, so each attempt
            // starts afresh.
            Transaction tx(m_db);
            StockBook stock(m_db);
            const QString when = now();
            for (const qint64 id : recordIds) {
                const Stored record = readRecord(m_db, id);
                // This check also catches an id listed twice: its second pass reads is_ok=1,
                // written earlier in the same transaction, and the whole run rolls back.
                if (record.committed)
                    throw DbError(QStringLiteral("该入库记录已经入库,不能再次入库。").toStdString());
                stock.move(tx, record.goodsId, record.amount, when);
                m_db.execute(QStringLiteral("update in_goods set is_ok=1 where i_id=?"), {id});
                // Runs inside the transaction, so a throw from it rolls back every record of the
                // run.
                if (between)
                    between();
            }
            tx.commit();
            return Outcome::Done;
        });
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
        return Outcome::Failed;
    }
}

StockIn::Outcome StockIn::reverse(qint64 recordId)
{
    m_failure.clear();
    try {
        // Unlike commit, a reversal is not retried.
        Transaction tx(m_db);
        const Stored record = readRecord(m_db, recordId);
        if (!record.committed)
            throw DbError(QStringLiteral("该记录尚未入库,不能返入库。").toStdString());
        // This check comes after the committed check, so a pending return record fails as "not
        // committed" rather than giving CustomerReturn.
        if (record.customerReturn)
            return Outcome::CustomerReturn;
        // The amount is negated to take it out. The early returns skip tx.commit(), so nothing
        // stays changed.
        if (!StockBook(m_db).moveExisting(tx, record.goodsId, -record.amount, now()))
            return Outcome::NoStockRow;
        m_db.execute(QStringLiteral("update in_goods set is_ok=0 where i_id=?"), {recordId});
        tx.commit();
        return Outcome::Done;
    } catch (const std::exception &e) {
        m_failure = QString::fromUtf8(e.what());
        return Outcome::Failed;
    }
}

void StockIn::cancel(const QList<qint64> &recordIds)
{
    Transaction tx(m_db);
    // Each delete is limited to is_ok=0, so committed or unknown ids delete nothing.
    for (const qint64 id : recordIds)
        m_db.execute(QStringLiteral("delete from in_goods where is_ok=0 and i_id=?"), {id});
    tx.commit();
}

void StockIn::cancelAllPending()
{
    // Only pending rows whose till_id is this database's till are deleted.
    m_db.execute(QStringLiteral("delete from in_goods where is_ok=0 and till_id=?"), {m_db.till()});
}

void StockIn::remove(qint64 recordId)
{
    // Deletes without an is_ok condition and does not touch goods_store.
    m_db.execute(QStringLiteral("delete from in_goods where i_id=?"), {recordId});
}

QStringList StockIn::pendingNames() const
{
    QStringList names;
    for (const QSqlRecord &row : m_db.rows(inventory_sql::pendingNames()))
        names << row.value(0).toString();
    return names;
}
