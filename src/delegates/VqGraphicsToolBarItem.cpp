/*
 * Paints a rounded bar behind a row of items and lines those items up on request. The caller hands
 * over the list first and then asks for the arrangement; neither call changes the bar's own width,
 * which is taken from the parent once, at construction.
 */
#include "delegates/VqGraphicsToolBarItem.h"

#include "foundation/VqSettings.h"

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {
constexpr qreal cornerRadius = 10;
} // namespace

VqGraphicsToolBarItem::VqGraphicsToolBarItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    setRect(0, 0, parent->boundingRect().width(), m_barHeight);
    setPen(Qt::NoPen);
    setBrush(VqSettings::controlsColor);
    hide();
    update();
}

VqGraphicsToolBarItem::~VqGraphicsToolBarItem() = default;

void VqGraphicsToolBarItem::setItems(const QList<QGraphicsItem *> &items)
{
    m_items = items;
}

void VqGraphicsToolBarItem::setVisibleOnBoard(bool visible)
{
    m_visibleOnBoard = visible;
}

bool VqGraphicsToolBarItem::isVisibleOnBoard() const
{
    return m_visibleOnBoard;
}

void VqGraphicsToolBarItem::setShifting(bool shifting)
{
    m_shifting = shifting;
}

bool VqGraphicsToolBarItem::isShifting() const
{
    return m_shifting;
}

int VqGraphicsToolBarItem::elementSpacing() const
{
    return m_elementSpacing;
}

void VqGraphicsToolBarItem::arrangeItems()
{
    int x = 0;
    for (QGraphicsItem *item : std::as_const(m_items)) {
        // x is a bar coordinate, while setPos() expects the coordinates of the item's parent, or
        // of the scene for an item without one, so the point is mapped first.
        item->setPos(item->parentItem() ? mapToItem(item->parentItem(), x, 0) : mapToScene(x, 0));
        x = int(x + item->boundingRect().width() + m_elementSpacing);
        item->show();
    }
}

void VqGraphicsToolBarItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    QPainterPath path;
    path.addRoundedRect(rect(), cornerRadius, cornerRadius);
    painter->fillPath(path, brush());
}
