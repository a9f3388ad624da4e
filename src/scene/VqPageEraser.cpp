#include "scene/VqPageEraser.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqWindowedOutline.h"

#include <QLineF>
#include <QPainterPath>

#include <optional>

namespace VqPageEraserGeometry {
// Keeps the band off the window's border, where the outline's runs outside are joined.
constexpr qreal windowMargin = 2;

QPainterPath pathOf(const QPolygonF &outline)
{
    QPainterPath path;
    path.addPolygon(outline);
    return path;
}
} // namespace VqPageEraserGeometry

VqPageEraser::VqPageEraser(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageEraser::~VqPageEraser() = default;

VqPageEraser::Result VqPageEraser::erase(const QLineF &segment, double width)
{
    using namespace VqPageEraserGeometry;
    const QPolygonF band = VqGeometryUtils::lineToPolygon(segment, width);
    const QRectF bandBounds = band.boundingRect();
    QPainterPath eraserPath;
    eraserPath.addPolygon(band);
    // Only the BSP index's short list of neighbours gets the exact path tests.
    const QList<QGraphicsItem *> candidates =
        m_page.items(bandBounds, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());

    // Long outlines are cut through a window around the band, so that a move
    // costs what the ink near it costs, not what the whole stroke does.
    const QRectF window = bandBounds.adjusted(-windowMargin, -windowMargin, windowMargin, windowMargin);
    const QPainterPath cutter = eraserPath.toReversed();

    // Every polygon is examined before any is changed.
    QList<QPair<VqGraphicsPolygonItem *, QList<QPolygonF>>> marked;
    for (QGraphicsItem *item : candidates) {
        if (item->type() != VqItemType::Polygon || m_page.isToolItem(item))
            continue;
        auto *polygon = static_cast<VqGraphicsPolygonItem *>(item);
        const QTransform toScene = polygon->sceneTransform();
        // Mapping copies the outline even through the identity.
        const QPolygonF outline =
            toScene.type() == QTransform::TxNone ? polygon->polygon() : toScene.map(polygon->polygon());
        // A polygon reaching out of the band's bounds cannot lie inside the band.
        if (bandBounds.contains(polygon->sceneBoundingRect()) && eraserPath.contains(pathOf(outline))) {
            marked.append({polygon, QList<QPolygonF>()});
            continue;
        }
        // The window keeps the outline's runs outside it as they are: where they
        // overlap themselves only the winding rule fills them as the simplified
        // whole would, so other outlines are cut whole.
        if (polygon->fillRule() != Qt::WindingFill) {
            const QPainterPath polygonPath = pathOf(outline);
            if (eraserPath.intersects(polygonPath))
                marked.append({polygon, VqWindowedOutline::subtractedWhole(outline, cutter, toScene.inverted())});
            continue;
        }
        const VqWindowedOutline windowed(outline, window);
        if (eraserPath.intersects(windowed.clippedPath()))
            marked.append({polygon, windowed.subtracted(cutter, toScene.inverted())});
    }

    Result result;
    for (const auto &[polygon, pieces] : std::as_const(marked))
        replace(polygon, pieces, result);
    if (!marked.isEmpty())
        m_page.setModified(true);
    return result;
}

void VqPageEraser::replace(VqGraphicsPolygonItem *polygon, const QList<QPolygonF> &pieces, Result &result)
{
    VqGraphicsStrokesGroup *group = polygon->strokesGroup();
    for (const QPolygonF &outline : pieces) {
        auto *piece = new VqGraphicsPolygonItem(polygon->parentItem());
        // The outline comes after the pen is gone: a pen change with the outline
        // in place would stroke the whole outline just to measure it.
        polygon->copyParametersTo(piece);
        piece->setPolygon(outline);
        piece->setHasOriginalLine(false);
        piece->setStroke(polygon->stroke());
        if (group) {
            piece->setStrokesGroup(group);
            group->addToGroup(piece);
        } else if (!piece->parentItem()) {
            m_page.addItem(piece);
        }
        result.added.insert(piece);
    }
    result.removed.insert(polygon);

    std::optional<QTransform> sceneTransform;
    if (group && polygon->parentItem() == group) {
        // Out of a group container, the polygon would keep only its place relative to it.
        if (group->parentItem())
            sceneTransform = polygon->sceneTransform();
        group->removeFromGroup(polygon);
    }
    m_page.removeItem(polygon);
    if (sceneTransform) {
        polygon->setPos(QPointF());
        polygon->setTransform(*sceneTransform);
    }
    m_page.addToOwnedItems(polygon);
}
