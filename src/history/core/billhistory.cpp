#include "billhistory.h"

#include "sqldialect.h"

namespace history_sql {

Statement bills(const SqlDialect &dialect, const BillFilter &filter)
{
    Statement s;
    KeyedList &list = s.list;
    list.select = QStringLiteral("select a.*,b.*");
    // Newest first; bills of one second by their number, which is unique.
    list.keys = {{QStringLiteral("a.checkout_time"), QStringLiteral("checkout_time"), true, false},
                 {QStringLiteral("a.ck_no"), QStringLiteral("ck_no"), true, true}};
    list.from = QStringLiteral("from checkout_info a join vip_info b on a.vip_id=b.vip_id where a.is_ok=1");
    const QString card = filter.card.trimmed();
    if (!card.isEmpty()) {
        const QString pattern = sqldialect::containsPattern(card);
        list.from += QStringLiteral(" and (") + dialect.likeNoCase(QStringLiteral("b.v_num")) + QStringLiteral("or ")
            + dialect.likeNoCase(QStringLiteral("b.c_name")) + QStringLiteral(")");
        s.params << pattern << pattern;
    }
    const QString salesperson = filter.salesperson.trimmed();
    if (!salesperson.isEmpty()) {
        list.from += QStringLiteral(" and ") + dialect.likeNoCase(QStringLiteral("a.check_man"));
        s.params << sqldialect::containsPattern(salesperson);
    }
    const sqldialect::DayRange days = sqldialect::dayRange(filter.from, filter.to);
    list.from += QStringLiteral(" and a.checkout_time>=? and a.checkout_time<?");
    s.params << days.from << days.beforeDay;
    s.sql = list.sql();
    return s;
}

Statement billLines(const QString &billNumber)
{
    // Lines of one checkout share their time; the key keeps a return made in
    // the same second above the line it takes back.
    return {QStringLiteral("select a.*,b.*,c.* from saled_info a join goods_info b on a.g_id=b.g_id "
                           "join class_info c on b.c_id=c.c_id where a.ck_no=? "
                           "order by a.check_time desc,a.s_id desc"),
            {billNumber}};
}

} // namespace history_sql
