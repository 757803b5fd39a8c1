// shoppos-dbtool: database work beside the program.
//
//   shoppos-dbtool copy <saldate.db> <program folder>
//       copies a shop's saldate.db into the PostgreSQL database named by the
//       program folder's main.ini [database], in one transaction, and checks
//       the row count and the money sums of every table. The file itself is
//       only read (an older file is brought up to date in a copy of it).
//
// Exit codes: 0 copied, 1 refused or failed, 2 bad command line.

#include "databasesettings.h"
#include "dbcopy.h"
#include "options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || args.at(1) != QLatin1String("copy")) {
        QTextStream(stderr) << "usage: shoppos-dbtool copy <saldate.db> <program folder>" << Qt::endl;
        return 2;
    }
    const QString file = QFileInfo(args.at(2)).absoluteFilePath();
    const QString folder = QDir(args.at(3)).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("没有文件 %1").arg(file));
    const DatabaseSettings settings = DatabaseSettings::load(IniFile(folder + QStringLiteral("main.ini")), folder);
    if (!settings.problem.isEmpty())
        return fail(settings.problem);
    if (settings.target.kind != EngineKind::Postgres)
        return fail(QStringLiteral("%1main.ini 的 [database] 没有写 driver=postgresql：没有可复制到的服务器数据库。").arg(folder));

    try {
        // The shop's file stays as it is: a copy of it is opened (and
        // brought to the program's version when it is older).
        QTemporaryDir work;
        const QString copy = work.filePath(QStringLiteral("saldate.db"));
        copyDatabaseFile(file, copy);
        Database source(copy);
        DatabaseSetup setup;
        setup.till = settings.till;
        Database target(settings.target, setup);
        const dbcopy::Report report = dbcopy::copyShop(source, target);
        QTextStream out(stdout);
        for (const QString &line : report.tables)
            out << line << Qt::endl;
        out << QStringLiteral("已把 %1 复制到 %2，行数和金额合计核对无误。").arg(file, target.describe()) << Qt::endl;
    } catch (const DbError &e) {
        return fail(e.message() + (e.engineText().isEmpty() ? QString() : QStringLiteral("\n") + e.engineText()));
    }
    return 0;
}
