#include "VqPageInput.h"

#include "VqGraphicsItemUndoCommand.h"
#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStroke.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqPageEraser.h"

#include "VqAbstractDrawRuler.h"

#include "VqBoardController.h"
#include "VqDrawingController.h"
#include "VqStylusTool.h"

#include "VqApplication.h"

#include "VqGeometryUtils.h"
#include "VqLog.h"
#include "VqSetting.h"
#include "VqSettings.h"

#include <QGraphicsView>
#include <QLineF>

VqPageInput::VqPageInput(VqGraphicsScene &page)
    : m_page(page)
    , m_eraser(std::make_unique<VqPageEraser>(page))
{
}

VqPageInput::~VqPageInput()
{
    discardEmptyStroke();
}

bool VqPageInput::press(const QPointF &scenePos, double pressure, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(scenePos)
    Q_UNUSED(pressure)
    Q_UNUSED(modifiers)
    // to be implemented
    return false;
}

bool VqPageInput::move(const QPointF &scenePos, double pressure, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(scenePos)
    Q_UNUSED(pressure)
    Q_UNUSED(modifiers)
    // to be implemented
    return false;
}

bool VqPageInput::release(int tool, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(tool)
    Q_UNUSED(modifiers)
    // to be implemented
    return false;
}

void VqPageInput::moveTo(const QPointF &point)
{
    Q_UNUSED(point)
    // to be implemented
}

void VqPageInput::drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle)
{
    Q_UNUSED(endPoint)
    Q_UNUSED(startWidth)
    Q_UNUSED(endWidth)
    Q_UNUSED(lineStyle)
    // to be implemented
}

void VqPageInput::drawCurve(const QList<QPair<QPointF, qreal>> &points)
{
    Q_UNUSED(points)
    // to be implemented
}

void VqPageInput::drawArcTo(const QPointF &centre, double spanAngle)
{
    Q_UNUSED(centre)
    Q_UNUSED(spanAngle)
    // to be implemented
}

void VqPageInput::eraseLineTo(const QPointF &endPoint, double width)
{
    Q_UNUSED(endPoint)
    Q_UNUSED(width)
    // to be implemented
}

void VqPageInput::initStroke()
{
    // to be implemented
}

void VqPageInput::addPolygonItemToCurrentStroke(VqGraphicsPolygonItem *polygon)
{
    Q_UNUSED(polygon)
    // to be implemented
}

void VqPageInput::simplifyCurrentStroke()
{
    // to be implemented
}

void VqPageInput::stylusToolChanged(int tool, int previousTool)
{
    Q_UNUSED(tool)
    Q_UNUSED(previousTool)
    // to be implemented
}

void VqPageInput::discardEmptyStroke()
{
    // to be implemented
}
