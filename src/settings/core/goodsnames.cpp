/*
 * Reads and writes goods names, which exist only as g_name and g_key pairs on goods_info rows.
 * save trims and checks the pair, then either inserts a name-only row or renames every row that
 * carries the old name. remove opens a transaction, runs removalRefusal again inside it, and
 * deletes all rows of the name only when goodsuse counts no records for any of its variants.
 */
#include "goodsnames.h"

#include "collation.h"

#include "funlib.h"
#include "goodsuse.h"
#include "sqldialect.h"

// Grouping by name and key gives one list row per pair, however many variant rows repeat it.
QString GoodsNames::listSql()
{
    return QStringLiteral("select g_name,g_key from goods_info group by g_name,g_key order by ")
        + collation::byName(QStringLiteral("g_name"));
}

QString GoodsNames::variantsSql()
{
    return QStringLiteral("select * from goods_info a,class_info b where a.c_id=b.c_id and g_name=? order by a.g_id");
}

// The dialect's case-insensitive test on g_type takes a second bound value after the name.
QString GoodsNames::variantsByTypeSql(const SqlDialect &dialect)
{
    return QStringLiteral("select * from goods_info a,class_info b where a.c_id=b.c_id and g_name=? and ")
        + dialect.likeNoCase(QStringLiteral("g_type")) + QStringLiteral("order by a.g_id");
}

// The name is trimmed first, so an all-blank name gives an empty code without calling
// pinyin_initials.
QString GoodsNames::shortCode(const QString &typedName)
{
    const QString name = typedName.trimmed();
    return name.isEmpty() ? QString() : fun_lib::pinyin_initials(name);
}

Verdict<GoodsNames::Entry> GoodsNames::save(const QString &typedName, const QString &typedKey,
                                            const std::optional<QString> &renaming)
{
    const QString name = typedName.trimmed();
    const QString key = typedKey.trimmed();
    if (name.isEmpty())
        return Refusal<Entry>{Entry::Name, QStringLiteral("商品名称不能为空...")};
    // Any existing row that holds both the name and the key, as the dialect's sameText compares
    // them, refuses the save. The message echoes the untrimmed typed text.
    if (m_db.scalar(QStringLiteral("select g_id from goods_info where ") + m_db.dialect().sameText(QStringLiteral("g_name"))
                        + QStringLiteral(" and ") + m_db.dialect().sameText(QStringLiteral("g_key")),
                    {name, key}).isValid())
        return Refusal<Entry>{Entry::Name, typedName + QStringLiteral("已存在,请重新输入...")};
    // The update selects rows by the old name alone. Every variant under that name, whatever its
    // key, takes the new name and key.
    if (renaming)
        m_db.execute(QStringLiteral("update goods_info set g_name=?,g_key=? where g_name=?"), {name, key, *renaming});
    else
        m_db.insert(QStringLiteral("insert into goods_info(g_name,g_key) values(?,?)"), {name, key});
    return std::nullopt;
}

// Counts the records of every variant of the name; a count of 0 gives no refusal.
Verdict<GoodsNames::Entry> GoodsNames::removalRefusal(const QString &name)
{
    if (const int records = goodsuse::byName(m_db, name); records > 0)
        return Refusal<Entry>{Entry::Name, goodsuse::refusal(name, records)};
    return std::nullopt;
}

Verdict<GoodsNames::Entry> GoodsNames::remove(const QString &name)
{
    // The transaction opens before the check, so the count and the delete run in the same
    // transaction. A refusal returns before commit.
    Transaction tx(m_db);
    if (auto refused = removalRefusal(name))
        return refused;
    m_db.execute(QStringLiteral("delete from goods_info where g_name=?"), {name});
    tx.commit();
    return std::nullopt;
}
