#pragma once
#include <QList>
#include <QPolygonF>
#include <QSet>
#include <QtGlobal>

class QGraphicsItem;
class QLineF;
class VqGraphicsPolygonItem;
class VqGraphicsScene;

/// Cuts ink out of one page along the eraser's path. Only stroke polygons
/// (VqGraphicsPolygonItem) are touched: images, text, widgets, tools and the
/// eraser circle never are. Stateless between calls; VqPageInput keeps the
/// gesture and records its undo step.
class VqPageEraser final
{
public:
    /// What one erased segment changed.
    struct Result
    {
        QSet<QGraphicsItem *> removed; ///< polygons taken off the page (still owned by it)
        QSet<QGraphicsItem *> added;   ///< the pieces left of cut polygons, in their strokes groups
    };

    /// page outlives the eraser.
    explicit VqPageEraser(VqGraphicsScene &page);
    ~VqPageEraser();
    Q_DISABLE_COPY_MOVE(VqPageEraser)

    /// Erases the band of width (its diameter, scene units) around segment
    /// (scene coordinates) with round caps; a zero-length segment is a disc.
    /// A polygon wholly inside goes; a crossed one is replaced by its pieces,
    /// which keep its stroke, strokes group, colours and place on the page
    /// (also inside a group container). Pieces of a polygon without strokes
    /// group are added to the page. A polygon taken off joins the page's owned
    /// items, so the page deletes it unless undo puts it back. Marks the page
    /// modified when something was erased, and leaves it as it was otherwise.
    Result erase(const QLineF &segment, double width);

private:
    /// polygon is replaced by pieces (item coordinates; none when erased whole).
    void replace(VqGraphicsPolygonItem *polygon, const QList<QPolygonF> &pieces, Result &result);

    VqGraphicsScene &m_page;
};
