#pragma once
#include "documents/VqDocumentThumbnailsView.h"

#include <memory>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QGraphicsRectItem;
class QMouseEvent;
class QTimer;
class QWidget;
class VqDocumentProxy;
class VqMimeData;
class VqThumbnail;

/// The page thumbnails of the documents mode with page drags: the selected
/// pages are dragged as VqMimeData, to the folder tree or within the grid,
/// where a drop reorders them behind a drop indicator and the view scrolls
/// by itself near its top and bottom edges.
class VqDocumentThumbnailWidget final : public VqDocumentThumbnailsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentThumbnailWidget)
public:
    explicit VqDocumentThumbnailWidget(QWidget *parent = nullptr);
    ~VqDocumentThumbnailWidget() override;

    /// Adds page index to the selection and makes it the anchor.
    void selectPage(int index);
    void removeDropIndicator();
    /// What a page drag from here carries: the selected pages in page order.
    /// Null without a document.
    std::unique_ptr<VqMimeData> selectedPagesMimeData() const;

Q_SIGNALS:
    /// Move the page at source of proxy to target; one step of a drop, to be
    /// applied at once, since the steps that follow count on it.
    void sceneDropped(std::shared_ptr<VqDocumentProxy> proxy, int source, int target);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void autoScroll();

private:
    void stopAutoScroll();
    /// The thumbnail nearest to viewPosition; null when none is shown.
    VqThumbnail *nearestThumbnail(QPoint viewPosition) const;

    QGraphicsRectItem *m_dropIndicator = nullptr; // owned; in the scene while it exists
    VqThumbnail *m_dropTarget = nullptr;          // not owned
    bool m_dropAfterTarget = false;
    QTimer *m_scrollTimer;                        // child
    int m_scrollStep = 0;                         // pixels per tick; negative scrolls up
};
