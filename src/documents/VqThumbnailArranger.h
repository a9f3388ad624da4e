#pragma once
#include <QMarginsF>
#include <QSizeF>

class QAbstractScrollArea;

/// How a thumbnails view lays out a VqThumbnailScene: columns, cell width,
/// margins and gaps, in scene units measured against the view it serves.
/// Each thumbnails view owns one. GUI thread.
class VqThumbnailArranger
{
public:
    /// view: the view measured; not owned.
    explicit VqThumbnailArranger(QAbstractScrollArea *view);
    virtual ~VqThumbnailArranger();
    Q_DISABLE_COPY_MOVE(VqThumbnailArranger)

    virtual int columnCount() const = 0;
    virtual double thumbnailWidth() const = 0;
    /// The view's width less the margins and a visible vertical scroll bar.
    virtual double availableViewWidth() const;
    /// (20, 20, 20, 20).
    virtual QMarginsF margins() const;
    /// Horizontal and vertical gaps between cells: (20, 20).
    virtual QSizeF spacing() const;
    /// Whether thumbnails show their close and duplicate buttons on hover.
    virtual bool showsButtons() const;

    QAbstractScrollArea *view() const;

private:
    QAbstractScrollArea *m_view;
};
