#pragma once
#include <QGraphicsView>
#include <QList>

#include <memory>

class QBrush;
class QGraphicsItem;
class QResizeEvent;
class QWidget;
class VqDocument;
class VqDocumentProxy;

/// The page thumbnails of the document selected in the documents mode. For
/// now it shows the document's thumbnail scene as it is laid out, with no
/// selection or drag handling of its own.
class VqDocumentThumbnailsView : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentThumbnailsView)
public:
    explicit VqDocumentThumbnailsView(QWidget *parent = nullptr);
    ~VqDocumentThumbnailsView() override;

    /// Shows document's thumbnail scene; an empty pointer shows no scene.
    void setDocument(const std::shared_ptr<VqDocument> &document);
    std::shared_ptr<VqDocument> document() const;
    /// The shown scene's selected items; empty without a document.
    QList<QGraphicsItem *> selectedThumbnails() const;
    /// Selects page index (alone unless isControlPressed) and scrolls to it;
    /// nothing without a document.
    void selectItemAt(int index, bool isControlPressed);
    /// Clears the shown scene's selection; nothing without a document.
    void clearSelection();
    /// The shown scene's background; nothing without a document.
    void setSceneBackgroundBrush(const QBrush &brush);

public Q_SLOTS:
    /// The width of one thumbnail in scene units; kept for the layout to come.
    void setThumbnailWidth(double thumbnailWidth);

Q_SIGNALS:
    void resized();
    /// A page was double-clicked; item is its thumbnail.
    void mouseDoubleClick(QGraphicsItem *item, int index);
    void mouseClick(QGraphicsItem *item, int index);
    /// Page source of proxy was dropped at target.
    void sceneDropped(std::shared_ptr<VqDocumentProxy> proxy, int source, int target);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::shared_ptr<VqDocument> m_currentDocument;
    double m_thumbnailWidth = 150;
};
