#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QCursor>
#include <QGraphicsPolygonItem>
#include <QLineF>
#include <QObject>
#include <QRectF>

#include <memory>
#include <optional>

class QGraphicsSvgItem;
class QPainter;
class VqGraphicsScene;

/// The axes: a horizontal and a vertical axis crossing at the item's origin,
/// with a tick and a number at every unit (the grid size of the page the board
/// shows). Page content, not one of the page's tools. The hit area is a cross
/// 60 view pixels wide at any zoom; each axis end can be dragged, keeping each
/// half at least 50 long. Geometry is in item coordinates.
class VqGraphicsAxes final : public QObject, public QGraphicsPolygonItem, public VqItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAxes)
public:
    enum class Direction { Left, Right, Bottom, Top };

    VqGraphicsAxes();
    ~VqGraphicsAxes() override;

    /// The ends of the axes, kept within VqAbstractDrawRuler::maximumExtent;
    /// rebuilds the hit area for the board's zoom.
    void setRect(qreal x, qreal y, qreal width, qreal height);
    void setRect(const QRectF &bounds);
    QRectF bounds() const { return m_bounds; }
    /// Takes effect at the next paint.
    void setShowNumbers(bool show) { m_showNumbers = show; }
    bool showNumbers() const { return m_showNumbers; }

    QLineF xAxis() const;
    /// From the bottom end to the top end.
    QLineF yAxis() const;
    /// The page holding the axes; empty outside a page.
    std::shared_ptr<VqGraphicsScene> ownerScene() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Axes; }

    /// New axes with the same bounds, numbers flag and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsAxes: position, bounds, transform and numbers flag; nothing to other items.
    void copyParametersTo(VqItem *copy) const override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    /// Half the width of the hit area along each axis.
    static qreal hitHalfWidth();
    QRectF resizeRect(Direction direction) const;
    /// The axis end at itemPos, checked left, right, top, bottom.
    std::optional<Direction> resizeDirectionAt(const QPointF &itemPos) const;
    QRectF closeButtonRect() const;
    QRectF numbersButtonRect() const;
    QRectF helpIconRect() const;
    QColor drawColor() const;
    /// The grid size of the page the board shows, else of the axes' own page.
    qreal unit() const;
    void resizeBy(const QPointF &delta);
    void adoptHandles();
    void setHandlesVisible(bool visible);
    void updateHoverCursor(const QPointF &itemPos);
    void paintArrowHeads(QPainter *painter) const;
    void paintGraduations(QPainter *painter) const;

    QGraphicsSvgItem *m_closeHandle = nullptr; // handles are children of the axes
    QGraphicsSvgItem *m_helpIcon = nullptr;
    QGraphicsSvgItem *m_numbersHandle = nullptr;
    bool m_resizing = false;
    Direction m_dragDirection = Direction::Left;
    bool m_showButtons = false;
    bool m_showNumbers = true;
    QCursor m_horizontalResizeCursor;
    QCursor m_verticalResizeCursor;
    QRectF m_bounds;
};
