// shoppos-demoshop: fills the database of a program folder with a demo shop.
//
//   shoppos-demoshop <program folder>                     the small demo shop
//   shoppos-demoshop <program folder> --goods N [--bills M [--years Y]]
//                                                         a large generated shop
//   --force  add on top of a database that already holds goods
//
// Exit codes: 0 filled, 1 refused or failed, 2 bad command line.

#include "demoshop.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Reads a count option: 0 when the option is absent, no value when it is given but is not a whole
// number above 0, else the number. So "--goods 0" and "--goods x" both end as a usage error, while
// a missing option is fine.
std::optional<int> countOption(const QCommandLineParser &parser, const QString &name)
{
    if (!parser.isSet(name))
        return 0;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("shoppos-demoshop"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills saldate.db in a program folder with a demo shop."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("the program folder holding saldate.db"));
    parser.addOption({QStringLiteral("goods"), QStringLiteral("Make a large generated shop with <N> variants."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("bills"), QStringLiteral("With --goods: add <M> settled bills of history."),
                      QStringLiteral("M")});
    parser.addOption({QStringLiteral("years"), QStringLiteral("With --bills: spread the history over <Y> years (default 1)."),
                      QStringLiteral("Y")});
    parser.addOption({QStringLiteral("force"), QStringLiteral("Add on top of a database that already holds goods.")});
    // Handles --help and unknown options itself, ending the program before any of the checks below
    // run.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    const std::optional<int> goods = countOption(parser, QStringLiteral("goods"));
    const std::optional<int> bills = countOption(parser, QStringLiteral("bills"));
    const std::optional<int> years = countOption(parser, QStringLiteral("years"));
    // Exactly one folder is needed, and every count option that was given must have parsed.
    if (positional.size() != 1 || !goods || !bills || !years) {
        err << "usage: shoppos-demoshop <program folder> [--goods N [--bills M [--years Y]]] [--force]\n"
               "N, M and Y are whole numbers above 0\n";
        return 2;
    }

    demoshop::Options options;
    options.goods = *goods;
    options.bills = *bills;
    // countOption gives 0 for an absent --years, so the value is copied only when the option is
    // set, keeping the default of one year.
    if (parser.isSet(QStringLiteral("years")))
        options.years = *years;
    options.force = parser.isSet(QStringLiteral("force"));
    // The small demo shop gets a month of history up to yesterday.
    options.today = QDate::currentDate();
    // Combinations such as --bills without --goods are checked before the folder is created, so a
    // bad command line leaves nothing behind on disk and exits with 2.
    try {
        demoshop::checkOptions(options);
    } catch (const demoshop::BadOptions &error) {
        err << error.what() << "\n";
        return 2;
    }

    const QString folder = positional.first();
    // mkpath also succeeds when the folder already exists, so an existing program folder is fine.
    if (!QDir().mkpath(folder)) {
        err << "cannot create the folder " << folder << "\n";
        return 1;
    }
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("saldate.db"));
    try {
        // Opening the database inside the try lets a DbError raised while opening end as exit code
        // 1, the same as one raised while filling.
        Database db(path);
        const demoshop::Summary summary = demoshop::fillDemoShop(db, options);
        out << path << ": added " << demoshop::summaryLine(summary) << "\n";
        return 0;
    } catch (const demoshop::AlreadyFilled &) {
        err << path << " already holds goods; nothing added (use --force to add on top)\n";
    } catch (const DbError &error) {
        err << path << ": " << error.what() << "\n";
    }
    return 1;
}
