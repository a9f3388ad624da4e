/*
 * Builds the pages and strokes that scene tests start from. newGridPage() extends newPage(), so
 * its pages share the nominal size and undo recording. Strokes from strokesGroupOf() belong to the
 * caller until their group is added to a page. loosePolygons() finds only polygons without a
 * parent item, so those already in a group are left out.
 */
#include "scene/VqTestPages.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "scene/VqPageContext.h"

namespace VqTestPages {

const QString updatedAtKey = QStringLiteral("UpdatedAt");

std::shared_ptr<VqGraphicsScene> newPage()
{
    auto page = VqGraphicsScene::create(nullptr, true);
    page->setNominalSize(1280, 960);
    return page;
}

std::shared_ptr<VqGraphicsScene> newGridPage(VqPageBackground background, bool dark, double zoom,
                                             bool intermediateLines)
{
    auto page = newPage();
    page->setBackground(dark, background);
    page->setBackgroundGridSize(gridSize);
    page->setIntermediateLines(intermediateLines);
    page->setBackgroundZoomFactor(zoom);
    return page;
}

VqGraphicsStrokesGroup *strokesGroupOf(const QList<QLineF> &lines)
{
    auto *group = new VqGraphicsStrokesGroup;
    for (const QLineF &line : lines) {
        auto *polygon = new VqGraphicsPolygonItem(line, 4.0);
        group->addToGroup(polygon);
        // The link is set in both directions: the group holds the polygon, and the polygon names
        // its group.
        polygon->setStrokesGroup(group);
    }
    return group;
}

void setTool(VqStylusTool tool)
{
    VqPageContext::current().setStylusTool(int(tool));
}

QList<VqGraphicsPolygonItem *> loosePolygons(const QGraphicsScene &page)
{
    return topLevelItemsOfType<VqGraphicsPolygonItem>(page, VqItemType::Polygon);
}

} // namespace VqTestPages
