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
/// "images/{uuid}.svg", and copies keep the uuid and so name the same file.
///
/// Both constructors: a delegate with flags CommonFlags | Rotatable |
/// RespectRatio, then Flippable added (which writes Flippable and Rotatable
/// data); LayerKind Object, ZLayer Object, BackgroundCapable,
/// ItemSendsGeometryChanges, a device-coordinate item cache bounded to nine
/// times the item's size at construction, a new uuid (setUuid). The creator
/// makes it movable and selectable. No QObject parent: the item is owned by
/// its scene or group.
class VqGraphicsSvgItem final : public QGraphicsSvgItem, public VqItem, public VqGraphicsItem
{
public:
    /// Renders fileName; its bytes become fileData(), which stays empty (no
    /// message) when the file cannot be read. Pass a QString: a string literal
    /// would be ambiguous with the bytes constructor.
    explicit VqGraphicsSvgItem(const QString &fileName, QGraphicsItem *parent = nullptr);
    /// Renders bytes (through a renderer owned by the item); they become
    /// fileData(). The cache bound is computed before there is content: 0 x 0.
    explicit VqGraphicsSvgItem(const QByteArray &bytes, QGraphicsItem *parent = nullptr);
    ~VqGraphicsSvgItem() override;

    int type() const override { return VqItemType::Svg; }

    /// The SVG document's bytes; empty when the file could not be read.
    QByteArray fileData() const;
    /// A raster copy: a new pixmap item (own uuid, z value and z-layer, no lock,
    /// in no scene; the caller owns it) of the view box's size, the whole
    /// document rendered into a transparent image, with this item's position,
    /// transform, LayerKind, movable and selectable.
    VqGraphicsPixmapItem *toPixmapItem() const;

    void setUuid(const QUuid &uuid) override;
    /// Exact switches the item cache off; Fast uses the device-coordinate cache.
    void setRenderingQuality(RenderingQuality quality) override;
    /// A new item of fileData() with this uuid (the same file) and copyParametersTo().
    VqItem *deepCopy() override;
    /// To a VqGraphicsSvgItem: position, transform, movable and selectable,
    /// LayerKind, Locked, HiddenOnDisplay, StoredZValue, source URL, z value.
    /// Not the content, which the copy's constructor takes.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// Deletes documentFolder's "images/{uuid}.svg"; nothing for an empty folder.
    void deleteSourceFile(const QString &documentFolder) override;

    /// The SVG without Qt's selection outline, then the delegate's selection mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    /// Hands the delegate the raster as mime data and a 100 pixels wide drag
    /// picture, then the press; a press the delegate declines (the item is
    /// already selected) reaches QGraphicsItem::mousePressEvent().
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    /// The set-up both constructors share.
    void setUp();
    /// The whole document rendered at its view box's size onto a transparent
    /// image; null for an empty view box.
    QPixmap rasterPixmap() const;

    QByteArray m_fileData;
};
