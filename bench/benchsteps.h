#pragma once
// The benchmark's steps and its run: see shoppos_bench.cpp.

#include <QStringList>

namespace bench {

// Runs the steps named on the command line (all by default); returns the
// process exit code.
int run(const QStringList &arguments);

} // namespace bench
