/*
 * Reads rates, salespeople and member cards for the checkout and settles a bill inside one
 * Transaction. settle writes the checkout_info row, adds member points and reads the bill's total
 * quantity. It then walks the request's lines in order, moving stock under the stock rule and
 * closing each saled_info line. A stock refusal is thrown as StockRefusal and any std::exception
 * is caught as a failure, both before tx.commit(), so the caller gets an outcome and a message
 * instead of an exception.
 */
#include "checkoutservice.h"

#include "funlib.h"
#include "scorebook.h"

namespace {

const QString kFailed = QStringLiteral("结帐失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");
const QString kOverStock = QStringLiteral("结帐失败,超过库存数,当前限制负库存操作!");
const QString kNoStock = QStringLiteral("结帐失败,库存为零,当前限制负库存操作!");

// A refusal by the stock rule; ends the walk and rolls back.
struct StockRefusal {
    SettleResult::Outcome outcome;
    QString message;
};

} // namespace

std::optional<double> CheckoutService::defaultRate()
{
    // When several rows are marked is_set=1, limit 1 takes just one of them.
    const QVariant v = m_db.scalar(QStringLiteral("select r_rate from rate_info where is_set=1 limit 1"));
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

QString CheckoutService::rateName(double rate)
{
    return m_db.scalar(QStringLiteral("select r_name from rate_info where r_rate=?"), {rate}).toString();
}

QString CheckoutService::salespersonName(const QString &codeText)
{
    const QString code = codeText.trimmed();
    const QString none = QStringLiteral("无");
    // A blank code never reaches the database.
    if (code.isEmpty())
        return none;
    // The code is turned into a number with str_to_float before it is matched against sa_id.
    const double number = fun_lib::str_to_float(code);
    const QString name = m_db.scalar(QStringLiteral("select s_name from saler_name where sa_id=?"), {number}).toString();
    return name.isEmpty() ? none : name;
}

std::optional<MemberCard> CheckoutService::findCard(const QString &cardNumber)
{
    const QSqlRecord r = m_db.firstRow(
        QStringLiteral("select vip_id,v_name,v_rate,v_static,c_name,c_mib,score_start_date,is_ok "
                       "from vip_info where v_num=?"),
        {cardNumber});
    if (r.isEmpty())
        return std::nullopt;
    // Fields are read by position, in the order of the select list.
    MemberCard card;
    card.vipId = r.value(0).toLongLong();
    card.category = r.value(1).toString();
    card.rate = r.value(2).toDouble();
    card.state = r.value(3).toString();
    card.holder = r.value(4).toString();
    card.contact = r.value(5).toString();
    card.startDate = r.value(6).toString();
    card.active = r.value(7).toInt() != 0;
    return card;
}

double CheckoutService::scoreRatio()
{
    return ScoreBook(m_db).ratio();
}

QString CheckoutService::pointsText(double amountDue, double ratio)
{
    return ScoreBook::pointsText(amountDue, ratio);
}

SettleResult CheckoutService::settle(const SettleRequest &request)
{
    SettleResult result;
    try {
        Transaction tx(m_db);

        const double rate = fun_lib::str_to_float(request.rateText);
        const double amountDue = fun_lib::str_to_float(request.amountDueText);
        // The typed texts are turned into numbers here; memberId is bound as given, 0 without a
        // card.
        const Params bill{request.billNumber,
                          rate,
                          amountDue,
                          fun_lib::str_to_float(request.cashText),
                          fun_lib::str_to_float(request.changeText),
                          request.salesperson,
                          request.timestamp,
                          request.memberId};
        // A bill number is never stored twice: an existing row is overwritten.
        const int updated = m_db.execute(
            QStringLiteral("update checkout_info set ck_no=?,ck_rate=?,ck_total=?,get_money=?,back_money=?,"
                           "check_man=?,is_ok=1,checkout_time=?,vip_id=? where ck_no=?"),
            Params(bill) << request.billNumber);
        // Updating first and inserting only when no row matched keeps one checkout_info row per
        // bill number; Params(bill) << billNumber appends the where value after the eight set
        // values.
        if (updated == 0)
            m_db.execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,"
                                        "check_man,is_ok,checkout_time,vip_id) values(?,?,?,?,?,?,1,?,?)"),
                         bill);

        if (request.memberId != 0) {
            // The points come as text from pointsText and are parsed back, so the stored amount is
            // the one the score statement shows.
            const double points = fun_lib::str_to_float(pointsText(amountDue, request.scoreRatio));
            m_db.execute(QStringLiteral("update vip_info set been_score=been_score+? where vip_id=?"),
                         {points, request.memberId});
        }

        const QVariant quantity =
            m_db.scalar(QStringLiteral("select sum(s_amount) from saled_info where ck_no=?"), {request.billNumber});
        // sum() over a bill without lines is NULL, which is shown as 0.
        result.totalQuantity = quantity.isNull() || !quantity.isValid()
            ? QStringLiteral("0")
            : fun_lib::float_text(quantity.toDouble());

        for (const SettleRequest::Line &line : request.lines) {
            if (request.stockModule) {
                const QVariant stock =
                    m_db.scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {line.goodsId});
                if (stock.isValid()) {
                    // With negative stock on, the sale goes through even past zero, so stock 2 and
                    // amount 3 leaves -1. With it off, the same line refuses and nothing of the
                    // bill is kept.
                    if (!(line.amount <= stock.toDouble() || request.negativeStock))
                        throw StockRefusal{SettleResult::Outcome::OverStock, kOverStock};
                    m_db.execute(QStringLiteral("update goods_store set sg_amount=sg_amount-? where g_id=?"),
                                 {line.amount, line.goodsId});
                } else {
                    if (!request.negativeStock)
                        throw StockRefusal{SettleResult::Outcome::NoStock, kNoStock};
                    // Without a stock row the variant starts at minus the amount sold, for example
                    // -3 for 3 pieces.
                    m_db.execute(QStringLiteral("insert into goods_store(g_id,sg_amount,update_time) values(?,?,?)"),
                                 {line.goodsId, -line.amount, request.timestamp});
                }
            }
            // The rate scales the stored line total in place: 100 at rate 0.9 becomes 90. The line
            // is found by its key alone.
            m_db.execute(QStringLiteral("update saled_info set is_ok=1,check_time=?,s_rate=?,s_total=s_total*?,"
                                        "s_name=?,s_memo=? where s_id=?"),
                         {request.timestamp, rate, rate, request.salesperson, QStringLiteral("结帐完成"),
                          line.lineId});
            // Called inside the open transaction, once per line, after that line's rows are
            // written.
            if (request.afterEachLine)
                request.afterEachLine();
        }
        // Only reached when every line passed; a throw before this point leaves tx uncommitted.
        tx.commit();
        result.outcome = SettleResult::Outcome::Settled;
    } catch (const StockRefusal &refusal) {
        result.outcome = refusal.outcome;
        result.message = refusal.message;
    } catch (const std::exception &) {
        result.outcome = SettleResult::Outcome::Failed;
        result.message = kFailed;
    }
    return result;
}
