#include "VqPageEraser.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStrokesGroup.h"
#include "VqItemEnums.h"

#include "VqGeometryUtils.h"

#include <QLineF>
#include <QPainterPath>

VqPageEraser::VqPageEraser(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageEraser::~VqPageEraser() = default;

VqPageEraser::Result VqPageEraser::erase(const QLineF &segment, double width)
{
    Q_UNUSED(segment)
    Q_UNUSED(width)
    // to be implemented
    return {};
}
