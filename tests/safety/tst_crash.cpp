// The crash test: a program that saves and settles bills without pause on a
// real saldate.db is killed with SIGKILL at random moments, many times. After
// each kill the file must be sound and every bill either fully settled (its
// row, all its payment rows, all lines closed, stock and score moved once)
// or not settled at all.

#include "billwriter.h"
#include "database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class CrashTest : public QObject {
    Q_OBJECT
private slots:
    void killedWhileSettlingLeavesEveryBillWholeOrUntouched();
    void auditFindsABillWithoutAllItsPayments();
};

void CrashTest::auditFindsABillWithoutAllItsPayments()
{
    // What a kill between the payment rows would leave: the audit must see it.
    QTemporaryDir dir;
    Database db(dir.filePath("saldate.db"));
    billwriter::fillShop(db);
    const QString bill = billwriter::nextBillNumber(db);
    billwriter::writeOpenBill(db, bill, 1, QStringLiteral("2026-12-13 10:30:00"));
    QVERIFY(billwriter::settleBill(db, bill, 0, QStringLiteral("2026-12-13 10:30:00"), true));
    QCOMPARE(billwriter::audit(db), QStringList());
    QCOMPARE(billwriter::count(db).split, 1);
    db.execute("delete from checkout_pay where pay_method='支付宝'");
    QCOMPARE(billwriter::audit(db).size(), 1);
    db.execute("delete from checkout_pay");
    QCOMPARE(billwriter::audit(db), QStringList{QStringLiteral("bill %1 has no payment rows").arg(bill)});
}

void CrashTest::killedWhileSettlingLeavesEveryBillWholeOrUntouched()
{
    constexpr int kKills = 60;
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    {
        Database db(path);
        billwriter::fillShop(db);
    }
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int billsLeftOpen = 0;
    for (int round = 0; round < kKills; ++round) {
        QProcess settler;
        settler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        settler.start(QStringLiteral(CRASHSETTLER), {path});
        QVERIFY(settler.waitForStarted());
        QVERIFY(settler.waitForReadyRead(30000));
        QCOMPARE(settler.readLine().trimmed(), QByteArray("ready"));
        // A random moment into its work, then killed where it stands.
        QThread::usleep(random.bounded(500, 150000));
        settler.kill();
        QVERIFY(settler.waitForFinished());
        QCOMPARE(settler.exitStatus(), QProcess::CrashExit);

        Database db(path); // refuses a file that quick_check finds damaged
        const QStringList problems = billwriter::audit(db);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("kill %1 (seed %2): %3")
                                                    .arg(round)
                                                    .arg(seed)
                                                    .arg(problems.mid(0, 5).join(QStringLiteral("; ")))));
        billsLeftOpen = billwriter::count(db).open;
    }
    Database db(path);
    const billwriter::Counts counts = billwriter::count(db);
    qInfo("%d kills, %d bills settled (%d split), %d bills left open by the kills (seed %u)", kKills,
          counts.settled, counts.split, billsLeftOpen, seed);
    QVERIFY(counts.settled > 0);
    QVERIFY(counts.split > 0);
}

QTEST_GUILESS_MAIN(CrashTest)
#include "tst_crash.moc"
