/*
 * Builds the fixtures the test programs share: a prompter that logs every box and replays scripted
 * answers, and a shop whose database is either a new SQLite file in a temporary folder or a newly
 * created PostgreSQL database on the test server when one is configured. The shop creates and
 * drops its server database through short-lived connections to the server's maintenance database.
 * The destructor closes the shop's own connection before the drop. The free helpers hide the two
 * engines' differences from tests: insertion order, triggers written as plain SQL or as PL/pgSQL
 * functions, bill numbers on shared databases, and whole-database text dumps that can be compared
 * before and after a step.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <cmath>

// The box is logged before it is answered. The script is used front first, so answer(true) then
// answer(false) answers the next two questions Yes and No, and a third question gets the default
// No.
bool ScriptedPrompter::askYesNo(const QString &caption, const QString &text)
{
    shown.push_back({QStringLiteral("question"), caption, text});
    bool yes = false;
    if (!yesNo.empty()) {
        yes = yesNo.front();
        yesNo.pop_front();
    }
    // The hook runs after the answer is taken but before it is returned, so the code it starts
    // sees the script already used up. An empty function is skipped.
    if (whenAnswered)
        whenAnswered();
    return yes;
}

// Unlike a question, an input with nothing scripted returns false and leaves value untouched. The
// box is still logged, with its label stored in the text slot.
bool ScriptedPrompter::inputText(const QString &caption, const QString &label, QString &value)
{
    shown.push_back({QStringLiteral("input"), caption, label});
    if (inputs.empty())
        return false;
    value = inputs.front();
    inputs.pop_front();
    return true;
}

// Entries keep the order the boxes were shown in. Kinds are compared exactly, including case.
QStringList ScriptedPrompter::texts(const QString &kind) const
{
    QStringList result;
    for (const Shown &s : shown)
        if (s.kind == kind)
            result.append(s.text);
    return result;
}

// An unset or empty host variable means no server, and every shop then uses a SQLite file.
// qEnvironmentVariableIntValue gives 0 when the port variable is unset or not a number. The user
// has a default. The database named here is the server's maintenance database, which callers
// replace with the shop's own.
std::optional<ServerAddress> testServer()
{
    const QString host = qEnvironmentVariable("SHOPPOS_TEST_PGHOST");
    if (host.isEmpty())
        return std::nullopt;
    ServerAddress server;
    server.host = host;
    server.port = qEnvironmentVariableIntValue("SHOPPOS_TEST_PGPORT");
    server.user = qEnvironmentVariable("SHOPPOS_TEST_PGUSER", QStringLiteral("shoppos"));
    server.name = QStringLiteral("postgres");
    return server;
}

namespace {

// Runs one statement on the test server's maintenance database (creating
// and dropping the shops' databases cannot run inside one of them).
void onMaintenanceDatabase(const QString &sql)
{
    // Called only after testServer() has returned a server. A connection name that is new on each
    // call keeps this connection from clashing with any other connection open in the process.
    const ServerAddress server = *testServer();
    const QString name = QStringLiteral("shoppos-test-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(server.name);
        // qFatal ends the whole test program here, not just one test.
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        if (!query.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TestShop::TestShop()
{
    // QTemporaryDir makes the folder in its constructor and deletes it, with everything in it,
    // when the shop is destroyed. If it is not valid, no folder was made.
    if (!m_dir.isValid())
        qFatal("cannot create a temporary program folder");
    // With a server, each shop gets its own new database, so tests never see each other's rows.
    // Id128 writes the UUID as 32 lowercase hex digits without braces or hyphens, so the whole
    // name stays a plain unquoted identifier.
    if (const auto server = testServer()) {
        // The name is made here, never typed by anyone.
        m_serverDatabase = QStringLiteral("shoppos_test_") + QUuid::createUuid().toString(QUuid::Id128);
        onMaintenanceDatabase(QStringLiteral("create database ") + m_serverDatabase);
        // The target keeps the server's address but names the new database in place of the
        // maintenance database. The middle member is left empty.
        DatabaseTarget target{EngineKind::Postgres, {}, *server};
        target.server.name = m_serverDatabase;
        m_db = std::make_unique<Database>(target);
    } else {
        // Without a server, the database is the file saldate.db inside the temporary folder.
        m_db = std::make_unique<Database>(folder() + QStringLiteral("saldate.db"));
    }
    // The receipt layouts, as the build puts them into the program folder:
    // a settled bill's receipt is drawn from them.
    QDir().mkpath(folder() + QStringLiteral("rtf"));
    // Both layouts are copied from a folder fixed when the tests are built. QFile::copy fails if
    // the destination exists, and in a fresh folder it does not.
    for (const char *name : {"sale_report.rtf", "sale_report1.rtf"})
        if (!QFile::copy(QStringLiteral(SHOPPOS_LAYOUTS_DIR "/") + QLatin1String(name),
                         folder() + QStringLiteral("rtf/") + QLatin1String(name)))
            qFatal("cannot copy the receipt layout %s", name);
}

TestShop::~TestShop()
{
    // The shop's connection is closed first. `with (force)` ends any other session still on the
    // database, such as one opened from target() for a second till, so the drop can go ahead.
    m_db.reset();
    if (onServer())
        onMaintenanceDatabase(QStringLiteral("drop database if exists ") + m_serverDatabase
                              + QStringLiteral(" with (force)"));
}

// The server address is read again from the environment instead of being stored. Without a server,
// the database name stays empty.
DatabaseTarget TestShop::target() const
{
    DatabaseTarget target{EngineKind::Postgres, {}, testServer().value_or(ServerAddress{})};
    target.server.name = m_serverDatabase;
    return target;
}

// Truncate replaces any earlier main.ini, so each call must write the whole file.
void TestShop::writeIni(const QByteArray &content) const
{
    QFile file(folder() + QStringLiteral("main.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write main.ini");
    // A shop on the test server keeps naming its database.
    file.write(content);
}

qint64 TestShop::addBrand(const QString &name)
{
    return m_db->insert(QStringLiteral("insert into class_info(c_name) values(?)"), {name});
}

qint64 TestShop::addGoods(const QString &name, const QString &key, qint64 brand, const QString &type,
                          const QString &color, const QVariant &size, double price, const QString &barcode)
{
    return m_db->insert(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_color,g_style,s_price,barcode) "
                                       "values(?,?,?,?,?,?,?,?)"),
                        {name, key, brand, type, color, size, price, barcode});
}

// Deleting and then inserting leaves exactly one stock row with the given amount, whether or not
// the goods had one before.
void TestShop::setStock(qint64 goodsId, double amount)
{
    m_db->execute(QStringLiteral("delete from goods_store where g_id=?"), {goodsId});
    m_db->execute(QStringLiteral("insert into goods_store(g_id,sg_amount) values(?,?)"), {goodsId, amount});
}

QVariant TestShop::stock(qint64 goodsId)
{
    return m_db->scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {goodsId});
}

QString insertionOrder(Database &db)
{
    return db.engine() == EngineKind::Postgres ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// Values are joined without quoting, so a value that holds a comma looks like two values. No rows
// give an empty string, and a NULL first column gives an empty item.
QString joinedValues(Database &db, const QString &sql, const Params &params)
{
    QStringList values;
    for (const QSqlRecord &row : db.rows(sql, params))
        values << row.value(0).toString();
    return values.join(u',');
}

// The arguments are pasted into the SQL text unchanged, so `condition` and `event` must be SQL
// written for the engine in use, and `message` ends up inside single quotes. On SQLite, the WHEN
// clause and raise(abort) fail the statement. On PostgreSQL, a function named after the trigger
// checks each row.
void injectFault(Database &db, const QString &name, const QString &event, const QString &condition,
                 const QString &message)
{
    if (db.engine() == EngineKind::Sqlite) {
        db.execute(QStringLiteral("create trigger %1 %2 when %3 begin select raise(abort,'%4'); end")
                       .arg(name, event, condition, message));
        return;
    }
    // The function is named from the trigger, name plus _fault, so each fault needs a name not yet
    // used on the database. Returning new lets the row go on unchanged when the condition is
    // false.
    db.execute(QStringLiteral("create function %1_fault() returns trigger language plpgsql as $$ begin "
                              "if %2 then raise exception '%3'; end if; return new; end $$")
                   .arg(name, condition, message));
    db.execute(QStringLiteral("create trigger %1 %2 for each row execute function %1_fault()").arg(name, event));
}

// Same two shapes as injectFault, without a condition. On both engines the statement runs once for
// each row the event touches. On PostgreSQL the function named name_run must not exist yet.
void addTrigger(Database &db, const QString &name, const QString &event, const QString &statement)
{
    if (db.engine() == EngineKind::Sqlite) {
        db.execute(QStringLiteral("create trigger %1 %2 begin %3; end").arg(name, event, statement));
        return;
    }
    db.execute(QStringLiteral("create function %1_run() returns trigger language plpgsql as $$ begin "
                              "%2; return new; end $$")
                   .arg(name, statement));
    db.execute(QStringLiteral("create trigger %1 %2 for each row execute function %1_run()").arg(name, event));
}

// Only values that come back as doubles get the number rule. A whole number gets one decimal, so
// 50 becomes "50.0". Any other number keeps at most 15 significant digits, so 55.5 stays "55.5"
// and 0.1+0.2 shows as "0.3" instead of its binary tail. Every other type goes through toString,
// so NULL gives an empty cell.
QVariantList rowTexts(Database &db, const QString &sql, const QString &separator)
{
    QVariantList texts;
    for (const QSqlRecord &row : db.rows(sql)) {
        QStringList cells;
        for (int i = 0; i < row.count(); ++i) {
            const QVariant value = row.value(i);
            if (value.typeId() == QMetaType::Double) {
                const double number = value.toDouble();
                cells << (number == std::floor(number) ? QString::number(number, 'f', 1) : QString::number(number, 'g', 15));
            } else {
                cells << value.toString();
            }
        }
        texts << cells.join(separator);
    }
    return texts;
}

// On a shared database the till number is added as at least two digits, padded with zeros. For
// example, time number "12345" with till 1 gives "1234501", and till 123 would give "12345123".
// Otherwise the time number is returned unchanged.
QString tillBillNumber(Database &db, const QString &timeNumber)
{
    return db.engineInfo().isShared() ? timeNumber + QStringLiteral("%1").arg(db.till(), 2, 10, QLatin1Char('0'))
                                      : timeNumber;
}

// On PostgreSQL a trigger name belongs to its table, so the drop must name the table. On SQLite
// trigger names are global. Only the trigger is dropped; the function made with it on PostgreSQL
// stays.
void dropTrigger(Database &db, const QString &name, const QString &table)
{
    if (db.engine() == EngineKind::Sqlite)
        db.execute(QStringLiteral("drop trigger %1").arg(name));
    else
        db.execute(QStringLiteral("drop trigger %1 on %2").arg(name, table));
}

namespace {

// The same dump of a database on a server: its tables by name, each row in
// the order of all its columns (a server table has no rowid).
QStringList dumpServerTables(Database &db)
{
    QStringList out;
    // Only base tables of the current schema are dumped, in name order, leaving out the table
    // named shoppos_schema. Views and tables of other schemas are not read.
    const auto tables = db.rows(QStringLiteral("select table_name from information_schema.tables "
                                               "where table_schema=current_schema() and table_type='BASE TABLE' "
                                               "and table_name<>'shoppos_schema' order by table_name"));
    for (const QSqlRecord &table : tables) {
        const QString name = table.value(0).toString();
        out << u'[' + name + u']';
        // The column count builds an order by every column position in turn, so three columns give
        // "order by 1,2,3". The same rows then dump alike whatever physical order the server keeps
        // them in.
        const int columns = db.scalar(QStringLiteral("select count(*) from information_schema.columns "
                                                     "where table_schema=current_schema() and table_name=?"),
                                      {name})
                                .toInt();
        QStringList order;
        for (int i = 1; i <= columns; ++i)
            order << QString::number(i);
        for (const QSqlRecord &row : db.rows(QStringLiteral("select * from \"") + name + QStringLiteral("\" order by ")
                                             + order.join(u','))) {
            QStringList cells;
            for (int i = 0; i < row.count(); ++i)
                cells << (row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
            out << cells.join(u'|');
        }
    }
    return out;
}

} // namespace

QStringList dumpTables(Database &db)
{
    // The SQLite query keeps every table except virtual tables and any table whose name is a
    // virtual table's name followed by an underscore. The escaped underscore is matched literally,
    // so for a virtual table x, the table x_data is skipped but xdata is kept.
    if (db.engine() == EngineKind::Postgres)
        return dumpServerTables(db);
    QStringList out;
    const auto tables = db.rows(QStringLiteral(
        "select name from sqlite_master t where type='table' and sql not like 'create virtual table%' "
        "and not exists (select 1 from sqlite_master v where v.sql like 'create virtual table%' "
        "and t.name like v.name || '\\_%' escape '\\') order by name"));
    for (const QSqlRecord &table : tables) {
        const QString name = table.value(0).toString();
        out << u'[' + name + u']';
        // The name comes from the schema itself, not from anyone's typing.
        for (const QSqlRecord &row : db.rows(QStringLiteral("select * from \"") + name + QStringLiteral("\" order by rowid"))) {
            QStringList cells;
            for (int i = 0; i < row.count(); ++i)
                cells << (row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
            out << cells.join(u'|');
        }
    }
    return out;
}
