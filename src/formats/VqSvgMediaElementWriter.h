#pragma once
#include <QString>

class QGraphicsItem;
class QXmlStreamWriter;
class VqSvgItemWriter;

/// Writes audio and video items as "audio" and "video" elements: the common
/// item attributes, the position when the clip is paused part-way, and an
/// href naming the file in the document's "audios" or "videos" folder. Only
/// reads the items, so it may run on the repository's writer thread.
class VqSvgMediaElementWriter final
{
public:
    /// Both not owned, outliving this.
    VqSvgMediaElementWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter);

    /// item: a video item.
    void writeVideoElement(const QGraphicsItem *item);
    /// item: an audio item.
    void writeAudioElement(const QGraphicsItem *item);

private:
    void writeMediaElement(const QGraphicsItem *item, const QString &elementName, const QString &folder);

    QXmlStreamWriter &m_xml;
    VqSvgItemWriter &m_itemWriter;
};
