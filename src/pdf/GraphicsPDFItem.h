#pragma once
#include <QByteArray>
#include <QGraphicsItem>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

class PDFRenderer;
class QPaintDevice;

/// Draws one page of a PDF document through a shared PDFRenderer; the board's
/// PDF page item (VqGraphicsPDFItem) derives from it. The item's coordinates
/// are the page's scene units from (0, 0). Holds a reference on the renderer
/// for its lifetime, and asks the derived class to refresh (requestRepaint())
/// whenever the renderer reports new page images. Its item cache is off.
class GraphicsPDFItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
    Q_DISABLE_COPY_MOVE(GraphicsPDFItem)
public:
    /// renderer may be null (the item then draws nothing); it is attached, not owned.
    GraphicsPDFItem(PDFRenderer *renderer, int pageNumber, QGraphicsItem *parent = nullptr);
    /// Disconnects from the renderer and detaches from it.
    ~GraphicsPDFItem() override;

    /// From (0, 0) with the page's scene size (PDFRenderer::pageSize()) when
    /// the renderer is valid, else empty.
    QRectF boundingRect() const override;
    /// Draws the page's exposed part through the renderer, from its cached page
    /// images when cache is allowed. Nothing, with a warning, without a valid
    /// renderer or without option.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /// Whether paint() may draw from the renderer's cached page images; true at first.
    void setCacheAllowed(bool allowed);
    bool isCacheAllowed() const;
    int pageNumber() const;
    /// The shared renderer (for copies over the same document); may be null.
    PDFRenderer *renderer() const;
    /// The renderer's fileUuid(), naming the document's PDF file "objects/{uuid}.pdf"; null without renderer.
    QUuid fileUuid() const;
    /// The renderer's fileData(); empty without renderer.
    QByteArray fileData() const;
    /// The page's size in points (PDFRenderer::pagePointSize()); (0, 0) without renderer.
    QSizeF pagePointSize() const;
    /// Whether the item is visible in a scene that a visible view with that viewport shows.
    bool isShownIn(const QPaintDevice *viewport) const;

protected:
    /// The renderer has new page images: the derived item repaints itself.
    virtual void requestRepaint() = 0;

private Q_SLOTS:
    void OnRequireUpdate();

private:
    PDFRenderer *m_renderer; // a reference is held, see PDFRenderer::addReference()
    int m_pageNumber;
    bool m_cacheAllowed = true;
};
