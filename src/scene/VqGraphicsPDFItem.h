#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include "pdf/GraphicsPDFItem.h"

class PDFRenderer;
class VqGraphicsPixmapItem;

/// One page of a PDF document on a board page, the base under the user's
/// annotations of an imported PDF. The drawing is GraphicsPDFItem's; this
/// class adds what every board item has. It lies in the page's bottom z band,
/// can be neither flipped nor rotated, never uses an item cache, and deletes no
/// file when deleted for good (the PDF file may serve other pages).
class VqGraphicsPDFItem final : public GraphicsPDFItem, public VqItem, public VqGraphicsItem
{
public:
    /// renderer is shared (see PDFRenderer::addReference()); pages count from 1.
    VqGraphicsPDFItem(PDFRenderer *renderer, int pageNumber, QGraphicsItem *parent = nullptr);
    ~VqGraphicsPDFItem() override;

    int type() const override { return VqItemType::PDF; }

    /// A new pixmap item of the whole page rendered afresh at its scene size,
    /// placed like this item, with its own uuid; in no scene, the caller owns it.
    VqGraphicsPixmapItem *toPixmapItem() const;

    void setUuid(const QUuid &uuid) override;
    /// Stored; the item cache stays off for every quality.
    void setRenderingQuality(RenderingQuality quality) override;
    /// CacheEnabled lets the page draw from the renderer's cached page images
    /// (GraphicsPDFItem::setCacheAllowed); CacheDisabled renders afresh.
    void setCacheBehavior(CacheBehavior behavior) override;
    /// A new item over the same renderer and page, with this uuid and
    /// copyParametersTo(), a child of this item's parent item.
    VqItem *deepCopy() override;
    /// Placement, flags, layer kind, source and z values, not lock or display
    /// visibility; only to a PDF page item.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    /// The page (GraphicsPDFItem::paint), then the delegate's selection mark;
    /// the option is passed unchanged to both.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    /// The renderer has new page images: repaints the whole item, keeping its cache mode.
    void requestRepaint() override;
    /// Each handler asks the delegate first; press and move reach the base
    /// class only when the delegate declines, release always. No drag data.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};
