/*
 * Builds the program's database target and till number from main.ini: SQLite at saldate.db unless
 * the driver names PostgreSQL, with an unknown driver or an out-of-range till recorded in problem.
 */
#include "databasesettings.h"

#include "options.h"

DatabaseSettings DatabaseSettings::load(const IniFile &ini, const QString &programFolder)
{
    DatabaseSettings settings;
    // programFolder is joined without a separator, so it must already end with one.
    settings.target.filePath = programFolder + QStringLiteral("saldate.db");
    const QString section = QStringLiteral("database");
    const QString driver = ini.readString(section, QStringLiteral("driver"), QStringLiteral("sqlite")).trimmed().toLower();
    if (driver == QLatin1String("postgresql") || driver == QLatin1String("postgres")) {
        settings.target.kind = EngineKind::Postgres;
        ServerAddress &server = settings.target.server;
        server.host = ini.readString(section, QStringLiteral("host"), {}).trimmed();
        server.port = ini.readInteger(section, QStringLiteral("port"), 5432);
        server.name = ini.readString(section, QStringLiteral("name"), QStringLiteral("shoppos")).trimmed();
        server.user = ini.readString(section, QStringLiteral("user"), {}).trimmed();
        server.service = ini.readString(section, QStringLiteral("service"), {}).trimmed();
    } else if (!driver.isEmpty() && driver != QLatin1String("sqlite")) {
        settings.problem = QStringLiteral("main.ini 里 [database] 的 driver=%1 不认识：请写 sqlite 或 postgresql。").arg(driver);
    }
    settings.till = ini.readInteger(QStringLiteral("till"), QStringLiteral("id"), 1);
    // Checked after the driver, so a bad till id replaces a driver problem; a missing or
    // non-numeric id reads as 1.
    if (settings.till < 1 || settings.till > 99)
        settings.problem = QStringLiteral("main.ini 里 [till] 的 id=%1 不对：收银机号要在 1～99 之间。").arg(settings.till);
    return settings;
}
