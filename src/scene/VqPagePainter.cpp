#include "scene/VqPagePainter.h"

#include "scene/VqItemEnums.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QRectF>

#include <cmath>

namespace {

// Lines fade out as the board zooms out and are not drawn at half size and below.
constexpr double noLinesAtOrBelowZoom = 0.5;
constexpr double fadingBelowZoom = 0.7;

// The lines of a background have integer end points: coordinates are truncated toward zero.
void drawHorizontalLine(QPainter *painter, const QRectF &rect, double y)
{
    painter->drawLine(int(rect.left()), int(y), int(rect.left() + rect.width()), int(y));
}

void drawVerticalLine(QPainter *painter, const QRectF &rect, double x)
{
    painter->drawLine(int(x), int(rect.top()), int(x), int(rect.top() + rect.height()));
}

void drawHorizontalLines(QPainter *painter, const QRectF &rect, double firstY, double step)
{
    for (double y = firstY; y < rect.top() + rect.height(); y += step)
        drawHorizontalLine(painter, rect, y);
}

void drawVerticalLines(QPainter *painter, const QRectF &rect, double firstX, double step)
{
    for (double x = firstX; x < rect.left() + rect.width(); x += step)
        drawVerticalLine(painter, rect, x);
}

// The first grid line at or before coordinate, counted toward zero.
double firstLine(double coordinate, double step)
{
    return std::trunc(coordinate / step) * step;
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

// A square grid; intermediate lines half a step before each line, at half alpha.
void drawCrossedLines(QPainter *painter, const QRectF &rect, const QColor &color, double step,
                      bool intermediateLines)
{
    const double firstY = firstLine(rect.top(), step);
    const double firstX = firstLine(rect.left(), step);
    drawHorizontalLines(painter, rect, firstY, step);
    drawVerticalLines(painter, rect, firstX, step);
    if (intermediateLines) {
        painter->setPen(QPen(halfAlpha(color), 1));
        drawHorizontalLines(painter, rect, firstY - step / 2, step);
        drawVerticalLines(painter, rect, firstX - step / 2, step);
    }
}

void drawRuledLines(QPainter *painter, const QRectF &rect, const QColor &color, int gridSize,
                    bool intermediateLines)
{
    const int firstY = int(rect.top()) / gridSize * gridSize;
    drawHorizontalLines(painter, rect, firstY, gridSize);
    if (intermediateLines) {
        painter->setPen(QPen(halfAlpha(color), 1));
        drawHorizontalLines(painter, rect, firstY - gridSize / 2.0, gridSize);
    }
}

// The French school ruling: a main line every large square with three fine
// lines between, a red margin one large square from the page's left edge and
// vertical main lines from the second large square on. The page is centred on
// the origin.
void drawSeyesRuling(QPainter *painter, const QRectF &rect, double largeSquare, double pageWidth)
{
    const QPen mainPen = seyesPen(QColor(QStringLiteral("#8e7cc3")));
    QColor fineColor(QStringLiteral("#6fa8dc"));
    fineColor.setAlphaF(0.6);
    const QPen finePen = seyesPen(fineColor);

    for (double y = firstLine(rect.top(), largeSquare); y < rect.top() + rect.height(); y += largeSquare) {
        painter->setPen(mainPen);
        drawHorizontalLine(painter, rect, y);
        painter->setPen(finePen);
        for (int quarter = 1; quarter < 4; ++quarter)
            drawHorizontalLine(painter, rect, y + quarter * largeSquare / 4);
    }

    const double pageLeft = -pageWidth / 2;
    painter->setPen(seyesPen(QColor(QStringLiteral("red"))));
    drawVerticalLine(painter, rect, pageLeft + largeSquare);
    painter->setPen(mainPen);
    drawVerticalLines(painter, rect, pageLeft + 2 * largeSquare, largeSquare);
}

} // namespace

VqPagePainter::VqPagePainter(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPagePainter::~VqPagePainter() = default;

void VqPagePainter::drawBackground(QPainter *painter, const QRectF &exposedRect)
{
    const bool dark = m_page.isDarkBackground();
    painter->fillRect(exposedRect, dark ? Qt::black : Qt::white);

    const double zoom = m_page.backgroundZoomFactor();
    if (zoom <= noLinesAtOrBelowZoom)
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
        drawCrossedLines(painter, exposedRect, color, gridSize, m_page.intermediateLines());
        break;
    case VqPageBackground::Ruled:
        if (settings->isSeyesRuledBackground())
            drawSeyesRuling(painter, exposedRect, 2.0 * gridSize, m_page.nominalSize().width());
        else
            drawRuledLines(painter, exposedRect, color, gridSize, m_page.intermediateLines());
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
