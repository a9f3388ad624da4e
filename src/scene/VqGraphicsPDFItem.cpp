#include "VqGraphicsPDFItem.h"

#include "VqGraphicsPixmapItem.h"

#include "VqGraphicsItemDelegate.h"

#include "PDFRenderer.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

VqGraphicsPDFItem::VqGraphicsPDFItem(PDFRenderer *renderer, int pageNumber, QGraphicsItem *parent)
    : GraphicsPDFItem(renderer, pageNumber, parent)
{
    // to be implemented
}

VqGraphicsPDFItem::~VqGraphicsPDFItem() = default;

VqGraphicsPixmapItem *VqGraphicsPDFItem::toPixmapItem() const
{
    // to be implemented
    return nullptr;
}

void VqGraphicsPDFItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    // to be implemented
}

void VqGraphicsPDFItem::setRenderingQuality(RenderingQuality quality)
{
    VqItem::setRenderingQuality(quality);
    // to be implemented
}

void VqGraphicsPDFItem::setCacheBehavior(CacheBehavior behavior)
{
    VqItem::setCacheBehavior(behavior);
    // to be implemented
}

VqItem *VqGraphicsPDFItem::deepCopy()
{
    // to be implemented
    return nullptr;
}

void VqGraphicsPDFItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy)
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPDFItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsPDFItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // to be implemented
    GraphicsPDFItem::paint(painter, option, widget);
}

void VqGraphicsPDFItem::refreshItem()
{
    // to be implemented
}

void VqGraphicsPDFItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    GraphicsPDFItem::mousePressEvent(event);
}

void VqGraphicsPDFItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    GraphicsPDFItem::mouseMoveEvent(event);
}

void VqGraphicsPDFItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    GraphicsPDFItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsPDFItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // to be implemented
    return GraphicsPDFItem::itemChange(change, value);
}
