// Places 20 widgets of one package on a page until every start page has
// loaded, against 20 bare QWebEngineViews loading the same start page in the
// same run. Within 1.5 times the bare views.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_widget_placement
#include "bench/VqBenchSupport.h"

#include "widgets/VqGraphicsWidgetItem.h"
#include "widgets/VqGraphicsWidgetItemFactory.h"

#include "scene/VqGraphicsScene.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Used on both sides, so the two times cover the same number of pages.
constexpr int widgetCount = 20;
constexpr int runs = 5;
constexpr double allowedRatio = 1.5;

/// A clock widget of some substance: a script that draws on a canvas.
bool writePackage(const QString &package)
{
    QDir().mkpath(package);
    QFile config(package + QStringLiteral("/config.xml"));
    QFile page(package + QStringLiteral("/index.html"));
    if (!config.open(QIODevice::WriteOnly) || !page.open(QIODevice::WriteOnly))
        return false;
    config.write("<widget width='200' height='200'><name>Clock</name><content src='index.html'/></widget>");
    page.write("<html><body><canvas id='c' width='200' height='200'></canvas><script>"
               "const g = document.getElementById('c').getContext('2d');"
               "for (let i = 0; i < 60; ++i) { const a = i * Math.PI / 30;"
               "g.beginPath(); g.moveTo(100 + 80 * Math.cos(a), 100 + 80 * Math.sin(a));"
               "g.lineTo(100 + 95 * Math.cos(a), 100 + 95 * Math.sin(a)); g.stroke(); }"
               "</script></body></html>");
    return true;
}

/// Spins the event loop until done() holds; false after a minute.
template<typename Done>
bool waitUntil(Done done)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 60000)
            return false;
        // Does not wait for new events: with none pending it returns at once, so the end is
        // noticed without a sleep being added to the measured time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Time in milliseconds from the first placement until all the widgets report a loaded start page.
// The factory set in main() must be in place, since the cast below relies on the page making
// VqGraphicsWidgetItem objects.
double placeWidgetsMs(const QString &package)
{
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, false);
    QGraphicsView view(page.get());
    view.resize(1200, 900);
    view.show();
    // Started after the scene and its view are up, so only placing and loading are measured.
    QElapsedTimer timer;
    timer.start();
    std::vector<VqGraphicsWidgetItem *> widgets;
    // Each widget is shifted by 50 and 40 from the one before, so the last one lies at 950, 760
    // and none hides another completely.
    for (int i = 0; i < widgetCount; ++i)
        widgets.push_back(static_cast<VqGraphicsWidgetItem *>(
            page->addW3CWidget(QUrl::fromLocalFile(package), QPointF(50.0 * i, 40.0 * i))));
    const bool loaded = waitUntil([&widgets] {
        return std::all_of(widgets.cbegin(), widgets.cend(), [](const VqGraphicsWidgetItem *w) { return w->loadSucceeded(); });
    });
    // Read before the result is checked and before the page is torn down, so neither is part of
    // the time.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::fprintf(stderr, "the widgets' start pages did not load\n");
        std::exit(1);
    }
    return elapsed;
}

// The yardstick: the same start page in as many plain views. Making the views is part of the time,
// just as making the items is on the other side.
double bareViewsMs(const QString &package)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QWebEngineView>> views;
    int finished = 0;
    for (int i = 0; i < widgetCount; ++i) {
        views.push_back(std::make_unique<QWebEngineView>());
        // Connected before load(), so no finished signal can be missed.
        QObject::connect(views.back().get(), &QWebEngineView::loadFinished, [&finished](bool) { ++finished; });
        // The same size as the widget's width and height in config.xml.
        views.back()->resize(200, 200);
        views.back()->show();
        views.back()->load(QUrl::fromLocalFile(package + QStringLiteral("/index.html")));
    }
    const bool loaded = waitUntil([&finished] { return finished >= widgetCount; });
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::fprintf(stderr, "the bare views did not load\n");
        std::exit(1);
    }
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt requires this attribute to be set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);
    // As the program does: pages make their web widget items through it.
    VqGraphicsWidgetItemFactory widgetItemFactory;
    // The factory is a local of main() and so outlives each page made in the runs below.
    VqWidgetItemFactory::set(&widgetItemFactory);
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("clock.wgt"));
    // The folder is checked first, so nothing is written when no temporary folder could be made.
    if (!folder.isValid() || !writePackage(package)) {
        std::fprintf(stderr, "cannot write the widget package\n");
        return 1;
    }
    // Both sides find the engine started.
    bareViewsMs(package);
    std::vector<double> placed;
    std::vector<double> bare;
    // The two sides take turns, so a machine that slows down or speeds up during the bench affects
    // both alike.
    for (int run = 0; run < runs; ++run) {
        placed.push_back(placeWidgetsMs(package));
        bare.push_back(bareViewsMs(package));
    }
    const double placedMs = VqBenchSupport::median(placed);
    const double bareMs = VqBenchSupport::median(bare);
    std::printf("%d widgets placed and loaded %.1f ms, %d bare web views %.1f ms, ratio %.2f (bound %.1f)%s\n",
                widgetCount, placedMs, widgetCount, bareMs, placedMs / bareMs, allowedRatio,
                placedMs / bareMs > allowedRatio ? "  OVER" : "");
    // The bound itself still passes: 480 ms against 320 ms is exactly 1.5 and returns 0, while 500
    // ms gives 1.56 and returns 1.
    return placedMs / bareMs <= allowedRatio ? 0 : 1;
}
