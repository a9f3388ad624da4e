#include "VqSvgAttributeSource.h"

#include <QXmlStreamReader>

VqSvgAttributeSource::VqSvgAttributeSource(const QXmlStreamReader &xml)
    : m_xml(xml)
{
    // to be implemented
}

void VqSvgAttributeSource::setFileVersion(int versionNumber)
{
    Q_UNUSED(versionNumber)
    // to be implemented
}

int VqSvgAttributeSource::fileVersion() const
{
    return m_fileVersion;
}

QString VqSvgAttributeSource::attributeNamespace() const
{
    return m_attributeNamespace;
}

bool VqSvgAttributeSource::has(Space space, QLatin1String name) const
{
    Q_UNUSED(space)
    Q_UNUSED(name)
    // to be implemented
    return false;
}

QStringView VqSvgAttributeSource::value(Space space, QLatin1String name) const
{
    Q_UNUSED(space)
    Q_UNUSED(name)
    // to be implemented
    return {};
}
