// Times importing a generated 100-page text PDF into a new document until
// every page file and page thumbnail is on disk, against a bare pass in the
// same run that renders the 100 pages 400 px wide with poppler and writes each
// as a JPEG. The repository is a temporary folder. Prints PASS when the
// import stays within 1.5x of the bare pass, FAIL (exit 1) otherwise.
#include "adaptors/VqDocumentManager.h"

#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqFileSystemUtils.h"

#include "support/VqTestPdf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int pageCount = 100;
constexpr int thumbnailWidthPx = 400;
constexpr double ratioBound = 1.5;

bool allPagesOnDisk(const QString &folder)
{
    for (int index = 0; index < pageCount; ++index) {
        const QString page = VqSvgSubsetAdaptor::pageFilePath(folder, index);
        if (!QFileInfo::exists(page) || !QFileInfo::exists(VqFileSystemUtils::formatThreeDigits(folder + "/page%1.thumbnail.jpg", index)))
            return false;
    }
    return true;
}

// Imports path; the milliseconds until every page and thumbnail file exists, or -1.
double importMs(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(path), QString());
    if (!document)
        return -1;
    const QString folder = document->persistencePath();
    // The writer thread stores what the import queued; the thumbnails follow the pages.
    while (!allPagesOnDisk(folder)) {
        if (timer.elapsed() > 600000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return timer.nsecsElapsed() / 1e6;
}

double bareMs(const QString &path, const QString &outputFolder)
{
    QElapsedTimer timer;
    timer.start();
    // The renderers set poppler up while one lives; the bare pass does it itself.
    const bool ownParams = !globalParams;
    if (ownParams)
        globalParams = std::make_unique<GlobalParams>();
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).toStdString()));
    if (!document.isOk())
        return -1;
    SplashColor white = {255, 255, 255};
    for (int page = 1; page <= document.getNumPages(); ++page) {
        const double dpi = thumbnailWidthPx * 72.0 / document.getPageCropWidth(page);
        SplashOutputDev device(splashModeRGB8, 1, false, white, true);
        device.startDoc(&document);
        document.displayPage(&device, page, dpi, dpi, 0, false, true, false);
        SplashBitmap *bitmap = device.getBitmap();
        const QImage image(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(),
                           QImage::Format_RGB888);
        if (!image.save(outputFolder + QStringLiteral("/page%1.jpg").arg(page), "JPG"))
            return -1;
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (ownParams)
        globalParams.reset();
    return elapsed;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary folder");
    // The repository lives in the user data folder: a throw-away one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));

    const QString path = home.filePath(QStringLiteral("text.pdf"));
    if (!VqTestPdf::writeTextPdf(path, pageCount))
        qFatal("no PDF written");
    const QString bareFolder = home.filePath(QStringLiteral("bare"));
    QDir().mkpath(bareFolder);

    const double bare = bareMs(path, bareFolder);
    const double import = importMs(path);
    VqPersistenceManager::destroy();
    if (bare < 0 || import < 0)
        qFatal("the import or the bare pass failed");

    const double ratio = import / bare;
    std::printf("%d text pages: import until pages and thumbnails are on disk %.0f ms, bare poppler + JPEG %.0f ms, "
                "ratio %.2f (bound %.1f)\n",
                pageCount, import, bare, ratio, ratioBound);
    const bool within = ratio <= ratioBound;
    std::printf("%s\n", within ? "PASS" : "FAIL");
    return within ? 0 : 1;
}
