// Scans a library pictures folder of 2,000 generated pictures until the
// library controller reports scanFinished, against a bare walk in one thread
// through the same folder with QDirIterator that decodes each picture with
// QImageReader and scales it to 400 pixels wide. Within 1.3 times the bare
// walk; the GUI thread's longest stall during the scan, measured by a 5 ms
// timer, under 50 ms.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_library_scan
#include "VqBenchSupport.h"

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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int pictureCount = 2000;
constexpr int runs = 5;
constexpr double allowedRatio = 1.3;
constexpr double stallGoalMs = 50;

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
};

// The library's own scan, with a timer on the GUI thread that notes the longest gap between its ticks.
Pass programPass()
{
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
    return pass;
}

// keep: the scaled pictures are kept until the walk ends, as the library keeps its icons.
double barePassMs(const QString &folder, bool keep)
{
    QElapsedTimer clock;
    clock.start();
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    QList<QImage> kept;
    qint64 pixels = 0;
    while (files.hasNext()) {
        QImageReader reader(files.next());
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        const QImage scaled = picture.scaledToWidth(std::min(400, picture.width()));
        pixels += scaled.width();
        if (keep)
            kept.append(scaled);
    }
    if (pixels == 0)
        std::printf("bare walk found no picture\n");
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    const QString pictures = root.path() + QStringLiteral("/library/pictures");
    VqSettings *settings = VqSettings::instance();
    // Every other library folder is empty.
    for (const char *name : {"ShapeDirectory", "ApplicationsDirectory", "InteractivitiesDirectory", "AudiosDirectory",
                             "VideosDirectory", "AnimationsDirectory", "SearchDirectory"}) {
        const QString folder = root.path() + QStringLiteral("/library/") + QLatin1String(name);
        QDir().mkpath(folder);
        settings->setValue(QStringLiteral("Library/") + QLatin1String(name), folder);
    }
    settings->setValue(QStringLiteral("Library/ImageDirectory"), pictures);
    if (!writePictures(pictures)) {
        std::printf("could not write the pictures\n");
        return 2;
    }

    std::vector<double> program;
    std::vector<double> bare;
    std::vector<double> bareKeeping;
    std::vector<double> stalls;
    for (int run = 0; run < runs; ++run) {
        const Pass pass = programPass();
        program.push_back(pass.totalMs);
        stalls.push_back(pass.longestStallMs);
        bare.push_back(barePassMs(pictures, false));
        bareKeeping.push_back(barePassMs(pictures, true));
    }
    const double programMs = VqBenchSupport::median(program);
    const double bareMs = VqBenchSupport::median(bare);
    const double stallMs = *std::max_element(stalls.cbegin(), stalls.cend());
    std::printf("Library scan of %d pictures, median of %d:\n", pictureCount, runs);
    const bool withinBound = VqBenchSupport::report("scan until scanFinished", programMs, bareMs, allowedRatio);
    // For reading the ratio: the library keeps every icon, the bare walk none.
    std::printf("  bare walk keeping its pictures %7.1f ms\n", VqBenchSupport::median(bareKeeping));
    std::printf("  longest GUI-thread stall      %8.1f ms (worst run; goal %.0f ms)  %s\n", stallMs, stallGoalMs,
                stallMs < stallGoalMs ? "PASS" : "FAIL");
    return withinBound && stallMs < stallGoalMs ? 0 : 1;
}
