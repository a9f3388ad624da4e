/*
 * Connects a web widget's on-board controls to the widget item: its resize frame, its menu entries
 * and its removal. Each override runs the base delegate's version as well and adds the widget's
 * part before or after it. Menu actions come back through freeze() and pin(), which look the
 * widget up again and do nothing without one.
 */
#include "widgets/VqGraphicsWidgetItemDelegate.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "delegates/VqGraphicsDelegateFrame.h"

#include "board/VqBoardController.h"

#include "app/VqApplication.h"

#include <QAction>
#include <QMenu>
#include <QString>

VqGraphicsWidgetItemDelegate::VqGraphicsWidgetItemDelegate(VqGraphicsWidgetItem *widget)
    : VqGraphicsItemDelegate(widget, nullptr,
                             FeatureFlag::CommonFlags | FeatureFlag::HasWebInspectorEntry | FeatureFlag::RespectRatio)
{
}

VqGraphicsWidgetItemDelegate::~VqGraphicsWidgetItemDelegate() = default;

VqGraphicsWidgetItem *VqGraphicsWidgetItemDelegate::widgetItem() const
{
    // Null when the delegated item is absent or of another type, so callers test the result.
    return dynamic_cast<VqGraphicsWidgetItem *>(delegatedItem());
}

void VqGraphicsWidgetItemDelegate::createControls()
{
    VqGraphicsItemDelegate::createControls();
    const VqGraphicsWidgetItem *widget = widgetItem();
    // Runs after the base call, which may create the frame; a widget that is not resizable keeps
    // the frame's existing mode.
    if (widget && widget->isResizable() && frame())
        frame()->setResizeMode(int(VqGraphicsDelegateFrame::ResizeMode::Resizing));
}

void VqGraphicsWidgetItemDelegate::remove(bool canUndo)
{
    if (VqGraphicsWidgetItem *widget = widgetItem()) {
        // Both calls come before the base removal, while the widget is still in place to be
        // notified.
        widget->closeInspector();
        widget->notifyRemoval();
    }
    VqGraphicsItemDelegate::remove(canUndo);
}

void VqGraphicsWidgetItemDelegate::gotoContentSource()
{
    if (VqGraphicsWidgetItem *widget = widgetItem())
        widget->inspectPage();
}

void VqGraphicsWidgetItemDelegate::buildMenu(QMenu *menu)
{
    VqGraphicsItemDelegate::buildMenu(menu);
    const VqGraphicsWidgetItem *widget = widgetItem();

    // The action's triggered(bool) signal passes the new check state to freeze(): checking gives
    // true, unchecking false.
    m_frozenAction = menu->addAction(tr("Frozen"), this, &VqGraphicsWidgetItemDelegate::freeze);
    m_frozenAction->setIcon(onOffIcon(QStringLiteral(":/images/frozen.svg"), QStringLiteral(":/images/unfrozen.svg")));
    m_frozenAction->setCheckable(true);
    m_frozenAction->setEnabled(widget && widget->isFreezable());

    // Decided once, as the menu is built; otherwise no tool entry is added.
    if (widget && widget->canBeTool()) {
        m_toolAction = menu->addAction(tr("Transform as Tool "), this, &VqGraphicsWidgetItemDelegate::pin);
        m_toolAction->setIcon(onOffIcon(QStringLiteral(":/images/unpin.svg"), QStringLiteral(":/images/pin.svg")));
    }
}

void VqGraphicsWidgetItemDelegate::updateMenuState()
{
    VqGraphicsItemDelegate::updateMenuState();
    const VqGraphicsWidgetItem *widget = widgetItem();
    // setChecked() does not emit triggered(), so syncing the mark never calls freeze() and takes
    // no new snapshot.
    if (m_frozenAction && widget)
        m_frozenAction->setChecked(widget->isFrozen());
}

void VqGraphicsWidgetItemDelegate::freeze(bool frozeon)
{
    VqGraphicsWidgetItem *widget = widgetItem();
    if (!widget)
        return;
    if (frozeon)
        widget->freeze();
    else
        widget->unFreeze();
}

void VqGraphicsWidgetItemDelegate::pin()
{
    VqGraphicsWidgetItem *widget = widgetItem();
    if (widget && VqApplication::boardController)
        VqApplication::boardController->moveGraphicsWidgetToControlView(widget);
}
