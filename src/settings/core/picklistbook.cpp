/*
 * Keeps the brand, colour and size pick lists. It offers static queries for the page's lists, name
 * lists for the goods entry, and add and delete methods that return a Refusal tagged with the
 * entry to return to. Each add trims the input, refuses an empty text, checks for an existing name
 * through the dialect's sameText, then inserts. Only brand deletion checks for use, because goods
 * rows point at brands by c_id. Size groups exist only as si_type values on style_info rows, so a
 * new group lives on a placeholder row that the size queries filter out.
 */
#include "picklistbook.h"

#include "collation.h"

#include "sqldialect.h"

namespace {

// This text is appended to the text as typed, untrimmed, in each refusal for an existing name.
const QString kExists = QStringLiteral("已存在,请重新输入...");

// Collects column 0 of each returned row as text; a query with no rows gives an empty list.
QStringList firstColumn(Database &db, const QString &sql, const Params &params = {})
{
    QStringList values;
    for (const QSqlRecord &row : db.rows(sql, params))
        values.append(row.value(0).toString());
    return values;
}

} // namespace

QString PickListBook::placeholderSize()
{
    return QStringLiteral("新添名称");
}

QString PickListBook::brandsSql()
{
    // c_id 0 is the reserved brand, so it is left out of the list.
    return QStringLiteral("select * from class_info where c_id<>0 order by ") + collation::byName(QStringLiteral("c_name"));
}

QString PickListBook::coloursSql()
{
    return QStringLiteral("select * from color_info order by ") + collation::byName(QStringLiteral("c_name"));
}

// The excluded literal is the same text placeholderSize returns, so a group that holds only its
// placeholder lists no sizes.
QString PickListBook::sizesSql()
{
    // In the order the sizes were added.
    return QStringLiteral("select * from style_info where si_name<>'新添名称' and si_type=? order by si_id");
}

Verdict<PickListBook::Entry> PickListBook::addBrand(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return Refusal<Entry>{Entry::Brand, QStringLiteral("品牌名称不能为空...")};
    if (m_db.scalar(QStringLiteral("select c_id from class_info where ") + m_db.dialect().sameText(QStringLiteral("c_name")), {name}).isValid())
        return Refusal<Entry>{Entry::Brand, typed + kExists};
    m_db.insert(QStringLiteral("insert into class_info(c_name) values(?)"), {name});
    return std::nullopt;
}

Verdict<PickListBook::Entry> PickListBook::deleteBrand(qint64 brandId)
{
    // Brand 0 returns no refusal and deletes nothing, so the caller sees success.
    if (brandId == 0)
        return std::nullopt;
    // Counts the variants that point at the brand. The brand's name is read only when the count is
    // above 0, for the message; for example, 3 variants give a refusal naming the brand and 3.
    const int users = m_db.scalar(QStringLiteral("select count(*) from goods_info where c_id=?"), {brandId}).toInt();
    if (users > 0) {
        const QString name = m_db.scalar(QStringLiteral("select c_name from class_info where c_id=?"), {brandId}).toString();
        return Refusal<Entry>{Entry::Brand, QStringLiteral("品牌[%1]正被%2条商品记录使用,不能删除!\r\n\r\n请先修改或删除这些商品记录...")
                                                .arg(name)
                                                .arg(users)};
    }
    m_db.execute(QStringLiteral("delete from class_info where c_id=?"), {brandId});
    return std::nullopt;
}

Verdict<PickListBook::Entry> PickListBook::addColour(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return Refusal<Entry>{Entry::Colour, QStringLiteral("颜色的名称不能为空...")};
    if (m_db.scalar(QStringLiteral("select c_id from color_info where ") + m_db.dialect().sameText(QStringLiteral("c_name")), {name}).isValid())
        return Refusal<Entry>{Entry::Colour, typed + kExists};
    m_db.insert(QStringLiteral("insert into color_info(c_name) values(?)"), {name});
    return std::nullopt;
}

// No use check is made here: goods rows hold their own copy of the colour text, so they keep it.
void PickListBook::deleteColour(qint64 colourId)
{
    m_db.execute(QStringLiteral("delete from color_info where c_id=?"), {colourId});
}

QStringList PickListBook::brandNames()
{
    return firstColumn(m_db, QStringLiteral("select c_name from class_info where c_id<>0 order by ")
                                 + collation::byName(QStringLiteral("c_name")));
}

QStringList PickListBook::colourNames()
{
    return firstColumn(m_db, QStringLiteral("select c_name from color_info order by ")
                                 + collation::byName(QStringLiteral("c_name")));
}

// Filters out the placeholder row and orders by si_id, which is the order the sizes were added.
QStringList PickListBook::sizesOf(const QString &group)
{
    return firstColumn(m_db,
                       QStringLiteral("select si_name from style_info where si_name<>'新添名称' and si_type=? order by si_id"),
                       {group});
}

// Grouping lists each si_type once, even when several placeholders or sizes share it.
QStringList PickListBook::sizeGroups()
{
    return firstColumn(m_db, QStringLiteral("select si_type from style_info group by si_type order by si_type"));
}

Verdict<PickListBook::Entry> PickListBook::addSizeGroup(const QString &typed)
{
    const QString group = typed.trimmed();
    if (group.isEmpty())
        return Refusal<Entry>{Entry::Group, QStringLiteral("尺码所属分类不能为空...")};
    // There is no check for an existing group; a repeated name inserts another placeholder row
    // under the same si_type.
    m_db.insert(QStringLiteral("insert into style_info(si_name,si_type) values(?,?)"), {placeholderSize(), group});
    return std::nullopt;
}

// Removes every row of that si_type, the placeholders included, and returns what execute returns
// for the delete.
int PickListBook::deleteSizeGroup(const QString &group)
{
    return m_db.execute(QStringLiteral("delete from style_info where si_type=?"), {group});
}

// The size is checked before the group. The group is tested trimmed but is bound as passed, both
// in the duplicate query and in the insert.
Verdict<PickListBook::Entry> PickListBook::addSize(const QString &typed, const QString &group)
{
    const QString size = typed.trimmed();
    if (size.isEmpty())
        return Refusal<Entry>{Entry::Size, QStringLiteral("分类名称不能为空...")};
    // Without a group the size would land in a nameless one.
    if (group.trimmed().isEmpty())
        return Refusal<Entry>{Entry::Group, QStringLiteral("尺码所属分类不能为空...")};
    // The duplicate test is limited to the same si_type, so one size name can appear in several
    // groups.
    if (m_db.scalar(QStringLiteral("select si_id from style_info where ") + m_db.dialect().sameText(QStringLiteral("si_name"))
                        + QStringLiteral(" and si_type=?"), {size, group}).isValid())
        return Refusal<Entry>{Entry::Size, typed + QStringLiteral("在分类[") + group + QStringLiteral("]已存在,请重新输入...")};
    m_db.insert(QStringLiteral("insert into style_info(si_name,si_type) values(?,?)"), {size, group});
    return std::nullopt;
}

void PickListBook::deleteSize(qint64 sizeId)
{
    m_db.execute(QStringLiteral("delete from style_info where si_id=?"), {sizeId});
}
