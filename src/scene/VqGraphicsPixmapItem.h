#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsPixmapItem>
#include <QObject>

/// A raster image on a page. Its image file lives in the page's document as
/// "images/{uuid}.<ext>"; copies keep the uuid and so name the same file.
///
/// Construction: a delegate with flags CommonFlags | Flippable | Rotatable |
/// RespectRatio | HasToolBar, LayerKind Object, ZLayer Object,
/// BackgroundCapable, smooth transformation, only ItemSendsGeometryChanges (the
/// creator makes it movable and selectable), a new uuid. The QObject base has no
/// parent: the item is owned by its scene or group. It serves the "opacity"
/// property, which the page animates.
class VqGraphicsPixmapItem final : public QObject,
                                   public QGraphicsPixmapItem,
                                   public VqItem,
                                   public VqGraphicsItem
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit VqGraphicsPixmapItem(QGraphicsItem *parent = nullptr);
    ~VqGraphicsPixmapItem() override;

    int type() const override { return VqItemType::Pixmap; }

    void setUuid(const QUuid &uuid) override;
    /// A new item with this uuid (the same files) and copyParametersTo().
    VqItem *deepCopy() override;
    /// To a VqGraphicsPixmapItem: pixmap, position, transform, movable and
    /// selectable, LayerKind, Locked, HiddenOnDisplay, StoredZValue, source URL,
    /// z value.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// Deletes every "{uuid}.*" file of documentFolder's "images" folder
    /// (VqItemFiles::deleteImageFiles); nothing for an empty folder.
    void deleteSourceFile(const QString &documentFolder) override;

    /// The pixmap without Qt's selection outline, then the delegate's selection mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    /// Hands the delegate the image as mime data and a 100 pixels wide drag
    /// picture, then the press; never QGraphicsItem::mousePressEvent().
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
};
