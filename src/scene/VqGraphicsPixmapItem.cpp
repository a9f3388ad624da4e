/*
 * Shows a raster picture as a board item and keeps the encoded bytes it came from. Qt holds and
 * draws the pixmap, while the delegate set in the constructor adds the selection mark, the drag
 * and the mouse handling, and sees item changes before Qt does. Painting and hit-testing both take
 * a second path for a pixmap whose device pixel ratio is below 1, so that they agree on its size.
 * Copies share the uuid, and with it the image files.
 */
#include "scene/VqGraphicsPixmapItem.h"

#include "scene/VqItemFiles.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QRectF>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

VqGraphicsPixmapItem::VqGraphicsPixmapItem(QGraphicsItem *parent)
    : QGraphicsPixmapItem(parent)
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    // Set before the flags below: setFlag() calls itemChange(), which uses delegate() without a
    // null check.
    setDelegate(new VqGraphicsItemDelegate(this, nullptr,
                                           Flag::CommonFlags | Flag::Flippable | Flag::Rotatable
                                               | Flag::RespectRatio | Flag::HasToolBar));
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setTransformationMode(Qt::SmoothTransformation);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    setFlag(ItemSendsGeometryChanges, true);
    setData(VqItemDataKey::BackgroundCapable, true);
    setUuid(QUuid::createUuid());
}

VqGraphicsPixmapItem::~VqGraphicsPixmapItem() = default;

void VqGraphicsPixmapItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsPixmapItem::deepCopy()
{
    auto *copy = new VqGraphicsPixmapItem;
    // Replaces the uuid the constructor has just made up, so that the copy refers to the same
    // files.
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsPixmapItem::copyParametersTo(VqItem *copy) const
{
    auto *pixmapCopy = dynamic_cast<VqGraphicsPixmapItem *>(copy);
    if (!pixmapCopy)
        return;
    pixmapCopy->setPixmap(pixmap());
    pixmapCopy->m_fileData = m_fileData;
    copyPlacement(this, pixmapCopy,
                  {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                   VqItemDataKey::StoredZValue});
    pixmapCopy->setSourceUrl(sourceUrl());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsPixmapItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsPixmapItem::deleteSourceFile(const QString &documentFolder)
{
    VqItemFiles::deleteImageFiles(documentFolder, uuid());
}

QByteArray VqGraphicsPixmapItem::fileData() const
{
    return m_fileData;
}

void VqGraphicsPixmapItem::setFileData(const QByteArray &bytes)
{
    m_fileData = bytes;
}

void VqGraphicsPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QPixmap shown = pixmap();
    if (shown.devicePixelRatio() < 1) {
        // The raster engine draws a pixmap at a point in its own pixels, whatever its ratio.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, transformationMode() == Qt::SmoothTransformation);
        // The target is in item units, the source in pixels: 500 x 400 pixels at ratio 0.5 fill
        // 1000 x 800 units.
        painter->drawPixmap(QRectF(offset(), shown.deviceIndependentSize()), shown, QRectF(shown.rect()));
    } else {
        // Qt draws its dashed outline for State_Selected. The delegate below gets the untouched
        // option and so still knows that the item is selected.
        QStyleOptionGraphicsItem unselected(*option);
        unselected.state &= ~QStyle::State_Selected;
        QGraphicsPixmapItem::paint(painter, &unselected, widget);
    }
    delegate()->paintDecorations(painter, option, widget);
    painter->setRenderHint(QPainter::Antialiasing, true);
}

QPainterPath VqGraphicsPixmapItem::shape() const
{
    // Qt's shape is in the pixmap's own pixels.
    const qreal ratio = pixmap().devicePixelRatio();
    if (ratio >= 1)
        return QGraphicsPixmapItem::shape();
    // QTransform applies the last call first: move the offset to the origin, enlarge by 1 / ratio,
    // move back. With offset (10, 0) and ratio 0.5, x = 60 becomes 10 + 50 * 2 = 110.
    QTransform toItem;
    toItem.translate(offset().x(), offset().y());
    toItem.scale(1 / ratio, 1 / ratio);
    toItem.translate(-offset().x(), -offset().y());
    return toItem.map(QGraphicsPixmapItem::shape());
}

void VqGraphicsPixmapItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QPixmap image = pixmap();
    auto *mimeData = new QMimeData;
    mimeData->setImageData(image.toImage());
    delegate()->setMimeData(mimeData);
    // An empty pixmap has no proportions to keep: it gets no drag picture.
    const QPixmap picture = dragPicture(image);
    if (!picture.isNull())
        delegate()->setDragPixmap(picture);
    // Whatever the delegate decides, the base class never sees the press.
    delegate()->mousePressEvent(event);
}

void VqGraphicsPixmapItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate()->mouseMoveEvent(event))
        QGraphicsPixmapItem::mouseMoveEvent(event);
}

void VqGraphicsPixmapItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    delegate()->mouseReleaseEvent(event);
    QGraphicsPixmapItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsPixmapItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The delegate may replace the value; Qt sees what the delegate returns, not the original.
    return QGraphicsPixmapItem::itemChange(change, delegate()->itemChange(change, value));
}
