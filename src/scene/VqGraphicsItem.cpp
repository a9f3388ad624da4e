/*
 * Gives board items their common base: an owned delegate, and static helpers that work on a plain
 * QGraphicsItem. The helpers read an item's flags, layer, uuid and stored z value from its data by
 * key, all through itemData(), which prefers an installed snapshot to the live item. delegateOf()
 * finds the delegate from the type number alone, so a new item class with a delegate needs its own
 * case there.
 */
#include "scene/VqGraphicsItem.h"

#include "scene/VqAbstractWidgetItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemDataSnapshot.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "tools/VqGraphicsCurtainItem.h"

namespace {
// The type number has already told the class, so no run-time type check.
template <class Item>
VqGraphicsItemDelegate *delegateAs(QGraphicsItem *item)
{
    return static_cast<Item *>(item)->delegate();
}
} // namespace

VqGraphicsItem::VqGraphicsItem() = default;

VqGraphicsItem::~VqGraphicsItem()
{
    // The item owns its delegate, so a delegate must not be shared between items or deleted
    // elsewhere.
    delete m_delegate;
}

void VqGraphicsItem::deleteSourceFile(const QString &documentFolder)
{
    Q_UNUSED(documentFolder)
}

void VqGraphicsItem::setDelegate(VqGraphicsItemDelegate *delegate)
{
    m_delegate = delegate;
}

VqGraphicsItemDelegate *VqGraphicsItem::delegate() const
{
    return m_delegate;
}

void VqGraphicsItem::remove(bool canUndo)
{
    if (m_delegate)
        m_delegate->remove(canUndo);
}

QVariant VqGraphicsItem::itemData(const QGraphicsItem *item, int key)
{
    // While a snapshot is installed, the live item is not asked at all, so changes made to its
    // data do not show in the readers below.
    if (const VqItemDataSnapshot *snapshot = VqItemDataSnapshot::installed())
        return snapshot->value(item, key);
    return item->data(key);
}

void VqGraphicsItem::assignZValue(QGraphicsItem *item, qreal z)
{
    // The z value goes to the item and into its data. Calling setZValue() directly leaves
    // storedZValue() at its former value.
    item->setZValue(z);
    item->setData(VqItemDataKey::StoredZValue, z);
}

qreal VqGraphicsItem::storedZValue(const QGraphicsItem *item)
{
    return itemData(item, VqItemDataKey::StoredZValue).toReal();
}

int VqGraphicsItem::layerKind(const QGraphicsItem *item)
{
    // A key that was never set reads as 0 here, and as false in the checks below.
    return itemData(item, VqItemDataKey::LayerKind).toInt();
}

bool VqGraphicsItem::isRotatable(const QGraphicsItem *item)
{
    return itemData(item, VqItemDataKey::Rotatable).toBool();
}

bool VqGraphicsItem::isFlippable(const QGraphicsItem *item)
{
    return itemData(item, VqItemDataKey::Flippable).toBool();
}

bool VqGraphicsItem::isLocked(const QGraphicsItem *item)
{
    return itemData(item, VqItemDataKey::Locked).toBool();
}

bool VqGraphicsItem::isHiddenOnDisplay(const QGraphicsItem *item)
{
    return itemData(item, VqItemDataKey::HiddenOnDisplay).toBool();
}

QUuid VqGraphicsItem::uuidFromData(const QGraphicsItem *item)
{
    // The null uuid's text parses to the null uuid, as do empty and bad texts.
    return QUuid::fromString(itemData(item, VqItemDataKey::Uuid).toString());
}

VqGraphicsItemDelegate *VqGraphicsItem::delegateOf(QGraphicsItem *item)
{
    switch (item->type()) {
    case VqItemType::Pixmap:
        return delegateAs<VqGraphicsPixmapItem>(item);
    case VqItemType::Svg:
        return delegateAs<VqGraphicsSvgItem>(item);
    // Three type numbers share one class, so all three must be listed.
    case VqItemType::Media:
    case VqItemType::Video:
    case VqItemType::Audio:
        return delegateAs<VqGraphicsMediaItem>(item);
    case VqItemType::Text:
        return delegateAs<VqGraphicsTextItem>(item);
    case VqItemType::Curtain:
        return delegateAs<VqGraphicsCurtainItem>(item);
    case VqItemType::StrokesGroup:
        return delegateAs<VqGraphicsStrokesGroup>(item);
    case VqItemType::GroupContainer:
        return delegateAs<VqGraphicsGroupContainerItem>(item);
    case VqItemType::Widget:
        return delegateAs<VqAbstractWidgetItem>(item);
    default:
        // Types without a case give null, which callers have to expect.
        return nullptr;
    }
}

void VqGraphicsItem::copyPlacement(const QGraphicsItem *item, QGraphicsItem *copy,
                                   std::initializer_list<int> dataKeys)
{
    copy->setPos(item->pos());
    copy->setTransform(item->transform());
    // Set rather than copied: the copy of a group member can be moved and selected although the
    // member itself cannot.
    copy->setFlag(QGraphicsItem::ItemIsMovable, true);
    copy->setFlag(QGraphicsItem::ItemIsSelectable, true);
    for (int key : dataKeys)
        copy->setData(key, item->data(key));
    // Only the live z value; StoredZValue reaches the copy only when it is among dataKeys.
    copy->setZValue(item->zValue());
}

QPixmap VqGraphicsItem::dragPicture(const QPixmap &picture)
{
    constexpr qreal dragPictureWidth = 100.0;
    // An empty picture would make the factor 0, and the sizes below are divided by it.
    if (picture.width() <= 0)
        return QPixmap();
    const qreal factor = picture.width() / dragPictureWidth;
    // Scaled to 100 wide in either direction: 400 x 200 has factor 4 and becomes 100 x 50, and 50
    // x 20 grows to 100 x 40. The proportions are already in this size, so scaled() need not keep
    // them.
    const QSize size(int(picture.width() / factor), int(picture.height() / factor));
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
