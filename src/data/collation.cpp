/*
 * Makes SQLite order text with a Chinese-locale QCollator. Each registered connection gets its own
 * collator on the heap, and SQLite frees it through destroyCollator when that connection closes.
 * compareText decodes both UTF-8 byte runs, asks the collator, and breaks ties by code unit.
 * comparePinyin runs the same function on a local collator, so sorting outside SQL matches the
 * database's order.
 */
#include "collation.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

namespace {

const char *const kName = "pinyin";

QCollator pinyinCollator()
{
    QCollator collator{QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode orders runs of digits by their value, so 款2 comes before 款10 rather than after
    // it.
    collator.setNumericMode(true);
    return collator;
}

// Because registration uses SQLITE_UTF8, a and b are UTF-8 bytes that are not null-terminated,
// with their byte counts given.
int compareText(void *collator, int lengthA, const void *a, int lengthB, const void *b)
{
    const QString left = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString right = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    const int order = static_cast<QCollator *>(collator)->compare(left, right);
    // Names the collator holds equal (case aside) still sort the same way
    // every time.
    if (order != 0)
        return order;
    // For example, Abc and abc are equal to the case-insensitive collator; QString::compare then
    // puts Abc first, since A has the lower code unit.
    return left.compare(right);
}

void destroyCollator(void *collator)
{
    delete static_cast<QCollator *>(collator);
}

} // namespace

namespace collation {

bool registerPinyin(QSqlDatabase &db)
{
    // The QSQLITE driver's handle is a QVariant holding a sqlite3 pointer. Any other type name, as
    // from another driver, means there is nothing to register on.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    return registerPinyin(*static_cast<sqlite3 *const *>(handle.data()));
}

bool registerPinyin(sqlite3 *connection)
{
    if (!connection)
        return false;
    // The connection owns the collator from here and frees it when it closes.
    auto collator = std::make_unique<QCollator>(pinyinCollator());
    const int rc = sqlite3_create_collation_v2(connection, kName, SQLITE_UTF8, collator.get(), compareText,
                                               destroyCollator);
    if (rc != SQLITE_OK)
        return false;
    // Ownership passes to the connection only after registration succeeds; until then the
    // unique_ptr owns the collator.
    collator.release();
    return true;
}

QString byName(const QString &column)
{
    // Only the collation name is added. The connection that runs the statement must have it
    // registered, or SQLite reports no such collation.
    return column + QStringLiteral(" collate ") + QLatin1String(kName);
}

int comparePinyin(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    // A new collator is built on each call, so calls share no state.
    QCollator collator = pinyinCollator();
    return compareText(&collator, int(left.size()), left.constData(), int(right.size()), right.constData());
}

} // namespace collation
