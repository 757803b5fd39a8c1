#include "goodssearch.h"

#include "sqldialect.h"

#include <QSqlRecord>
#include <QStringList>

namespace goodssearch {

namespace {

// Trigram full-text matching needs at least three characters.
constexpr int kIndexedLength = 3;

// Rows whose short code, barcode or article number with size hold a
// character outside printable ASCII. Only these can contain a text that
// itself holds such a character (a Chinese size like 均码), so a partial
// index over them narrows a short Chinese search without losing a row. The
// text must stay exactly as the index was created with it.
const QString kWideCodes = QStringLiteral(
    "(g_key glob '*[^ -~]*' or barcode glob '*[^ -~]*' or (g_type||g_style) glob '*[^ -~]*')");

bool hasWideCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return true;
    }
    return false;
}

// The goods rows with their brand that meet `condition`, in `order`; the
// variant's key last makes the order name one row, so the list can be read
// a page at a time by it (the name order's index ends with that key).
Query goodsList(const QString &condition, Params params, Order order)
{
    KeyedList list;
    list.select = QStringLiteral("select *");
    list.from = QStringLiteral("from goods_info a,class_info b where a.c_id=b.c_id and ") + condition;
    if (order == Order::ByBrand)
        list.keys << ListKey{QStringLiteral("b.c_name"), QStringLiteral("c_name")};
    for (const char *field : {"g_name", "g_type", "g_color", "g_style"})
        list.keys << ListKey{QString::fromLatin1(field), QString::fromLatin1(field)};
    list.keys << ListKey{QStringLiteral("a.g_id"), QStringLiteral("g_id"), false, false};
    return {list.sql(), std::move(params), list};
}

// The LIKE conditions of a scope, one bound pattern each.
QString likeConditions(const SqlDialect &dialect, Scope scope)
{
    QString sql = QStringLiteral("(");
    if (scope == Scope::CodesAndNames)
        sql += dialect.likeNoCase(QStringLiteral("g_name")) + QStringLiteral("or ");
    sql += dialect.likeNoCase(QStringLiteral("g_key")) + QStringLiteral("or ") + dialect.likeNoCase(QStringLiteral("barcode"))
        + QStringLiteral("or ") + dialect.likeNoCase(QStringLiteral("(g_type||g_style)")) + QStringLiteral(")");
    return sql;
}

Params likeParams(Scope scope, const QString &text)
{
    return Params(scope == Scope::CodesAndNames ? 4 : 3, sqldialect::containsPattern(text));
}

// An FTS5 query: the text as one phrase (double quotes doubled), limited to
// the columns of the scope.
QString matchExpression(Scope scope, const QString &text)
{
    QString phrase = text;
    phrase.replace(u'"', QStringLiteral("\"\""));
    const QString columns = scope == Scope::CodesAndNames ? QStringLiteral("{g_key barcode article g_name}")
                                                           : QStringLiteral("{g_key barcode article}");
    return columns + QStringLiteral(" : \"") + phrase + u'"';
}

// The code values a code search looks in, as the LIKE conditions name them.
const QStringList kCodeValues = {QStringLiteral("barcode"), QStringLiteral("g_key"),
                                 QStringLiteral("(g_type||g_style)")};

// At most this many codes longer than a text let the length indexes narrow
// its search; with more, the full-text index narrows it better.
constexpr int kFewLongerCodes = 64;

// Whether fewer than kFewLongerCodes codes of each kind are longer than
// `length` characters: a few steps in each length index, never more.
bool fewLongerCodes(Database &db, int length)
{
    QStringList counts;
    Params params;
    for (const QString &value : kCodeValues) {
        counts << QStringLiteral("(select count(*) from (select 1 from goods_info where length(%1)>? limit %2))")
                      .arg(value)
                      .arg(kFewLongerCodes);
        params << length;
    }
    const QSqlRecord row = db.firstRow(QStringLiteral("select max(%1)").arg(counts.join(u',')), params);
    return row.value(0).toInt() < kFewLongerCodes;
}

// The g_id of the rows with a code longer than the text or equal to it (as
// LIKE compares: ASCII letters without regard to case).
Query longerOrEqualCodes(const QString &text)
{
    QStringList parts;
    Query query;
    for (const QString &value : kCodeValues) {
        parts << QStringLiteral("select g_id from goods_info where length(%1)>?").arg(value)
              << QStringLiteral("select g_id from goods_info where length(%1)=? and %1=? collate nocase").arg(value);
        query.params << text.size() << text.size() << text;
    }
    query.sql = parts.join(QStringLiteral(" union all "));
    return query;
}

} // namespace

Query condition(const SqlDialect &dialect, Scope scope, const QString &text)
{
    return {likeConditions(dialect, scope), likeParams(scope, text)};
}

Query containsPlain(const SqlDialect &dialect, Scope scope, const QString &text, Order order)
{
    return goodsList(likeConditions(dialect, scope), likeParams(scope, text), order);
}

Query contains(Database &db, Scope scope, const QString &text, Order order)
{
    // On a server the trigram indexes serve ILIKE itself, from three characters.
    if (db.engine() == EngineKind::Postgres)
        return containsPlain(db.dialect(), scope, text, order);
    const SqlDialect &dialect = db.dialect();
    if (text.size() < kIndexedLength && hasWideCharacter(text)) {
        // A short Chinese text (a name part like 衬衫): the names are read
        // through their index in display order, the codes only among the
        // rows that hold such characters at all.
        QString condition = QStringLiteral("(");
        Params params;
        if (scope == Scope::CodesAndNames) {
            condition += dialect.likeNoCase(QStringLiteral("a.g_name")) + QStringLiteral("or ");
            params.append(sqldialect::containsPattern(text));
        }
        condition += QStringLiteral("a.g_id in (select g_id from goods_info where ") + kWideCodes
            + QStringLiteral(" and ") + likeConditions(dialect, Scope::Codes) + QStringLiteral("))");
        params.append(likeParams(Scope::Codes, text));
        return goodsList(condition, params, order);
    }
    if (text.size() < kIndexedLength)
        return containsPlain(dialect, scope, text, order);
    if (scope == Scope::Codes && fewLongerCodes(db, int(text.size()))) {
        const Query candidates = longerOrEqualCodes(text);
        return goodsList(QStringLiteral("a.g_id in (") + candidates.sql + QStringLiteral(") and ") + likeConditions(dialect, scope),
                         candidates.params + likeParams(scope, text), order);
    }
    return goodsList(QStringLiteral("a.g_id in (select rowid from goods_fts where goods_fts match ?) and ")
                         + likeConditions(dialect, scope),
                     Params{matchExpression(scope, text)} + likeParams(scope, text), order);
}

void createIndex(Database &db)
{
    // Contentless: the index keeps only the trigrams, keyed by g_id; the
    // values themselves stay in goods_info.
    db.execute(QStringLiteral("create virtual table goods_fts using fts5("
                              "g_key, barcode, article, g_name, content='', tokenize='trigram')"));
    const QString row = QStringLiteral("%1.g_id, %1.g_key, %1.barcode, %1.g_type||%1.g_style, %1.g_name");
    const QString add = QStringLiteral("insert into goods_fts(rowid, g_key, barcode, article, g_name) values(")
        + row.arg(QStringLiteral("new")) + QStringLiteral(");");
    // A contentless index forgets a row when given the values it indexed.
    const QString remove = QStringLiteral("insert into goods_fts(goods_fts, rowid, g_key, barcode, article, g_name) "
                                          "values('delete', ") + row.arg(QStringLiteral("old")) + QStringLiteral(");");
    db.execute(QStringLiteral("create trigger goods_fts_insert after insert on goods_info begin ") + add
               + QStringLiteral(" end"));
    db.execute(QStringLiteral("create trigger goods_fts_delete after delete on goods_info begin ") + remove
               + QStringLiteral(" end"));
    db.execute(QStringLiteral("create trigger goods_fts_update after update on goods_info begin ") + remove
               + QLatin1Char(' ') + add + QStringLiteral(" end"));
    db.execute(QStringLiteral("insert into goods_fts(rowid, g_key, barcode, article, g_name) "
                              "select g_id, g_key, barcode, g_type||g_style, g_name from goods_info"));
    db.execute(QStringLiteral("create index goods_info_wide on goods_info(g_id) where ") + kWideCodes);
    // The display order of every goods list: read in order, never sorted.
    db.execute(QStringLiteral("create index goods_info_order on goods_info(g_name,g_type,g_color,g_style)"));
}

void createLengthIndexes(Database &db)
{
    // By length first, so "longer than" is one range; then the value as
    // LIKE compares it, so "equal to" is one seek. Each is written as the
    // searches write it, or the engine would not use it.
    const QStringList names = {QStringLiteral("barcode"), QStringLiteral("key"), QStringLiteral("article")};
    for (int i = 0; i < kCodeValues.size(); ++i) {
        db.execute(QStringLiteral("create index goods_info_%1_length on goods_info(length(%2), %2 collate nocase)")
                       .arg(names.at(i), kCodeValues.at(i)));
    }
}

} // namespace goodssearch
