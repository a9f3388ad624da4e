#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QPointF>
#include <QRectF>

/// The spotlight: covers the page and far around it with one colour; while the
/// mouse button is held on it, a hole (circle or square) around the pointer
/// shows what lies beneath and follows the pointer until the release. A page
/// has at most one (VqGraphicsScene::cacheInstance). Points are in item
/// coordinates.
class VqGraphicsCache final : public QGraphicsRectItem, public VqItem
{
public:
    enum HoleShape { Circle = 0, Square = 1 };

    /// Black, a circular hole of size 100; the rectangle is 30 times the board's
    /// display view, centred on the origin (empty without a display view).
    VqGraphicsCache();
    ~VqGraphicsCache() override;
    Q_DISABLE_COPY_MOVE(VqGraphicsCache)

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Cache; }

    /// A new spotlight in no scene with this one's parameters; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCache: position, rectangle, transform, colour, hole shape and size.
    void copyParametersTo(VqItem *copy) const override;

    QColor cacheColor() const;
    /// Repaints the whole item; an invalid colour (a cancelled colour choice) is ignored.
    void setCacheColor(const QColor &color);
    int holeShape() const;
    /// Any value is kept; one other than Circle or Square shows no hole.
    void setHoleShape(int shape);
    /// The largest hole, far beyond any screen: the hole's arithmetic doubles it.
    static constexpr int maximumHoleSize = 35000;
    /// The circle's radius or half the square's side.
    int holeSize() const;
    /// Kept within 0 and maximumHoleSize; warns when it had to.
    void setHoleSize(int size);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    /// Repaints the previous and the new hole around point, then remembers both.
    void moveHole(const QPointF &point);
    QRectF holeUpdateRect(const QPointF &point) const;

    QColor m_color = Qt::black;
    int m_holeShape = Circle;
    int m_holeSize = 100;
    bool m_holeVisible = false;
    QPointF m_holeCenter;
    int m_previousHoleSize = m_holeSize;
    QPointF m_previousPoint;
};
