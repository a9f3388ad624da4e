// Times importing a generated 352-page PDF (running text and a picture on
// every page) into a new document until every page file and page thumbnail is
// on disk, against a bare pass in the same run that renders the same pages 400
// px wide with poppler, one document per thread over as many threads as the
// machine has cores, and writes each as a JPEG. While the import runs a
// zero-interval timer measures the longest time the GUI thread's event loop
// does not turn. The repository is a temporary folder. Prints PASS when the
// import stays within 1.5x of the bare pass and no stall exceeds 200 ms, FAIL
// (exit 1) otherwise.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "pdf/XPDFRenderer.h"

#include "support/VqTestPdf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr int pageCount = 352;
constexpr int thumbnailWidthPx = 400;
constexpr double ratioBound = 1.5;
constexpr double stallBoundMs = 200;

bool allPagesOnDisk(const QString &folder)
{
    for (int index = 0; index < pageCount; ++index) {
        if (!QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, index))
            || !QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder, index)))
            return false;
    }
    return true;
}

// The longest time between two turns of the GUI thread's event loop while it runs.
class StallMeter final
{
public:
    StallMeter()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_sinceTick.start();
        m_timer.start();
    }

    double longestMs()
    {
        tick();
        m_timer.stop();
        return m_longestMs;
    }

private:
    void tick()
    {
        m_longestMs = std::max(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
        m_sinceTick.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

// Imports path; the milliseconds until every page and thumbnail file exists, or -1.
double importMs(const QString &path, double *longestStallMs)
{
    StallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    stalls.start();
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(path), QString());
    if (!document)
        return -1;
    const QString folder = document->persistencePath();
    // The writer thread stores what the import queued.
    while (!allPagesOnDisk(folder)) {
        if (timer.elapsed() > 600000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    *longestStallMs = stalls.longestMs();
    return elapsed;
}

// Renders the pages the shared counter hands out, with a document of its own.
bool renderBarePages(const QString &path, const QString &outputFolder, std::atomic<int> *nextPage)
{
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    if (!document.isOk())
        return false;
    SplashColor white = {255, 255, 255};
    for (int page = (*nextPage)++; page <= document.getNumPages(); page = (*nextPage)++) {
        const double dpi = thumbnailWidthPx * 72.0 / document.getPageCropWidth(page);
        SplashOutputDev device(splashModeRGB8, 1, false, white, true);
        device.startDoc(&document);
        document.displayPage(&device, page, dpi, dpi, 0, false, true, false);
        SplashBitmap *bitmap = device.getBitmap();
        const QImage image(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                           QImage::Format_RGB888);
        if (!image.save(outputFolder + QStringLiteral("/page%1.jpg").arg(page), "JPG"))
            return false;
    }
    return true;
}

double bareMs(const QString &path, const QString &outputFolder, int threadCount)
{
    QElapsedTimer timer;
    timer.start();
    // Set up as the program sets poppler up for its rendering threads.
    XPDFRenderer::holdPoppler();
    std::atomic<int> nextPage{1};
    std::atomic<bool> failed{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back(QThread::create([&] {
            if (!renderBarePages(path, outputFolder, &nextPage))
                failed = true;
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        thread->wait();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    XPDFRenderer::releasePoppler();
    return failed ? -1 : elapsed;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary folder");
    // The repository lives in the user data folder: a throw-away one.
    VqBenchSupport::useFreshUserFolders(home);
    const auto application = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;

    const QString path = home.filePath(QStringLiteral("pictures.pdf"));
    if (!VqTestPdf::writePicturePdf(path, pageCount))
        qFatal("no PDF written");
    const QString bareFolder = home.filePath(QStringLiteral("bare"));
    QDir().mkpath(bareFolder);
    const int threads = QThread::idealThreadCount();

    const double bare = bareMs(path, bareFolder, threads);
    double longestStallMs = 0;
    const double import = importMs(path, &longestStallMs);
    VqPersistenceManager::destroy();
    if (bare < 0 || import < 0)
        qFatal("the import or the bare pass failed");

    const double ratio = import / bare;
    std::printf("%d pages of text and a picture (%.1f MB): import until pages and thumbnails are on disk %.0f ms, "
                "bare poppler + JPEG over %d threads %.0f ms, ratio %.2f (bound %.1f); longest GUI stall %.0f ms "
                "(bound %.0f)\n",
                pageCount, QFileInfo(path).size() / 1e6, import, threads, bare, ratio, ratioBound, longestStallMs,
                stallBoundMs);
    const bool within = ratio <= ratioBound && longestStallMs <= stallBoundMs;
    std::printf("%s\n", within ? "PASS" : "FAIL");
    return within ? 0 : 1;
}
