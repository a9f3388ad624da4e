#pragma once
#include <QString>

class QXmlStreamReader;
class VqGraphicsMediaItem;
class VqGraphicsScene;
class VqSvgAttributeSource;
class VqSvgItemReader;

/// Reads the "audio" and "video" elements of a page file into media items.
/// An href names the file in the document's "audios" or "videos" folder
/// ("audios/<name>"); older files wrote full paths (with backslashes or drive
/// letters), which are read from this document's media folder by their last
/// segment. Anything else that could lead outside the document is refused
/// with a warning. The item's kind follows the folder, not the element name.
class VqSvgMediaElementReader final
{
public:
    /// All not owned, outliving this. documentFolder: where media files resolve.
    VqSvgMediaElementReader(const QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                            const VqSvgItemReader &itemReader, const QString &documentFolder);

    /// A new media item for the current "video" element, with its common
    /// attributes and its stored position as initial position; null when its
    /// href is empty or names no media file of the document.
    VqGraphicsMediaItem *readVideoElement() const;
    /// As readVideoElement(), for an "audio" element.
    VqGraphicsMediaItem *readAudioElement() const;
    /// Reads the current "audio" or "video" element and places its item on
    /// page, movable, selectable and shown; an item read from an "audio"
    /// element is loaded paused.
    void readMediaElement(VqGraphicsScene &page) const;

private:
    VqGraphicsMediaItem *readMediaItem(const QString &elementName) const;
    /// The path inside the document that href names, or "" for none.
    QString mediaPath(const QString &href) const;

    const QXmlStreamReader &m_xml;
    const VqSvgAttributeSource &m_attributes;
    const VqSvgItemReader &m_itemReader;
    QString m_documentFolder;
};
