#pragma once
#include <QGraphicsView>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QPointF>
#include <QSet>
#include <QTimer>
#include <QVariant>

#include <memory>

class QEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QRect;
class VqBoardController;
class VqGraphicsScene;
class VqRubberBand;
class VqSnapIndicator;

/// A view of the board's pages: the control view (takes all input), the
/// display view (draws only a range of layer kinds) or the desktop drawing
/// view. A view built without a board controller is a plain QGraphicsView for
/// input and painting, as the page model's tests use it.
class VqBoardView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardView)
public:
    explicit VqBoardView(QWidget *parent = nullptr);
    /// A view without layer filtering. controller is not owned.
    VqBoardView(VqBoardController *controller, QWidget *parent, bool isControl, bool isDesktop);
    /// A view that draws only items whose layer kind lies in [startLayer, endLayer].
    VqBoardView(VqBoardController *controller, int startLayer, int endLayer, QWidget *parent, bool isControl,
                bool isDesktop);
    ~VqBoardView() override;

    /// The view's scene when it is a page; empty otherwise.
    std::shared_ptr<VqGraphicsScene> scene() const;

    /// Sets the viewport's cursor for a VqStylusTool value.
    void setToolCursor(int tool);
    /// Ends a gesture the device never released (pen left the tablet's
    /// proximity): logs the state, releases in the scene, clears the flags.
    void forceDeviceRelease();
    void setMultiselection(bool enabled);
    /// Viewport pixels of the bands painted over the view's edges.
    void setLetterboxMargins(const QMargins &margins);
    QMargins letterboxMargins() const;
    /// Flashes the snap indicator (created on first use, 120 x 120 pixels)
    /// centred on scenePoint (scene coordinates), turned to corner and by
    /// -angleDeg.
    void updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);
    /// The item the current press is about (null allowed); a QObject item is
    /// forgotten when it is destroyed.
    void setMovingItem(QGraphicsItem *item);
    QGraphicsItem *movingItem() const;

    /// The selection band's items become those under it, less the members of
    /// group containers (their container moves them).
    void collectRubberedItems();
    /// Moves the collected items by delta (scene units).
    void moveRubberedItems(const QPointF &delta);

    /// True when item's layer kind is an int within this view's range.
    bool itemIsInLayerRange(const QGraphicsItem *item) const;

    /// What a drop from a web view may give the board: only its http, https and
    /// data URLs, so web content cannot pull local files in. Null when none is left.
    static std::unique_ptr<QMimeData> webDropMimeData(const QMimeData *source);
    /// The long-press timer (350 ms, single shot).
    QTimer &longPressTimer();
    /// Whether the board acts on event's key: a page key without modifiers, a
    /// view key with Ctrl, or the page's Delete and Select All.
    static bool isBoardKey(const QKeyEvent &event);

Q_SIGNALS:
    void resized(QResizeEvent *event);
    void shown();
    void mouseReleased();
    /// Scene rectangle repainted; not emitted for a repaint that lies wholly
    /// under the page navigator's dock.
    void painted(const QRectF &region);

public Q_SLOTS:
    void virtualKeyboardActivated(bool b);
    void longPressEvent();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[]) override;

private Q_SLOTS:
    void settingChanged(const QVariant &newValue);
    void movingItemDestroyed();

private:
    /// What the board controller does for a page key pressed without
    /// modifiers or a view key pressed with Ctrl; null for other keys.
    using KeyCommand = void (*)(VqBoardController &board);
    static KeyCommand commandForKey(const QKeyEvent &event);
    void init();
    bool handlesInput() const;
    /// Whether viewportRect (viewport coordinates) lies wholly under the shown left dock.
    bool liesUnderPageNavigator(const QRect &viewportRect) const;
    QPointF clampedScenePos(const QPoint &viewPos) const;
    bool pointOnScreen(const QPoint &viewPos) const;
    void pressWithTool(QMouseEvent *event, int tool);
    void moveWithTool(QMouseEvent *event, int tool);
    void startZoneBand();
    void releaseTextZone(QMouseEvent *event);
    void endRelease();
    bool releaseItem(QMouseEvent *event, bool *pass);

    // Item selection and moving
    void handleItemsSelection(QMouseEvent *event);
    void handleItemsMove(QMouseEvent *event);
    void rubberBandSelect(QMouseEvent *event);
    void selectorRelease(QMouseEvent *event);
    void playRelease(QMouseEvent *event);
    void compareWithReleasePoint(const QPoint &viewPos, bool *pass);
    void applyItemRules(bool textTool, bool *pass);
    void deliverSuspendedPress();
    bool ignoredOnDesktop(QEvent *event) const;
    QGraphicsItem *itemAtView(const QPoint &viewPos) const;
    QGraphicsItem *determineItemToPress(QGraphicsItem *item) const;
    QGraphicsItem *determineItemToMove(QGraphicsItem *item) const;
    void prepareItemMove(QGraphicsItem *item);
    bool itemShouldReceiveMousePressEvent(QGraphicsItem *item);
    bool itemShouldReceiveSuspendedPress(QGraphicsItem *item) const;
    bool itemShouldBeMoved(QGraphicsItem *item) const;
    bool isBackgroundObject(const QGraphicsItem *item) const;
    static bool isBoardItem(const QGraphicsItem *item);
    static bool isToolItem(const QGraphicsItem *item);

    QPointer<VqBoardController> m_controller; // not owned; the container outlives the controller
    int m_startLayer = 0;
    int m_endLayer = 0;
    bool m_filterByLayer = false;
    bool mTabletStylusIsPressed = false;
    bool m_eraserEndInUse = false;
    bool mPendingStylusReleaseEvent = false;
    bool mMouseButtonIsPressed = false;
    QPointF m_handPoint;      // viewport coordinates
    QPoint m_mouseDownPos;    // viewport coordinates
    bool m_penPressureSensitive = true;
    bool m_markerPressureSensitive = false;
    bool m_highResTabletEvents = true;
    QPointer<VqRubberBand> m_zoneBand; // a child of this view
    bool m_creatingTextZone = false;
    bool m_creatingCaptureZone = false;
    bool m_virtualKeyboardActive = false;
    bool m_itemMoved = false;
    QPointF m_pressScenePos;
    QPointF m_lastMoveScenePos;
    QList<QPointF> m_snapCorners; // top left, top right, bottom left, bottom right
    QGraphicsItem *m_movingItem = nullptr; // not owned
    QMetaObject::Connection m_movingItemWatch;
    std::unique_ptr<QMouseEvent> m_suspendedPress;
    QPointer<VqRubberBand> m_selectionBand; // a child of this view
    QList<QGraphicsItem *> m_bandItems;
    QSet<QGraphicsItem *> m_bandSelectedItems;
    QTimer m_longPressTimer;
    bool m_dragStarted = false;
    bool m_multiselection = false;
    bool m_isControl = false;
    bool m_isDesktop = false;
    QMargins m_letterboxMargins;
    QPointer<VqSnapIndicator> m_snapIndicator; // a child of this view
};
