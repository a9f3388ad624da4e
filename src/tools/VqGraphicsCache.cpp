#include "tools/VqGraphicsCache.h"

#include "scene/VqGraphicsItem.h"

namespace {
// The cover tells itself apart by this text, whatever its type number says.
constexpr int cacheMarkKey = 256;
}

VqGraphicsCache::VqGraphicsCache()
{
    setData(cacheMarkKey, QStringLiteral("Cache"));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Cache));
}

VqGraphicsCache::~VqGraphicsCache() = default;

VqItem *VqGraphicsCache::deepCopy()
{
    auto *copy = new VqGraphicsCache;
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsCache::copyParametersTo(VqItem *copy) const
{
    auto *cacheCopy = dynamic_cast<VqGraphicsCache *>(copy);
    if (!cacheCopy)
        return;
    cacheCopy->setRect(rect());
    VqGraphicsItem::copyPlacement(this, cacheCopy, {VqItemDataKey::LayerKind, VqItemDataKey::ZLayer});
}
