/*
 * MemberCards keeps member card categories, cards, the spend-to-score ratio and the scores in the
 * database through m_db. Saving a card checks the form, refuses a number another card already has,
 * then updates the card or inserts a new one inside one transaction. Score changes go only through
 * ScoreBook within that transaction. Each card action comes in two steps: question gives the title
 * and two-line text to confirm, then apply changes the state or deletes the card. nextCardId locks
 * the counter, so it must run inside the saving transaction.
 */
#include "cards.h"

#include "rates.h"
#include "scorebook.h"
#include "sqldialect.h"
#include "typednumber.h"

namespace {

// The two lines of a confirmation, parted as the shop's boxes part them.
QString twoLines(const QString &first, const QString &second)
{
    return first + QStringLiteral("\r\n\n\r") + second;
}

} // namespace

const QStringList &MemberCards::states()
{
    static const QStringList list = {QStringLiteral("初次领用"), QStringLiteral("注销"), QStringLiteral("遗失会员卡"),
                                      QStringLiteral("再次激活")};
    return list;
}

std::optional<QString> MemberCards::addCategory(const QString &typedName, const QString &rateText)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("会员卡类别名称不能为空...");
    // The duplicate test compares names the way the SQL dialect's sameText compares them, and it
    // runs before the rate is looked at, so an existing name is refused whatever rate was typed.
    if (m_db.scalar(QStringLiteral("select v_id from vip_name where ") + m_db.dialect().sameText(QStringLiteral("v_name")), {name}).isValid())
        return typedName + QStringLiteral("类别已存在,不需要再次添加...");
    const QString checkedRate = Rates::checkedText(rateText);
    if (auto refusal = Rates::notPositive(checkedRate))
        return refusal;
    // The dereference counts on notPositive having refused any checked text that is not a number.
    const double rate = *typedNumber(checkedRate);
    m_db.execute(QStringLiteral("insert into vip_name(v_name,p_id) values(?,?)"), {typedName, rate});
    return std::nullopt;
}

void MemberCards::removeCategory(qint64 categoryId)
{
    m_db.execute(QStringLiteral("delete from vip_name where v_id=?"), {categoryId});
}

QStringList MemberCards::categoryNames()
{
    QStringList names;
    // Categories come highest rate first.
    for (const QSqlRecord &r : m_db.rows(QStringLiteral("select v_name from vip_name order by p_id desc")))
        names.append(r.value(0).toString());
    return names;
}

std::optional<double> MemberCards::categoryRate(const QString &name)
{
    // This is an exact match on the name, not the dialect comparison used when adding. An unknown
    // name gives an invalid variant and so nullopt.
    const QVariant rate = m_db.scalar(QStringLiteral("select p_id from vip_name where v_name=?"), {name});
    if (!rate.isValid())
        return std::nullopt;
    return rate.toDouble();
}

double MemberCards::scoreOrZero(const QString &text)
{
    // Empty or non-numeric text counts as a score of 0.
    return typedNumber(text.trimmed()).value_or(0);
}

bool MemberCards::usableOnSave(const QString &state, const QDate &start, const QDate &today)
{
    // Only an issued or reactivated card can be usable, and only from its start date on. For
    // example, a start date of tomorrow gives false, and the card is saved with is_ok 0.
    if (state != stateText(State::Issued) && state != stateText(State::Reactivated))
        return false;
    return today >= start;
}

qint64 MemberCards::nextCardId()
{
    // Taken inside the saving transaction, with the counter held: two
    // back-office PCs saving a card at once never take the same id.
    m_db.lockCounter(QStringLiteral("vip_info.vip_id"));
    const QVariant top = m_db.scalar(QStringLiteral("select max(vip_id)+1 from vip_info"));
    // On an empty table max() is NULL, so the first card gets 1. With ids up to 7, the next one is
    // 8.
    return top.isNull() || !top.isValid() ? 1 : top.toLongLong();
}

Verdict<CardField> MemberCards::saveCard(const CardEntry &entry, std::optional<qint64> cardId,
                                                 const QDate &today)
{
    const QString number = entry.number.trimmed();
    if (number.isEmpty())
        return Refusal<CardField>{CardField::Number, QStringLiteral("会员卡号不能为空,请重新输入...")};
    if (entry.holder.trimmed().isEmpty())
        return Refusal<CardField>{CardField::Holder, QStringLiteral("会员卡持有人姓名不能为空,请重新输入...")};

    const bool usable = usableOnSave(entry.state, entry.startDate, today);
    // With no category, or a category name that no longer exists, the card gets the full rate 1.
    double rate = 1;
    if (entry.category != noCategoryText())
        rate = categoryRate(entry.category).value_or(1);

    // A number is one card's only: the checkout takes the first card with
    // the number, so a second one would serve the wrong member.
    const QSqlRecord other = m_db.firstRow(
        QStringLiteral("select score_start_date,c_name from vip_info where ") + m_db.dialect().sameText(QStringLiteral("v_num"))
            + QStringLiteral(" and vip_id<>? limit 1"),
        {number, cardId.value_or(-1)});
    if (!other.isEmpty()) {
        return Refusal<CardField>{CardField::Number,
                           QStringLiteral("会员卡号有重复,请重新输入...") + QStringLiteral("\r\n").repeated(3)
                               + QString(56, u'-') + QStringLiteral("\r\n") + QStringLiteral("卡号:[") + entry.number
                               + QStringLiteral(" ]    启用时间:") + other.value(0).toString()
                               + QStringLiteral("\r\n") + QStringLiteral("持卡人:") + other.value(1).toString()};
    }

    // The order of the values follows the columns of both the update and the insert. The insert
    // puts the new id in front, and the update adds the id at the end for its where clause.
    const Params values = {entry.category.trimmed(), number, rate, entry.state.trimmed(),
                           entry.startDate.toString(QStringLiteral("yyyy-MM-dd")), entry.holder.trimmed(),
                           entry.contact.trimmed(), entry.memo.trimmed(), usable ? 1 : 0};
    // Scores are written by the score book alone.
    Transaction tx(m_db);
    ScoreBook scores(m_db);
    if (cardId) {
        Params params = values;
        params.append(*cardId);
        // An update that touches no row means the card is gone, and control falls through to the
        // insert below.
        if (m_db.execute(QStringLiteral("update vip_info set v_name=?,v_num=?,v_rate=?,v_static=?,"
                                        "score_start_date=?,c_name=?,c_mib=?,c_memo=?,is_ok=? where vip_id=?"),
                         params) > 0) {
            // Only the difference from the score shown when the form was read is booked. For
            // example, a score read as 120 and typed as 150 adds 30, and an unchanged score books
            // nothing.
            if (const double typed = entry.score - entry.scoreRead; typed != 0)
                scores.add(tx, *cardId, typed);
            tx.commit();
            return std::nullopt;
        }
    }
    // A new card, or one deleted while it was being changed: it starts with
    // the score on the form.
    const qint64 newId = nextCardId();
    Params params = {newId};
    params.append(values);
    m_db.execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_num,v_rate,v_static,"
                                "score_start_date,c_name,c_mib,c_memo,is_ok) values(?,?,?,?,?,?,?,?,?,?)"),
                 params);
    if (entry.score != 0)
        scores.add(tx, newId, entry.score);
    tx.commit();
    return std::nullopt;
}

CardQuestion MemberCards::question(Action action, const QString &cardNumber)
{
    const QString noBenefit = QStringLiteral("注销后该卡将无法进行会员优惠!");
    switch (action) {
    case Action::Cancel:
        return {QStringLiteral("准备注销提示"),
                twoLines(QStringLiteral("确定进行注销卡号: [ ") + cardNumber + QStringLiteral(" ]吗?"), noBenefit)};
    case Action::ReportLost:
        return {QStringLiteral("准备遗失提示"),
                twoLines(QStringLiteral("确定进行遗失卡号: [ ") + cardNumber + QStringLiteral(" ]吗?"), noBenefit)};
    case Action::Reactivate:
        return {QStringLiteral("准备激活提示"),
                twoLines(QStringLiteral("确定卡号: [ ") + cardNumber + QStringLiteral(" ]进行被重新激活吗?"),
                         QStringLiteral("激活后该卡将可以进行会员优惠!"))};
    case Action::Delete:
        return {QStringLiteral("准备删除提示"),
                twoLines(QStringLiteral("确定删除卡号: [ ") + cardNumber + QStringLiteral(" ]吗?"),
                         QStringLiteral("删除后后该卡将无法进行会员优惠!"))};
    }
    // Reached only for an action value outside the four cases, and it gives an empty question.
    return {};
}

void MemberCards::apply(Action action, qint64 cardId)
{
    switch (action) {
    case Action::Cancel:
        // A cancelled or lost card stops being usable at once, since is_ok is set to 0.
        m_db.execute(QStringLiteral("update vip_info set is_ok=0,v_static=? where vip_id=?"),
                     {stateText(State::Cancelled), cardId});
        break;
    case Action::ReportLost:
        m_db.execute(QStringLiteral("update vip_info set is_ok=0,v_static=? where vip_id=?"),
                     {stateText(State::Lost), cardId});
        break;
    case Action::Reactivate:
        // Usable at once, whatever its start date.
        m_db.execute(QStringLiteral("update vip_info set is_ok=1,v_static=? where vip_id=?"),
                     {stateText(State::Reactivated), cardId});
        break;
    case Action::Delete:
        m_db.execute(QStringLiteral("delete from vip_info where vip_id=?"), {cardId});
        break;
    }
}

std::optional<double> MemberCards::ratioAmount()
{
    // When several rows exist, the largest amount wins. After saveRatio there is just one row.
    const QVariant m = m_db.scalar(QStringLiteral("select m from m_to_s order by m desc limit 1"));
    if (!m.isValid())
        return std::nullopt;
    return m.toDouble();
}

std::optional<QString> MemberCards::saveRatio(const QString &amountText)
{
    const auto amount = typedNumber(amountText.trimmed());
    if (!amount)
        return QStringLiteral("累计金额不能为空或者不是数字类,请检查...");
    if (*amount <= 0)
        return QStringLiteral("累计金额必须大于0,请检查...");
    // The old row goes only when the new one is written.
    Transaction tx(m_db);
    // The delete and the insert sit in one transaction, so a failed insert leaves the old ratio in
    // place.
    m_db.execute(QStringLiteral("delete from m_to_s"));
    m_db.execute(QStringLiteral("insert into m_to_s(m,s) values(?,1)"), {*amount});
    tx.commit();
    return std::nullopt;
}

CardQuestion MemberCards::clearScoresQuestion()
{
    return {QStringLiteral("准备清零警告"),
            twoLines(QStringLiteral("确定重置所有持卡消费的积分为0吗?"), QStringLiteral("注意:清除后,所有会员积分为0!"))};
}

void MemberCards::clearScores()
{
    Transaction tx(m_db);
    // Every card's score is reset through the score book, within a transaction of its own.
    ScoreBook(m_db).clearAll(tx);
    tx.commit();
}
