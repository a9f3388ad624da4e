#pragma once
#include "scene/VqItemEnums.h"

#include <QMap>
#include <QObject>

class QGraphicsItem;
class VqGraphicsScene;

/// Hands out z values by z-layer for one page: each VqZLayer is a band of z
/// values, given out upwards in steps of 1 (values are never taken back), and
/// moves items up, down, to the top or to the bottom of their band.
///
/// An item's layer is its VqItemDataKey::ZLayer; its stored z value is its
/// VqItemDataKey::StoredZValue. Every z change here goes through
/// VqGraphicsItem::assignZValue. Failures are reported by debug messages and
/// the error z value, except the bottom limit of Down, which the user sees in
/// the board's message window.
class VqZLayerController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqZLayerController)
public:
    enum class MoveDestination { Up = 0, Down = 1, Top = 2, Bottom = 3 };

    /// One band: values from bottom + step up to top - step, current being the
    /// last one handed out (bottom at first).
    struct LayerRange
    {
        LayerRange() = default; ///< what a lookup of a missing layer gives: 0, 0, 0, step 1
        LayerRange(double bottom, double top, double step);
        double bottom = 0;
        double top = 0;
        double current = 0;
        double step = 1.0;
    };

    /// Fills the band table; scene is not owned and must outlive the controller.
    explicit VqZLayerController(VqGraphicsScene *scene);
    ~VqZLayerController() override;

    /// -20000001.0: "no z value"; the page's addItem gives such an item a fresh one.
    static double errorZValue();

    /// The next z value of layer's band; a full band keeps giving top - step
    /// (with a debug message unless top equals bottom). A layer missing from the
    /// table gives errorZValue().
    double generateZLevel(VqZLayer layer);
    /// generateZLevel() of the item's layer (a missing ZLayer reads None);
    /// errorZValue() for a layer outside the table.
    double generateZLevel(QGraphicsItem *item);
    /// The item's ZLayer when it is in the table, else None.
    VqZLayer layerTypeOf(const QGraphicsItem *item) const;
    /// Writes layer into the item's ZLayer data (as an int).
    void setLayerType(QGraphicsItem *item, VqZLayer layer);
    /// Raises the current value of the item's band to z when z is above it;
    /// otherwise, or for a layer outside the table, nothing.
    void raiseCurrent(const QGraphicsItem *item, double z);
    /// False when another item of the scene has exactly the item's z value.
    bool zLevelAvailable(const QGraphicsItem *item) const;
    /// Moves item inside its band and returns its new stored z value; the item
    /// ends the only one selected. Up and Down show the new level in the
    /// board's message window; Down past -999999 is refused with a message.
    /// errorZValue() for an item without a layer; an item alone in its layer
    /// stays where it is.
    double changeZLevelTo(QGraphicsItem *item, MoveDestination destination);

private:
    VqGraphicsScene *m_scene; // not owned
    QMap<int, LayerRange> m_layers; // key: VqZLayer as int
};
