// The board's palettes: where the modes put the docks and the keyboard, short
// clicks and long presses on the erase, pages, zoom and hand buttons, the
// background choice, a capture offered through the add-item palette, that
// palette's place and its library action, and the downloads tab.
#include "board/VqRunningBoard.h"

#include "support/VqTestPagePictures.h"
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemFiles.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "desktop/VqDesktopAnnotationController.h"
#include "documents/VqDocumentController.h"

#include "gui/VqActionPalette.h"
#include "gui/VqBackgroundPalette.h"
#include "gui/VqStylusPalette.h"
#include "gui/VqTabDockPalette.h"

#include "keyboard/VqKeyboardPalette.h"
#include "web/VqDownloadManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QLineF>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSize>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QToolBar>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace tst_VqBoardPaletteManagerPrivate {
// The action palette of the container that offers action.
VqActionPalette *paletteOffering(QWidget *container, QAction *action)
{
    // The search goes down through every level of the container, and the first palette holding the
    // action wins. Some tests look the palette up again after a click, because a long press on the
    // pages button replaces it.
    const QList<VqActionPalette *> palettes = container->findChildren<VqActionPalette *>();
    for (VqActionPalette *palette : palettes) {
        if (palette->actions().contains(action))
            return palette;
    }
    // Null means that no palette below the container offers the action. Tests that keep the result
    // check it first or treat null as "not open yet".
    return nullptr;
}

// True only when exactly one tab bears the name. None gives false, and so do two, so a tab added
// once per download would fail the test that starts two downloads.
bool offersTab(const VqDockPalette *palette, const QString &objectName)
{
    const QList<VqDockPaletteWidget *> tabs = palette->tabWidgets();
    return std::count_if(tabs.begin(), tabs.end(),
                         [&](const VqDockPaletteWidget *tab) { return tab->objectName() == objectName; })
        == 1;
}

// Bare file names without the folder, so callers put userImageDirectory() in front before they
// open or remove one.
QStringList picturesInLibrary()
{
    return QDir(VqSettings::userImageDirectory()).entryList(QDir::Files);
}

// The button of action inside container (a tool button of the stylus palette).
QAbstractButton *buttonIn(const QWidget *container, const QAction *action)
{
    // One action can sit in several widgets at once, such as a toolbar, a menu and a palette. The
    // cast drops whatever is not a button, and the ancestor check drops buttons outside container.
    for (QObject *object : action->associatedObjects()) {
        auto *button = qobject_cast<QAbstractButton *>(object);
        if (button && container->isAncestorOf(button))
            return button;
    }
    return nullptr;
}

// Where picture's pixmap lies on its page.
QRectF shownRect(const VqGraphicsPixmapItem &picture)
{
    // The offset counts because a pixmap need not start at its item's origin. The size is taken in
    // the pixmap's own pixels, and the item's transform then scales it, so a 400 x 120 pixmap
    // shown at half scale gives 200 x 60.
    return picture.mapRectToScene(QRectF(picture.offset(), picture.pixmap().size()));
}

// The scene point at the middle of view.
QPointF sceneCentre(const QGraphicsView &view)
{
    // The middle is a whole pixel: a viewport 100 wide gives 49, not 49.5. Callers therefore
    // compare the result through isNear() and not exactly.
    return view.mapToScene(view.viewport()->rect().center());
}

// Closer than two scene units, which absorbs the rounding between scene points and whole view
// pixels. A gap of (1, 1) is about 1.41 long and passes; a gap of (2, 0) fails. Sizes are compared
// the same way, with width and height as the two coordinates.
bool isNear(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < 2;
}
} // namespace tst_VqBoardPaletteManagerPrivate

using namespace tst_VqBoardPaletteManagerPrivate;

// Qt Test runs init() and cleanup() around every data row, so each row gets a new board. What
// outlives a board (the application's global pointers, the settings and the keyboard layouts) has
// to be put back by cleanup() or by a guard in the test, or later rows would inherit it.
class tst_VqBoardPaletteManager final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // First: the keyboard is centred only the first time a board with one is laid out.
    void keyboard_isCentredInTheContainerOnceARun();
    void keyboardAction_showsThePaletteUntilADrawingTool_data();
    void keyboardAction_showsThePaletteUntilADrawingTool();
    void changeMode_movesTheDocksToTheModesWindow_data();
    void changeMode_movesTheDocksToTheModesWindow();
    void modeSignals_leaveTheDocksWithTheWindowInFront_data();
    void modeSignals_leaveTheDocksWithTheWindowInFront();
    void toolButton_shortClickActsLongPressOpensThePalette_data();
    void toolButton_shortClickActsLongPressOpensThePalette();
    void viewButton_longPressRestoresTheView_data();
    void viewButton_longPressRestoresTheView();
    void backgroundPalette_sendsTheChosenBackground_data();
    void backgroundPalette_sendsTheChosenBackground();
    void backgroundPalette_closeButtonClosesAndChangesNothing();
    void captureTool_offersThePictureToPutOnAPage_data();
    void captureTool_offersThePictureToPutOnAPage();
    void captureTool_bandWithoutHeightOffersNothing();
    void addItem_placesThePaletteCentredAFifthDown();
    void addItemToCurrentPage_downloadsAnOfferedAddressToTheMiddle();
    void addItemToLibrary_storesTheScaledPictureAsPng_data();
    void addItemToLibrary_storesTheScaledPictureAsPng();
    void addItemToLibrary_withoutDataShowsTheError();
    void downloadTab_isShownWhileDownloadsRun_data();
    void downloadTab_isShownWhileDownloadsRun();
    void toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility_data();
    void toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility();

private:
    /// The board started again with the program's own on-screen keyboard, 201 x 101.
    void restartWithOwnKeyboard();
    /// Drags the capture tool across the control view from one scene point to
    /// another; the scene rectangle the board grabs.
    QRectF dragCapture(const QPointF &from, const QPointF &to);
    /// An application controller with the board's views and window (the
    /// fixture's has none) and a display manager become the application's
    /// until cleanup.
    VqApplicationController &useFullApplication();
    /// Presses button and releases it elapsed ms later by the manager's clock;
    /// a held press first waits until hasActed. False when it never acts.
    bool pressAndRelease(QWidget *button, int elapsed, bool held, const std::function<bool()> &hasActed);

    // Looked up on each call and not kept, because some tests replace m_board halfway; a reference
    // taken before that would point into the destroyed board.
    VqBoardPaletteManager &manager() { return *m_board->board().paletteManager(); }
    QWidget &container() { return *m_board->board().controlContainer(); }

    // Declared before the display manager and the application controller, which are built on its
    // window and views. Members are destroyed in reverse order, so the board outlives both, the
    // same order cleanup() follows.
    std::unique_ptr<VqRunningBoard> m_board;
    // What the program chose before a test asked for its own keyboard.
    bool m_hadKeyboardLayouts = false;
    QVariant m_usedSystemKeyboard;
    // Both stay null unless a test calls useFullApplication(); cleanup() looks at m_application to
    // tell whether the globals need putting back.
    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqApplicationController> m_application;
};

void tst_VqBoardPaletteManager::init()
{
    // Qt Test forgets this setting when a test function ends, so it has to be made anew for each
    // one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Both values are read before any test can call restartWithOwnKeyboard(), which changes them;
    // cleanup() restores from them.
    m_hadKeyboardLayouts = VqPlatformUtils::hasVirtualKeyboard();
    m_usedSystemKeyboard = VqSettings::instance()->appUseSystemOnScreenKeyboard->get();
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    // With the library emptied here, a test may take every file it finds there afterwards as its
    // own, and an empty folder as proof that nothing was stored.
    for (const QString &picture : picturesInLibrary())
        QFile::remove(VqSettings::userImageDirectory() + QLatin1Char('/') + picture);
}

void tst_VqBoardPaletteManager::cleanup()
{
    // The global pointer goes back to the fixture's controller before the full one is deleted, so
    // it never points at a dead object. The display manager follows in the same way, and both go
    // before the board whose views and window they were given.
    if (m_application) {
        VqApplication::applicationController = &m_board->applicationController();
        m_application.reset();
        VqApplication::displayManager = nullptr;
        m_displays.reset();
    }
    m_board.reset();
    // Only now, with no board left that could be using the layouts, are they built or freed to
    // match what init() found.
    if (m_hadKeyboardLayouts)
        VqPlatformUtils::buildKeyboardLayouts();
    else
        VqPlatformUtils::freeKeyboardLayouts();
    // The settings are reset after the board is gone. Changing the toolbar orientation makes a
    // live board replace its stylus palette, which would be wasted work here.
    VqSettings *settings = VqSettings::instance();
    settings->appToolBarOrientationVertical->reset();
    settings->appUseSystemOnScreenKeyboard->set(m_usedSystemKeyboard);
    settings->setSeyesRuledBackground(false);
}

// Takes the views, window and right palette of the current board, so a test that restarts the
// board must do that first. The display manager gets its control widget and becomes the global one
// before the controller is constructed, so it is already in place while that constructor runs.
VqApplicationController &tst_VqBoardPaletteManager::useFullApplication()
{
    VqBoardController &board = m_board->board();
    m_displays = std::make_unique<VqDisplayManager>();
    m_displays->setControlWidget(&m_board->window());
    VqApplication::displayManager = m_displays.get();
    m_application = std::make_unique<VqApplicationController>(board.controlView(), board.displayView(),
                                                              &m_board->window(), nullptr, manager().rightPalette());
    VqApplication::applicationController = m_application.get();
    return *m_application;
}

// The manager's clock moves only when this method sets it, so the measured length of a press is
// exact however slow the machine is. With elapsed 300 and held false, the press is read at
// 10:00:00.000 and the release at 10:00:00.300, with hardly any real time between them, so the
// release alone has to notice the long press.
bool tst_VqBoardPaletteManager::pressAndRelease(QWidget *button, int elapsed, bool held,
                                                const std::function<bool()> &hasActed)
{
    // Any time well before midnight will do; QTime wraps round at midnight, which would spoil the
    // difference.
    const QTime pressTime(10, 0);
    // Shared: the long-press timer may read the clock after this returns.
    const auto now = std::make_shared<QTime>(pressTime);
    manager().setClock([now] { return *now; });
    QTest::mousePress(button, Qt::LeftButton);
    *now = pressTime.addMSecs(elapsed);
    // A held press tests the other path: the button stays down while real time passes, and the
    // action has to come before any release. On a timeout the method returns without releasing the
    // button, and the caller's QVERIFY ends the test.
    if (held && !QTest::qWaitFor(hasActed))
        return false;
    QTest::mouseRelease(button, Qt::LeftButton);
    return true;
}

// The old board goes first, then the layouts and the setting are changed, and only then is the new
// board built, so that it finds both when it creates its palettes. References and pointers into
// the earlier board are dead after this call.
void tst_VqBoardPaletteManager::restartWithOwnKeyboard()
{
    m_board.reset();
    VqPlatformUtils::buildKeyboardLayouts();
    VqSettings::instance()->appUseSystemOnScreenKeyboard->set(false);
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

// The scene points become whole pixels for the mouse and are mapped back for the result, so the
// rectangle returned is the one really dragged and may differ slightly from the one asked for.
QRectF tst_VqBoardPaletteManager::dragCapture(const QPointF &from, const QPointF &to)
{
    // Chosen before the press, since the tool in use decides what a drag on the view does.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Capture));
    const QGraphicsView &view = *m_board->board().controlView();
    const QPoint start = view.mapFromScene(from);
    const QPoint end = view.mapFromScene(to);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(view.viewport(), end);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, end);
    // QRect takes both points as inside it, and bottomRight() gives back the second one unchanged.
    // From (10, 10) to (50, 30) the mapped rectangle is therefore 40 x 20 pixels, though the QRect
    // itself counts 41 x 21. Normalizing lets a drag run up or to the left as well.
    const QRect band = QRect(start, end).normalized();
    return QRectF(view.mapToScene(band.topLeft()), view.mapToScene(band.bottomRight()));
}

void tst_VqBoardPaletteManager::keyboard_isCentredInTheContainerOnceARun()
{
    restartWithOwnKeyboard();
    const VqKeyboardPalette *keyboard = manager().keyboardPalette();
    QCOMPARE(keyboard->parentWidget(), &container());
    const int width = container().width();
    const int height = container().height();
    const QSize size = keyboard->size();
    // Centred in what is left inside a margin of 10 on each side, in whole-number division. With a
    // container 1000 wide and a keyboard 201 wide, x is 10 + (980 - 201) / 2 = 399.
    QCOMPARE(keyboard->geometry(), QRect(QPoint(10 + (width - 20 - size.width()) / 2,
                                                10 + (height - 20 - size.height()) / 2),
                                         size));

    // The keyboard is moved off the centre and the container made smaller, so a second centring
    // would show as a changed position. The direct call makes the manager handle the new size now,
    // without relying on a resize event having been delivered.
    manager().keyboardPalette()->move(40, 50);
    container().setFixedSize(width - 100, height - 100);
    manager().containerResized();

    QCOMPARE(keyboard->pos(), QPoint(40, 50));
}

void tst_VqBoardPaletteManager::keyboardAction_showsThePaletteUntilADrawingTool_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("keyboardStays");

    QTest::newRow("pen hides it") << int(VqStylusTool::Pen) << false;
    QTest::newRow("eraser hides it") << int(VqStylusTool::Eraser) << false;
    QTest::newRow("text keeps it") << int(VqStylusTool::Text) << true;
    QTest::newRow("selector keeps it") << int(VqStylusTool::Selector) << true;
}

void tst_VqBoardPaletteManager::keyboardAction_showsThePaletteUntilADrawingTool()
{
    QFETCH(int, tool);
    QFETCH(bool, keyboardStays);
    restartWithOwnKeyboard();
    // Starting from the pen shows that the switch to the selector checked below is the keyboard
    // action's doing and not left over from before.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    QAction *action = m_board->window().actionVirtualKeyboard;
    const VqKeyboardPalette *keyboard = manager().keyboardPalette();

    action->trigger();

    QVERIFY(keyboard->isVisible());
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));

    // In the selector row the tool is already the selector, so this chooses the same tool again,
    // and the keyboard must survive that too.
    VqDrawingController::instance()->setStylusTool(tool);

    QCOMPARE(keyboard->isVisible(), keyboardStays);
    // The action's check mark has to follow the keyboard; if it stayed checked over a hidden
    // keyboard, the next trigger would only uncheck it.
    QCOMPARE(action->isChecked(), keyboardStays);
}

void tst_VqBoardPaletteManager::changeMode_movesTheDocksToTheModesWindow_data()
{
    QTest::addColumn<int>("mode");
    // The offset is how much lower the right palette's tab strip lies than in board mode, so the
    // expected values do not depend on where board mode puts it.
    QTest::addColumn<int>("tabOffset");

    QTest::newRow("board: the board's container, no web tools") << int(VqBoardPaletteManager::BoardMode) << 0;
    QTest::newRow("web: the keyboard to the main window, the docks stay")
        << int(VqBoardPaletteManager::WebMode) << 0;
    QTest::newRow("documents: the documents widget, no web tools")
        << int(VqBoardPaletteManager::DocumentsMode) << 0;
    QTest::newRow("desktop: the drawing view, tabs 30 lower, no web tools")
        << int(VqBoardPaletteManager::DesktopMode) << 30;
}

void tst_VqBoardPaletteManager::changeMode_movesTheDocksToTheModesWindow()
{
    QFETCH(int, mode);
    QFETCH(int, tabOffset);
    restartWithOwnKeyboard();
    // Declared before the guard below, so the guard runs first: it moves the docks back to the
    // board's container and clears the global pointer while this controller still exists.
    VqDocumentController documents(&m_board->window());
    VqApplicationController &application = useFullApplication();
    VqApplication::documentController = &documents;
    const auto restore = qScopeGuard([this] {
        manager().changeMode(VqBoardPaletteManager::BoardMode);
        VqApplication::documentController = nullptr;
    });
    QWidget *drawingView = application.desktopAnnotationController()->drawingView();
    // Both arrays are indexed by the mode's number, so their entries have to stand in the order
    // board, web, documents, desktop. They differ only in the web entry, where the docks stay in
    // the container and the keyboard goes to the main window.
    const QWidget *docksWindowOfMode[] = {&container(), &container(), documents.controlWidget(), drawingView};
    const QWidget *keyboardWindowOfMode[] = {&container(), &m_board->window(), documents.controlWidget(),
                                             drawingView};
    VqRightPalette *right = manager().rightPalette();
    // Board mode is entered first to measure the tab strip's height there. In the desktop row the
    // strip must then lie 30 below that value, in the others at the same height.
    manager().changeMode(VqBoardPaletteManager::BoardMode);
    const int boardTabTop = right->tabStrip()->y();
    // The keyboard and the web tools are both shown before the change, so whatever is hidden
    // afterwards was hidden by the mode itself.
    manager().showVirtualKeyboard(true);
    QWidget webTools(&m_board->window());
    manager().setWebToolsPalette(&webTools);
    webTools.show();

    manager().changeMode(mode);

    QCOMPARE(manager().leftPalette()->parentWidget(), docksWindowOfMode[mode]);
    QCOMPARE(right->parentWidget(), docksWindowOfMode[mode]);
    QCOMPARE(right->tabStrip()->parentWidget(), docksWindowOfMode[mode]);
    QCOMPARE(right->tabStrip()->y() - boardTabTop, tabOffset);
    const VqKeyboardPalette *keyboard = manager().keyboardPalette();
    QCOMPARE(keyboard->parentWidget(), keyboardWindowOfMode[mode]);
    // Asked with isHidden() and not isVisible(): a widget whose window is not on screen is never
    // visible, though nobody has hidden the widget itself.
    QVERIFY(!keyboard->isHidden());
    QCOMPARE(webTools.isHidden(), mode != VqBoardPaletteManager::WebMode);
}

void tst_VqBoardPaletteManager::modeSignals_leaveTheDocksWithTheWindowInFront_data()
{
    QTest::addColumn<bool>("inDocuments");

    QTest::newRow("board while the desktop shows: the drawing view keeps them") << false;
    QTest::newRow("desktop left in documents mode: the documents widget keeps them") << true;
}

void tst_VqBoardPaletteManager::modeSignals_leaveTheDocksWithTheWindowInFront()
{
    QFETCH(bool, inDocuments);
    VqDocumentController documents(&m_board->window());
    VqApplicationController &application = useFullApplication();
    VqApplication::documentController = &documents;
    const auto restore = qScopeGuard([this] {
        manager().changeMode(VqBoardPaletteManager::BoardMode);
        VqApplication::documentController = nullptr;
    });
    // Each branch first brings a window to the front and moves the docks to it, then calls a slot
    // with news that would suit the board. The docks have to stay with the window in front and not
    // follow the news.
    const QWidget *inFront = nullptr;
    if (inDocuments) {
        application.showDocument();
        manager().changeMode(VqBoardPaletteManager::DocumentsMode);
        inFront = documents.controlWidget();
        // The desktop is reported as left while the documents are shown. Going straight back to
        // the board's container here would take the docks away from the documents widget.
        manager().slot_changeDesktopMode(false);
    } else {
        application.showDesktop(true);
        manager().changeMode(VqBoardPaletteManager::DesktopMode);
        inFront = application.desktopAnnotationController()->drawingView();
        // Here the main mode is reported as the board while the desktop still shows, so the
        // drawing view must keep the docks.
        manager().slot_changeMainMode(VqApplicationController::MainMode::Board);
    }

    QCOMPARE(manager().leftPalette()->parentWidget(), inFront);
    QCOMPARE(manager().rightPalette()->parentWidget(), inFront);
}

void tst_VqBoardPaletteManager::toolButton_shortClickActsLongPressOpensThePalette_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shortAction");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("longPress");

    const QString erase = QStringLiteral("actionErase");
    const QString clear = QStringLiteral("actionClearPage");
    const QString pages = QStringLiteral("actionPages");
    const QString newPage = QStringLiteral("actionNewPage");
    // The 200 ms rows are short clicks and the 300 ms rows long presses, so the limit lies
    // somewhere between. In the held rows the palette has to open while the button is still down.
    QTest::newRow("erase released after 200 ms clears the page") << erase << clear << 200 << false << false;
    QTest::newRow("erase released after 300 ms opens the palette") << erase << clear << 300 << false << true;
    QTest::newRow("erase held 350 ms opens the palette") << erase << clear << 350 << true << true;
    QTest::newRow("pages released after 200 ms adds a page") << pages << newPage << 200 << false << false;
    QTest::newRow("pages released after 300 ms opens a new palette") << pages << newPage << 300 << false << true;
    QTest::newRow("pages held 350 ms opens a new palette") << pages << newPage << 350 << true << true;
}

void tst_VqBoardPaletteManager::toolButton_shortClickActsLongPressOpensThePalette()
{
    QFETCH(QString, button);
    QFETCH(QString, shortAction);
    QFETCH(int, elapsed);
    QFETCH(bool, held);
    QFETCH(bool, longPress);
    VqMainWindow &window = m_board->window();
    // The stroke makes the page non-empty, so clearing it can be told apart from leaving it alone.
    m_board->drawStroke();
    auto *action = window.findChild<QAction *>(button);
    auto *shortcut = window.findChild<QAction *>(shortAction);
    QVERIFY(action && shortcut && action->isEnabled());
    QWidget *toolButton = window.boardToolBar->widgetForAction(action);
    QVERIFY(toolButton);
    // A QPointer turns null when its palette is deleted. The last check uses this to see that a
    // long press on the pages button made a new palette instead of reopening the old one.
    const QPointer<VqActionPalette> paletteBefore = paletteOffering(&container(), shortcut);
    const int pagesBefore = m_board->document()->pageCount();
    QSignalSpy shortActions(shortcut, &QAction::triggered);

    // The palette is looked up anew on each poll, because a long press may delete the old one and
    // a kept pointer would then dangle.
    QVERIFY(pressAndRelease(toolButton, elapsed, held, [&] {
        const VqActionPalette *palette = paletteOffering(&container(), shortcut);
        return palette && palette->isVisible();
    }));

    // A release after 200 ms triggers the short action once and leaves the palette closed. After
    // 300 ms the count stays 0 and the palette is open, so one press never does both.
    QCOMPARE(shortActions.count(), longPress ? 0 : 1);
    const VqActionPalette *palette = paletteOffering(&container(), shortcut);
    QVERIFY(palette);
    QCOMPARE(palette->isVisible(), longPress);
    // The effect is checked as well as the signal: a short click on erase empties the page and a
    // long one keeps the stroke, while a short click on pages turns one page into two and a long
    // one adds none.
    if (button == QLatin1String("actionErase"))
        QCOMPARE(m_board->board().activeScene()->isEmpty(), !longPress);
    else
        QCOMPARE(m_board->document()->pageCount(), pagesBefore + (longPress ? 0 : 1));
    if (button == QLatin1String("actionPages"))
        QCOMPARE(paletteBefore.isNull(), longPress);
}

void tst_VqBoardPaletteManager::viewButton_longPressRestoresTheView_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("held");
    // Zoom and centre are separate columns because the buttons differ: a long press on a zoom
    // button restores both, while one on the hand restores only the centre.
    QTest::addColumn<bool>("zoomRestored");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("vertical");

    const QString zoomIn = QStringLiteral("actionZoomIn");
    const QString zoomOut = QStringLiteral("actionZoomOut");
    const QString hand = QStringLiteral("actionHand");
    const int zoomInTool = int(VqStylusTool::ZoomIn);
    const int handTool = int(VqStylusTool::Hand);
    QTest::newRow("zoom in released after 200 ms only selects")
        << zoomIn << zoomInTool << 200 << false << false << false << false;
    QTest::newRow("zoom in released after 300 ms restores the zoom")
        << zoomIn << zoomInTool << 300 << false << true << true << false;
    QTest::newRow("zoom in held 350 ms restores the zoom")
        << zoomIn << zoomInTool << 350 << true << true << true << false;
    QTest::newRow("zoom out released after 300 ms restores the zoom")
        << zoomOut << int(VqStylusTool::ZoomOut) << 300 << false << true << true << false;
    QTest::newRow("hand released after 200 ms only selects")
        << hand << handTool << 200 << false << false << false << false;
    QTest::newRow("hand released after 300 ms restores the centre")
        << hand << handTool << 300 << false << false << true << false;
    QTest::newRow("hand held 350 ms restores the centre") << hand << handTool << 350 << true << false << true << false;
    QTest::newRow("hand of a stylus palette turned vertical")
        << hand << handTool << 300 << false << false << true << true;
}

void tst_VqBoardPaletteManager::viewButton_longPressRestoresTheView()
{
    QFETCH(QString, button);
    QFETCH(int, tool);
    QFETCH(int, elapsed);
    QFETCH(bool, held);
    QFETCH(bool, zoomRestored);
    QFETCH(bool, centred);
    QFETCH(bool, vertical);
    // Set before the button is looked up, since changing the orientation deletes the stylus
    // palette together with its buttons. The vertical row thus tests the replacement palette's
    // long press.
    VqSettings::instance()->appToolBarOrientationVertical->set(vertical);
    VqBoardController &board = m_board->board();
    const QGraphicsView &view = *board.controlView();
    const QPointF away(300, 200);
    QVERIFY(board.zoomIn(away));
    // Zoomed twice and moved off the centre, so that both restorations have something to undo. The
    // view is centred explicitly, because zooming about a point need not bring that point to the
    // middle.
    QVERIFY(board.zoomIn(away));
    board.controlView()->centerOn(away);
    // Makes sure the view really left the centre. If the scroll range had held it back, the rows
    // that expect a centred view could pass without any action.
    QVERIFY(isNear(sceneCentre(view), away));
    auto *action = m_board->window().findChild<QAction *>(button);
    QVERIFY(action);
    QAbstractButton *toolButton = buttonIn(&container(), action);
    QVERIFY(toolButton);
    // Created after the two zooms above, so their signals are not counted and a single restoration
    // gives exactly 1.
    QSignalSpy zoomChanges(&board, &VqBoardController::zoomChanged);

    QVERIFY(pressAndRelease(toolButton, elapsed, held, [&] { return isNear(sceneCentre(view), QPointF(0, 0)); }));

    QCOMPARE(zoomChanges.count(), zoomRestored ? 1 : 0);
    // The signal's first argument is the new zoom factor, so a restored zoom reports 1.0. Where
    // nothing is restored there is no signal to read, and first() must not be called.
    if (zoomRestored)
        QCOMPARE(zoomChanges.first().first().toDouble(), 1.0);
    QCOMPARE(isNear(sceneCentre(view), QPointF(0, 0)), centred);
    // The tool is selected by short and long presses alike; a long press adds the restoration and
    // does not replace the selection.
    QCOMPARE(VqDrawingController::instance()->stylusTool(), tool);
}

void tst_VqBoardPaletteManager::backgroundPalette_sendsTheChosenBackground_data()
{
    QTest::addColumn<bool>("seyes");
    // The position in the palette's row of six: the light backgrounds at 0 to 2, and the dark ones
    // in the same order at 3 to 5. The Seyes setting changes only which action is offered at 2 and
    // 5, and the page still becomes ruled.
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("background");

    QTest::newRow("plain light") << false << 0 << "actionPlainLightBackground" << false << int(VqPageBackground::Plain);
    QTest::newRow("crossed light") << false << 1 << "actionCrossedLightBackground" << false
                                   << int(VqPageBackground::Crossed);
    QTest::newRow("ruled light") << false << 2 << "actionRuledLightBackground" << false << int(VqPageBackground::Ruled);
    QTest::newRow("Seyes-ruled light is ruled") << true << 2 << "actionSeyesRuledLightBackground" << false
                                                << int(VqPageBackground::Ruled);
    QTest::newRow("plain dark") << false << 3 << "actionPlainDarkBackground" << true << int(VqPageBackground::Plain);
    QTest::newRow("crossed dark") << false << 4 << "actionCrossedDarkBackground" << true
                                  << int(VqPageBackground::Crossed);
    QTest::newRow("ruled dark") << false << 5 << "actionRuledDarkBackground" << true << int(VqPageBackground::Ruled);
    QTest::newRow("Seyes-ruled dark is ruled") << true << 5 << "actionSeyesRuledDarkBackground" << true
                                               << int(VqPageBackground::Ruled);
}

void tst_VqBoardPaletteManager::backgroundPalette_sendsTheChosenBackground()
{
    QFETCH(bool, seyes);
    QFETCH(int, place);
    QFETCH(QString, offered);
    QFETCH(bool, dark);
    QFETCH(int, background);
    // The board is started again after the setting is changed, so that its background palette is
    // built with the setting in force.
    VqSettings::instance()->setSeyesRuledBackground(seyes);
    m_board.reset();
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    const QList<VqBackgroundPalette *> palettes = container().findChildren<VqBackgroundPalette *>();
    QCOMPARE(palettes.size(), 1);
    // The palette's row of backgrounds, without its grid actions.
    QList<QAction *> actions = palettes.first()->actions();
    // The kept actions stay in their order, so the place from the table still counts along the
    // row.
    actions.erase(std::remove_if(actions.begin(), actions.end(),
                                 [](const QAction *action) { return !action->objectName().endsWith("Background"); }),
                  actions.end());
    QCOMPARE(actions.size(), 6);
    QCOMPARE(actions.at(place)->objectName(), offered);
    // Start from a page unlike the one chosen.
    m_board->board().changeBackground(!dark, VqPageBackground::Crossed);

    // The page starts with the opposite darkness, so every row needs a real change. The crossed
    // rows, whose pattern is already right, would otherwise pass without the action doing
    // anything.
    actions.at(place)->trigger();

    const std::shared_ptr<VqGraphicsScene> page = m_board->board().activeScene();
    QCOMPARE(page->isDarkBackground(), dark);
    QCOMPARE(int(page->pageBackground()), background);
}

void tst_VqBoardPaletteManager::backgroundPalette_closeButtonClosesAndChangesNothing()
{
    VqMainWindow &window = m_board->window();
    VqBoardController &board = m_board->board();
    // A dark crossed page makes a background chosen by accident visible, for example when the
    // click lands on one of the background buttons.
    board.changeBackground(true, VqPageBackground::Crossed);
    window.actionBackgrounds->setChecked(true);
    const QList<VqBackgroundPalette *> palettes = container().findChildren<VqBackgroundPalette *>();
    QCOMPARE(palettes.size(), 1);
    VqBackgroundPalette *palette = palettes.first();
    QVERIFY(palette->isVisible());

    // Through the window, as a user's click: it reaches whatever lies under the close image's middle.
    const QPoint closeImageMiddle(21, 21);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      palette->mapTo(&window, closeImageMiddle));

    // Closing has to uncheck the action too, or the button would still show the palette as open.
    QVERIFY(!palette->isVisible());
    QVERIFY(!window.actionBackgrounds->isChecked());
    const std::shared_ptr<VqGraphicsScene> page = board.activeScene();
    QVERIFY(page->isDarkBackground());
    QCOMPARE(int(page->pageBackground()), int(VqPageBackground::Crossed));
}

void tst_VqBoardPaletteManager::captureTool_offersThePictureToPutOnAPage_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("pagesAdded");

    QTest::newRow("add to page") << "actionAddItemToCurrentPage" << 0;
    QTest::newRow("add to a new page") << "actionAddItemToNewPage" << 1;
}

void tst_VqBoardPaletteManager::captureTool_offersThePictureToPutOnAPage()
{
    QFETCH(QString, choice);
    QFETCH(int, pagesAdded);
    VqMainWindow &window = m_board->window();
    VqBoardController &board = m_board->board();
    useFullApplication();
    m_board->drawStroke();
    const int pagesBefore = m_board->document()->pageCount();
    // Fetched through one of its actions, and the same palette serves both rows. It must be closed
    // at first, so that its opening can be put down to the capture.
    VqActionPalette *addItemPalette = paletteOffering(&container(), window.actionAddItemToCurrentPage);
    QVERIFY(addItemPalette && !addItemPalette->isVisible());

    // The band is centred on the scene's origin, where the picture is expected later. If the
    // pixels map back exactly to 200 x 60 and the system scale is 1, the pixmap is 400 x 120 and
    // is shown at 200 x 60.
    const QRectF grabbed = dragCapture(QPointF(-100, -30), QPointF(100, 30));

    QVERIFY(addItemPalette->isVisible());
    window.findChild<QAction *>(choice)->trigger();

    QVERIFY(!addItemPalette->isVisible());
    QCOMPARE(m_board->document()->pageCount(), pagesBefore + pagesAdded);
    // Read after the choice, because adding to a new page makes another page the active one.
    const std::shared_ptr<VqGraphicsScene> page = board.activeScene();
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*page);
    QCOMPARE(pictures.size(), 1);
    const VqGraphicsPixmapItem *picture = pictures.first();
    // Grabbed at twice the board's scale, shown at the size it had on the page.
    QCOMPARE(picture->pixmap().size(), (grabbed.size() * 2 * board.systemScaleFactor()).toSize());
    const QRectF shown = shownRect(*picture);
    QVERIFY(isNear(shown.center(), QPointF(0, 0)));
    QVERIFY(isNear(QPointF(shown.width(), shown.height()), QPointF(grabbed.width(), grabbed.height())));
    // The stroke crosses the middle of the grab, not its corner.
    const QImage image = picture->pixmap().toImage();
    QVERIFY(image.pixel(image.rect().center()) != image.pixel(image.rect().topRight()));
    QVERIFY(picture->isSelected());
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    // The picture's source has to be the PNG path inside the document's own folder, named after
    // the item's uuid, so the address and the item stay matched.
    QCOMPARE(picture->sourceUrl(),
             QUrl(VqItemFiles::imageFilePath(m_board->document()->persistencePath(),
                                             VqGraphicsScene::itemUuid(picture), QStringLiteral("png"))));
}

void tst_VqBoardPaletteManager::captureTool_bandWithoutHeightOffersNothing()
{
    m_board->drawStroke();

    // Both points have the same height, so the band covers no area even though it is 200 wide. The
    // stroke drawn before ensures that an empty page is not the reason why nothing is offered.
    dragCapture(QPointF(-100, 0), QPointF(100, 0));

    QVERIFY(!paletteOffering(&container(), m_board->window().actionAddItemToCurrentPage)->isVisible());
}

void tst_VqBoardPaletteManager::addItem_placesThePaletteCentredAFifthDown()
{
    // Both sizes are fixed so that the place can be worked out: x is (1000 - 400) / 2 = 300, and y
    // is (800 - 300) / 5 = 100. The fifth is taken of the height left free, not of the whole 800,
    // which would give 160.
    container().setFixedSize(1000, 800);
    VqActionPalette *palette = paletteOffering(&container(), m_board->window().actionAddItemToLibrary);
    QVERIFY(palette);
    palette->setFixedSize(400, 300);

    manager().addItem(QPixmap(20, 10));

    QVERIFY(palette->isVisible());
    // The expected place holds only if the container kept its size, so that is checked before the
    // position.
    QCOMPARE(container().size(), QSize(1000, 800));
    QCOMPARE(palette->pos(), QPoint(300, 100));
}

void tst_VqBoardPaletteManager::addItemToCurrentPage_downloadsAnOfferedAddressToTheMiddle()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("picture.png"));
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path, "png"));
    useFullApplication();
    // Only the address is offered here, not a picture; the data is fetched once the choice is
    // made.
    manager().addItem(QUrl::fromLocalFile(path));

    m_board->window().actionAddItemToCurrentPage->trigger();

    const std::shared_ptr<VqGraphicsScene> page = m_board->board().activeScene();
    // The download ends some time after the trigger, so the check is repeated until the picture
    // arrives or the wait runs out.
    QTRY_COMPARE(VqTestPagePictures::picturesOn(*page).size(), 1);
    const QRectF shown = shownRect(*VqTestPagePictures::picturesOn(*page).first());
    // A downloaded picture is shown at one scene unit per pixel, unlike a capture, which is
    // grabbed at a higher scale and shrunk.
    QCOMPARE(shown.size(), QSizeF(300, 200));
    QVERIFY(isNear(shown.center(), QPointF(0, 0)));
}

void tst_VqBoardPaletteManager::addItemToLibrary_storesTheScaledPictureAsPng_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("stored");

    QTest::newRow("scale 0.5 halves it") << 0.5 << QSize(100, 50);
    QTest::newRow("scale 1.0 keeps it") << 1.0 << QSize(200, 100);
}

void tst_VqBoardPaletteManager::addItemToLibrary_storesTheScaledPictureAsPng()
{
    QFETCH(double, scale);
    QFETCH(QSize, stored);
    QPixmap capture(200, 100);
    capture.fill(Qt::red);
    // File names keep only whole seconds, so a picture stored at 10:00:05.700 reads as
    // 10:00:05.000, earlier than a start taken at 10:00:05.600. The second taken off here covers
    // that; the upper bound needs no margin, since cutting off milliseconds only moves a time
    // back.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    manager().addItem(capture, QPointF(), scale);

    // A second use of the same offer stores the same picture again, not one scaled twice.
    m_board->window().actionAddItemToLibrary->trigger();
    m_board->window().actionAddItemToLibrary->trigger();

    const QDateTime after = QDateTime::currentDateTime();
    const QStringList pictures = picturesInLibrary();
    QVERIFY(!pictures.isEmpty());
    // The number of files is left open, but every one found has to have the right name, time and
    // size, so a second copy scaled to 50 x 25 would fail the 0.5 row.
    for (const QString &name : pictures) {
        QVERIFY2(name.startsWith(QLatin1String("CapturedImage-")) && name.endsWith(QLatin1String(".png")),
                 qPrintable(name));
        // The prefix "CapturedImage-" is 14 characters long and the pattern dd-MM-yyyy hh-mm-ss
        // takes 19, so this cuts out exactly the time. Anything between it and the ending is left
        // unchecked.
        const QDateTime named = QDateTime::fromString(name.mid(14, 19), QStringLiteral("dd-MM-yyyy hh-mm-ss"));
        QVERIFY2(named.isValid() && before <= named && named <= after, qPrintable(name));
        const QImage image(VqSettings::userImageDirectory() + QLatin1Char('/') + name, "png");
        QCOMPARE(image.size(), stored);
    }
    QVERIFY(!paletteOffering(&container(), m_board->window().actionAddItemToLibrary)->isVisible());
}

void tst_VqBoardPaletteManager::addItemToLibrary_withoutDataShowsTheError()
{
    // The address names a file that should not exist, so fetching it yields no data to store.
    manager().addItem(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("no such picture.png"))));

    m_board->window().actionAddItemToLibrary->trigger();

    // The message is read from the fixture's own controller, so this test does not call
    // useFullApplication(), which would put another controller in its place.
    QCOMPARE(m_board->applicationController().lastMessage(), QStringLiteral("Error Adding Image to Library"));
    QVERIFY(picturesInLibrary().isEmpty());
}

void tst_VqBoardPaletteManager::downloadTab_isShownWhileDownloadsRun_data()
{
    QTest::addColumn<bool>("cancelled");

    QTest::newRow("until the last one ends") << false;
    QTest::newRow("until all are cancelled") << true;
}

void tst_VqBoardPaletteManager::downloadTab_isShownWhileDownloadsRun()
{
    QFETCH(bool, cancelled);
    VqDownloadManager *downloads = VqDownloadManager::instance();
    // The download manager is shared by the whole run, so the guard cancels what is left even when
    // a check fails and the test returns early.
    const auto reset = qScopeGuard([downloads] { downloads->cancelDownloads(); });
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply slow;
    // In the cancelled row the server waits a minute, far longer than the check below, so only the
    // cancelling can empty the list in time. Otherwise 200 ms is long enough for the tab to be
    // seen before the downloads end.
    slow.delayMs = cancelled ? 60 * 1000 : 200;
    server.setDefaultReply(slow);
    const VqRightPalette *right = manager().rightPalette();
    const QString tab = QStringLiteral("VqDockDownloadWidget");
    QVERIFY(!offersTab(right, tab));
    sDownloadFileDesc download;
    download.target = eTargetLibrary;
    download.sourceUrl = server.url(QStringLiteral("/picture.png")).toString();

    // The same file is asked for twice, to show that two downloads share one tab.
    downloads->addFileToDownload(download);
    downloads->addFileToDownload(download);
    QVERIFY(offersTab(right, tab));
    if (cancelled)
        downloads->cancelDownloads();

    // The tab may go only when no download is left, so the test waits for the empty list before it
    // looks at the tabs.
    QTRY_VERIFY(downloads->currentDownloads().isEmpty());
    // The widget may live on as a child of the palette; what counts is that it is no longer among
    // the tabs. If no such child is found, the search gives null, and the check passes as well.
    QVERIFY(!right->tabWidgets().contains(right->findChild<VqDockPaletteWidget *>(tab)));
}

void tst_VqBoardPaletteManager::toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility_data()
{
    QTest::addColumn<bool>("visible");

    QTest::newRow("a visible palette stays visible") << true;
    QTest::newRow("a hidden palette stays hidden") << false;
}

void tst_VqBoardPaletteManager::toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility()
{
    QFETCH(bool, visible);
    const QList<VqStylusPalette *> before = container().findChildren<VqStylusPalette *>();
    QCOMPARE(before.size(), 1);
    before.first()->setVisible(visible);
    // Becomes null when the palette is deleted, which tells a real replacement from the old
    // palette merely being turned.
    const QPointer<VqStylusPalette> replaced = before.first();

    VqSettings::instance()->appToolBarOrientationVertical->set(true);

    // Checked right after the setting changes, without running the event loop, so the old palette
    // has to be gone by the time set() returns. Deleting it later through the event loop would
    // fail here.
    QVERIFY(replaced.isNull());
    const QList<VqStylusPalette *> after = container().findChildren<VqStylusPalette *>();
    QCOMPARE(after.size(), 1);
    // isHidden() reads the palette's own state, whether or not its window is on screen, so the
    // visibility handed on to the new palette is tested on its own.
    QCOMPARE(after.first()->isHidden(), !visible);
}

// The class declares Q_OBJECT in a .cpp file, so its generated moc code is included below, after
// the full definition that code needs.
VQ_TEST_CLASS(tst_VqBoardPaletteManager)
#include "tst_VqBoardPaletteManager.moc"
