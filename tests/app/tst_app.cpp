// The options file and the run-wide rules of the shell: reading main.ini,
// writing one key, the title, amount texts, card enabling and the close.

#include "funlib.h"
#include "options.h"
#include "shopfolder.h"
#include "shell.h"
#include "testsupport.h"

#include <QtTest>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty array, which no expected content matches.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT
private slots:
    void missingFileGivesDefaults();
    void readingRules_data();
    void readingRules();
    void gbkFileIsRead();
    void writeOneKeyKeepsTheRest();
    void writeKeepsGbkEncoding();
    void titleAndAmounts_data();
    void titleAndAmounts();
    void dueCardsAreEnabled();
    void closeDeletesOpenLinesOnly();
    void copiedFolderIsItsOwnShop();
    void installedProgramKeepsItsShopInTheUserData();
    void markedInstallIsNeverTheShop();
};

void AppTest::missingFileGivesDefaults()
{
    // The new temporary folder holds no main.ini, so every option is expected at its default.
    QTemporaryDir dir;
    const IniFile ini(dir.filePath("main.ini"));
    QVERIFY(!ini.exists());
    const Options o = Options::load(ini);
    QCOMPARE(o.type, QStringLiteral("简约"));
    QVERIFY(!o.vipscore);
    QVERIFY(!o.admin);
    QVERIFY(o.can_modidy);
    QVERIFY(o.sale_to_one);
    QVERIFY(!o.print_null);
    QVERIFY(!o.print_ticket);
    QVERIFY(!o.overflow_store);
    QCOMPARE(o.page_copies, 2.0);
    QCOMPARE(o.page_left, 1.3);
    QCOMPARE(o.page_right, 2.0);
    QCOMPARE(o.page_top, 2.5);
    QCOMPARE(o.page_bottom, 6.35);
    QCOMPARE(o.report_type, 0.0);
    QCOMPARE(o.checkup_type, 0);
    QCOMPARE(o.title_width, 70);
    QVERIFY(!QFile::exists(dir.filePath("main.ini"))); // reading never creates it
}

void AppTest::readingRules_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("checkup");
    QTest::addColumn<double>("left");
    QTest::addColumn<QString>("type");

    // Each row gives the ini bytes and the admin, checkup_type, page_left and type they should
    // load to. 1.3 and the type in most rows are the defaults, so a row expecting them means the
    // key was ignored or rejected.
    QTest::newRow("ones") << QByteArray("[config]\nadmin=1\ncheckup_type=2\npage_left=0.5\n") << true << 2 << 0.5
                          << QStringLiteral("简约");
    QTest::newRow("any non-zero integer is true") << QByteArray("[config]\nadmin=7\n") << true << 0 << 1.3
                                                  << QStringLiteral("简约");
    QTest::newRow("zero is false") << QByteArray("[config]\nadmin=0\n") << false << 0 << 1.3 << QStringLiteral("简约");
    // A value that does not parse falls back to that key's default, not to zero: page_left "abc"
    // reads as 1.3.
    QTest::newRow("text gives defaults") << QByteArray("[config]\nadmin=yes\ncheckup_type=x\npage_left=abc\n")
                                         << false << 0 << 1.3 << QStringLiteral("简约");
    QTest::newRow("fraction is no integer") << QByteArray("[config]\ncheckup_type=1.5\n") << false << 0 << 1.3
                                            << QStringLiteral("简约");
    // Section and key names are expected to match without regard to case, blanks around key and
    // value to be trimmed, and CRLF line ends to be read.
    QTest::newRow("case and blanks, CRLF") << QByteArray("[CONFIG]\r\n Admin = 1 \r\nCHECKUP_TYPE=3\r\n[System]\r\ntype=旗舰\r\n")
                                           << true << 3 << 1.3 << QStringLiteral("旗舰");
    // A key only counts in its own section: admin under [system] leaves admin false.
    QTest::newRow("key in another section") << QByteArray("[system]\nadmin=1\n") << false << 0 << 1.3
                                            << QStringLiteral("简约");
    // An unknown mode would make every bill 0: it reads as the default.
    QTest::newRow("unknown mode reads as 0") << QByteArray("[config]\ncheckup_type=7\n") << false << 0 << 1.3
                                             << QStringLiteral("简约");
    QTest::newRow("negative mode reads as 0") << QByteArray("[config]\ncheckup_type=-1\n") << false << 0 << 1.3
                                              << QStringLiteral("简约");
}

void AppTest::readingRules()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, admin);
    QFETCH(int, checkup);
    QFETCH(double, left);
    QFETCH(QString, type);
    TestShop shop;
    // The row's bytes become the shop's main.ini, which is then loaded through IniFile.
    shop.writeIni(ini);
    const Options o = Options::load(IniFile(shop.folder() + "main.ini"));
    QCOMPARE(o.admin, admin);
    QCOMPARE(o.checkup_type, checkup);
    QCOMPARE(o.page_left, left);
    QCOMPARE(o.type, type);
}

void AppTest::gbkFileIsRead()
{
    TestShop shop;
    // The file is written in GBK; IniFile is expected to detect that and still read the Chinese
    // type and vipscore.
    shop.writeIni(fun_lib::to_gbk(QStringLiteral("[system]\r\ntype=豪华\r\n[config]\r\nvipscore=1\r\n")));
    const IniFile ini(shop.folder() + "main.ini");
    QVERIFY(ini.isGbk());
    const Options o = Options::load(ini);
    QCOMPARE(o.type, QStringLiteral("豪华"));
    QVERIFY(o.vipscore);
}

void AppTest::writeOneKeyKeepsTheRest()
{
    TestShop shop;
    // The file starts with a comment line and has two sections. The writes below change a key, add
    // a key to an existing section, and add a new section.
    shop.writeIni("; shop options\n[system]\ntype=简约\n[config]\nadmin=1\npage_left=1.3\n");
    {
        IniFile ini(shop.folder() + "main.ini");
        ini.writeFloat("config", "page_left", 0.8);
        ini.writeBool("config", "vipscore", true);
        ini.writeInteger("newsection", "n", 5);
    }
    const IniFile again(shop.folder() + "main.ini");
    QCOMPARE(again.value("system", "type"), QStringLiteral("简约"));
    QCOMPARE(again.value("config", "admin"), QStringLiteral("1"));
    // A float is expected to be written as plain "0.8", and a boolean as "1".
    QCOMPARE(again.value("config", "page_left"), QStringLiteral("0.8"));
    QCOMPARE(again.value("config", "vipscore"), QStringLiteral("1"));
    QCOMPARE(again.value("newsection", "n"), QStringLiteral("5"));
    QFile raw(shop.folder() + "main.ini");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray text = raw.readAll();
    QVERIFY(text.startsWith("; shop options"));
    // The new key joins its own section, before the next one.
    QVERIFY(text.indexOf("vipscore=1") < text.indexOf("[newsection]"));
}

void AppTest::writeKeepsGbkEncoding()
{
    TestShop shop;
    shop.writeIni(fun_lib::to_gbk(QStringLiteral("[system]\r\ntype=豪华\r\n")));
    // A key written into a GBK file must keep the file in GBK: the old text is still found as GBK
    // bytes, and the whole file is not valid UTF-8.
    IniFile(shop.folder() + "main.ini").writeBool("config", "admin", true);
    QFile raw(shop.folder() + "main.ini");
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(bytes.contains(fun_lib::to_gbk(QStringLiteral("豪华"))));
    QVERIFY(!fun_lib::is_valid_utf8(bytes));
}

void AppTest::titleAndAmounts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Each row gives the type and checkup mode, an amount, and the expected title and amount text.
    // Mode 0 keeps 12.13 as it is, mode 2 shows 2.5 as "3", and mode 3 shows 19.01 as "20". An
    // empty type drops out of the title, and the unknown mode 7 is expected to show 5 as "5.0".
    QTest::newRow("default") << QStringLiteral("简约") << 0 << 12.13 << QStringLiteral("禾川简约商铺POS系统") << "12.13";
    QTest::newRow("other type") << QStringLiteral("旗舰") << 2 << 2.5 << QStringLiteral("禾川旗舰商铺POS系统") << "3";
    QTest::newRow("mode 3") << QStringLiteral("") << 3 << 19.01 << QStringLiteral("禾川商铺POS系统") << "20";
    QTest::newRow("mode 7 reads as two decimals") << QStringLiteral("简约") << 7 << 5.0
                                                  << QStringLiteral("禾川简约商铺POS系统") << "5.0";
}

void AppTest::titleAndAmounts()
{
    QFETCH(QString, type);
    QFETCH(int, mode);
    QFETCH(double, amount);
    QFETCH(QString, title);
    QFETCH(QString, text);
    TestShop shop;
    // The FixedClock gives the fixed time that nowText is expected to show below.
    FixedClock clock;
    ScriptedPrompter prompter;
    Options o;
    o.type = type;
    o.checkup_type = mode;
    // The Options are filled in directly, not loaded, so only type and checkup_type differ from
    // their defaults.
    Shell shell(shop.db(), clock, prompter, o, shop.folder());
    QCOMPARE(shell.appTitle(), title);
    QCOMPARE(shell.amountText(money::fromDouble(amount)), text);
    QCOMPARE(shell.nowText(), QStringLiteral("2026-12-13 10:30:00"));
}

void AppTest::dueCardsAreEnabled()
{
    TestShop shop;
    Database &db = shop.db();
    // Each card is inserted disabled (is_ok=0) with its number as text, a state and a start date;
    // an empty QVariant stands for no start date.
    const auto card = [&](int id, const char *state, const QVariant &start) {
        db.execute("insert into vip_info(vip_id,v_num,v_static,score_start_date,is_ok) values(?,?,?,?,0)",
                   {id, QString::number(id), QString::fromUtf8(state), start});
    };
    card(1, "初次领用", "2026-12-13");  // today
    card(2, "初次领用", "2026-12-14");  // tomorrow
    card(3, "注销", "2020-01-01");      // cancelled
    card(4, "遗失会员卡", "2020-01-01"); // lost
    card(5, "再次激活", QVariant());     // no start date
    // Two of the five cards are expected to be enabled: card 1, due today, and card 5, which has
    // no start date. A start tomorrow is not due yet, and the cancelled and lost cards stay off
    // whatever their date.
    QCOMPARE(enableDueCards(db, QDate(2026, 12, 13)), 2);
    QStringList enabled;
    for (const QSqlRecord &r : db.rows("select vip_id from vip_info where is_ok=1 order by vip_id"))
        enabled << r.value(0).toString();
    QCOMPARE(enabled, QStringList({"1", "5"}));
}

void AppTest::closeDeletesOpenLinesOnly()
{
    TestShop shop;
    Database &db = shop.db();
    // A and B are open, C is closed, and D is inserted without is_ok; the test expects D deleted
    // along with A and B, leaving only C.
    db.execute("insert into saled_info(ck_no,is_ok) values('A',0),('B',0),('C',1)");
    db.execute("insert into saled_info(ck_no) values('D')");
    deleteOpenLines(db);
    QCOMPARE(joinedValues(db, "select ck_no from saled_info"), QStringLiteral("C"));
}

void AppTest::copiedFolderIsItsOwnShop()
{
    QTemporaryDir program;
    QTemporaryDir data;
    // A writable program folder with no install marker is expected to be the shop folder itself,
    // with a trailing slash; no shoppos folder is made under the user data.
    const QString shop = shopfolder::choose(program.path(), data.path());
    QCOMPARE(shop, QDir(program.path()).absolutePath() + u'/');
    QVERIFY(shopfolder::isPortable(program.path()));
    QVERIFY(!QDir(data.path() + QStringLiteral("/shoppos")).exists());
    // The write probe leaves nothing behind.
    QCOMPARE(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void AppTest::installedProgramKeepsItsShopInTheUserData()
{
    // Running as root, the read-only permission set below would not stop writes, so the folder
    // would not look installed.
    if (::geteuid() == 0)
        QSKIP("root writes to a read-only folder");
    QTemporaryDir root;
    const QString program = root.path() + QStringLiteral("/lib/shoppos");
    // The program folder ships one rtf and one skin file, and the shop folder chosen under the
    // data path is expected to receive copies of both.
    QVERIFY(QDir().mkpath(program + QStringLiteral("/rtf")));
    QVERIFY(QDir().mkpath(program + QStringLiteral("/skin")));
    for (const char *name : {"/rtf/sale_report.rtf", "/skin/b3.jpg"}) {
        QFile file(program + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("shipped");
    }
    // With only owner read and execute, the folder can be listed and entered but not written.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(program, readOnly));
    const QString data = root.path() + QStringLiteral("/data");

    QVERIFY(!shopfolder::isPortable(program));
    const QString shop = shopfolder::choose(program, data);
    QCOMPARE(shop, data + QStringLiteral("/shoppos/"));
    QCOMPARE(readAll(shop + QStringLiteral("rtf/sale_report.rtf")), QByteArray("shipped"));
    QCOMPARE(readAll(shop + QStringLiteral("skin/b3.jpg")), QByteArray("shipped"));

    // The owner's own layout is never overwritten by a later start.
    {
        QFile own(shop + QStringLiteral("rtf/sale_report.rtf"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        // The shop's copy is changed; a second choose must return the same folder and keep the
        // change.
        own.write("mine");
    }
    QCOMPARE(shopfolder::choose(program, data), shop);
    QCOMPARE(readAll(shop + QStringLiteral("rtf/sale_report.rtf")), QByteArray("mine"));
    // Write permission is given back so the temporary root can remove the folder's contents.
    QFile::setPermissions(program, readOnly | QFileDevice::WriteOwner);
}

void AppTest::markedInstallIsNeverTheShop()
{
    // Writable (an administrator's run), and still installed.
    QTemporaryDir program;
    QTemporaryDir data;
    // An empty marker file under installedMarker's name makes a writable folder count as
    // installed, so the shop goes to shoppos under the data path, which choose creates.
    QFile marker(program.filePath(shopfolder::installedMarker()));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(!shopfolder::isPortable(program.path()));
    QCOMPARE(shopfolder::choose(program.path(), data.path()), data.path() + QStringLiteral("/shoppos/"));
    QVERIFY(QDir(data.path() + QStringLiteral("/shoppos")).exists());
}

QTEST_GUILESS_MAIN(AppTest)
#include "tst_app.moc"
