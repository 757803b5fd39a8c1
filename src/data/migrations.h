#pragma once
// Numbered schema migrations. schema.sql creates version 1; each migration
// brings a file from version-1 to its version. A new file gets schema.sql and
// then every migration, so new and migrated files end up alike.
//
// To change the schema: append one entry with the next number. Never edit
// or renumber an entry that has shipped.

#include <QList>
#include <QString>
#include <functional>

class Database;

struct Migration {
    int version;                              // the user_version it leaves behind
    QString what;                             // one line for the log
    std::function<void(Database &db)> apply;  // runs inside the migrating transaction
};

const QList<Migration> &migrations();

// The version a file has when every migration has run.
int currentSchemaVersion();
