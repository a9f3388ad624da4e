/*
 * Hides part of a page behind a filled rectangle whose colour is picked anew for the widget being
 * painted, so one item can be opaque for the audience and translucent for the presenter. Presses
 * and moves go to the delegate first and reach Qt's rectangle item only when the delegate declines
 * them, while releases and item changes reach both. Copying builds a fresh mask with its own
 * delegate and then hands it the rectangle, brush, pen and placement.
 */
#include "tools/VqGraphicsCurtainItem.h"

#include "tools/VqGraphicsCurtainItemDelegate.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include <QBrush>
#include <QGraphicsView>
#include <QPainter>
#include <QPen>

namespace {
const QColor controlViewColor(127, 127, 127, 127);
}

VqGraphicsCurtainItem::VqGraphicsCurtainItem(QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
{
    auto *delegate = new VqGraphicsCurtainItemDelegate(this, nullptr);
    delegate->init();
    setDelegate(delegate);
    setFlag(ItemIsMovable, true);
    setFlag(ItemIsSelectable, true);
    setFlag(ItemSendsGeometryChanges, true);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    // Without a pen Qt adds no outline margin, so the bounding rectangle is exactly rect(), the
    // area paint() fills.
    setPen(Qt::NoPen);
    setAcceptHoverEvents(true);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Curtain));
}

VqGraphicsCurtainItem::~VqGraphicsCurtainItem() = default;

void VqGraphicsCurtainItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QColor color = drawColor();
    // The presenter sees through the mask only while the audience has a screen of its own.
    if (isControlViewport(widget))
        color = VqPageContext::current().hasDisplayScreen() ? controlViewColor : opaqueControlColor();
    // SourceOver blends the half-transparent grey with the page below it; a mode that replaces
    // pixels would lose the see-through effect.
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->fillRect(rect(), color);
    delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsCurtainItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsCurtainItem::deepCopy()
{
    auto *copy = new VqGraphicsCurtainItem;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCurtainItem::copyParametersTo(VqItem *copy) const
{
    auto *curtainCopy = dynamic_cast<VqGraphicsCurtainItem *>(copy);
    if (!curtainCopy)
        return;
    curtainCopy->setRect(rect());
    curtainCopy->setBrush(brush());
    curtainCopy->setPen(pen());
    copyPlacement(this, curtainCopy, {VqItemDataKey::LayerKind, VqItemDataKey::StoredZValue});
}

std::shared_ptr<VqGraphicsScene> VqGraphicsCurtainItem::sharedScene() const
{
    return sharedSceneOf(this);
}

QColor VqGraphicsCurtainItem::drawColor() const
{
    return isOnDarkPage() ? QColor(Qt::black) : QColor(Qt::white);
}

QColor VqGraphicsCurtainItem::opaqueControlColor() const
{
    return isOnDarkPage() ? QColor(63, 63, 63) : QColor(191, 191, 191);
}

void VqGraphicsCurtainItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // True means the delegate has used up the press, and Qt then never starts a move from it.
    if (!delegate()->mousePressEvent(event))
        QGraphicsRectItem::mousePressEvent(event);
}

void VqGraphicsCurtainItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!delegate()->mouseMoveEvent(event))
        QGraphicsRectItem::mouseMoveEvent(event);
}

void VqGraphicsCurtainItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The delegate's result is not consulted: Qt must also see the release to end a move it has
    // started.
    delegate()->mouseReleaseEvent(event);
    QGraphicsRectItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsCurtainItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The flags set in the constructor come before the delegate is handed over.
    const QVariant passed = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsRectItem::itemChange(change, passed);
}

bool VqGraphicsCurtainItem::isOnDarkPage() const
{
    // Outside a scene the cast gives null, which counts as a light page.
    const auto *page = dynamic_cast<const VqGraphicsScene *>(scene());
    return page && page->isDarkBackground();
}

bool VqGraphicsCurtainItem::isControlViewport(const QWidget *widget)
{
    // Qt passes a null widget for cached painting, so with a cache mode set the control view would
    // get the audience's opaque colour.
    const QGraphicsView *controlView = VqPageContext::current().controlView();
    return widget && controlView && widget == controlView->viewport();
}
