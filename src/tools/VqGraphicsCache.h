#pragma once
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsRectItem>

/// The spotlight cover: darkens the whole page except a hole around the
/// pointer. A page has at most one (VqGraphicsScene::cacheInstance). Its
/// painting and the hole are not built yet; this shell has its type, its
/// z-layer (Cache) and an empty rectangle.
class VqGraphicsCache final : public QGraphicsRectItem, public VqItem
{
public:
    VqGraphicsCache();
    ~VqGraphicsCache() override;
    Q_DISABLE_COPY_MOVE(VqGraphicsCache)

    int type() const override { return VqItemType::Cache; }

    /// A new cover with the same rectangle and placement; a new uuid.
    VqItem *deepCopy() override;
    /// To a VqGraphicsCache: rectangle, position, transform, z value,
    /// LayerKind and ZLayer.
    void copyParametersTo(VqItem *copy) const override;
};
