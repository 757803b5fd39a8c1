// The program the crash test kills: it opens a shop's saldate.db the way the
// program does and then, until it is killed, saves open bills line by line
// and settles them, every second one with the member card and every third
// one split between cash and Alipay. It says "ready"
// once the database is open.

#include "billwriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <saldate.db>\n", argv[0]);
        return 2;
    }
    Database db(QString::fromLocal8Bit(argv[1]));
    std::printf("ready\n");
    std::fflush(stdout);
    for (int i = 0;; ++i) {
        const QString bill = billwriter::nextBillNumber(db);
        const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        billwriter::writeOpenBill(db, bill, i, when);
        billwriter::settleBill(db, bill, i % 2 == 0 ? 1 : 0, when, i % 3 == 0);
    }
}
