/*
 * Works out rectangles, snap offsets and file lists from the page's current items and settings,
 * caching nothing. The scene rectangles start from the nominal page, take in the content and are
 * then grown to the wanted aspect ratio. Snapping is layered: snapRect() hands its corners to
 * snapPoints(), which keeps the strongest result of snapPoint(). The snap methods return offsets
 * to add to the input, not positions. File dependencies are collected item by item, with group
 * containers opened one level deep.
 */
#include "scene/VqPageGeometry.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPageContext.h"

#include "delegates/VqGraphicsAudioItem.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsVideoItem.h"

#include <QAbstractGraphicsShapeItem>
#include <QDir>
#include <QFileInfo>
#include <QRectF>
#include <QSize>

#include <cmath>

namespace {

// The nearest multiple of step: the one below unless value lies at least half a step above it.
double snapToGrid(double value, double step)
{
    // Floor rather than truncation keeps negative coordinates right: with step 10, 23 gives 20, 25
    // gives 30, and -12 has -20 below it and gives -10. The step must not be 0.
    const double below = std::floor(value / step) * step;
    return value - below >= step / 2 ? below + step : below;
}

double snapStrength(const QPointF &point, const QPointF &target, double step)
{
    // With step 10, a target 3 across and 4 down has strength 0.3; from a distance of one full
    // step on it is 0.
    return qMax(0.0, 1.0 - (target - point).manhattanLength() / step);
}

// rect grown around its centre to aspectRatio (width / height); rect itself when aspectRatio is not above 0.
QRectF grownToAspectRatio(QRectF rect, double aspectRatio)
{
    if (aspectRatio <= 0)
        return rect;
    // The rectangle only grows, around its centre.
    const double currentRatio = rect.width() / rect.height();
    // A 100 x 100 rectangle becomes 100 x 200 for ratio 0.5 and 200 x 100 for ratio 2, half of the
    // growth going to each side. An equal ratio takes neither branch.
    if (aspectRatio < currentRatio) {
        const double height = rect.width() / aspectRatio;
        rect.adjust(0, -(height - rect.height()) / 2, 0, (height - rect.height()) / 2);
    } else if (aspectRatio > currentRatio) {
        const double width = rect.height() * aspectRatio;
        rect.adjust(-(width - rect.width()) / 2, 0, (width - rect.width()) / 2, 0);
    }
    return rect;
}

// False for NaN as well as for infinite values.
bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

QUrl dependency(const QString &folder, const QString &fileName)
{
    return QUrl(folder + QLatin1Char('/') + fileName);
}

QString mediaFileName(const VqGraphicsMediaItem *media)
{
    return QFileInfo(media->mediaFileUrl().toLocalFile()).fileName();
}

} // namespace

VqPageGeometry::VqPageGeometry(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageGeometry::~VqPageGeometry() = default;

QRectF VqPageGeometry::normalizedSceneRect(double aspectRatio)
{
    // Takes in content however far out it lies; pictureSceneRect() is the bounded variant.
    return grownToAspectRatio(pageRect() | contentBoundingRect(), aspectRatio);
}

QRectF VqPageGeometry::pictureSceneRect(double aspectRatio)
{
    const QRectF page = pageRect();
    if (page.isEmpty()) // no size to measure a reach with
        return normalizedSceneRect(aspectRatio);
    // The reach is three pages wide and high: for a 1000 x 800 page it runs from -1500 to 1500 in
    // x and from -1200 to 1200 in y. An item at x = 5000 therefore widens the picture no further
    // than 1500.
    const QRectF reach = page.adjusted(-page.width(), -page.height(), page.width(), page.height());
    const QRectF covered = (page | contentBoundingRect()) & reach;
    // Content with infinite or NaN coordinates can spoil the union, in which case the bare page is
    // used.
    return grownToAspectRatio(isFinite(covered) ? covered : page, aspectRatio);
}

QRectF VqPageGeometry::pageRect() const
{
    const QSize size = m_page.nominalSize();
    // Dividing by 2.0 keeps the half unit of odd sizes: a width of 1281 starts at -640.5.
    return QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
}

QRectF VqPageGeometry::contentBoundingRect() const
{
    // Hidden items stay out: a hidden selection or delegate frame keeps a
    // rectangle of its own, and would make an empty page look occupied.
    QRectF rect;
    const QList<QGraphicsItem *> items = m_page.items();
    for (const QGraphicsItem *item : items) {
        if (item->isVisible() && !m_page.isPartOfTool(item))
            rect |= item->sceneBoundingRect();
    }
    return rect;
}

QRectF VqPageGeometry::itemRect(const QGraphicsItem *item)
{
    // Frames of a straight line run along the line itself, whichever way it was drawn.
    if (item->type() == VqItemType::StrokesGroup) {
        // Holds only for a line that is still whole: the pieces VqPageEraser leaves have no
        // original line and fall through to the bounding rectangle.
        const QList<QGraphicsItem *> children = item->childItems();
        if (children.size() == 1 && children.first()->type() == VqItemType::Polygon) {
            const auto *polygon = static_cast<const VqGraphicsPolygonItem *>(children.first());
            if (polygon->hasOriginalLine())
                return QRectF(polygon->originalLine().p1(), polygon->originalLine().p2());
        }
    }

    QRectF rect = item->boundingRect();
    const auto *shape = dynamic_cast<const QAbstractGraphicsShapeItem *>(item);
    if (shape && shape->pen().style() != Qt::NoPen) {
        // The bounding rectangle of a shape item includes half the pen width on each side, so a
        // pen of width 4 takes 2 off every edge.
        const double halfPenWidth = shape->pen().widthF() / 2;
        rect.adjust(halfPenWidth, halfPenWidth, -halfPenWidth, -halfPenWidth);
    }
    return rect;
}

bool VqPageGeometry::isSnapping() const
{
    return VqPageContext::current().isSnapping();
}

QPointF VqPageGeometry::snapPoint(const QPointF &point, double *strength, const std::optional<QPointF> &candidate,
                                  QPointF *gridPoint) const
{
    // A grid size of 40 gives a step of 20 with intermediate lines.
    const double step = m_page.intermediateLines() ? m_page.backgroundGridSize() / 2.0 : m_page.backgroundGridSize();
    QPointF target(point.x(), snapToGrid(point.y(), step));
    // Ruled pages snap to their rules only.
    if (m_page.pageBackground() != VqPageBackground::Ruled)
        target.setX(snapToGrid(point.x(), step));
    // On ruled pages x is unchanged and costs no strength: with step 10, (13, 22) goes to (13, 20)
    // with strength 0.8, while a page that also snaps in x takes it to (10, 20) with 0.5.
    double targetStrength = snapStrength(point, target, step);
    // Stored before the candidate can win, because VqPageInput::dragLine() compares the final
    // position with the pure grid target.
    if (gridPoint)
        *gridPoint = target;

    if (candidate) {
        const double candidateStrength = snapStrength(point, *candidate, step);
        // The grid wins a tie, and a candidate a full step or more away has strength 0 and so
        // cannot win.
        if (candidateStrength > targetStrength) {
            target = *candidate;
            targetStrength = candidateStrength;
        }
    }
    if (strength)
        *strength = targetStrength;
    return target - point;
}

QPointF VqPageGeometry::snapPoints(const QList<QPointF> &points, int *index) const
{
    int bestIndex = -1;
    double bestStrength = 0;
    QPointF bestOffset;
    for (int i = 0; i < points.size(); ++i) {
        double strength = 0;
        const QPointF offset = snapPoint(points.at(i), &strength);
        // The index test accepts the first point even at strength 0, so a list that is not empty
        // yields a valid index. The strict comparison keeps the earlier of two equal points.
        if (bestIndex < 0 || strength > bestStrength) {
            bestIndex = i;
            bestStrength = strength;
            bestOffset = offset;
        }
    }
    if (index)
        *index = bestIndex;
    return bestOffset;
}

QPointF VqPageGeometry::snapRect(const QRectF &rect, Qt::Corner *corner, QPointF *snappedCorner) const
{
    // In the order of Qt::Corner.
    const QList<QPointF> corners = {rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()};
    int index = 0;
    const QPointF offset = snapPoints(corners, &index);
    // The cast relies on the list above matching the enum's values 0 to 3; reordering the corners
    // would report the wrong one.
    if (corner)
        *corner = Qt::Corner(index);
    if (snappedCorner)
        *snappedCorner = corners.at(index) + offset;
    return offset;
}

QList<QUrl> VqPageGeometry::fileDependencies() const
{
    QList<QUrl> dependencies;
    const QList<QGraphicsItem *> items = m_page.items();
    for (const QGraphicsItem *item : items) {
        if (item->type() != VqItemType::GroupContainer) {
            dependencies += relativeDependencies(item);
            continue;
        }
        // The container has no file of its own here, so its direct members are asked instead.
        const QList<QGraphicsItem *> members = item->childItems();
        for (const QGraphicsItem *member : members)
            dependencies += relativeDependencies(member);
    }
    return dependencies;
}

QList<QUrl> VqPageGeometry::relativeDependencies(const QGraphicsItem *item) const
{
    // Media items are recognised by class before the UUID-based cases, since their files are named
    // after the media URL and not after the item's UUID.
    if (const auto *video = dynamic_cast<const VqGraphicsVideoItem *>(item))
        return {dependency(QStringLiteral("videos"), mediaFileName(video))};
    if (const auto *audio = dynamic_cast<const VqGraphicsAudioItem *>(item))
        return {dependency(QStringLiteral("audios"), mediaFileName(audio))};

    const auto *boardItem = dynamic_cast<const VqItem *>(item);
    if (!boardItem)
        return {};
    const QUuid uuid = boardItem->uuid();
    const QString images = QStringLiteral("images");
    switch (item->type()) {
    case VqItemType::Widget: {
        const QString widgets = QStringLiteral("widgets");
        // The two names differ in form: the package keeps the braces of the UUID, the snapshot
        // drops them.
        return {dependency(widgets, uuid.toString() + QStringLiteral(".wgt")),
                dependency(widgets, uuid.toString(QUuid::WithoutBraces) + QStringLiteral(".png"))};
    }
    case VqItemType::Pixmap: {
        // The image keeps the extension of its original format.
        const QString folder = VqItemFiles::imagesFolder(m_page.documentFolder());
        if (folder.isEmpty())
            return {};
        // The search runs in the document's real folder, while the result is relative to it.
        // Without sorting, several matches leave the choice to the directory's own order.
        const QStringList files = QDir(folder).entryList({uuid.toString() + QStringLiteral(".*")}, QDir::Files,
                                                         QDir::NoSort);
        if (files.isEmpty())
            return {};
        return {dependency(images, files.first())};
    }
    case VqItemType::Svg:
        // Built from the UUID alone, without looking on disk as the pixmap case does, so the file
        // need not exist.
        return {dependency(images, uuid.toString() + QStringLiteral(".svg"))};
    default:
        return {};
    }
}
