// Start-up time: launches the program with "-log" in fresh private HOME/XDG
// folders under the offscreen platform, waits for the log line "main window
// shown", ends the process; the same for bench_bare_window. Prints the median
// of several runs of each and their ratio, which must stay under 3.
//
// Run it on demand: build/bench/bench_startup [runs]
#include "bench/VqBenchSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int defaultRuns = 15;
constexpr double maximumRatio = 3.0;
const QByteArray shownMessage("main window shown");

qint64 timeProgram(const QString &root)
{
    // The program's data folder is its name below XDG_DATA_HOME.
    return VqBenchSupport::msUntilLine(QStringLiteral(VQ_VELTRO_EXECUTABLE), {QStringLiteral("-log")},
                                       root + QStringLiteral("/data/Veltro/log/Veltro.log"), shownMessage,
                                       VqBenchSupport::freshEnvironment(root));
}

qint64 timeBareWindow(const QString &root)
{
    const QString marker = root + QStringLiteral("/shown.txt");
    return VqBenchSupport::msUntilLine(QStringLiteral(VQ_BARE_WINDOW_EXECUTABLE), {marker}, marker, shownMessage,
                                       VqBenchSupport::freshEnvironment(root));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultRuns;

    const auto medians = VqBenchSupport::alternatingMedians(runs, timeProgram, timeBareWindow);
    if (!medians)
        return 2;
    const double programMedian = medians->programMs;
    const double bareMedian = medians->bareMs;
    const double ratio = programMedian / bareMedian;
    std::printf("start-up to \"main window shown\", median of %d runs\n", runs);
    std::printf("  veltro -log:        %8.1f ms\n", programMedian);
    std::printf("  bare QMainWindow:   %8.1f ms\n", bareMedian);
    std::printf("  ratio:              %8.2f (must stay under %.0f)\n", ratio, maximumRatio);
    return ratio < maximumRatio ? 0 : 1;
}
