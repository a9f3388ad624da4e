/*
 * Shows the current document's thumbnail scene as a grid that fits the view's width, and handles
 * selection by mouse and keyboard. The selection itself lives in the scene, whose
 * selectedThumbnail() serves as the anchor; the view adds m_selectionOffset, the signed distance
 * from the anchor to the moving end of a Shift selection. Code that selects a single page has to
 * set that offset back to 0, or the next arrow key starts from the wrong page. Changes of width or
 * size go through rearrange(), which lays the scene out again and keeps the anchor in view.
 */
#include "documents/VqDocumentThumbnailsView.h"

#include "documents/VqDocumentController.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"

#include "app/VqApplication.h"

#include <QBrush>
#include <QFocusEvent>
#include <QFrame>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSizeF>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

/// Puts as many columns of the view's thumbnail width side by side as fit.
class VqDocumentThumbnailsView::VqDocumentThumbnailArranger final : public VqThumbnailArranger
{
public:
    explicit VqDocumentThumbnailArranger(VqDocumentThumbnailsView *view)
        : VqThumbnailArranger(view)
    {
        // The arranger learns the width through this signal alone. The lambda writes to the
        // arranger, which therefore has to live as long as the view can emit.
        QObject::connect(view, &VqDocumentThumbnailsView::thumbnailWidthChanged, view,
                         [this](int thumbnailWidth) { m_width = thumbnailWidth; });
    }

    int columnCount() const override
    {
        // n columns need n widths and n - 1 gaps, so one gap is added to the view width before
        // dividing. With 630 available, width 150 and gap 10 this is 640 / 160 = 4 columns; with
        // 629 it is 3. A view narrower than a thumbnail still gets one column.
        const double gap = spacing().width();
        return int(std::max(1.0, (availableViewWidth() + gap) / (m_width + gap)));
    }

    double thumbnailWidth() const override
    {
        return m_width;
    }

    // Pages in the documents mode are closed and duplicated through the actions, not on the thumbnails.
    bool showsButtons() const override
    {
        return false;
    }

private:
    double m_width = 150;
};

namespace {
VqThumbnail *thumbnailAt(const QGraphicsView *view, QPoint viewPosition)
{
    return dynamic_cast<VqThumbnail *>(view->itemAt(viewPosition));
}

constexpr int visibilityMargin = 50;
} // namespace

VqDocumentThumbnailsView::VqDocumentThumbnailsView(QWidget *parent)
    : VqThumbnailsView(parent)
{
    setArranger(new VqDocumentThumbnailArranger(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFrameShape(QFrame::NoFrame);
    // A graphics view centres a scene smaller than itself by default, which would put a few pages
    // in the middle.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

VqDocumentThumbnailsView::~VqDocumentThumbnailsView() = default;

void VqDocumentThumbnailsView::setDocument(const std::shared_ptr<VqDocument> &document)
{
    // Set before shownScene() is used below, since that goes by this member and not by the view's
    // scene().
    m_currentDocument = document;
    setScene(document ? document->thumbnailScene() : nullptr);
    // The layout is kept in the scene, so it has to be computed anew for this view's width.
    if (VqThumbnailScene *thumbnails = shownScene())
        thumbnails->arrangeThumbnails(0);
}

std::shared_ptr<VqDocument> VqDocumentThumbnailsView::document() const
{
    return m_currentDocument;
}

VqThumbnailScene *VqDocumentThumbnailsView::shownScene() const
{
    return m_currentDocument ? m_currentDocument->thumbnailScene() : nullptr;
}

QPoint VqDocumentThumbnailsView::mousePressPosition() const
{
    return m_mousePressPosition;
}

QList<QGraphicsItem *> VqDocumentThumbnailsView::selectedThumbnails() const
{
    VqThumbnailScene *thumbnails = shownScene();
    if (!thumbnails)
        return {};
    QList<QGraphicsItem *> selection = thumbnails->selectedItems();
    // The scene lists its selection in no particular order; page operations and drags need page order.
    std::stable_sort(selection.begin(), selection.end(), [](const QGraphicsItem *left, const QGraphicsItem *right) {
        const auto *first = dynamic_cast<const VqThumbnail *>(left);
        const auto *second = dynamic_cast<const VqThumbnail *>(right);
        return first && second && first->pageIndex() < second->pageIndex();
    });
    return selection;
}

// Leaves m_selectionOffset alone; the mouse, key and focus handlers set it to 0 after calling
// this.
void VqDocumentThumbnailsView::selectItemAt(int index, bool isControlPressed)
{
    VqThumbnailScene *thumbnails = shownScene();
    if (!thumbnails)
        return;
    thumbnails->selectThumbnail(index, !isControlPressed, true);
    scrollToThumbnail(index);
}

void VqDocumentThumbnailsView::scrollToThumbnail(int index)
{
    if (VqThumbnailScene *thumbnails = shownScene()) {
        if (VqThumbnail *shown = thumbnails->thumbnail(index))
            ensureVisible(shown, visibilityMargin, visibilityMargin);
    }
}

void VqDocumentThumbnailsView::clearSelection()
{
    if (VqThumbnailScene *thumbnails = shownScene())
        thumbnails->clearSelection();
}

void VqDocumentThumbnailsView::setSceneBackgroundBrush(const QBrush &brush)
{
    if (VqThumbnailScene *thumbnails = shownScene())
        thumbnails->setBackgroundBrush(brush);
}

void VqDocumentThumbnailsView::selectAll()
{
    VqThumbnailScene *thumbnails = shownScene();
    if (!thumbnails)
        return;
    for (int index = 0; index < thumbnails->thumbnailCount(); ++index)
        thumbnails->selectThumbnail(index, false, true);
}

void VqDocumentThumbnailsView::selectRange(int start, int count)
{
    VqThumbnailScene *thumbnails = shownScene();
    if (!thumbnails)
        return;
    // Read before the selection changes, because selecting a page makes it the new anchor.
    // Selecting the old anchor again at the end restores it, and also keeps it selected if it lies
    // outside the range.
    VqThumbnail *anchor = thumbnails->selectedThumbnail();
    thumbnails->selectThumbnail(start, true, true);
    for (int index = start + 1; index < start + count; ++index)
        thumbnails->selectThumbnail(index, false, true);
    if (anchor)
        thumbnails->selectThumbnail(anchor->pageIndex(), false, true);
}

void VqDocumentThumbnailsView::extendSelectionTo(int anchor, int end)
{
    // The sign keeps the direction: anchor 5 and end 2 store -3 and select 4 pages from page 2 on,
    // with 5 still the anchor.
    m_selectionOffset = end - anchor;
    selectRange(std::min(anchor, end), std::abs(end - anchor) + 1);
}

int VqDocumentThumbnailsView::rowCount()
{
    VqThumbnailScene *thumbnails = shownScene();
    const VqThumbnail *last = thumbnails ? thumbnails->thumbnail(thumbnails->thumbnailCount() - 1) : nullptr;
    return last ? last->row() + 1 : 0;
}

// Counts the columns in use, not those that would fit: three pages in a wide view give 3.
int VqDocumentThumbnailsView::columnCount()
{
    VqThumbnailScene *thumbnails = shownScene();
    const int count = thumbnails ? thumbnails->thumbnailCount() : 0;
    const VqThumbnail *last = thumbnails ? thumbnails->thumbnail(count - 1) : nullptr;
    if (!last)
        return 0;
    // Full rows above the last one hold the pages before the last row's first.
    return last->row() <= 0 ? last->column() + 1 : (count - last->column() - 1) / last->row();
}

void VqDocumentThumbnailsView::setThumbnailWidth(double thumbnailWidth)
{
    if (thumbnailWidth == m_thumbnailWidth)
        return;
    m_thumbnailWidth = thumbnailWidth;
    // Has to come before rearrange(), as it hands the arranger the new width. A fraction is
    // dropped on the way: 200.7 arrives as 200.
    Q_EMIT thumbnailWidthChanged(int(thumbnailWidth));
    rearrange();
}

void VqDocumentThumbnailsView::sceneSelectionChanged()
{
    Q_EMIT selectionChanged();
}

void VqDocumentThumbnailsView::rearrange()
{
    VqThumbnailScene *thumbnails = shownScene();
    if (!thumbnails)
        return;
    thumbnails->arrangeThumbnails(0);
    // A new column count moves pages to other rows, so the view follows the anchor to its new
    // place.
    if (VqThumbnail *anchor = thumbnails->selectedThumbnail())
        ensureVisible(anchor, visibilityMargin, visibilityMargin);
}

void VqDocumentThumbnailsView::mousePressEvent(QMouseEvent *event)
{
    m_clickTimer.restart();
    // Kept for the subclass, which measures the drag distance from here and looks up the dragged
    // page at this point.
    m_mousePressPosition = event->position().toPoint();
    VqThumbnail *pressed = thumbnailAt(this, m_mousePressPosition);
    if (!pressed) {
        // A press beside the pages leaves the selection as it is and is offered to the parent
        // widget.
        event->ignore();
        return;
    }
    VqThumbnailScene *thumbnails = shownScene();
    const int page = pressed->pageIndex();
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (event->modifiers() & Qt::ShiftModifier) {
        if (const VqThumbnail *anchor = thumbnails->selectedThumbnail()) {
            // The anchor stays and just the far end moves: with anchor 3, a Shift press on page 6
            // selects 3 to 6, and one on page 1 after that selects 1 to 3.
            extendSelectionTo(anchor->pageIndex(), page);
        } else {
            selectItemAt(page, control);
            m_selectionOffset = 0;
        }
    } else {
        // A press on a selected page keeps the others, so that the whole selection can be dragged.
        if (pressed->isSelected())
            thumbnails->selectThumbnail(page, false, true);
        else
            selectItemAt(page, control);
        m_selectionOffset = 0;
    }
    // Told after the selection is complete, so that the controller reads the new state.
    if (VqApplication::documentController)
        VqApplication::documentController->pageSelectionChanged();
}

void VqDocumentThumbnailsView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The item is null when the button is released over a gap, so slots of mouseClick() have to
    // expect that. The page and scene used below are looked up after the signal, in case a slot
    // changes what is shown.
    if (m_clickTimer.isValid() && m_clickTimer.elapsed() < 1000000)
        Q_EMIT mouseClick(itemAt(position), 0);
    // A release without a drag narrows a multi-page selection to the page released on.
    VqThumbnail *released = thumbnailAt(this, position);
    VqThumbnailScene *thumbnails = shownScene();
    // Asks for no modifiers at all, because a release with Control or Shift held must keep the
    // selection just built.
    if (event->modifiers() == Qt::NoModifier && released && thumbnails && released->scene() == thumbnails
        && released->isSelected())
        thumbnails->selectThumbnail(released->pageIndex(), true, true);
}

void VqDocumentThumbnailsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (VqThumbnail *clicked = thumbnailAt(this, event->position().toPoint()))
        Q_EMIT mouseDoubleClick(clicked, clicked->pageIndex());
}

void VqDocumentThumbnailsView::mouseMoveEvent(QMouseEvent *event)
{
    VqThumbnailsView::mouseMoveEvent(event);
}

void VqDocumentThumbnailsView::keyPressEvent(QKeyEvent *event)
{
    VqThumbnailScene *thumbnails = shownScene();
    const VqThumbnail *anchorThumbnail = thumbnails ? thumbnails->selectedThumbnail() : nullptr;
    if (anchorThumbnail) {
        const int anchor = anchorThumbnail->pageIndex();
        const int count = thumbnails->thumbnailCount();
        // Arrow keys start from the moving end, not from the anchor. With anchor 4 and offset 2,
        // Right goes to page 7: with Shift as the selection 4 to 7, without it as page 7 and a new
        // anchor.
        const int end = anchor + m_selectionOffset;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        const bool control = event->modifiers() & Qt::ControlModifier;
        // Moves the end of a Shift selection, or selects the page alone otherwise.
        const auto moveTo = [&](int target) {
            if (shift) {
                extendSelectionTo(anchor, target);
            } else {
                // With Control held the page joins the selection and does not replace it.
                selectItemAt(target, control);
                m_selectionOffset = 0;
            }
        };
        switch (event->key()) {
        case Qt::Key_Home:
            moveTo(0);
            break;
        case Qt::Key_End:
            moveTo(count - 1);
            break;
        case Qt::Key_Left:
            // The range is checked before thumbnail(end) is used, since the offset may point past
            // the pages there are. Left stops at the first column and does not wrap to the row
            // above.
            if (end >= 1 && end < count && thumbnails->thumbnail(end)->column() != 0)
                moveTo(end - 1);
            break;
        case Qt::Key_Right:
            // Stops at the last column in use, as well as at the last page.
            if (end >= 0 && end < count - 1 && thumbnails->thumbnail(end)->column() != columnCount() - 1)
                moveTo(end + 1);
            break;
        case Qt::Key_Up:
            if (rowCount() > 1 && end - columnCount() >= 0)
                moveTo(end - columnCount());
            break;
        case Qt::Key_Down:
            // Needs a page straight below: with 10 pages in 4 columns, Down goes from 5 to 9 but
            // stays on 7, as there is no page 11.
            if (rowCount() > 1 && end + columnCount() < count)
                moveTo(end + columnCount());
            break;
        case Qt::Key_A:
            // Reached just when there is an anchor, like the other keys here.
            if (control)
                selectAll();
            break;
        default:
            break;
        }
    }
    VqThumbnailsView::keyPressEvent(event);
}

void VqDocumentThumbnailsView::focusInEvent(QFocusEvent *event)
{
    VqThumbnailScene *thumbnails = shownScene();
    // Gives keyboard users a first page, without which keyPressEvent() has no anchor to move from.
    // Focus gained by a click is left out, since the press selects its own page.
    if (event->reason() == Qt::TabFocusReason && thumbnails && thumbnails->selectedItems().isEmpty()
        && thumbnails->thumbnailCount() > 0) {
        selectItemAt(0, false);
        m_selectionOffset = 0;
    }
}

void VqDocumentThumbnailsView::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    rearrange();
    // Emitted after the new layout is in place, so that slots see the final rows and columns.
    Q_EMIT resized();
}
