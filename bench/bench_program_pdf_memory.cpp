// Resident memory of the program as a user runs it on an X screen:
// `veltro -log book.pdf` in fresh private folders on the display DISPLAY
// names (a full-HD one: Xvfb :96 -screen 0 1920x1080x24), once the first page
// shows, then after each of 20 turns with the Page Down key (sent with XTest),
// each waited for until the new page is shown sharp and the program and its
// render processes are idle. Prints VmRSS of the program (its own process, the
// figure a user sees) and, apart, of its PDF render processes and the memory
// files it holds, and PASS when the program after 20 turns is under 230 MB.
//
//   DISPLAY=:96 bench_program_pdf_memory [book|pictures|file.pdf] [turns] [program]
// program: another build's veltro, to compare (its libraries on LD_LIBRARY_PATH).
#include "bench/VqBenchPdf.h"
#include "bench/VqBenchSupport.h"

#include "pdf/VqPdfRenderServer.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int generatedPageCount = 352;
constexpr int defaultTurns = 20;
constexpr double boundMb = 230;
constexpr qint64 waitTimeoutMs = 120000;
constexpr int quietMs = 1000;
// Processor time a quiet spell may take: the program's timers tick now and then.
constexpr qint64 quietCpuMs = 20;
const QByteArray shownLine("shown from its image");

double statusMb(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).simplified().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// State, parent, and user plus system processor time in ms, from /proc/<pid>/stat.
struct Stat
{
    QByteArray state;
    qint64 parent = -1;
    qint64 cpuMs = 0;
};

Stat readStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return {};
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return {fields.at(0), fields.at(1).toLongLong(),
            (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ticksPerSecond};
}

// The program's living render processes.
QList<qint64> renderProcesses(qint64 program)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const Stat stat = readStat(pid);
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (stat.parent == program && stat.state != "Z" && comm.open(QIODevice::ReadOnly)
            && QByteArray(VqPdfRenderServer::programName).startsWith(comm.readAll().trimmed()))
            found.append(pid);
    }
    return found;
}

// The bytes of the memory files the program holds open.
double memoryFilesMb(qint64 program)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(program);
    double mb = 0;
    for (const QString &fd : QDir(folder).entryList(QDir::Files | QDir::System)) {
        const QString path = folder + QLatin1Char('/') + fd;
        struct stat file = {};
        if (QFileInfo(path).symLinkTarget().contains(QLatin1String("memfd:"))
            && stat(QFile::encodeName(path).constData(), &file) == 0)
            mb += file.st_size / 1048576.0;
    }
    return mb;
}

qint64 cpuMsWithChildren(qint64 program)
{
    qint64 ms = readStat(program).cpuMs;
    for (const qint64 child : renderProcesses(program))
        ms += readStat(child).cpuMs;
    return ms;
}

int shownCount(const QString &log)
{
    QFile file(log);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count(shownLine)) : 0;
}

// Read from /proc: no event loop runs here to tell QProcess that the program ended.
bool isAlive(qint64 pid)
{
    const QByteArray state = readStat(pid).state;
    return !state.isEmpty() && state != "Z";
}

// Until the log tells more than shown pages, then the program and its render processes are quiet.
bool waitUntilShownAndQuiet(qint64 program, const QString &log, int shown)
{
    QElapsedTimer clock;
    clock.start();
    while (shownCount(log) <= shown) {
        if (clock.elapsed() > waitTimeoutMs || !isAlive(program))
            return false;
        QThread::msleep(20);
    }
    for (;;) {
        const qint64 before = cpuMsWithChildren(program);
        QThread::msleep(quietMs);
        if (cpuMsWithChildren(program) - before <= quietCpuMs)
            return true;
        if (clock.elapsed() > waitTimeoutMs || !isAlive(program))
            return false;
    }
}

double report(const char *when, qint64 program)
{
    const double mb = statusMb(program, "VmRSS:");
    const QList<qint64> children = renderProcesses(program);
    double childrenMb = 0;
    double childrenAnonMb = 0;
    for (const qint64 child : children) {
        childrenMb += statusMb(child, "VmRSS:");
        childrenAnonMb += statusMb(child, "RssAnon:");
    }
    std::printf("  %-24s program %5.0f MB resident (%5.0f MB anonymous, peak %5.0f MB); %d render processes %5.0f "
                "MB resident (%5.0f MB anonymous); memory files %5.1f MB\n",
                when, mb, statusMb(program, "RssAnon:"), statusMb(program, "VmHWM:"), int(children.size()),
                childrenMb, childrenAnonMb, memoryFilesMb(program));
    std::fflush(stdout);
    return mb;
}

void pressKey(Display *display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
}
} // namespace

int main(int argc, char *argv[])
{
    // Offscreen itself: the PDF is written with Qt's fonts; the program runs on DISPLAY.
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        qFatal("no X display: set DISPLAY (Xvfb :96 -screen 0 1920x1080x24)");
    const Screen *screen = DefaultScreenOfDisplay(display.get());
    QTemporaryDir root;
    if (!root.isValid())
        qFatal("no temporary folder");
    const QString pdf = VqBenchPdf::namedPdf(arguments.value(0, QStringLiteral("book")), root.path(),
                                             generatedPageCount);
    if (pdf.isEmpty())
        qFatal("no PDF: %s", qPrintable(arguments.value(0)));
    const int turns = arguments.value(1, QString::number(defaultTurns)).toInt();

    QProcessEnvironment environment = VqBenchSupport::freshEnvironment(root.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The program's data folder is its name below XDG_DATA_HOME.
    const QString log = root.path() + QStringLiteral("/data/Veltro/log/Veltro.log");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    const QString executable = arguments.value(2, QStringLiteral(VQ_VELTRO_EXECUTABLE));
    program.start(executable, {QStringLiteral("-log"), pdf});
    if (!program.waitForStarted())
        qFatal("%s did not start", qPrintable(executable));
    // Not left running when a page is not shown.
    const auto failed = [&program](const QString &failure) {
        program.kill();
        program.waitForFinished();
        std::printf("%s\nFAIL\n", qPrintable(failure));
        return 1;
    };
    std::printf("veltro on a %d x %d X screen, %s (%.1f MB):\n", WidthOfScreen(screen), HeightOfScreen(screen),
                qPrintable(QFileInfo(pdf).fileName()), QFileInfo(pdf).size() / 1e6);
    if (!waitUntilShownAndQuiet(program.processId(), log, 0))
        return failed(QStringLiteral("the first page was not shown"));
    const double opened = report("first page shown", program.processId());
    // Keys go to the window under the pointer when no window manager runs.
    XTestFakeMotionEvent(display.get(), -1, WidthOfScreen(screen) / 2, HeightOfScreen(screen) / 2, 0);
    double turned = opened;
    for (int turn = 1; turn <= turns; ++turn) {
        const int shown = shownCount(log);
        pressKey(display.get(), XK_Next);
        if (!waitUntilShownAndQuiet(program.processId(), log, shown))
            return failed(QStringLiteral("turn %1: the next page was not shown").arg(turn));
        if (turn % 5 == 0 || turn == turns)
            turned = report(qPrintable(QStringLiteral("after %1 turns").arg(turn)), program.processId());
    }
    program.kill();
    program.waitForFinished();
    std::printf("program after %d turns: %.0f MB resident (bound %.0f MB)\n%s\n", turns, turned, boundMb,
                turned < boundMb ? "PASS" : "FAIL");
    return turned < boundMb ? 0 : 1;
}
