// Resident memory (VmRSS of /proc/self/status) of the running board, 1920 x
// 1080 offscreen, over a PDF opened as `veltro file.pdf` opens it (imported
// into a new document, the board showing its first page) and paged through
// with the board's own navigation:
//  1. after opening the PDF and turning 20 pages: at most 220 MB for a book of
//     text, 250 MB for a PDF with a picture on every page;
//  2. after the first 10 pages, after every page and back to the first: the
//     end stays within 1.5x of the first 10;
//  3. twenty pages each zoomed to the top, step by step: under the page image
//     budget plus 300 MB.
// Each figure is taken once the import, the renderers and the page reads are
// idle. Beside it: the bytes malloc hands out (in use, mmapped blocks
// included), and what the program's own holders keep: page images, cached
// pages, thumbnails shown, poppler documents.
// Stops with FAIL once resident memory passes 3 GB, to spare the machine.
//
//   bench_pdf_memory                  the two PDFs the bench writes, each in a process of its own
//   bench_pdf_memory book|pictures    one of them: 352 pages of a book's text, or of pictures
//   bench_pdf_memory file.pdf         any PDF (bound as for the book)
//   ... --holders                     also the heap's largest holders after 20 pages turned,
//                                     from a run under heaptrack that stops there
//
// Run it with its own settings folders: tests/isolated build/bench/bench_pdf_memory
#include "bench/VqBenchPdf.h"
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "board/VqRunningBoard.h"

#include "board/VqBoardController.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "adaptors/VqDocumentManager.h"

#include "pdf/PDFRenderer.h"
#include "foundation/VqImageBudget.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
constexpr int generatedPageCount = 352;
constexpr int firstPages = 10;
constexpr int turnedPages = 20;
constexpr int zoomedPages = 20;
constexpr double pagingRatioBound = 1.5;
constexpr double bookBoundMb = 220;
constexpr double picturesBoundMb = 250;
constexpr double zoomHeadroomMb = 300;
constexpr double machineGuardMb = 3072;
constexpr int holdersShown = 12;
constexpr QSize windowSize(1920, 1080);
const QString holdersOption = QStringLiteral("--holders");
// Set in the run under heaptrack: it ends at once after 20 pages turned, so
// what it holds there is what heaptrack reports as never freed.
const char *const stopAfterTurnsVariable = "VQ_BENCH_STOP_AFTER_TURNS";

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

// Once the import, the renderers and the page reads are idle.
void settle()
{
    if (!VqBenchPdf::settle(150))
        qFatal("the board did not settle");
}

// What the program's own holders keep of document.
QString holders(const std::shared_ptr<VqDocumentProxy> &document)
{
    int cachedPages = 0;
    int thumbnails = 0;
    qint64 thumbnailBytes = 0;
    if (document) {
        const std::shared_ptr<VqDocument> companion = VqDocument::findDocument(document);
        for (int index = 0; index < document->pageCount(); ++index) {
            cachedPages += VqPersistenceManager::instance()->isSceneCached(document, index);
            const VqThumbnail *thumbnail = companion ? companion->thumbnailScene()->madeThumbnail(index) : nullptr;
            const QPixmap picture = thumbnail ? thumbnail->pixmap() : QPixmap();
            if (!picture.isNull()) {
                ++thumbnails;
                thumbnailBytes += qint64(picture.width()) * picture.height() * picture.depth() / 8;
            }
        }
    }
    return QStringLiteral("page images %1 MB, pages cached %2, thumbnails %3 (%4 MB), PDF renderers %5")
        .arg(PDFRenderer::imageBudget().usedBytes() / 1048576.0, 0, 'f', 0)
        .arg(cachedPages)
        .arg(thumbnails)
        .arg(thumbnailBytes / 1048576.0, 0, 'f', 0)
        .arg(PDFRenderer::registry().size());
}

void report(const char *what, double mb, const std::shared_ptr<VqDocumentProxy> &document)
{
    std::printf("  %-40s %5.0f MB resident, %5.0f MB in malloc; %s\n", what, mb, mallocInUseMb(),
                qPrintable(holders(document)));
    std::fflush(stdout);
    if (mb > machineGuardMb) {
        std::printf("resident memory passed %.0f MB: stopped\nFAIL\n", machineGuardMb);
        std::exit(1);
    }
}

double measure(const char *what, const std::shared_ptr<VqDocumentProxy> &document)
{
    settle();
    const double mb = residentMb();
    report(what, mb, document);
    return mb;
}

bool verdict(const char *check, bool within)
{
    std::printf("%s: %s\n", check, within ? "within" : "BEYOND");
    return within;
}

// Opens pdf on the board and pages through it; the number of checks beyond their bounds.
int measureBoard(const QString &pdf, double openedBoundMb)
{
    VqRunningBoard running;
    if (!running.isReady())
        qFatal("the board did not start");
    running.window().resize(windowSize);
    VqBoardController &board = running.board();
    std::printf("board %dx%d offscreen, %s (%.1f MB):\n", windowSize.width(), windowSize.height(),
                qPrintable(QFileInfo(pdf).fileName()), QFileInfo(pdf).size() / 1e6);
    measure("board started", nullptr);

    // As the application controller opens a file given at start.
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFileForBoard(QFile(pdf));
    if (!document || !board.setActiveDocumentScene(document, 0, true, true))
        qFatal("the PDF was not opened");
    measure("PDF opened, page 1 shown", document);
    const int pageCount = document->pageCount();

    // Each page is looked at: painted, with the zoom level it asks for rendered.
    const auto turnTo = [&](int page) {
        if (page > board.activeSceneIndex() + 1)
            board.nextScene();
        else
            board.previousScene();
        settle();
        if (page % 50 == 0)
            report(qPrintable(QStringLiteral("at page %1").arg(page)), residentMb(), document);
    };
    for (int page = 2; page <= std::min(firstPages, pageCount); ++page)
        turnTo(page);
    const double afterFirst = measure("after the first 10 pages", document);
    for (int page = firstPages + 1; page <= std::min(turnedPages + 1, pageCount); ++page)
        turnTo(page);
    const double afterTurned = measure("after turning 20 pages", document);
    if (qEnvironmentVariableIsSet(stopAfterTurnsVariable))
        std::_Exit(0);
    for (int page = turnedPages + 2; page <= pageCount; ++page)
        turnTo(page);
    measure("at the last page", document);
    for (int page = pageCount - 1; page >= 1; --page)
        turnTo(page);
    const double backAtFirst = measure("back at the first page", document);

    double zoomedMax = 0;
    for (int page = 1; page <= std::min(zoomedPages, pageCount); ++page) {
        while (board.zoomIn())
            settle();
        zoomedMax = std::max(zoomedMax,
                             measure(qPrintable(QStringLiteral("page %1 at the top zoom").arg(page)), document));
        board.nextScene();
        settle();
    }
    std::printf("  peak resident (VmHWM) %.0f MB\n", statusMb("VmHWM:"));

    int failures = 0;
    std::printf("opened and 20 pages turned: %.0f MB (bound %.0f MB)\n", afterTurned, openedBoundMb);
    failures += !verdict("opening", afterTurned <= openedBoundMb);
    std::printf("paging: back at the first page %.0f MB / after the first 10 %.0f MB = %.2f (bound %.1f)\n",
                backAtFirst, afterFirst, backAtFirst / afterFirst, pagingRatioBound);
    failures += !verdict("paging", backAtFirst <= pagingRatioBound * afterFirst);
    const double zoomBoundMb = PDFRenderer::imageBudget().limitBytes() / 1048576.0 + zoomHeadroomMb;
    std::printf("twenty pages at the top zoom: at most %.0f MB (bound %.0f MB)\n", zoomedMax, zoomBoundMb);
    failures += !verdict("zooming", zoomedMax <= zoomBoundMb);
    return failures;
}

// Runs the board over argument under heaptrack until 20 pages are turned,
// and prints the allocations still held then, the largest first.
void printHeapHolders(const QString &argument, const QTemporaryDir &folder)
{
    const QString recording = folder.filePath(QStringLiteral("holders"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(stopAfterTurnsVariable), QStringLiteral("1"));
    QProcess heaptrack;
    heaptrack.setProcessEnvironment(environment);
    heaptrack.setProcessChannelMode(QProcess::MergedChannels);
    heaptrack.start(QStringLiteral("heaptrack"), {QStringLiteral("-o"), recording,
                                                  QCoreApplication::applicationFilePath(), argument});
    if (!heaptrack.waitForFinished(-1) || heaptrack.exitCode() != 0) {
        std::printf("heaptrack did not run (apt-get install heaptrack): %s\n",
                    qPrintable(QString::fromLocal8Bit(heaptrack.readAll())));
        return;
    }
    const QStringList recordings = QDir(folder.path()).entryList({QStringLiteral("holders*")}, QDir::Files);
    if (recordings.isEmpty())
        return;
    QProcess print;
    print.setProcessChannelMode(QProcess::MergedChannels);
    print.start(QStringLiteral("heaptrack_print"),
                {QStringLiteral("--print-leaks"), QStringLiteral("1"), QStringLiteral("--print-peaks"),
                 QStringLiteral("0"), QStringLiteral("--print-allocators"), QStringLiteral("0"),
                 QStringLiteral("--print-temporary"), QStringLiteral("0"), QStringLiteral("--shorten-templates"),
                 QStringLiteral("1"), QStringLiteral("-n"), QString::number(holdersShown),
                 folder.filePath(recordings.first())});
    print.waitForFinished(-1);
    std::printf("the heap's largest holders after 20 pages turned (%s):\n%s\n", qPrintable(argument),
                print.readAll().constData());
}
} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool withHolders = arguments.removeAll(holdersOption) > 0;

    if (arguments.isEmpty()) {
        bool passed = true;
        for (const QString &kind : {QStringLiteral("book"), QStringLiteral("pictures")}) {
            QStringList childArguments{kind};
            if (withHolders)
                childArguments.append(holdersOption);
            passed = VqBenchSupport::runThisProgram(childArguments) && passed;
        }
        std::printf("%s\n", passed ? "PASS" : "FAIL");
        return passed ? 0 : 1;
    }

    QTemporaryDir folder;
    const QString pdf = folder.isValid() ? VqBenchPdf::namedPdf(arguments.first(), folder.path(), generatedPageCount) : QString();
    if (pdf.isEmpty())
        qFatal("no PDF: %s", qPrintable(arguments.first()));
    if (withHolders)
        printHeapHolders(pdf, folder);
    const int failures = measureBoard(pdf, arguments.first() == QLatin1String("pictures") ? picturesBoundMb
                                                                                         : bookBoundMb);
    std::printf("%s\n", failures == 0 ? "PASS" : "FAIL");
    // The import's metadata is written by the repository's writer thread, which must end before the process's statics go.
    VqPersistenceManager::destroy();
    return failures == 0 ? 0 : 1;
}
