/*
 * Turns an "audio" or "video" element into a media item and, through readMediaElement(), puts it
 * on a page. Both element readers end in readMediaItem(), which first lets mediaPath() map the
 * href to a file of this document and creates the item only when that gives a path, so a refused
 * reference leaves the page unchanged. Attributes come through m_attributes; m_xml is asked only
 * for the element's name.
 */
#include "formats/VqSvgMediaElementReader.h"

#include "formats/VqDocumentPathResolver.h"
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

namespace {
using Space = VqSvgAttributeSource::Space;

const QLatin1String audioElement("audio");
// Must match the folder prefixes VqSvgMediaElementWriter writes: mediaPath() gives no path for a
// reference starting with another folder.
const QStringList mediaFolders = {QStringLiteral("audios"), QStringLiteral("videos")};

// "audios/<name>" or "videos/<name>" for an absolute path whose folders
// include a media folder (the last one counts), else "".
QString mappedByLastSegment(const QString &path)
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Starts at the second to last segment, since the last is the file name, and runs backwards:
    // "C:/videos/old/audios/a.mp3" gives "audios/a.mp3". Folders between the media folder and the
    // file are dropped.
    for (qsizetype i = segments.size() - 2; i >= 0; --i) {
        if (mediaFolders.contains(segments.at(i)))
            return segments.at(i) + QLatin1Char('/') + segments.last();
    }
    return {};
}
} // namespace

VqSvgMediaElementReader::VqSvgMediaElementReader(const QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                                                 const VqSvgItemReader &itemReader, const QString &documentFolder)
    : m_xml(xml)
    , m_attributes(attributes)
    , m_itemReader(itemReader)
    , m_documentFolder(documentFolder)
{
}

VqGraphicsMediaItem *VqSvgMediaElementReader::readVideoElement() const
{
    return readMediaItem(QStringLiteral("video"));
}

VqGraphicsMediaItem *VqSvgMediaElementReader::readAudioElement() const
{
    return readMediaItem(audioElement);
}

void VqSvgMediaElementReader::readMediaElement(VqGraphicsScene &page) const
{
    const bool isAudio = m_xml.name() == audioElement;
    VqGraphicsMediaItem *item = isAudio ? readAudioElement() : readVideoElement();
    if (!item)
        return;
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    page.addItem(item);
    item->show();
    // Follows the element name, so an "audio" element whose href points into "videos" is started
    // and paused as well.
    if (isAudio) {
        item->play();
        item->pause();
    }
}

// elementName serves only the warning text; what is created depends on the resolved path.
VqGraphicsMediaItem *VqSvgMediaElementReader::readMediaItem(const QString &elementName) const
{
    const QString href = m_attributes.value(Space::XLink, QLatin1String("href")).toString();
    if (href.isEmpty()) {
        qCWarning(lcFormats).noquote() << QStringLiteral("cannot make sens of %1 href value").arg(elementName);
        return nullptr;
    }
    const QString path = mediaPath(href);
    if (path.isEmpty())
        return nullptr;
    VqGraphicsMediaItem *item = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(path), nullptr);
    if (!item)
        return nullptr;
    item->followActivePage();
    m_itemReader.applyItemAttributes(item);
    bool isNumber = false;
    const qint64 position = m_attributes.value(Space::Own, QLatin1String("position")).toLongLong(&isNumber);
    // A missing or non-integer position, such as "1.5", starts the clip at 0.
    item->setInitialPosition(isNumber ? position : 0);
    return item;
}

QString VqSvgMediaElementReader::mediaPath(const QString &href) const
{
    QString reference = VqFileSystemUtils::normalizeFilePath(href);
    // An absolute path without a media folder becomes "" here and is then turned away by the
    // folder check below.
    if (VqDocumentPathResolver::isAbsolute(reference))
        reference = mappedByLastSegment(reference);
    const QString folder = reference.section(QLatin1Char('/'), 0, 0);
    // A reference to no media folder names no media file: no item, as for any unknown file.
    if (!mediaFolders.contains(folder))
        return {};
    return VqDocumentPathResolver::resolve(m_documentFolder, folder, reference);
}
