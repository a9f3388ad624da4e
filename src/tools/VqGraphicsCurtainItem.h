#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QObject>

/// The mask: a rectangle the presenter lays over part of the page to hide it
/// from the audience. A movable, selectable item with LayerKind Tool and ZLayer
/// Curtain, moved, duplicated and closed through its delegate
/// (VqGraphicsCurtainItemDelegate, owned). Its rectangle stays empty until the
/// creator sets it (setRect).
///
/// The colour is chosen for each painted widget: opaque black or white
/// (drawColor()) everywhere but on the board's control view, which shows a
/// translucent grey while a display screen is in use and opaque grey
/// (opaqueControlColor()) without one.
class VqGraphicsCurtainItem final : public QObject,
                                    public QGraphicsRectItem,
                                    public VqItem,
                                    public VqGraphicsItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsCurtainItem)
public:
    explicit VqGraphicsCurtainItem(QGraphicsItem *parent = nullptr);
    ~VqGraphicsCurtainItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return VqItemType::Curtain; }

    /// Also writes VqItemDataKey::Uuid.
    void setUuid(const QUuid &uuid) override;
    /// A new mask in no scene with this mask's parameters; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCurtainItem: rectangle, position, brush, pen, transform,
    /// LayerKind, stored z value and z value; movable and selectable.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;

    /// Black on a dark page, else white (also in no page).
    QColor drawColor() const;
    /// Opaque (63, 63, 63) on a dark page, else (191, 191, 191).
    QColor opaqueControlColor() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool isOnDarkPage() const;
    /// Whether widget is the viewport of the board's control view.
    static bool isControlViewport(const QWidget *widget);
};
