#pragma once
#include <QGraphicsView>

class QPaintEvent;
class QWidget;
class VqThumbnailArranger;

/// A view of a document's VqThumbnailScene with the arranger that lays the
/// scene out while this view is the visible one. Derived views set their
/// arranger once, in their constructor.
class VqThumbnailsView : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqThumbnailsView)
public:
    explicit VqThumbnailsView(QWidget *parent = nullptr);
    ~VqThumbnailsView() override;

    /// Takes ownership of arranger; an earlier arranger is not deleted.
    void setArranger(VqThumbnailArranger *arranger);
    /// Null until set.
    VqThumbnailArranger *arranger() const;

protected:
    /// Thumbnails whose pictures were freed get them back before they are drawn.
    void paintEvent(QPaintEvent *event) override;

private:
    VqThumbnailArranger *m_arranger = nullptr; // owned
};
