// Scans a library pictures folder of 2,000 generated 640 x 480 JPEG pictures
// until the library controller reports scanFinished, against a bare walk in
// one thread through the same folder with QDirIterator that reads each picture
// upright at the size of the element list's largest icons (decoded at that
// size through QImageReader::setScaledSize) and keeps it, as the library keeps
// its icons. Within 1.3 times the bare walk; the GUI thread's longest stall
// during the scan, measured by a 5 ms timer, under 50 ms; resident memory with
// the scanned library at most 150 MB above that with an empty library.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_library_scan
#include "bench/VqBenchSupport.h"

#include "library/VqFeaturesController.h"

#include "foundation/VqSettings.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int pictureCount = 2000;
constexpr int runs = 5;
constexpr double allowedRatio = 1.3;
constexpr double stallGoalMs = 50;
constexpr double memoryBoundMb = 150;

bool writePictures(const QString &folder)
{
    for (int index = 0; index < pictureCount; ++index) {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(index * 7 % 360, 80, 240));
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::darkBlue, 5));
        for (int line = 0; line < 10; ++line)
            painter.drawLine(10, 20 + line * 45, 600 - (line * 53 + index) % 300, 20 + line * 45);
        painter.end();
        // Sub-folders of a hundred, as a library folder grows.
        const QString subFolder = folder + QStringLiteral("/set%1").arg(index / 100);
        if (!QDir().mkpath(subFolder) || !picture.save(subFolder + QStringLiteral("/p%1.jpg").arg(index)))
            return false;
    }
    return true;
}

struct Pass
{
    double totalMs = 0;
    double longestStallMs = 0;
    double residentMb = 0; // with the scanned library still held
};

// The library's own scan of the pictures at picturesFolder, with a timer on
// the GUI thread that notes the longest gap between its ticks.
Pass programPass(const QString &picturesFolder)
{
    VqSettings::instance()->setValue(QStringLiteral("Library/ImageDirectory"), picturesFolder);
    Pass pass;
    QElapsedTimer clock;
    QEventLoop loop;
    const VqBenchSupport::StallProbe probe;
    clock.start();
    VqFeaturesController controller;
    QObject::connect(&controller, &VqFeaturesController::scanFinished, &loop, &QEventLoop::quit);
    loop.exec();
    // The elements sent last are still queued for the model.
    QCoreApplication::processEvents();
    pass.totalMs = clock.nsecsElapsed() / 1e6;
    pass.longestStallMs = probe.longestStallMs();
    pass.residentMb = VqBenchSupport::residentMb();
    return pass;
}

// The pictures read upright, each decoded at the size that fits the list's largest icons, and kept.
double barePassMs(const QString &folder, int iconSidePx)
{
    QElapsedTimer clock;
    clock.start();
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    QList<QImage> kept;
    while (files.hasNext()) {
        QImageReader reader(files.next());
        reader.setAutoTransform(true);
        // The generated pictures carry no orientation tag.
        reader.setScaledSize(reader.size().scaled(iconSidePx, iconSidePx, Qt::KeepAspectRatio));
        kept.append(reader.read());
    }
    if (kept.size() != pictureCount || kept.constFirst().width() != iconSidePx)
        std::printf("bare walk read %d pictures\n", int(kept.size()));
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    const QString pictures = root.path() + QStringLiteral("/library/pictures");
    const QString noPictures = root.path() + QStringLiteral("/library/nopictures");
    VqSettings *settings = VqSettings::instance();
    // Every other library folder is empty.
    for (const char *name : {"ShapeDirectory", "ApplicationsDirectory", "InteractivitiesDirectory", "AudiosDirectory",
                             "VideosDirectory", "AnimationsDirectory", "SearchDirectory"}) {
        const QString folder = root.path() + QStringLiteral("/library/") + QLatin1String(name);
        QDir().mkpath(folder);
        settings->setValue(QStringLiteral("Library/") + QLatin1String(name), folder);
    }
    if (!QDir().mkpath(noPictures) || !writePictures(pictures)) {
        std::printf("could not write the pictures\n");
        return 2;
    }

    // Before any scan of the pictures, so that no heap they left behind counts.
    const double emptyLibraryMb = programPass(noPictures).residentMb;
    const int iconSidePx = VqFeaturesController::listIconSidePx();
    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> stalls;
    double scannedLibraryMb = 0;
    for (int run = 0; run < runs; ++run) {
        const Pass pass = programPass(pictures);
        if (run == 0)
            scannedLibraryMb = pass.residentMb;
        program.push_back(pass.totalMs);
        stalls.push_back(pass.longestStallMs);
        bare.push_back(barePassMs(pictures, iconSidePx));
    }
    const double programMs = VqBenchSupport::median(program);
    const double bareMs = VqBenchSupport::median(bare);
    const double stallMs = *std::max_element(stalls.cbegin(), stalls.cend());
    const double addedMb = scannedLibraryMb - emptyLibraryMb;
    std::printf("Library scan of %d pictures, icons %d pixels square, median of %d:\n", pictureCount, iconSidePx,
                runs);
    const bool withinBound = VqBenchSupport::report("scan until scanFinished", programMs, bareMs, allowedRatio);
    std::printf("  longest GUI-thread stall      %8.1f ms (worst run; goal %.0f ms)  %s\n", stallMs, stallGoalMs,
                stallMs < stallGoalMs ? "PASS" : "FAIL");
    std::printf("  resident memory, scanned library %.0f MB, empty library %.0f MB: +%.0f MB (bound %.0f)  %s\n",
                scannedLibraryMb, emptyLibraryMb, addedMb, memoryBoundMb, addedMb <= memoryBoundMb ? "PASS" : "FAIL");
    return withinBound && stallMs < stallGoalMs && addedMb <= memoryBoundMb ? 0 : 1;
}
