#include "VqItem.h"

#include "VqGraphicsScene.h"

VqItem::VqItem() = default; // to be implemented

VqItem::~VqItem() = default;

QUuid VqItem::uuid() const
{
    return m_uuid; // to be implemented
}

void VqItem::setUuid(const QUuid &uuid)
{
    Q_UNUSED(uuid) // to be implemented
}

VqItem::RenderingQuality VqItem::renderingQuality() const
{
    return m_renderingQuality; // to be implemented
}

void VqItem::setRenderingQuality(RenderingQuality quality)
{
    Q_UNUSED(quality) // to be implemented
}

void VqItem::setCacheBehavior(CacheBehavior behavior)
{
    Q_UNUSED(behavior) // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqItem::sharedScene() const
{
    return {}; // to be implemented
}

QUrl VqItem::sourceUrl() const
{
    return m_sourceUrl; // to be implemented
}

void VqItem::setSourceUrl(const QUrl &url)
{
    Q_UNUSED(url) // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqItem::sharedSceneOf(const QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return {};
}
