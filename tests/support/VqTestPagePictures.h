#pragma once
#include <QList>

class VqGraphicsPixmapItem;
class VqGraphicsScene;

namespace VqTestPagePictures {
/// The pictures (raster image items) on page, in its items' order.
QList<VqGraphicsPixmapItem *> picturesOn(const VqGraphicsScene &page);
} // namespace VqTestPagePictures
