/*
 * Writes one text item as a single foreignObject element, straight through the XML stream. All
 * attributes go out before the HTML child, because QXmlStreamWriter takes attributes only directly
 * after a start tag.
 */
#include "formats/VqSvgTextWriter.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsTextItem.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QXmlStreamWriter>

VqSvgTextWriter::VqSvgTextWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter)
    : m_xml(xml)
    , m_itemWriter(itemWriter)
{
}

void VqSvgTextWriter::writeTextElement(const VqGraphicsTextItem *item)
{
    const QString &vq = VqSettings::documentNamespaceUri;
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("foreignObject"));
    m_xml.writeAttribute(vq, QStringLiteral("type"), QStringLiteral("text"));
    m_itemWriter.writeItemAttributes(item);
    m_xml.writeAttribute(vq, QStringLiteral("width"), VqPageFileNumbers::shortForm(item->textWidth()));
    m_xml.writeAttribute(vq, QStringLiteral("height"), VqPageFileNumbers::shortForm(item->textHeight()));
    // VqSvgTextReader divides this value by the ratio it finds on loading: written at 4 and read
    // at 2, font sizes are doubled.
    m_xml.writeAttribute(vq, QStringLiteral("pixels-per-point"), VqPageFileNumbers::shortForm(item->pixelsPerPoint()));
    m_xml.writeAttribute(vq, QStringLiteral("fill-on-dark-background"), item->colorOnDarkBackground().name());
    m_xml.writeAttribute(vq, QStringLiteral("fill-on-light-background"), item->colorOnLightBackground().name());
    // XML cannot hold U+0000 even escaped. The HTML is written as escaped character data, so its
    // tags do not become child elements.
    m_xml.writeTextElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("itemTextContent"),
                           stripNullCharacters(item->toHtml()));
    m_xml.writeEndElement();
}
