#include "VqGraphicsStroke.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"

#include "VqGeometryUtils.h"
#include "VqSetting.h"
#include "VqSettings.h"

VqGraphicsStroke::VqGraphicsStroke(const std::shared_ptr<VqGraphicsScene> &scene)
    : m_scene(scene)
{
}

VqGraphicsStroke::~VqGraphicsStroke() = default; // to be implemented

QList<VqGraphicsPolygonItem *> VqGraphicsStroke::polygons() const
{
    return m_polygons; // to be implemented
}

void VqGraphicsStroke::addPolygon(VqGraphicsPolygonItem *polygon)
{
    Q_UNUSED(polygon) // to be implemented
}

void VqGraphicsStroke::removePolygon(VqGraphicsPolygonItem *polygon)
{
    Q_UNUSED(polygon) // to be implemented
}

void VqGraphicsStroke::clear()
{
    // to be implemented
}

VqGraphicsStroke *VqGraphicsStroke::deepCopy() const
{
    return nullptr; // to be implemented
}

bool VqGraphicsStroke::hasPressure() const
{
    return true; // to be implemented
}

bool VqGraphicsStroke::hasAlpha() const
{
    return false; // to be implemented
}

QList<VqGraphicsStroke::StrokePoint> VqGraphicsStroke::addPoint(const QPointF &point, qreal width,
                                                                bool interpolate)
{
    Q_UNUSED(point) // to be implemented
    Q_UNUSED(width)
    Q_UNUSED(interpolate)
    return {};
}

VqGraphicsStroke *VqGraphicsStroke::simplify() const
{
    return nullptr; // to be implemented
}
