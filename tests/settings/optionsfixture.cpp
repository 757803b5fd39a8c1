/*
 * Builds a fresh shop for the settings tests and the shell that runs over it. The constructor may
 * first write the given ini text into the shop folder, then loads Options from that folder's
 * main.ini and builds the Shell from the shop's database, the clock, the prompter and those
 * options. After a test has driven the shell, configLines reads back the [config] section of the
 * shell's ini file, dump captures the settings tables, and addCard seeds card rows directly.
 */
#include "optionsfixture.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QtTest>

void showActive(QWidget *page)
{
    // A fixed size keeps the page's layout the same on every run.
    page->resize(1200, 760);
    page->show();
    QApplication::setActiveWindow(page);
    // A timeout only warns, so the test goes on and any focus check that depends on activation
    // fails there instead.
    if (!QTest::qWaitForWindowActive(page))
        qWarning("the page did not become active");
}

OptionsFixture::OptionsFixture(const QByteArray &ini)
{
    // With empty text nothing is written, and main.ini is loaded as the new shop already has it.
    if (!ini.isEmpty())
        shop.writeIni(ini);
    // The folder is joined straight to the file name, so it must already end in a separator; the
    // options have to be loaded here because the shell takes them when it is built.
    const Options options = Options::load(IniFile(shop.folder() + QStringLiteral("main.ini")));
    shell = std::make_unique<Shell>(shop.db(), clock, prompter, options, shop.folder());
}

QStringList OptionsFixture::configLines() const
{
    QFile file(shell->iniPath());
    // An absent or unreadable file gives the same empty list as an empty section.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    bool inConfig = false;
    // Lines are split only on CRLF and blank lines are dropped; each header switches the flag, and
    // only an exact "[config]" header turns it on.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            inConfig = line == QStringLiteral("[config]");
        else if (inConfig)
            lines.append(line);
    }
    return lines;
}

QStringList OptionsFixture::dump()
{
    QStringList out;
    // Each table name is followed by one line per row, with the cells joined by '|'. A table with
    // no rows shows just its name.
    for (const char *table : {"rate_info", "saler_name", "vip_name", "vip_info", "m_to_s"}) {
        out << QString::fromLatin1(table);
        // The table names are this file's own, not anyone's typing.
        for (const QSqlRecord &r : db().rows(QStringLiteral("select * from ") + QString::fromLatin1(table))) {
            QStringList cells;
            for (int i = 0; i < r.count(); ++i)
                cells << r.value(i).toString();
            out << cells.join(u'|');
        }
    }
    return out;
}

void OptionsFixture::addCard(qint64 id, const QString &number, const QString &holder, const QString &state,
                             const QString &startDate, bool usable, double score)
{
    // The eleven placeholders bind in column order; usable becomes 1 or 0 in is_ok, while the rate
    // of 0.8, the level name and the phone number are the same for every card.
    db().execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_rate,v_num,v_static,c_name,c_mib,c_memo,"
                                "been_score,score_start_date,is_ok) values(?,?,?,?,?,?,?,?,?,?,?)"),
                 {id, QStringLiteral("金卡"), 0.8, number, state, holder, QStringLiteral("13800000000"), QString(),
                  score, startDate, usable ? 1 : 0});
}
