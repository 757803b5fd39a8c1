// A shutdown's SIGTERM, Ctrl+C's SIGINT and a lost terminal's SIGHUP reach
// the event loop as a request to quit, and the program goes on running until
// it acts on it.

#include "quitsignals.h"

#include <QSignalSpy>
#include <QtTest>
#include <csignal>

class QuitSignalsTest : public QObject {
    Q_OBJECT
private slots:
    void signalBecomesQuitRequest_data();
    void signalBecomesQuitRequest();
    void onlyOneAtATime();
};

void QuitSignalsTest::signalBecomesQuitRequest_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "SIGHUP";
}

void QuitSignalsTest::signalBecomesQuitRequest()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);
    QuitSignals signals_;
    QSignalSpy spy(&signals_, &QuitSignals::quitRequested);
    QCOMPARE(::raise(signalNumber), 0); // this process lives on: the handler only notes it
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), signalNumber);
    QCOMPARE(QuitSignals::signalName(signalNumber), name);
    QCOMPARE(::raise(signalNumber), 0);
    QTRY_COMPARE(spy.count(), 2);
}

void QuitSignalsTest::onlyOneAtATime()
{
    QuitSignals first;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, QuitSignals());
}

QTEST_GUILESS_MAIN(QuitSignalsTest)
#include "tst_quitsignals.moc"
