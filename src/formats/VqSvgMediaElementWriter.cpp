/*
 * Writes a media item as one element whose name and href folder are picked by the public method
 * called, not by the item. VqSvgMediaElementReader derives the kind from that folder, so the
 * method must suit the item.
 */
#include "formats/VqSvgMediaElementWriter.h"

#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "foundation/VqSettings.h"

#include <QXmlStreamWriter>

#include <optional>

VqSvgMediaElementWriter::VqSvgMediaElementWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter)
    : m_xml(xml)
    , m_itemWriter(itemWriter)
{
}

void VqSvgMediaElementWriter::writeVideoElement(const QGraphicsItem *item)
{
    writeMediaElement(item, QStringLiteral("video"), QStringLiteral("videos/"));
}

void VqSvgMediaElementWriter::writeAudioElement(const QGraphicsItem *item)
{
    writeMediaElement(item, QStringLiteral("audio"), QStringLiteral("audios/"));
}

void VqSvgMediaElementWriter::writeMediaElement(const QGraphicsItem *item, const QString &elementName,
                                                const QString &folder)
{
    const auto *media = dynamic_cast<const VqGraphicsMediaItem *>(item);
    // Leaves before the element is started, so an item of another kind adds nothing to the stream.
    if (!media)
        return;
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, elementName);
    m_itemWriter.writeItemAttributes(item);
    if (const std::optional<qint64> position = media->pausedPosition())
        m_xml.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("position"), QString::number(*position));
    // Only the file name is kept, fully decoded, because the reader takes the href as a plain
    // path: "clip one.mp4", not "clip%20one.mp4".
    m_xml.writeAttribute(VqSvgSubsetAdaptor::xlinkNamespaceUri, QStringLiteral("href"),
                         folder + media->mediaFileUrl().fileName(QUrl::FullyDecoded));
    m_xml.writeEndElement();
}
