#include "VqGraphicsSvgItem.h"

#include "VqGraphicsPixmapItem.h"
#include "VqItemFiles.h"

#include "VqGraphicsItemDelegate.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

VqGraphicsSvgItem::VqGraphicsSvgItem(const QString &fileName, QGraphicsItem *parent)
    : QGraphicsSvgItem(fileName, parent)
{
    // to be implemented
}

VqGraphicsSvgItem::VqGraphicsSvgItem(const QByteArray &bytes, QGraphicsItem *parent)
    : QGraphicsSvgItem(parent)
{
    Q_UNUSED(bytes)
    // to be implemented
}

VqGraphicsSvgItem::~VqGraphicsSvgItem() = default;

QByteArray VqGraphicsSvgItem::fileData() const
{
    return m_fileData;
}

VqGraphicsPixmapItem *VqGraphicsSvgItem::toPixmapItem() const
{
    // to be implemented
    return nullptr;
}

void VqGraphicsSvgItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    // to be implemented
}

void VqGraphicsSvgItem::setRenderingQuality(RenderingQuality quality)
{
    VqItem::setRenderingQuality(quality);
    // to be implemented
}

VqItem *VqGraphicsSvgItem::deepCopy()
{
    // to be implemented
    return nullptr;
}

void VqGraphicsSvgItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy)
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsSvgItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsSvgItem::deleteSourceFile(const QString &documentFolder)
{
    Q_UNUSED(documentFolder)
    // to be implemented
}

void VqGraphicsSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // to be implemented
    QGraphicsSvgItem::paint(painter, option, widget);
}

void VqGraphicsSvgItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsSvgItem::mousePressEvent(event);
}

void VqGraphicsSvgItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsSvgItem::mouseMoveEvent(event);
}

void VqGraphicsSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsSvgItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsSvgItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // to be implemented
    return QGraphicsSvgItem::itemChange(change, value);
}
