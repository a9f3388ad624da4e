/*
 * Gives a user group its controls by building on the base delegate, which supplies the frame, the
 * standard buttons and the undo handling. A click on the added ungroup button runs destroyGroup(),
 * which dissolves the group and then hands the members it had to an undo command. The three mouse
 * handlers answer false and skip the base versions, so no selection change or undo bookkeeping of
 * the base happens here on a press or release.
 */
#include "delegates/VqGraphicsGroupContainerItemDelegate.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemUngroupUndoCommand.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"

#include "foundation/VqLog.h"

VqGraphicsGroupContainerItemDelegate::VqGraphicsGroupContainerItemDelegate(QGraphicsItem *group,
                                                                           QObject *parent)
    : VqGraphicsItemDelegate(group, parent, FeatureFlag::CommonFlags | FeatureFlag::RespectRatio)
{
}

VqGraphicsGroupContainerItemDelegate::~VqGraphicsGroupContainerItemDelegate() = default;

// The type is tested before the static_cast, so callers have to expect null and both in this file
// do.
VqGraphicsGroupContainerItem *VqGraphicsGroupContainerItemDelegate::groupItem() const
{
    QGraphicsItem *item = delegatedItem();
    return item && item->type() == VqItemType::GroupContainer ? static_cast<VqGraphicsGroupContainerItem *>(item)
                                                              : nullptr;
}

bool VqGraphicsGroupContainerItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    if (VqGraphicsGroupContainerItem *group = groupItem())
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

void VqGraphicsGroupContainerItemDelegate::buildButtons()
{
    // createControls() calls this each time it runs, also when the controls are already there; the
    // test prevents a second ungroup button.
    if (!m_destroyGroupButton) {
        m_destroyGroupButton = new DelegateButton(QStringLiteral(":/images/ungroupItems.svg"), delegatedItem(),
                                                  frame(), Qt::TopLeftSection);
        m_destroyGroupButton->setShowProgressIndicator(false);
        connect(m_destroyGroupButton, &DelegateButton::clicked, this,
                &VqGraphicsGroupContainerItemDelegate::destroyGroup);
        // Appended after the base's buttons, so it takes the last place in the top-left row.
        appendButton(m_destroyGroupButton);
    }
    VqGraphicsItemDelegate::buildButtons();
}

void VqGraphicsGroupContainerItemDelegate::freeButtons()
{
    // Nothing is deleted here; the null pointer is what lets the next buildButtons() make a new
    // button.
    VqGraphicsItemDelegate::freeButtons();
    m_destroyGroupButton = nullptr;
}

void VqGraphicsGroupContainerItemDelegate::buildMenu(QMenu *menu)
{
    addLockAndDisplayEntries(menu);
}

void VqGraphicsGroupContainerItemDelegate::destroyGroup()
{
    qCDebug(lcDelegates) << "Destroying group";
    VqGraphicsGroupContainerItem *group = groupItem();
    if (!group)
        return;
    // The members and the page are taken first: dissolving empties the group
    // and takes it off the page.
    const QList<QGraphicsItem *> members = group->childItems();
    // The shared pointer keeps the page alive until the command has been pushed.
    const std::shared_ptr<VqGraphicsScene> page = pageScene();
    group->dissolve(false);
    if (page)
        page->pushUndoCommand(new VqGraphicsItemUngroupUndoCommand(page, group, members));
}
