#include "VqSvgStrokeWriter.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsStroke.h"

#include <QXmlStreamWriter>

VqSvgStrokeWriter::VqSvgStrokeWriter(QXmlStreamWriter &xml)
    : m_xml(xml)
{
}

void VqSvgStrokeWriter::writePolygonElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes)
{
    Q_UNUSED(polygon)
    Q_UNUSED(groupHoldsAttributes)
    // to be implemented
}

void VqSvgStrokeWriter::writeLineElement(const VqGraphicsPolygonItem *polygon, bool groupHoldsAttributes)
{
    Q_UNUSED(polygon)
    Q_UNUSED(groupHoldsAttributes)
    // to be implemented
}

void VqSvgStrokeWriter::writePolylineElement(const VqGraphicsStroke *stroke, bool groupHoldsAttributes)
{
    Q_UNUSED(stroke)
    Q_UNUSED(groupHoldsAttributes)
    // to be implemented
}

QString VqSvgStrokeWriter::pointListText(QList<QPointF> points)
{
    Q_UNUSED(points)
    // to be implemented
    return {};
}

qreal VqSvgStrokeWriter::outlineOpacity(qreal alpha)
{
    Q_UNUSED(alpha)
    // to be implemented
    return 0;
}
