#include "VqGraphicsGroupContainerItemDelegate.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqLog.h"

namespace {
VqGraphicsGroupContainerItem *groupOf(QGraphicsItem *item)
{
    return item && item->type() == VqItemType::GroupContainer
               ? static_cast<VqGraphicsGroupContainerItem *>(item)
               : nullptr;
}
} // namespace

VqGraphicsGroupContainerItemDelegate::VqGraphicsGroupContainerItemDelegate(QGraphicsItem *group,
                                                                           QObject *parent)
    : VqGraphicsItemDelegate(group, parent, FeatureFlag::CommonFlags | FeatureFlag::RespectRatio)
{
}

VqGraphicsGroupContainerItemDelegate::~VqGraphicsGroupContainerItemDelegate() = default;

bool VqGraphicsGroupContainerItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    if (VqGraphicsGroupContainerItem *group = groupOf(delegatedItem()))
        group->deselectCurrentItem();
    return false;
}

bool VqGraphicsGroupContainerItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    return false;
}

bool VqGraphicsGroupContainerItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    return false;
}

void VqGraphicsGroupContainerItemDelegate::destroyGroup()
{
    qCDebug(lcDelegates) << "Destroying group";
    if (VqGraphicsGroupContainerItem *group = groupOf(delegatedItem()))
        group->dissolve(true);
}
