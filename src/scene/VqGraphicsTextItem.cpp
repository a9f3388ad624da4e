#include "VqGraphicsTextItem.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsScene.h"

#include "VqGraphicsDelegateFrame.h"
#include "VqGraphicsTextItemDelegate.h"

#include "VqBoardController.h"
#include "VqDrawingController.h"

#include "VqApplication.h"

#include "VqLog.h"
#include "VqSettings.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextCursor>
#include <QTextDocument>

QColor VqGraphicsTextItem::lastUsedTextColor = Qt::black;

VqGraphicsTextItem::VqGraphicsTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
    // to be implemented
}

VqGraphicsTextItem::~VqGraphicsTextItem() = default;

void VqGraphicsTextItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    // to be implemented
}

VqItem *VqGraphicsTextItem::deepCopy()
{
    // to be implemented
    return nullptr;
}

void VqGraphicsTextItem::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy)
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqGraphicsTextItem::sharedScene() const
{
    return sharedSceneOf(this);
}

QRectF VqGraphicsTextItem::boundingRect() const
{
    // to be implemented
    return QGraphicsTextItem::boundingRect();
}

QPainterPath VqGraphicsTextItem::shape() const
{
    // to be implemented
    return QGraphicsTextItem::shape();
}

void VqGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // to be implemented
    QGraphicsTextItem::paint(painter, option, widget);
}

void VqGraphicsTextItem::setTextWidth(qreal width)
{
    // to be implemented
    QGraphicsTextItem::setTextWidth(width);
}

void VqGraphicsTextItem::setTextHeight(qreal height)
{
    // to be implemented
    m_textHeight = height;
}

qreal VqGraphicsTextItem::textHeight() const
{
    return m_textHeight;
}

void VqGraphicsTextItem::resize(qreal width, qreal height)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    // to be implemented
}

QSizeF VqGraphicsTextItem::size() const
{
    return QSizeF(textWidth(), m_textHeight);
}

qreal VqGraphicsTextItem::pixelsPerPoint() const
{
    // to be implemented
    return 0;
}

void VqGraphicsTextItem::setSceneModified()
{
    // to be implemented
}

void VqGraphicsTextItem::setTextEditorActive(bool active)
{
    Q_UNUSED(active)
    // to be implemented
}

void VqGraphicsTextItem::setSelected(bool selected)
{
    // to be implemented
    QGraphicsTextItem::setSelected(selected);
}

void VqGraphicsTextItem::recolor()
{
    // to be implemented
}

void VqGraphicsTextItem::applyDefaultFormat()
{
    // to be implemented
}

QFont VqGraphicsTextItem::defaultFont()
{
    // to be implemented
    return QFont();
}

QColor VqGraphicsTextItem::colorOnDarkBackground() const
{
    return m_colorOnDarkBackground;
}

void VqGraphicsTextItem::setColorOnDarkBackground(const QColor &color)
{
    m_colorOnDarkBackground = color;
}

QColor VqGraphicsTextItem::colorOnLightBackground() const
{
    return m_colorOnLightBackground;
}

void VqGraphicsTextItem::setColorOnLightBackground(const QColor &color)
{
    m_colorOnLightBackground = color;
}

void VqGraphicsTextItem::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    Q_UNUSED(event)
}

void VqGraphicsTextItem::keyPressEvent(QKeyEvent *event)
{
    // to be implemented
    QGraphicsTextItem::keyPressEvent(event);
}

void VqGraphicsTextItem::keyReleaseEvent(QKeyEvent *event)
{
    // to be implemented
    QGraphicsTextItem::keyReleaseEvent(event);
}

void VqGraphicsTextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsTextItem::mousePressEvent(event);
}

void VqGraphicsTextItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsTextItem::mouseMoveEvent(event);
}

void VqGraphicsTextItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // to be implemented
    QGraphicsTextItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsTextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // to be implemented
    return QGraphicsTextItem::itemChange(change, value);
}

void VqGraphicsTextItem::undoCommandAdded()
{
    emit textUndoCommandAdded(this);
}

void VqGraphicsTextItem::documentSizeChanged(const QSizeF &newSize)
{
    resize(newSize.width(), newSize.height());
}
