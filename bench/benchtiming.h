#pragma once
// Timing helpers of the benchmarks: the median of several runs, and one
// line per figure.

#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void report(const char *what, double ms)
{
    std::printf("%-44s %9.3f ms\n", what, ms);
}

// Medians of the wall-clock time and of the process's processor time: on a
// busy machine the first grows with the load, the second hardly.
struct Times {
    double wallMs = 0;
    double cpuMs = 0;
};

inline Times medianTimes(int runs, const std::function<void()> &work)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        const std::clock_t start = std::clock();
        timer.start();
        work();
        walls.push_back(timer.nsecsElapsed() / 1e6);
        cpus.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

inline void report(const char *what, const Times &times)
{
    std::printf("%-44s %9.3f ms (processor %8.3f ms)\n", what, times.wallMs, times.cpuMs);
}
