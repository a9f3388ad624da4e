/*
 * Gives benches a controlled process and comparable timings. For launches, freshEnvironment()
 * prepares private folders, msUntilLine() times one start through a marker file, and
 * alternatingMedians() compares two programs. Inside the process, page writing, page reading and
 * plain Qt's reading go through medianMs(), and report() turns two medians into a verdict.
 * application() has to run before anything that needs the QApplication object, and
 * useFreshUserFolders() before anything looks up the user folders. StallProbe stands apart and
 * watches the event loop of its thread.
 */
#include "bench/VqBenchSupport.h"

#include "interchange/VqIwbNamespaces.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "app/VqLogHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QList>
#include <QProcess>
#include <QThread>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace VqBenchSupport {

std::unique_ptr<QApplication> application(int &argc, char **argv)
{
    // QApplication picks its platform plugin while it is constructed, so the variable has to be
    // set before that; a value already there wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VqLogHandler::install();
    auto made = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    return made;
}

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
        // The XDG base directory specification wants XDG_RUNTIME_DIR open to its owner alone; the
        // other folders get the same permissions.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QLatin1String(variable), path);
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return environment;
}

qint64 msUntilLine(const QString &program, const QStringList &arguments, const QString &markerPath,
                   const QByteArray &line, const QProcessEnvironment &environment)
{
    constexpr qint64 launchTimeoutMs = 60000;
    constexpr unsigned long pollIntervalMs = 1;
    // Reads the whole file afresh on each poll. A file that cannot be opened yet counts as not
    // holding the line, so the program may create it late.
    const auto holdsLine = [&] {
        QFile marker(markerPath);
        return marker.open(QIODevice::ReadOnly) && marker.readAll().contains(line);
    };
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    // Stays -1 unless a poll finds the line; alternatingMedians() takes a negative time as a
    // failed run.
    qint64 elapsedMs = -1;
    while (clock.elapsed() < launchTimeoutMs && process.state() != QProcess::NotRunning) {
        if (holdsLine()) {
            elapsedMs = clock.elapsed();
            break;
        }
        QThread::msleep(pollIntervalMs);
    }
    // Ends the program whether or not the line came, and waits for its end so that it does not run
    // on beside the next launch.
    process.kill();
    process.waitForFinished();
    return elapsedMs;
}

// folder is declared first in the struct, so it exists when pagePath is made from it. Members are
// destroyed in reverse order, so the temporary folder is removed last.
PageDocument::PageDocument()
    : document(std::make_shared<VqDocumentProxy>())
    , pagePath(VqSvgSubsetAdaptor::pageFilePath(folder.path(), 0))
{
    document->setPersistencePath(folder.path());
    document->setPageCount(1);
    document->setPageDpi(96);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // qFatal ends the process, so an empty result never stands for a file that could not be
    // opened.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &done)
{
    std::vector<double> timesMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Taken before done(), which keeps checks and teardown out of the figure. Dividing
        // nanoseconds by 1e6 keeps fractions of a millisecond, which elapsed() would drop.
        timesMs.push_back(timer.nsecsElapsed() / 1e6);
        done();
    }
    return median(timesMs);
}

std::optional<AlternatingMedians> alternatingMedians(int runs, const std::function<qint64(const QString &)> &program,
                                                     const std::function<qint64(const QString &)> &bare)
{
    std::vector<double> programMs;
    std::vector<double> bareMs;
    // Round -1 is the unmeasured one: with runs 5 there are six rounds and five kept times. It
    // passes the failure check below like the others, so a program that cannot launch stops the
    // comparison at once.
    for (int run = -1; run < runs; ++run) {
        // New folders in each round, so no launch finds settings or caches left by an earlier one.
        QTemporaryDir programRoot;
        QTemporaryDir bareRoot;
        const qint64 programRun = program(programRoot.path());
        const qint64 bareRun = bare(bareRoot.path());
        if (programRun < 0 || bareRun < 0) {
            std::fprintf(stderr, "run %d failed (program %lld ms, bare counterpart %lld ms)\n", run,
                         static_cast<long long>(programRun), static_cast<long long>(bareRun));
            return std::nullopt;
        }
        if (run < 0)
            continue;
        programMs.push_back(double(programRun));
        bareMs.push_back(double(bareRun));
    }
    return AlternatingMedians{median(programMs), median(bareMs)};
}

QByteArray iwbPicturesContent(int pages, int usesPerPage, const std::function<QString(int, int)> &href)
{
    QString content;
    for (int page = 0; page < pages; ++page) {
        content += QStringLiteral("<svg:page id=\"%1\">\n").arg(page + 1);
        for (int use = 0; use < usesPerPage; ++use) {
            // A step of 60 leaves 10 units between pictures. Use 23 is in column 3 of row 2, at x
            // -400 + 180 = -220 and y -300 + 120 = -180. From use 100 on, rows start at y 300, the
            // lower edge of the view box, or below it.
            content += QStringLiteral("<svg:image xlink:href=\"%1\" x=\"%2\" y=\"%3\" width=\"50\" height=\"50\"/>\n")
                           .arg(href(page, use))
                           .arg(-400 + use % 10 * 60)
                           .arg(-300 + use / 10 * 60);
        }
        content += QStringLiteral("</svg:page>\n");
    }
    // The four values go into one arg() call, which replaces all places in a single pass: a
    // percent sign inside content is not taken for a placeholder, as it could be with chained
    // calls.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<iwb xmlns=\"%1\" xmlns:iwb=\"%1\" xmlns:svg=\"%2\" xmlns:xlink=\"%3\" version=\"1.0\">\n"
                          "<svg:svg viewbox=\"-400 -300 800 600\"><svg:pageset>\n%4</svg:pageset></svg:svg>\n</iwb>\n")
        .arg(VqIwbNamespaces::iwb, VqIwbNamespaces::svg, VqIwbNamespaces::xlink, content)
        .toUtf8();
}

double median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's list keeps its order. Of four values, size / 2 picks
    // index 2, the third smallest.
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Changes this process's own environment, where freshEnvironment() builds one for a child. HOME
// and the cache folder stay as they were.
void useFreshUserFolders(const QTemporaryDir &root)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
}

double pageWriteMs(int runs, const std::shared_ptr<VqDocumentProxy> &document,
                   const std::shared_ptr<VqGraphicsScene> &page, const VqPageFileSettings &settings)
{
    // A failed write ends the process, so its time cannot slip into the median.
    return medianMs(runs, [&] {
        QString error;
        if (!VqSvgSubsetAdaptor::persistScene(document, page, 0, settings, &error))
            qFatal("page not written: %s", qPrintable(error));
    });
}

double pageReadMs(int runs, const std::shared_ptr<VqDocumentProxy> &document, qsizetype *itemsRead)
{
    std::shared_ptr<VqGraphicsScene> loaded;
    // loaded lives outside both lambdas so that the scene outlasts the timed part and is released
    // in the untimed one. A failed load is still timed and shows only as 0 items, so callers need
    // to check the count.
    return medianMs(runs, [&] { loaded = VqSvgSubsetAdaptor::loadScene(document, 0); },
                    [&] {
                        *itemsRead = loaded ? loaded->items().size() : 0;
                        loaded.reset();
                    });
}

double plainReadMs(int runs, const QString &path, const QString &elementName,
                   const std::function<QGraphicsItem *(QXmlStreamReader &)> &makeItem, qsizetype *itemsMade)
{
    std::unique_ptr<QGraphicsScene> scene;
    return medianMs(runs,
                    [&] {
                        QFile file(path);
                        file.open(QIODevice::ReadOnly);
                        QXmlStreamReader reader(file.readAll());
                        scene = std::make_unique<QGraphicsScene>();
                        // atEnd() also turns true on malformed XML, so the loop ends there with
                        // the items made so far.
                        while (!reader.atEnd()) {
                            // name() is the name without its prefix: svg:image is matched by
                            // "image". The scene takes ownership of the item added.
                            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == elementName)
                                scene->addItem(makeItem(reader));
                        }
                    },
                    [&] {
                        *itemsMade = scene->items().size();
                        // Frees the items here, outside the timing, so the next run starts without
                        // a scene to replace.
                        scene.reset();
                    });
}

bool runThisProgram(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!environment.isEmpty())
        child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // -1 waits without a limit; the default would give up after 30 seconds.
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // simplified() reduces the padding, so a line with 204800 kB gives "204800" as its first
        // part, and 204800 / 1024 is 200 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').constFirst().toDouble() / 1024;
    }
    return -1;
}

bool report(const char *what, double pageFileMs, double plainQtMs, double bound)
{
    const double ratio = pageFileMs / plainQtMs;
    std::printf("%s: page file %.1f ms, plain Qt %.1f ms, ratio %.2f (bound %.1f)%s\n", what, pageFileMs, plainQtMs,
                ratio, bound, ratio > bound ? "  OVER" : "");
    return ratio <= bound;
}

StallProbe::StallProbe()
{
    m_timer.setInterval(intervalMs);
    // The lambda holds this, so the probe must stay at its address, hence no copying or moving.
    // The timer is a member, so the connection ends with the probe.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        const qint64 now = m_clock.nsecsElapsed();
        // A gap of 45 ms between ticks counts as a stall of 40 ms. It is noted only at the tick
        // that ends it, so the event loop must turn once more after a stall before
        // longestStallMs() includes it.
        m_longestStallMs = std::max(m_longestStallMs, (now - m_lastTickNs) / 1e6 - intervalMs);
        m_lastTickNs = now;
    });
    // Started just before the timer, so that the first gap is measured from here, with
    // m_lastTickNs still 0.
    m_clock.start();
    m_timer.start();
}
} // namespace VqBenchSupport
