/*
 * Writes goods variants, which are goods_info rows under a goods name and key, and proposes
 * in-store barcodes. add and modify each open a transaction, take the barcode counter lock, and
 * run check to build a Row from the entry and refuse repeats. They write and commit only when
 * check gives no refusal. remove runs removalRefusal again inside its own transaction before
 * deleting by id.
 */
#include "variantbook.h"

#include "barcodes.h"
#include "funlib.h"
#include "goodsuse.h"
#include "sqldialect.h"

#include <algorithm>

// Only ASCII lowercase letters are raised: " xl " becomes "XL", and other characters stay as they
// are.
QString VariantBook::sizeText(const QString &typed)
{
    QString size = typed.trimmed();
    for (QChar &c : size)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return size;
}

bool VariantBook::isPrice(const QString &typed)
{
    const QString price = typed.trimmed();
    // A text without a digit (a lone ".") has no value.
    const bool hasDigit = std::any_of(price.begin(), price.end(), [](QChar c) { return c.isDigit(); });
    // Requires a digit as well as the loose number test, so "" and "." fail and "12" passes.
    return hasDigit && fun_lib::is_number(price);
}

// Matches the exact name; when names repeat, the highest c_id wins. An unknown name gives an
// invalid QVariant, whose toLongLong is 0, the reserved brand's id.
qint64 VariantBook::brandId(const QString &brandName)
{
    return m_db.scalar(QStringLiteral("select c_id from class_info where c_name=? order by c_id desc"), {brandName})
        .toLongLong();
}

Verdict<VariantBook::Entry> VariantBook::check(const QString &goodsName, const QString &goodsKey,
                                               const VariantEntry &entry, std::optional<qint64> modifying, Row &row)
{
    const SqlDialect &dialect = m_db.dialect();
    row.type = entry.type.trimmed();
    if (row.type.isEmpty())
        return Refusal<Entry>{Entry::Type, QStringLiteral("货号不能为空...")};
    // Text that is not a price is stored as a price of 0.
    row.price = isPrice(entry.price) ? fun_lib::str_to_float(entry.price) : 0.0;
    row.barcode = entry.barcode.trimmed();
    // A barcode is one variant's only, added or changed: a scan must find one goods.
    if (!row.barcode.isEmpty()
        && m_db.scalar(QStringLiteral("select g_id from goods_info where ") + dialect.sameText(QStringLiteral("barcode"))
                           + QStringLiteral(" and g_id<>? limit 1"),
                       {row.barcode, modifying.value_or(-1)})
               .isValid())
        return Refusal<Entry>{Entry::Barcode, QStringLiteral("条形码已重复,请重新输入...")};
    row.brand = brandId(entry.brand);
    row.colour = entry.colour.trimmed();
    row.size = sizeText(entry.size);
    // Refuses a second row that matches on name, key, brand id and price, and on type, colour,
    // size and barcode as the dialect's sameText compares them.
    const QString sameRow = QStringLiteral("select g_id from goods_info where g_name=? and g_key=? and c_id=? and ")
        + QStringList{dialect.sameText(QStringLiteral("g_type")), dialect.sameText(QStringLiteral("g_color")),
                      dialect.sameText(QStringLiteral("g_style")), dialect.sameText(QStringLiteral("barcode"))}
              .join(QStringLiteral(" and "))
        + QStringLiteral(" and s_price=? limit 1");
    const bool exists = m_db.scalar(sameRow, {goodsName, goodsKey, row.brand, row.type, row.colour, row.size,
                                              row.barcode, row.price})
                            .isValid();
    if (exists)
        return Refusal<Entry>{Entry::Type, QStringLiteral("记录内容已存在,请重新输入...")};
    return std::nullopt;
}

Verdict<VariantBook::Entry> VariantBook::add(const QString &goodsName, const QString &goodsKey, const VariantEntry &entry)
{
    Row row;
    // The checks for a repeated barcode or variant and the write are one
    // step: another PC's save of the same barcode waits for this one.
    Transaction tx(m_db);
    m_db.lockCounter(QStringLiteral("goods_info.barcode"));
    if (auto refused = check(goodsName, goodsKey, entry, std::nullopt, row))
        return refused;
    m_db.insert(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_color,g_style,s_price,barcode) "
                               "values(?,?,?,?,?,?,?,?)"),
                {goodsName, goodsKey, row.brand, row.type, row.colour, row.size, row.price, row.barcode});
    tx.commit();
    return std::nullopt;
}

Verdict<VariantBook::Entry> VariantBook::modify(qint64 goodsId, const QString &goodsName, const QString &goodsKey,
                                                const VariantEntry &entry)
{
    Row row;
    Transaction tx(m_db);
    // Takes the same counter lock as add, so adds and modifies from different PCs wait on each
    // other.
    m_db.lockCounter(QStringLiteral("goods_info.barcode"));
    if (auto refused = check(goodsName, goodsKey, entry, goodsId, row))
        return refused;
    // The goods name and key are not in the update, so a modified variant stays under its name.
    m_db.execute(QStringLiteral("update goods_info set c_id=?,g_type=?,g_color=?,g_style=?,s_price=?,barcode=? where g_id=?"),
                 {row.brand, row.type, row.colour, row.size, row.price, row.barcode, goodsId});
    tx.commit();
    return std::nullopt;
}

Verdict<VariantBook::Entry> VariantBook::removalRefusal(qint64 goodsId)
{
    const int records = goodsuse::byVariant(m_db, goodsId);
    if (records == 0)
        return std::nullopt;
    // Builds the goods text for the message from the non-blank name, type, colour and size, joined
    // by spaces. For example, "Shirt", "A1", a blank colour and "L" give "Shirt A1 L".
    const QSqlRecord row = m_db.firstRow(QStringLiteral("select g_name,g_type,g_color,g_style from goods_info where g_id=?"),
                                         {goodsId});
    QStringList named;
    for (int i = 0; i < row.count(); ++i)
        if (const QString part = row.value(i).toString().trimmed(); !part.isEmpty())
            named << part;
    return Refusal<Entry>{Entry::Type, goodsuse::refusal(named.join(u' '), records)};
}

Verdict<VariantBook::Entry> VariantBook::remove(qint64 goodsId)
{
    Transaction tx(m_db);
    if (auto refused = removalRefusal(goodsId))
        return refused;
    m_db.execute(QStringLiteral("delete from goods_info where g_id=?"), {goodsId});
    tx.commit();
    return std::nullopt;
}

// Scans every barcode that starts with "20" and keeps the highest serial that
// barcodes::inStoreSerial reads. The next code is built from that serial plus 1, so with no such
// barcodes the serial is 1.
QString VariantBook::nextAutoBarcode()
{
    qint64 highest = 0;
    for (const QSqlRecord &row : m_db.rows(QStringLiteral("select barcode from goods_info where barcode like '20%'")))
        highest = std::max(highest, barcodes::inStoreSerial(row.value(0).toString()));
    return barcodes::inStoreCode(highest + 1);
}
