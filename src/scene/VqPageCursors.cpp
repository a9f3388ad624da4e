#include "VqPageCursors.h"

#include "VqGraphicsScene.h"

#include "VqBoardController.h"
#include "VqDrawingController.h"

#include "VqApplication.h"

#include "VqResources.h"

#include "VqSetting.h"
#include "VqSettings.h"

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

} // namespace

VqPageCursors::VqPageCursors(VqGraphicsScene &page)
    : m_page(page)
{
    VqSettings *settings = VqSettings::instance();
    if (isOn(settings->boardShowEraserPreviewCircle))
        m_eraserCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);

    m_pointerCircle = addCursorItem(VqItemLayer::Tool, VqZLayer::Pointer);
    m_pointerCircle->setRect(0, 0, 20, 20);
    m_pointerCircle->setPen(Qt::NoPen);
    m_pointerCircle->setBrush(QColor(255, 0, 0, 186));

    if (isOn(settings->boardShowMarkerPreviewCircle))
        m_markerCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);
    if (isOn(settings->boardShowPenPreviewCircle))
        m_penCircle = addCursorItem(VqItemLayer::Control, VqZLayer::ToolCursor);
    updateColors();
}

VqPageCursors::~VqPageCursors() = default;

void VqPageCursors::updateColors()
{
    const bool dark = m_page.isDarkBackground();
    if (m_eraserCircle) {
        m_eraserCircle->setPen(QPen(cursorOutlineColor(dark), 1));
        m_eraserCircle->setBrush(cursorFill());
    }
    recolorPreviewCircle(m_markerCircle, dark);
    recolorPreviewCircle(m_penCircle, dark);
}

void VqPageCursors::drawEraser(const QPointF &point, bool pressed)
{
    Q_UNUSED(point)
    Q_UNUSED(pressed)
    // to be implemented
}

void VqPageCursors::redrawEraser(bool pressed)
{
    Q_UNUSED(pressed)
    // to be implemented
}

void VqPageCursors::hideEraser()
{
    if (m_eraserCircle)
        m_eraserCircle->hide();
}

double VqPageCursors::drawPointer(const QPointF &point, bool show)
{
    Q_UNUSED(point)
    Q_UNUSED(show)
    // to be implemented
    return 0;
}

void VqPageCursors::hidePointer()
{
    m_pointerCircle->hide();
}

void VqPageCursors::drawMarkerCircle(const QPointF &point)
{
    Q_UNUSED(point)
    // to be implemented
}

void VqPageCursors::hideMarkerCircle()
{
    if (m_markerCircle)
        m_markerCircle->hide();
}

void VqPageCursors::drawPenCircle(const QPointF &point)
{
    Q_UNUSED(point)
    // to be implemented
}

void VqPageCursors::hidePenCircle()
{
    if (m_penCircle)
        m_penCircle->hide();
}

QGraphicsEllipseItem *VqPageCursors::addCursorItem(VqItemLayer layerKind, VqZLayer zLayer)
{
    auto *cursor = new QGraphicsEllipseItem;
    cursor->hide();
    cursor->setData(VqItemDataKey::LayerKind, int(layerKind));
    cursor->setData(VqItemDataKey::ZLayer, int(zLayer));
    m_page.addToolItem(cursor);
    return cursor;
}
