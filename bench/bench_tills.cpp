// Two tills settling at once on one PostgreSQL database, beside one till on
// saldate.db: each till saves its open bills line by line and settles them
// through the checkout's own service, all on the same three variants (so
// the tills wait for each other's stock rows). Afterwards every bill, line,
// payment, stock movement and score is audited. Not a test: run
//   build/bench/bench_tills --pghost DIR --pgport PORT [--bills N]
// against a server where the user may create databases (scripts/pg-throwaway
// starts one), and read the figures.

#include "billwriter.h"
#include "database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <cstdio>

namespace {

// Runs one statement on the server's maintenance database.
bool onMaintenance(const ServerAddress &server, const QString &sql)
{
    const QString name = QStringLiteral("bench-admin-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.user);
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(sql);
            if (!ok)
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// One till's bills: bill i of till t is numbered by its second and the till.
void runTill(Database &db, int bills, int till, const QDateTime &start, std::atomic<int> &failures)
{
    for (int i = 0; i < bills; ++i) {
        const QDateTime at = start.addSecs(i);
        const QString bill = at.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("%1").arg(till, 2, 10, QLatin1Char('0'));
        const QString when = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        try {
            billwriter::writeOpenBill(db, bill, i + till, when);
            // Every tenth bill a member's, every seventh paid by two methods.
            if (!billwriter::settleBill(db, bill, i % 10 == 0 ? 1 : 0, when, i % 7 == 0))
                ++failures;
        } catch (const DbError &e) {
            std::fprintf(stderr, "till %d bill %s: %s\n", till, qPrintable(bill), e.what());
            ++failures;
        }
    }
}

struct Result {
    double seconds = 0;
    int failures = 0;
    QStringList problems;
    billwriter::Counts counts;
};

Result report(Database &db, double seconds, int failures)
{
    return {seconds, failures, billwriter::audit(db), billwriter::count(db)};
}

void print(const char *name, int bills, const Result &r)
{
    std::printf("%-34s %6d bills %8.2f s %8.1f bills/s  %d failed, %d settled (%d split), %d open, audit: %s\n", name,
                bills, r.seconds, bills / r.seconds, r.failures, r.counts.settled, r.counts.split, r.counts.open,
                r.problems.isEmpty() ? "all accounted for" : qPrintable(r.problems.mid(0, 5).join(QStringLiteral("; "))));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("pghost"), QStringLiteral("server host or socket folder"), QStringLiteral("host")});
    parser.addOption({QStringLiteral("pgport"), QStringLiteral("server port"), QStringLiteral("port"), QStringLiteral("5432")});
    parser.addOption({QStringLiteral("pguser"), QStringLiteral("user"), QStringLiteral("user"), qEnvironmentVariable("USER")});
    parser.addOption({QStringLiteral("bills"), QStringLiteral("bills per till"), QStringLiteral("n"), QStringLiteral("1000")});
    parser.process(app);
    const int bills = std::max(1, parser.value(QStringLiteral("bills")).toInt());
    const QDateTime start(QDate(2026, 12, 13), QTime(9, 0));

    // One till on saldate.db, the same number of bills as both tills together.
    {
        QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX")); // on the disk
        Database db(dir.filePath(QStringLiteral("saldate.db")));
        billwriter::fillShop(db);
        std::atomic<int> failures = 0;
        QElapsedTimer timer;
        timer.start();
        runTill(db, 2 * bills, 1, start, failures);
        print("one till, saldate.db", 2 * bills, report(db, timer.nsecsElapsed() / 1e9, failures));
    }

    if (!parser.isSet(QStringLiteral("pghost"))) {
        std::printf("no --pghost: the two tills on PostgreSQL were not run\n");
        return 0;
    }
    ServerAddress server;
    server.host = parser.value(QStringLiteral("pghost"));
    server.port = parser.value(QStringLiteral("pgport")).toInt();
    server.user = parser.value(QStringLiteral("pguser"));
    server.name = QStringLiteral("shoppos_bench_") + QUuid::createUuid().toString(QUuid::Id128);
    if (!onMaintenance(server, QStringLiteral("create database ") + server.name))
        return 1;
    int code = 0;
    {
        const DatabaseTarget target{EngineKind::Postgres, {}, server};
        Database shop(target);  // creates the schema; its audit runs at the end
        billwriter::fillShop(shop);
        std::atomic<int> failures = 0;
        QElapsedTimer timer;
        timer.start();
        QList<QThread *> tills;
        for (int till = 2; till <= 3; ++till) {
            tills << QThread::create([&, till] {
                DatabaseSetup setup;
                setup.till = till;
                Database db(target, setup);
                runTill(db, bills, till, start, failures);
            });
            tills.last()->start();
        }
        for (QThread *till : tills) {
            till->wait();
            delete till;
        }
        const Result both = report(shop, timer.nsecsElapsed() / 1e9, failures);
        print("two tills at once, PostgreSQL", 2 * bills, both);
        if (both.failures > 0 || !both.problems.isEmpty() || both.counts.settled != 2 * bills)
            code = 1;
    }
    onMaintenance(server, QStringLiteral("drop database ") + server.name + QStringLiteral(" with (force)"));
    return code;
}
