/*
 * Helpers for the safety tests that read and damage database files, build a shop file with many
 * goods, and run code under other ids. damageFile opens the file through Database only to read its
 * layout, then closes it before writing raw bytes. AsOrdinaryUser hands a folder over and drops
 * the effective ids for its lifetime.
 */
#include "safetyfixture.h"

#include "database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

bool MemoryLog::has(const QString &part) const
{
    for (const QString &line : lines)
        if (line.contains(part))
            return true;
    return false;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void makeShopFile(const QString &path, int goods)
{
    Database db(path);
    Transaction tx(db);
    for (int i = 0; i < goods; ++i)
        db.execute(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_color,g_style,s_price,barcode) "
                                  "values(?,?,0,?,'白','L',99,?)"),
                   {QStringLiteral("衬衫%1").arg(i), QStringLiteral("CS"), QStringLiteral("A%1").arg(i),
                    QStringLiteral("6900%1").arg(i, 9, 10, QLatin1Char('0'))});
    tx.commit();
}

namespace {

void overwrite(QFile &file, qint64 offset, qint64 size)
{
    QVERIFY(file.seek(offset));
    QByteArray garbage(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        garbage[i] = static_cast<char>(0xA5 ^ (i * 31));
    QCOMPARE(file.write(garbage), size);
}

} // namespace

void damageFile(const QString &path, Damage damage)
{
    qint64 pageSize = 0;
    qint64 goodsRoot = 0;
    {
        Database db(path);
        pageSize = db.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        goodsRoot = db.scalar(QStringLiteral("select rootpage from sqlite_master where name='goods_info'")).toLongLong();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    switch (damage) {
    case Damage::TablePage:
        // Pages are numbered from 1, so a root page of 2 with 4096-byte pages is overwritten from
        // offset 4096.
        overwrite(file, (goodsRoot - 1) * pageSize, pageSize);
        break;
    case Damage::SchemaPage:
        // The first 100 bytes, the SQLite file header, stay intact, while the rest of page 1,
        // which holds the schema, is overwritten.
        overwrite(file, 100, pageSize - 100);
        break;
    case Damage::CutShort:
        QVERIFY(file.resize(file.size() / 2));
        break;
    }
}

AsOrdinaryUser::AsOrdinaryUser(const QString &folder)
{
    if (::geteuid() != 0)
        return;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    while (it.hasNext())
        QVERIFY(::chown(QFile::encodeName(it.next()).constData(), 65534, 65534) == 0);
    // The group is changed first, because once seteuid drops root it can no longer be changed. The
    // destructor restores the ids in the reverse order.
    QVERIFY(::setegid(65534) == 0);
    QVERIFY(::seteuid(65534) == 0);
    m_switched = true;
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (!m_switched)
        return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0)
        qFatal("cannot switch back to root");
}

void setMode(const QString &path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
}
