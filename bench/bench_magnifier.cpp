// Times one magnifier refresh (384 x 384, zoom 2) over a page of 5,000 strokes
// against QGraphicsScene::render of the same source rectangle into a 384 x 384
// pixmap. The refresh must stay within 1.5 times the bare rendering.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_magnifier
#include "bench/VqBenchSupport.h"

#include "scene/VqMagnifier.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QApplication>
#include <QColor>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Builds one page crowded with ink and times two ways of drawing the same square of it: the
// magnifier's own refresh and a plain scene render into a pixmap. The page is shown in a frameless
// view so that the magnifier has a live source, and the square for the plain render is derived
// from the magnifier's size and position once those are set. The medians of both are compared, and
// the exit status is 0 when the ratio stays within the bound, 1 otherwise.
constexpr int strokeCount = 5000;
constexpr int pointsPerStroke = 40;
constexpr int runs = 60;
constexpr double zoom = 2.0;
constexpr double allowedRatio = 1.5;

// A wavy band of ink, spread over the page so that many cross its centre.
QPolygonF strokeOutline(int stroke)
{
    // Stroke 100 starts at (500, 20). The start points repeat after 3,840 strokes, the least
    // common multiple of 1280 and 960, so later strokes lie exactly over the first ones.
    const QPointF start(-640 + (stroke * 37) % 1280, -480 + (stroke * 53) % 960);
    QPolygonF outline;
    for (int i = 0; i < pointsPerStroke / 2; ++i)
        outline.append(start + QPointF(i * 6.0, 10 * std::sin(i * 0.7)));
    // Walks back along the same wave 3 units lower, so that the outline closes into a thin band
    // instead of crossing itself.
    for (int i = pointsPerStroke / 2 - 1; i >= 0; --i)
        outline.append(start + QPointF(i * 6.0, 10 * std::sin(i * 0.7) + 3));
    return outline;
}

std::shared_ptr<VqGraphicsScene> pageOfStrokes()
{
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, false);
    for (int s = 0; s < strokeCount; ++s) {
        auto *stroke = new VqGraphicsPolygonItem(strokeOutline(s));
        stroke->setColor(QColor::fromHsv(s * 7 % 360, 200, 180));
        stroke->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
        // The scene takes ownership of the stroke here.
        page->addItem(stroke);
    }
    return page;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);

    const std::shared_ptr<VqGraphicsScene> page = pageOfStrokes();
    QWidget container;
    container.resize(1920, 1080);
    auto *view = new QGraphicsView(page.get(), &container);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scene rectangle has the size of the view, so one scene unit is one pixel and scene point
    // (0, 0) falls in the middle.
    view->setSceneRect(-960, -540, 1920, 1080);
    view->setGeometry(0, 0, 1920, 1080);
    container.show();
    QCoreApplication::processEvents();

    VqMagnifier magnifier(&container, true);
    magnifier.setSourceView(view);
    magnifier.setView(&container);
    magnifier.setSize(20);
    magnifier.setZoom(zoom);
    const QPoint origin = view->viewport()->mapToGlobal(view->mapFromScene(QPointF(0, 0)));
    magnifier.updatePosition(origin, origin, true, true);
    const QSize size = magnifier.size();
    // Mapped back from the whole-pixel global position, so that both renderings share the same
    // centre.
    const QPointF centre = view->mapToScene(view->viewport()->mapFromGlobal(origin));
    // At zoom 2, a magnifier of 384 pixels shows 192 scene units, 96 on either side of the centre.
    const QRectF source(centre.x() - size.width() / zoom / 2, centre.y() - size.height() / zoom / 2,
                        size.width() / zoom, size.height() / zoom);

    const auto bareRender = [&] {
        // Allocated on each run, so its cost counts towards the bare time.
        QPixmap picture(size);
        QPainter painter(&picture);
        page->render(&painter, QRectF(QPointF(0, 0), size), source, Qt::KeepAspectRatio);
    };
    bareRender(); // the first run pays for caches
    const double bareMs = VqBenchSupport::medianMs(runs, bareRender);
    const double refreshMs = VqBenchSupport::medianMs(runs, [&] { magnifier.slot_refresh(); });
    const double ratio = refreshMs / bareMs;
    const bool pass = ratio <= allowedRatio;
    std::printf("Magnifier %d x %d at zoom %.0f over %d strokes, median of %d:\n", size.width(), size.height(), zoom,
                strokeCount, runs);
    std::printf("  QGraphicsScene::render   %8.3f ms\n", bareMs);
    std::printf("  magnifier refresh        %8.3f ms  %.2fx  %s\n", refreshMs, ratio, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
