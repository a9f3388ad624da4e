/*
 * Shows a document's thumbnail scene as a strip and keeps it in step with the board in both
 * directions: board signals move the live thumbnail, and a press on another page switches the
 * board. A page drag starts with the press timer, whose timeout emits a signal that leads to
 * mousePressAndHoldEvent(); the drag events then update target and indicator, and the drop asks
 * the board to move the page. The drag source and target are plain pointers to scene items, so
 * they are cleared when the drag ends or the document changes.
 */
#include "documents/VqBoardThumbnailsView.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqBoardView.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include <QBrush>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace {
// Margins kept around a thumbnail or the auto-scroll band when scrolling to it.
constexpr int visibleMarginPx = 50;

VqBoardController *boardController()
{
    return VqApplication::boardController;
}
} // namespace

VqBoardThumbnailsView::VqBoardThumbnailArranger::VqBoardThumbnailArranger(QAbstractScrollArea *view)
    : VqThumbnailArranger(view)
{
}

int VqBoardThumbnailsView::VqBoardThumbnailArranger::columnCount() const
{
    return 1;
}

double VqBoardThumbnailsView::VqBoardThumbnailArranger::thumbnailWidth() const
{
    return availableViewWidth();
}

VqBoardThumbnailsView::VqBoardThumbnailsView(QWidget *parent, const char *name)
    : VqThumbnailsView(parent)
{
    setArranger(new VqBoardThumbnailArranger(this));
    setObjectName(QString::fromLatin1(name));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShadow(QFrame::Plain);
    // Pages start at the top of the strip, as a list does, however few they are.
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The width at construction, before any layout: a child widget's default 100 gives 60.
    m_dragWidth = width() - 2 * 20;

    m_longPressTimer = new QTimer(this);
    m_longPressTimer->setObjectName(QStringLiteral("longPressTimer"));
    m_longPressTimer->setInterval(m_longPressDelayMs);
    m_longPressTimer->setSingleShot(true);
    connect(m_longPressTimer, &QTimer::timeout, this, &VqBoardThumbnailsView::longPressTimeout);

    // The timeout reaches the drag code through this signal, so emitting it with a position starts
    // a drag without the timer.
    connect(this, &VqBoardThumbnailsView::mousePressAndHoldEventRequired, this,
            &VqBoardThumbnailsView::mousePressAndHoldEvent);
    VqBoardController *board = boardController();
    // Without a board the connections below are left out, and the view shows just what
    // setDocument() is given.
    if (!board)
        return;
    connect(board, &VqBoardController::pageSelectionChanged, this, &VqBoardThumbnailsView::updateActiveThumbnail);
    if (auto *boardView = qobject_cast<VqBoardView *>(board->controlView())) {
        connect(boardView, &VqBoardView::mouseReleased, this, &VqBoardThumbnailsView::adjustThumbnail);
        connect(boardView, &VqBoardView::painted, this, &VqBoardThumbnailsView::updateThumbnailPixmap);
    }
    connect(board, &VqDocumentContainer::documentSet, this,
            [this](const std::shared_ptr<VqDocumentProxy> &proxy) { setDocument(VqDocument::getDocument(proxy)); });
}

// The timer goes with the view, the base deletes the arranger.
VqBoardThumbnailsView::~VqBoardThumbnailsView() = default;

void VqBoardThumbnailsView::setDocument(const std::shared_ptr<VqDocument> &document)
{
    // The drag's thumbnails belong to the scene shown until now.
    m_dragSource = nullptr;
    m_dropTarget = nullptr;
    hideIndicator();
    m_document = document;
    if (!m_document) {
        setScene(nullptr);
        return;
    }
    setScene(m_document->thumbnailScene());
    m_document->thumbnailScene()->arrangeThumbnails(0);
}

std::shared_ptr<VqDocument> VqBoardThumbnailsView::document() const
{
    return m_document;
}

void VqBoardThumbnailsView::setDragExecutionSkipped(bool skipped)
{
    m_dragExecutionSkipped = skipped;
}

QDrag *VqBoardThumbnailsView::pendingDrag() const
{
    return m_pendingDrag;
}

void VqBoardThumbnailsView::updateActiveThumbnail(int newActiveIndex)
{
    if (!m_document)
        return;
    m_document->thumbnailScene()->selectThumbnail(newActiveIndex, true, true);
    ensureVisibleThumbnail(newActiveIndex);
    viewport()->update();
}

void VqBoardThumbnailsView::ensureVisibleThumbnail(int index)
{
    if (!m_document)
        return;
    VqThumbnailScene *thumbnails = m_document->thumbnailScene();
    VqThumbnail *live = thumbnails->thumbnail(m_activeIndex);
    // The old thumbnail lets go of its live scene only when another page takes over; a repeated
    // call for the same page keeps it attached.
    if (live && index != m_activeIndex)
        live->setPageScene(nullptr);
    // Stored even when the page has no thumbnail yet, because the show event and adjustThumbnail()
    // look the thumbnail up again by this index.
    m_activeIndex = index;
    VqThumbnail *shown = thumbnails->thumbnail(index);
    if (!shown)
        return;
    // A page not in the cache leaves the thumbnail its stored picture.
    shown->setPageScene(VqPersistenceManager::instance()->cachedDocumentScene(m_document->proxy(), index));
    ensureVisible(shown, visibleMarginPx, visibleMarginPx);
}

void VqBoardThumbnailsView::centerOnThumbnail(int index)
{
    if (VqThumbnail *thumbnail = thumbnailOf(index))
        centerOn(thumbnail);
}

void VqBoardThumbnailsView::adjustThumbnail()
{
    if (VqThumbnail *live = thumbnailOf(m_activeIndex))
        live->updateTransform();
}

void VqBoardThumbnailsView::longPressTimeout()
{
    // The timer also fires when the release went to another widget, so the button state is asked
    // again before a drag starts.
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        Q_EMIT mousePressAndHoldEventRequired(m_pressPos);
    m_longPressTimer->stop();
}

void VqBoardThumbnailsView::mousePressAndHoldEvent(QPoint pos)
{
    VqThumbnail *pressed = thumbnailAt(pos);
    if (!pressed)
        return;
    m_dragSource = pressed;
    m_dropTarget = pressed;

    QPixmap picture = pressed->pixmap();
    // A null picture cannot be scaled and leaves the drag without an image. With the width of 60
    // set at construction the picture becomes 30 pixels wide.
    if (!picture.isNull())
        picture = picture.scaledToWidth(m_dragWidth / 2, Qt::FastTransformation);
    auto *drag = new QDrag(this);
    // QDrag refuses to start without mime data, so an empty object is set. The drop code
    // recognises the drag by its source, not by its data.
    drag->setMimeData(new QMimeData);
    drag->setPixmap(picture);
    // Centres the picture on the pointer: 30 by 20 pixels puts the hot spot at (15, 10).
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    if (m_dragExecutionSkipped) {
        delete m_pendingDrag;
        m_pendingDrag = drag;
        return;
    }
    // exec() runs its own event loop, in which the drag object may be deleted; the QPointer then
    // turns null and the second deletion is skipped.
    const QPointer<QDrag> running(drag);
    drag->exec(Qt::MoveAction);
    if (running)
        running->deleteLater();
    // The drag is over, dropped or not: its thumbnails may go with a later page deletion.
    m_dragSource = nullptr;
    m_dropTarget = nullptr;
}

void VqBoardThumbnailsView::updateThumbnailPixmap(const QRectF &region)
{
    VqBoardController *board = boardController();
    if (!board)
        return;
    // Called while the board paints: making a missing thumbnail here would
    // load pages, and show their progress, inside that paint.
    if (!m_document)
        return;
    if (VqThumbnail *live = m_document->thumbnailScene()->madeThumbnail(board->activeSceneIndex()))
        live->updatePixmap(region);
}

bool VqBoardThumbnailsView::event(QEvent *event)
{
    if (event->type() == QEvent::Show && m_document) {
        m_document->thumbnailScene()->arrangeThumbnails(0);
        if (VqThumbnail *live = thumbnailOf(m_activeIndex))
            ensureVisible(live, visibleMarginPx, visibleMarginPx);
    }
    return VqThumbnailsView::event(event);
}

void VqBoardThumbnailsView::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base call, which lets the scene clear its selection.
    const QList<QGraphicsItem *> selectedBefore = scene() ? scene()->selectedItems() : QList<QGraphicsItem *>();
    // Delivers the press to the thumbnail's close and duplicate buttons.
    VqThumbnailsView::mousePressEvent(event);
    m_pressPos = event->position().toPoint();
    // A press that is still accepted after the base call ends here: it neither changes the page
    // nor starts the long press.
    if (event->isAccepted())
        return;

    VqThumbnail *pressed = thumbnailAt(m_pressPos);
    VqBoardController *board = boardController();
    // View state and page content are stored before the switch, while the page they belong to is
    // still the active one.
    if (pressed && board && pressed->pageIndex() != board->activeSceneIndex()) {
        board->saveViewState();
        board->persistCurrentScene(false, false);
        // The board's selection signal marks the page here (updateActiveThumbnail()).
        board->setActiveDocumentScene(pressed->pageIndex());
    } else if (pressed) {
        m_document->thumbnailScene()->selectThumbnail(pressed->pageIndex(), false, true);
    } else if (!selectedBefore.isEmpty()) {
        // The scene cleared its selection on a press beside the items: the page shown stays marked.
        selectedBefore.first()->setSelected(true);
    }
    // Also started by a press beside the thumbnails; mousePressAndHoldEvent() then finds no
    // thumbnail and returns.
    m_longPressTimer->start(m_longPressDelayMs);
}

void VqBoardThumbnailsView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release within the delay cancels the page drag that the press had announced.
    Q_UNUSED(event)
    m_longPressTimer->stop();
}

void VqBoardThumbnailsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Swallowed, so the second press of a double click neither switches the page nor starts the
    // timer.
    Q_UNUSED(event)
}

void VqBoardThumbnailsView::mouseMoveEvent(QMouseEvent *event)
{
    VqThumbnailsView::mouseMoveEvent(event);
}

void VqBoardThumbnailsView::resizeEvent(QResizeEvent *event)
{
    // The scroll bar vanishing widens the thumbnails, which could bring it back: no relayout then.
    const bool justHidden = m_scrollBarWasVisible && !verticalScrollBar()->isVisible();
    if (m_document && (event->oldSize().width() == 0 || (event->size().width() > 0 && !justHidden))) {
        m_document->thumbnailScene()->arrangeThumbnails(0);
        VqBoardController *board = boardController();
        ensureVisibleThumbnail(board ? board->activeSceneIndex() : m_activeIndex);
    }
    // Recorded after the relayout, which may itself show or hide the bar, so that the next resize
    // compares against the state left by this one.
    m_scrollBarWasVisible = verticalScrollBar()->isVisible();
    VqThumbnailsView::resizeEvent(event);
}

void VqBoardThumbnailsView::dragEnterEvent(QDragEnterEvent *event)
{
    // Nothing is painted yet: the rectangle stays null until a move event finds a place for the
    // indicator.
    m_indicatorShown = true;
    viewport()->update();
    if (isOwnDrag(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VqBoardThumbnailsView::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QPointF q = mapToScene(p);
    // Scrolls while the pointer nears an edge: the band around it must stay in sight.
    const int band = int(m_dragWidth / 1.33);
    ensureVisible(QRectF(0, q.y() - band / 2, m_dragWidth, band), visibleMarginPx, visibleMarginPx);

    VqThumbnail *over = thumbnailAt(p);
    if (over && m_dragSource) {
        // The target changes as soon as the pointer is over a thumbnail, in either half of it;
        // just the indicator waits for the matching half below.
        m_dropTarget = over;
        const bool upper = over->sceneBoundingRect().center().y() > q.y();
        const bool before = over->pageIndex() < m_dragSource->pageIndex();
        // The page lands before the target when it comes from below, after it from above.
        if (upper == before) {
            const VqThumbnailArranger *layout = arranger();
            const double halfGap = layout->spacing().height() / 2;
            // The bar is 3 high and starts 1 above the middle of the gap. With a target top of 100
            // and a spacing of 10 it starts at 100 - 5 - 1 = 94.
            const double y = upper ? over->pos().y() - halfGap - 1
                                   : over->pos().y() + VqThumbnail::heightForWidth(layout->thumbnailWidth()) + halfGap - 1;
            // Skips the repaint while the pointer moves about without changing the bar's place.
            if (!(m_indicatorShown && qFuzzyCompare(m_indicatorRect.y(), y))) {
                m_indicatorShown = true;
                m_indicatorRect = QRectF(over->pos().x(), y, layout->thumbnailWidth(), 3);
                viewport()->update();
            }
        }
    }
    event->acceptProposedAction();
}

void VqBoardThumbnailsView::dragLeaveEvent(QDragLeaveEvent *event)
{
    Q_UNUSED(event)
    hideIndicator();
}

void VqBoardThumbnailsView::dropEvent(QDropEvent *event)
{
    VqBoardController *board = boardController();
    // A drop on the dragged page itself moves nothing. The page indexes are read before the
    // pointers are cleared.
    if (m_document && board && m_dragSource && m_dropTarget
        && m_dropTarget->pageIndex() != m_dragSource->pageIndex())
        board->moveSceneToIndex(m_document->proxy(), m_dragSource->pageIndex(), m_dropTarget->pageIndex());
    m_dragSource = nullptr;
    m_dropTarget = nullptr;
    hideIndicator();
    if (m_pendingDrag)
        m_pendingDrag->deleteLater();
    // Cleared at once because deleteLater() runs only later, and until then isOwnDrag() would
    // still take the pending drag for a running one.
    m_pendingDrag = nullptr;
    event->acceptProposedAction();
}

void VqBoardThumbnailsView::scrollContentsBy(int dx, int dy)
{
    VqThumbnailsView::scrollContentsBy(dx, dy);
}

void VqBoardThumbnailsView::drawForeground(QPainter *painter, const QRectF &rect)
{
    VqThumbnailsView::drawForeground(painter, rect);
    if (!m_indicatorShown || m_indicatorRect.isNull())
        return;
    painter->save();
    QPen pen{QColor(Qt::darkGray)};
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale of the view.
    pen.setWidth(0);
    painter->setPen(pen);
    painter->setBrush(QBrush(Qt::lightGray, Qt::SolidPattern));
    painter->drawRect(m_indicatorRect);
    painter->restore();
}

VqThumbnail *VqBoardThumbnailsView::thumbnailAt(QPoint pos) const
{
    // The picture and the label are children of the thumbnail.
    for (QGraphicsItem *item = itemAt(pos); item; item = item->parentItem()) {
        if (auto *thumbnail = dynamic_cast<VqThumbnail *>(item))
            return thumbnail;
    }
    return nullptr;
}

VqThumbnail *VqBoardThumbnailsView::thumbnailOf(int index) const
{
    return m_document ? m_document->thumbnailScene()->thumbnail(index) : nullptr;
}

bool VqBoardThumbnailsView::isOwnDrag(const QDropEvent *event) const
{
    // The pending drag counts as well, since drop events sent to the view while execution is
    // skipped need not carry this view as their source.
    return event->source() == this || m_pendingDrag;
}

void VqBoardThumbnailsView::hideIndicator()
{
    m_indicatorShown = false;
    m_indicatorRect = QRectF();
    viewport()->update();
}
