#pragma once
// The variants of a goods name: one goods_info row each, with brand, article
// number, colour, size, barcode and list price.

#include "database.h"
#include "verdict.h"

#include <QString>
#include <optional>

// A variant as the entry holds it: texts as typed.
struct VariantEntry {
    QString brand;    // the chosen brand's name
    QString type;     // article or batch number
    QString colour;
    QString size;
    QString barcode;
    QString price;
};

class VariantBook {
public:
    explicit VariantBook(Database &db) : m_db(db) {}

    // A size as stored: trimmed, Latin letters in upper case.
    static QString sizeText(const QString &typed);
    // Whether a typed price counts as a price; anything else is stored as 0.
    static bool isPrice(const QString &typed);

    // The brand of a name; with two brands of that name the newest, 0 when
    // none has it.
    qint64 brandId(const QString &brandName);

    enum class Entry { Type, Barcode };

    // Adds a variant to a goods name. Refuses an empty article number, a
    // barcode another variant has, and a row equal in every field to one
    // that exists. Texts compare as the shop means them (blanks at the ends
    // and the case of Latin letters do not count); they are stored as typed,
    // trimmed, sizes upper-cased.
    Verdict<Entry> add(const QString &goodsName, const QString &goodsKey, const VariantEntry &entry);
    // Changes a variant, with the checks of adding: its barcode against the
    // other variants, and a change to the values the row already has is
    // refused as existing.
    Verdict<Entry> modify(qint64 goodsId, const QString &goodsName, const QString &goodsKey,
                          const VariantEntry &entry);
    // Why the variant cannot be deleted: a sale line, stock movement or stock
    // row holding a quantity uses it. Nothing when it can.
    Verdict<Entry> removalRefusal(qint64 goodsId);
    // Deletes the variant unless the check above refuses (made again in the
    // deleting transaction).
    Verdict<Entry> remove(qint64 goodsId);

    // The next free in-store EAN-13 number: one above the highest that the
    // catalogue holds.
    QString nextAutoBarcode();

private:
    struct Row {
        qint64 brand = 0;
        QString type, colour, size, barcode;
        double price = 0;
    };
    Verdict<Entry> check(const QString &goodsName, const QString &goodsKey, const VariantEntry &entry,
                         std::optional<qint64> modifying, Row &row);

    Database &m_db;
};
