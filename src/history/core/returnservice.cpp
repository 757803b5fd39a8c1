#include "returnservice.h"

#include "funlib.h"
#include "scorebook.h"
#include "stockbook.h"

#include <algorithm>

namespace {

const QString kReturnMemo = QStringLiteral("退货记录");
const QString kBillBelowOne = QStringLiteral("当前记录最后结帐金额小1,无法进行退货处理!");
const QString kWrongQuantity = QStringLiteral("退货数量有误,本次退货自动取消...");
const QString kReturned = QStringLiteral("退货成功,自动更新库存数量...");
const QString kFailed = QStringLiteral("退货失败,本次取消所有操作...");

// Sums of quantities compare with a little slack, so 2.5 - 0.5 - 2 leaves
// nothing and not a crumb of rounding.
constexpr double kSlack = 1e-9;

// A refusal found again inside the transaction; ends it and rolls back.
struct Refusal {
    QString message;
};

} // namespace

std::optional<SoldLine> ReturnService::soldLine(qint64 lineId)
{
    const QSqlRecord r = m_db.firstRow(
        QStringLiteral("select a.s_id,a.ck_no,a.g_id,g.g_name,a.s_amount,a.s_price,a.s_rate,a.s_memo,a.s_name,"
                       "b.ck_total,b.vip_id,b.back_money from saled_info a join checkout_info b on a.ck_no=b.ck_no "
                       "left join goods_info g on a.g_id=g.g_id where a.s_id=? and a.is_ok=1"),
        {lineId});
    if (r.isEmpty())
        return std::nullopt;
    SoldLine line;
    line.lineId = r.value(0).toLongLong();
    line.billNumber = r.value(1).toString();
    line.goodsId = r.value(2).toLongLong();
    line.goodsName = r.value(3).toString();
    line.amount = r.value(4).toDouble();
    line.price = r.value(5).toDouble();
    line.rate = r.value(6).toDouble();
    line.memo = r.value(7).toString();
    line.salesperson = r.value(8).toString();
    line.billTotal = r.value(9).toDouble();
    line.memberId = r.value(10).toLongLong();
    line.billChange = r.value(11).toDouble();

    const double tied = m_db.scalar(QStringLiteral("select coalesce(-sum(s_amount),0) from saled_info "
                                                   "where s_sold_id=? and s_amount<0"),
                                    {lineId})
                            .toDouble();
    const QSqlRecord goods = m_db.firstRow(
        QStringLiteral("select coalesce(sum(case when s_amount>0 then s_amount end),0),"
                       "coalesce(-sum(case when s_amount<0 then s_amount end),0) "
                       "from saled_info where ck_no=? and g_id=? and is_ok=1"),
        {line.billNumber, line.goodsId});
    const double soldOfGoods = goods.value(0).toDouble();
    const double returnedOfGoods = goods.value(1).toDouble();
    line.returnable = std::max(0.0, std::min(line.amount - tied, soldOfGoods - returnedOfGoods));
    if (line.returnable < kSlack)
        line.returnable = 0;
    line.billPiecesLeft = m_db.scalar(QStringLiteral("select coalesce(sum(s_amount),0) from saled_info "
                                                     "where ck_no=? and is_ok=1"),
                                      {line.billNumber})
                              .toDouble();
    line.refundMethod = PayBook(m_db).refundMethod(line.billNumber);
    return line;
}

QString ReturnService::lineRefusal(const SoldLine &line)
{
    if (line.amount < 0)
        return QStringLiteral("当前记录为") + line.memo + QStringLiteral(",无法进行退货处理!");
    if (line.billTotal < 1 && !finishesBill(line, line.returnable))
        return kBillBelowOne;
    return {};
}

bool ReturnService::finishesBill(const SoldLine &line, double quantity)
{
    return line.billPiecesLeft - quantity <= kSlack;
}

QuantityCheck ReturnService::checkQuantity(const SoldLine &line, const QString &typed)
{
    QuantityCheck check;
    const QString trimmed = typed.trimmed();
    double quantity = 0;
    bool converts = false;
    if (fun_lib::is_number(trimmed)) {
        try {
            quantity = fun_lib::str_to_float(trimmed);
            converts = true;
        } catch (const fun_lib::ConvertError &) {
            converts = false;
        }
    }
    // Nothing, no number, zero or less: there is nothing to take back.
    if (!converts || !(quantity > 0)) {
        check.message = kWrongQuantity;
        return check;
    }
    if (quantity > line.returnable + kSlack) {
        check.message = QStringLiteral("退货数量:") + typed + QStringLiteral(" 超过销售数量:[ ")
            + fun_lib::float_text(line.returnable) + QStringLiteral(" ],本次退货自动取消...");
        return check;
    }
    // Below 1 only the return of the bill's last pieces goes on: it gives
    // back what is left of the bill.
    if (line.billTotal < 1 && !finishesBill(line, quantity)) {
        check.message = kBillBelowOne;
        return check;
    }
    check.ok = true;
    check.quantity = quantity;
    return check;
}

money::Cents ReturnService::refund(const SoldLine &line, double quantity)
{
    const money::Cents left = std::max<money::Cents>(0, money::fromDouble(line.billTotal));
    if (finishesBill(line, quantity))
        return left;
    return std::clamp<money::Cents>(money::lineAmount(quantity, line.rate, line.price), 0, left);
}

ReturnResult ReturnService::returnLine(qint64 lineId, double quantity, bool stockModule)
{
    ReturnResult result;
    try {
        // Another till's write crossing this one runs the whole return again.
        retryingWrite(m_db, [&] {
            result = ReturnResult{};
            Transaction tx(m_db);
            // What the panel showed may be stale: another window or till may have
            // returned the same line meanwhile. The checks hold on what is stored.
            const std::optional<SoldLine> line = soldLine(lineId);
            if (!line)
                throw Refusal{kFailed};
            if (const QString refusal = lineRefusal(*line); !refusal.isEmpty())
                throw Refusal{refusal};
            const QuantityCheck check = checkQuantity(*line, fun_lib::float_text(quantity));
            if (!check.ok)
                throw Refusal{check.message};

            const QDateTime now = m_clock.now();
            const QString nowText = dateTimeText(now);
            const money::Cents refunded = refund(*line, quantity);
            const double refundValue = money::toDouble(refunded);
            // The bill's new amount is written as a value worked out in cents,
            // never as a float subtraction in SQL.
            const money::Cents billLeftCents = money::fromDouble(line->billTotal) - refunded;
            const double billLeft = money::toDouble(billLeftCents);

            const double changeNow = money::toDouble(money::fromDouble(line->billChange) + refunded);
            m_db.execute(QStringLiteral("update checkout_info set ck_total=?,back_money=?,is_ok=1 where ck_no=?"),
                         {billLeft, changeNow, line->billNumber});
            m_db.execute(QStringLiteral("insert into saled_info(g_id,s_amount,s_price,s_rate,s_total,s_name,check_time,"
                                        "ck_no,is_ok,s_memo,s_sold_id) values(?,?,?,?,?,?,?,?,1,?,?)"),
                         {line->goodsId, -quantity, line->price, line->rate, -refundValue, line->salesperson, nowText,
                          line->billNumber, kReturnMemo, line->lineId});
            // The day's takings of the method go down by what was paid back.
            if (refunded != 0)
                PayBook(m_db).refund(tx, line->billNumber, line->refundMethod, refunded, nowText);
            if (line->memberId != 0) {
                ScoreBook scores(m_db);
                scores.takeBack(tx, line->memberId, ScoreBook::points(refundValue, scores.ratio()));
            }
            if (stockModule) {
                // The movement keeps the shop's convention for returns: a negative
                // quantity, although the stock goes up.
                m_db.execute(QStringLiteral("insert into in_goods(g_id,i_amount,i_price,i_time,update_time,is_ok,i_memo) "
                                            "values(?,?,0,?,?,1,?)"),
                             {line->goodsId, -quantity, fun_lib::date_text(now), nowText, StockBook::customerReturnMemo()});
                StockBook(m_db).moveExisting(tx, line->goodsId, quantity, nowText);
            }
            tx.commit();
            result.outcome = ReturnResult::Outcome::Returned;
            // The cashier hands the refund back and sees what the bill now comes to.
            result.message = kReturned + QStringLiteral("\r\n退还顾客: %1 元,帐单金额现为: %2 元")
                                             .arg(money::plainText(refunded), money::plainText(billLeftCents));
            result.refund = refunded;
            result.method = line->refundMethod;
            result.billLeft = billLeftCents;
        });
    } catch (const Refusal &refusal) {
        result.outcome = ReturnResult::Outcome::Refused;
        result.message = refusal.message;
    } catch (const std::exception &e) {
        // The message the cashier knows, then the cause, as the settle
        // reports a failure (a lock held by another program, a full disk).
        result.outcome = ReturnResult::Outcome::Failed;
        result.message = kFailed + QStringLiteral("\r\n") + QString::fromUtf8(e.what());
    }
    return result;
}
