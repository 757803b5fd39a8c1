#pragma once
// The shop's pick lists that the goods entry offers: brands (class_info),
// colours (color_info) and sizes in size groups (style_info). Brands are
// referenced by id from the catalogue; colours and sizes are copied into it
// as text, so those lists only offer choices.

#include "database.h"
#include "verdict.h"

#include <QString>
#include <QStringList>

class PickListBook {
public:
    explicit PickListBook(Database &db) : m_db(db) {}

    // The row that holds a new size group until its first size is added.
    static QString placeholderSize();

    // Queries of the page's lists.
    static QString brandsSql();   // every brand but the reserved one, by name
    static QString coloursSql();  // every colour, by name
    static QString sizesSql();    // the sizes of one group (bind the group)

    enum class Entry { Brand, Colour, Group, Size };

    // Adds a brand under the trimmed name; refuses an empty name and a name
    // that exists, the reserved brand's included.
    Verdict<Entry> addBrand(const QString &typed);
    // Deletes a brand nobody uses. A brand that variants still carry is
    // refused, naming the brand and how many variants use it: deleting it
    // would drop those goods from every list that joins them with brands.
    // The reserved brand is never deleted.
    Verdict<Entry> deleteBrand(qint64 brandId);

    Verdict<Entry> addColour(const QString &typed);
    void deleteColour(qint64 colourId);

    // What the goods entry offers: brand names (the reserved brand left
    // out) and colour names by name, the sizes of one group in the order
    // they were added.
    QStringList brandNames();
    QStringList colourNames();
    QStringList sizesOf(const QString &group);
    // The size groups by name; a group with only its placeholder is listed.
    QStringList sizeGroups();
    // Starts an empty group (its placeholder row). A name already in use
    // adds a second placeholder; the group is still listed once.
    Verdict<Entry> addSizeGroup(const QString &typed);
    // Deletes the group with all its sizes and its placeholder.
    int deleteSizeGroup(const QString &group);
    // Adds a size to a group; the same size may be in several groups, but
    // only once in each.
    Verdict<Entry> addSize(const QString &typed, const QString &group);
    void deleteSize(qint64 sizeId);

private:
    Database &m_db;
};
