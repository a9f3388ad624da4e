/*
 * Turns mouse moves over the page thumbnails into drags of the selected pages, and drops into a
 * series of single page moves. While a drag is over the view, dragMoveEvent() records the target
 * thumbnail and the side of it, places the indicator bar and sets the scroll speed; dropEvent()
 * then works from that recorded target. Nothing is reordered here: the moves go out through
 * sceneDropped(), and each one is numbered as if those before it had been carried out.
 */
#include "documents/VqDocumentThumbnailWidget.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqMimeDataItem.h"

#include "app/VqApplication.h"

#include <QApplication>
#include <QBrush>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QList>
#include <QMouseEvent>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

#include <cstdlib>
#include <limits>
#include <memory>

VqDocumentThumbnailWidget::VqDocumentThumbnailWidget(QWidget *parent)
    : VqDocumentThumbnailsView(parent)
    , m_scrollTimer(new QTimer(this))
{
    connect(m_scrollTimer, &QTimer::timeout, this, &VqDocumentThumbnailWidget::autoScroll);
}

// The indicator sits in a scene that comes from the document and not from this view, so it is
// taken out while the view still has that scene.
VqDocumentThumbnailWidget::~VqDocumentThumbnailWidget()
{
    removeDropIndicator();
}

void VqDocumentThumbnailWidget::selectPage(int index)
{
    if (VqThumbnailScene *thumbnails = shownScene())
        thumbnails->selectThumbnail(index, false, true);
}

void VqDocumentThumbnailWidget::autoScroll()
{
    // The scroll bar keeps the value within its range, so ticks at either end change nothing.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + m_scrollStep);
}

void VqDocumentThumbnailWidget::removeDropIndicator()
{
    if (!m_dropIndicator || !scene())
        return;
    // removeItem() hands the item back to the caller, hence the delete. The null pointer lets the
    // next drag create a new bar and makes a repeated call harmless.
    scene()->removeItem(m_dropIndicator);
    delete m_dropIndicator;
    m_dropIndicator = nullptr;
}

void VqDocumentThumbnailWidget::stopAutoScroll()
{
    if (m_scrollTimer->isActive()) {
        m_scrollStep = 0;
        m_scrollTimer->stop();
    }
}

std::unique_ptr<VqMimeData> VqDocumentThumbnailWidget::selectedPagesMimeData() const
{
    const std::shared_ptr<VqDocument> shown = document();
    if (!shown)
        return nullptr;
    QList<VqMimeDataItem> pages;
    const QList<QGraphicsItem *> selection = selectedThumbnails();
    for (const QGraphicsItem *item : selection) {
        if (const auto *page = dynamic_cast<const VqThumbnail *>(item))
            pages.append(VqMimeDataItem(shown->proxy(), page->pageIndex()));
    }
    return std::make_unique<VqMimeData>(pages);
}

void VqDocumentThumbnailWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The pointer has to travel the platform's drag distance from the press first, so that a
    // slightly shaky click does not start a drag.
    if ((event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - mousePressPosition()).manhattanLength() >= QApplication::startDragDistance()) {
        // Looks under the place of the press, since by now the pointer may be over another page or
        // a gap.
        const QList<QGraphicsItem *> pressedItems = items(mousePressPosition());
        for (QGraphicsItem *item : pressedItems) {
            auto *pressed = dynamic_cast<VqThumbnail *>(item);
            if (!pressed)
                continue;
            auto *drag = new QDrag(this);
            drag->setMimeData(selectedPagesMimeData().release()); // the drag takes it
            const QPixmap picture = pressed->pixmap().scaledToWidth(100, Qt::FastTransformation);
            drag->setPixmap(picture);
            drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
            // exec() returns when the drag is over. A drop on this view has then already been
            // handled, so the loop ends here and does not go on with items looked up before it.
            drag->exec(Qt::MoveAction);
            break;
        }
    }
    VqDocumentThumbnailsView::mouseMoveEvent(event);
}

void VqDocumentThumbnailWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(VqApplication::mimeTypePage)) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    VqDocumentThumbnailsView::dragEnterEvent(event);
    // The thumbnails take no drops themselves, so the scene refuses the drag;
    // the view reorders the pages and must keep receiving the moves.
    event->acceptProposedAction();
}

void VqDocumentThumbnailWidget::dragMoveEvent(QDragMoveEvent *event)
{
    const VqThumbnailArranger *layout = arranger();
    const double width = layout->thumbnailWidth();
    const double gap = layout->spacing().width();
    const QRect frame = frameRect();
    const QPoint position = event->position().toPoint();

    // The scroll zones reach half a thumbnail width in from the top and bottom edges. With a width
    // of 150 the zone is 75 pixels: 15 pixels above the bottom gives 4 * (75 - 15) = 240 pixels
    // per tick, 15 below the top gives -240.
    const int hot = int(width / 2.0);
    const int fromBottom = frame.bottom() - position.y();
    const int fromTop = frame.top() - position.y();
    if (std::abs(fromBottom) <= hot || std::abs(fromTop) <= hot) {
        // Faster the nearer the edge; the bottom edge wins in a view lower than a thumbnail.
        m_scrollStep = std::abs(fromBottom) <= hot ? 4 * (hot - fromBottom) : 4 * (-hot - fromTop);
        // A running timer is left alone: starting it again on each move would reset its 100 ms,
        // and a steadily moving pointer would hold back the scrolling.
        if (verticalScrollBar()->isVisible() && !m_scrollTimer->isActive())
            m_scrollTimer->start(100);
    } else {
        m_scrollStep = 0;
        m_scrollTimer->stop();
    }

    // Over a gap or over the indicator bar the cast gives null, and the nearest thumbnail takes
    // over.
    m_dropTarget = dynamic_cast<VqThumbnail *>(itemAt(position));
    if (!m_dropTarget)
        m_dropTarget = nearestThumbnail(position);
    if (m_dropTarget) {
        const QRectF target = m_dropTarget->sceneBoundingRect();
        m_dropAfterTarget = mapToScene(position).x() > target.center().x();
        VqThumbnailScene *thumbnails = shownScene();
        // With every page selected a drop has no other page to move past, so no bar is made.
        if (!m_dropIndicator && scene() && thumbnails
            && selectedThumbnails().size() < thumbnails->thumbnailCount()) {
            m_dropIndicator = new QGraphicsRectItem();
            m_dropIndicator->setPen(QPen(Qt::darkGray));
            m_dropIndicator->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
            scene()->addItem(m_dropIndicator);
        }
        if (m_dropIndicator) {
            const QPointF cell = m_dropTarget->pos();
            // Puts the 3 pixel bar around the middle of the gap. With width 150, gap 10 and a cell
            // at x = 160 it starts at 314 after the thumbnail and at 154 before it.
            const double left = cell.x() + (m_dropAfterTarget ? width + gap / 2 : -gap / 2) - 1;
            m_dropIndicator->setRect(left, cell.y(), 3, qCeil(width / 1.33));
        }
    }
    event->acceptProposedAction();
}

VqThumbnail *VqDocumentThumbnailWidget::nearestThumbnail(QPoint viewPosition) const
{
    if (!scene())
        return nullptr;
    const QPointF scenePosition = mapToScene(viewPosition);
    VqThumbnail *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::max();
    // Searches just the part of the scene in view, so a drop cannot pick a page that is scrolled
    // away.
    const QList<QGraphicsItem *> shownItems = scene()->items(mapToScene(frameRect()));
    for (QGraphicsItem *item : shownItems) {
        auto *candidate = dynamic_cast<VqThumbnail *>(item);
        if (!candidate)
            continue;
        const double distance = (candidate->sceneBoundingRect().center() - scenePosition).manhattanLength();
        if (distance < nearestDistance) {
            nearest = candidate;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void VqDocumentThumbnailWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    // No more moves arrive after the drag has left, so the timer would go on scrolling at its last
    // speed.
    stopAutoScroll();
    removeDropIndicator();
    VqDocumentThumbnailsView::dragLeaveEvent(event);
}

void VqDocumentThumbnailWidget::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    removeDropIndicator();
    if (m_dropTarget) {
        const int targetPage = m_dropTarget->pageIndex();
        const int insertAt = targetPage + (m_dropAfterTarget ? 1 : 0);
        // Data that is not a VqMimeData object gives an empty list, and the drop then moves
        // nothing.
        const auto *pages = event->mimeData()->hasFormat(VqApplication::mimeTypePage)
            ? qobject_cast<const VqMimeData *>(event->mimeData())
            : nullptr;
        const QList<VqMimeDataItem> items = pages ? pages->items() : QList<VqMimeDataItem>();
        if (items.size() == 1) {
            const int source = items.first().sceneIndex();
            // The page would stay where it is: page 3 dropped on itself, after page 2 (insertAt 3)
            // or before page 4 (insertAt 4).
            if (source == targetPage || insertAt == source || insertAt == source + 1)
                return;
        }
        // From the last page to the first, each move counts on the earlier ones
        // having been made: pages after the drop place shift as pages land before them.
        int moved = 0;
        // insertAt stays fixed to tell which side a page comes from, while insert follows the slot
        // for the next page.
        int insert = insertAt;
        // Relies on the items being in page order. Pages 1 and 4 of 0 to 5 dropped at 3 give the
        // moves 4 to 3 and then 1 to 2, which leaves 0 2 1 4 3 5.
        for (auto item = items.crbegin(); item != items.crend(); ++item) {
            const int page = item->sceneIndex();
            if (page < insertAt) {
                if (insert != page + 1)
                    Q_EMIT sceneDropped(item->document(), page, insert - 1);
                // Counts down even when no move was needed, since the page already in place must
                // have the next one before it.
                --insert;
            } else {
                // Each page moved up from behind has pushed this one back by one: for pages 4 and
                // 5 dropped at 2, page 5 goes to 2, and page 4 is then found at 5.
                const int source = page + moved;
                if (insert != source)
                    Q_EMIT sceneDropped(item->document(), source, insert);
                ++moved;
            }
        }
    }
    VqDocumentThumbnailsView::dropEvent(event);
}
