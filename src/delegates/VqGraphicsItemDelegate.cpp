/*
 * Makes, places and removes the controls around a selected board item and turns their clicks into
 * changes of that item. createControls() builds the parts hidden, positionHandles() fits and shows
 * them, and a deselection on a page ends in freeControls(). startUndoStep() saves the state that
 * commitUndoStep() later compares, so it has to run before the item changes. Lock and display
 * state live in the item's data, where the menu and the controls read them. For a member of a
 * group, selection, z-level changes and duplication go to the group, while the lock and the undo
 * start are taken from the item itself.
 */
#include "delegates/VqGraphicsItemDelegate.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemTransformUndoCommand.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"
#include "scene/VqResizableGraphicsItem.h"
#include "scene/VqZLayerController.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QDrag>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QUndoStack>
#include <QUrl>

#include <utility>

namespace {

// Takes ownership of the command. QUndoStack::push() calls redo() at once, so a command pushed
// after its change was made has to cope with running on the finished result. Without a stack the
// command is deleted unrun and the change simply cannot be undone.
void pushOnUndoStack(QUndoCommand *command)
{
    if (QUndoStack *stack = VqPageContext::current().undoStack())
        stack->push(command);
    else
        delete command;
}

/// Writes value under key on item and, depth first, on every descendant but
/// the tool bars: those are controls, which the display screen never shows.
void setDataRecursively(QGraphicsItem *item, int key, const QVariant &value)
{
    item->setData(key, value);
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children) {
        if (!dynamic_cast<VqGraphicsToolBarItem *>(child))
            setDataRecursively(child, key, value);
    }
}

// The layer kind doubles as the visibility switch: showHide(false) writes Control, and any other
// kind counts as shown.
bool isShownOnDisplay(const QGraphicsItem *item)
{
    return item->data(VqItemDataKey::LayerKind).toInt() != int(VqItemLayer::Control);
}

// A page dropped before the event loop turned polishes its items as it goes;
// marking their layer kinds then would only cost time (a lookup in Qt's
// process-wide item data for every polygon).
bool isOnPageBeingDestroyed(const QGraphicsItem *item)
{
    const auto *page = qobject_cast<const VqGraphicsScene *>(item->scene());
    return page && page->isBeingDestroyed();
}

bool isPlayToolCurrent()
{
    return VqPageContext::current().stylusTool() == int(VqStylusTool::Play);
}

QGraphicsView *controlView()
{
    return VqPageContext::current().controlView();
}

// Invalid for items that are not resizable.
QSizeF resizableSize(const QGraphicsItem *item)
{
    const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(item);
    return resizable ? resizable->size() : QSizeF();
}

} // namespace

VqGraphicsItemDelegate::VqGraphicsItemDelegate(QGraphicsItem *delegated, QObject *parent, FeatureFlags flags)
    : QObject(parent)
    , m_delegatedItem(delegated)
    , m_frameWidth(VqSettings::itemFrameWidth)
{
    // Through the setter, so that the item carries its Flippable and Rotatable data from the
    // start.
    setFlags(flags);
}

VqGraphicsItemDelegate::~VqGraphicsItemDelegate()
{
    // Later: a command of the menu may end the item while the menu still runs.
    if (m_menu)
        m_menu->deleteLater();
    // The zoom connection goes with this receiver. No explicit disconnect: a
    // page deleting its items is past its own destructor, and reaching it as a
    // VqGraphicsScene then is undefined behaviour.
}

QGraphicsItem *VqGraphicsItemDelegate::delegatedItem() const
{
    return m_delegatedItem;
}

// The target of selection, z-level and page work. Only the direct parent is looked at: a member of
// a group yields the group container, an item without such a parent yields itself, and a missing
// item yields null.
QGraphicsItem *VqGraphicsItemDelegate::delegated() const
{
    QGraphicsItem *parent = m_delegatedItem ? m_delegatedItem->parentItem() : nullptr;
    if (parent && parent->type() == VqItemType::GroupContainer)
        return parent;
    return m_delegatedItem;
}

VqGraphicsItemDelegate::FeatureFlags VqGraphicsItemDelegate::flags() const
{
    return m_flags;
}

void VqGraphicsItemDelegate::setFlags(FeatureFlags flags)
{
    m_flags = flags;
    if (!m_delegatedItem)
        return;
    const int bits = m_flags.toInt();
    const int flippable = int(FeatureFlag::Flippable);
    // Needs both bits of Flippable. With just one of them set the item's data says false, although
    // testFlag() answers true for the same flags.
    m_delegatedItem->setData(VqItemDataKey::Flippable, (bits & flippable) == flippable);
    m_delegatedItem->setData(VqItemDataKey::Rotatable, (bits & int(FeatureFlag::Rotatable)) != 0);
}

void VqGraphicsItemDelegate::setFlag(FeatureFlag flag, bool on)
{
    // Changes a copy and goes through setFlags(), because assigning m_flags directly would leave
    // the item's data behind.
    FeatureFlags changed = m_flags;
    changed.setFlag(flag, on);
    setFlags(changed);
}

bool VqGraphicsItemDelegate::testFlag(FeatureFlag flag) const
{
    // Any shared bit counts: QFlags::testFlag would ask for both bits of Flippable.
    return (m_flags.toInt() & int(flag)) != 0;
}

bool VqGraphicsItemDelegate::isLocked() const
{
    return m_delegatedItem && VqGraphicsItem::isLocked(m_delegatedItem);
}

void VqGraphicsItemDelegate::setLocked(bool locked)
{
    if (m_delegatedItem)
        m_delegatedItem->setData(VqItemDataKey::Locked, locked);
}

void VqGraphicsItemDelegate::setMimeData(QMimeData *mimeData)
{
    // Takes ownership; data from an earlier call that no drag has taken is deleted.
    m_mimeData.reset(mimeData);
}

void VqGraphicsItemDelegate::setDragPixmap(const QPixmap &pixmap)
{
    m_dragPixmap = pixmap;
}

void VqGraphicsItemDelegate::connectToScene(VqGraphicsScene *scene)
{
    // The old page is let go first, so that a delegate follows the zoom of one page at a time. A
    // null scene leaves it following none.
    if (m_connectedScene)
        disconnect(m_connectedScene, &VqGraphicsScene::zoomChanged, this, &VqGraphicsItemDelegate::onZoomChanged);
    m_connectedScene = scene;
    if (scene)
        connect(scene, &VqGraphicsScene::zoomChanged, this, &VqGraphicsItemDelegate::onZoomChanged);
}

double VqGraphicsItemDelegate::antiScaleRatio() const
{
    return m_antiScaleRatio;
}

double VqGraphicsItemDelegate::frameWidth() const
{
    return m_frameWidth;
}

VqGraphicsDelegateFrame *VqGraphicsItemDelegate::frame() const
{
    return m_frame;
}

VqGraphicsToolBarItem *VqGraphicsItemDelegate::toolBarItem() const
{
    return m_toolBar;
}

const QList<DelegateButton *> &VqGraphicsItemDelegate::buttons() const
{
    return m_buttons;
}

QMenu *VqGraphicsItemDelegate::menu() const
{
    return m_menu;
}

// Each part is tested on its own, so a repeated call makes only what is missing. The tool bar is
// not touched by freeControls() and is therefore reused by the next set of controls.
void VqGraphicsItemDelegate::createControls()
{
    using Section = Qt::WindowFrameSection;
    if (testFlag(FeatureFlag::HasToolBar) && !m_toolBar && m_delegatedItem)
        m_toolBar = new VqGraphicsToolBarItem(m_delegatedItem);

    // Has to come before the button tests below: they create new buttons only because the pointers
    // of the old ones have been cleared here.
    if (!m_frame) {
        // The buttons are child items of the frame: a missing frame took them along.
        freeButtons();
        m_frame = new VqGraphicsDelegateFrame(this, QRectF(), m_frameWidth, testFlag(FeatureFlag::RespectRatio),
                                              testFlag(FeatureFlag::ExtraTopBand));
        m_frame->hide();
        m_frame->setFlag(QGraphicsItem::ItemIsSelectable, true);
    }

    // The close button has to be the first in m_buttons, since positionButtons() places it
    // separately and takes the rest from index 1. The order of creation is also the order within
    // each row.
    if (!m_closeButton) {
        m_closeButton = makeButton(QStringLiteral(":/images/close.svg"), Section::TopLeftSection);
        // Through the argument-less remove(): clicked(false) would remove without an undo step.
        connect(m_closeButton, &DelegateButton::clicked, this, qOverload<>(&VqGraphicsItemDelegate::remove));
        if (testFlag(FeatureFlag::Duplicable)) {
            m_duplicateButton = makeButton(QStringLiteral(":/images/duplicate.svg"), Section::TopLeftSection);
            m_duplicateButton->setToolTip(tr("Duplicate"));
            connect(m_duplicateButton, &DelegateButton::clicked, this, &VqGraphicsItemDelegate::duplicate);
        }
    }
    if (!m_menuButton) {
        m_menuButton = makeButton(QStringLiteral(":/images/menu.svg"), Section::TopLeftSection);
        connect(m_menuButton, &DelegateButton::clicked, this, &VqGraphicsItemDelegate::showMenu);
    }
    if (!m_layerUpButton) {
        m_layerUpButton = makeLayerButton(QStringLiteral(":/images/z_layer_up.svg"), tr("Layer up"));
        connect(m_layerUpButton, &DelegateButton::clicked, this, &VqGraphicsItemDelegate::increaseZLevelUp);
        connect(m_layerUpButton, &DelegateButton::longClicked, this, &VqGraphicsItemDelegate::increaseZlevelTop);
    }
    if (!m_layerDownButton) {
        m_layerDownButton = makeLayerButton(QStringLiteral(":/images/z_layer_down.svg"), tr("Layer down"));
        connect(m_layerDownButton, &DelegateButton::clicked, this, &VqGraphicsItemDelegate::increaseZLevelDown);
        connect(m_layerDownButton, &DelegateButton::longClicked, this,
                &VqGraphicsItemDelegate::increaseZlevelBottom);
    }

    // Runs after the standard buttons, so that those of a subclass follow them in the rows, and
    // before the loop, so that they start hidden as well.
    buildButtons();

    for (DelegateButton *button : std::as_const(m_buttons)) {
        button->hide();
        button->setFlag(QGraphicsItem::ItemIsSelectable, true);
    }
}

void VqGraphicsItemDelegate::freeControls()
{
    if (m_frame) {
        // Taken off the scene at once, because deleteLater() leaves the frame alive until control
        // returns to the event loop and it would stay on the board until then.
        if (QGraphicsScene *scene = m_frame->scene())
            scene->QGraphicsScene::removeItem(m_frame);
        // Later: this often runs inside a mouse handler of the frame or of one of its buttons.
        m_frame->deleteLater();
        m_frame = nullptr;
    }
    // Clears pointers only; the buttons are children of the frame and are deleted along with it.
    freeButtons();
}

void VqGraphicsItemDelegate::updateAntiScale()
{
    // The ratio has to be stored first, since the frame, the buttons and their spacing all read it
    // while they are placed.
    m_antiScaleRatio = VqPageContext::current().antiScaleRatio();
    positionHandles();
}

VqItemLayer VqGraphicsItemDelegate::shownLayer() const
{
    return VqItemLayer::Object;
}

DelegateButton *VqGraphicsItemDelegate::layerUpButton() const
{
    return m_layerUpButton;
}

DelegateButton *VqGraphicsItemDelegate::layerDownButton() const
{
    return m_layerDownButton;
}

bool VqGraphicsItemDelegate::controlsExist() const
{
    // The duplicate button is left out because it depends on a flag; requiring it would keep the
    // controls of items that cannot be duplicated from ever being placed.
    return m_frame && m_closeButton && m_menuButton && m_layerUpButton && m_layerDownButton;
}

// The undo start is saved on every press, also when the answer is false, because a drag may follow
// either way. True means the press was used up by selecting the target; an already selected target
// gets false and the item handles the press itself.
bool VqGraphicsItemDelegate::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    startUndoStep();
    QGraphicsItem *target = delegated();
    if (!target || target->isSelected())
        return false;
    target->setSelected(true);
    return true;
}

// Acts only while data from setMimeData() is waiting. Releasing it to the drag empties m_mimeData,
// so later moves answer false until new data is set.
bool VqGraphicsItemDelegate::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_mimeData)
        return false;
    auto *drag = new QDrag(event->widget());
    // The drag owns the data from here on; the next press brings new data.
    drag->setMimeData(m_mimeData.release());
    if (!m_dragPixmap.isNull()) {
        drag->setPixmap(m_dragPixmap);
        // Puts the pointer at the middle of the picture: for 100 by 60 pixels the hot spot is (50,
        // 30).
        drag->setHotSpot(QPoint(m_dragPixmap.width() / 2, m_dragPixmap.height() / 2));
    }
    // Returns only when the drag has ended; the picture is cleared afterwards so that the next
    // drag does not inherit it.
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
    m_dragPixmap = QPixmap();
    return true;
}

bool VqGraphicsItemDelegate::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *target = delegated();
    QGraphicsScene *scene = target ? target->scene() : nullptr;
    // Compares the whole set of modifiers: only Control on its own keeps the other items selected,
    // while Control with Shift deselects them like a plain click.
    if (scene && event->modifiers() != Qt::ControlModifier) {
        // A copy: every deselection below changes the scene's selection.
        const QList<QGraphicsItem *> selected = scene->selectedItems();
        for (QGraphicsItem *item : selected) {
            if (item != target)
                item->setSelected(false);
        }
    }
    // Closes the step opened by the press. A click that changed nothing leaves the undo stack
    // alone.
    commitUndoStep();
    return true;
}

bool VqGraphicsItemDelegate::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    Q_UNUSED(event)
    const QGraphicsItem *target = delegated();
    return target && target->isSelected();
}

void VqGraphicsItemDelegate::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    Q_UNUSED(event)
}

void VqGraphicsItemDelegate::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    Q_UNUSED(event)
}

bool VqGraphicsItemDelegate::keyPressEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return true;
}

bool VqGraphicsItemDelegate::keyReleaseEvent(QKeyEvent *event)
{
    Q_UNUSED(event)
    return true;
}

// Reacts to changes that have already happened and hands the value back untouched. Selection
// changes matter only while the target is on a page; without one the controls stay as they are.
QVariant VqGraphicsItemDelegate::itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case QGraphicsItem::ItemSelectedHasChanged:
        if (const std::shared_ptr<VqGraphicsScene> page = pageScene()) {
            QGraphicsItem *target = delegated();
            // Such an item leaves the display while it is selected and comes back when it is
            // deselected, hence the opposite arguments to showHide() in the two branches.
            const bool hiddenOnDisplay = VqGraphicsItem::isHiddenOnDisplay(target);
            if (value.toBool()) {
                if (hiddenOnDisplay)
                    showHide(false);
                page->setSelectedZLevel(target);
            } else {
                page->restoreZLevel(target);
                if (hiddenOnDisplay)
                    showHide(true);
                freeControls();
            }
        }
        break;
    case QGraphicsItem::ItemVisibleHasChanged:
        // Writes the present layer kind over the item and its descendants again and announces it;
        // the choice between shown and hidden does not change.
        if (m_delegatedItem && !isOnPageBeingDestroyed(m_delegatedItem))
            showHide(isShownOnDisplay(m_delegatedItem));
        break;
    // All three changes mark the page as modified and move existing controls along. The z value
    // belongs here because the frame and the buttons copy it from the item.
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemZValueHasChanged:
        if (const std::shared_ptr<VqGraphicsScene> page = pageScene())
            page->setModified(true);
        if (controlsExist())
            updateAntiScale();
        break;
    default:
        break;
    }
    return value;
}

std::shared_ptr<VqGraphicsScene> VqGraphicsItemDelegate::pageScene() const
{
    const QGraphicsItem *target = delegated();
    return target ? VqItem::sharedSceneOf(target) : nullptr;
}

// Stands in for the controls: a selected item without a complete set gets a grey veil of alpha 119
// out of 255, about 47 % opaque. Nothing is drawn while the Play tool is current.
void VqGraphicsItemDelegate::paintDecorations(QPainter *painter, const QStyleOptionGraphicsItem *option,
                                              QWidget *widget)
{
    Q_UNUSED(widget)
    if (!(option->state & QStyle::State_Selected) || controlsExist() || isPlayToolCurrent())
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(136, 136, 136, 119));
    painter->drawRect(option->rect);
    painter->restore();
}

// Brings all controls in line with the item. An incomplete set is ignored, and an unselected item
// has its controls hidden but not freed, so they can be shown again without being rebuilt.
void VqGraphicsItemDelegate::positionHandles()
{
    if (!controlsExist())
        return;
    if (!m_delegatedItem || !m_delegatedItem->isSelected()) {
        for (DelegateButton *button : std::as_const(m_buttons))
            button->hide();
        m_frame->hide();
        if (m_toolBar)
            m_toolBar->hide();
        return;
    }
    // Spreads the layer kind once more, so that children added since the last call carry it too.
    showHide(isShownOnDisplay(m_delegatedItem));
    m_delegatedItem->setData(VqItemDataKey::Locked, isLocked());
    // The frame has to be fitted before the buttons, which take their places from its rectangle.
    updateFrame();
    // Has to precede positionButtons(), because Qt does not show a child whose parent is hidden.
    // For the same reason a frame still hidden under the Play tool keeps its buttons hidden.
    if (!isPlayToolCurrent())
        m_frame->show();
    positionButtons(true);
    if (m_toolBar && m_toolBar->isVisibleOnBoard()) {
        m_toolBar->arrangeItems();
        m_toolBar->update();
        m_toolBar->show();
    }
}

void VqGraphicsItemDelegate::refresh()
{
    positionHandles();
}

void VqGraphicsItemDelegate::showToolBar(bool autoHide)
{
    Q_UNUSED(autoHide)
}

// Lays the buttons out in frame coordinates, in up to three rows, one for each section. Every
// distance is multiplied by the anti-scale ratio, as the pictures are, so the layout keeps its
// proportions at any zoom.
void VqGraphicsItemDelegate::positionButtons(bool show)
{
    if (!m_frame || !m_closeButton)
        return;
    const qreal scale = m_antiScaleRatio;
    const QTransform scaling = QTransform::fromScale(scale, scale);
    // Distance between neighbours in the corner rows: a frame width of 20 at a ratio of 0.5 gives
    // 1.6 * 20 * 0.5 = 16.
    const qreal step = 1.6 * m_frameWidth * scale;
    const QRectF frameRect = m_frame->rect();
    // Both rows hang off the close button's picture, centred on the frame's left corners.
    const QSize closeSize = m_closeButton->renderer()->viewBox().size();
    // Half the scaled picture: a view box of 40 by 40 at a ratio of 0.5 shifts the row by (10,
    // 10), which puts the picture's middle on the corner.
    const QPointF centring(closeSize.width() * scale / 2, closeSize.height() * scale / 2);
    const QPointF topLeft = frameRect.topLeft() - centring;
    const QPointF bottomLeft = frameRect.bottomLeft() - centring;
    const int closeHeight = int(m_closeButton->boundingRect().height());
    // The gap scales with the rest: at every zoom the row stays inside the top band.
    const QPointF titleBarRow(topLeft.x() + step, topLeft.y() + (closeHeight + 5) * scale);

    placeButton(m_closeButton, topLeft, scaling, show);
    // Starts at 1 because the close button holds place 0. The bottom row counts up before use, so
    // its first button also stands one step from the corner and the corner itself stays free.
    int topLeftCount = 1;
    int bottomLeftCount = 0;
    int titleBarCount = 0;
    for (DelegateButton *button : m_buttons.mid(1)) {
        switch (button->section()) {
        case Qt::TopLeftSection:
            placeButton(button, topLeft + QPointF(topLeftCount++ * step, 0), scaling, show);
            break;
        case Qt::BottomLeftSection:
            placeButton(button, bottomLeft + QPointF(++bottomLeftCount * step, 0), scaling, show);
            break;
        case Qt::TitleBarArea:
            // Title-bar buttons are 80 % of the others.
            placeButton(button, titleBarRow + QPointF(titleBarButtonSpacing() * titleBarCount++, 0),
                        scaling * QTransform::fromScale(0.8, 0.8), show);
            break;
        default:
            // Other sections keep the position and transform they have; the call still attaches
            // the button to the frame and, when showing, gives it the item's z value.
            placeButton(button, button->pos(), button->transform(), show);
            break;
        }
    }
}

qreal VqGraphicsItemDelegate::titleBarButtonSpacing() const
{
    if (!m_closeButton)
        return 0;
    // Uses the full height of the close button, not the 80 % of the title-bar buttons: a height of
    // 50 at a ratio of 0.5 gives (50 + 5) * 0.5 = 27.5.
    return (int(m_closeButton->boundingRect().height()) + 5) * m_antiScaleRatio;
}

void VqGraphicsItemDelegate::updateFrame()
{
    if (!m_frame)
        return;
    // The frame joins the scene here and not when it is made, so controls created for an item
    // without a scene wait until it has one. A frame taken off by remove() returns the same way.
    if (!m_frame->scene() && m_delegatedItem && m_delegatedItem->scene())
        m_delegatedItem->scene()->QGraphicsScene::addItem(m_frame);
    // The ratio goes first, because the band width it sets enters into the fitting that follows.
    m_frame->setAntiScale(m_antiScaleRatio);
    m_frame->positionHandles();
}

// Saves the state an undo returns to. Any code that changes the item and then pushes a step has to
// call this before its first change, or the undo would lead back to an older start.
void VqGraphicsItemDelegate::startUndoStep()
{
    if (!m_delegatedItem)
        return;
    m_undoStartPos = m_delegatedItem->pos();
    m_undoStartTransform = m_delegatedItem->transform();
    m_undoStartZValue = m_delegatedItem->zValue();
    m_undoStartSize = resizableSize(m_delegatedItem);
}

void VqGraphicsItemDelegate::commitUndoStep()
{
    if (!m_delegatedItem)
        return;
    // Compares position, transform and size but not the z value, so a changed z value alone makes
    // no step. Items that are not resizable give equal invalid sizes on both sides and are judged
    // by the other two.
    if (m_delegatedItem->pos() == m_undoStartPos && m_delegatedItem->transform() == m_undoStartTransform
        && resizableSize(m_delegatedItem) == m_undoStartSize)
        return;
    pushUndoStep(false);
}

// Does nothing for an item that is not on a page. The frame is taken off the scene but not
// deleted, and with canUndo false no command is made, so the undo stack does not know of the
// removal.
void VqGraphicsItemDelegate::remove(bool canUndo)
{
    const std::shared_ptr<VqGraphicsScene> page = pageScene();
    if (!page || !m_delegatedItem)
        return;
    // The controls leave the page with the item; the buttons go with their frame.
    if (m_frame && m_frame->scene())
        m_frame->scene()->QGraphicsScene::removeItem(m_frame);
    page->removeItem(m_delegatedItem);
    if (canUndo)
        pushOnUndoStack(new VqGraphicsItemUndoCommand(page, m_delegatedItem, nullptr));
}

void VqGraphicsItemDelegate::remove()
{
    remove(true);
}

void VqGraphicsItemDelegate::showMenu()
{
    QGraphicsView *view = controlView();
    if (!view || !m_menuButton)
        return;
    // Built at the first opening and kept, so the set of entries is fixed from then on; only check
    // marks and enabled states are brought up to date at each opening.
    if (!m_menu) {
        m_menu = new QMenu(view);
        buildMenu(m_menu);
    }
    updateMenuState();
    // mapFromScene() gives a polygon in viewport coordinates, as a view may be rotated; its
    // bounding rectangle supplies the corner at which the menu opens.
    const QRect buttonOnView = view->mapFromScene(m_menuButton->sceneBoundingRect()).boundingRect();
    // Blocks until the menu closes, and a chosen command may remove the item meanwhile, so no
    // member is used after it.
    m_menu->exec(view->viewport()->mapToGlobal(buttonOnView.bottomRight()));
}

// Writes the shown layer or Control over the whole item tree, tool bars excepted. The signal goes
// out on every call, also when the state was the same before, so receivers have to accept repeats.
void VqGraphicsItemDelegate::showHide(bool show)
{
    if (!m_delegatedItem)
        return;
    const VqItemLayer layer = show ? shownLayer() : VqItemLayer::Control;
    setDataRecursively(m_delegatedItem, VqItemDataKey::LayerKind, int(layer));
    m_delegatedItem->update();
    emit showOnDisplayChanged(show);
}

void VqGraphicsItemDelegate::showOnDisplay(bool visible)
{
    const QGraphicsItem *target = delegated();
    // Hiding while selected takes precedence: for such a target the layer kind is left alone. The
    // other entry is enabled only while the item is visible, as there is otherwise nothing to
    // hide.
    if (target && !VqGraphicsItem::isHiddenOnDisplay(target))
        showHide(visible);
    if (m_hideWhenSelectedAction)
        m_hideWhenSelectedAction->setEnabled(visible);
}

void VqGraphicsItemDelegate::hideOnDisplayWhenSelected(bool hide)
{
    // Written on the target and its descendants, so that the members of a group give the same
    // answer as the group.
    if (QGraphicsItem *target = delegated())
        setDataRecursively(target, VqItemDataKey::HiddenOnDisplay, hide);
    if (!m_visibleOnDisplayAction)
        return;
    // The menu belongs to a selected item, so the choice takes effect at once: ticking the entry
    // hides an item that is visible, unticking it brings the item back. An item the user made
    // invisible stays so.
    if (m_visibleOnDisplayAction->isChecked())
        showHide(!hide);
    m_visibleOnDisplayAction->setEnabled(!hide);
}

void VqGraphicsItemDelegate::lock(bool locked)
{
    if (!m_delegatedItem)
        return;
    // Descendants get the flag as well, so that a press on a child finds the same lock as on its
    // parent.
    setDataRecursively(m_delegatedItem, VqItemDataKey::Locked, locked);
    m_delegatedItem->update();
    positionHandles();
    // Needed when the call above returned early, as it does for an unselected item: the frame
    // still takes on the look of the new lock state.
    if (m_frame)
        m_frame->positionHandles();
}

void VqGraphicsItemDelegate::duplicate()
{
    VqPageContext::current().duplicateItem(dynamic_cast<VqItem *>(delegated()));
}

void VqGraphicsItemDelegate::increaseZLevelUp()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Up));
}

void VqGraphicsItemDelegate::increaseZLevelDown()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Down));
}

void VqGraphicsItemDelegate::increaseZlevelTop()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Top));
}

void VqGraphicsItemDelegate::increaseZlevelBottom()
{
    changeZLevel(int(VqZLayerController::MoveDestination::Bottom));
}

void VqGraphicsItemDelegate::onZoomChanged(double zoomFactor)
{
    Q_UNUSED(zoomFactor)
    updateAntiScale();
}

void VqGraphicsItemDelegate::setAsBackground()
{
    const std::shared_ptr<VqGraphicsScene> page = pageScene();
    QGraphicsItem *target = delegated();
    if (!page || !target)
        return;
    // Has to come before the reset, which discards the transform an undo must restore.
    startUndoStep();
    target->resetTransform();
    // Centres an item whose own rectangle starts at its origin (pictures, SVG images).
    const QRectF bounds = target->sceneBoundingRect();
    target->setPos(-bounds.width() / 2, -bounds.height() / 2);
    page->setAsBackgroundObject(target, true, false);
    // Pushed without the comparison in commitUndoStep(), since an item already centred and
    // untransformed still changes by becoming the background.
    pushUndoStep(true);
}

void VqGraphicsItemDelegate::gotoContentSource()
{
    // The board opens web pages only: a page file may carry any URL.
    if (const auto *item = dynamic_cast<const VqItem *>(m_delegatedItem))
        VqPageContext::current().openWebPage(item->sourceUrl());
}

void VqGraphicsItemDelegate::buildButtons()
{
}

// Forgets the buttons without deleting them, as the frame owns them. An override that keeps a
// button of its own has to null that pointer too, or buildButtons() would take it for existing.
void VqGraphicsItemDelegate::freeButtons()
{
    m_buttons.clear();
    m_closeButton = nullptr;
    m_duplicateButton = nullptr;
    m_menuButton = nullptr;
    m_layerUpButton = nullptr;
    m_layerDownButton = nullptr;
}

void VqGraphicsItemDelegate::buildMenu(QMenu *menu)
{
    addLockAndDisplayEntries(menu);
    const QGraphicsItem *target = delegated();
    // Decided once, when the menu is built; data set on the target after that adds no entry.
    if (target && target->data(VqItemDataKey::BackgroundCapable).toBool()) {
        m_setAsBackgroundAction =
            menu->addAction(tr("Set as background"), this, &VqGraphicsItemDelegate::setAsBackground);
        m_setAsBackgroundAction->setIcon(QIcon(QPixmap(QStringLiteral(":/images/setAsBackground.svg"))));
    }
    if (testFlag(FeatureFlag::HasWebInspectorEntry)) {
        m_webInspectorAction = menu->addAction(tr("Web Inspector"), this, &VqGraphicsItemDelegate::gotoContentSource);
        m_webInspectorAction->setIcon(QIcon(QPixmap(QStringLiteral(":/images/libpalette/miniSearch.png"))));
    }
}

void VqGraphicsItemDelegate::updateMenuState()
{
    // The tests for null allow for menus without some entries, such as that of a group. Setting a
    // check mark runs no command: the entries are connected to triggered(), which setChecked()
    // does not emit.
    if (m_lockedAction)
        m_lockedAction->setChecked(isLocked());
    // While the item hides itself when selected, its layer kind says nothing about the user's choice.
    if (m_visibleOnDisplayAction && m_delegatedItem && !VqGraphicsItem::isHiddenOnDisplay(m_delegatedItem))
        m_visibleOnDisplayAction->setChecked(isShownOnDisplay(m_delegatedItem));
    if (m_webInspectorAction)
        m_webInspectorAction->setEnabled(dynamic_cast<VqItem *>(m_delegatedItem) != nullptr);
}

QIcon VqGraphicsItemDelegate::onOffIcon(const QString &onPicture, const QString &offPicture)
{
    QIcon icon;
    icon.addPixmap(QPixmap(onPicture), QIcon::Normal, QIcon::On);
    icon.addPixmap(QPixmap(offPicture), QIcon::Normal, QIcon::Off);
    return icon;
}

// The entries are checkable, so triggered() passes the new check state to the slot as its
// argument. The mark for visibility is left to updateMenuState(), which runs before the menu
// opens.
void VqGraphicsItemDelegate::addLockAndDisplayEntries(QMenu *menu)
{
    m_lockedAction = menu->addAction(tr("Locked"), this, &VqGraphicsItemDelegate::lock);
    m_lockedAction->setCheckable(true);
    m_lockedAction->setIcon(onOffIcon(QStringLiteral(":/images/locked.svg"), QStringLiteral(":/images/unlocked.svg")));

    m_visibleOnDisplayAction =
        menu->addAction(tr("Visible on Extended Screen"), this, &VqGraphicsItemDelegate::showOnDisplay);
    m_visibleOnDisplayAction->setCheckable(true);
    m_visibleOnDisplayAction->setIcon(
        onOffIcon(QStringLiteral(":/images/eyeOpened.svg"), QStringLiteral(":/images/eyeClosed.svg")));

    m_hideWhenSelectedAction = menu->addAction(tr("Hide on Extended Screen when selected"), this,
                                               &VqGraphicsItemDelegate::hideOnDisplayWhenSelected);
    m_hideWhenSelectedAction->setCheckable(true);
    const QGraphicsItem *target = delegated();
    m_hideWhenSelectedAction->setChecked(target && VqGraphicsItem::isHiddenOnDisplay(target));
    // The two display entries restrict each other: while hiding on selection is on, visibility
    // cannot be switched, matching what hideOnDisplayWhenSelected() does later.
    m_visibleOnDisplayAction->setEnabled(!m_hideWhenSelectedAction->isChecked());
}

void VqGraphicsItemDelegate::appendButton(DelegateButton *button)
{
    m_buttons.append(button);
}

DelegateButton *VqGraphicsItemDelegate::makeButton(const QString &fileName, Qt::WindowFrameSection section)
{
    // Needs m_frame to exist already, since the button becomes its child and is deleted with it.
    auto *button = new DelegateButton(fileName, m_delegatedItem, m_frame, section);
    m_buttons.append(button);
    return button;
}

DelegateButton *VqGraphicsItemDelegate::makeLayerButton(const QString &fileName, const QString &toolTip)
{
    DelegateButton *button = makeButton(fileName, Qt::BottomLeftSection);
    button->setToolTip(toolTip);
    // A long click moves to the top or bottom: the arc shows when the press becomes one.
    button->setShowProgressIndicator(true);
    return button;
}

void VqGraphicsItemDelegate::placeButton(DelegateButton *button, const QPointF &pos, const QTransform &transform,
                                         bool show) const
{
    // Never added to a scene on its own: that would detach it from the frame, which carries it.
    button->setParentItem(m_frame);
    button->setTransform(transform);
    button->setPos(pos);
    // A false show only places the button; it does not hide one that is visible.
    if (show) {
        button->show();
        if (const QGraphicsItem *target = delegated())
            button->setZValue(target->zValue());
    }
}

void VqGraphicsItemDelegate::pushUndoStep(bool setToBackground)
{
    // Passes the start saved by startUndoStep(), which therefore has to belong to the same change.
    pushOnUndoStack(new VqGraphicsItemTransformUndoCommand(m_delegatedItem, m_undoStartPos, m_undoStartTransform,
                                                           m_undoStartZValue, m_undoStartSize, setToBackground));
}

void VqGraphicsItemDelegate::changeZLevel(int destination)
{
    // Without a page there is no order to change and the click has no effect. A member of a group
    // moves its whole group.
    if (const std::shared_ptr<VqGraphicsScene> page = pageScene())
        page->changeZLevelTo(delegated(), VqZLayerController::MoveDestination(destination), true);
}
