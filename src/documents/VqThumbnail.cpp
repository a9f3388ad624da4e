/*
 * Shows one page as a picture with a label below it, a frame when selected, and close and
 * duplicate buttons while hovered. The picture can be set whole, repainted in part from a live
 * page scene, or dropped to free memory, in which case its size is remembered so that the layout
 * stays the same. setPageScene() leads to updateTransform(), which works out how page coordinates
 * map to picture pixels, and from there to updatePixmap(), which paints. setThumbnailSize() places
 * picture and label from the current picture's size, so it has to follow a change of picture.
 */
#include "documents/VqThumbnail.h"

#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"
#include "documents/VqThumbnailTextItem.h"
#include "documents/VqThumbnailUI.h"

#include "document/VqDocument.h"

#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "scene/VqGraphicsScene.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {
// Numbers start at 1 and are not reused while the program runs, unlike an item's address, so a
// late call can tell whether its thumbnail still exists.
quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}
} // namespace

VqThumbnail::VqThumbnail()
    : m_imageItem(new QGraphicsPixmapItem(this))
    , m_label(new VqThumbnailTextItem(this))
    , m_serial(nextSerial())
{
    // The frame and the buttons paint over the picture and the label.
    m_imageItem->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_label->setFlag(QGraphicsItem::ItemStacksBehindParent);
    m_imageItem->setTransformationMode(Qt::SmoothTransformation);
    setAcceptHoverEvents(true);
    setFlag(QGraphicsItem::ItemIsSelectable);
    setPen(QPen(Qt::transparent));
}

VqThumbnail::~VqThumbnail()
{
    // The shared budget refers to thumbnails by pointer, so the entry must go before this object
    // does.
    VqThumbnailScene::pictureBudget().remove(this);
}

void VqThumbnail::setPixmap(const QPixmap &pixmap)
{
    // A new picture ends the dropped state; otherwise setThumbnailSize() would go on using the old
    // size.
    m_droppedPictureSize = QSizeF();
    m_imageItem->setPixmap(pixmap);
}

void VqThumbnail::drop()
{
    // A second drop must not overwrite the remembered size with that of the empty picture.
    if (m_imageItem->pixmap().isNull())
        return;
    m_droppedPictureSize = m_imageItem->pixmap().deviceIndependentSize();
    m_imageItem->setPixmap(QPixmap());
}

bool VqThumbnail::isInView() const
{
    // A selected thumbnail counts as in view even when it is scrolled out of sight or has no
    // scene.
    if (isSelected())
        return true;
    const QGraphicsScene *shownIn = scene();
    const QList<QGraphicsView *> views = shownIn ? shownIn->views() : QList<QGraphicsView *>();
    return std::any_of(views.cbegin(), views.cend(), [this](const QGraphicsView *view) {
        return view->isVisible()
            && view->mapToScene(view->viewport()->rect()).boundingRect().intersects(sceneBoundingRect());
    });
}

bool VqThumbnail::isPictureDropped() const
{
    return !m_droppedPictureSize.isEmpty();
}

QPixmap VqThumbnail::pixmap() const
{
    return m_imageItem->pixmap();
}

void VqThumbnail::setPageIndex(int index)
{
    m_pageIndex = index;
    m_label->setPageNumber(index + 1);
}

int VqThumbnail::pageIndex() const
{
    return m_pageIndex;
}

void VqThumbnail::setColumn(int column)
{
    m_column = column;
}

int VqThumbnail::column() const
{
    return m_column;
}

void VqThumbnail::setRow(int row)
{
    m_row = row;
}

int VqThumbnail::row() const
{
    return m_row;
}

void VqThumbnail::setThumbnailSize(QSizeF size)
{
    const qreal width = size.width();
    setRect(QRectF(0, 0, width, size.height()).adjusted(-5, -5, 5, 5));
    // Clamped at zero, since a size lower than the label would otherwise give a negative scale.
    const qreal roomHeight = std::max(size.height() - labelHeight(), 0.0);
    const QSizeF picture = isPictureDropped() ? m_droppedPictureSize : m_imageItem->pixmap().deviceIndependentSize();
    qreal scale = 1.0;
    // The picture is fitted into the room above the label but not enlarged beyond its own size.
    // With a width of 200 and room for 150, a picture of 400 by 200 gets min(0.5, 0.75, 1) = 0.5;
    // it is drawn 200 by 100 and the label starts at y 105.
    if (!picture.isEmpty())
        scale = std::min({width / picture.width(), roomHeight / picture.height(), 1.0});
    m_imageItem->setTransform(QTransform::fromScale(scale, scale));
    m_imageItem->setPos((width - picture.width() * scale) / 2, 0);
    m_label->setWidth(width);
    m_label->setPos(0, picture.height() * scale + 5);
}

void VqThumbnail::setDeletable(bool deletable)
{
    if (deletable == m_deletable)
        return;
    m_deletable = deletable;
    update();
}

bool VqThumbnail::isDeletable() const
{
    return m_deletable;
}

bool VqThumbnail::isHovered() const
{
    return m_hovered;
}

void VqThumbnail::setPageScene(const std::shared_ptr<VqGraphicsScene> &page)
{
    // Held weakly: the thumbnail does not keep the page alive, and once the page is gone the
    // update methods return early.
    m_livePage = page;
    updateTransform();
}

void VqThumbnail::updateTransform()
{
    const std::shared_ptr<VqGraphicsScene> page = m_livePage.lock();
    if (!page)
        return;
    QRectF pageRect = page->pictureSceneRect(0);
    const QSizeF picture = m_imageItem->pixmap().size();
    // The page rectangle is widened about its centre to the picture's proportions, so that the
    // mapping does not distort. A page of 1000 by 1000 and a picture of 400 by 200 give 2000 by
    // 1000, which is 500 more on each side and a scale of 0.2.
    const QSizeF covering = picture.scaled(pageRect.size(), Qt::KeepAspectRatioByExpanding);
    const QPointF centre = pageRect.center();
    pageRect.setSize(covering);
    pageRect.moveCenter(centre);
    const QPolygonF from({pageRect.topLeft(), pageRect.topRight(), pageRect.bottomRight(), pageRect.bottomLeft()});
    const QPolygonF to({QPointF(0, 0), QPointF(picture.width(), 0), QPointF(picture.width(), picture.height()),
                        QPointF(0, picture.height())});
    QTransform transform;
    // If no mapping can be built, the previous transform stays in use.
    if (QTransform::quadToQuad(from, to, transform))
        m_pageTransform = transform;
    updatePixmap();
}

void VqThumbnail::updatePixmap(const QRectF &region)
{
    const std::shared_ptr<VqGraphicsScene> page = m_livePage.lock();
    // Painting goes to a copy, which the item shows once it is set at the end. A dropped picture
    // is null and is not repainted.
    QPixmap picture = m_imageItem->pixmap();
    if (!page || picture.isNull())
        return;
    const QRectF whole(QPointF(0, 0), picture.size());
    const int tool = VqDrawingController::instance()->stylusTool();
    // A region is given in page coordinates. Mapped to pixels it grows by one on each side for
    // soft edges and is rounded outwards, so 10.4 to 15.4 becomes 9 to 17, then clipped to the
    // picture. A region wholly outside leaves nothing to paint.
    QRectF target = whole;
    // The selector and play move items around: their old places need repainting too.
    if (!region.isNull() && tool != int(VqStylusTool::Selector) && tool != int(VqStylusTool::Play))
        target = QRectF(m_pageTransform.mapRect(region).adjusted(-1, -1, 1, 1).toAlignedRect()).intersected(whole);
    if (!target.isValid())
        return;
    QPainter painter(&picture);
    // The source area is mapped back from the enlarged target, so the repainted part keeps the
    // scale and position of the rest of the picture.
    page->render(&painter, target, m_pageTransform.inverted().mapRect(target), Qt::KeepAspectRatio);
    painter.end();
    m_imageItem->setPixmap(picture);
}

QGraphicsPixmapItem *VqThumbnail::imageItem() const
{
    return m_imageItem;
}

VqThumbnailTextItem *VqThumbnail::label() const
{
    return m_label;
}

quint64 VqThumbnail::serial() const
{
    return m_serial;
}

double VqThumbnail::heightForWidth(double width)
{
    // The picture area has a ratio of 1.33 to 1, rounded up: a width of 200 gives 151 plus the
    // label.
    return std::ceil(width / 1.33) + labelHeight();
}

int VqThumbnail::labelHeight()
{
    // Measured once, with the default font at the first call; the 20 pixels are added to the
    // font's line height.
    static const int height = QFontMetrics(QFont()).height() + 20;
    return height;
}

void VqThumbnail::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The base class's paint is not called, so the item's own rectangle stays undrawn and the
    // frame follows the scaled picture, 5 units outside it.
    if (isSelected()) {
        painter->setPen(pen());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(mapRectFromItem(m_imageItem, m_imageItem->boundingRect()).adjusted(-5, -5, 5, 5));
    }
    if (!m_hovered)
        return;
    const auto drawIcon = [&](const QString &name) {
        // Buttons sit side by side from the picture's left edge, each at its index times the
        // pitch. An icon that is not found is left out.
        if (const VqThumbnailUI::VqThumbnailUIIcon *icon = VqThumbnailUI::getIcon(name))
            painter->drawPixmap(QPointF(m_imageItem->x() + icon->buttonIndex() * VqThumbnailUI::buttonPitch, 0),
                                *icon);
    };
    drawIcon(m_deletable ? QStringLiteral("close") : QStringLiteral("closeDisabled"));
    drawIcon(QStringLiteral("duplicate"));
}

void VqThumbnail::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    if (auto *thumbnails = qobject_cast<VqThumbnailScene *>(scene())) {
        if (const VqThumbnailArranger *arranger = thumbnails->arranger())
            m_hovered = arranger->showsButtons();
    }
    QGraphicsRectItem::hoverEnterEvent(event);
}

void VqThumbnail::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    m_hovered = false;
    QGraphicsRectItem::hoverLeaveEvent(event);
}

void VqThumbnail::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    auto *thumbnails = qobject_cast<VqThumbnailScene *>(scene());
    if (!thumbnails) {
        event->ignore();
        return;
    }
    // Measured from the picture's corner, where paint() starts the row of buttons, so the hit test
    // matches what is drawn.
    const QPointF p = event->pos() - m_imageItem->pos();
    const VqThumbnailUI::VqThumbnailUIIcon *close = VqThumbnailUI::getIcon(QStringLiteral("close"));
    const VqThumbnailUI::VqThumbnailUIIcon *duplicate = VqThumbnailUI::getIcon(QStringLiteral("duplicate"));
    if (m_deletable && close && close->triggered(p)) {
        // After the press is handled; the deletion asks first and removes this item.
        // The page is looked up again then: this item may be gone by that time.
        const quint64 pressed = m_serial;
        // With the scene as context object, Qt drops the call if the scene is destroyed first.
        QTimer::singleShot(0, thumbnails, [thumbnails, pressed] { thumbnails->deletePageOfThumbnail(pressed); });
        event->accept();
    } else if (duplicate && duplicate->triggered(p)) {
        thumbnails->document()->duplicatePage(m_pageIndex);
        event->accept();
    } else {
        // An ignored press is passed on by the scene to whatever lies beneath this item.
        event->ignore();
    }
}

QVariant VqThumbnail::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The pen is changed after the selection has taken effect, and paint() then uses it for the
    // frame.
    if (change == ItemSelectedHasChanged) {
        const QColor frame = value.toBool() ? QColor(209, 215, 226) : QColor(Qt::transparent);
        setPen(QPen(QBrush(frame), 8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }
    return QGraphicsRectItem::itemChange(change, value);
}
