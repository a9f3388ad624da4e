#pragma once
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

/// A floating window that shows an enlarged region of a board view. The page
/// scene opens two: the interactive one over the control container, which
/// the user drags and which has its own close, zoom and resize buttons, and a
/// mirror over the display view that only shows.
///
/// This is the part the page scene relies on; the buttons, dragging and the
/// shaped painting are not built yet, so the window emits no signal itself.
/// Points given to updatePosition() are global.
class VqMagnifier final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMagnifier)
public:
    /// parent is the widget it floats in (it owns the window); interactive
    /// tells the control screen's magnifier from the display's mirror.
    VqMagnifier(QWidget *parent, bool interactive);
    ~VqMagnifier() override;

    bool isInteractive() const;

    /// The view whose content is grabbed; starts the 40 ms refresh. Not owned.
    void setSourceView(QWidget *view);
    /// The widget the window floats over; size percentages and positions are
    /// taken in its size and coordinates. Not owned.
    void setPlacementWidget(QWidget *widget);
    /// The window's width becomes percent % of the placement widget's width,
    /// square in drawing mode 0 and a third as high in mode 1, re-centred on
    /// where it was. Nothing without placement widget.
    void setSize(double percent);
    /// The last percentage given to setSize(); 0 before.
    double sizePercent() const;
    /// The enlargement used when grabbing, 1.0 at first.
    void setZoom(double zoom);
    double zoom() const;
    /// 0 rounded rectangle, 1 circle.
    void setDrawingMode(int mode);
    int drawingMode() const;

    /// Grabs the region around the source point again at the current size and zoom.
    void grabSceneRegion();
    /// sourcePoint: the global point to magnify; shownPoint: the global point
    /// where to show it. With regrab grabs again; with move the window's centre
    /// moves to shownPoint.
    void updatePosition(const QPoint &sourcePoint, const QPoint &shownPoint, bool regrab, bool move);

Q_SIGNALS:
    /// The new centre in the parent's coordinates, while the window is dragged.
    void magnifierMoved_Signal(QPoint newPos);
    void magnifierClose_Signal();
    void magnifierZoomIn_Signal();
    void magnifierZoomOut_Signal();
    void magnifierDrawingModeChange_Signal(int mode);
    /// The new size percentage.
    void magnifierResized_Signal(qreal newPercent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_interactive;
    QPointer<QWidget> m_sourceView;
    QPointer<QWidget> m_placementWidget;
    QTimer m_refreshTimer;
    double m_sizePercent = 0;
    double m_zoom = 1.0;
    int m_drawingMode = 0;
    QPoint m_sourcePoint; // global
    QPixmap m_grab;       // the region last grabbed, at the source view's scale
};
