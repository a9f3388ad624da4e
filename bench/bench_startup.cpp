// Start-up time: launches the program with "-log" in fresh private HOME/XDG
// folders under the offscreen platform, waits for the log line "main window
// shown", ends the process; the same for bench_bare_window. Prints the median
// of several runs of each and their ratio, which must stay under 3.
//
// Run it on demand: build/bench/bench_startup [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int defaultRuns = 15;
constexpr qint64 launchTimeoutMs = 60000;
constexpr unsigned long pollIntervalMs = 1;
constexpr double maximumRatio = 3.0;
const QByteArray shownMessage("main window shown");

/// A private HOME, XDG and temporary folder set, as a first start sees it.
QProcessEnvironment freshEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QList<std::pair<const char *, const char *>> folders{
        {"HOME", "home"},           {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},  {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},          {"VELTRO_ETC_DIR", "etc"}};
    for (const auto &[variable, name] : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QLatin1String(variable), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return environment;
}

bool fileHasShownLine(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(shownMessage);
}

/// Milliseconds from launching program until markerPath holds "main window shown"; -1 on failure.
qint64 timeToShownLine(const QString &program, const QStringList &arguments, const QString &markerPath,
                       const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    qint64 elapsedMs = -1;
    while (clock.elapsed() < launchTimeoutMs && process.state() != QProcess::NotRunning) {
        if (fileHasShownLine(markerPath)) {
            elapsedMs = clock.elapsed();
            break;
        }
        QThread::msleep(pollIntervalMs);
    }
    process.kill();
    process.waitForFinished();
    return elapsedMs;
}

qint64 timeProgram(const QString &root)
{
    // The program's data folder is its name below XDG_DATA_HOME.
    return timeToShownLine(QStringLiteral(VQ_VELTRO_EXECUTABLE), {QStringLiteral("-log")},
                           root + QStringLiteral("/data/Veltro/log/Veltro.log"), freshEnvironment(root));
}

qint64 timeBareWindow(const QString &root)
{
    const QString marker = root + QStringLiteral("/shown.txt");
    return timeToShownLine(QStringLiteral(VQ_BARE_WINDOW_EXECUTABLE), {marker}, marker, freshEnvironment(root));
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? double(values[middle]) : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultRuns;

    std::vector<qint64> programMs;
    std::vector<qint64> bareMs;
    // One unmeasured round loads both into the file cache; then the two take turns.
    for (int run = -1; run < runs; ++run) {
        QTemporaryDir programRoot;
        QTemporaryDir bareRoot;
        const qint64 program = timeProgram(programRoot.path());
        const qint64 bare = timeBareWindow(bareRoot.path());
        if (program < 0 || bare < 0) {
            std::fprintf(stderr, "run %d: no \"main window shown\" (program %lld ms, bare window %lld ms)\n", run,
                         static_cast<long long>(program), static_cast<long long>(bare));
            return 2;
        }
        if (run < 0)
            continue;
        programMs.push_back(program);
        bareMs.push_back(bare);
    }

    const double programMedian = median(programMs);
    const double bareMedian = median(bareMs);
    const double ratio = programMedian / bareMedian;
    std::printf("start-up to \"main window shown\", median of %d runs\n", runs);
    std::printf("  veltro -log:        %8.1f ms\n", programMedian);
    std::printf("  bare QMainWindow:   %8.1f ms\n", bareMedian);
    std::printf("  ratio:              %8.2f (must stay under %.0f)\n", ratio, maximumRatio);
    return ratio < maximumRatio ? 0 : 1;
}
