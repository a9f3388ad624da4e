/*
 * Keeps up to four ellipses on the page that follow the pointing device. The constructor adds them
 * hidden; each draw method then resizes, centres and shows its circle, and the hide methods only
 * toggle visibility. The eraser, marker and pen circles may be null, so their methods test the
 * pointer first, while the pointer spot is created unconditionally. Colours come from
 * updateColors(), which has to run again when the page's background changes.
 */
#include "scene/VqPageCursors.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCursor>
#include <QGraphicsEllipseItem>
#include <QGraphicsView>

namespace {

// Cursor circle colours: a half-transparent outline that stands out from the
// page, over a grey fill that shows on both backgrounds.
QColor cursorOutlineColor(bool darkBackground)
{
    return darkBackground ? QColor(255, 255, 255, 127) : QColor(0, 0, 0, 127);
}

QBrush cursorFill()
{
    return QBrush(QColor(127, 127, 127, 80));
}

void recolorPreviewCircle(QGraphicsEllipseItem *circle, bool darkBackground)
{
    if (!circle)
        return;
    // Working on a copy of the current pen keeps its width; only colour and style change.
    QPen pen = circle->pen();
    pen.setColor(cursorOutlineColor(darkBackground));
    pen.setStyle(Qt::DotLine);
    circle->setPen(pen);
    circle->setBrush(cursorFill());
}

bool isOn(VqSetting *setting)
{
    return setting->get().toBool();
}

// A width in screen pixels as scene units, so that a cursor keeps its screen size at any zoom.
double screenWidthInScene(double width)
{
    // With a ratio of 0.5, a width of 40 pixels becomes 20 scene units.
    return width * VqPageContext::current().antiScaleRatio();
}

void centreCircle(QGraphicsEllipseItem *circle, const QPointF &centre, double diameter)
{
    // A diameter of 20 around (100, 50) gives the rectangle from (90, 40) to (110, 60).
    circle->setRect(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}

} // namespace

VqPageCursors::VqPageCursors(VqGraphicsScene &page)
    : m_page(page)
{
    VqSettings *settings = VqSettings::instance();
    // The setting decides here, once, whether the circle exists; turning it on later does not
    // create one for this page.
    if (isOn(settings->boardShowEraserPreviewCircle))
        m_eraserCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);

    m_pointerCircle = addCursorItem(VqItemLayer::Tool, VqZLayer::Pointer);
    // A placeholder size: drawPointer() replaces the rectangle before it shows the spot.
    m_pointerCircle->setRect(0, 0, 20, 20);
    m_pointerCircle->setPen(Qt::NoPen);
    m_pointerCircle->setBrush(QColor(255, 0, 0, 186));

    if (isOn(settings->boardShowMarkerPreviewCircle))
        m_markerCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);
    if (isOn(settings->boardShowPenPreviewCircle))
        m_penCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);
    // Has to follow the creation of the circles, because it skips those that are still null.
    updateColors();
}

VqPageCursors::~VqPageCursors() = default;

void VqPageCursors::updateColors()
{
    const bool dark = m_page.isDarkBackground();
    if (m_eraserCircle) {
        // The new pen is solid; redrawEraser() chooses between solid and dotted again before it
        // shows the circle.
        m_eraserCircle->setPen(QPen(cursorOutlineColor(dark), 1));
        m_eraserCircle->setBrush(cursorFill());
    }
    recolorPreviewCircle(m_markerCircle, dark);
    recolorPreviewCircle(m_penCircle, dark);
}

void VqPageCursors::drawEraser(const QPointF &point, bool pressed)
{
    if (!m_eraserCircle)
        return;
    centreCircle(m_eraserCircle, point, screenWidthInScene(VqSettings::instance()->currentEraserWidth()));
    redrawEraser(pressed);
}

void VqPageCursors::redrawEraser(bool pressed)
{
    if (!m_eraserCircle)
        return;
    // Changes the style alone, so the colour set by updateColors() survives.
    QPen pen = m_eraserCircle->pen();
    pen.setStyle(pressed ? Qt::SolidLine : Qt::DotLine);
    m_eraserCircle->setPen(pen);
    m_eraserCircle->show();
}

void VqPageCursors::hideEraser()
{
    if (m_eraserCircle)
        m_eraserCircle->hide();
}

double VqPageCursors::drawPointer(const QPointF &point, bool show)
{
    const double diameter = screenWidthInScene(VqSettings::pointerDiameter);
    centreCircle(m_pointerCircle, point, diameter);
    // A false show does not hide the spot; it moves and keeps the visibility it had.
    if (show)
        m_pointerCircle->show();
    return diameter / 2;
}

void VqPageCursors::hidePointer()
{
    m_pointerCircle->hide();
}

void VqPageCursors::drawMarkerCircle(const QPointF &point)
{
    if (!m_markerCircle)
        return;
    centreCircle(m_markerCircle, point, screenWidthInScene(VqSettings::instance()->currentMarkerWidth()));
    m_markerCircle->show();
}

void VqPageCursors::hideMarkerCircle()
{
    if (m_markerCircle)
        m_markerCircle->hide();
}

void VqPageCursors::drawPenCircle(const QPointF &point)
{
    VqSettings *settings = VqSettings::instance();
    const double penWidth = settings->currentPenWidth();
    // The unscaled pen width is compared, so zooming does not change the outcome: with a threshold
    // of 5, a width of 5 gets the circle and 4.5 does not. The setting is read again on each call,
    // so switching it off takes effect at once.
    const bool circleWanted = m_penCircle && isOn(settings->boardShowPenPreviewCircle)
                              && penWidth >= settings->boardPenPreviewFromSize->get().toInt();
    QCursor cursor = VqPageContext::current().penCursor();
    if (circleWanted) {
        centreCircle(m_penCircle, point, screenWidthInScene(penWidth));
        m_penCircle->show();
        // The circle stands in for the mouse cursor, which would otherwise cover its centre.
        cursor = QCursor(Qt::BlankCursor);
    }

    // While the pen draws along a ruler, the ruler owns the cursor.
    if (VqPageContext::current().activeRuler())
        return;
    QGraphicsView *view = m_page.controlView();
    if (view && view->viewport())
        view->viewport()->setCursor(cursor);
}

void VqPageCursors::hidePenCircle()
{
    if (m_penCircle)
        m_penCircle->hide();
}

QGraphicsEllipseItem *VqPageCursors::addCursorItem(VqItemLayer layerKind, VqZLayer zLayer)
{
    auto *cursor = new QGraphicsEllipseItem;
    // Hidden before it joins the page, so that it does not flash at the origin.
    cursor->hide();
    cursor->setData(VqItemDataKey::LayerKind, int(layerKind));
    cursor->setData(VqItemDataKey::ZLayer, int(zLayer));
    m_page.addToolItem(cursor);
    return cursor;
}
