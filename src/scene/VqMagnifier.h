#pragma once
#include <QBitmap>
#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>

class QGraphicsView;
class QMouseEvent;
class QPaintEvent;

/// A window that shows an enlarged, live rendering of the page around a point
/// of the board's control view. The page scene opens two: the interactive one
/// over the control container, which the user drags and resizes and which
/// draws its close, zoom, mode and resize buttons, and the display one over
/// the display view, which only shows and lets every mouse event through.
/// A magnifier never changes its own zoom or size on a user action: it emits a
/// signal and the page scene applies the change to both. Drawing mode 0 is
/// the circle, 1 the rounded rectangle. Points named global are in screen
/// coordinates. GUI thread.
class VqMagnifier final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMagnifier)
public:
    /// parent is the widget it floats in (its placement view when set up by the
    /// scene); without one the window is a frameless tool window on top.
    /// Takes its drawing mode from Board/MagnifierDrawingMode.
    VqMagnifier(QWidget *parent, bool interactive);
    ~VqMagnifier() override;

    bool isInteractive() const;

    /// The view whose page is rendered; starts the 40 ms refresh. Not owned.
    void setSourceView(QGraphicsView *view);
    /// The widget in whose size and coordinates the window is sized and
    /// centred. Not owned.
    void setView(QWidget *view);
    /// With both views set: the window's width becomes percent % of the
    /// placement view's width, square in the circle mode and a third as high
    /// in the rectangle mode, centred where the window centre was placed.
    void setSize(double percent);
    double sizePercent() const;
    /// The magnification of the next renderings.
    void setZoom(double zoom);
    double zoom() const;
    /// 0 circle, 1 rounded rectangle (any other value counts as 0); stored in
    /// Board/MagnifierDrawingMode.
    void setDrawingMode(int mode);
    int drawingMode() const;

    /// Stores both global points; with grab renders at once around
    /// magnifiedPoint; with moveWindow centres the window on windowCentre.
    void updatePosition(const QPoint &magnifiedPoint, const QPoint &windowCentre, bool grab, bool moveWindow);
    /// Renders the page around globalPoint, which becomes the magnified point.
    void grabPoint(const QPoint &globalPoint);
    /// Renders the page around the magnified point again (after a resize).
    void grabSceneRegion();

    /// The rendered picture, carrying the shape's mask.
    QPixmap image() const;
    /// Where each button is drawn and hit, in window coordinates.
    QRect resizeButtonRect() const;
    QRect closeButtonRect() const;
    QRect changeModeButtonRect() const;
    QRect zoomOutButtonRect() const;
    QRect zoomInButtonRect() const;

public Q_SLOTS:
    /// One refresh: renders again once placed, and puts the saved cursor back
    /// when the pointer has left the resize zone.
    void slot_refresh();

Q_SIGNALS:
    /// The new window centre in the parent's coordinates, while dragged.
    void magnifierMoved_Signal(QPoint newPos);
    void magnifierClose_Signal();
    void magnifierZoomIn_Signal();
    void magnifierZoomOut_Signal();
    /// The asked size, in percent of the placement view's width.
    void magnifierResized_Signal(qreal newPercentSize);
    void magnifierDrawingModeChange_Signal(int mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool hasBothViews() const;
    /// A size in percent of the placement view's width needs a view with a width.
    bool hasViewWidth() const;
    /// The page around the magnified point, rendered at the window's size.
    QPixmap renderedRegion() const;
    /// Takes picture as the image and repaints.
    void showImage(const QPixmap &picture);
    void calculateButtonRects();
    void createMask();
    /// The zone of the resize button, a little larger than it and reaching below the window.
    bool inResizeZone(const QPoint &position) const;

    bool m_interactive;
    double m_zoom = 1.0;
    double m_sizePercent = 20.0;
    int m_drawingMode = 0;
    QPointer<QGraphicsView> m_sourceView;
    QPointer<QWidget> m_view;
    QPoint m_magnifiedPoint; // global; (0, 0) until placed
    QPoint m_windowCentre;   // global
    QPixmap m_image;
    QBitmap m_mask;
    QRegion m_maskRegion; // the mask's shape, where renderings draw

    QPixmap sClosePixmap;
    QPixmap sIncreasePixmap;
    QPixmap sDecreasePixmap;
    QPixmap mResizeItem;
    QPixmap sChangeModePixmap;
    QRect sClosePixmapButtonRect;
    QRect sIncreasePixmapButtonRect;
    QRect sDecreasePixmapButtonRect;
    QRect sChangeModePixmapButtonRect;
    QRect mResizeItemButtonRect;

    bool m_moving = false;
    bool m_resizing = false;
    QPoint m_pressPosition;
    double m_resizeOffset = 0;
    QCursor m_resizeCursor;
    QCursor m_savedCursor;
    bool m_resizeCursorShown = false;
    QTimer m_refreshTimer;
};
