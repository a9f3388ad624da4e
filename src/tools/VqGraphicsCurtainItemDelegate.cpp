/*
 * Adapts the general item delegate to the mask: it takes the first press for selection, drops the
 * layer buttons and reports visibility changes to the page. init() has to run before the frame or
 * buttons are used, and the mask's constructor calls it. Layout goes through the base class first,
 * then the layer buttons are hidden again.
 */
#include "tools/VqGraphicsCurtainItemDelegate.h"

#include "tools/VqGraphicsCurtainItem.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

namespace {
using Flag = VqGraphicsItemDelegate::FeatureFlag;
// The common flags; the mask's z band is its own, so no layer buttons.
const VqGraphicsItemDelegate::FeatureFlags maskFlags =
    VqGraphicsItemDelegate::FeatureFlags(Flag::CommonFlags) & ~VqGraphicsItemDelegate::FeatureFlags(Flag::LayerButtons);
} // namespace

VqGraphicsCurtainItemDelegate::VqGraphicsCurtainItemDelegate(VqGraphicsCurtainItem *mask, QObject *parent)
    : VqGraphicsItemDelegate(mask, parent, maskFlags)
{
}

VqGraphicsCurtainItemDelegate::~VqGraphicsCurtainItemDelegate() = default;

bool VqGraphicsCurtainItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    startUndoStep();
    // The undo step is already open here, so the press that goes on to move a selected mask is
    // covered by it.
    if (delegatedItem()->isSelected())
        return false;
    delegatedItem()->setSelected(true);
    positionHandles();
    return true;
}

QVariant VqGraphicsCurtainItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    // This change arrives after the switch, in both directions; a mask in no page has nothing to
    // mark.
    if (change == QGraphicsItem::ItemVisibleHasChanged) {
        if (auto *page = dynamic_cast<VqGraphicsScene *>(delegatedItem()->scene()))
            page->setModified(true);
    }
    return VqGraphicsItemDelegate::itemChange(change, value);
}

void VqGraphicsCurtainItemDelegate::positionHandles()
{
    VqGraphicsItemDelegate::positionHandles();
    hideLayerButtons();
}

void VqGraphicsCurtainItemDelegate::init()
{
    // An existing frame means the controls are there, so a second call adds no second set.
    if (frame())
        return;
    createControls();
    frame()->hide();
    hideLayerButtons();
}

VqItemLayer VqGraphicsCurtainItemDelegate::shownLayer() const
{
    return VqItemLayer::Tool;
}

void VqGraphicsCurtainItemDelegate::hideLayerButtons()
{
    // Either button may be null, since the mask's feature flags leave the layer buttons out.
    for (DelegateButton *button : {layerUpButton(), layerDownButton()}) {
        if (button)
            button->hide();
    }
}
