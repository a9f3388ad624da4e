/*
 * Times work over repeated runs and judges a page file time against a plain Qt time, keeping no
 * state between calls.
 */
#include "VqBenchTiming.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace VqBenchTiming {

double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &done)
{
    std::vector<double> timesMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        timesMs.push_back(timer.nsecsElapsed() / 1e6);
        done();
    }
    std::sort(timesMs.begin(), timesMs.end());
    // Four runs give index 2, the upper middle one. runs must be at least 1: at() throws on an
    // empty list.
    return timesMs.at(runs / 2);
}

bool report(const char *what, double pageFileMs, double plainQtMs, double bound)
{
    const double ratio = pageFileMs / plainQtMs;
    std::printf("%s: page file %.1f ms, plain Qt %.1f ms, ratio %.2f (bound %.1f)%s\n", what, pageFileMs, plainQtMs,
                ratio, bound, ratio > bound ? "  OVER" : "");
    return ratio <= bound;
}

} // namespace VqBenchTiming
