#pragma once
// What the data-safety tests share: a log that keeps its lines, ways to
// damage a database file, a look at a file's exact bytes, and running a few
// checks as an ordinary user (root may write any file).

#include "eventlog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class MemoryLog final : public EventLog {
public:
    void write(const QString &topic, const QString &text) override { lines << topic + QStringLiteral(": ") + text; }
    bool has(const QString &part) const;
    QStringList lines;
};

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString &path);

// A saldate.db closed cleanly, with `goods` goods rows so that the goods
// table spans many pages.
void makeShopFile(const QString &path, int goods = 2000);

// Ways a file gets damaged: a table page overwritten, the schema page
// overwritten after the file header, or the file cut short.
enum class Damage { TablePage, SchemaPage, CutShort };
void damageFile(const QString &path, Damage damage);

// Runs the checks of its lifetime as uid/gid 65534 when the tests run as
// root, with `folder` handed to that user; otherwise does nothing.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const QString &folder);
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

// Sets the permission bits of a file or folder ("0444", "0555", ...).
void setMode(const QString &path, int mode);
