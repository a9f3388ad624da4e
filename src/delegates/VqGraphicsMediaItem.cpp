#include "delegates/VqGraphicsMediaItem.h"

#include "delegates/VqGraphicsAudioItem.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsVideoItem.h"

VqGraphicsMediaItem::VqGraphicsMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
    , m_mediaFileUrl(mediaFileUrl)
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    setDelegate(new VqGraphicsItemDelegate(this, nullptr,
                                           Flag::CommonFlags | Flag::RespectRatio | Flag::HasToolBar));
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    VqItem::setSourceUrl(mediaFileUrl);
    setUuid(QUuid::createUuid());
}

VqGraphicsMediaItem::~VqGraphicsMediaItem() = default;

VqGraphicsMediaItem *VqGraphicsMediaItem::createMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent)
{
    const QString path = mediaFileUrl.path();
    if (path.contains(QLatin1String("videos")))
        return new VqGraphicsVideoItem(mediaFileUrl, parent);
    if (path.contains(QLatin1String("audios")))
        return new VqGraphicsAudioItem(mediaFileUrl, parent);
    return nullptr;
}

int VqGraphicsMediaItem::type() const
{
    return VqItemType::Media;
}

QUrl VqGraphicsMediaItem::mediaFileUrl() const
{
    return m_mediaFileUrl;
}

void VqGraphicsMediaItem::setSourceUrl(const QUrl &url)
{
    VqItem::setSourceUrl(url);
    m_mediaFileUrl = url;
}

bool VqGraphicsMediaItem::isPlaying() const
{
    return m_playing;
}

void VqGraphicsMediaItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsMediaItem::deepCopy()
{
    VqGraphicsMediaItem *copy = createMediaItem(m_mediaFileUrl, nullptr);
    if (!copy)
        return nullptr;
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsMediaItem::copyParametersTo(VqItem *copy) const
{
    auto *media = dynamic_cast<VqGraphicsMediaItem *>(copy);
    if (!media)
        return;
    media->setPos(pos());
    media->setTransform(transform());
    media->resize(size());
    for (int key : {VqItemDataKey::LayerKind, VqItemDataKey::Locked})
        media->setData(key, data(key));
    media->setZValue(zValue());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsMediaItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsMediaItem::resize(qreal width, qreal height)
{
    setRect(0, 0, width, height);
}

QSizeF VqGraphicsMediaItem::size() const
{
    return rect().size();
}

void VqGraphicsMediaItem::play()
{
    m_playing = true;
}

void VqGraphicsMediaItem::activeSceneChanged()
{
    m_playing = false;
}

QVariant VqGraphicsMediaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const QVariant passed = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsRectItem::itemChange(change, passed);
}
