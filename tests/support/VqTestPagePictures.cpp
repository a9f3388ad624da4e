/*
 * Collects a scene's raster image items by filtering page.items() on each item's type() and
 * casting the matches, which the scene's own list still points to.
 */
#include "support/VqTestPagePictures.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QGraphicsItem>

QList<VqGraphicsPixmapItem *> VqTestPagePictures::picturesOn(const VqGraphicsScene &page)
{
    QList<VqGraphicsPixmapItem *> pictures;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        // The static cast has no check of its own, so it relies on this type test coming first.
        if (item->type() == VqItemType::Pixmap)
            pictures.append(static_cast<VqGraphicsPixmapItem *>(item));
    }
    return pictures;
}
