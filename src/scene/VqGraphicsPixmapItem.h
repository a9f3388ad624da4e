#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QByteArray>
#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPainterPath>

/// A raster image on a page. Its image file lives in the page's document as
/// "images/{uuid}.<ext>"; copies keep the uuid and so name the same file. A
/// new item has a new uuid and may become the page background; its creator
/// makes it movable and selectable. Owned by its scene or group, never by a
/// QObject parent. The QObject base serves the "opacity" property, which the
/// page animates.
///
/// A pixmap whose device pixel ratio is below 1 is a picture shown at a
/// reduced resolution: the item keeps the size of the whole picture (the
/// pixmap's device-independent size), and draws and hit-tests it at that size.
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
    /// Picture, placement, flags, item data, source and z values; only to a
    /// pixmap item.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
    /// Deletes every "{uuid}.*" file of documentFolder's "images" folder
    /// (VqItemFiles::deleteImageFiles); nothing for an empty folder.
    void deleteSourceFile(const QString &documentFolder) override;

    /// The encoded picture the item's file holds, kept to copy the picture
    /// whole and without encoding it again; empty for a picture made on the
    /// page (a raster copy of another item).
    QByteArray fileData() const;
    void setFileData(const QByteArray &bytes);

    /// The pixmap without Qt's selection outline, then the delegate's selection mark.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QPainterPath shape() const override;

protected:
    /// Arms the delegate's drag with the picture, then hands it the press; the
    /// base class never sees it.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QByteArray m_fileData;
};
