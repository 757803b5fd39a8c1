#pragma once
// Where the shop's data lives and which till this program is, from main.ini:
//
//   [database]
//   driver=sqlite            (the default: saldate.db in the program folder)
//   driver=postgresql        (one database shared by several tills)
//   host=...                 a host name or the folder of the server's socket
//   port=5432
//   name=shoppos             the database
//   user=...
//   service=...              or a pg_service.conf entry instead of the above
//
//   [till]
//   id=1                     1-99; each till on a shared database its own
//
// The password is never read from main.ini: libpq takes it from ~/.pgpass
// (or the service entry).

#include "database.h"

#include <QString>

class IniFile;

struct DatabaseSettings {
    DatabaseTarget target;
    int till = 1;
    // A [database] driver this program does not know, or a till id out of
    // range: said at start instead of guessing.
    QString problem;

    static DatabaseSettings load(const IniFile &ini, const QString &programFolder);
};
