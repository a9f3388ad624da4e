#pragma once
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailsView.h"

#include <QPoint>
#include <QPointer>
#include <QRectF>

#include <memory>

class QDrag;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QMouseEvent;
class QPainter;
class QResizeEvent;
class QTimer;
class QWidget;
class VqDocument;
class VqThumbnail;

/// The board's page navigator: one column of the thumbnails of the document
/// the board controller holds. It marks the page shown on the board and keeps
/// that page's thumbnail live, shows a pressed page on the board, and moves a
/// page by press-and-hold (350 ms) then drag and drop. Follows
/// VqApplication::boardController when one is set at construction. GUI thread.
class VqBoardThumbnailsView final : public VqThumbnailsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardThumbnailsView)
public:
    /// One column as wide as the view allows.
    class VqBoardThumbnailArranger final : public VqThumbnailArranger
    {
    public:
        explicit VqBoardThumbnailArranger(QAbstractScrollArea *view);
        int columnCount() const override;
        double thumbnailWidth() const override;
    };

    /// name becomes the object name.
    VqBoardThumbnailsView(QWidget *parent, const char *name);
    ~VqBoardThumbnailsView() override;

    /// Shows document's thumbnail scene laid out; an empty pointer shows no scene.
    void setDocument(const std::shared_ptr<VqDocument> &document);
    std::shared_ptr<VqDocument> document() const;

    /// For tests, whose platform cannot run a drag: a page drag is then built
    /// but not run (QDrag::exec blocks), and counts as this view's own drag
    /// until it is dropped.
    void setDragExecutionSkipped(bool skipped);
    /// The drag built while execution is skipped; null before one and after its drop.
    QDrag *pendingDrag() const;

public Q_SLOTS:
    /// Marks page newActiveIndex and makes its thumbnail the live one.
    void updateActiveThumbnail(int newActiveIndex);
    /// Makes page index's thumbnail the live one and scrolls to it.
    void ensureVisibleThumbnail(int index);
    void centerOnThumbnail(int index);
    /// Recomputes the live thumbnail's transform.
    void adjustThumbnail();
    /// Starts a page drag when a mouse button is still held since the press.
    void longPressTimeout();
    /// Starts a drag of the page under pos (view coordinates); nothing beside the thumbnails.
    void mousePressAndHoldEvent(QPoint pos);
    /// Re-renders region (page coordinates) of the board's active page into its thumbnail.
    void updateThumbnailPixmap(const QRectF &region);

Q_SIGNALS:
    /// A press at pos (view coordinates) was held for the long-press delay.
    void mousePressAndHoldEventRequired(QPoint pos);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    /// The thumbnail under pos (view coordinates), or null.
    VqThumbnail *thumbnailAt(QPoint pos) const;
    /// The shown document's thumbnail of page index, or null.
    VqThumbnail *thumbnailOf(int index) const;
    bool isOwnDrag(const QDropEvent *event) const;
    void hideIndicator();

    std::shared_ptr<VqDocument> m_document;
    int m_dragWidth;                       // view pixels; sizes the drag picture and the auto-scroll band
    VqThumbnail *m_dragSource = nullptr;   // items of the shown scene
    VqThumbnail *m_dropTarget = nullptr;
    bool m_indicatorShown = false;
    QRectF m_indicatorRect;                // scene coordinates
    int m_longPressDelayMs = 350;
    QTimer *m_longPressTimer;              // child
    QPoint m_pressPos;                     // view coordinates
    int m_activeIndex = -1;                // the page whose thumbnail follows the live page
    bool m_scrollBarWasVisible = false;
    bool m_dragExecutionSkipped = false;
    QPointer<QDrag> m_pendingDrag;         // child while execution is skipped
};
