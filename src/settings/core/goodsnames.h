#pragma once
// The goods names of the catalogue. There is no table of names: a goods name
// is a distinct pair of g_name and g_key among the goods_info rows, kept
// alive by its name-only row. The name is its identity: renaming and
// deleting act on every row of that name, whatever its short code.

#include "database.h"
#include "verdict.h"

#include <QString>
#include <optional>

class GoodsNames {
public:
    explicit GoodsNames(Database &db) : m_db(db) {}

    // The list of goods names with their short codes, by name.
    static QString listSql();
    // The variants of one goods name with their brand (bind the name); only
    // variants whose brand exists are listed.
    static QString variantsSql();
    // The same, narrowed to article numbers holding a text (bind the name and
    // a contains-pattern).
    static QString variantsByTypeSql(const SqlDialect &dialect);

    // The short code proposed for a typed name: the pinyin initials of the
    // trimmed name; empty for an empty name.
    static QString shortCode(const QString &typedName);

    enum class Entry { Name };

    // Adds the goods name (its name-only row) or, given the name being
    // modified, renames every row of that name, variants included. Refuses
    // an empty name and a name and code pair that exists.
    Verdict<Entry> save(const QString &typedName, const QString &typedKey,
                        const std::optional<QString> &renaming = std::nullopt);
    // Why the name cannot be deleted: some sale line, stock movement or
    // stock row holding a quantity uses one of its variants. Nothing when
    // it can.
    Verdict<Entry> removalRefusal(const QString &name);
    // Deletes every row of the name, the name-only row and all its variants,
    // unless the check above refuses; checked again in the transaction
    // that deletes.
    Verdict<Entry> remove(const QString &name);

private:
    Database &m_db;
};
