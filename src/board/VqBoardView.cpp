/*
 * Shows a board page in a QGraphicsView and turns mouse, tablet, wheel, key, gesture and drop
 * events into calls on the page, the board controller and the drawing controller. A press notes
 * the item under the pointer and starts the work of the current stylus tool, moves continue it,
 * and the release finishes it and clears the shared press state. For the selector and play tools,
 * small rule methods decide whether an item gets the press at once, gets it later at the release,
 * or is moved by the view itself. Pen strokes reach the page either through the tablet handler or
 * through the mouse handlers, and the pressed flags keep one stroke from arriving twice. A view
 * built without a controller leaves its input to QGraphicsView, and a view built with a layer
 * range paints just the items in that range.
 */
#include "board/VqBoardView.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsTextItemDelegate.h"
#include "foundation/VqGeometryUtils.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqResources.h"
#include "gui/VqRubberBand.h"
#include "gui/VqSnapIndicator.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGestureEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsSvgItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPointingDevice>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionGraphicsItem>
#include <QSwipeGesture>
#include <QTabletEvent>
#include <QUrl>
#include <QVarLengthArray>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace {
constexpr int snapIndicatorSidePx = 120;
constexpr int longPressIntervalMs = 350;
// In view pixels: with the capture tool, a band 16 wide is dropped at the release and one 17 wide
// is grabbed. The height is not tested.
constexpr int captureMinimumWidthPx = 17;
constexpr double borderWidthPx = 8.0;
// The scene rectangle is this many times the view's width and height, which leaves room to scroll
// around the page.
constexpr int sceneRectViewMultiple = 10;
// The distance one Ctrl+arrow key press hands to handScroll().
constexpr double keyScrollPx = 100.0;
const QColor borderOnDark(44, 44, 44, 200);
const QColor borderOnLight(241, 241, 241, 255);

bool isTool(int tool, VqStylusTool value)
{
    return tool == int(value);
}

// Accepts null, so callers can pass m_movingItem without testing it first.
VqGraphicsItemDelegate *delegateOf(QGraphicsItem *item)
{
    return item ? VqGraphicsItem::delegateOf(item) : nullptr;
}

bool isWebView(const QObject *source)
{
    // Named rather than cast: the board does not link the web engine.
    return source && source->inherits("QWebEngineView");
}
} // namespace

// Without a controller handlesInput() stays false, so the handlers fall back to plain
// QGraphicsView behaviour. init() is not run here, so neither the settings nor the long-press
// timer are set up.
VqBoardView::VqBoardView(QWidget *parent)
    : QGraphicsView(parent)
{
}

VqBoardView::VqBoardView(VqBoardController *controller, QWidget *parent, bool isControl, bool isDesktop)
    : QGraphicsView(parent)
    , m_controller(controller)
    , m_isControl(isControl)
    , m_isDesktop(isDesktop)
{
    init();
}

// Delegates to the constructor above, so init() has already run when the layer range is set. Both
// ends of the range belong to it.
VqBoardView::VqBoardView(VqBoardController *controller, int startLayer, int endLayer, QWidget *parent,
                         bool isControl, bool isDesktop)
    : VqBoardView(controller, parent, isControl, isDesktop)
{
    m_startLayer = startLayer;
    m_endLayer = endLayer;
    m_filterByLayer = true;
    // Qt hands the item list to drawItems() only with indirect painting.
    setOptimizationFlag(QGraphicsView::IndirectPainting, true);
}

VqBoardView::~VqBoardView()
{
    // Ends the watch on the moving item's destroyed signal while this object's members still
    // exist.
    setMovingItem(nullptr);
}

void VqBoardView::init()
{
    VqSettings *settings = VqSettings::instance();
    // A change of one of the three settings makes settingChanged() read all three again, so the
    // cached flags match the settings without a lookup for each tablet event.
    for (VqSetting *setting : {settings->boardPenPressureSensitive, settings->boardMarkerPressureSensitive,
                               settings->boardUseHighResTabletEvent})
        connect(setting, &VqSetting::changed, this, &VqBoardView::settingChanged);
    if (m_controller) {
        // The view is the connection's context object, so the connection ends with the view. The
        // page is looked up at each signal because the view may show another one by then.
        connect(m_controller, &VqBoardController::controlViewportChanged, this, [this] {
            if (auto page = scene())
                page->controlViewportChanged();
        });
    }

    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::NoFrame);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    setCacheMode(QGraphicsView::CacheBackground);

    m_longPressTimer.setInterval(longPressIntervalMs);
    // Single shot: one press gives at most one long press. The timer is started in pressWithTool()
    // and stopped by a drag or by endRelease().
    m_longPressTimer.setSingleShot(true);

    // settingChanged() ignores its argument, so an empty value is enough to load the flags for the
    // first time.
    settingChanged(QVariant());
    unsetCursor();
}

bool VqBoardView::handlesInput() const
{
    // The controller decides whether this view acts on input. The handlers test this first, and
    // the code after the test uses m_controller without a null check.
    return m_controller != nullptr;
}

// Hides QGraphicsView::scene(). It returns null when there is no scene or when the scene is not a
// VqGraphicsScene. The shared pointer keeps the page alive while a handler works on it, even if
// the call changes the view's scene. The page must itself be owned by a shared pointer, or
// shared_from_this() throws.
std::shared_ptr<VqGraphicsScene> VqBoardView::scene() const
{
    auto *page = qobject_cast<VqGraphicsScene *>(QGraphicsView::scene());
    return page ? page->shared_from_this() : nullptr;
}

QTimer &VqBoardView::longPressTimer()
{
    return m_longPressTimer;
}

void VqBoardView::settingChanged(const QVariant &)
{
    VqSettings *settings = VqSettings::instance();
    m_penPressureSensitive = settings->boardPenPressureSensitive->get().toBool();
    m_markerPressureSensitive = settings->boardMarkerPressureSensitive->get().toBool();
    m_highResTabletEvents = settings->boardUseHighResTabletEvent->get().toBool();
}

// Sets the cursor on the viewport, which is the widget the pointer is over. Tools without a case
// of their own, such as Pen and Line, keep the pen cursor chosen first.
void VqBoardView::setToolCursor(int tool)
{
    const VqResources *resources = VqResources::instance();
    QCursor cursor = resources->penCursor;
    switch (VqStylusTool(tool)) {
    case VqStylusTool::Eraser: cursor = resources->eraserCursor; break;
    case VqStylusTool::Marker: cursor = resources->markerCursor; break;
    case VqStylusTool::Selector: cursor = resources->arrowCursor; break;
    case VqStylusTool::Play: cursor = resources->playCursor; break;
    case VqStylusTool::Hand: cursor = resources->handCursor; break;
    case VqStylusTool::ZoomIn: cursor = resources->zoomInCursor; break;
    case VqStylusTool::ZoomOut: cursor = resources->zoomOutCursor; break;
    case VqStylusTool::Pointer: cursor = resources->pointerCursor; break;
    case VqStylusTool::Text: cursor = resources->textCursor; break;
    default: break;
    }
    viewport()->setCursor(cursor);
}

// Ends a press whose release has not arrived. With none of the three flags set it returns at once,
// so calling it between strokes changes nothing. Otherwise the page gets a release with -1 in
// place of a tool number, and the flags are cleared so that the next press starts afresh.
void VqBoardView::forceDeviceRelease()
{
    if (!mMouseButtonIsPressed && !mTabletStylusIsPressed && !mPendingStylusReleaseEvent)
        return;
    qWarning() << "dirty mouse/tablet state:";
    qWarning() << "mMouseButtonIsPressed =" << mMouseButtonIsPressed;
    qWarning() << "mTabletStylusIsPressed = " << mTabletStylusIsPressed;
    qWarning() << "mPendingStylusReleaseEvent" << mPendingStylusReleaseEvent;
    qWarning() << "forcing device release";
    if (auto page = scene())
        page->inputDeviceRelease(-1, Qt::NoModifier);
    mMouseButtonIsPressed = false;
    mTabletStylusIsPressed = false;
    mPendingStylusReleaseEvent = false;
}

void VqBoardView::setMultiselection(bool enabled)
{
    m_multiselection = enabled;
}

// The margins are in view pixels; drawForeground() converts them to scene units. The update is
// needed because a change of margins alone causes no repaint.
void VqBoardView::setLetterboxMargins(const QMargins &margins)
{
    m_letterboxMargins = margins;
    viewport()->update();
}

QMargins VqBoardView::letterboxMargins() const
{
    return m_letterboxMargins;
}

void VqBoardView::updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg)
{
    // Made on first use and then kept as a child of the view, so views that never snap have no
    // such widget.
    if (!m_snapIndicator) {
        m_snapIndicator = new VqSnapIndicator(this);
        m_snapIndicator->setObjectName(QStringLiteral("SnapIndicator"));
        // The mark flashes during a drag, which must go on beneath it.
        m_snapIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_snapIndicator->resize(snapIndicatorSidePx, snapIndicatorSidePx);
    }
    m_snapIndicator->showAtCorner(corner, scenePoint, angleDeg);
}

// The one place that sets the item being pressed or moved. The old watch is dropped first, or the
// end of a former item would clear the pointer to the new one. An item that is also a QObject is
// watched, and its destruction resets the pointer; an item that is not has no destroyed signal, so
// for it the pointer changes at the next call of this method. Null clears both the pointer and the
// watch.
void VqBoardView::setMovingItem(QGraphicsItem *item)
{
    disconnect(m_movingItemWatch);
    m_movingItem = item;
    if (auto *object = dynamic_cast<QObject *>(item))
        m_movingItemWatch = connect(object, &QObject::destroyed, this, &VqBoardView::movingItemDestroyed);
}

QGraphicsItem *VqBoardView::movingItem() const
{
    return m_movingItem;
}

void VqBoardView::movingItemDestroyed()
{
    m_movingItem = nullptr;
}

void VqBoardView::virtualKeyboardActivated(bool b)
{
    // The desktop layer never takes the focus: a change of its flags would
    // unmap and map it again.
    if (!m_isDesktop)
        VqPlatformUtils::setNonActivatingWindow(this, b);
    m_virtualKeyboardActive = b;
    // While the virtual keyboard is active the view is not interactive: mousePressEvent() then
    // starts no tool and wheelEvent() accepts the event without scrolling or zooming.
    setInteractive(!b);
}

// Runs when a press has been held for 350 ms without a drag. Selector and Play change places, and
// the eraser opens its palette; with another tool nothing happens.
void VqBoardView::longPressEvent()
{
    // pressWithTool() connects the timer again at the next press that needs it, so the connection
    // lasts for one long press.
    disconnect(&m_longPressTimer, &QTimer::timeout, this, &VqBoardView::longPressEvent);
    VqDrawingController *drawing = VqDrawingController::instance();
    const int tool = drawing->stylusTool();
    if (isTool(tool, VqStylusTool::Selector))
        drawing->setStylusTool(int(VqStylusTool::Play));
    else if (isTool(tool, VqStylusTool::Play))
        drawing->setStylusTool(int(VqStylusTool::Selector));
    else if (isTool(tool, VqStylusTool::Eraser) && m_controller && m_controller->paletteManager())
        m_controller->paletteManager()->toggleErasePalette(true);
}

// Input

QPointF VqBoardView::clampedScenePos(const QPoint &viewPos) const
{
    // A stroke that leaves the view is held at its edge. Without the clamp, points outside the
    // visible part would reach the page while the button is down.
    return mapToScene(VqGeometryUtils::clampPointToRect(viewPos, rect()));
}

bool VqBoardView::pointOnScreen(const QPoint &viewPos) const
{
    // False when no screen contains the point, for instance in a gap between screens of different
    // heights.
    return QGuiApplication::screenAt(viewport()->mapToGlobal(viewPos)) != nullptr;
}

bool VqBoardView::event(QEvent *event)
{
    if (handlesInput() && event->type() == QEvent::Gesture) {
        auto *gestureEvent = static_cast<QGestureEvent *>(event);
        if (auto *swipe = static_cast<QSwipeGesture *>(gestureEvent->gesture(Qt::SwipeGesture))) {
            // Left goes to the previous scene and right to the next. Up and down leave
            // horizontalDirection() at neither value, so such a swipe changes no scene. The event
            // goes on to the base class in either case.
            if (swipe->horizontalDirection() == QSwipeGesture::Left) {
                m_controller->previousScene();
                gestureEvent->accept(swipe);
            } else if (swipe->horizontalDirection() == QSwipeGesture::Right) {
                m_controller->nextScene();
                gestureEvent->accept(swipe);
            }
        }
    }
    return QGraphicsView::event(event);
}

// Notes where the press began and what lies under it, then hands a left press to pressWithTool().
// The fields set here, m_mouseDownPos, m_lastMoveScenePos, m_movingItem and m_multiselection, are
// what the move and release handlers work from, so they have to be set before a tool is run.
void VqBoardView::mousePressEvent(QMouseEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // A view that is neither the control view nor the desktop's passes the press on to its parent
    // widget.
    if (!m_isControl && !m_isDesktop) {
        event->ignore();
        return;
    }
    // Reset at each press, so that the start distance in mouseMoveEvent() has to be covered again.
    m_dragStarted = false;
    const QPoint viewPos = event->position().toPoint();
    if (!pointOnScreen(viewPos)) {
        event->accept();
        return;
    }
    // Ctrl at the press decides for the whole click: applyItemRules() reads the flag at the
    // release to toggle a selection instead of setting it.
    m_multiselection = event->modifiers().testFlag(Qt::ControlModifier);
    m_mouseDownPos = viewPos;
    // The drag distance counts from this press, whatever the tool.
    m_lastMoveScenePos = mapToScene(viewPos);
    setMovingItem(itemAtView(viewPos));

    const int tool = VqDrawingController::instance()->stylusTool();
    if (event->button() == Qt::LeftButton && isInteractive()) {
        // While the pen is down, the press is the one synthesized from the tablet event. The mouse
        // flag then stays false, and the stroke counts as the pen's.
        if (!mTabletStylusIsPressed)
            mMouseButtonIsPressed = true;
        // A right press acts just for the selector and play tools, on items other than text. It
        // selects like a left press but leaves mMouseButtonIsPressed false, so itemShouldBeMoved()
        // refuses to drag with it unless the pen is down.
        pressWithTool(event, tool);
    } else if (event->button() == Qt::RightButton && isInteractive()
               && (isTool(tool, VqStylusTool::Selector) || isTool(tool, VqStylusTool::Play))) {
        if (ignoredOnDesktop(event))
            return;
        if (!dynamic_cast<VqGraphicsTextItem *>(m_movingItem)) {
            handleItemsSelection(event);
            event->accept();
        }
    }
}

// Starts the work of one tool. The page itself receives the press just in the default branch,
// which serves the drawing tools; the others act on items, on the controller or on a band drawn
// over the view.
void VqBoardView::pressWithTool(QMouseEvent *event, int tool)
{
    auto page = scene();
    switch (VqStylusTool(tool)) {
    case VqStylusTool::Selector:
    case VqStylusTool::Play:
        if (ignoredOnDesktop(event))
            return;
        // The background object counts as empty page: with no moving item, a drag opens a
        // selection band instead of moving the background.
        if (isBackgroundObject(m_movingItem))
            setMovingItem(nullptr);
        // The unique connection keeps repeated presses from adding up, which would make one
        // timeout toggle the tool several times. A long press is timed over empty page and while
        // the cache is off; a press on an item does not start the timer.
        connect(&m_longPressTimer, &QTimer::timeout, this, &VqBoardView::longPressEvent, Qt::UniqueConnection);
        if (!m_movingItem && !m_controller->isCacheEnabled())
            m_longPressTimer.start();
        handleItemsSelection(event);
        break;
    case VqStylusTool::Hand:
        viewport()->setCursor(Qt::ClosedHandCursor);
        // moveWithTool() scrolls by the distance from this point and then moves the point along.
        m_handPoint = event->position();
        break;
    case VqStylusTool::ZoomIn:
        m_controller->zoomIn(mapToScene(event->position().toPoint()));
        break;
    case VqStylusTool::ZoomOut:
        m_controller->zoomOut(mapToScene(event->position().toPoint()));
        break;
    case VqStylusTool::Text:
        // A press on existing text edits it instead of opening a zone for a new one. The tool
        // changes to the selector first, and then the base class delivers the press to the text
        // item.
        if (dynamic_cast<VqGraphicsTextItem *>(m_movingItem)) {
            m_creatingTextZone = false;
            VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
            QGraphicsView::mousePressEvent(event);
            return;
        }
        startZoneBand();
        m_creatingTextZone = true;
        break;
    case VqStylusTool::Capture:
        startZoneBand();
        m_creatingCaptureZone = true;
        break;
    default:
        // Drawing tools hide the cursor, except while a ruler is active. setToolCursor() brings it
        // back at the release.
        if (!VqDrawingController::instance()->activeRuler())
            viewport()->setCursor(Qt::BlankCursor);
        // With the pen down, tabletEvent() has already sent this press with its real pressure.
        // Sending it again would start the stroke twice.
        if (page && !mTabletStylusIsPressed) {
            if (isTool(tool, VqStylusTool::Eraser)) {
                connect(&m_longPressTimer, &QTimer::timeout, this, &VqBoardView::longPressEvent,
                        Qt::UniqueConnection);
                m_longPressTimer.start();
            }
            // A mouse has no pressure, so a press counts as full pressure, 1.0.
            page->inputDevicePress(clampedScenePos(event->position().toPoint()), 1.0, event->modifiers());
        }
        break;
    }
    event->accept();
}

// Opens an empty band at the press point for a text or capture zone. Selected items are deselected
// first. moveWithTool() stretches the band and endRelease() deletes it.
void VqBoardView::startZoneBand()
{
    if (auto page = scene())
        page->deselectAllItems();
    if (!m_zoneBand)
        m_zoneBand = new VqRubberBand(QRubberBand::Rectangle, this);
    m_zoneBand->setGeometry(QRect(m_mouseDownPos, QSize()));
    m_zoneBand->show();
}

void VqBoardView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click as this event alone. Handled as a press, it
    // makes quick dots or clicks count one by one.
    mousePressEvent(event);
}

void VqBoardView::mouseMoveEvent(QMouseEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint viewPos = event->position().toPoint();
    // Small movements are ignored until the drag starts, so a shaky click remains a click. The
    // distance is measured in scene coordinates: at a view scale of 2, a limit of 10 is reached
    // after 20 view pixels. Once passed, the test is skipped until the next press.
    if (!m_dragStarted
        && (mapToScene(viewPos) - m_lastMoveScenePos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    // With the text tool this value stands until the release and tells releaseTextZone() that a
    // zone was drawn. With selector and play, handleItemsMove() replaces it by whether an item
    // really moved.
    m_itemMoved = true;
    // A drag is not a long press, so the tool must not change or the erase palette open during
    // one.
    m_longPressTimer.stop();
    if (!pointOnScreen(viewPos)) {
        event->accept();
        return;
    }
    const int tool = VqDrawingController::instance()->stylusTool();
    // With a drawing tool and no mouse button down, the base class also gets the move, which keeps
    // hover handling in the scene working.
    if (VqDrawingController::instance()->isDrawingTool(tool) && !mMouseButtonIsPressed)
        QGraphicsView::mouseMoveEvent(event);
    moveWithTool(event, tool);
}

// Continues what pressWithTool() began. The hand, selector and drawing tools test the pressed
// flags because moves can also arrive while nothing is held.
void VqBoardView::moveWithTool(QMouseEvent *event, int tool)
{
    const bool deviceDown = mMouseButtonIsPressed || mTabletStylusIsPressed;
    switch (VqStylusTool(tool)) {
    case VqStylusTool::Selector:
    case VqStylusTool::Play:
        if (ignoredOnDesktop(event))
            return;
        // A selector drag that began over no movable item draws the selection band; one that began
        // on an item moves the item.
        if (isTool(tool, VqStylusTool::Selector) && deviceDown && !m_movingItem)
            rubberBandSelect(event);
        handleItemsMove(event);
        return;
    case VqStylusTool::Hand:
        if (!deviceDown)
            return;
        // The distance is taken from the previous move, not from the press, and so the reference
        // point follows each time. From 100 to 110 to 125 the scroll is 10 and then 15.
        m_controller->handScroll(event->position().x() - m_handPoint.x(), event->position().y() - m_handPoint.y());
        m_handPoint = event->position();
        break;
    case VqStylusTool::Text:
    case VqStylusTool::Capture:
        if (!m_zoneBand || (!m_creatingTextZone && !m_creatingCaptureZone)) {
            QGraphicsView::mouseMoveEvent(event);
            return;
        }
        // Normalizing lets the zone be drawn in any direction; dragging up or to the left would
        // otherwise give negative sizes.
        m_zoneBand->setGeometry(QRect(m_mouseDownPos, event->position().toPoint()).normalized());
        break;
    default:
        // A hovering mouse is reported with pressure 0.0 and a held button with 1.0. While the pen
        // touches, the synthesized moves are left out because tabletEvent() reports them itself.
        if (auto page = scene(); page && !mTabletStylusIsPressed)
            page->inputDeviceMove(clampedScenePos(event->position().toPoint()), mMouseButtonIsPressed ? 1.0 : 0.0,
                                  event->modifiers());
        break;
    }
    event->accept();
}

// Restores the cursor and tells the page of the release, then applies the tool's own rules, and
// last calls endRelease(). The order matters: the rules still need m_movingItem, m_itemMoved and
// the bands, and endRelease() clears the moving item and deletes the bands.
void VqBoardView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const int tool = VqDrawingController::instance()->stylusTool();
    setToolCursor(tool);
    if (auto page = scene())
        page->inputDeviceRelease(tool, event->modifiers());

    switch (VqStylusTool(tool)) {
    case VqStylusTool::Selector:
    case VqStylusTool::Play:
        if (ignoredOnDesktop(event))
            return;
        if (isTool(tool, VqStylusTool::Selector))
            selectorRelease(event);
        else
            playRelease(event);
        break;
    case VqStylusTool::Text:
        releaseTextZone(event);
        break;
    case VqStylusTool::Capture: {
        auto page = scene();
        // Narrower bands are taken for a click and grab nothing. The band is in view coordinates,
        // so both corners are mapped to the scene before the grab.
        if (page && m_zoneBand && m_creatingCaptureZone && m_zoneBand->width() >= captureMinimumWidthPx) {
            const QRect band = m_zoneBand->geometry();
            m_controller->grabScene(QRectF(mapToScene(band.topLeft()), mapToScene(band.bottomRight())));
            event->accept();
        } else {
            QGraphicsView::mouseReleaseEvent(event);
        }
        m_creatingCaptureZone = false;
        break;
    }
    default:
        if (mPendingStylusReleaseEvent || mMouseButtonIsPressed)
            event->accept();
        break;
    }
    endRelease();
}

// Common end of a release. It must come after the tool's rules, since it removes the bands and
// forgets the moving item. The selection frame is updated last, when the selection is settled.
void VqBoardView::endRelease()
{
    delete m_selectionBand;
    delete m_zoneBand;
    mMouseButtonIsPressed = false;
    mPendingStylusReleaseEvent = false;
    mTabletStylusIsPressed = false;
    setMovingItem(nullptr);
    m_longPressTimer.stop();
    if (auto page = scene())
        page->updateSelectionFrame();
}

// A click, that is a release without a drag, applies the selection rules to the item under the
// pointer. A drag creates a text item as large as the zone is wide and opens it for editing.
void VqBoardView::releaseTextZone(QMouseEvent *event)
{
    bool pass = true;
    compareWithReleasePoint(event->position().toPoint(), &pass);
    if (VqGraphicsItemDelegate *delegate = delegateOf(m_movingItem))
        delegate->commitUndoStep();

    if (!m_itemMoved) {
        // The argument true selects the text tool's variant of the rules, which calls
        // setSelected() on the item directly.
        applyItemRules(true, &pass);
    } else {
        m_itemMoved = false;
        setMovingItem(nullptr);
        auto page = scene();
        if (page && m_zoneBand && m_creatingTextZone) {
            const QRect zone = m_zoneBand->geometry();
            VqGraphicsTextItem *text = page->addTextHtml(QString(), mapToScene(zone.topLeft()));
            event->accept();
            // Back to the selector, so the next press works with the new text instead of opening
            // another zone.
            VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
            text->setTextInteractionFlags(Qt::TextEditorInteraction);
            text->setSelected(true);
            const double zoom = m_controller->currentZoom();
            auto *textDelegate = dynamic_cast<VqGraphicsTextItemDelegate *>(text->delegate());
            // A zone narrower than the text's controls would leave them no room, so the text is
            // then as wide as the controls. With a controls width of 100 and a zoom of 2, a band
            // of up to 200 pixels gives a width of 100; a wider band gives its own width in scene
            // units.
            if (textDelegate && zone.width() != 0) {
                const double controlsWidth = textDelegate->controlsWidth();
                text->setTextWidth(zone.width() <= controlsWidth * zoom
                                       ? controlsWidth
                                       : mapToScene(zone).boundingRect().width());
            } else {
                // Without a usable zone width the text gets a quarter of the page width as it
                // appears at the current zoom: 1280 at zoom 2 gives 1280 / 2 / 4 = 160.
                text->setTextWidth(page->nominalSize().width() / zoom / 4);
            }
            text->setFocus(Qt::OtherFocusReason);
        }
    }
    if (pass)
        QGraphicsView::mouseReleaseEvent(event);
}

// Feeds pen strokes with their pressure straight to the page. An event refused here comes back as
// a synthesized mouse event, which is how tools that need no pressure still work with a pen. Press
// and release are accepted, moves are not.
void VqBoardView::tabletEvent(QTabletEvent *event)
{
    if (!handlesInput() || !m_highResTabletEvents) {
        event->setAccepted(false);
        return;
    }
    VqDrawingController *drawing = VqDrawingController::instance();
    const int toolAtStart = drawing->stylusTool();
    if (event->type() == QEvent::TabletPress || event->type() == QEvent::TabletEnterProximity) {
        // Turning the pen to its eraser end selects the eraser, and turning it back restores the
        // latest drawing tool. That happens just when the eraser is still selected, so a tool
        // picked in the meantime is kept.
        if (event->pointerType() == QPointingDevice::PointerType::Eraser) {
            drawing->setStylusTool(int(VqStylusTool::Eraser));
            m_eraserEndInUse = true;
        } else {
            if (m_eraserEndInUse && isTool(toolAtStart, VqStylusTool::Eraser))
                drawing->setStylusTool(drawing->latestDrawingTool());
            m_eraserEndInUse = false;
        }
    }
    // Maps the position without rounding. mapToScene() takes whole pixels, which would lose the
    // tablet's finer resolution.
    const QPointF scenePos = viewportTransform().inverted().map(event->position());
    // Read again, because the pen's end may have changed the tool just above.
    const int tool = drawing->stylusTool();
    // Pen and Line share one pressure setting and the marker has its own. Tools outside this test,
    // the eraser among them, go through the mouse handlers.
    const bool tabletPath = ((isTool(tool, VqStylusTool::Pen) || isTool(tool, VqStylusTool::Line))
                             && m_penPressureSensitive)
                            || (isTool(tool, VqStylusTool::Marker) && m_markerPressureSensitive);
    if (!tabletPath) {
        event->setAccepted(false);
        return;
    }
    auto page = scene();
    switch (event->type()) {
    case QEvent::TabletMove:
        if (page && mTabletStylusIsPressed)
            page->inputDeviceMove(scenePos, event->pressure(), event->modifiers());
        // Refused, so the synthesized mouse move still comes; the move
        // handler keeps it from the scene while the pen touches.
        event->setAccepted(false);
        return;
    case QEvent::TabletPress:
        // Set before the page is told. From here until the release the flag keeps the mouse
        // handlers from sending the same stroke to the page.
        mTabletStylusIsPressed = true;
        if (page)
            page->inputDevicePress(scenePos, event->pressure(), event->modifiers());
        break;
    case QEvent::TabletRelease:
        if (page)
            page->setToolCursor(tool);
        setToolCursor(tool);
        if (page)
            page->inputDeviceRelease(tool, event->modifiers());
        // The flags are cleared here because an accepted release brings no synthesized mouse
        // release that would do it through endRelease().
        mPendingStylusReleaseEvent = false;
        mTabletStylusIsPressed = false;
        mMouseButtonIsPressed = false;
        break;
    default:
        break;
    }
    event->setAccepted(true);
}

void VqBoardView::wheelEvent(QWheelEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // While the virtual keyboard is active the wheel is swallowed, so the page does not slide away
    // beneath it.
    if (!isInteractive()) {
        event->accept();
        return;
    }
    // Ctrl alone with a purely vertical turn zooms around the pointer. The factor is the base
    // raised to the angle: a base of 1.001 and a notch of 120 give about 1.127, and a notch back
    // gives the inverse, so the two cancel out.
    if (event->modifiers() == Qt::ControlModifier && event->angleDelta().x() == 0) {
        const double base = VqSettings::instance()->boardZoomBase->get().toDouble();
        m_controller->zoom(std::pow(base, event->angleDelta().y()), mapToScene(event->position().toPoint()));
        event->accept();
        return;
    }
    auto page = scene();
    const QList<QGraphicsItem *> selected = page ? page->selectedItems() : QList<QGraphicsItem *>();
    // When the first selected item lies under the pointer, the event goes through the scene so
    // that the item can scroll its own content.
    if (!selected.isEmpty()
        && page->items(mapToScene(event->position().toPoint()), Qt::IntersectsItemShape, Qt::DescendingOrder,
                       QTransform())
               .contains(selected.first())) {
        const QTransform before = viewportTransform();
        QGraphicsView::wheelEvent(event);
        // The item may have used the wheel itself. The display view needs adjusting just when this
        // view scrolled, which shows as a changed viewport transform.
        if (viewportTransform() != before && VqApplication::applicationController)
            VqApplication::applicationController->adjustDisplayView();
        return;
    }
    // Skips QGraphicsView's handler, which would offer the event to items, and scrolls the view
    // directly.
    QAbstractScrollArea::wheelEvent(event);
    if (VqApplication::applicationController)
        VqApplication::applicationController->adjustDisplayView();
}

// Maps a key to the board command it stands for, or to null when the board has none. It runs
// nothing itself, so isBoardKey() can ask the same table whether a key belongs to the board.
VqBoardView::KeyCommand VqBoardView::commandForKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Arrow and navigation keys of the numeric pad carry the keypad modifier and count as plain
    // keys.
    if (modifiers == Qt::NoModifier || modifiers == Qt::KeypadModifier) {
        switch (event.key()) {
        case Qt::Key_Home: return [](VqBoardController &board) { board.firstScene(); };
        case Qt::Key_End: return [](VqBoardController &board) { board.lastScene(); };
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp: return [](VqBoardController &board) { board.previousScene(); };
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown:
        case Qt::Key_Space: return [](VqBoardController &board) { board.nextScene(); };
        case Qt::Key_Insert: return [](VqBoardController &board) { board.addScene(); };
        default: return nullptr;
        }
    }
    // Further modifiers beside Ctrl are allowed, so Ctrl+Plus also works on keyboards where Plus
    // needs Shift.
    if (!modifiers.testFlag(Qt::ControlModifier))
        return nullptr;
    switch (event.key()) {
    case Qt::Key_Left: return [](VqBoardController &board) { board.handScroll(-keyScrollPx, 0); };
    case Qt::Key_Right: return [](VqBoardController &board) { board.handScroll(keyScrollPx, 0); };
    case Qt::Key_Up: return [](VqBoardController &board) { board.handScroll(0, -keyScrollPx); };
    case Qt::Key_Down: return [](VqBoardController &board) { board.handScroll(0, keyScrollPx); };
    case Qt::Key_Plus: return [](VqBoardController &board) { board.zoomIn(QPointF(0, 0)); };
    case Qt::Key_Minus: return [](VqBoardController &board) { board.zoomOut(QPointF(0, 0)); };
    case Qt::Key_0: return [](VqBoardController &board) { board.zoomRestore(); };
    default: return nullptr;
    }
}

bool VqBoardView::isBoardKey(const QKeyEvent &event)
{
    // The page acts on Delete and Select All at their release.
    return commandForKey(event) || event.matches(QKeySequence::Delete) || event.matches(QKeySequence::SelectAll);
}

void VqBoardView::keyPressEvent(QKeyEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    // The page sees the key first. If it accepts, no board command runs, so an arrow key the page
    // has used does not turn the page as well.
    if (QGraphicsScene *page = QGraphicsView::scene()) {
        QCoreApplication::sendEvent(page, event);
        if (event->isAccepted())
            return;
    }
    if (const KeyCommand command = commandForKey(*event)) {
        command(*m_controller);
        event->accept();
    }
}

void VqBoardView::focusOutEvent(QFocusEvent *event)
{
    // The scene keeps its focus item when the view loses the focus.
    if (!handlesInput())
        QGraphicsView::focusOutEvent(event);
}

void VqBoardView::leaveEvent(QEvent *event)
{
    if (handlesInput()) {
        if (auto page = scene())
            page->leaveEvent(event);
        // Forgets which items the band selected but leaves them selected. A later band will then
        // not deselect them when it moves off them.
        m_bandSelectedItems.clear();
    }
    QWidget::leaveEvent(event);
}

void VqBoardView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so the page asks for the viewport after it has moved.
    QGraphicsView::scrollContentsBy(dx, dy);
    if (!handlesInput())
        return;
    if (auto page = scene())
        page->controlViewportChanged();
}

// Painting, resizing and drops

bool VqBoardView::itemIsInLayerRange(const QGraphicsItem *item) const
{
    // An item without a layer kind, or with one that is not a number, fails the conversion and
    // counts as outside the range.
    bool ok = false;
    const int kind = item->data(VqItemDataKey::LayerKind).toInt(&ok);
    return ok && kind >= m_startLayer && kind <= m_endLayer;
}

void VqBoardView::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                            const QStyleOptionGraphicsItem options[])
{
    if (!m_filterByLayer) {
        QGraphicsView::drawItems(painter, numItems, items, options);
        return;
    }
    // The two arrays must stay in step, because the base class pairs items and options by index.
    // Up to 256 entries need no heap allocation.
    QVarLengthArray<QGraphicsItem *, 256> kept;
    QVarLengthArray<QStyleOptionGraphicsItem, 256> keptOptions;
    for (int i = 0; i < numItems; ++i) {
        if (itemIsInLayerRange(items[i])) {
            kept.append(items[i]);
            keptOptions.append(options[i]);
        }
    }
    QGraphicsView::drawItems(painter, int(kept.size()), kept.data(), keptOptions.data());
}

void VqBoardView::drawBackground(QPainter *painter, const QRectF &rect)
{
    QGraphicsView::drawBackground(painter, rect);
    // No page border on a translucent view, where the desktop shows through, nor on a view that
    // paints just some layers.
    if (!handlesInput() || testAttribute(Qt::WA_TranslucentBackground) || m_filterByLayer)
        return;
    auto page = scene();
    if (!page)
        return;
    const QSize size = page->nominalSize();
    if (!size.isValid())
        return;
    // The border width is divided by the view scale so that it looks about the same at each zoom:
    // 8 pixels are 4 scene units at scale 2.
    const double width = borderWidthPx / transform().m11();
    // The page is centred on the scene's origin, and the rectangle is widened by half the line so
    // that the line lies outside the page. For a width of 1280 and a line of 4, the left edge is
    // at -642 and the line covers -644 to -640.
    const QRectF border = QRectF(-(size.width() / 2), -(size.height() / 2), size.width(), size.height())
                              .adjusted(-width / 2, -width / 2, width / 2, width / 2);
    QPen pen(page->isDarkBackground() ? borderOnDark : borderOnLight);
    // The width is cut to a whole number, so 8 / 3 becomes 2. Above scale 8 it becomes 0, which Qt
    // draws as a line one pixel wide.
    pen.setWidth(int(width));
    painter->save();
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(border);
    painter->restore();
}

void VqBoardView::drawForeground(QPainter *painter, const QRectF &)
{
    if (!handlesInput() || m_letterboxMargins.isNull())
        return;
    const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
    // The painter works in scene units, so each margin is divided by the scale of its axis.
    const QTransform t = viewportTransform();
    painter->save();
    QColor bandColour(0x80, 0x80, 0x80);
    bandColour.setAlphaF(0.3f);
    painter->setBrush(bandColour);
    painter->setPen(Qt::NoPen);
    const QMargins &m = m_letterboxMargins;
    // Each band is the visible rectangle with one edge pulled in until just the margin remains.
    // With 1000 units visible and a left margin of 100 pixels at scale 2, the right edge moves by
    // -(1000 - 50) and a band 50 wide is left.
    const QRectF bands[] = {
        visible.adjusted(0, 0, -(visible.width() - m.left() / t.m11()), 0),
        visible.adjusted(visible.width() - m.right() / t.m11(), 0, 0, 0),
        visible.adjusted(0, 0, 0, -(visible.height() - m.top() / t.m22())),
        visible.adjusted(0, visible.height() - m.bottom() / t.m22(), 0, 0),
    };
    for (const QRectF &band : bands) {
        // A margin of 0 gives a band without area, which is skipped.
        if (!band.isEmpty())
            painter->drawRect(band);
    }
    painter->restore();
}

void VqBoardView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    // Sent after the painting is done, with the repainted area in scene coordinates, so that
    // listeners see the new content.
    if (handlesInput() && !liesUnderPageNavigator(event->rect()))
        Q_EMIT painted(mapToScene(event->rect()).boundingRect());
}

bool VqBoardView::liesUnderPageNavigator(const QRect &viewportRect) const
{
    // The navigator's live thumbnail repaints on painted(), and the board
    // under the half-transparent dock repaints with it: told of that repaint,
    // the thumbnail and the board would repaint each other for ever.
    const VqBoardPaletteManager *palettes = m_controller ? m_controller->paletteManager() : nullptr;
    const QWidget *dock = palettes ? palettes->leftPalette() : nullptr;
    // A dock that is hidden or belongs to another window cannot cover this viewport.
    if (!dock || !dock->isVisible() || dock->window() != window())
        return false;
    // Goes through the common window, since the dock need not be an ancestor or child of the
    // viewport. Just a repaint lying wholly beneath the dock is held back; one that reaches beyond
    // it is still announced.
    const QPoint dockOrigin = viewport()->mapFrom(window(), dock->mapTo(window(), QPoint(0, 0)));
    return QRect(dockOrigin, dock->size()).contains(viewportRect);
}

void VqBoardView::resizeEvent(QResizeEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::resizeEvent(event);
        return;
    }
    const int w = width();
    const int h = height();
    // Ten times the view's size around the origin: a view 1920 wide gets a scene rectangle from
    // -9600 to 9600. centerOn() then puts the page's middle back in the middle of the view.
    setSceneRect(-(sceneRectViewMultiple * w) / 2, -(sceneRectViewMultiple * h) / 2, sceneRectViewMultiple * w,
                 sceneRectViewMultiple * h);
    centerOn(0, 0);
    Q_EMIT resized(event);
}

void VqBoardView::dragMoveEvent(QDragMoveEvent *event)
{
    QGraphicsView::dragMoveEvent(event);
    // Accepts the move even when no item in the scene does, because dropEvent() can place the
    // content on the page itself. Without this, Qt would not deliver the drop.
    if (handlesInput())
        event->acceptProposedAction();
}

// Makes new drop data that holds just the URLs accepted by isRemoteOrData(); text, HTML and image
// data of the source are left out. The result is null when no URL remains, and otherwise belongs
// to the caller.
std::unique_ptr<QMimeData> VqBoardView::webDropMimeData(const QMimeData *source)
{
    QList<QUrl> kept;
    const QList<QUrl> urls = source->urls();
    for (const QUrl &url : urls) {
        if (VqBoardController::isRemoteOrData(url))
            kept.append(url);
    }
    if (kept.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setUrls(kept);
    return data;
}

void VqBoardView::dropEvent(QDropEvent *event)
{
    if (!handlesInput()) {
        QGraphicsView::dropEvent(event);
        return;
    }
    const QPointF dropPos = event->position();
    QGraphicsItem *target = itemAt(int(dropPos.x()), int(dropPos.y()));
    bool forWidget = false;
    // A widget that takes drops could be meant as well as the page, so the user is asked. Without
    // a main window there is no question, and the drop goes to the page.
    if (target && target->type() == VqItemType::Widget && target->acceptDrops()) {
        forWidget = VqApplication::mainWindow
                    && VqApplication::mainWindow->yesNoQuestion(
                        tr("Is it for Board or Widget ?"), tr("Are you trying to drop the object(s) inside the widget ?"),
                        QPixmap(), QMessageBox::Question);
    }
    if (forWidget) {
        QGraphicsView::dropEvent(event);
    } else {
        // A null source means the drag comes from another application. Drags from inside the
        // application are taken from web views, document thumbnails and list views; others are not
        // processed.
        QObject *source = event->source();
        const bool fromWeb = isWebView(source);
        const bool accepted = !source || fromWeb || source->inherits("VqDocumentThumbnailsView")
                              || qobject_cast<QListView *>(source);
        if (accepted) {
            const QPointF scenePos = mapToScene(dropPos.toPoint());
            if (!fromWeb) {
                m_controller->processMimeData(event->mimeData(), scenePos);
            } else if (const auto webData = webDropMimeData(event->mimeData())) {
                m_controller->processMimeData(webData.get(), scenePos);
            }
            event->acceptProposedAction();
        }
    }
    // Reporting a move would allow the source to remove its original. The drop is therefore
    // reported as a copy.
    if (event->dropAction() == Qt::MoveAction)
        event->setDropAction(Qt::CopyAction);
    // A drag can swallow the release that would have ended the press, so the press state is
    // cleared here.
    mMouseButtonIsPressed = false;
    mPendingStylusReleaseEvent = false;
    mTabletStylusIsPressed = false;
    setMovingItem(nullptr);
}

// Item selection and moving

bool VqBoardView::isBoardItem(const QGraphicsItem *item)
{
    // The item kinds defined for the board lie from UserType + 1 to UserType + 20. Qt's own items
    // have types below UserType and are excluded.
    return item && item->type() >= QGraphicsItem::UserType + 1 && item->type() <= QGraphicsItem::UserType + 20;
}

bool VqBoardView::isToolItem(const QGraphicsItem *item)
{
    if (!item)
        return false;
    switch (item->type()) {
    case VqItemType::Ruler:
    case VqItemType::Compass:
    case VqItemType::Protractor:
    case VqItemType::Triangle:
    case VqItemType::Axes:
    case VqItemType::Curtain: return true;
    default: return false;
    }
}

bool VqBoardView::isBackgroundObject(const QGraphicsItem *item) const
{
    auto page = scene();
    // Also false when the page has no background object, since item is not null here.
    return item && page && page->backgroundObject() == item;
}

// The desktop's board leaves the selector and play clicks to the desktop below.
bool VqBoardView::ignoredOnDesktop(QEvent *event) const
{
    // The return value tells the caller to stop: the event has then been ignored and must not be
    // processed further.
    if (m_isDesktop)
        event->ignore();
    return m_isDesktop;
}

QGraphicsItem *VqBoardView::itemAtView(const QPoint &viewPos) const
{
    QGraphicsScene *page = QGraphicsView::scene();
    return page ? page->itemAt(mapToScene(viewPos), QTransform()) : nullptr;
}

// Chooses which item a press is meant for. With the selector, a member of an unselected group
// stands for the group; once the group is selected, its members can be pressed one by one. A part
// of a strokes group stands for that group, and the recursion then applies the same group rule to
// it.
QGraphicsItem *VqBoardView::determineItemToPress(QGraphicsItem *item) const
{
    if (!item)
        return nullptr;
    QGraphicsItem *parent = item->parentItem();
    const bool selector = isTool(VqDrawingController::instance()->stylusTool(), VqStylusTool::Selector);
    if (selector && parent && parent->type() == VqItemType::GroupContainer && !parent->isSelected())
        return parent;
    if (parent && parent->type() == VqItemType::StrokesGroup)
        return determineItemToPress(parent);
    return item;
}

// Chooses which item a drag moves, or null for none. With the play tool a widget always stands for
// itself, even inside a group.
QGraphicsItem *VqBoardView::determineItemToMove(QGraphicsItem *item) const
{
    if (!item)
        return nullptr;
    const bool play = isTool(VqDrawingController::instance()->stylusTool(), VqStylusTool::Play);
    if (play && item->type() == VqItemType::Widget)
        return item;
    QGraphicsItem *parent = item->parentItem();
    if (parent && parent->type() == VqItemType::GroupContainer) {
        // Strokes never move out of their group on their own, and with the play tool a selected
        // group moves as a whole.
        if ((play && parent->isSelected()) || item->type() == VqItemType::StrokesGroup)
            return parent;
        if (parent->isSelected())
            return item;
        // In an unselected group, dragging a member moves the group, unless that member is itself
        // selected; then nothing moves.
        return item->isSelected() ? nullptr : parent;
    }
    if (parent && parent->type() == VqItemType::StrokesGroup)
        return determineItemToMove(parent);
    return item;
}

// Makes a single free item the sole selection candidate and notes its corners for snapping. With
// Ctrl held it returns early, since deselecting the others would undo the multiple selection.
void VqBoardView::prepareItemMove(QGraphicsItem *item)
{
    if (!item || m_multiselection || !isBoardItem(item))
        return;
    const QGraphicsItem *parent = item->parentItem();
    if (parent && parent->type() == VqItemType::GroupContainer)
        return;
    if (item->type() == VqItemType::DelegateButton || item->type() == QGraphicsSvgItem::Type
        || item->type() == QGraphicsRectItem::Type)
        return;
    auto page = scene();
    if (!page)
        return;
    page->deselectAllItemsExcept(item);
    page->updateSelectionFrame();
    const QRectF r = VqGraphicsScene::itemRect(item);
    // Scene positions at the time of the press. Their order must stay that of Qt::Corner (top left
    // 0, top right 1, bottom left 2, bottom right 3), because handleItemsMove() casts the index
    // found by the snapping to that type.
    m_snapCorners = {item->mapToScene(r.topLeft()), item->mapToScene(r.topRight()),
                     item->mapToScene(r.bottomLeft()), item->mapToScene(r.bottomRight())};
}

// Decides whether the scene gets the press at once. A null item answers true, so that a press on
// empty page has its normal effect in the scene. Items answering false are selected or moved by
// the view, and some get the press at the release instead.
bool VqBoardView::itemShouldReceiveMousePressEvent(QGraphicsItem *item)
{
    if (!item)
        return true;
    if (isBackgroundObject(item))
        return false;
    const bool play = isTool(VqDrawingController::instance()->stylusTool(), VqStylusTool::Play);
    const QGraphicsItem *parent = item->parentItem();
    switch (item->type()) {
    case VqItemType::Pixmap:
    // With the selector, the first click selects the item; just a selected one gets the press
    // itself.
    case VqItemType::Svg: return play || item->isSelected();
    case VqItemType::DelegateButton: return true;
    case VqItemType::Media:
    case VqItemType::Video:
    case VqItemType::Audio:
    case VqItemType::Curtain: return false;
    case VqItemType::Text:
    case VqItemType::Widget: return play || item->isSelected() || (parent && parent->isSelected());
    case VqItemType::Ruler:
    case VqItemType::Compass:
    case VqItemType::Protractor:
    case VqItemType::Triangle:
    case VqItemType::Cache:
    case VqItemType::Axes:
    case VqItemType::StrokesGroup: return true;
    case VqItemType::GroupContainer:
        if (!play)
            return false;
        // The play tool hands the press to the group's content, so the view must not go on to drag
        // the group.
        setMovingItem(nullptr);
        return true;
    case QGraphicsRectItem::Type: return !play;
    case QGraphicsProxyWidget::Type: return true;
    default: return !isBoardItem(item);
    }
}

// Asked after itemShouldReceiveMousePressEvent() has answered false. True means the press is
// stored and delivered at the release if no drag came between, so an item such as a media player
// can be both dragged and clicked.
bool VqBoardView::itemShouldReceiveSuspendedPress(QGraphicsItem *item) const
{
    if (!item || isBackgroundObject(item))
        return false;
    const bool selector = isTool(VqDrawingController::instance()->stylusTool(), VqStylusTool::Selector);
    switch (item->type()) {
    case VqItemType::Pixmap:
    case VqItemType::Svg:
    case VqItemType::Text:
    case VqItemType::Widget: return selector && (item->isSelected() || item->parentItem());
    case VqItemType::DelegateButton:
    case VqItemType::Media:
    case VqItemType::Video:
    case VqItemType::Audio: return true;
    default: return false;
    }
}

// Decides whether the view moves the item itself. If not, handleItemsMove() passes the event to
// the item. The button or pen must be down, and locked items stay in place.
bool VqBoardView::itemShouldBeMoved(QGraphicsItem *item) const
{
    if (!item || isBackgroundObject(item) || (!mMouseButtonIsPressed && !mTabletStylusIsPressed)
        || VqGraphicsItem::isLocked(item))
        return false;
    const QGraphicsItem *parent = item->parentItem();
    // In a selected group, a member must be selected itself before it can be dragged.
    if (parent && parent->type() == VqItemType::GroupContainer && parent->isSelected() && !item->isSelected())
        return false;
    const bool play = isTool(VqDrawingController::instance()->stylusTool(), VqStylusTool::Play);
    switch (item->type()) {
    case VqItemType::Pixmap:
    case VqItemType::Svg:
    // With the selector, a selected picture or text handles its own drags.
    case VqItemType::Text: return play || !item->isSelected();
    case VqItemType::Media:
    case VqItemType::Video:
    case VqItemType::Audio:
    case VqItemType::Curtain:
    case VqItemType::StrokesGroup:
    case VqItemType::GroupContainer: return true;
    case VqItemType::Widget: return !item->isSelected() && !play;
    default: return false;
    }
}

void VqBoardView::handleItemsSelection(QMouseEvent *event)
{
    // The two points start out equal. m_pressScenePos stays fixed for snapping, while
    // m_lastMoveScenePos follows the pointer.
    m_pressScenePos = m_lastMoveScenePos = mapToScene(event->position().toPoint());
    setMovingItem(determineItemToPress(m_movingItem));
    prepareItemMove(m_movingItem);
    // With Ctrl held the press has no effect on the items; applyItemRules() toggles the selection
    // at the release.
    if (m_multiselection)
        return;
    if (itemShouldReceiveMousePressEvent(m_movingItem)) {
        QGraphicsView::mousePressEvent(event);
        auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(
            determineItemToPress(itemAtView(event->position().toPoint())));
        if (proxy && !qobject_cast<QGraphicsProxyWidget *>(proxy->parent())) {
            const QList<QGraphicsItem *> children = proxy->childItems();
            for (QGraphicsItem *child : children) {
                // Child items placed above or to the left of the embedded widget are moved
                // directly below it: with a height of 30, a child at (0, -50) goes to (0, 30).
                if (child->pos().x() < 0 || child->pos().y() < 0)
                    child->setPos(0, proxy->boundingRect().height());
            }
        }
        return;
    }
    if (m_movingItem) {
        // Opens an undo step that the selector's release commits, so that a whole drag can be
        // undone at once.
        if (VqGraphicsItemDelegate *delegate = delegateOf(m_movingItem))
            delegate->startUndoStep();
        m_movingItem->clearFocus();
    }
    // A press left over from an earlier click must not be delivered to this item.
    m_suspendedPress.reset();
    if (itemShouldReceiveSuspendedPress(m_movingItem)) {
        // Stores a copy, because Qt's event object ends with this handler while the press is
        // needed at the release.
        m_suspendedPress = std::make_unique<QMouseEvent>(event->type(), event->position(), event->globalPosition(),
                                                         event->button(), event->buttons(), event->modifiers(),
                                                         QPointingDevice::primaryPointingDevice());
    }
}

void VqBoardView::handleItemsMove(QMouseEvent *event)
{
    setMovingItem(determineItemToMove(m_movingItem));
    if (m_movingItem && itemShouldBeMoved(m_movingItem)) {
        const QPointF p = mapToScene(event->position().toPoint());
        // Moves by the distance since the last event, which keeps the point where the item was
        // grabbed under the pointer.
        QPointF newPos = m_movingItem->pos() + (p - m_lastMoveScenePos);
        m_movingItem->setPos(newPos);
        auto page = scene();
        if (page && page->isSnapping() && m_snapCorners.size() == 4) {
            // Snapping uses the corners at the press plus the whole distance since then, not the
            // item's present place. An earlier snap therefore does not influence the next one.
            const QPointF d = p - m_pressScenePos;
            QList<QPointF> moved;
            for (const QPointF &corner : std::as_const(m_snapCorners))
                moved.append(corner + d);
            int index = 0;
            const QPointF offset = page->snapPoints(moved, &index);
            if (!offset.isNull()) {
                // The mark appears on the control view, even when another view handles the drag.
                if (auto *control = qobject_cast<VqBoardView *>(m_controller->controlView()))
                    control->updateSnapIndicator(Qt::Corner(index), moved.value(index) + offset,
                                                 QLineF(moved[0], moved[1]).angle());
            }
            newPos += offset;
            m_movingItem->setPos(newPos);
            // Counting the offset as pointer movement cancels it in the next step. With the
            // pointer at 100 and an offset of 3, the stored value is 103; at 105 the item moves by
            // 2, which together with the 3 is the true distance of 5.
            m_lastMoveScenePos = p + offset;
        } else {
            m_lastMoveScenePos = p;
        }
        m_itemMoved = true;
        event->accept();
        return;
    }
    QPointF before;
    QPointF after;
    if (m_movingItem) {
        QGraphicsItem *item = m_movingItem;
        before = item->pos();
        QGraphicsView::mouseMoveEvent(event);
        // The item may be destroyed while it handles the event, and setMovingItem()'s watch then
        // clears m_movingItem. Comparing first avoids reading the position of an item that is
        // gone.
        if (m_movingItem == item) {
            after = item->pos();
            // A widget is put back if the scene moved it. The difference still counts as a move
            // below, so the release is not taken for a click.
            if (item->type() == VqItemType::Widget && after != before)
                item->setPos(before);
        }
        else
            after = before;
    } else if (!mMouseButtonIsPressed) {
        QGraphicsView::mouseMoveEvent(event);
    }
    // True just when the item's position changed. The release handlers use it to tell a drag from
    // a click.
    m_itemMoved = before != after;
}

// Selects the items the band touches and deselects those it has left again. m_bandSelectedItems
// holds what this band selected, so items selected in another way are not deselected here.
void VqBoardView::rubberBandSelect(QMouseEvent *event)
{
    const QRect r = QRect(m_mouseDownPos, event->position().toPoint()).normalized();
    if (!m_selectionBand)
        m_selectionBand = new VqRubberBand(QRubberBand::Rectangle, this);
    m_selectionBand->setGeometry(r);
    m_selectionBand->show();

    const QList<QGraphicsItem *> under = items(r, Qt::IntersectsItemShape);
    for (auto it = m_bandSelectedItems.begin(); it != m_bandSelectedItems.end();) {
        if (!under.contains(*it)) {
            (*it)->setSelected(false);
            // erase() returns the next valid iterator, which is why the loop advances by hand.
            it = m_bandSelectedItems.erase(it);
        } else {
            ++it;
        }
    }
    for (QGraphicsItem *item : under) {
        // A single stroke polygon stands for the item that contains it.
        if (item->type() == VqItemType::Polygon && item->parentItem())
            item = item->parentItem();
        switch (item->type()) {
        case VqItemType::Widget:
        case VqItemType::Pixmap:
        case VqItemType::Video:
        case VqItemType::Audio:
        case VqItemType::Svg:
        case VqItemType::Text:
        case VqItemType::StrokesGroup:
        case VqItemType::GroupContainer:
            if (!m_bandSelectedItems.contains(item)) {
                item->setSelected(true);
                m_bandSelectedItems.insert(item);
            }
            break;
        default: break;
        }
    }
}

void VqBoardView::collectRubberedItems()
{
    if (!m_selectionBand)
        return;
    m_bandItems = items(m_selectionBand->geometry(), Qt::IntersectsItemShape);
    // Group members are left out because they move with their group; moving both would shift them
    // twice.
    m_bandItems.removeIf([](const QGraphicsItem *item) {
        return item->parentItem() && item->parentItem()->type() == VqItemType::GroupContainer;
    });
}

void VqBoardView::moveRubberedItems(const QPointF &delta)
{
    QGraphicsScene *page = QGraphicsView::scene();
    if (!page)
        return;
    // Measured before the move, since the area the items leave has to be repainted as well.
    const QRectF before = page->itemsBoundingRect();
    for (QGraphicsItem *item : std::as_const(m_bandItems)) {
        switch (item->type()) {
        case VqItemType::Pixmap:
        case VqItemType::Svg:
        case VqItemType::Media:
        case VqItemType::Video:
        case VqItemType::Audio:
        case VqItemType::Text:
        case VqItemType::StrokesGroup:
        case VqItemType::GroupContainer:
        case VqItemType::Widget: item->setPos(item->pos() + delta); break;
        default: break;
        }
    }
    page->invalidate(before, QGraphicsScene::AllLayers);
}

// Sets pass to false, and forgets the moving item, when the release lies over another item than
// the press. It never sets pass to true, so the caller has to start with true.
void VqBoardView::compareWithReleasePoint(const QPoint &viewPos, bool *pass)
{
    if (determineItemToPress(itemAtView(viewPos)) != m_movingItem) {
        setMovingItem(nullptr);
        *pass = false;
    }
}

// Needs a stored press. It is taken out of the member before delivery, so it cannot be delivered
// twice. The caller sends the release to the base class afterwards, which gives the item a
// complete click.
void VqBoardView::deliverSuspendedPress()
{
    const std::unique_ptr<QMouseEvent> press = std::move(m_suspendedPress);
    QGraphicsView::mousePressEvent(press.get());
    setMovingItem(nullptr);
}

// Selection rules for a click without a drag. On return, pass tells whether the base class should
// get the release as well. An early return that does not set it keeps the caller's value.
void VqBoardView::applyItemRules(bool textTool, bool *pass)
{
    QGraphicsItem *item = m_movingItem;
    // Empty page and the drawing tools handle their own release. The curtain is a tool too, but it
    // is selected like an ordinary item.
    if (!item || (isToolItem(item) && item->type() != VqItemType::Curtain)) {
        *pass = true;
        return;
    }
    if (m_suspendedPress) {
        deliverSuspendedPress();
        *pass = true;
        return;
    }
    const int type = item->type();
    if (!isBoardItem(item) || type == VqItemType::DelegateButton || type == QGraphicsRectItem::Type
        || type == VqItemType::Cache || (textTool && type == QGraphicsSvgItem::Type))
        return;
    QGraphicsItem *parent = item->parentItem();
    if (!m_multiselection && type == VqItemType::Widget && parent && parent->type() == VqItemType::GroupContainer)
        return;
    *pass = false;
    // A Ctrl click takes a selected item out of the selection, or deselects its group when that is
    // selected. In the remaining case the item is added; the others were already deselected at the
    // press unless Ctrl was held.
    if (item->isSelected() && m_multiselection) {
        item->setSelected(false);
    } else if (parent && parent->isSelected() && m_multiselection) {
        parent->setSelected(false);
    } else {
        // An item that was already selected also gets the release, since it received the press as
        // well.
        if (item->isSelected())
            *pass = true;
        // QGraphicsItem::setSelected() is not virtual, so the call is made through the concrete
        // type to reach a version declared there.
        auto *text = dynamic_cast<VqGraphicsTextItem *>(item);
        auto *media = dynamic_cast<VqGraphicsMediaItem *>(item);
        if (!textTool && text)
            text->setSelected(true);
        else if (!textTool && media)
            media->setSelected(true);
        else
            item->setSelected(true);
    }
}

void VqBoardView::selectorRelease(QMouseEvent *event)
{
    // Must come before the comparison, which can clear m_movingItem; the undo step would then stay
    // open.
    if (VqGraphicsItemDelegate *delegate = delegateOf(m_movingItem))
        delegate->commitUndoStep();
    bool pass = true;
    compareWithReleasePoint(event->position().toPoint(), &pass);
    if (m_itemMoved) {
        // After a drag, a web widget brings its web view into line with the item. The cast gives
        // null for other items and for no item.
        if (auto *widget = dynamic_cast<VqGraphicsWidgetItem *>(m_movingItem))
            widget->resizeWebView();
        m_itemMoved = false;
        setMovingItem(nullptr);
    } else {
        applyItemRules(false, &pass);
    }
    if (pass)
        QGraphicsView::mouseReleaseEvent(event);
}

// With the play tool a click goes to the item and a drag leaves nothing selected. Unlike
// selectorRelease(), it passes the release to the base class in either case.
void VqBoardView::playRelease(QMouseEvent *event)
{
    if (m_itemMoved) {
        if (m_movingItem)
            m_movingItem->setSelected(false);
        setMovingItem(nullptr);
        m_itemMoved = false;
    } else if (m_suspendedPress) {
        deliverSuspendedPress();
    }
    QGraphicsView::mouseReleaseEvent(event);
}
