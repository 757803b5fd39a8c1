/*
 * Answers the checkout's database lookups (default rate, rate names, salespeople, member cards,
 * score ratio) and settles a bill. The settle runs inside retryingWrite and one Transaction. It
 * re-reads the open lines, prices them with CheckoutMoney and checks the card and the stock. It
 * then writes the bill row, the payment rows, the score and the stock moves, and closes each line.
 * Refusals are thrown as Refusal and failures as std::exception; both are caught outside the retry
 * and become the SettleResult.
 */
#include "checkoutservice.h"

#include "billlines.h"
#include "funlib.h"
#include "paybook.h"
#include "scorebook.h"
#include "stockbook.h"

namespace {

// Kept word for word as the shop has always seen it ("偿试" included).
const QString kFailed = QStringLiteral("结帐失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");
const QString kOverStock = QStringLiteral("结帐失败,超过库存数,当前限制负库存操作!");
const QString kNoStock = QStringLiteral("结帐失败,库存为零,当前限制负库存操作!");
const QString kNothingWritten = QStringLiteral("本次结帐已全部取消,没有写入任何数据。");

// A refusal; ends the settle and rolls back.
struct Refusal {
    SettleResult::Outcome outcome;
    QString message;
};

// The amount feeds the stock move and the quantity; the total feeds the bill sum and the line's
// discounted amount.
struct OpenLine {
    qint64 lineId;
    qint64 goodsId;
    double amount;         // s_amount
    money::Cents total;    // s_total
};


} // namespace

std::optional<double> CheckoutService::defaultRate()
{
    const QVariant v = m_db.scalar(QStringLiteral("select r_rate from rate_info where is_set=1 limit 1"));
    // When no row has is_set=1 the variant is invalid, so a missing default rate is told apart
    // from a stored rate of 0.
    if (!v.isValid())
        return std::nullopt;
    return v.toDouble();
}

QString CheckoutService::rateName(double rate)
{
    // Rates are doubles, so a factor matches within 0.00005 rather than exactly: a typed 0.85
    // finds a stored 0.85004.
    return m_db.scalar(QStringLiteral("select r_name from rate_info where abs(r_rate-?)<0.00005"), {rate}).toString();
}

QString CheckoutService::salespersonName(const QString &codeText)
{
    const QString code = codeText.trimmed();
    const QString none = QStringLiteral("无");
    // A blank or all-space code skips the lookup.
    if (code.isEmpty())
        return none;
    const double number = fun_lib::field_float(QStringLiteral("营业员代码"), code);
    const QString name = m_db.scalar(QStringLiteral("select s_name from saler_name where sa_id=?"), {number}).toString();
    // An unknown code also gives "无", so the returned name is never empty.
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
    // Values are taken by column position, so the select list and these indexes must change
    // together.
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

CheckoutQuote CheckoutService::quote(const QString &billNumber, double rate, double cash, money::Rounding rounding,
                                     const PaymentChoice &payment)
{
    // A bill with no open lines is quoted on a total of 0.
    return CheckoutMoney(rounding).quote(BillLines(m_db).total(billNumber).value_or(0), rate, cash, payment);
}

SettleResult CheckoutService::settle(const SettleRequest &request)
{
    SettleResult result;
    const CheckoutMoney rules(request.rounding);
    try {
        // Another till's write crossing this one runs the whole settle again.
        retryingWrite(m_db, [&] {
            // Each attempt starts from an empty result, so a retried run keeps no amounts or card
            // number from an earlier one.
            result = SettleResult{};
            Transaction tx(m_db);
            const QString &bill = request.billNumber;

            // Re-read inside the transaction: what a panel showed may be stale.
            if (m_db.scalar(QStringLiteral("select exists(select 1 from checkout_info where ck_no=?)"), {bill}).toInt())
                throw Refusal{SettleResult::Outcome::AlreadySettled,
                              QStringLiteral("帐单[ ") + bill + QStringLiteral(" ]已经结帐,不能再次结帐!")};
            QList<OpenLine> lines;
            money::Cents listTotal = 0;
            // Lines are handled in s_id order, so the stock moves and the closing updates follow
            // the order in which the lines were stored.
            for (const QSqlRecord &r : m_db.rows(
                     QStringLiteral("select s_id,g_id,s_amount,s_total from saled_info where ck_no=? and is_ok=0 "
                                    "order by s_id"),
                     {bill})) {
                lines.append({r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toDouble(),
                              money::fromDouble(r.value(3).toDouble())});
                // The lines add up in cents before any rounding; the quote rounds the sum once.
                listTotal += lines.last().total;
            }
            if (lines.isEmpty())
                throw Refusal{SettleResult::Outcome::NoOpenLines,
                              QStringLiteral("帐单[ ") + bill + QStringLiteral(" ]没有未结帐的商品,不能结帐!")};

            // The amounts come from the stored lines and the typed values in the request.
            // result.amounts keeps them even when a check below refuses.
            result.amounts = rules.quote(listTotal, request.rate, request.cash, request.payment);
            const CheckoutQuote &amounts = result.amounts;
            // The checks run in this order, so a bill with both a bad rate and short cash reports
            // the rate.
            if (!amounts.rateValid)
                throw Refusal{SettleResult::Outcome::BadRate, CheckoutMoney::badRateMessage()};
            if (!amounts.paymentValid)
                throw Refusal{SettleResult::Outcome::BadSplit, CheckoutMoney::badSplitMessage(request.payment)};
            if (!amounts.cashCovers)
                throw Refusal{SettleResult::Outcome::ShortCash,
                              CheckoutMoney::shortCashMessage(amounts, request.rounding)};

            // 0 stands for no member: it is stored as vip_id and it skips the score.
            qint64 memberId = 0;
            if (!request.cardNumber.isEmpty()) {
                // A card that matches no row settles without a member; a card
                // stopped since it was read is refused.
                if (const auto card = findCard(request.cardNumber)) {
                    if (!card->active)
                        throw Refusal{SettleResult::Outcome::CardInactive,
                                      QStringLiteral("本卡号:[ ") + request.cardNumber + QStringLiteral(" ]       状态:")
                                          + card->state + QStringLiteral(",不能使用,本次结帐取消!")};
                    memberId = card->vipId;
                    result.cardNumber = request.cardNumber;
                }
            }
            // The same name goes into the bill row's check_man and into every line's s_name.
            const QString salesperson = salespersonName(request.salespersonCode);

            // is_ok=1 marks the row as settled, which the exists check above finds on any later
            // settle of this bill.
            m_db.execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,"
                                        "check_man,is_ok,checkout_time,vip_id) values(?,?,?,?,?,?,1,?,?)"),
                         {bill, request.rate, money::toDouble(amounts.due), money::toDouble(amounts.cash),
                          money::toDouble(amounts.change), salesperson, request.timestamp, memberId});
            // The method changes neither the score nor the stock below.
            PayBook(m_db).record(tx, bill, amounts.payments, request.timestamp);

            if (memberId != 0) {
                ScoreBook scores(m_db);
                // Points are worked out from the amount due after the rate, not from the list
                // total.
                scores.add(tx, memberId, ScoreBook::points(money::toDouble(amounts.due), scores.ratio()));
            }

            double quantity = 0;
            for (const OpenLine &line : lines)
                quantity += line.amount;
            // The quantity adds up every open line's s_amount, whether the stock module is on or
            // not.
            result.totalQuantity = fun_lib::float_text(quantity);

            StockBook stock(m_db);
            for (const OpenLine &line : lines) {
                if (request.stockModule) {
                    const auto onHand = stock.onHandHeld(tx, line.goodsId);
                    // With 2 on hand, a line of 3 is refused unless negative stock is allowed; a
                    // line of exactly 2 passes.
                    if (onHand && !(line.amount <= *onHand || request.negativeStock))
                        throw Refusal{SettleResult::Outcome::OverStock, kOverStock};
                    // When onHandHeld gives nothing, the line passes only if negative stock is
                    // allowed.
                    if (!onHand && !request.negativeStock)
                        throw Refusal{SettleResult::Outcome::NoStock, kNoStock};
                    // The move takes the line's quantity off under the bill's timestamp.
                    stock.move(tx, line.goodsId, -line.amount, request.timestamp);
                }
                // Each line keeps its own discounted amount, to the cent; the
                // bill keeps the amount due by the rounding mode.
                m_db.execute(QStringLiteral("update saled_info set is_ok=1,check_time=?,s_rate=?,s_total=?,"
                                            "s_name=?,s_memo=? where s_id=? and is_ok=0"),
                             {request.timestamp, request.rate, money::toDouble(money::times(line.total, request.rate)),
                              salesperson, QStringLiteral("结帐完成"), line.lineId});
                // The callback runs after each line's update and before the commit, while the
                // transaction is still open.
                if (request.afterEachLine)
                    request.afterEachLine();
            }
            // The outcome turns to Settled only after the commit, so a commit that throws never
            // reports Settled.
            tx.commit();
            result.outcome = SettleResult::Outcome::Settled;
        });
    } catch (const Refusal &refusal) {
        // The result keeps the amounts worked out before the refusal.
        result.outcome = refusal.outcome;
        result.message = refusal.message;
    } catch (const std::exception &e) {
        // The message the cashier knows, that nothing was stored, then what
        // went wrong.
        result.outcome = SettleResult::Outcome::Failed;
        result.message = kFailed + QStringLiteral("\r\n") + kNothingWritten + QStringLiteral("\r\n")
            + QString::fromUtf8(e.what());
    }
    return result;
}
