#pragma once
#include <functional>

/// Timing helpers shared by the page file benchmarks.
namespace VqBenchTiming {
/// The median of runs timings of work, in milliseconds; done() runs untimed after each.
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &done = [] {});
/// Prints one comparison with plain Qt; whether the ratio stays within bound.
bool report(const char *what, double pageFileMs, double plainQtMs, double bound);
} // namespace VqBenchTiming
