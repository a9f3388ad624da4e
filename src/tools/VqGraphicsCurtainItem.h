#pragma once
#include "scene/VqGraphicsItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsRectItem>
#include <QObject>

/// The mask: an opaque rectangle the presenter moves over the page to hide
/// part of it. A movable, selectable item with LayerKind Tool and ZLayer
/// Curtain; the page sets its rectangle (setRect) when it places it. Its
/// delegate and handles are not built yet: delegate() is null.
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

    int type() const override { return VqItemType::Curtain; }

    /// A new mask with the same rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCurtainItem: rectangle, position, transform, z value,
    /// LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
    std::shared_ptr<VqGraphicsScene> sharedScene() const override;
};
