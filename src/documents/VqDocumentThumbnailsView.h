#pragma once
#include "documents/VqThumbnailsView.h"

#include <QElapsedTimer>
#include <QList>
#include <QPoint>

#include <memory>

class QBrush;
class QFocusEvent;
class QGraphicsItem;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;
class QWidget;
class VqDocument;
class VqThumbnailScene;

/// The page thumbnails of the document selected in the documents mode, laid
/// out in as many columns of the chosen width as fit. It selects pages with
/// the mouse and the keyboard; the selection and its anchor (the page last
/// selected through VqThumbnailScene::selectThumbnail) live in the scene.
/// Without a document it shows no scene and every operation does nothing.
class VqDocumentThumbnailsView : public VqThumbnailsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentThumbnailsView)
public:
    class VqDocumentThumbnailArranger;

    explicit VqDocumentThumbnailsView(QWidget *parent = nullptr);
    ~VqDocumentThumbnailsView() override;

    /// Shows document's thumbnail scene, laid out anew; an empty pointer shows no scene.
    void setDocument(const std::shared_ptr<VqDocument> &document);
    std::shared_ptr<VqDocument> document() const;
    /// The shown scene's selected items in page order; empty without a document.
    QList<QGraphicsItem *> selectedThumbnails() const;
    /// Selects page index (alone unless isControlPressed), makes it the anchor
    /// and scrolls to it.
    void selectItemAt(int index, bool isControlPressed);
    /// Clears the shown scene's selection; the scene's anchor stays as it was.
    void clearSelection();
    void setSceneBackgroundBrush(const QBrush &brush);
    void selectAll();
    /// Selects pages start to start + count - 1 alone; the anchor stays the anchor.
    void selectRange(int start, int count);
    /// Rows and columns of the grid, read from the last page's thumbnail; 0 without one.
    int rowCount();
    int columnCount();

public Q_SLOTS:
    /// The width of one thumbnail in scene units; lays the grid out again when it changes.
    void setThumbnailWidth(double thumbnailWidth);
    void sceneSelectionChanged();

Q_SIGNALS:
    void resized();
    void selectionChanged();
    void thumbnailWidthChanged(int thumbnailWidth);
    /// A page was double-clicked; item is its thumbnail, index its page index.
    void mouseDoubleClick(QGraphicsItem *item, int index);
    /// Released after a press; item is what lies under the release (or null), index is always 0.
    void mouseClick(QGraphicsItem *item, int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    /// The shown document's thumbnail scene; null without a document.
    VqThumbnailScene *shownScene() const;
    /// View coordinates of the last mouse press.
    QPoint mousePressPosition() const;

private:
    /// Lays out every thumbnail and scrolls the anchor into view.
    void rearrange();
    void scrollToThumbnail(int index);
    /// Selects from the anchor to page end, keeping the anchor.
    void extendSelectionTo(int anchor, int end);

    QPoint m_mousePressPosition;
    std::shared_ptr<VqDocument> m_currentDocument;
    double m_thumbnailWidth = 150;
    int m_selectionOffset = 0; // from the anchor to the moving end of a Shift selection, in pages
    QElapsedTimer m_clickTimer;
};
