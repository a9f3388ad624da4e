// Page turns in a PDF lesson: the board, 1920 x 1080 offscreen, turning the
// pages of a PDF opened as `veltro file.pdf` opens it, at the zoom the board
// fits the page to, against a bare poppler window turning the same pages at
// the same size, in the same process, turn and turn about. Each turn goes to
// a page not shown before, once the import has made every page. For each turn:
//  - the time from the turn to the end of the paint that shows the new page's
//    content (the board: the page drawn from its rendered image; the bare
//    window: its paint, which renders the page with poppler and draws it);
//  - the CPU time from the turn until all is quiet again (no rendering under
//    way, no event for a while), of the GUI thread and of the whole process.
// Prints the medians, and PASS when the board's first paint is within 2x of
// the bare window's and within 100 ms, FAIL (exit 1) otherwise.
//
//   bench_pdf_page_turns                       the book and the pictures, each in a process of its own
//   bench_pdf_page_turns book|pictures|file.pdf [turns]   (default 60 turns)
//   ... --only board|bare                      one side alone, for counting instructions: run it
//                                              under valgrind --tool=callgrind with 5 and with 25
//                                              turns; the difference over 20 is a turn's, all threads
// The book (352 pages of a book's running text) and the pictures (352 pages,
// a picture on each) are written once into the build folder and kept there.
#include "bench/VqBenchPdf.h"
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "document/VqPersistenceManager.h"

#include "board/VqRunningBoard.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "adaptors/VqDocumentManager.h"


#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int generatedPageCount = 352;
constexpr int defaultTurns = 60;
constexpr double ratioBound = 2.0;
constexpr double shownBoundMs = 100;
constexpr QSize windowSize(1920, 1080);
constexpr qint64 waitTimeoutMs = 120000;
const QByteArray shownLine("shown from its image");

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// One turn's figures.
struct Turn
{
    double shownMs = 0;
    double guiCpuMs = 0;
    double processCpuMs = 0;
};

// Waits until nothing renders or imports for a quiet spell.
void settle()
{
    if (!VqBenchPdf::settle(100))
        qFatal("the board did not settle");
}

// Called at the paint that shows the new page's content.
std::function<void()> s_shown;

// Times turn(): until the paint that shows the page has ended, then the CPU until settled.
Turn timeTurn(const std::function<void()> &turn)
{
    QEventLoop loop;
    bool shown = false;
    // Queued: the loop ends once the paint has.
    s_shown = [&] {
        shown = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };
    QTimer::singleShot(waitTimeoutMs, &loop, &QEventLoop::quit);
    const double gui = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer clock;
    clock.start();
    turn();
    if (!shown)
        loop.exec();
    if (!shown)
        qFatal("the page was not shown");
    Turn figures;
    figures.shownMs = clock.nsecsElapsed() / 1e6;
    s_shown = nullptr;
    settle();
    // The quiet spell's timer ticks are part of neither program's turn, and are few.
    figures.guiCpuMs = cpuMs(CLOCK_THREAD_CPUTIME_ID) - gui;
    figures.processCpuMs = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process;
    return figures;
}

QtMessageHandler s_previousHandler = nullptr;

// The board logs that a page is shown from its image.
void watchForShownPage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_shown && message.contains(QLatin1String(shownLine)))
        s_shown();
    s_previousHandler(type, context, message);
}

// A window that shows one page of a PDF at a given height, rendered with
// poppler when painted, as a plain PDF viewer does.
class BarePageWindow final : public QWidget
{
public:
    BarePageWindow(const QString &pdf, int pageHeightPx)
        : m_document(std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(pdf).toStdString())))
        , m_pageHeightPx(pageHeightPx)
    {
        SplashColor white = {255, 255, 255};
        m_device = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, white, true);
        m_device->startDoc(m_document.get());
    }

    void showPage(int page)
    {
        m_page = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::darkGray);
        const double dpi = 72.0 * m_pageHeightPx / m_document->getPageCropHeight(m_page);
        m_document->displayPage(m_device.get(), m_page, dpi, dpi, 0, false, true, false);
        SplashBitmap *bitmap = m_device->getBitmap();
        const QImage page(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                          QImage::Format_RGB32);
        painter.drawImage((width() - page.width()) / 2, (height() - page.height()) / 2, page);
        if (s_shown)
            s_shown();
    }

private:
    std::unique_ptr<PDFDoc> m_document;
    std::unique_ptr<SplashOutputDev> m_device;
    int m_pageHeightPx;
    int m_page = 1;
};

struct Medians
{
    double shownMs;
    double guiCpuMs;
    double processCpuMs;
};

Medians medians(const std::vector<Turn> &turns)
{
    std::vector<double> shown, gui, process;
    for (const Turn &turn : turns) {
        shown.push_back(turn.shownMs);
        gui.push_back(turn.guiCpuMs);
        process.push_back(turn.processCpuMs);
    }
    return {VqBenchSupport::median(shown), VqBenchSupport::median(gui), VqBenchSupport::median(process)};
}

void print(const char *who, const std::vector<Turn> &turns)
{
    if (turns.empty())
        return;
    const Medians m = medians(turns);
    double slowest = 0;
    Turn whole;
    for (const Turn &turn : turns) {
        slowest = std::max(slowest, turn.shownMs);
        whole.shownMs += turn.shownMs;
        whole.guiCpuMs += turn.guiCpuMs;
        whole.processCpuMs += turn.processCpuMs;
    }
    std::printf("  %-12s first paint of the new page: median %6.1f ms, slowest %6.1f ms; CPU a turn: GUI thread "
                "%5.1f ms, process %5.1f ms\n",
                who, m.shownMs, slowest, m.guiCpuMs, m.processCpuMs);
    std::printf("  %-12s all turns: first paints %6.2f s; CPU: GUI thread %6.2f s, process %6.2f s\n", "",
                whole.shownMs / 1e3, whole.guiCpuMs / 1e3, whole.processCpuMs / 1e3);
}

// Turns the pages of pdf on the board and in the bare window; whether the board is within the bounds.
bool measure(const QString &pdf, int turnCount, const QString &only)
{
    VqRunningBoard running;
    if (!running.isReady())
        qFatal("the board did not start");
    running.window().resize(windowSize);
    VqBoardController &board = running.board();
    s_previousHandler = qInstallMessageHandler(watchForShownPage);

    // As the application controller opens a file given at start.
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFileForBoard(QFile(pdf));
    if (!document || !board.setActiveDocumentScene(document, 0, true, true))
        qFatal("the PDF was not opened");
    settle();
    const int pageCount = document->pageCount();
    const QGraphicsView *view = board.controlView();
    const QGraphicsItem *page = board.activeScene()->backgroundObject();
    if (!page)
        qFatal("the page shows no PDF page");
    const QSize pagePixels = view->mapFromScene(page->sceneBoundingRect()).boundingRect().size();
    std::printf("%s (%.1f MB, %d pages): the board's view %d x %d shows the page at %d x %d px\n",
                qPrintable(QFileInfo(pdf).fileName()), QFileInfo(pdf).size() / 1e6, pageCount,
                view->viewport()->width(), view->viewport()->height(), pagePixels.width(), pagePixels.height());
    std::fflush(stdout);

    BarePageWindow bare(pdf, pagePixels.height());
    bare.resize(view->viewport()->size());
    timeTurn([&bare] { bare.show(); });

    std::vector<Turn> boardTurns;
    std::vector<Turn> bareTurns;
    const int last = std::min(pageCount, turnCount + 1);
    for (int pageNumber = 2; pageNumber <= last; ++pageNumber) {
        if (only != QLatin1String("bare"))
            boardTurns.push_back(timeTurn([&board] { board.nextScene(); }));
        if (only != QLatin1String("board"))
            bareTurns.push_back(timeTurn([&bare, pageNumber] { bare.showPage(pageNumber); }));
    }
    qInstallMessageHandler(s_previousHandler);

    std::printf("%zu turns, each to a page not shown before, taking turns:\n", std::max(boardTurns.size(), bareTurns.size()));
    print("board", boardTurns);
    print("bare window", bareTurns);
    if (boardTurns.empty() || bareTurns.empty())
        return true;
    const double boardMs = medians(boardTurns).shownMs;
    const double ratio = boardMs / medians(bareTurns).shownMs;
    std::printf("  first paint: board / bare window = %.2f (bound %.1f); board median %.1f ms (bound %.0f ms)\n", ratio,
                ratioBound, boardMs, shownBoundMs);
    return ratio <= ratioBound && boardMs <= shownBoundMs;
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
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString only;
    const qsizetype onlyAt = arguments.indexOf(QStringLiteral("--only"));
    if (onlyAt >= 0) {
        only = arguments.value(onlyAt + 1);
        arguments.remove(onlyAt, 2);
    }

    if (arguments.isEmpty()) {
        bool passed = true;
        for (const QString &kind : {QStringLiteral("book"), QStringLiteral("pictures")})
            passed = VqBenchSupport::runThisProgram({kind}) && passed;
        std::printf("%s\n", passed ? "PASS" : "FAIL");
        return passed ? 0 : 1;
    }
    // Kept in the build folder: the callgrind runs would write them anew each time, slowly.
    const QString pdf = VqBenchPdf::namedPdf(arguments.first(),
                                             QCoreApplication::applicationDirPath() + QStringLiteral("/page-turn-pdfs"),
                                             generatedPageCount);
    if (pdf.isEmpty())
        qFatal("no PDF: %s", qPrintable(arguments.first()));
    const int turns = std::max(1, arguments.value(1, QString::number(defaultTurns)).toInt());
    const bool within = measure(pdf, turns, only);
    std::printf("%s\n", within ? "PASS" : "FAIL");
    // The import's metadata is written by the repository's writer thread, which must end before the process's statics go.
    VqPersistenceManager::destroy();
    return within ? 0 : 1;
}
