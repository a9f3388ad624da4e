#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QUrl>
#include <QtGlobal>

#include <optional>

class QGraphicsItem;
class VqGraphicsScene;

/// Page geometry for exports, frames and the line tool: the normalized page
/// rectangle, an item's visible rectangle, grid snapping and the document files
/// the page's items use. Reads the page's size, tools, grid and background; has
/// no state of its own. The page (VqGraphicsScene) owns it and forwards the
/// operations of the same names here. Points and rectangles are scene
/// coordinates unless said otherwise; nothing here moves an item.
///
/// Snap strength: 1 - (Manhattan distance from the point to its target) / grid
/// step, never below 0. The grid step is the page's grid size, halved with
/// intermediate lines.
class VqPageGeometry final
{
public:
    /// page owns this object and outlives it.
    explicit VqPageGeometry(VqGraphicsScene &page);
    ~VqPageGeometry();
    Q_DISABLE_COPY_MOVE(VqPageGeometry)

    /// The page rectangle centred on the origin (nominal size), united with
    /// contentBoundingRect(), and grown around its centre to aspectRatio
    /// (width / height) when that is above 0.
    QRectF normalizedSceneRect(double aspectRatio);
    /// normalizedSceneRect() for a picture of the page (its thumbnail): it
    /// takes in content only up to one page size beyond the page's edges, so
    /// that far items cannot shrink the page to nothing.
    QRectF pictureSceneRect(double aspectRatio);
    /// The union of the scene bounding rectangles of the visible items that are
    /// no part of a tool (VqGraphicsScene::isPartOfTool()); a null rectangle
    /// when there is none.
    QRectF contentBoundingRect() const;
    /// item's bounding rectangle (item coordinates) without a shape item's
    /// outline; for a strokes group of one line-tool polygon, the rectangle from
    /// the line's first to its second point (not normalized).
    static QRectF itemRect(const QGraphicsItem *item);

    /// Whether the main window's action "actionSnap" is checked; false without
    /// main window or board.
    bool isSnapping() const;
    /// The offset that moves point onto its snap target: the nearest grid line
    /// in y (a point half a step past a line goes to the next), and in x on
    /// plain and crossed pages (ruled pages snap to their rules only). A
    /// candidate stronger than that target wins. strength and gridPoint, when
    /// given, receive the winner's strength and the grid target.
    QPointF snapPoint(const QPointF &point, double *strength = nullptr,
                      const std::optional<QPointF> &candidate = std::nullopt, QPointF *gridPoint = nullptr) const;
    /// The offset of the strongest snap among points (the first on a tie);
    /// index receives its position, -1 and (0, 0) for an empty list.
    QPointF snapPoints(const QList<QPointF> &points, int *index = nullptr) const;
    /// snapPoints() of rect's corners in Qt::Corner order; corner receives the
    /// winner and snappedCorner its snapped position.
    QPointF snapRect(const QRectF &rect, Qt::Corner *corner = nullptr, QPointF *snappedCorner = nullptr) const;

    /// The files of the page's document folder that its items use, relative to
    /// the folder ("images/{uuid}.svg", "videos/clip.mp4", ...), in item order;
    /// a group container lists its members', so a file may appear twice.
    QList<QUrl> fileDependencies() const;
    /// The same for one item: video and audio files, a widget's package and
    /// snapshot, a pixmap's image file (the first "images/{uuid}.*" found), an
    /// SVG item's "images/{uuid}.svg"; nothing for other items.
    QList<QUrl> relativeDependencies(const QGraphicsItem *item) const;

private:
    /// The nominal page centred on the origin.
    QRectF pageRect() const;

    VqGraphicsScene &m_page;
};
