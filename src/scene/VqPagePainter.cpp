#include "scene/VqPagePainter.h"

#include "scene/VqItemEnums.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QGraphicsItem>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>

#include <algorithm>

#include <cmath>

namespace {

// Lines fade out as the board zooms out and are not drawn at half size and below.
constexpr double noLinesAtOrBelowZoom = 0.5;
constexpr double fadingBelowZoom = 0.7;
// Lines closer than this on the device would merge into a fill: never more lines than pixels.
constexpr double minimumLineSpacingPx = 1.0;

// Where a background is painted: the exposed rectangle, the part of it that
// the painter's device shows (scene coordinates) and how the scene maps onto
// the device. Nothing outside shown can be seen, however large the exposed
// rectangle is (a thumbnail of far items, a page with a huge view box), so
// lines are drawn in shown only.
struct Canvas
{
    QPainter *painter;
    QRectF exposed;
    QRectF shown; // empty when the device shows nothing of exposed
    QTransform sceneToDevice;
    // A hard bound of the lines of one direction, should a transform defeat the spacing rule.
    double maximumRows = 0;
    double maximumColumns = 0;

    // How far apart on the device, in pixels, horizontal lines step apart in the scene lie.
    double rowSpacingPx(double step) const
    {
        const double alongRow = std::hypot(sceneToDevice.m11(), sceneToDevice.m12());
        return alongRow > 0 ? step * std::abs(sceneToDevice.determinant()) / alongRow : 0;
    }
    // The same for vertical lines.
    double columnSpacingPx(double step) const
    {
        const double alongColumn = std::hypot(sceneToDevice.m21(), sceneToDevice.m22());
        return alongColumn > 0 ? step * std::abs(sceneToDevice.determinant()) / alongColumn : 0;
    }
};

// Half the widest background pen, in scene units: how far a line reaches beside its place.
constexpr double lineReach = 1;

Canvas canvasOf(QPainter *painter, const QRectF &exposedRect)
{
    const QPaintDevice *device = painter->device();
    const QRectF deviceRect(0, 0, device->width(), device->height());
    Canvas canvas{painter, exposedRect, QRectF(), painter->combinedTransform(), 2 * deviceRect.height() + 4,
                  2 * deviceRect.width() + 4};
    // Not QTransform::inverted() (nor the painter's clip, which goes through
    // it): it takes the scale of a picture of far items for none.
    const double determinant = canvas.sceneToDevice.determinant();
    if (determinant == 0 || !std::isfinite(determinant) || deviceRect.isEmpty())
        return canvas;
    const QTransform deviceToScene = canvas.sceneToDevice.adjoint() / determinant;
    const QRectF shown = deviceToScene.mapRect(deviceRect);
    // Line ends are truncated to whole units and lines reach beside their
    // places: the margin keeps the lines' ends outside the device.
    const QRectF pixel = deviceToScene.mapRect(QRectF(0, 0, 1, 1));
    const double margin = 1 + lineReach + std::max(pixel.width(), pixel.height());
    canvas.shown = shown.adjusted(-margin, -margin, margin, margin) & exposedRect;
    return canvas;
}

// The lines of a background cross the shown rectangle and have integer end
// points: coordinates are truncated toward zero, in floating point, as they
// may lie beyond the int range.
void drawHorizontalLine(const Canvas &canvas, double y)
{
    const QRectF &rect = canvas.shown;
    canvas.painter->drawLine(
        QLineF(std::trunc(rect.left()), std::trunc(y), std::trunc(rect.left() + rect.width()), std::trunc(y)));
}

void drawVerticalLine(const Canvas &canvas, double x)
{
    const QRectF &rect = canvas.shown;
    canvas.painter->drawLine(
        QLineF(std::trunc(x), std::trunc(rect.top()), std::trunc(x), std::trunc(rect.top() + rect.height())));
}

// Lines at origin + n * step for whole n, from n = firstIndex on while below end.
struct LineSet
{
    double origin;
    double step;
    double firstIndex;
    double end;

    // Calls draw with the place of each line whose drawing, from its place -
    // lineReach to its place + extent + lineReach, can be seen between
    // shownStart and shownEnd; at most maximumLines times. A place comes from
    // its index: adding step up stops moving far from the origin.
    template<typename Draw>
    void forEach(double shownStart, double shownEnd, double extent, double maximumLines, const Draw &draw) const
    {
        const double start = std::max(firstIndex, std::ceil((shownStart - extent - lineReach - origin) / step));
        const double stop = std::ceil((std::min(end, shownEnd + lineReach) - origin) / step);
        const double count = std::min(stop - start, maximumLines);
        if (!(count > 0)) // NaN too
            return;
        for (qint64 n = 0; n < qint64(count); ++n)
            draw(origin + (start + double(n)) * step);
    }
};

// The horizontal lines of a grid of step: on its multiples, the first at the
// exposed rectangle's top counted toward zero, then below the top down to the
// bottom; offset shifts them all.
LineSet rowsOf(const Canvas &canvas, double step, double offset = 0)
{
    return {offset, step, std::trunc(canvas.exposed.top() / step), canvas.exposed.top() + canvas.exposed.height()};
}

// The same for the vertical lines, from the left edge to the right.
LineSet columnsOf(const Canvas &canvas, double step, double offset = 0)
{
    return {offset, step, std::trunc(canvas.exposed.left() / step), canvas.exposed.left() + canvas.exposed.width()};
}

// Calls draw(y) for the rows that can be seen, or whose drawing reaching down to y + below can.
template<typename Draw>
void forEachRow(const Canvas &canvas, const LineSet &rows, const Draw &draw, double below = 0)
{
    rows.forEach(canvas.shown.top(), canvas.shown.bottom(), below, canvas.maximumRows, draw);
}

void drawHorizontalLines(const Canvas &canvas, const LineSet &rows)
{
    forEachRow(canvas, rows, [&canvas](double y) { drawHorizontalLine(canvas, y); });
}

void drawVerticalLines(const Canvas &canvas, const LineSet &columns)
{
    columns.forEach(canvas.shown.left(), canvas.shown.right(), 0, canvas.maximumColumns,
                    [&canvas](double x) { drawVerticalLine(canvas, x); });
}

bool areApart(double spacingPx)
{
    return spacingPx >= minimumLineSpacingPx;
}

QColor halfAlpha(QColor color)
{
    color.setAlphaF(color.alphaF() * 0.5);
    return color;
}

QPen seyesPen(const QColor &color)
{
    return QPen(color, 2);
}

// A square grid; intermediate lines half a step before each line, at half
// alpha. Lines too close on the device to be told apart are left out.
void drawCrossedLines(const Canvas &canvas, const QColor &color, double step, bool intermediateLines)
{
    const double rowSpacingPx = canvas.rowSpacingPx(step);
    const double columnSpacingPx = canvas.columnSpacingPx(step);
    if (areApart(rowSpacingPx))
        drawHorizontalLines(canvas, rowsOf(canvas, step));
    if (areApart(columnSpacingPx))
        drawVerticalLines(canvas, columnsOf(canvas, step));
    if (intermediateLines) {
        canvas.painter->setPen(QPen(halfAlpha(color), 1));
        if (areApart(rowSpacingPx / 2))
            drawHorizontalLines(canvas, rowsOf(canvas, step, -step / 2));
        if (areApart(columnSpacingPx / 2))
            drawVerticalLines(canvas, columnsOf(canvas, step, -step / 2));
    }
}

void drawRuledLines(const Canvas &canvas, const QColor &color, double step, bool intermediateLines)
{
    const double spacingPx = canvas.rowSpacingPx(step);
    if (areApart(spacingPx))
        drawHorizontalLines(canvas, rowsOf(canvas, step));
    if (intermediateLines && areApart(spacingPx / 2)) {
        canvas.painter->setPen(QPen(halfAlpha(color), 1));
        drawHorizontalLines(canvas, rowsOf(canvas, step, -step / 2));
    }
}

// The French school ruling: a main line every large square with three fine
// lines between, a red margin one large square from the page's left edge and
// vertical main lines from the second large square on. The page is centred on
// the origin.
void drawSeyesRuling(const Canvas &canvas, double largeSquare, double pageWidth)
{
    QPainter *painter = canvas.painter;
    const QPen mainPen = seyesPen(QColor(QStringLiteral("#8e7cc3")));
    QColor fineColor(QStringLiteral("#6fa8dc"));
    fineColor.setAlphaF(0.6);
    const QPen finePen = seyesPen(fineColor);

    const double rowSpacingPx = canvas.rowSpacingPx(largeSquare);
    const bool showsFineLines = areApart(rowSpacingPx / 4);
    const auto drawRow = [&](double y) {
        painter->setPen(mainPen);
        drawHorizontalLine(canvas, y);
        if (!showsFineLines)
            return;
        painter->setPen(finePen);
        for (int quarter = 1; quarter < 4; ++quarter)
            drawHorizontalLine(canvas, y + quarter * largeSquare / 4);
    };
    // A row's fine lines lie up to three quarters of a large square below its main line.
    if (areApart(rowSpacingPx))
        forEachRow(canvas, rowsOf(canvas, largeSquare), drawRow, largeSquare);

    const double pageLeft = -pageWidth / 2;
    painter->setPen(seyesPen(QColor(QStringLiteral("red"))));
    drawVerticalLine(canvas, pageLeft + largeSquare);
    painter->setPen(mainPen);
    if (areApart(canvas.columnSpacingPx(largeSquare))) {
        const QRectF &rect = canvas.exposed;
        drawVerticalLines(canvas, {pageLeft + 2 * largeSquare, largeSquare, 0, rect.left() + rect.width()});
    }
}

} // namespace

VqPagePainter::VqPagePainter(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPagePainter::~VqPagePainter() = default;

void VqPagePainter::drawBackground(QPainter *painter, const QRectF &exposedRect)
{
    const Canvas canvas = canvasOf(painter, exposedRect);
    const bool dark = m_page.isDarkBackground();
    // What lies outside shown cannot be seen; filling it could overflow the device's integer coordinates.
    painter->fillRect(canvas.shown, dark ? Qt::black : Qt::white);

    const double zoom = m_page.backgroundZoomFactor();
    if (zoom <= noLinesAtOrBelowZoom || canvas.shown.isEmpty())
        return;

    VqSettings *settings = VqSettings::instance();
    VqSetting *colorSetting = dark ? settings->boardCrossColorDarkBackground : settings->boardCrossColorLightBackground;
    QColor color(colorSetting->get().toString());
    if (zoom < fadingBelowZoom)
        color.setAlpha(int(255 * zoom / 2));
    painter->setPen(QPen(color, 1));

    const int gridSize = m_page.backgroundGridSize();
    switch (m_page.pageBackground()) {
    case VqPageBackground::Crossed:
        drawCrossedLines(canvas, color, gridSize, m_page.intermediateLines());
        break;
    case VqPageBackground::Ruled:
        if (settings->isSeyesRuledBackground())
            drawSeyesRuling(canvas, 2.0 * gridSize, m_page.nominalSize().width());
        else
            drawRuledLines(canvas, color, gridSize, m_page.intermediateLines());
        break;
    default:
        break;
    }
}

VqGraphicsScene::RenderTarget VqPagePainter::renderTarget() const
{
    return m_renderTarget;
}

void VqPagePainter::setRenderTarget(VqGraphicsScene::RenderTarget target)
{
    m_renderTarget = target;
}

bool VqPagePainter::isDrawn(const QGraphicsItem *item) const
{
    using Target = VqGraphicsScene::RenderTarget;
    switch (m_renderTarget) {
    case Target::Offscreen:
    case Target::MergeOverlay:
        if (m_page.isPartOfTool(item))
            return false;
        // The PDF pages themselves are the base of the merged file.
        return m_renderTarget == Target::Offscreen || item->type() != VqItemType::PDF;
    case Target::Recording: {
        bool hasLayerKind = false;
        const int layerKind = item->data(VqItemDataKey::LayerKind).toInt(&hasLayerKind);
        return hasLayerKind && layerKind >= int(VqItemLayer::Background) && layerKind <= int(VqItemLayer::Tool);
    }
    case Target::Screen:
        break;
    }
    return true;
}
