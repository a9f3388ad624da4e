#pragma once
#include "foundation/VqPageBackground.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLineF>
#include <QList>
#include <QString>

#include <memory>

class VqGraphicsPolygonItem;
class VqGraphicsScene;
class VqGraphicsStrokesGroup;

/// Pages for the scene tests, and what the tests look for on them.
namespace VqTestPages {
/// The grid size of newGridPage()'s pages.
inline constexpr int gridSize = 24;
/// The document entry a page stamps with the time of its last change.
extern const QString updatedAtKey;

/// A page of no document, 1280 x 960, recording undo steps.
std::shared_ptr<VqGraphicsScene> newPage();
/// A newPage() with a light or dark background of kind background on a grid
/// of gridSize, drawn for zoom.
std::shared_ptr<VqGraphicsScene> newGridPage(VqPageBackground background, bool dark = false, double zoom = 1.0,
                                             bool intermediateLines = false);
/// A strokes group holding one polygon per line, on no page; the caller owns it.
VqGraphicsStrokesGroup *strokesGroupOf(const QList<QLineF> &lines);
/// Makes tool the stylus tool of every page's pen input.
void setTool(VqStylusTool tool);

/// The items of type on scene, in QGraphicsScene::items() order.
template<typename T>
QList<T *> itemsOfType(const QGraphicsScene &scene, int type)
{
    QList<T *> found;
    const QList<QGraphicsItem *> all = scene.items();
    for (QGraphicsItem *item : all) {
        if (item->type() == type)
            found.append(static_cast<T *>(item));
    }
    return found;
}
/// The top-level items of type on scene, in ascending stacking order.
template<typename T>
QList<T *> topLevelItemsOfType(const QGraphicsScene &scene, int type)
{
    QList<T *> found;
    const QList<QGraphicsItem *> items = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (!item->parentItem() && item->type() == type)
            found.append(static_cast<T *>(item));
    }
    return found;
}
/// The polygons of the gesture under way, oldest first: they stay on the page
/// on their own until the release.
QList<VqGraphicsPolygonItem *> loosePolygons(const QGraphicsScene &page);
} // namespace VqTestPages
