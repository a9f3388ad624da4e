/*
 * Runs a transparent drawing layer over the desktop: a view with a page of its own, and tool
 * palettes lying on the view as child widgets. showAnnotationLayer and hideAnnotationLayer
 * exchange the board's stylus tool for the desktop's and back. Tool changes, strokes and any move,
 * resize, show or hide of the child widgets end in scheduleMaskRefresh, after which refreshMask
 * cuts the window to the region that takes input. Button presses run through toolPressed and
 * toolReleased, which tell a click from a long press. A capture hides the palettes for the grab
 * and hands the picture on through imageCaptured.
 */
#include "desktop/VqDesktopAnnotationController.h"

#include "desktop/VqCustomCaptureWindow.h"
#include "desktop/VqDesktopEraserPalette.h"
#include "desktop/VqDesktopMarkerPalette.h"
#include "desktop/VqDesktopPalette.h"
#include "desktop/VqDesktopPenPalette.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqActionPaletteButton.h"
#include "gui/VqDockPalette.h"
#include "gui/VqLeftPalette.h"
#include "keyboard/VqKeyboardPalette.h"
#include "platform/VqNativePlatform.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QBrush>
#include <QChildEvent>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QGraphicsView>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

namespace {
using ScreenRole = VqDisplayManager::ScreenRole;

// The desktop palette's frame around each 42-pixel button, and the gap between buttons.
constexpr int desktopPaletteBorderPx = 5;
constexpr int buttonGapPx = 6;
// The arrow drawn in the lower-right corner of a 42 x 42 tool button.
constexpr int arrowCornerFirstPx = 30;
// The range ends a little past the 42 pixels, so a press on the button's outermost edge still
// counts as one on the arrow.
constexpr int arrowCornerLastPx = 44;

bool isTool(int tool, VqStylusTool value)
{
    return tool == int(value);
}

// Null without a board controller, so callers test the result before use.
VqBoardPaletteManager *paletteManager()
{
    return VqApplication::boardController ? VqApplication::boardController->paletteManager() : nullptr;
}

// Set on the view in the constructor and compared in drawingViewAccessible: it tells this view
// from other views of the same class.
const QString drawingViewName = QStringLiteral("DesktopDrawingView");

// Qt describes a graphics view as a scroll area, which lists only its viewport
// and scroll bars: the palettes on the drawing view would be out of reach of
// screen readers. As a plain widget window it lists all its child widgets.
// The class name is compared before the object is touched: the factory is also
// asked about objects of libraries built without type information.
QAccessibleInterface *drawingViewAccessible(const QString &className, QObject *object)
{
    if (!object || className != QLatin1String(VqBoardView::staticMetaObject.className())
        || object->objectName() != drawingViewName)
        return nullptr;
    // The cast needs no check, since the class name has just been matched. A null result above
    // lets Qt go on to its other factories.
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

// The viewport, the scroll bars and the two containers Qt wraps around them are children of the
// view as well. They must not count as palettes: the viewport alone covers the view and would make
// the input region the whole layer.
bool isScrollAreaPart(const QGraphicsView *view, const QWidget *child)
{
    return child == view->viewport() || child->inherits("QScrollBar")
        || child->objectName() == QLatin1String("qt_scrollarea_hcontainer")
        || child->objectName() == QLatin1String("qt_scrollarea_vcontainer");
}
} // namespace

VqDesktopAnnotationController::VqDesktopAnnotationController(QObject *parent, QWidget *rightPalette)
    : QObject(parent)
    , m_rightPalette(rightPalette)
    , m_drawingView(new VqBoardView(VqApplication::boardController, nullptr, false, true))
    , m_clock([] { return QDeadlineTimer::current().deadline(); })
{
    VqDrawingController *drawing = VqDrawingController::instance();
    // Both tools start as the board's current one; they part when the user picks another tool
    // while the layer is shown.
    m_boardStylusTool = drawing->stylusTool();
    m_desktopStylusTool = m_boardStylusTool;

    m_drawingView->setObjectName(drawingViewName);
    QAccessible::installFactory(drawingViewAccessible);
    // Lets the desktop show through wherever the view paints nothing opaque. Like the window flags
    // below, it is set before the first show creates the native window.
    m_drawingView->setAttribute(Qt::WA_TranslucentBackground);
    m_drawingView->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Window
                                  | Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint);
    m_drawingView->setCacheMode(QGraphicsView::CacheNone);
    if (const VqDisplayManager *displays = VqApplication::displayManager) {
        const QSize size = displays->screenSize(ScreenRole::Desktop);
        if (size.isValid())
            m_drawingView->resize(size);
    }
    m_drawingView->setMouseTracking(true);
    m_drawingView->setAcceptDrops(true);
    m_drawingView->setStyleSheet(QStringLiteral("QWidget {background-color: rgba(127, 127, 127, 0)}"));

    m_desktopScene = VqGraphicsScene::create(nullptr, false);
    updateColors();
    m_drawingView->setScene(m_desktopScene.get());
    // The page is created without an owner here and held by m_desktopScene; the destructor gives
    // it up only after the view is gone.
    m_desktopScene->setDrawingMode(true);
    // Strokes added or removed change where the layer takes input.
    connect(m_desktopScene.get(), &QGraphicsScene::changed, this, &VqDesktopAnnotationController::scheduleMaskRefresh);

    // With an interval of 0 the refresh runs once control is back in the event loop, so a burst of
    // changes, such as a palette moving and resizing, costs one mask computation.
    m_maskTimer.setSingleShot(true);
    m_maskTimer.setInterval(0);
    connect(&m_maskTimer, &QTimer::timeout, this, &VqDesktopAnnotationController::refreshMask);
    // Installed before any palette is created, so that eventFilter sees each of them arrive as an
    // added child and starts watching it.
    m_drawingView->installEventFilter(this);

    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser})
        button->holdTimer.setInterval(holdTimeoutMilliseconds);
    // A hold that times out is handled as a release. The property palette can therefore open while
    // the button is still down, and the real release that follows finds nothing pending.
    connect(&m_pen.holdTimer, &QTimer::timeout, this, &VqDesktopAnnotationController::penActionReleased);
    connect(&m_marker.holdTimer, &QTimer::timeout, this, &VqDesktopAnnotationController::markerActionReleased);
    connect(&m_eraser.holdTimer, &QTimer::timeout, this, &VqDesktopAnnotationController::eraserActionReleased);
    connect(drawing, &VqDrawingController::stylusToolChanged, this,
            [this](int tool) { stylusToolChanged(tool); });
    connect(m_drawingView, &VqBoardView::resized, this, &VqDesktopAnnotationController::onTransparentWidgetResized);

    VqMainWindow *window = VqApplication::mainWindow;
    // The palettes are made of the main window's actions.
    if (!window)
        return;

    // From here on a main window exists. Without one the palettes are not made, which is why the
    // other methods test their pointers first.
    m_desktopPalette = new VqDesktopPalette(m_drawingView, rightPalette);
    m_desktopPalette->hide();
    VqBoardPaletteManager *palettes = paletteManager();
    if (VqPlatformUtils::hasVirtualKeyboard() && palettes && palettes->keyboardPalette()) {
        connect(palettes->keyboardPalette(), &VqKeyboardPalette::keyboardActivated, m_drawingView,
                &VqBoardView::virtualKeyboardActivated);
    }
    connect(m_desktopPalette, &VqDesktopPalette::orbelleClick, this, &VqDesktopAnnotationController::goToOrbelle);
    connect(m_desktopPalette, &VqDesktopPalette::customClick, this, &VqDesktopAnnotationController::customCapture);
    connect(m_desktopPalette, &VqDesktopPalette::screenClick, this, &VqDesktopAnnotationController::screenCapture);
    connect(window->actionPointer, &QAction::triggered, this, &VqDesktopAnnotationController::onToolClicked);
    connect(window->actionSelector, &QAction::triggered, this, &VqDesktopAnnotationController::onToolClicked);
    connect(m_desktopPalette, &VqFloatingPalette::maximized, this,
            &VqDesktopAnnotationController::onDesktopPaletteMaximized);
    connect(m_desktopPalette, &VqFloatingPalette::minimizeStart, this,
            &VqDesktopAnnotationController::onDesktopPaletteMinimize);
    connect(m_desktopPalette, &VqFloatingPalette::mouseEntered, m_desktopScene.get(), &VqGraphicsScene::hideTool);
    if (auto *dock = qobject_cast<VqDockPalette *>(rightPalette)) {
        connect(dock, &VqDockPalette::mouseEntered, m_desktopScene.get(), &VqGraphicsScene::hideTool);
        connect(dock, &VqDockPalette::pageSelectionChangedRequired, this,
                &VqDesktopAnnotationController::updateBackground);
    }

    const QString name = QStringLiteral("desktop");
    m_penPalette = new VqDesktopPenPalette(m_drawingView, rightPalette, name);
    connect(m_desktopPalette, &VqFloatingPalette::maximized, m_penPalette, &VqDesktopPenPalette::onParentMaximized);
    connect(m_desktopPalette, &VqFloatingPalette::minimizeStart, m_penPalette,
            &VqDesktopPenPalette::onParentMinimized);
    m_markerPalette = new VqDesktopMarkerPalette(m_drawingView, rightPalette, name);
    m_eraserPalette = new VqDesktopEraserPalette(m_drawingView, rightPalette, name);

    const QBrush paletteBrush(QColor(66, 66, 66, 200));
    m_desktopPalette->setBackgroundBrush(paletteBrush);
    // Each ToolButton ties a stylus tool to its action and property palette, so that toolPressed
    // and toolReleased can serve all three buttons. The loops below use the palette pointers and
    // must come after these lines.
    m_pen.tool = int(VqStylusTool::Pen);
    m_pen.action = window->actionPen;
    m_pen.palette = m_penPalette;
    m_marker.tool = int(VqStylusTool::Marker);
    m_marker.action = window->actionMarker;
    m_marker.palette = m_markerPalette;
    m_eraser.tool = int(VqStylusTool::Eraser);
    m_eraser.action = window->actionEraser;
    m_eraser.palette = m_eraserPalette;
    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser})
        button->palette->setBackgroundBrush(paletteBrush);
    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser})
        button->palette->setVisible(true);
    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser})
        button->palette->setVisible(false);

    connect(window->actionEraseDesktopAnnotations, &QAction::triggered, this,
            &VqDesktopAnnotationController::eraseDesktopAnnotations);
    if (VqBoardController *board = VqApplication::boardController) {
        connect(board, &VqBoardController::backgroundChanged, this, &VqDesktopAnnotationController::updateColors);
        connect(board, &VqBoardController::activeSceneChanged, this, &VqDesktopAnnotationController::updateColors);
    }
    // Called by hand, so that the buttons are connected from the start without waiting for a
    // maximized signal.
    onDesktopPaletteMaximized();
}

// Takes things down in a fixed order: event filters, view, page connections, page, timer. Each
// step stops the callbacks that the next one could set off in a half-destroyed object.
VqDesktopAnnotationController::~VqDesktopAnnotationController()
{
    // The view hides its children while it goes: none may reach the filter,
    // which reads the view.
    m_drawingView->removeEventFilter(this);
    for (QObject *child : m_drawingView->children())
        child->removeEventFilter(this);
    // The view goes before the page it shows. Its child widgets, the palettes among them, are
    // destroyed with it.
    delete m_drawingView;
    // The page sends its pending changes while it goes: none may reach the
    // timers, which go before it.
    disconnect(m_desktopScene.get(), nullptr, this, nullptr);
    m_desktopScene.reset();
    // Drops a refresh asked for earlier, which would read the deleted view.
    m_maskTimer.stop();
}

VqBoardView *VqDesktopAnnotationController::drawingView() const
{
    return m_drawingView;
}

std::shared_ptr<VqGraphicsScene> VqDesktopAnnotationController::desktopScene() const
{
    return m_desktopScene;
}

VqDesktopPalette *VqDesktopAnnotationController::desktopPalette() const
{
    return m_desktopPalette;
}

VqDesktopPenPalette *VqDesktopAnnotationController::penPalette() const
{
    return m_penPalette;
}

VqDesktopMarkerPalette *VqDesktopAnnotationController::markerPalette() const
{
    return m_markerPalette;
}

VqDesktopEraserPalette *VqDesktopAnnotationController::eraserPalette() const
{
    return m_eraserPalette;
}

void VqDesktopAnnotationController::relayoutDockPalettes()
{
    onTransparentWidgetResized();
}

// The state is kept even without a palette, so isMirroringShown answers in either case.
void VqDesktopAnnotationController::updateShowHideState(bool mirroring)
{
    m_mirroringShown = mirroring;
    if (m_desktopPalette)
        m_desktopPalette->updateShowHideState(mirroring);
}

bool VqDesktopAnnotationController::isMirroringShown() const
{
    return m_mirroringShown;
}

// Holds the rectangles of the four palettes made here, in view coordinates. Docks and other
// widgets on the view are left out, unlike in layerWidgets. isVisibleTo also counts a palette that
// is merely waiting for the hidden view to be shown.
QPainterPath VqDesktopAnnotationController::palettesPath() const
{
    QPainterPath path;
    const QList<QWidget *> palettes{m_desktopPalette, m_penPalette, m_markerPalette, m_eraserPalette};
    for (const QWidget *palette : palettes) {
        if (palette && palette->isVisibleTo(m_drawingView))
            path.addRect(palette->geometry());
    }
    return path;
}

// Computes where the layer takes input, in view coordinates. With a drawing tool that is the whole
// view. With the selector, or during a capture, it is only the visible child widgets and the
// strokes, so clicks elsewhere reach the desktop beneath.
QRegion VqDesktopAnnotationController::inputRegion() const
{
    const QRect whole = m_drawingView->rect();
    const int tool = VqDrawingController::instance()->stylusTool();
    if (!m_captureTransparency && !isTool(tool, VqStylusTool::Selector))
        return QRegion(whole);

    // Whatever the board puts on the layer (the palettes, the docks and their
    // tabs, the keyboard, the add-item chooser) must be in it: outside the
    // window's shape a widget is neither drawn nor reached.
    QRegion region;
    for (const QWidget *widget : layerWidgets())
        region += widget->geometry();
    const QList<QGraphicsItem *> items = m_desktopScene->items(Qt::DescendingOrder);
    for (const QGraphicsItem *item : items) {
        // Each stroke polygon counts with its bounding rectangle, grown by one pixel on each side
        // to make up for rounding in the mapping. A polygon mapped to 10..20 by 30..40 takes input
        // from 9..21 by 29..41.
        if (item->type() == VqItemType::Polygon && item->isVisible())
            region += m_drawingView->mapFromScene(item->sceneBoundingRect()).boundingRect().adjusted(-1, -1, 1, 1);
    }
    // Widgets and strokes may reach past the view's edges; only the part inside it matters.
    return region & whole;
}

// The region refreshMask last stored, not a fresh computation: after a change it stays the old one
// until the pending refresh has run.
QRegion VqDesktopAnnotationController::inputMask() const
{
    return m_appliedMask;
}

// The clock must count in milliseconds, because toolReleased compares the difference of two
// readings with longPressMilliseconds. Only differences are used, so the starting point is free.
void VqDesktopAnnotationController::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// Puts the layer on the desktop screen and makes the desktop's stylus tool the current one. The
// order matters: palette and background are prepared first, then window flags, geometry and mask,
// and only then is the view shown.
void VqDesktopAnnotationController::showAnnotationLayer()
{
    // Said before the layer covers the screen, where it would hide the box.
    if (!m_compositingChecked) {
        // Marked as done before the message is shown, so the question is put at most once per
        // controller.
        m_compositingChecked = true;
        if (VqNativePlatform::lacksCompositingManager())
            tellCompositingManagerMissing();
    }
    if (m_desktopPalette) {
        m_desktopPalette->setDisplaySelectButtonVisible(true);
        if (VqApplicationController *application = VqApplication::applicationController) {
            // This method runs on every show. The unique connection keeps repeated shows from
            // stacking up calls for one signal.
            connect(application, &VqApplicationController::desktopMode, m_desktopPalette,
                    &VqDesktopPalette::setDisplaySelectButtonVisible, Qt::UniqueConnection);
        }
        m_desktopPalette->show();
        const bool mirror = VqSettings::instance()->webShowPageImediatelyOnMirroredScreen->get().toBool();
        m_desktopPalette->showHideClick(mirror);
        m_desktopPalette->updateShowHideState(mirror);
        // Done on the first show only, so later shows leave the palette where the user has dragged
        // it.
        if (!m_palettePlaced) {
            const VqDisplayManager *displays = VqApplication::displayManager;
            const QPoint place(5, (displays ? displays->screenGeometry(ScreenRole::Desktop).top() : 0) + 150);
            m_desktopPalette->move(place);
            m_palettePlaced = true;
            // x 5 is the palette's own shrinking edge: grown there, it would
            // shrink at once to the stylus tab. Only a drag shrinks it.
            m_desktopPalette->setMinimizable(false);
            m_desktopPalette->maximizeMe();
            m_desktopPalette->setMinimizable(true);
            m_firstPlace = place;
        }
    }
    updateBackground();
    VqDrawingController *drawing = VqDrawingController::instance();
    // The board's tool is saved before the desktop's replaces it; in the reverse order
    // hideAnnotationLayer would give the board the desktop's tool.
    m_boardStylusTool = drawing->stylusTool();
    drawing->setStylusTool(m_desktopStylusTool);

    // Once, before the first show: the layer never takes the focus from the
    // window the user works in, and changing its flags later would unmap it.
    if (!m_madeNonActivating) {
        VqPlatformUtils::setNonActivatingWindow(m_drawingView, true);
        m_madeNonActivating = true;
    }
    // Full screen by geometry: the window manager ignores a window that
    // bypasses it, and showFullScreen() would activate a window that takes no focus.
    const VqDisplayManager *displays = VqApplication::displayManager;
    // An invalid rectangle, as without a display manager, falls back to the primary screen.
    // Without that one too, the view keeps its size.
    const QRect screen = displays ? displays->screenGeometry(ScreenRole::Desktop) : QRect();
    if (screen.isValid())
        m_drawingView->setGeometry(screen);
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        m_drawingView->setGeometry(primary->geometry());
    // Called directly instead of through the timer, so the window already has its shape when it
    // appears. This works on a hidden view because layerWidgets asks for visibility relative to
    // the view.
    refreshMask();
    m_drawingView->show();
    VqPlatformUtils::adjustForMode();
    if (m_desktopPalette) {
        m_desktopPalette->makeOpaque();
        // Growing and the first show keep the palette's bottom edge and clear
        // of the top: the place is its top, once it is fully built and shown.
        if (!m_firstPlace.isNull()) {
            m_desktopPalette->move(m_firstPlace);
            m_firstPlace = QPoint();
        }
    }
}

void VqDesktopAnnotationController::tellCompositingManagerMissing()
{
    if (VqMainWindow *window = VqApplication::mainWindow) {
        window->information(tr("Desktop Annotation"),
                            tr("No compositing manager is running: the desktop will show black behind the "
                               "annotation layer. Start a compositing manager to see the desktop through it."));
    }
}

// The counterpart of showAnnotationLayer: hides the view and the palette, and gives the stylus
// tool back to the board.
void VqDesktopAnnotationController::hideAnnotationLayer()
{
    // Read before hide(), which would make the answer false every time.
    const bool wasShown = m_drawingView->isVisible();
    m_drawingView->hide();
    if (m_desktopPalette)
        m_desktopPalette->hide();
    // Only a shown layer has a desktop tool to keep; the application
    // controller hides it on every mode change.
    if (!wasShown)
        return;
    VqDrawingController *drawing = VqDrawingController::instance();
    // The tool in use is kept for the next show before the board's tool takes its place.
    m_desktopStylusTool = drawing->stylusTool();
    drawing->setStylusTool(m_boardStylusTool);
}

// Hides the layer without exchanging stylus tools. A hideAnnotationLayer after it finds the view
// hidden and leaves the tools alone too.
void VqDesktopAnnotationController::close()
{
    m_drawingView->hide();
    if (m_desktopPalette)
        m_desktopPalette->hide();
}

// Offers the palette's show/hide button only while there is both an application controller and a
// display manager that reports a display.
void VqDesktopAnnotationController::screenLayoutChanged()
{
    const VqDisplayManager *displays = VqApplication::displayManager;
    if (m_desktopPalette)
        m_desktopPalette->setShowHideButtonVisible(VqApplication::applicationController && displays
                                                   && displays->hasDisplay());
}

void VqDesktopAnnotationController::goToOrbelle()
{
    if (VqApplicationController *application = VqApplication::applicationController)
        application->showBoard();
}

// Returns a null pixmap without a display manager; both capture methods pass on what they get
// without testing it.
QPixmap VqDesktopAnnotationController::grabControlScreen() const
{
    const VqDisplayManager *displays = VqApplication::displayManager;
    return displays ? displays->grabScreen(ScreenRole::Control, QRect(0, 0, -1, -1)) : QPixmap();
}

// The widgets that count as part of the layer: direct children of the view that are not windows of
// their own, not hidden, and not part of the scroll area. Both the input region and the hiding
// before a capture rest on this list.
QList<QWidget *> VqDesktopAnnotationController::layerWidgets() const
{
    QList<QWidget *> shown;
    const QList<QWidget *> children = m_drawingView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!child->isWindow() && child->isVisibleTo(m_drawingView) && !isScrollAreaPart(m_drawingView, child))
            shown.append(child);
    }
    return shown;
}

// Takes the palettes off the screen for a grab and returns those that were shown, which is the
// list showPalettesAfterCapture needs. The desktop palette is made transparent instead of hidden.
QList<QWidget *> VqDesktopAnnotationController::hidePalettesForCapture()
{
    // Taken before anything is hidden, since layerWidgets leaves hidden widgets out.
    const QList<QWidget *> hidden = layerWidgets();
    for (QWidget *widget : hidden) {
        if (widget != m_desktopPalette)
            widget->hide();
    }
    // The window's shape leaves the palettes before the window is drawn without them.
    refreshMask();
    if (m_desktopPalette && hidden.contains(m_desktopPalette))
        m_desktopPalette->makeTransparent();
    // Strokes whose repaint is still pending are drawn before the grab too.
    m_drawingView->repaint();
    // Gives the hides and repaints a chance to reach the screen before the caller grabs it. Other
    // pending events run here as well, so a caller must be ready for a second request arriving
    // inside this call.
    QCoreApplication::processEvents();
    return hidden;
}

// Undoes hidePalettesForCapture for exactly the widgets in its list, so whatever was hidden before
// the capture stays hidden.
void VqDesktopAnnotationController::showPalettesAfterCapture(const QList<QWidget *> &palettes)
{
    for (QWidget *palette : palettes) {
        if (palette == m_desktopPalette)
            m_desktopPalette->makeOpaque();
        else
            palette->show();
    }
}

QList<QWidget *> VqDesktopAnnotationController::beginCapture()
{
    // Closes the property palettes before the list of shown widgets is made. They are therefore
    // not in it and stay closed after the capture.
    onToolClicked();
    // Makes updateBackground choose the fully transparent brush whatever the tool is, so the
    // layer's faint tint is not in the picture.
    m_captureTransparency = true;
    updateBackground();
    return hidePalettesForCapture();
}

void VqDesktopAnnotationController::endCapture()
{
    m_captureTransparency = false;
    updateBackground();
}

// Grabs the whole screen in one go. The palettes are back before imageCaptured is sent, while the
// background stays transparent until the receivers connected directly have returned.
void VqDesktopAnnotationController::screenCapture()
{
    const QList<QWidget *> hidden = beginCapture();
    const QPixmap pixmap = grabControlScreen();
    showPalettesAfterCapture(hidden);
    // showPalettesAfterCapture restores only what is in the list; this covers a desktop palette
    // that was not shown when the capture began.
    if (m_desktopPalette && !hidden.contains(m_desktopPalette))
        m_desktopPalette->makeOpaque();
    emit imageCaptured(pixmap, false);
    endCapture();
}

// Lets the user drag a rectangle on a still picture of the screen and sends that part; Escape
// sends nothing.
void VqDesktopAnnotationController::customCapture()
{
    if (m_areaCaptureRunning || !m_desktopPalette)
        return;
    // Set before beginCapture, which processes events, and kept through the dialog's own event
    // loop: another click on the capture button in that time returns at the test above.
    m_areaCaptureRunning = true;
    const QList<QWidget *> hidden = beginCapture();
    {
        // The dialog is not shown until runSelection, so the grab on the next line does not
        // contain it. The block ends its life before the palettes come back.
        VqCustomCaptureWindow window(m_desktopPalette);
        const QPixmap pixmap = grabControlScreen();
        if (window.runSelection(pixmap) == QDialog::Accepted)
            emit imageCaptured(window.selectedPixmap(), false);
    }
    showPalettesAfterCapture(hidden);
    m_areaCaptureRunning = false;
    endCapture();
}

void VqDesktopAnnotationController::stylusToolChanged(int tool)
{
    Q_UNUSED(tool)
    updateBackground();
}

// Picks the page background that goes with the current tool. Alpha 1 of 255 cannot be seen, yet
// the pixel is not fully transparent, which keeps the input on the layer where a platform lets
// clicks through fully transparent pixels.
void VqDesktopAnnotationController::updateBackground()
{
    const int tool = VqDrawingController::instance()->stylusTool();
    const QBrush wanted = m_captureTransparency || isTool(tool, VqStylusTool::Selector)
                              ? QBrush(Qt::transparent)
                              : QBrush(QColor(127, 127, 127, 1));
    // Setting a brush repaints the scene, so an equal one is skipped.
    if (m_desktopScene->backgroundBrush() != wanted)
        m_desktopScene->setBackgroundBrush(wanted);
    // On X11 a transparent pixel still takes the input: the mask lets it through.
    scheduleMaskRefresh();
}

// Follows the board's active page, dark or light, always with a plain background. Without an
// active page the layer keeps the colours it has.
void VqDesktopAnnotationController::updateColors()
{
    const VqBoardController *board = VqApplication::boardController;
    const std::shared_ptr<VqGraphicsScene> page = board ? board->activeScene() : nullptr;
    if (page)
        m_desktopScene->setBackground(page->isDarkBackground(), VqPageBackground::Plain);
}

void VqDesktopAnnotationController::desktopPenActionToggled(bool checked)
{
    showOnlyPropertyPalette(m_penPalette, QStringLiteral("actionPen"), checked);
}

void VqDesktopAnnotationController::desktopMarkerActionToggled(bool checked)
{
    showOnlyPropertyPalette(m_markerPalette, QStringLiteral("actionMarker"), checked);
}

void VqDesktopAnnotationController::desktopEraserActionToggled(bool checked)
{
    showOnlyPropertyPalette(m_eraserPalette, QStringLiteral("actionEraser"), checked);
}

// Shows or hides one property palette and hides the other two in either case, so at most one is
// open.
void VqDesktopAnnotationController::showOnlyPropertyPalette(VqDesktopPropertyPalette *palette,
                                                            const QString &actionName, bool visible)
{
    if (!palette)
        return;
    // Placed before it is shown, so it does not appear at its old place first.
    placePropertyPalette(palette, actionName);
    palette->setVisible(visible);
    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser}) {
        if (button->palette && button->palette != palette)
            button->palette->setVisible(false);
    }
}

// Goes through the three toggled methods because each knows the action name by which its palette
// is placed.
void VqDesktopAnnotationController::togglePropertyPalette(VqDesktopPropertyPalette *palette)
{
    if (!palette)
        return;
    // Asked relative to the view, so the answer does not depend on whether the layer itself is
    // shown.
    const bool show = !palette->isVisibleTo(m_drawingView);
    if (palette == m_penPalette)
        desktopPenActionToggled(show);
    else if (palette == m_markerPalette)
        desktopMarkerActionToggled(show);
    else if (palette == m_eraserPalette)
        desktopEraserActionToggled(show);
}

// Puts a property palette beside the desktop palette, level with the button of its action. The
// desktop palette must exist, which holds for callers with a non-null property palette, as the
// four are made together.
void VqDesktopAnnotationController::placePropertyPalette(VqDesktopPropertyPalette *palette, const QString &actionName)
{
    QPoint position = m_desktopPalette->geometry().topLeft();
    int offset = 0;
    const QList<QAction *> actions = m_desktopPalette->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i)->objectName() == actionName) {
            // One button takes the icon height plus a frame on both sides plus the gap. With
            // 42-pixel icons that is 42 + 10 + 6 = 58, so the third button (i = 2) gives an offset
            // of 116. An action that is not found leaves 0, the palette's top.
            offset = (m_desktopPalette->buttonIconSize().height() + 2 * desktopPaletteBorderPx + buttonGapPx) * i;
            break;
        }
    }
    const int rightDockWidth = m_rightPalette ? m_rightPalette->width() : 0;
    // Goes to the left when the right side lacks room for both palettes, the right dock and 20
    // pixels. In a view 1920 wide with palettes of 100 and 60 and a dock of 200, the limit is 1920
    // - 380 = 1540: from x 1541 on it opens to the left.
    if (position.x() > m_drawingView->width() - (palette->width() + m_desktopPalette->width() + rightDockWidth + 20))
        position += QPoint(-palette->width(), offset);
    else
        position += QPoint(m_desktopPalette->width(), offset);
    palette->setUserPositioned(true);
    palette->move(position);
}

// The page's changed signal then brings a mask refresh, so under the selector the places of erased
// strokes let clicks through again.
void VqDesktopAnnotationController::eraseDesktopAnnotations()
{
    m_desktopScene->clearContent(VqGraphicsScene::ClearMode::Strokes);
}

// Starts a press on a tool button: the tool is switched at once, while toolReleased decides later
// whether the press was a click or a long one.
void VqDesktopAnnotationController::toolPressed(ToolButton &button)
{
    m_arrowHit = false;
    for (ToolButton *other : {&m_pen, &m_marker, &m_eraser}) {
        // The button's own palette is left alone; togglePropertyPalette needs its present state to
        // know whether to open or close it.
        if (other != &button && other->palette)
            other->palette->hide();
    }
    VqDrawingController::instance()->setStylusTool(button.tool);
    button.pressTimeMs = m_clock();
    // Marks the press as not yet dealt with. Of the arrow, the hold timer and the real release,
    // the first to reach toolReleased uses it up.
    button.pressPending = true;

    const QPoint cursor = QCursor::pos();
    const QPoint paletteTopLeft = m_desktopPalette->mapToGlobal(QPoint(0, 0));
    const QPoint buttonPosition = m_desktopPalette->buttonPosition(button.action);
    // The cursor's offset inside the button. With the palette at (5, 150), the button at (5, 63)
    // in it and the cursor at (45, 250), dx is 35 and dy is 37: both lie in 30..44, so the arrow
    // was hit.
    const int dx = cursor.x() - paletteTopLeft.x() - buttonPosition.x();
    const int dy = cursor.y() - paletteTopLeft.y() - buttonPosition.y();
    const auto inArrow = [](int d) { return d >= arrowCornerFirstPx && d <= arrowCornerLastPx; };
    if (inArrow(dx) && inArrow(dy)) {
        m_arrowHit = true;
        // A press on the arrow needs no waiting: the property palette toggles now, and no hold
        // timer is started.
        toolReleased(button);
    } else {
        button.holdTimer.start();
    }
}

// Reached from the button's release, from the hold timer and from a press on the arrow. Only the
// first call after a press toggles the palette or triggers the action; later ones just repeat the
// check mark and the cursor.
void VqDesktopAnnotationController::toolReleased(ToolButton &button)
{
    // Stopped first, so a quick release leaves no timer behind to fire later.
    button.holdTimer.stop();
    if (button.pressPending) {
        // The arrow or a hold strictly longer than longPressMilliseconds toggles the property
        // palette; a shorter press is an ordinary click on the action.
        if (m_arrowHit || m_clock() - button.pressTimeMs > longPressMilliseconds)
            togglePropertyPalette(button.palette);
        else
            button.action->trigger();
        button.pressPending = false;
    }
    // The tool's action must end up checked whichever way the press was handled, also when only
    // the palette was toggled.
    button.action->setChecked(true);
    switchCursor(button.tool);
}

void VqDesktopAnnotationController::penActionPressed()
{
    toolPressed(m_pen);
}

void VqDesktopAnnotationController::markerActionPressed()
{
    toolPressed(m_marker);
}

void VqDesktopAnnotationController::eraserActionPressed()
{
    toolPressed(m_eraser);
}

void VqDesktopAnnotationController::penActionReleased()
{
    toolReleased(m_pen);
}

void VqDesktopAnnotationController::markerActionReleased()
{
    toolReleased(m_marker);
}

void VqDesktopAnnotationController::eraserActionReleased()
{
    toolReleased(m_eraser);
}

// Does nothing: the selector acts on release. The method fills the pressed column of the table in
// onDesktopPaletteMaximized, as does pointerActionPressed.
void VqDesktopAnnotationController::selectorActionPressed()
{
}

void VqDesktopAnnotationController::pointerActionPressed()
{
}

void VqDesktopAnnotationController::selectorActionReleased()
{
    // The main window is used untested here and in pointerActionReleased: their button connections
    // are made only when it exists.
    VqApplication::mainWindow->actionSelector->setChecked(true);
    switchCursor(int(VqStylusTool::Selector));
}

void VqDesktopAnnotationController::pointerActionReleased()
{
    VqApplication::mainWindow->actionPointer->setChecked(true);
    switchCursor(int(VqStylusTool::Pointer));
}

// Page and view each keep a tool cursor, so both are told.
void VqDesktopAnnotationController::switchCursor(int tool)
{
    m_desktopScene->setToolCursor(tool);
    m_drawingView->setToolCursor(tool);
}

// Connects the palette's tool buttons to the press and release slots. It runs at construction and
// again each time the palette is maximized, after onDesktopPaletteMinimize has cut the drawing
// tools' connections.
void VqDesktopAnnotationController::onDesktopPaletteMaximized()
{
    const VqMainWindow *window = VqApplication::mainWindow;
    if (!m_desktopPalette || !window)
        return;
    using Slot = void (VqDesktopAnnotationController::*)();
    const struct
    {
        QAction *action;
        Slot pressed;
        Slot released;
    } tools[] = {
        {window->actionPen, &VqDesktopAnnotationController::penActionPressed,
         &VqDesktopAnnotationController::penActionReleased},
        {window->actionEraser, &VqDesktopAnnotationController::eraserActionPressed,
         &VqDesktopAnnotationController::eraserActionReleased},
        {window->actionMarker, &VqDesktopAnnotationController::markerActionPressed,
         &VqDesktopAnnotationController::markerActionReleased},
        {window->actionSelector, &VqDesktopAnnotationController::selectorActionPressed,
         &VqDesktopAnnotationController::selectorActionReleased},
        {window->actionPointer, &VqDesktopAnnotationController::pointerActionPressed,
         &VqDesktopAnnotationController::pointerActionReleased},
    };
    for (const auto &tool : tools) {
        // The palette may have no button for an action, which is then passed over.
        if (VqActionPaletteButton *button = m_desktopPalette->buttonForAction(tool.action)) {
            // Qt can recognise a repeated connection only for member functions, not for lambdas,
            // hence the slot pointers in the table.
            connect(button, &QAbstractButton::pressed, this, tool.pressed, Qt::UniqueConnection);
            connect(button, &QAbstractButton::released, this, tool.released, Qt::UniqueConnection);
        }
    }
}

// Cuts every connection from the pen, marker and eraser buttons to this object. The selector and
// pointer buttons keep theirs, which the unique connections do not double at the next maximizing.
void VqDesktopAnnotationController::onDesktopPaletteMinimize()
{
    const VqMainWindow *window = VqApplication::mainWindow;
    if (!m_desktopPalette || !window)
        return;
    for (QAction *action : {window->actionPen, window->actionMarker, window->actionEraser}) {
        if (VqActionPaletteButton *button = m_desktopPalette->buttonForAction(action))
            disconnect(button, nullptr, this, nullptr);
    }
}

// Gives the right dock and the board's left palette the view's height. Either may be missing, and
// is then skipped.
void VqDesktopAnnotationController::onTransparentWidgetResized()
{
    const int height = m_drawingView->height();
    VqBoardPaletteManager *palettes = paletteManager();
    QWidget *left = palettes ? palettes->leftPalette() : nullptr;
    // Two resizes each, the first one pixel wider, so each dock gets a resize
    // event for the new height even when its size stays.
    for (QWidget *dock : {m_rightPalette.data(), left}) {
        if (!dock)
            continue;
        // The second call reads the width just set, so the dock ends as it began: 200 becomes 201,
        // then 200 again.
        dock->resize(dock->width() + 1, height);
        dock->resize(dock->width() - 1, height);
    }
    scheduleMaskRefresh();
}

// Recomputes the input region and shapes the window to it. Called by the timer, and directly where
// the shape must be right at once: before the first show and before a capture.
void VqDesktopAnnotationController::refreshMask()
{
    // This call answers a request still pending, so the timer need not fire for it.
    m_maskTimer.stop();
    if (!m_desktopScene)
        return;
    const QRegion region = inputRegion();
    // m_maskApplied tells the first run apart: an empty region would otherwise equal the still
    // empty stored one and never be applied.
    if (m_maskApplied && region == m_appliedMask)
        return;
    // Only X11 shapes a window; elsewhere (offscreen tests) the region is kept alone.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // An empty mask would mean none at all: the whole layer would take the input.
        m_drawingView->setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
        // Qt clips a window's painting to its mask, and the widgets painted
        // while they lay outside it (a palette shown before the mask took it
        // in) are not painted again: draw what the new mask uncovers.
        m_drawingView->update(m_maskApplied ? region - m_appliedMask : region);
    }
    m_appliedMask = region;
    m_maskApplied = true;
}

// Closes the three property palettes, when the pointer or selector is chosen and at the start of a
// capture.
void VqDesktopAnnotationController::onToolClicked()
{
    for (ToolButton *button : {&m_pen, &m_marker, &m_eraser}) {
        if (button->palette)
            button->palette->hide();
    }
}

// Does not restart a running timer, so a steady flow of changes cannot keep pushing the refresh
// back.
void VqDesktopAnnotationController::scheduleMaskRefresh()
{
    if (!m_maskTimer.isActive())
        m_maskTimer.start();
}

// Also called from ChildAdded, when the child may still be under construction. Nothing beyond
// isWidgetType and the filter is therefore used.
void VqDesktopAnnotationController::watchChild(QObject *child)
{
    if (child->isWidgetType())
        child->installEventFilter(this);
}

// Watches the view and its child widgets for whatever changes the input region. It only observes:
// the base class result lets each event go on to its receiver.
bool VqDesktopAnnotationController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_drawingView)
            watchChild(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::ChildRemoved:
        if (watched == m_drawingView) {
            // A child taken off the view no longer shapes the layer, and its later moves must not
            // cause refreshes.
            static_cast<QChildEvent *>(event)->child()->removeEventFilter(this);
            scheduleMaskRefresh();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The viewport is no part of the input region, so its changes need no refresh.
        if (watched != m_drawingView->viewport())
            scheduleMaskRefresh();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
