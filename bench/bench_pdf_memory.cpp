// Resident memory (VmRSS of /proc/self/status) of the running board, 1920 x
// 1080 offscreen, over a PDF of 352 text pages that the bench writes and
// imports, paged through with the board's own navigation:
//  1. after the first 10 pages, after all 352 and back to the first: the end
//     stays within 1.5x of the first 10;
//  2. after opening the PDF and turning 20 pages: at most 250 MB;
//  3. twenty pages each zoomed to the top, step by step: under the page image
//     budget (256 MB) plus 300 MB.
// Each figure is taken once the renderers and the page reads are idle. Beside
// it: the bytes malloc hands out (in use, mmapped blocks included), which
// shows what is really held when malloc keeps freed memory.
// Stops with FAIL once resident memory passes 3 GB, to spare the machine.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_pdf_memory
#include "VqBenchSupport.h"

#include "board/VqRunningBoard.h"

#include "support/VqTestPdf.h"

#include "board/VqBoardController.h"

#include "document/VqDocumentProxy.h"

#include "adaptors/VqDocumentManager.h"

#include "pdf/PDFRenderer.h"
#include "pdf/XPDFRenderer.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
constexpr int pdfPageCount = 352;
constexpr int firstPages = 10;
constexpr int turnedPages = 20;
constexpr int zoomedPages = 20;
constexpr double pagingRatioBound = 1.5;
constexpr double openedBoundMb = 250;
constexpr double zoomBoundMb = 256 + 300;
constexpr double machineGuardMb = 3072;
constexpr QSize windowSize(1920, 1080);

double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

double residentMb()
{
    return statusMb("VmRSS:");
}

double mallocInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

bool renderersBusy()
{
    for (const QPointer<PDFRenderer> &renderer : PDFRenderer::registry()) {
        const auto *poppler = qobject_cast<const XPDFRenderer *>(renderer.data());
        if (poppler && poppler->cacheThread()->isRunning())
            return true;
    }
    return false;
}

// Turns the event loop until the renderers have been idle for a quiet spell,
// so repaints, page reads ahead and the rendered levels they asked for are done.
void settle()
{
    constexpr int quietMs = 150;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (renderersBusy()) {
            QThread::msleep(2);
            quiet.restart();
        }
    }
}

void report(const char *what, double mb)
{
    std::printf("  %-52s %7.0f MB resident, %7.0f MB in malloc\n", what, mb, mallocInUseMb());
    std::fflush(stdout);
    if (mb > machineGuardMb) {
        std::printf("resident memory passed %.0f MB: stopped\nFAIL\n", machineGuardMb);
        std::exit(1);
    }
}

double measure(const char *what)
{
    settle();
    const double mb = residentMb();
    report(what, mb);
    return mb;
}

bool verdict(const char *check, bool within)
{
    std::printf("%s: %s\n", check, within ? "within" : "BEYOND");
    return within;
}
} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("long.pdf"));
    if (!folder.isValid() || !VqTestPdf::writeTextPdf(pdf, pdfPageCount))
        qFatal("no PDF written");

    int failures = 0;
    {
        VqRunningBoard running;
        if (!running.isReady())
            qFatal("the board did not start");
        running.window().resize(windowSize);
        VqBoardController &board = running.board();
        std::printf("board %dx%d offscreen, PDF of %d text pages:\n", windowSize.width(), windowSize.height(),
                    pdfPageCount);
        measure("board started");

        const std::shared_ptr<VqDocumentProxy> document =
            VqDocumentManager::instance()->importFile(QFile(pdf), QString());
        if (!document)
            qFatal("the import failed");
        board.setActiveDocumentScene(document, 0);
        measure("PDF imported, page 1 shown");

        // Each page is looked at: painted, with the zoom level it asks for rendered.
        const auto turnTo = [&board](int page) {
            if (page > board.activeSceneIndex() + 1)
                board.nextScene();
            else
                board.previousScene();
            settle();
            if (page % 50 == 0)
                report(qPrintable(QStringLiteral("at page %1").arg(page)), residentMb());
        };
        for (int page = 2; page <= firstPages; ++page)
            turnTo(page);
        const double afterFirst = measure("after the first 10 pages");
        for (int page = firstPages + 1; page <= turnedPages + 1; ++page)
            turnTo(page);
        const double afterTurned = measure("after turning 20 pages");
        for (int page = turnedPages + 2; page <= pdfPageCount; ++page)
            turnTo(page);
        measure("at the last page");
        for (int page = pdfPageCount - 1; page >= 1; --page)
            turnTo(page);
        const double backAtFirst = measure("back at the first page");

        double zoomedMax = 0;
        for (int page = 1; page <= zoomedPages; ++page) {
            while (board.zoomIn())
                settle();
            zoomedMax = std::max(zoomedMax, measure(qPrintable(QStringLiteral("page %1 at the top zoom").arg(page))));
            board.nextScene();
            settle();
        }
        std::printf("  peak resident (VmHWM) %.0f MB\n", statusMb("VmHWM:"));

        std::printf("paging: back at the first page %.0f MB / after the first 10 %.0f MB = %.2f (bound %.1f)\n",
                    backAtFirst, afterFirst, backAtFirst / afterFirst, pagingRatioBound);
        failures += !verdict("paging", backAtFirst <= pagingRatioBound * afterFirst);
        std::printf("opened and 20 pages turned: %.0f MB (bound %.0f MB)\n", afterTurned, openedBoundMb);
        failures += !verdict("opening", afterTurned <= openedBoundMb);
        std::printf("twenty pages at the top zoom: at most %.0f MB (bound %.0f MB)\n", zoomedMax, zoomBoundMb);
        failures += !verdict("zooming", zoomedMax <= zoomBoundMb);
    }
    std::printf("%s\n", failures == 0 ? "PASS" : "FAIL");
    return failures == 0 ? 0 : 1;
}
