/*
 * Stores the identity, drawing settings and source that board items share; the setters only record
 * values, and overrides add effects.
 */
#include "scene/VqItem.h"

#include "scene/VqGraphicsScene.h"

VqItem::VqItem()
    : m_uuid(QUuid::createUuid())
{
}

VqItem::~VqItem() = default;

QUuid VqItem::uuid() const
{
    return m_uuid;
}

void VqItem::setUuid(const QUuid &uuid)
{
    m_uuid = uuid;
}

VqItem::RenderingQuality VqItem::renderingQuality() const
{
    return m_renderingQuality;
}

void VqItem::setRenderingQuality(RenderingQuality quality)
{
    m_renderingQuality = quality;
}

void VqItem::setCacheBehavior(CacheBehavior behavior)
{
    m_cacheBehavior = behavior;
}

std::shared_ptr<VqGraphicsScene> VqItem::sharedScene() const
{
    return {};
}

QUrl VqItem::sourceUrl() const
{
    return m_sourceUrl;
}

void VqItem::setSourceUrl(const QUrl &url)
{
    m_sourceUrl = url;
}

std::shared_ptr<VqGraphicsScene> VqItem::sharedSceneOf(const QGraphicsItem *item)
{
    // The item must not be null; no scene or another scene class gives null here.
    auto *page = qobject_cast<VqGraphicsScene *>(item->scene());
    // Gives an empty pointer, where shared_from_this() would throw, if no shared pointer owns the
    // page.
    return page ? page->weak_from_this().lock() : nullptr;
}
