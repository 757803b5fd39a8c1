// The real program, told to stop by the system: SIGTERM, SIGINT and SIGHUP
// close it the way the exit button does (open bills cleared, settled ones
// kept, the database closed cleanly), also while a box is on screen.

#include "database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {

QString logText(const QString &folder)
{
    QFile file(folder + "log/shoppos.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A program folder of its own: the program, its pictures and layouts.
void makeProgramFolder(const QString &folder)
{
    const QString app = QStringLiteral(SHOPPOS_APP_DIR) + '/';
    QVERIFY(QFile::copy(app + "shoppos", folder + "shoppos"));
    QVERIFY(QDir().mkpath(folder + "skin"));
    QVERIFY(QFile::copy(app + "skin/b3.jpg", folder + "skin/b3.jpg"));
    QVERIFY(QDir().mkpath(folder + "rtf"));
    for (const QString &name : QDir(app + "rtf").entryList(QDir::Files))
        QVERIFY(QFile::copy(app + "rtf/" + name, folder + "rtf/" + name));
}

// Starts the program of `folder`, offscreen.
void startProgram(QProcess &program, const QString &folder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder + "shoppos", {});
    QVERIFY(program.waitForStarted());
}

} // namespace

class ShutdownTest : public QObject {
    Q_OBJECT
private slots:
    void signalClosesAsTheExitButton_data();
    void signalClosesAsTheExitButton();
    void signalOnABoxBeforeTheWindow();
    void secondProgramOnTheFolderLeavesTheFirstAlone();
};

void ShutdownTest::signalClosesAsTheExitButton_data()
{
    QTest::addColumn<int>("signalNumber");
    // The start backup fails and says so in a box over the window.
    QTest::addColumn<bool>("boxAtStart");
    for (const auto &[name, number] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
        QTest::addRow("%s while running", name) << int(number) << false;
        QTest::addRow("%s on a box at start", name) << int(number) << true;
    }
}

void ShutdownTest::signalClosesAsTheExitButton()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, boxAtStart);
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    makeProgramFolder(folder);
    {
        Database db(folder + "saldate.db");
        db.execute("insert into checkout_info(ck_no,ck_total,is_ok) values('20261212090000',88,1)");
        db.execute("insert into saled_info(ck_no,g_id,s_amount,is_ok,s_memo) values('20261212090000',1,1,1,'结帐完成')");
        db.execute("insert into saled_info(ck_no,g_id,s_amount,s_memo) values('20261213100000',1,2,'预销售记录')");
    }
    if (boxAtStart) {
        QFile blocker(folder + "backup"); // a file where the backup folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }

    QProcess program;
    startProgram(program, folder);
    const QString ready = boxAtStart ? QStringLiteral("备份: 失败") : QStringLiteral("主窗口已显示");
    QTRY_VERIFY_WITH_TIMEOUT(logText(folder).contains(ready), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString log = logText(folder);
    QVERIFY2(log.contains(QStringLiteral("收到 %1").arg(signalNumber == SIGTERM ? "SIGTERM"
                                                       : signalNumber == SIGINT ? "SIGINT" : "SIGHUP")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("程序关闭")), qPrintable(log));
    // The database was closed cleanly: its log file is gone.
    QVERIFY(!QFile::exists(folder + "saldate.db-wal"));
    Database db(folder + "saldate.db");
    QCOMPARE(db.scalar("select count(*) from checkout_info").toInt(), 1);
    QCOMPARE(db.scalar("select count(*) from saled_info where is_ok=1").toInt(), 1);
    // As the exit button does: the open bill is cleared.
    QCOMPARE(db.scalar("select count(*) from saled_info where is_ok=0").toInt(), 0);
}

void ShutdownTest::signalOnABoxBeforeTheWindow()
{
    // A file that is not the shop's database is refused in a box before the
    // window exists; a signal then ends the program there, the file as it was.
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    makeProgramFolder(folder);
    const QByteArray foreign(4096, 'x');
    {
        QFile file(folder + "saldate.db");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(foreign);
    }
    QProcess program;
    startProgram(program, folder);
    QTRY_VERIFY_WITH_TIMEOUT(logText(folder).contains(QStringLiteral("数据库不能使用")), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString log = logText(folder);
    QVERIFY2(log.contains(QStringLiteral("程序没有启动")), qPrintable(log));
    QFile file(folder + "saldate.db");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == foreign);
}

void ShutdownTest::secondProgramOnTheFolderLeavesTheFirstAlone()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + '/';
    makeProgramFolder(folder);
    QProcess first;
    startProgram(first, folder);
    QTRY_VERIFY_WITH_TIMEOUT(logText(folder).contains(QStringLiteral("主窗口已显示")), 30000);
    // The first program's open bill, as its counter writes it.
    {
        Database db(folder + "saldate.db");
        db.execute("insert into saled_info(ck_no,g_id,s_amount,s_memo) values('20261213100000',1,2,'预销售记录')");
    }

    // The second is refused in a box before it opens the database; its
    // close (here by a signal on the box) touches nothing of the first.
    QProcess second;
    startProgram(second, folder);
    QTRY_VERIFY_WITH_TIMEOUT(logText(folder).contains(QStringLiteral("本次启动被拒绝")), 30000);
    QCOMPARE(::kill(static_cast<pid_t>(second.processId()), SIGTERM), 0);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(first.state(), QProcess::Running);
    {
        Database db(folder + "saldate.db");
        QCOMPARE(db.scalar("select count(*) from saled_info where is_ok=0").toInt(), 1);
    }
    QCOMPARE(logText(folder).count(QStringLiteral("主窗口已显示")), 1);

    QCOMPARE(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    // Once the first has closed, the folder starts again.
    QVERIFY(!QFile::exists(folder + "shoppos.lock"));
}

QTEST_GUILESS_MAIN(ShutdownTest)
#include "tst_shutdown.moc"
