/*
 * Finds attributes of the stream's current start element by local name and namespace URI, so the
 * prefix a file uses plays no part. Setting the version also picks the namespace that later
 * lookups in Space::Own compare against. find() keeps an absent attribute apart from an empty one,
 * while value() folds both into an empty view.
 */
#include "formats/VqSvgAttributeSource.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include <QXmlStreamReader>

namespace {
constexpr int versionBeforeRootRead = 40100;

// The attribute list is shared with the stream, so the view points into the
// stream's own storage and lives until the stream moves on.
std::optional<QStringView> findAttribute(const QXmlStreamReader &xml, QStringView namespaceUri, QLatin1String name)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == name && attribute.namespaceUri() == namespaceUri)
            return attribute.value();
    }
    return std::nullopt;
}
} // namespace

VqSvgAttributeSource::VqSvgAttributeSource(const QXmlStreamReader &xml)
    : m_xml(xml)
{
    // Goes through the setter because the namespace must be filled as well: left empty, it would
    // make Own lookups match attributes that have no namespace.
    setFileVersion(versionBeforeRootRead);
}

void VqSvgAttributeSource::setFileVersion(int versionNumber)
{
    m_fileVersion = versionNumber;
    m_attributeNamespace = VqSvgSubsetAdaptor::namespaceUriForVersion(versionNumber);
}

int VqSvgAttributeSource::fileVersion() const
{
    return m_fileVersion;
}

std::optional<QStringView> VqSvgAttributeSource::find(Space space, QLatin1String name) const
{
    return findAttribute(m_xml, namespaceOf(space), name);
}

QStringView VqSvgAttributeSource::value(Space space, QLatin1String name) const
{
    return find(space, name).value_or(QStringView());
}

QStringView VqSvgAttributeSource::namespaceOf(Space space) const
{
    switch (space) {
    case Space::None:
        // An empty view equals the empty namespace URI of an attribute written without a prefix,
        // even where the element has a default namespace.
        return {};
    case Space::Own:
        return m_attributeNamespace;
    case Space::XLink:
        return VqSvgSubsetAdaptor::xlinkNamespaceUri;
    }
    return {};
}
