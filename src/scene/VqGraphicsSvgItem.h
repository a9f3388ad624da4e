#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QByteArray>
#include <QGraphicsSvgItem>
#include <QPixmap>

class VqGraphicsPixmapItem;

/// A vector image on a page. Keeps the SVG bytes it was made from, so that it
/// can be copied without its file; its file lives in the page's document as
/// "images/{uuid}.svg", and copies keep the uuid and so name the same file. A
/// new item has a new uuid and may become the page background; its creator
/// makes it movable and selectable. Owned by its scene or group.
class VqGraphicsSvgItem final : public QGraphicsSvgItem, public VqItem, public VqGraphicsItem
{
public:
    /// Renders the file's bytes as the bytes constructor does, the cache
    /// bounded to the drawing; fileData() stays empty (no message) when the
    /// file cannot be read. Pass a QString: a string literal would be
    /// ambiguous with the bytes constructor.
    explicit VqGraphicsSvgItem(const QString &fileName, QGraphicsItem *parent = nullptr);
    /// Renders bytes as VqSvgSanitizer makes them, which become fileData():
    /// no file they name is read, and bytes it refuses leave both empty.
    explicit VqGraphicsSvgItem(const QByteArray &bytes, QGraphicsItem *parent = nullptr);
    ~VqGraphicsSvgItem() override;

    int type() const override { return VqItemType::Svg; }

    /// The SVG document's bytes; empty when the file could not be read.
    QByteArray fileData() const;
    /// A new pixmap item of the whole drawing at its view box's size, placed
    /// like this item, with its own uuid; in no scene, the caller owns it.
    VqGraphicsPixmapItem *toPixmapItem() const;

    void setUuid(const QUuid &uuid) override;
    /// Exact switches the item cache off; Fast uses the device-coordinate cache.
    void setRenderingQuality(RenderingQuality quality) override;
    /// A new item of fileData() with this uuid (the same file) and copyParametersTo().
    VqItem *deepCopy() override;
    /// Placement, flags, item data, source and z values, not the drawing (the
    /// copy's constructor takes it); only to an SVG item.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// Deletes documentFolder's "images/{uuid}.svg"; nothing for an empty folder.
    void deleteSourceFile(const QString &documentFolder) override;

    /// The SVG without Qt's selection outline, then the delegate's selection mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    /// Arms the delegate's drag with the drawing, then hands it the press; a
    /// press it declines (the item is selected already) reaches the base class.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    /// The set-up both constructors share.
    void setUp();
    /// Renders bytes as VqSvgSanitizer makes them, which become fileData().
    void setDrawing(const QByteArray &bytes);
    /// The whole document rendered at its view box's size onto a transparent
    /// image; null for an empty view box.
    QPixmap rasterPixmap() const;

    QByteArray m_fileData;
};
