/*
 * Draws one band around a set of items and moves, turns, deletes, duplicates or groups them
 * together. setEnclosedItems() fills the delegate list that these actions work on and picks the
 * buttons from the features the delegates offer. In a drag, the press opens an undo step on each
 * delegate, the moves change the item transforms bit by bit and measure the band again, and the
 * release commits the steps as one macro. Band and buttons are sized by the anti-scale ratio,
 * which is renewed at each zoom change.
 */
#include "delegates/VqSelectionFrame.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqFrameTransform.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemZLevelUndoCommand.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"
#include "scene/VqZLayerController.h"

#include "foundation/VqLog.h"
#include "foundation/VqRotationStep.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
// Values of m_operation.
constexpr int noOperation = 0;
constexpr int moveOperation = 1;
constexpr int rotateOperation = 2;

// An item without the stored value counts as 0, because an invalid QVariant converts to that.
qreal storedZValue(const QGraphicsItem *item)
{
    return item->data(VqItemDataKey::StoredZValue).toReal();
}

/// Runs act inside one "UndoTransaction" macro of the page context's undo
/// stack; without a stack it only runs act.
void inUndoTransaction(const std::function<void()> &act)
{
    // Commands pushed between beginMacro() and endMacro() form one entry, so a single undo takes
    // back the change on the whole set. The pointer is kept so that both calls reach the same
    // stack.
    QUndoStack *stack = VqPageContext::current().undoStack();
    if (stack)
        stack->beginMacro(QStringLiteral("UndoTransaction"));
    act();
    if (stack)
        stack->endMacro();
}
} // namespace

VqSelectionFrame::VqSelectionFrame()
    : m_frameWidth(VqSettings::itemFrameWidth)
    , m_frameBrush(VqSettings::controlsColor)
{
    setPen(Qt::NoPen);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::SelectionFrame));
    setFlags(ItemSendsGeometryChanges | ItemIsSelectable | ItemIsMovable);
    VqPageContext &context = VqPageContext::current();
    context.onZoomChanged(this, [this](double zoom) { onZoomChanged(zoom); });
    // No buttons exist yet, so this sets the ratio, and placeButtons() returns before it reads the
    // close button.
    onZoomChanged(context.currentZoom());
}

VqSelectionFrame::~VqSelectionFrame() = default;

int VqSelectionFrame::type() const
{
    return VqItemType::SelectionFrame;
}

void VqSelectionFrame::setEnclosedItems(const QList<QGraphicsItem *> &items)
{
    m_rotationAngle = 0;
    m_snappedAngle = 0;
    m_enclosedDelegates.clear();
    m_anyLocked = false;
    QRegion region;
    VqGraphicsItemDelegate::FeatureFlags combinedFlags;
    for (QGraphicsItem *item : items) {
        VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item);
        if (!delegate)
            continue;
        m_anyLocked = m_anyLocked || delegate->isLocked();
        m_enclosedDelegates.append(delegate);
        // The scene transform makes a rotated item count with the area it covers in the scene.
        // QRegion holds integers, so this first rectangle has whole coordinates, whereas
        // updateRect() later uses the exact bounds.
        region += item->boundingRegion(item->sceneTransform());
        // The flags are united, so one duplicable or rotatable item is enough to bring up that
        // button for the whole set.
        combinedFlags |= delegate->flags();
    }
    setRect(region.boundingRect());

    const QList<DelegateButton *> previousButtons = m_buttons;
    m_buttons = buttonsFor(combinedFlags.toInt());
    // A button that drops out of the set is hidden but kept; placeButtons() shows it again when a
    // later set needs it.
    for (DelegateButton *button : previousButtons) {
        if (!m_buttons.contains(button))
            button->hide();
    }
    placeButtons();
    // Hiding the frame also hides its child buttons, which placeButtons() has just shown. No
    // method here shows the frame again, so that is up to its user.
    if (rect().isEmpty())
        hide();

    m_frameBrush = QBrush(VqGraphicsDelegateFrame::bandColor(m_anyLocked));
    update();
}

QList<QGraphicsItem *> VqSelectionFrame::enclosedItems() const
{
    QList<QGraphicsItem *> items;
    for (const VqGraphicsItemDelegate *delegate : m_enclosedDelegates)
        items.append(delegate->delegatedItem());
    return items;
}

void VqSelectionFrame::updateRect()
{
    // Uniting a null rectangle with another yields the other, so this start value does not pull
    // the scene's origin into the bounds.
    QRectF enclosing;
    const QList<QGraphicsItem *> items = enclosedItems();
    for (const QGraphicsItem *item : items)
        enclosing |= item->sceneBoundingRect();
    setRect(enclosing);
    placeButtons();
    if (enclosing.isEmpty())
        hide();
}

void VqSelectionFrame::placeButtons()
{
    // Each list from buttonsFor() starts with the close button, so a list that is not empty
    // guarantees that m_closeButton exists below.
    if (m_buttons.isEmpty())
        return;
    const qreal ratio = m_antiScaleRatio;
    const QTransform scale = QTransform::fromScale(ratio, ratio);
    const QRectF bounds = boundingRect();
    const QSize closeSize = m_closeButton->renderer()->viewBox().size();
    // The close button is centred on the band's top-left corner; both rows
    // start below and beside it.
    const qreal left = bounds.left() - closeSize.width() * ratio / 2;
    const qreal top = bounds.top() - closeSize.height() * ratio / 2;
    const qreal bottom = bounds.bottom() - closeSize.height() * ratio / 2;
    // With a scaled band width of 20 the spacing is 32. The top row then stands at left, left +
    // 32, left + 64; the bottom row starts at left + 32, because its counter is raised before use.
    const qreal spacing = 1.6 * scaledBandWidth();
    int topRow = 0; // the close button is the first of the top row
    int bottomRow = 0;
    for (DelegateButton *button : std::as_const(m_buttons)) {
        QPointF pos;
        switch (button->section()) {
        case Qt::TopLeftSection:
            pos = QPointF(left + topRow++ * spacing, top);
            break;
        case Qt::BottomLeftSection:
            pos = QPointF(left + ++bottomRow * spacing, bottom);
            break;
        default:
            pos = QPointF(bounds.right() - (m_frameWidth + 5) * ratio, bounds.top() + 5 * ratio);
            break;
        }
        button->setParentItem(this);
        button->setTransform(scale);
        button->setPos(pos);
        button->show();
    }
}

QList<DelegateButton *> VqSelectionFrame::buttons() const
{
    return m_buttons;
}

std::shared_ptr<VqGraphicsScene> VqSelectionFrame::ownerScene() const
{
    return VqItem::sharedSceneOf(this);
}

QRectF VqSelectionFrame::boundingRect() const
{
    // The band lies wholly outside rect(), which is the union of the items' bounds, so it does not
    // cover their area.
    const int width = scaledBandWidth();
    return rect().adjusted(-width, -width, width, width);
}

QPainterPath VqSelectionFrame::shape() const
{
    // Leaving the inside out of the shape lets a click there reach the items below the frame.
    return bandPath(boundingRect());
}

void VqSelectionFrame::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    painter->fillPath(bandPath(option->rect), m_frameBrush);
}

void VqSelectionFrame::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_pressedPos = event->pos();
    m_pressedRect = rect();
    m_lastDelta = QPointF();
    m_rotationAngle = 0;
    m_snappedAngle = 0;
    // The rotation button lets presses through to the band below it.
    const QGraphicsItem *pressed = scene() ? scene()->itemAt(event->scenePos(), transform()) : nullptr;
    m_operation = pressed && pressed == m_rotateButton ? rotateOperation : moveOperation;
    const QList<VqGraphicsItemDelegate *> delegates = m_enclosedDelegates;
    for (VqGraphicsItemDelegate *delegate : delegates)
        delegate->startUndoStep();
}

void VqSelectionFrame::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // One locked item holds back the whole set. The delta and the angle then keep the zeros set by
    // the press, so the release commits nothing.
    if (m_anyLocked)
        return;
    // The delta is measured from the press, not from the previous event, so snap corrections do
    // not add up; translateItems() receives only the difference from the last delta. The positions
    // stay comparable because a drag changes the frame's rect() and not its position.
    QPointF delta = event->pos() - m_pressedPos;
    const QPointF centre = rect().center();
    // angleTo() counts counter-clockwise from 0 up to 360, while m_rotationAngle grows clockwise.
    // A clockwise turn by 10 degrees gives an increment of 350, and 0 - 350 + 360 = 10. Adding 360
    // keeps the argument of fmod() from going negative.
    qreal increment = QLineF(centre, event->lastScenePos()).angleTo(QLineF(centre, event->scenePos()));
    m_rotationAngle = std::fmod(m_rotationAngle - increment + 360, 360);

    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (page && page->isSnapping()) {
        if (m_operation == moveOperation) {
            // The rectangle of the press is shifted by the whole delta. The current one would not
            // do, as it already contains the earlier steps and their corrections.
            delta += page->snapRect(m_pressedRect.translated(delta));
        } else if (m_operation == rotateOperation) {
            const qreal step = VqRotationStep::degrees();
            const qreal snapped = VqFrameTransform::snapAngle(m_rotationAngle, step);
            // rotateItems() turns by the negated increment: going from a snapped 0 to 15 gives
            // -15, a clockwise turn by 15 degrees. While the snapped angle stays put the increment
            // is 0. A wrap from 345 to 0 gives 345, which leaves the items in the same place as
            // -15 would.
            increment = m_snappedAngle - snapped;
            m_snappedAngle = std::fmod(snapped + 360, 360);
        }
    } else {
        // The raw angle is stored here too, because the cursor and the release handler read
        // m_snappedAngle with or without snapping.
        m_snappedAngle = m_rotationAngle;
    }

    if (m_operation == rotateOperation) {
        VqPageContext::current().setCursorFromAngle(m_snappedAngle, QPoint(0, 0));
        rotateItems(centre, increment);
    } else if (m_operation == moveOperation) {
        translateItems(delta - m_lastDelta);
    }
    updateRect();
    m_lastDelta = delta;
}

void VqSelectionFrame::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    Q_UNUSED(event)
    // A click on the band changed nothing and records no empty undo entry.
    const bool changed = (m_operation == moveOperation && !m_lastDelta.isNull())
        || (m_operation == rotateOperation && m_snappedAngle != 0);
    // The deltas may be cleared only now that changed has been worked out from them.
    m_pressedPos = QPointF();
    m_lastDelta = QPointF();
    if (changed) {
        const QList<VqGraphicsItemDelegate *> delegates = m_enclosedDelegates;
        inUndoTransaction([&delegates] {
            for (VqGraphicsItemDelegate *delegate : delegates)
                delegate->commitUndoStep();
        });
    }
    m_operation = noOperation;
}

void VqSelectionFrame::setAntiScaleRatio(double pAntiscaleRatio)
{
    // The band's width, and so the bounding rectangle, follows the ratio.
    prepareGeometryChange();
    m_antiScaleRatio = pAntiscaleRatio;
}

void VqSelectionFrame::onZoomChanged(double pZoom)
{
    setAntiScaleRatio(VqPageContext::current().antiScaleRatio(pZoom));
    // Scale, spacing and offsets of the buttons derive from the ratio, so they are placed again
    // once it is set.
    placeButtons();
}

void VqSelectionFrame::remove()
{
    // Each removal changes the selection, which hands this frame a new set:
    // work on the set of the click.
    const QList<VqGraphicsItemDelegate *> delegates = m_enclosedDelegates;
    inUndoTransaction([&delegates] {
        for (VqGraphicsItemDelegate *delegate : delegates)
            delegate->remove(true);
    });
    updateRect();
}

void VqSelectionFrame::duplicate()
{
    QList<VqGraphicsItemDelegate *> delegates = m_enclosedDelegates;
    // Copying from the lowest stored value to the highest creates the copies in the stacking order
    // of their sources.
    std::sort(delegates.begin(), delegates.end(), [](const auto *a, const auto *b) {
        return storedZValue(a->delegatedItem()) < storedZValue(b->delegatedItem());
    });
    inUndoTransaction([&delegates] {
        for (VqGraphicsItemDelegate *delegate : delegates)
            delegate->duplicate();
    });
    updateRect();
}

void VqSelectionFrame::increaseZlevelUp()
{
    changeZLevels(int(VqZLayerController::MoveDestination::Up));
}

void VqSelectionFrame::increaseZlevelTop()
{
    changeZLevels(int(VqZLayerController::MoveDestination::Top));
}

void VqSelectionFrame::increaseZlevelDown()
{
    changeZLevels(int(VqZLayerController::MoveDestination::Down));
}

void VqSelectionFrame::increaseZlevelBottom()
{
    changeZLevels(int(VqZLayerController::MoveDestination::Bottom));
}

void VqSelectionFrame::groupItems()
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    VqGraphicsGroupContainerItem *group = page->createGroup(enclosedItems());
    // The tool first: choosing another tool deselects the page.
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
    group->setSelected(true);
    qCDebug(lcDelegates) << "Grouping items";
}

// The order of this list is the order within each row, since placeButtons() counts positions while
// walking it.
QList<DelegateButton *> VqSelectionFrame::buttonsFor(int combinedFlags)
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    const auto has = [combinedFlags](Flag flag) { return (combinedFlags & int(flag)) != 0; };

    QList<DelegateButton *> buttons{
        madeButton(m_closeButton, QStringLiteral("close.svg"), Qt::TopLeftSection, &VqSelectionFrame::remove)};
    if (has(Flag::Duplicable)) {
        buttons.append(madeButton(m_duplicateButton, QStringLiteral("duplicate.svg"), Qt::TopLeftSection,
                                  &VqSelectionFrame::duplicate));
    }
    // This reads the delegate list, so setEnclosedItems() has to fill it before it asks for the
    // buttons.
    if (!m_enclosedDelegates.isEmpty()) {
        buttons.append(madeButton(m_groupButton, QStringLiteral("groupItems.svg"), Qt::TopLeftSection,
                                  &VqSelectionFrame::groupItems));
    }
    if (has(Flag::LayerButtons)) {
        buttons.append(madeButton(m_layerUpButton, QStringLiteral("z_layer_up.svg"), Qt::BottomLeftSection,
                                  &VqSelectionFrame::increaseZlevelUp, &VqSelectionFrame::increaseZlevelTop));
        buttons.append(madeButton(m_layerDownButton, QStringLiteral("z_layer_down.svg"), Qt::BottomLeftSection,
                                  &VqSelectionFrame::increaseZlevelDown, &VqSelectionFrame::increaseZlevelBottom));
    }
    if (has(Flag::Rotatable)) {
        // Tested here as well as in madeButton(), so that the extra setup runs once. madeButton()
        // fills m_rotateButton through its reference parameter.
        if (!m_rotateButton) {
            // Turning starts from a press on the band under the button (mousePressEvent).
            madeButton(m_rotateButton, QStringLiteral("rotate.svg"), Qt::NoSection, nullptr);
            m_rotateButton->setTransparentToMouseEvent(true);
            m_rotateButton->setCursor(VqPageContext::current().rotateCursor());
        }
        buttons.append(m_rotateButton);
    }
    return buttons;
}

// Returns the button held in the given member and creates and connects it only on the first call,
// so repeated selections do not connect its signals twice.
DelegateButton *VqSelectionFrame::madeButton(DelegateButton *&button, const QString &image,
                                             Qt::WindowFrameSection section, Action onClick, Action onLongClick)
{
    if (button)
        return button;
    button = new DelegateButton(QStringLiteral(":/images/") + image, this, nullptr, section);
    if (onClick)
        connect(button, &DelegateButton::clicked, this, onClick);
    if (onLongClick)
        connect(button, &DelegateButton::longClicked, this, onLongClick);
    button->setShowProgressIndicator(onLongClick != nullptr);
    return button;
}

int VqSelectionFrame::scaledBandWidth() const
{
    // The cast truncates: a frame width of 15 at ratio 0.5 gives 7, which bandPath() halves as an
    // integer to a corner radius of 3.
    return int(m_frameWidth * m_antiScaleRatio);
}

QPainterPath VqSelectionFrame::bandPath(const QRectF &outer) const
{
    const int width = scaledBandWidth();
    QPainterPath band;
    band.addRoundedRect(outer, width / 2, width / 2);
    // When either side is 1 or less there is hardly an inside to cut out, and the band stays a
    // solid shape.
    if (rect().width() > 1 && rect().height() > 1) {
        QPainterPath inner;
        inner.addRect(outer.adjusted(width, width, -width, -width));
        band = band.subtracted(inner);
    }
    return band;
}

void VqSelectionFrame::translateItems(const QPointF &step)
{
    const QList<QGraphicsItem *> items = enclosedItems();
    for (QGraphicsItem *item : items) {
        const QTransform t = item->transform();
        // Adding to m31 and m32 applies the step after the item's own rotation and scaling, along
        // its parent's axes. QTransform::translate() would apply it before them: on an item turned
        // by 90 degrees, a step of (10, 0) would then move it down instead of right.
        item->setTransform(QTransform(t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31() + step.x(),
                                      t.m32() + step.y(), t.m33()));
    }
}

void VqSelectionFrame::rotateItems(const QPointF &centre, qreal angleDeg)
{
    const QList<QGraphicsItem *> items = enclosedItems();
    for (QGraphicsItem *item : items) {
        // The pivot has to be in item coordinates, because the calls below act before the
        // transform the item already has.
        const QPointF pivot = item->mapFromScene(centre);
        QTransform t = item->transform();
        t.translate(pivot.x(), pivot.y());
        // QTransform puts each new operation in front, so a point is first shifted by -pivot, then
        // turned, then shifted back. The minus is there because angleDeg counts counter-clockwise,
        // while rotate() turns clockwise on a y-down scene.
        t.rotate(-angleDeg);
        t.translate(-pivot.x(), -pivot.y());
        item->update();
        item->setTransform(t);
    }
}

// Works on the page's selection, not on the enclosed delegates. The items are sorted from lowest
// to highest, moved one by one, and recorded together in one undo command.
void VqSelectionFrame::changeZLevels(int destination)
{
    const std::shared_ptr<VqGraphicsScene> page = ownerScene();
    if (!page)
        return;
    QList<QGraphicsItem *> items = page->selectedItems();
    // The frame is selectable itself, so it can be among the selected items and must not be moved
    // with them.
    items.removeIf([](const QGraphicsItem *item) { return item->type() == VqItemType::SelectionFrame; });
    // Equal stored values keep the reverse of the page's listing order.
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [](const QGraphicsItem *a, const QGraphicsItem *b) { return storedZValue(a) < storedZValue(b); });
    if (items.isEmpty())
        return;
    // The old values have to be read before the moves below; they stand in the same order as
    // items, index for index.
    QList<qreal> previousZValues;
    for (const QGraphicsItem *item : std::as_const(items))
        previousZValues.append(storedZValue(item));

    // Every move selects the moved item alone; items is the set of the click.
    const auto moveTo = VqZLayerController::MoveDestination(destination);
    if (moveTo == VqZLayerController::MoveDestination::Bottom) {
        // With stored values 1, 2, 3 the moves run 3, 2, 1, so the lowest item is sent to the
        // bottom last and the set keeps its inner order. The other destinations run 1, 2, 3.
        for (auto item = items.crbegin(); item != items.crend(); ++item)
            page->changeZLevelTo(*item, moveTo, false);
    } else {
        for (QGraphicsItem *item : std::as_const(items))
            page->changeZLevelTo(item, moveTo, false);
    }
    page->pushUndoCommand(new VqGraphicsItemZLevelUndoCommand(page, items, previousZValues, moveTo));
}
