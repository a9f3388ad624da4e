#include "scene/VqGraphicsPDFItem.h"

#include "scene/VqGraphicsPixmapItem.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "pdf/PDFRenderer.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPixmap>

VqGraphicsPDFItem::VqGraphicsPDFItem(PDFRenderer *renderer, int pageNumber, QGraphicsItem *parent)
    : GraphicsPDFItem(renderer, pageNumber, parent)
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::BackgroundObject));
    setDelegate(new VqGraphicsItemDelegate(this, nullptr, VqGraphicsItemDelegate::FeatureFlag::CommonFlags));
}

VqGraphicsPDFItem::~VqGraphicsPDFItem() = default;

VqGraphicsPixmapItem *VqGraphicsPDFItem::toPixmapItem() const
{
    const QSize size = renderer() ? renderer()->pageSize(pageNumber()).toSize() : QSize();
    QPixmap pixmap(size);
    if (!pixmap.isNull()) {
        // A new pixmap holds whatever the memory held: clear it where the page paints nothing.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer()->render(&painter, pageNumber(), false, QRectF());
    }
    auto *raster = new VqGraphicsPixmapItem;
    raster->setPixmap(pixmap);
    copyPlacement(this, raster, {VqItemDataKey::LayerKind});
    // The raster gets its own z value from the page that takes it.
    raster->setZValue(0);
    return raster;
}

void VqGraphicsPDFItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

void VqGraphicsPDFItem::setRenderingQuality(RenderingQuality quality)
{
    VqItem::setRenderingQuality(quality);
    // The renderer keeps page images of its own; a Qt item cache would only duplicate them.
    setCacheMode(NoCache);
}

void VqGraphicsPDFItem::setCacheBehavior(CacheBehavior behavior)
{
    VqItem::setCacheBehavior(behavior);
    setCacheAllowed(behavior == CacheBehavior::CacheEnabled);
}

VqItem *VqGraphicsPDFItem::deepCopy()
{
    // Created inside the same group item directly: the copy does not join the group's members.
    auto *copy = new VqGraphicsPDFItem(renderer(), pageNumber(), parentItem());
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsPDFItem::copyParametersTo(VqItem *copy) const
{
    auto *pdfCopy = dynamic_cast<VqGraphicsPDFItem *>(copy);
    if (!pdfCopy)
        return;
    copyPlacement(this, pdfCopy, {VqItemDataKey::LayerKind, VqItemDataKey::StoredZValue});
    pdfCopy->setScale(scale());
    pdfCopy->setSourceUrl(sourceUrl());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPDFItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsPDFItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    GraphicsPDFItem::paint(painter, option, widget);
    // The base warns about a missing option; without one there is no selection state either.
    if (option)
        delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsPDFItem::requestRepaint()
{
    const CacheMode mode = cacheMode();
    update();
    setCacheMode(mode);
}

void VqGraphicsPDFItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate()->mousePressEvent(event))
        GraphicsPDFItem::mousePressEvent(event);
}

void VqGraphicsPDFItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate()->mouseMoveEvent(event))
        GraphicsPDFItem::mouseMoveEvent(event);
}

void VqGraphicsPDFItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    delegate()->mouseReleaseEvent(event);
    GraphicsPDFItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsPDFItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    return GraphicsPDFItem::itemChange(change, delegate()->itemChange(change, value));
}
