/*
 * Keeps a counter per z band and uses it to place items within their layer. New items and Top
 * moves draw the next value from the counter, while Up, Down and Bottom work from the stored z
 * values of the items themselves. raiseCurrent() links the two, so that a value reached by hand is
 * not handed out again later. A move ends by selecting the item and then setting its z value back
 * to the stored one, so the stored value is the one to trust while an item is selected.
 */
#include "scene/VqZLayerController.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "foundation/VqLog.h"

#include <QMultiMap>

#include <algorithm>

namespace {

// The lowest stored z value a Down move may give, in every band.
constexpr double downLimit = -999999.0;
// Up and Down report the new value shifted so that the Object band starts near 0.
constexpr double shownLevelOffset = 1000000.0;

void showLevel(double z)
{
    // A stored -999999 is shown as 1, and -5 as 999995.
    VqPageContext::current().showApplicationMessage(QString::number(z + shownLevelOffset, 'g', 6));
}

// The item at index takes the lowest value; the items below it move up one
// place each until a gap of two steps absorbs the shift.
void moveToBottom(const QList<QGraphicsItem *> &ordered, int index, const VqZLayerController::LayerRange &band)
{
    QGraphicsItem *item = ordered.at(index);
    const qreal oldZ = VqGraphicsItem::storedZValue(item);
    const qreal firstZ = VqGraphicsItem::storedZValue(ordered.first());
    // Free room below the lowest item means that only this item changes: with the lowest at
    // -999990 it gets -999991. At -999999, the first value of the Object band, there is no room
    // and the others must shift.
    if (firstZ > band.bottom + band.step) {
        VqGraphicsItem::assignZValue(item, firstZ - band.step);
        return;
    }
    // With -999999, -999998 and the item at -999997, the item takes -999999, the first moves to
    // -999998 and the second to the item's old -999997. The set of values stays the same; only
    // their owners change.
    VqGraphicsItem::assignZValue(item, firstZ);
    int current = 0;
    // Needs an index of at least 1, which changeZLevelTo() checks; from 0 the loop would run past
    // its end. Each pass reads the neighbour's value before the neighbour itself is moved.
    while (current + 1 != index) {
        const qreal currentZ = VqGraphicsItem::storedZValue(ordered.at(current));
        const qreal nextZ = VqGraphicsItem::storedZValue(ordered.at(current + 1));
        // With -999999 and -999990 as neighbours, the lower one goes to -999998 and the items
        // above it can stay.
        if (nextZ - currentZ >= 2 * band.step) {
            VqGraphicsItem::assignZValue(ordered.at(current), currentZ + band.step);
            return;
        }
        VqGraphicsItem::assignZValue(ordered.at(current), nextZ);
        ++current;
    }
    VqGraphicsItem::assignZValue(ordered.at(current), oldZ);
}

} // namespace

VqZLayerController::LayerRange::LayerRange(double bottom, double top, double step)
    : bottom(bottom)
    , top(top)
    , current(bottom)
    , step(step)
{
}

VqZLayerController::VqZLayerController(VqGraphicsScene *scene)
    : m_scene(scene)
{
    const auto band = [this](VqZLayer layer, double bottom, double top) {
        m_layers.insert(int(layer), LayerRange(bottom, top, 1.0));
    };
    band(VqZLayer::None, errorZValue(), errorZValue());
    // Top equals bottom, so generateZLevel() gives top - step on each call: -1000001, below the
    // first Object value.
    band(VqZLayer::BackgroundObject, -1000000, -1000000);
    // Hands out -999999 first and -2 last, which leaves the values around 0 between objects and
    // drawings unused.
    band(VqZLayer::Object, -1000000, -1);
    band(VqZLayer::Drawing, 1, 1000000);
    band(VqZLayer::Reserved, 1000000, 1000100);
    band(VqZLayer::DrawingTool, 1000100, 1000200);
    band(VqZLayer::ToolCursor, 1001000, 1001100);
    // Below ToolCursor although its number is higher: cursors show over a mask.
    band(VqZLayer::Curtain, 1000200, 1001000);
    band(VqZLayer::Pointer, 1001100, 1001200);
    band(VqZLayer::Cache, 1001300, 1001400);
    band(VqZLayer::SelectedItem, 1001000, 1001000);
    band(VqZLayer::SelectionFrame, 1010000, 1010000);
}

VqZLayerController::~VqZLayerController() = default;

double VqZLayerController::errorZValue()
{
    // Far below the other bands, so it cannot be mistaken for a value of theirs.
    return -20000001.0;
}

double VqZLayerController::generateZLevel(VqZLayer layer)
{
    const auto found = m_layers.find(int(layer));
    if (found == m_layers.end()) {
        qCDebug(lcScene) << "Number is out of layer scope";
        return errorZValue();
    }
    LayerRange &range = *found;
    double value = range.current + range.step;
    if (value >= range.top) {
        // A band of one value (top == bottom) lands here every time, silently.
        if (range.top != range.bottom)
            qCDebug(lcScene) << "new values are over for the scope" << int(layer);
        // The last value is repeated from here on, so items of a full band can share a z value.
        // Reserved, for example, ends at 1000099 and stays there.
        value = range.top - range.step;
    }
    range.current = value;
    return value;
}

double VqZLayerController::generateZLevel(QGraphicsItem *item)
{
    const int layer = item->data(VqItemDataKey::ZLayer).toInt();
    if (!m_layers.contains(layer))
        return errorZValue();
    return generateZLevel(VqZLayer(layer));
}

VqZLayer VqZLayerController::layerTypeOf(const QGraphicsItem *item) const
{
    const int layer = item->data(VqItemDataKey::ZLayer).toInt();
    return m_layers.contains(layer) ? VqZLayer(layer) : VqZLayer::None;
}

void VqZLayerController::setLayerType(QGraphicsItem *item, VqZLayer layer)
{
    item->setData(VqItemDataKey::ZLayer, int(layer));
}

void VqZLayerController::raiseCurrent(const QGraphicsItem *item, double z)
{
    const auto found = m_layers.find(item->data(VqItemDataKey::ZLayer).toInt());
    // The counter only goes up. Lowering it would hand out values that items in the band may
    // already have.
    if (found != m_layers.end() && z > found->current)
        found->current = z;
}

bool VqZLayerController::zLevelAvailable(const QGraphicsItem *item) const
{
    const QList<QGraphicsItem *> items = m_scene->items();
    return std::none_of(items.cbegin(), items.cend(), [item](const QGraphicsItem *other) {
        return other != item && other->zValue() == item->zValue();
    });
}

double VqZLayerController::changeZLevelTo(QGraphicsItem *item, MoveDestination destination)
{
    const VqZLayer layer = layerTypeOf(item);
    if (layer == VqZLayer::None) {
        qCDebug(lcScene) << "item's layer is out of the scope. Can't implement z-layer changing operation";
        return errorZValue();
    }

    // A multimap, because items may have equal stored values and none of them may be lost.
    QMultiMap<qreal, QGraphicsItem *> byStoredZ;
    const QList<QGraphicsItem *> items = m_scene->items();
    for (QGraphicsItem *other : items) {
        if (layerTypeOf(other) == layer)
            byStoredZ.insert(VqGraphicsItem::storedZValue(other), other);
    }
    const QList<QGraphicsItem *> ordered = byStoredZ.values(); // lowest stored z first
    if (ordered.size() == 1 && ordered.first() == item) {
        qCDebug(lcScene) << "only one item exists in layer. Have nothing to change";
        return VqGraphicsItem::storedZValue(item);
    }

    switch (destination) {
    case MoveDestination::Up: {
        // Moves by value, not by place: an item at -999990 needs six moves to pass a neighbour at
        // -999985.
        const qreal z = VqGraphicsItem::storedZValue(item) + 1;
        VqGraphicsItem::assignZValue(item, z);
        raiseCurrent(item, z);
        showLevel(z);
        break;
    }
    case MoveDestination::Down: {
        const qreal z = VqGraphicsItem::storedZValue(item) - 1;
        // An item at -999999 stays there, but is still selected below and its unchanged value
        // returned.
        if (z >= downLimit) {
            VqGraphicsItem::assignZValue(item, z);
            raiseCurrent(item, z);
            showLevel(z);
        } else {
            VqPageContext::current().showApplicationMessage(tr("Bottom layer limit reached"));
        }
        break;
    }
    case MoveDestination::Top: {
        const int index = ordered.indexOf(item);
        // An item already last keeps its value, so repeated Top moves do not use up the band.
        if (index >= 0 && index < ordered.size() - 1)
            VqGraphicsItem::assignZValue(item, generateZLevel(item));
        break;
    }
    case MoveDestination::Bottom: {
        const int index = ordered.lastIndexOf(item);
        if (index > 0)
            moveToBottom(ordered, index, m_layers.value(int(layer)));
        break;
    }
    }

    // Selecting lifts the item to the selected level; it ends at its stored value.
    m_scene->clearSelection();
    item->setSelected(true);
    for (const QGraphicsItem *entry : ordered) {
        qCDebug(lcScene) << (entry == item ? "marked value" : "current value")
                         << QString::number(entry->zValue(), 'f', 6);
    }
    // Read again after the switch, because a Bottom or Top move assigns the value elsewhere.
    const qreal storedZ = VqGraphicsItem::storedZValue(item);
    item->setZValue(storedZ);
    return storedZ;
}
