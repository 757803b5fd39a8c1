// Times each step a cashier or owner waits for, as the program runs it, on a
// large generated shop, against the plainest raw SQLite statement (the C API,
// prepared once) that gives the same answer, in the same run on the same file.
//
//   shoppos_bench [--variants N] [--bills M] [--years Y] [--shop FILE] [--runs R] [--tsv]
//
// Without --shop a shop is generated into a temporary folder; with --shop a
// copy of that saldate.db is used, so the file itself is never changed.
// Prints a table of medians in ms and their ratio; --tsv prints one line per
// step: step<TAB>program_ms<TAB>raw_ms.

#include "benchsteps.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::run(app.arguments());
}
