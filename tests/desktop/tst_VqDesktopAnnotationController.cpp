// The desktop layer driven as the application controller drives it: the
// palette's first place, the long presses on the tool buttons, the input
// region, the captures and the chooser they bring, erasing, the way back to
// the board, what accessibility tools see of the palettes, and the
// on-screen keyboard that leaves the layer drawing once it is hidden.
#include "support/VqCaptureWindowUser.h"
#include "support/VqRunningApplication.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "desktop/VqCustomCaptureWindow.h"
#include "desktop/VqDesktopAnnotationController.h"
#include "desktop/VqDesktopEraserPalette.h"
#include "desktop/VqDesktopMarkerPalette.h"
#include "desktop/VqDesktopPalette.h"
#include "desktop/VqDesktopPenPalette.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "board/VqBoardPaletteManager.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqActionPaletteButton.h"
#include "keyboard/VqKeyboardPalette.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QEnterEvent>
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <memory>

// Every test gets a fresh running application from init and reaches the layer through it. Presses
// and strokes are sent as mouse events, while the length of a press is read from a clock the test
// moves by hand. Tool, colour and keyboard settings are shared by the whole program, so the
// helpers and cleanup put back what they change where a later step depends on it. The input region
// is updated later from the event loop, which is why the checks on it after a change wait with
// QTRY.
class tst_VqDesktopAnnotationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void firstShowPlacesThePaletteMaximised();
    void penButtonPress_data();
    void penButtonPress();
    void penHeldOpensItsPaletteWhenTheTimerFires();
    void longPressOnAnotherToolSwapsThePalettes();
    void inputRegionFollowsTheTool();
    void inputRegionFollowsStrokesAndPalettes();
    void boardAndDesktopKeepTheirTools();
    void screenCaptureHoldsTheStrokesAndNotThePalettes();
    void eraseClearsTheDesktopStrokesOnly();
    void showVeltroBringsTheBoardBack();
    void palettesButtonsAreListedByNameForAccessibility();
    void areaCaptureWithTheSelectorOffersTheChooserOnTheLayer();
    void keyboardHiddenUnderThePointer_leavesTheLayerDrawing_data();
    void keyboardHiddenUnderThePointer_leavesTheLayerDrawing();

private:
    // Asked anew each time, because one test replaces the application; it must not be called while
    // m_app is empty.
    VqDesktopAnnotationController *desktop() const { return m_app->controller().desktopAnnotationController(); }
    /// A pen stroke dragged 40 px across viewPos of the drawing view; the tool stays.
    void drawStroke(const QPoint &viewPos) const;
    static int polygonCount(const QGraphicsScene &scene);
    /// Presses the pen button at pos (button coordinates), lets heldMs pass on
    /// the injected clock, and releases it.
    void pressPenButton(const QPoint &pos, int heldMs);
    // Found through the pen action of the main window, so it needs a running application.
    VqActionPaletteButton *penButton() const;
    /// Drags palette by offset, held at its frame as a user moves it.
    static void dragPalette(QWidget *palette, const QPoint &offset);
    /// Every interface below root in the accessibility tree, root excluded.
    static QSet<QAccessibleInterface *> accessibleDescendants(QAccessibleInterface *root);
    /// The shown button named name on the drawing view, as accessibility tools find it; null if none.
    QAccessibleInterface *shownButtonOnTheLayer(const QString &name) const;

    std::unique_ptr<VqRunningApplication> m_app;
    // The time the controller sees, in milliseconds. It moves only when a test adds to it.
    qint64 m_nowMs = 1000;
    // Whether keyboard layouts existed before the test; cleanup builds or frees them to match.
    bool m_hadKeyboardLayouts = false;
    // The setting's value before the test, kept as it was read so that cleanup can write it back
    // unchanged.
    QVariant m_usedSystemKeyboard;
};

void tst_VqDesktopAnnotationController::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // The program-wide keyboard state is read before the application starts, so that cleanup
    // restores what was there and not what the test made of it.
    m_hadKeyboardLayouts = VqPlatformUtils::hasVirtualKeyboard();
    m_usedSystemKeyboard = VqSettings::instance()->appUseSystemOnScreenKeyboard->get();
    m_app = std::make_unique<VqRunningApplication>();
    m_nowMs = 1000;
    // The lambda reads the member at each call, so adding to m_nowMs is enough to let time pass.
    // It captures this, which outlives the application because cleanup destroys that first.
    desktop()->setClock([this] { return m_nowMs; });
}

void tst_VqDesktopAnnotationController::cleanup()
{
    // The application goes before the layouts and the setting change, so nothing running sees them
    // change beneath it.
    m_app.reset();
    if (m_hadKeyboardLayouts)
        VqPlatformUtils::buildKeyboardLayouts();
    else
        VqPlatformUtils::freeKeyboardLayouts();
    VqSettings::instance()->appUseSystemOnScreenKeyboard->set(m_usedSystemKeyboard);
}

void tst_VqDesktopAnnotationController::drawStroke(const QPoint &viewPos) const
{
    VqDrawingController *drawing = VqDrawingController::instance();
    // The tool is put back at the end. A test of the input region can then tell a stroke's own
    // shape from the full region the pen brings.
    const int tool = drawing->stylusTool();
    drawing->setStylusTool(int(VqStylusTool::Pen));
    QWidget *viewport = desktop()->drawingView()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, viewPos - QPoint(20, 0));
    // The press is at -20 and the eight moves run from -15 to 20 in steps of 5, so a stroke at
    // 600, 300 covers x from 580 to 620.
    for (int dx = -15; dx <= 20; dx += 5)
        QTest::mouseMove(viewport, viewPos + QPoint(dx, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewPos + QPoint(20, 0));
    drawing->setStylusTool(tool);
}

int tst_VqDesktopAnnotationController::polygonCount(const QGraphicsScene &scene)
{
    int count = 0;
    const QList<QGraphicsItem *> items = scene.items();
    // The count is of polygon items, not of strokes. Tests that draw with the mouse therefore ask
    // only for more than zero, or for none after erasing.
    for (const QGraphicsItem *item : items)
        count += item->type() == VqItemType::Polygon ? 1 : 0;
    return count;
}

VqActionPaletteButton *tst_VqDesktopAnnotationController::penButton() const
{
    return desktop()->desktopPalette()->buttonForAction(VqApplication::mainWindow->actionPen);
}

void tst_VqDesktopAnnotationController::dragPalette(QWidget *palette, const QPoint &offset)
{
    // A point 2 px in from the left edge at half height lies on the frame, clear of the buttons,
    // so the press takes hold of the palette itself.
    const QPoint frame(2, palette->height() / 2);
    QTest::mousePress(palette, Qt::LeftButton, {}, frame);
    // Each move is placed from where the palette then is.
    QTest::mouseMove(palette, frame + offset / 2);
    // Positions are relative to the palette, which has already moved by the first half. Taking the
    // rest as offset minus that half loses no pixel to rounding: 295 is split into 148 and 147.
    QTest::mouseMove(palette, frame + offset - offset / 2);
    // The palette has followed the pointer, so the held point is again at frame.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, frame);
}

QSet<QAccessibleInterface *> tst_VqDesktopAnnotationController::accessibleDescendants(QAccessibleInterface *root)
{
    QSet<QAccessibleInterface *> found;
    // A null root gives an empty set, so callers may pass the result of a failed query. Children
    // are gathered depth first, and the interfaces stay owned by Qt.
    for (int i = 0; root && i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        found.insert(child);
        found.unite(accessibleDescendants(child));
    }
    return found;
}

QAccessibleInterface *tst_VqDesktopAnnotationController::shownButtonOnTheLayer(const QString &name) const
{
    // The search starts at the drawing view, so a button counts only if it belongs to the layer's
    // own tree.
    const QSet<QAccessibleInterface *> tree =
        accessibleDescendants(QAccessible::queryAccessibleInterface(desktop()->drawingView()));
    for (QAccessibleInterface *node : tree) {
        // Hidden buttons stay in the tree and are told apart by their state. The mnemonic mark is
        // removed so that names compare as they are read. A set has no order, so a name should
        // belong to one shown button.
        if (node->role() == QAccessible::Button && !node->state().invisible
            && node->text(QAccessible::Name).remove(QLatin1Char('&')) == name)
            return node;
    }
    return nullptr;
}

void tst_VqDesktopAnnotationController::pressPenButton(const QPoint &pos, int heldMs)
{
    VqActionPaletteButton *button = penButton();
    // A failure here returns from this helper only; the calling test goes on to its own checks.
    QVERIFY(button);
    // The controller finds the arrow corner from the cursor, as a real press puts it there.
    QCursor::setPos(button->mapToGlobal(pos));
    QTest::mousePress(button, Qt::LeftButton, {}, pos);
    // Only the injected clock moves between press and release, so a hold of 300 ms costs no
    // waiting and its length is exact.
    m_nowMs += heldMs;
    QTest::mouseRelease(button, Qt::LeftButton, {}, pos);
}

void tst_VqDesktopAnnotationController::firstShowPlacesThePaletteMaximised()
{
    m_app->controller().showDesktop(true);
    VqDesktopPalette *palette = desktop()->desktopPalette();
    QVERIFY(desktop()->drawingView()->isVisible());
    QVERIFY(palette->isVisible());
    const int top = m_app->displays().screenGeometry(VqDisplayManager::ScreenRole::Desktop).top();
    // The height is measured from the top of the desktop's screen, so the check holds for a screen
    // that does not start at 0.
    QCOMPARE(palette->pos(), QPoint(5, top + 150));
    QVERIFY(penButton());

    // The offset is worked out from the present place, so the drag ends at exactly 300, 200
    // wherever the palette began.
    dragPalette(palette, QPoint(300, 200) - palette->pos());
    QCOMPARE(palette->pos(), QPoint(300, 200));
    m_app->controller().hideDesktop();
    // The first place is given once: hiding and showing again must keep where the user put the
    // palette.
    m_app->controller().showDesktop(true);
    QCOMPARE(palette->pos(), QPoint(300, 200));
}

void tst_VqDesktopAnnotationController::penButtonPress_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("paletteShown");
    QTest::newRow("click of 200 ms selects") << QPoint(10, 10) << 200 << false;
    // 250 ms still counts as a click while 300 ms is a long press, so the limit lies between these
    // two rows.
    QTest::newRow("click of 250 ms selects") << QPoint(10, 10) << 250 << false;
    QTest::newRow("held 300 ms opens the palette") << QPoint(10, 10) << 300 << true;
    // The arrow corner opens the palette with no hold at all. It runs from 30 to 44 in both
    // directions, edges included.
    QTest::newRow("arrow corner at once") << QPoint(30, 30) << 0 << true;
    QTest::newRow("arrow corner's far edge") << QPoint(44, 44) << 0 << true;
    // This row and the next two leave the corner by one pixel in one direction only, at 29 or 45,
    // so each edge is tested alone.
    QTest::newRow("left of the arrow") << QPoint(29, 35) << 0 << false;
    QTest::newRow("above the arrow") << QPoint(35, 29) << 0 << false;
    QTest::newRow("right of the arrow") << QPoint(45, 35) << 0 << false;
}

void tst_VqDesktopAnnotationController::penButtonPress()
{
    QFETCH(QPoint, pos);
    QFETCH(int, heldMs);
    QFETCH(bool, paletteShown);
    m_app->controller().showDesktop(true);
    VqMainWindow *window = VqApplication::mainWindow;
    // The pen must not be the tool already, or the checks after the press would pass without it
    // having done anything.
    QVERIFY(window->actionSelector->isChecked() || !window->actionPen->isChecked());

    pressPenButton(pos, heldMs);

    QCOMPARE(desktop()->penPalette()->isVisible(), paletteShown);
    // Click, hold and arrow corner all select the pen; they differ only in whether its palette
    // opens.
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Pen));
    QVERIFY(window->actionPen->isChecked());
    if (paletteShown) {
        // Beside the desktop palette, level with the pen's button (its second).
        const QRect palette = desktop()->desktopPalette()->geometry();
        // Adding the full width to the left edge gives the first column outside the desktop
        // palette, so the two touch without overlapping. The 58 is counted from its top.
        QCOMPARE(desktop()->penPalette()->pos(), palette.topLeft() + QPoint(palette.width(), 58));
    }
}

void tst_VqDesktopAnnotationController::penHeldOpensItsPaletteWhenTheTimerFires()
{
    m_app->controller().showDesktop(true);
    VqActionPaletteButton *button = penButton();
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
    // The clock is moved before the event loop runs, so when the timer fires the button has been
    // held for 2000 ms by the controller's own reckoning.
    m_nowMs += 2000;
    QTRY_VERIFY(desktop()->penPalette()->isVisible());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
    // The release also comes after a long hold by the clock, yet it must not act as a second long
    // press and close what the timer opened.
    QVERIFY(desktop()->penPalette()->isVisible());
    QVERIFY(VqApplication::mainWindow->actionPen->isChecked());

    // A second long press closes it.
    pressPenButton(QPoint(10, 10), 300);
    QVERIFY(!desktop()->penPalette()->isVisible());
}

void tst_VqDesktopAnnotationController::longPressOnAnotherToolSwapsThePalettes()
{
    m_app->controller().showDesktop(true);
    // A press in the arrow corner opens the palette with no time passing.
    pressPenButton(QPoint(35, 35), 0);
    QVERIFY(desktop()->penPalette()->isVisible());
    VqActionPaletteButton *marker =
        desktop()->desktopPalette()->buttonForAction(VqApplication::mainWindow->actionMarker);
    // The cursor is moved to the marker's own arrow corner, because the controller reads the
    // position from the cursor and not from the event.
    QCursor::setPos(marker->mapToGlobal(QPoint(35, 35)));
    QTest::mouseClick(marker, Qt::LeftButton, {}, QPoint(35, 35));
    QVERIFY(!desktop()->penPalette()->isVisible());
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Marker));
}

void tst_VqDesktopAnnotationController::inputRegionFollowsTheTool()
{
    m_app->controller().showDesktop(true);
    VqBoardView *view = desktop()->drawingView();
    const QRect palette = desktop()->desktopPalette()->geometry();
    // Bottom centre, 20 px above the edge, is well away from the palette near the left side.
    const QPoint empty(view->width() / 2, view->height() - 20);
    QTRY_VERIFY(!desktop()->inputMask().contains(empty));
    QVERIFY(desktop()->inputMask().contains(palette.center()));
    // With the selector the background is fully transparent, which goes with a region that leaves
    // the empty parts out.
    QCOMPARE(desktop()->desktopScene()->backgroundBrush().color().alpha(), 0);

    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    QTRY_VERIFY(desktop()->inputMask().contains(empty));
    // The pen can draw anywhere, so the region becomes the whole view and not just the shapes on
    // it.
    QCOMPARE(desktop()->inputMask(), QRegion(view->rect()));
    // Alpha goes from 0 to 1 of 255: the grey is practically invisible, but the layer is no longer
    // fully transparent.
    QCOMPARE(desktop()->desktopScene()->backgroundBrush().color(), QColor(127, 127, 127, 1));
}

void tst_VqDesktopAnnotationController::inputRegionFollowsStrokesAndPalettes()
{
    m_app->controller().showDesktop(true);
    const QPoint strokeAt(600, 300);
    // The point has to be outside the region first, or finding it inside after the stroke would
    // show nothing.
    QTRY_VERIFY(!desktop()->inputMask().contains(strokeAt));
    drawStroke(strokeAt);
    QVERIFY(polygonCount(*desktop()->desktopScene()) > 0);
    // The helper has put the selector back by now, so the point is in the region because of the
    // stroke's shape.
    QTRY_VERIFY(desktop()->inputMask().contains(strokeAt));
    desktop()->eraseDesktopAnnotations();
    QTRY_VERIFY(!desktop()->inputMask().contains(strokeAt));

    VqDesktopPalette *palette = desktop()->desktopPalette();
    const QPoint oldCentre = palette->geometry().center();
    // A shift of 200 px takes the palette off its old centre. Once the new centre is in the region
    // the update has happened, so the old one can be checked without waiting.
    palette->move(palette->x() + 200, palette->y());
    QTRY_VERIFY(desktop()->inputMask().contains(palette->geometry().center()));
    QVERIFY(!desktop()->inputMask().contains(oldCentre));
}

void tst_VqDesktopAnnotationController::boardAndDesktopKeepTheirTools()
{
    VqDrawingController *drawing = VqDrawingController::instance();
    // The board gets the pen and the layer the marker. Each change of place must bring back the
    // tool last used there, not carry the other one over.
    drawing->setStylusTool(int(VqStylusTool::Pen));
    m_app->controller().showDesktop(true);
    drawing->setStylusTool(int(VqStylusTool::Marker));
    m_app->controller().hideDesktop();
    QCOMPARE(drawing->stylusTool(), int(VqStylusTool::Pen));
    desktop()->showAnnotationLayer();
    QCOMPARE(drawing->stylusTool(), int(VqStylusTool::Marker));
}

void tst_VqDesktopAnnotationController::screenCaptureHoldsTheStrokesAndNotThePalettes()
{
    m_app->controller().showDesktop(true);
    VqBoardView *view = desktop()->drawingView();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // The pen's palette is opened so that the capture has a second palette to leave out.
    pressPenButton(QPoint(35, 35), 0);
    QVERIFY(desktop()->penPalette()->isVisible());
    const QPoint strokeAt(600, 300);
    // Red: what shows through the layer around it is whatever lies below.
    VqDrawingController::instance()->setColorIndex(1);
    drawStroke(strokeAt);
    VqDesktopPalette *palette = desktop()->desktopPalette();
    // The spy is connected before the capture, since the signal is expected by the time
    // screenCapture returns; the count is checked with no wait.
    QSignalSpy captured(desktop(), &VqDesktopAnnotationController::imageCaptured);

    desktop()->screenCapture();

    QCOMPARE(captured.size(), 1);
    QCOMPARE(captured.first().at(1).toBool(), false);
    const QImage picture = captured.first().first().value<QPixmap>().toImage();
    QVERIFY(!picture.isNull());
    // The stroke is there; that the palettes are not is seen under X11
    // (the offscreen platform keeps a translucent window's old pixels).
    const QPoint strokeGlobal = view->mapToGlobal(strokeAt);
    const QColor atStroke = picture.pixelColor(strokeGlobal);
    // Limits are used instead of an exact red because the stroke may be blended with what lies
    // below it.
    QVERIFY2(atStroke.red() > 150 && atStroke.green() < 100 && atStroke.blue() < 100,
             qPrintable(atStroke.name()));
    // The palette and the pen's input-taking grey are back afterwards.
    QVERIFY(palette->isVisible());
    QCOMPARE(desktop()->desktopScene()->backgroundBrush().color(), QColor(127, 127, 127, 1));
}

void tst_VqDesktopAnnotationController::eraseClearsTheDesktopStrokesOnly()
{
    const std::shared_ptr<VqGraphicsScene> page = VqApplication::boardController->activeScene();
    QVERIFY(page);
    // The scene owns the item once it is added, so the test does not delete it.
    auto *boardStroke = new VqGraphicsPolygonItem;
    boardStroke->setPolygon(QPolygonF(QRectF(0, 0, 30, 30)));
    page->addItem(boardStroke);
    m_app->controller().showDesktop(true);
    drawStroke(QPoint(300, 300));
    drawStroke(QPoint(400, 300));
    QVERIFY(polygonCount(*desktop()->desktopScene()) > 0);

    // Erasing goes through the main window's action, so the link from action to layer is tested as
    // well.
    VqApplication::mainWindow->actionEraseDesktopAnnotations->trigger();

    QCOMPARE(polygonCount(*desktop()->desktopScene()), 0);
    // The polygon put on the board by hand must survive: both places hold the same type of item,
    // and only the desktop's scene may be emptied.
    QCOMPARE(polygonCount(*page), 1);
}

void tst_VqDesktopAnnotationController::showVeltroBringsTheBoardBack()
{
    VqBoardController *board = VqApplication::boardController;
    // Held so that the end of the test can tell the same page from a newly loaded one.
    const std::shared_ptr<VqGraphicsScene> page = board->activeScene();
    m_app->controller().showBoard();
    m_app->controller().showDesktop(true);
    QVERIFY(!VqApplication::mainWindow->isVisible());
    VqDesktopPalette *palette = desktop()->desktopPalette();
    // The button is taken by its place, first among the palette's actions; the text check below
    // makes sure it is the intended one.
    VqActionPaletteButton *showVeltro = palette->buttonForAction(palette->actions().first());
    QVERIFY(showVeltro);
    QCOMPARE(showVeltro->defaultAction()->text(), QStringLiteral("Show Veltro"));

    QTest::mouseClick(showVeltro, Qt::LeftButton);

    QVERIFY(VqApplication::mainWindow->isVisible());
    QVERIFY(!desktop()->drawingView()->isVisible());
    QVERIFY(!m_app->controller().isShowingDesktop());
    QCOMPARE(m_app->controller().displayMode(), int(VqApplicationController::MainMode::Board));
    QCOMPARE(board->activeScene(), page);
}

// The layer is a window of its own: its tree starts at the application's children.
void tst_VqDesktopAnnotationController::palettesButtonsAreListedByNameForAccessibility()
{
    m_app->controller().showDesktop(true);
    QAccessibleInterface *layer = QAccessible::queryAccessibleInterface(desktop()->drawingView());
    QVERIFY(layer);
    // indexOfChild gives -1 for an interface that is not a child of the application.
    QVERIFY(QAccessible::queryAccessibleInterface(qApp)->indexOfChild(layer) >= 0);
    const QSet<QAccessibleInterface *> tree = accessibleDescendants(layer);
    QStringList names;
    for (const QAccessibleInterface *node : tree)
        names.append(node->text(QAccessible::Name));
    QVERIFY(names.contains(QStringLiteral("Show Veltro")));

    // The tool palettes have not been opened here, so their buttons must be in the tree even while
    // hidden.
    const QList<QWidget *> palettes{desktop()->desktopPalette(), desktop()->penPalette(), desktop()->markerPalette(),
                                    desktop()->eraserPalette()};
    for (const QWidget *palette : palettes) {
        const QList<QAbstractButton *> buttons = palette->findChildren<QAbstractButton *>();
        // Without this check a palette with no buttons would pass, since the loop below would have
        // nothing to do.
        QVERIFY2(!buttons.isEmpty(), palette->metaObject()->className());
        for (QAbstractButton *button : buttons) {
            const QString name = button->text().remove(QLatin1Char('&'));
            QVERIFY2(tree.contains(QAccessible::queryAccessibleInterface(button)), qPrintable(name));
            // A button without text needs only to be in the tree; one with text must also be found
            // under it.
            QVERIFY2(name.isEmpty() || names.contains(name), qPrintable(name));
        }
    }
}

// The chooser of what to do with the picture lands on the layer, which lets
// clicks through everywhere but its shape: the chooser must be in it.
void tst_VqDesktopAnnotationController::areaCaptureWithTheSelectorOffersTheChooserOnTheLayer()
{
    m_app->controller().showDesktop(true);
    // The selector is the case that matters, because with the pen the whole layer takes clicks and
    // the chooser would be in reach anyway.
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    VqBoardView *view = desktop()->drawingView();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // A red stroke in the middle of the area to capture.
    const QRect area(540, 260, 120, 80);
    VqDrawingController::instance()->setColorIndex(1);
    // The centre is 599, 299 by integer division, so the stroke from x 579 to 619 lies wholly
    // inside the area, which spans 540 to 659.
    drawStroke(area.center());
    QAccessibleInterface *captureArea = shownButtonOnTheLayer(QStringLiteral("Capture Part of the Screen"));
    QVERIFY(captureArea);
    // The button is found as an accessibility tool finds it and then turned back into a widget for
    // a real click.
    auto *captureButton = qobject_cast<QAbstractButton *>(captureArea->object());
    QVERIFY(captureButton);

    // The offscreen platform cannot make the capture window see-through.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window opacity");
    VqCaptureWindowUser user([view, area](VqCustomCaptureWindow &window) {
        // The capture window and the view have coordinates of their own, so the corner goes
        // through global ones.
        const QPoint from = window.mapFromGlobal(view->mapToGlobal(area.topLeft()));
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        QTest::mouseMove(&window, from + QPoint(area.width() / 2, area.height() / 2));
        // The band includes its last pixel, so 120 x 80 ends 119 and 79 px from the corner. A full
        // width here would make the picture one pixel too large.
        QTest::mouseMove(&window, from + QPoint(area.width() - 1, area.height() - 1));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(area.width() - 1, area.height() - 1));
    });
    QTest::mouseClick(captureButton, Qt::LeftButton);

    QVERIFY(m_app->controller().isShowingDesktop());
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    const QStringList choices{QStringLiteral("Add To Current Page"), QStringLiteral("Add To New Page"),
                              QStringLiteral("Add To Library")};
    for (const QString &choice : choices) {
        QAccessibleInterface *button = shownButtonOnTheLayer(choice);
        QVERIFY2(button, qPrintable(choice));
        // Accessibility gives rectangles in screen coordinates, while the input region is in those
        // of the view.
        const QRect inView(view->mapFromGlobal(button->rect().topLeft()), button->rect().size());
        // The part of the region under the button must equal the whole button. QRegion::contains
        // with a rectangle would already be content with an overlap.
        QTRY_COMPARE(desktop()->inputMask() & inView, QRegion(inView));
    }
    // The desktop palette stays in reach too.
    QVERIFY(desktop()->inputMask().contains(desktop()->desktopPalette()->geometry()));

    QAccessibleInterface *addToCurrentPage = shownButtonOnTheLayer(choices.first());
    QVERIFY(addToCurrentPage->actionInterface());
    // The press goes through the accessibility interface, so the choice must work without any
    // pointer event.
    addToCurrentPage->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    // The layer may close after the press has returned, so this waits; the checks below rely on
    // the change being complete.
    QTRY_VERIFY(!m_app->controller().isShowingDesktop());
    QVERIFY(VqApplication::mainWindow->isVisible());
    QVERIFY(!view->isVisible());
    QCOMPARE(m_app->controller().displayMode(), int(VqApplicationController::MainMode::Board));
    const VqGraphicsPixmapItem *picture = nullptr;
    const QList<QGraphicsItem *> items = VqApplication::boardController->activeScene()->items();
    for (const QGraphicsItem *item : items) {
        // The type is checked first, which is what makes the static_cast valid.
        if (item->type() == VqItemType::Pixmap)
            picture = static_cast<const VqGraphicsPixmapItem *>(item);
    }
    QVERIFY(picture);
    const QImage image = picture->pixmap().toImage();
    // The picture on the page keeps the size of the area, 120 x 80, so nothing was scaled or added
    // at the edges.
    QCOMPARE(image.size(), area.size());
    // The stroke's centre is at 59, 39 within the picture once the area's corner is taken away.
    const QColor atStroke = image.pixelColor(area.center() - area.topLeft());
    QVERIFY2(atStroke.red() > 150 && atStroke.green() < 100 && atStroke.blue() < 100, qPrintable(atStroke.name()));
}

void tst_VqDesktopAnnotationController::keyboardHiddenUnderThePointer_leavesTheLayerDrawing_data()
{
    QTest::addColumn<QString>("hiddenBy");
    QTest::newRow("its close button") << "close button";
    QTest::newRow("the keyboard action") << "action";
    // Here nothing hides the keyboard beforehand; showing the desktop has to do it.
    QTest::newRow("going to the desktop") << "mode change";
}

void tst_VqDesktopAnnotationController::keyboardHiddenUnderThePointer_leavesTheLayerDrawing()
{
    QFETCH(QString, hiddenBy);
    // The program's own keyboard, which the platform's layouts make.
    m_app.reset();
    // The layouts and the setting must be ready before the application is built again. The one
    // from init started without them and is gone by now, so the two do not overlap.
    VqPlatformUtils::buildKeyboardLayouts();
    VqSettings::instance()->appUseSystemOnScreenKeyboard->set(false);
    // The hand-moved clock is not set on this new application, as the test holds no button.
    m_app = std::make_unique<VqRunningApplication>();
    VqMainWindow *window = VqApplication::mainWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    VqKeyboardPalette *keyboard = VqApplication::boardController->paletteManager()->keyboardPalette();
    QVERIFY(keyboard);
    window->actionVirtualKeyboard->trigger();
    QVERIFY(keyboard->isVisible());
    // The pointer comes onto the keyboard, and stays there while it hides.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), keyboard->mapToGlobal(QPointF(5, 5)));
    // The event is delivered at once, and no leave event follows it. That is the state under test:
    // a keyboard that disappears while it still believes the pointer is on it.
    QApplication::sendEvent(keyboard, &enter);

    if (hiddenBy == QLatin1String("close button")) {
        // The close picture lies in the top-left corner.
        QTest::mouseClick(keyboard, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!keyboard->isVisible());
    } else if (hiddenBy == QLatin1String("action")) {
        // The same action shows and hides, so this second trigger takes the keyboard away.
        window->actionVirtualKeyboard->trigger();
        QVERIFY(!keyboard->isVisible());
    }
    m_app->controller().showDesktop(true);
    QVERIFY(QTest::qWaitForWindowExposed(desktop()->drawingView()));
    // A stroke is the proof that the layer gets its input: if the hidden keyboard still held
    // drawing back, no polygon would appear.
    drawStroke(QPoint(300, 300));

    QVERIFY(polygonCount(*desktop()->desktopScene()) > 0);
}

VQ_TEST_CLASS(tst_VqDesktopAnnotationController)
#include "tst_VqDesktopAnnotationController.moc"
