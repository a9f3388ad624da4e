#pragma once
#include <QGraphicsRectItem>
#include <QList>
#include <QObject>

class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;

/// A rounded translucent bar that lines up items from left to right: the media
/// items' play controls. A child item of the board item it serves, living as
/// long as that item. It carries no layer kind, so the display screen does not
/// show it. It starts hidden, as wide as its parent; the delegate shows it only
/// while it is marked visible on the board.
class VqGraphicsToolBarItem final : public QGraphicsRectItem, public QObject
{
    Q_DISABLE_COPY_MOVE(VqGraphicsToolBarItem)
public:
    /// parent: the delegated item; must not be null.
    explicit VqGraphicsToolBarItem(QGraphicsItem *parent);
    ~VqGraphicsToolBarItem() override;

    /// The items lined up on the bar, left to right; not owned.
    void setItems(const QList<QGraphicsItem *> &items);
    /// Whether the delegate shows the bar with the item's controls; false at first.
    void setVisibleOnBoard(bool visible);
    bool isVisibleOnBoard() const;
    /// Whether the delegate frame grows upwards to enclose the bar while it is
    /// visible on the board; true at first, the media delegate sets false.
    void setShifting(bool shifting);
    bool isShifting() const;
    /// Horizontal gap between two items of the bar, 2.
    int elementSpacing() const;
    /// Places each item at (x, 0) in bar coordinates and shows it; x starts at
    /// 0 and becomes the integer part of x + the item's bounding-rect width +
    /// elementSpacing(): widths 20, 30, 20 give x 0, 22, 54.
    void arrangeItems();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool m_shifting = true;
    bool m_visibleOnBoard = false;
    int m_barHeight = 26;
    int m_elementSpacing = 2;
    QList<QGraphicsItem *> m_items; // not owned
};
