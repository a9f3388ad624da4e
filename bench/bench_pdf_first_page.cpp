// The first page of a large PDF opened at start:
//  1. from launching `veltro -log file.pdf` in fresh private folders under the
//     offscreen platform until its log says a page is shown from its rendered
//     image, against bench_bare_pdf_window, which opens the same PDF with
//     poppler and paints page 1 fitted into a full-screen window: the median
//     of the runs, which take turns after one unmeasured round, within 1.5x;
//  2. in this process, the board opening the PDF as the program does: the
//     tool bar and the board's view enabled when the first page shows, and
//     the longest stall of the GUI thread from then until every page is made,
//     within 200 ms.
// Prints PASS when both hold, FAIL (exit 1) otherwise.
//
//   bench_pdf_first_page [book|pictures|file.pdf] [runs]   (default: book, 7 runs)
#include "bench/VqBenchPdf.h"
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "board/VqRunningBoard.h"

#include "board/VqBoardController.h"

#include "app/VqMainWindow.h"

#include "formats/VqDocumentProxy.h"

#include "adaptors/VqDocumentManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
constexpr int pageCount = 352;
constexpr int defaultRuns = 7;
constexpr double ratioBound = 1.5;
constexpr double stallBoundMs = 200;
constexpr qint64 importTimeoutMs = 120000;
constexpr QSize windowSize(1920, 1080);
const QByteArray programShownLine("shown from its image");
const QByteArray bareShownLine("first page painted");

qint64 timeProgram(const QString &root, const QString &pdf)
{
    // The program's data folder is its name below XDG_DATA_HOME.
    return VqBenchSupport::msUntilLine(QStringLiteral(VQ_VELTRO_EXECUTABLE), {QStringLiteral("-log"), pdf},
                                       root + QStringLiteral("/data/Veltro/log/Veltro.log"), programShownLine,
                                       VqBenchSupport::freshEnvironment(root));
}

qint64 timeBare(const QString &root, const QString &pdf)
{
    const QString marker = root + QStringLiteral("/painted.txt");
    return VqBenchSupport::msUntilLine(QStringLiteral(VQ_BARE_PDF_WINDOW_EXECUTABLE), {marker, pdf}, marker,
                                       bareShownLine, VqBenchSupport::freshEnvironment(root));
}

// Whether the program logged that a page is shown from its image, since the last reset.
bool s_pageShown = false;
QtMessageHandler s_previousHandler = nullptr;

void watchForShownPage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String(programShownLine)))
        s_pageShown = true;
    s_previousHandler(type, context, message);
}

bool processEventsUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > importTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Opens pdf on a running board; whether the board answers from the first page on.
bool measureBoardAnswers(const QString &pdf)
{
    VqRunningBoard running;
    if (!running.isReady())
        qFatal("the board did not start");
    running.window().resize(windowSize);
    VqBoardController &board = running.board();
    s_previousHandler = qInstallMessageHandler(watchForShownPage);
    s_pageShown = false;

    QElapsedTimer clock;
    clock.start();
    // As the application controller opens a file given at start.
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFileForBoard(QFile(pdf));
    if (!document || !board.setActiveDocumentScene(document, 0, true, true))
        qFatal("the PDF was not opened");
    if (!processEventsUntil([] { return s_pageShown; }))
        qFatal("no page was shown");
    const double shownMs = clock.nsecsElapsed() / 1e6;
    const bool enabled = running.window().boardToolBar->isEnabled() && board.controlView()->isEnabled();
    const int pagesWhenShown = board.selectedDocument() ? board.selectedDocument()->pageCount() : 0;
    double longestStallMs = 0;
    {
        VqBenchSupport::StallProbe probe;
        if (!processEventsUntil([] { return !VqDocumentManager::instance()->isImporting(); }))
            qFatal("the import did not end");
        longestStallMs = probe.longestStallMs();
    }
    const double madeMs = clock.nsecsElapsed() / 1e6;
    qInstallMessageHandler(s_previousHandler);

    std::printf("board in this process: first page shown after %.0f ms with %d pages made, tool bar and view "
                "%s; every page made after %.0f ms; longest GUI stall meanwhile %.0f ms (bound %.0f)\n",
                shownMs, pagesWhenShown, enabled ? "enabled" : "DISABLED", madeMs, longestStallMs, stallBoundMs);
    return enabled && longestStallMs <= stallBoundMs;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    VqBenchSupport::useFreshUserFolders(folder);
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;
    const QStringList arguments = QCoreApplication::arguments();
    const QString pdf = VqBenchPdf::namedPdf(arguments.value(1, QStringLiteral("book")), folder.path(), pageCount);
    if (pdf.isEmpty())
        qFatal("no PDF");
    const int runs = std::max(1, arguments.value(2, QString::number(defaultRuns)).toInt());

    const auto medians = VqBenchSupport::alternatingMedians(
        runs, [&pdf](const QString &root) { return timeProgram(root, pdf); },
        [&pdf](const QString &root) { return timeBare(root, pdf); });
    if (!medians)
        qFatal("no first page");
    const double program = medians->programMs;
    const double bare = medians->bareMs;
    const double ratio = program / bare;
    std::printf("%s (%.1f MB): from start to the first page painted, median of %d runs: veltro %.0f ms, bare "
                "poppler window %.0f ms, ratio %.2f (bound %.1f)\n",
                qPrintable(QFileInfo(pdf).fileName()), QFileInfo(pdf).size() / 1e6, runs, program, bare, ratio,
                ratioBound);

    const bool answers = measureBoardAnswers(pdf);
    const bool within = ratio <= ratioBound && answers;
    std::printf("%s\n", within ? "PASS" : "FAIL");
    return within ? 0 : 1;
}
