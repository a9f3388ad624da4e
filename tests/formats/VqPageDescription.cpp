/*
 * Turns a page into a list of text lines, so that two pages can be compared as string lists.
 * describe() picks the top-level items worth comparing and passes each to describeItem(), which
 * goes down into groups and writes out the pieces of strokes. The item lines are then sorted, and
 * a line about the page itself is put in front. Details that the file does not keep are left out
 * or written as a dash, so a page and its copy read back from the file can give the same text.
 */
#include "formats/VqPageDescription.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QTransform>

#include <algorithm>

namespace {
// Six significant digits, what a value keeps through the file; the noise of
// transform arithmetic around 0 reads as 0.
QString number(qreal value)
{
    // The cut-off also keeps tiny negative values from being written as "-0" or with an exponent.
    // 150.1234567 becomes 150.123.
    return qAbs(value) < 1e-9 ? QStringLiteral("0") : QString::number(value, 'g', 6);
}

QString transformText(const QTransform &transform)
{
    return QStringLiteral("[%1 %2 %3 %4 %5 %6]")
        .arg(number(transform.m11()), number(transform.m12()), number(transform.m21()), number(transform.m22()),
             number(transform.dx()), number(transform.dy()));
}

// A PDF page item has its uuid in the item data only once it was set.
QString uuidText(const QGraphicsItem *item)
{
    // Items that are not a VqItem have their uuid looked up in the item data instead.
    const auto *boardItem = dynamic_cast<const VqItem *>(item);
    const QUuid uuid = boardItem ? boardItem->uuid() : VqGraphicsItem::uuidFromData(item);
    return uuid.toString(QUuid::WithoutBraces);
}

QString typeName(const QGraphicsItem *item)
{
    switch (item->type()) {
    case VqItemType::Pixmap:
        return QStringLiteral("image");
    case VqItemType::Svg:
        return QStringLiteral("svg");
    case VqItemType::PDF:
        return QStringLiteral("pdf page %1").arg(static_cast<const VqGraphicsPDFItem *>(item)->pageNumber());
    case VqItemType::StrokesGroup:
        return QStringLiteral("strokes");
    case VqItemType::GroupContainer:
        return QStringLiteral("group");
    default:
        // Other types are written as their distance from UserType, so an unexpected item still
        // shows up in the text.
        return QStringLiteral("type %1").arg(item->type() - QGraphicsItem::UserType);
    }
}

QString flagsText(VqGraphicsScene &page, const QGraphicsItem *item)
{
    // An item without a layer entry reads as layer 0, because toInt() gives 0 for an empty
    // variant.
    return QStringLiteral("layer %1 locked %2 hidden %3 background %4")
        .arg(item->data(VqItemDataKey::LayerKind).toInt())
        .arg(VqGraphicsItem::isLocked(item))
        .arg(VqGraphicsItem::isHiddenOnDisplay(item))
        .arg(page.isBackgroundObject(item));
}

// A line reads back as a one-piece stroke under a new strokes group; neither
// its uuid nor its group is in the file.
bool isLine(const VqGraphicsPolygonItem *polygon)
{
    // A polygon without a stroke counts as one piece. If the stroke has several pieces, it is not
    // a line, even when the polygon has an original line.
    const VqGraphicsStroke *stroke = polygon->stroke();
    return polygon->hasOriginalLine() && (!stroke || stroke->polygons().size() == 1);
}

// Only the pieces of strokes with pressure are written with their uuid.
bool keepsUuid(const VqGraphicsPolygonItem *polygon)
{
    const VqGraphicsStroke *stroke = polygon->stroke();
    return stroke && stroke->hasPressure() && !isLine(polygon);
}

QString polygonLine(const VqGraphicsPolygonItem *polygon)
{
    QStringList points;
    const QPolygonF outline = polygon->polygon();
    for (const QPointF &point : outline)
        points.append(number(point.x()) + QLatin1Char(',') + number(point.y()));
    // The file gives a line its own z value; other pieces take their group's.
    return QStringLiteral("polygon %1 %2%3 fill %4 rule %5 dark %6 light %7 points %8")
        .arg(keepsUuid(polygon) ? uuidText(polygon) : QStringLiteral("-"), transformText(polygon->sceneTransform()),
             isLine(polygon) ? QStringLiteral(" z ") + number(polygon->zValue()) : QString(),
             VqPageDescription::colorText(polygon->color()),
             polygon->fillRule() == Qt::OddEvenFill ? QStringLiteral("evenodd") : QStringLiteral("winding"),
             VqPageDescription::colorText(polygon->colorOnDarkBackground()),
             VqPageDescription::colorText(polygon->colorOnLightBackground()), points.join(QLatin1Char(' ')));
}

void describeItem(VqGraphicsScene &page, const QGraphicsItem *item, QStringList &lines)
{
    if (item->type() == VqItemType::StrokesGroup) {
        const QList<VqGraphicsPolygonItem *> polygons = static_cast<const VqGraphicsStrokesGroup *>(item)->polygons();
        for (const VqGraphicsPolygonItem *polygon : polygons)
            lines.append(polygonLine(polygon));
        // all_of() is true for an empty list, so the check for emptiness comes first; a strokes
        // group without pieces still gets its own line.
        if (!polygons.isEmpty() && std::all_of(polygons.cbegin(), polygons.cend(), isLine))
            return;
    }
    if (item->type() == VqItemType::GroupContainer) {
        QStringList members;
        const QList<QGraphicsItem *> children = item->childItems();
        for (const QGraphicsItem *child : children) {
            // A nested group is named by a placeholder, as group lines carry no uuid. Sorting the
            // members makes the order of the children irrelevant.
            members.append(child->type() == VqItemType::GroupContainer ? QStringLiteral("(group)") : uuidText(child));
            describeItem(page, child, lines);
        }
        members.sort();
        lines.append(QStringLiteral("group of %1 z %2 %3")
                         .arg(members.join(QLatin1Char(' ')), number(item->zValue()), flagsText(page, item)));
        return;
    }
    QString line = QStringLiteral("%1 %2 %3 z %4 %5")
                       .arg(typeName(item), uuidText(item), transformText(item->sceneTransform()),
                            number(item->zValue()), flagsText(page, item));
    // The size is in the item's own coordinates, before the transform. Strokes are left out, since
    // their points are already listed.
    if (item->type() != VqItemType::StrokesGroup)
        line += QStringLiteral(" size %1x%2").arg(number(item->boundingRect().width()),
                                                  number(item->boundingRect().height()));
    lines.append(line);
}
} // namespace

QStringList VqPageDescription::describe(VqGraphicsScene &page)
{
    QStringList lines;
    const QList<QGraphicsItem *> items = page.items();
    for (const QGraphicsItem *item : items) {
        const bool isControl = item->data(VqItemDataKey::LayerKind).toInt() == int(VqItemLayer::Control);
        // items() also returns children. They are skipped here because describeItem() reaches them
        // through their parent and would otherwise list them twice.
        if (!item->parentItem() && item->isVisible() && !page.isToolItem(item) && !isControl)
            describeItem(page, item, lines);
    }
    // Sorting removes the stacking order, which the z values in the lines still show. The page
    // line is added afterwards so that it stays first.
    lines.sort();
    const QSize size = page.nominalSize();
    lines.prepend(QStringLiteral("page %1 dark %2 background %3 grid %4 intermediate %5 size %6x%7")
                      .arg(page.uuid().toString(QUuid::WithoutBraces))
                      .arg(page.isDarkBackground())
                      .arg(int(page.pageBackground()))
                      .arg(page.backgroundGridSize())
                      .arg(page.intermediateLines())
                      .arg(size.width())
                      .arg(size.height()));
    return lines;
}

QString VqPageDescription::colorText(const QColor &color)
{
    // name() would give an invalid colour as black. It also leaves out alpha, which is why that is
    // added: red with alpha 128 becomes "#ff0000/0.50".
    if (!color.isValid())
        return QStringLiteral("invalid");
    return color.name() + QLatin1Char('/') + QString::number(color.alphaF(), 'f', 2);
}
