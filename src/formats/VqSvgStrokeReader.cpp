#include "VqSvgStrokeReader.h"

#include "VqSvgAttributeSource.h"
#include "VqSvgItemReader.h"

#include "VqGraphicsPolygonItem.h"

VqSvgStrokeReader::VqSvgStrokeReader(const VqSvgAttributeSource &attributes, const VqSvgItemReader &itemReader)
    : m_attributes(attributes)
    , m_itemReader(itemReader)
{
}

std::unique_ptr<VqGraphicsPolygonItem> VqSvgStrokeReader::readLineElement(const Defaults &defaults) const
{
    Q_UNUSED(defaults)
    // to be implemented
    return nullptr;
}

std::unique_ptr<VqGraphicsPolygonItem> VqSvgStrokeReader::readPolygonElement(const Defaults &defaults) const
{
    Q_UNUSED(defaults)
    // to be implemented
    return std::make_unique<VqGraphicsPolygonItem>();
}

std::vector<std::unique_ptr<VqGraphicsPolygonItem>> VqSvgStrokeReader::readPolylineElement(const Defaults &defaults) const
{
    Q_UNUSED(defaults)
    // to be implemented
    return {};
}

QList<QPointF> VqSvgStrokeReader::pointsFromText(QStringView text)
{
    Q_UNUSED(text)
    // to be implemented
    return {};
}
