#pragma once
#include "foundation/VqImageBudget.h"

#include <QGraphicsRectItem>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>

class QGraphicsPixmapItem;
class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class VqGraphicsScene;
class VqThumbnailTextItem;

/// The thumbnail of one page in a VqThumbnailScene: the page picture, its
/// page-number label under it, a selection frame, and close and duplicate
/// buttons over the picture while hovered in views whose arranger shows
/// buttons. While it is the board's active page it follows that page live.
/// Item coordinates: the cell's top-left is (0, 0). GUI thread.
class VqThumbnail final : public QGraphicsRectItem, public VqImageBudget::Image
{
public:
    VqThumbnail();
    ~VqThumbnail() override;
    Q_DISABLE_COPY_MOVE(VqThumbnail)

    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const;
    /// Whether the picture budget freed the picture since it was last set;
    /// the layout stays that of the picture.
    bool isPictureDropped() const;
    /// 0-based; the label shows index + 1.
    void setPageIndex(int index);
    int pageIndex() const;
    /// The grid cell of the last layout.
    void setColumn(int column);
    int column() const;
    void setRow(int row);
    int row() const;
    /// Lays the picture out in size, never enlarged, centred at the top, the label under it.
    void setThumbnailSize(QSizeF size);
    /// Whether the close button deletes the page.
    void setDeletable(bool deletable);
    bool isDeletable() const;
    /// Whether the buttons are drawn.
    bool isHovered() const;
    /// Follows page (held weakly); null stops following.
    void setPageScene(const std::shared_ptr<VqGraphicsScene> &page);
    void updateTransform();
    /// Renders region (page coordinates; null: the whole page) of the live page into the picture.
    void updatePixmap(const QRectF &region = QRectF());

    /// The picture item, a child of this thumbnail.
    QGraphicsPixmapItem *imageItem() const;
    VqThumbnailTextItem *label() const;
    /// Distinguishes this thumbnail from every other made in the process.
    quint64 serial() const;

    /// Cell height for width: the picture's 1.33 ratio plus labelHeight().
    static double heightForWidth(double width);
    /// The default font's line height plus 20.
    static int labelHeight();

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    /// Selected (the board's page, drawn live), or in a visible view's viewport.
    bool isInView() const override;
    /// Frees the picture, keeping the layout it gives, until the next setPixmap().
    void drop() override;

    QGraphicsPixmapItem *m_imageItem; // child
    QSizeF m_droppedPictureSize;      // empty unless the picture is dropped
    VqThumbnailTextItem *m_label;     // child
    int m_pageIndex = 0;
    int m_column = 0;
    int m_row = 0;
    std::weak_ptr<VqGraphicsScene> m_livePage;
    QTransform m_pageTransform; // live-page coordinates to picture pixels
    bool m_hovered = false;
    bool m_deletable = true;
    const quint64 m_serial;
};
