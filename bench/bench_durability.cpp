// What it costs that saldate.db alone always holds every committed sale: the
// time of one checkout (the settle's transaction) and of one line save, with
// the program's settings (WAL, full syncs, the log moved into the file after
// each commit) against WAL left to checkpoint every 1000 pages (the engine's
// default) and against a rollback journal. Not a test: run
// build/bench/bench_durability [bills] and read the figures.

#include "billwriter.h"
#include "database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double settleMedian = 0;
    double settleMean = 0;
    double lineMedian = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Figures run(int bills, const QString &setup)
{
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-XXXXXX")); // on the disk, not in memory
    Database db(dir.filePath(QStringLiteral("saldate.db")));
    for (const QString &pragma : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        db.execute(pragma);
    billwriter::fillShop(db);
    std::vector<double> settles;
    std::vector<double> lines;
    const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < bills; ++i) {
        const QString bill = billwriter::nextBillNumber(db);
        QElapsedTimer timer;
        timer.start();
        billwriter::writeOpenBill(db, bill, i, when);
        lines.push_back(timer.nsecsElapsed() / 1e6 / billwriter::kLinesPerBill);
        timer.restart();
        billwriter::settleBill(db, bill, i % 2, when);
        settles.push_back(timer.nsecsElapsed() / 1e6);
    }
    Figures f;
    f.settleMedian = median(settles);
    for (double s : settles)
        f.settleMean += s / settles.size();
    f.lineMedian = median(lines);
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int bills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::printf("%d bills of %d lines each, in ms\n", bills, billwriter::kLinesPerBill);
    std::printf("%-52s %10s %10s %12s\n", "", "checkout", "(mean)", "line save");
    const struct {
        const char *name;
        const char *pragmas;
    } setups[] = {
        {"program: WAL, synchronous=FULL, checkpoint each commit", ""},
        {"WAL, synchronous=FULL, checkpoint every 1000 pages", "PRAGMA wal_autocheckpoint=1000"},
        {"rollback journal, synchronous=FULL", "PRAGMA journal_mode=DELETE"},
    };
    for (const auto &s : setups) {
        const Figures f = run(bills, QString::fromLatin1(s.pragmas));
        std::printf("%-52s %10.3f %10.3f %12.3f\n", s.name, f.settleMedian, f.settleMean, f.lineMedian);
    }
    return 0;
}
