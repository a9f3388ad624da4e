/*
 * Sends mouse, tablet, wheel, drag and resize events to a board view and checks what they leave on
 * the page, on the undo stack and in the drawn pixels. Before each data row a new environment, a
 * 600 by 400 page and a view centred on the scene origin are put together, and afterwards they are
 * taken apart in the opposite order. Tests give positions in scene coordinates, which are
 * converted to viewport pixels just before an event is sent. The current tool is shared state in
 * the drawing controller: tests set it before a gesture and read it back to see whether the view
 * has switched it.
 */
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsItemDelegate.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "tools/VqGraphicsCompass.h"
#include "web/VqDownloadManager.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QTextCursor>
#include <QTransform>
#include <QUndoStack>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

namespace tst_VqBoardViewHelpers {
// Pixel positions in the tests rest on this size: the view's middle is near (500, 400), and that
// is where the scene origin shows.
constexpr QSize viewSize(1000, 800);

// The scene lists children as well as top-level items, so an item inside a group counts too if its
// type matches.
int countOfType(const QGraphicsScene &page, int type)
{
    int count = 0;
    const QList<QGraphicsItem *> items = page.items();
    for (const QGraphicsItem *item : items)
        count += item->type() == type ? 1 : 0;
    return count;
}

// The items still belong to the page; a pointer is good only until an undo or a deletion removes
// its item.
QList<QGraphicsItem *> itemsOfType(const QGraphicsScene &page, int type)
{
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            found.append(item);
    }
    return found;
}

// Both devices share a name and the id 4001 and differ only in the pointer type, like one pen that
// is turned round. They are static because a tablet event keeps only a pointer to its device.
const QPointingDevice *stylus(QPointingDevice::PointerType end)
{
    static QPointingDevice pen(QStringLiteral("test stylus"), 4001, QInputDevice::DeviceType::Stylus,
                               QPointingDevice::PointerType::Pen,
                               QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    static QPointingDevice eraser(QStringLiteral("test stylus"), 4001, QInputDevice::DeviceType::Stylus,
                                  QPointingDevice::PointerType::Eraser,
                                  QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    return end == QPointingDevice::PointerType::Eraser ? &eraser : &pen;
}

// Returns whether the view accepted the event. Qt makes mouse events out of tablet events that are
// refused, but not for events sent directly like this, so callers have to send those mouse events
// themselves.
bool sendTablet(QWidget *viewport, QEvent::Type type, const QPoint &pos, double pressure,
                QPointingDevice::PointerType end = QPointingDevice::PointerType::Pen)
{
    // The buttons of an event describe the state after it, so a release reports none held.
    const bool down = type != QEvent::TabletRelease;
    QTabletEvent event(type, stylus(end), pos, viewport->mapToGlobal(pos), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton);
    QCoreApplication::sendEvent(viewport, &event);
    return event.isAccepted();
}

void setTool(VqStylusTool tool)
{
    VqDrawingController::instance()->setStylusTool(int(tool));
}

int tool()
{
    return VqDrawingController::instance()->stylusTool();
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}
} // namespace tst_VqBoardViewHelpers

using namespace tst_VqBoardViewHelpers;

class tst_VqBoardView final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void penGesture_isOneStrokesGroupAndOneUndoStep_data();
    void penGesture_isOneStrokesGroupAndOneUndoStep();
    void shortStroke_countsDragDistanceFromItsOwnPress();
    void tabletStroke_takesTabletPathWithPressureOn_data();
    void tabletStroke_takesTabletPathWithPressureOn();
    void eraserEnd_switchesToEraserAndTipBack();
    void selector_movesUnselectedPictureAsOneUndoStep();
    void ctrlClick_togglesSelection_data();
    void ctrlClick_togglesSelection();
    void rubberBand_selectsPicturesAndStrokesGroup();
    void longPress_switchesSelectorAndPlay_data();
    void longPress_switchesSelectorAndPlay();
    void longPress_notStartedOverAnItem();
    void textZone_makesFocusedTextItem();
    void textZone_toolBarRowStaysClearOfTheText_data();
    void textZone_toolBarRowStaysClearOfTheText();
    void compassArc_underSelector_isOneUndoStep();
    void wheel_zoomsOnlyWithExactlyCtrl_data();
    void wheel_zoomsOnlyWithExactlyCtrl();
    void displayView_drawsOnlyLayerRange_data();
    void displayView_drawsOnlyLayerRange();
    void pageBorder_isEightDevicePixelsAtAnyZoom_data();
    void pageBorder_isEightDevicePixelsAtAnyZoom();
    void letterboxMargins_paintBands_data();
    void letterboxMargins_paintBands();
    void resize_givesTenfoldSceneRectCentredOnOrigin();
    void webDrop_keepsOnlyWebUrls_data();
    void webDrop_keepsOnlyWebUrls();
    void drop_turnsMoveIntoCopy_data();
    void drop_turnsMoveIntoCopy();
    void forceDeviceRelease_endsStrokeOnceAndLogsState();

private:
    // Rounds to whole pixels and uses the transform of the moment, so a test that zooms has to do
    // so before converting its points.
    QPoint viewPoint(const QPointF &scenePos) const;
    QWidget *viewport() const;
    void drag(const QPointF &from, const QList<QPointF> &through, Qt::KeyboardModifiers modifiers = {});
    VqGraphicsPixmapItem *addPicture(const QPointF &centre);
    void drawStroke(const QPointF &from, const QPointF &to);

    // Holds the board and the undo stack that the view and the page work with, so it is created
    // first and destroyed last.
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    // Shared, because the board is handed the same page as its active scene.
    std::shared_ptr<VqGraphicsScene> m_page;
    std::unique_ptr<VqBoardView> m_view;
};

void tst_VqBoardView::init()
{
    // The pattern matches any text, so every warning fails the test unless it is announced
    // beforehand.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Set each time because one test switches pressure off, and the setting outlives the
    // environment.
    VqSettings::instance()->setPenPressureSensitive(true);
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_page = VqGraphicsScene::create(nullptr, true);
    m_page->setNominalSize(600, 400);
    // The view has no parent, so the unique pointer is its only owner.
    m_view = std::make_unique<VqBoardView>(&m_environment->board(), nullptr, true, false);
    m_view->setObjectName(QStringLiteral("ControlView"));
    m_view->setInteractive(true);
    m_view->setMouseTracking(true);
    // With no anchor the view does not scroll by itself when the transform changes; tests that
    // zoom centre it again themselves.
    m_view->setTransformationAnchor(QGraphicsView::NoAnchor);
    m_view->resize(viewSize);
    m_view->setScene(m_page.get());
    m_view->show();
    // The window has to be on screen before it is centred and points are mapped, since showing it
    // can still change its layout.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->centerOn(0, 0);
    m_environment->board().setControlView(m_view.get());
    m_environment->board().setActiveScene(m_page);
    // The controller may still hold the tool of an earlier test, so each test starts from the pen.
    setTool(VqStylusTool::Pen);
}

void tst_VqBoardView::cleanup()
{
    VqDownloadManager::instance()->cancelDownloads(); // dropped addresses are being fetched
    // The board has to let go of the view before the view is deleted.
    m_environment->board().setControlView(nullptr);
    m_view.reset();
    // The undo commands go while the page they work on still exists.
    m_environment->undoStack().clear();
    m_page.reset();
    m_environment.reset();
}

QPoint tst_VqBoardView::viewPoint(const QPointF &scenePos) const
{
    return m_view->mapFromScene(scenePos);
}

QWidget *tst_VqBoardView::viewport() const
{
    return m_view->viewport();
}

// An empty list makes a plain click, with press and release at the same point. The modifiers go
// with the press and the release only, as QTest::mouseMove() takes none.
void tst_VqBoardView::drag(const QPointF &from, const QList<QPointF> &through, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(viewport(), Qt::LeftButton, modifiers, viewPoint(from));
    for (const QPointF &point : through)
        QTest::mouseMove(viewport(), viewPoint(point));
    QTest::mouseRelease(viewport(), Qt::LeftButton, modifiers, viewPoint(through.isEmpty() ? from : through.last()));
}

// The picture measures 100 by 80, larger than the small offsets used in the tests, so a press at
// its centre surely hits it. The page owns it.
VqGraphicsPixmapItem *tst_VqBoardView::addPicture(const QPointF &centre)
{
    QPixmap pixmap(100, 80);
    pixmap.fill(QColor(40, 120, 200));
    return m_page->addPixmap(pixmap, nullptr, centre);
}

// Restores the tool that was set before. Changing tools clears the selection on the page, so
// anything selected before this call is lost.
void tst_VqBoardView::drawStroke(const QPointF &from, const QPointF &to)
{
    const int previous = tool();
    setTool(VqStylusTool::Pen);
    drag(from, {(from + to) / 2, to});
    setTool(VqStylusTool(previous));
}

void tst_VqBoardView::penGesture_isOneStrokesGroupAndOneUndoStep_data()
{
    QTest::addColumn<VqStylusTool>("drawingTool");
    QTest::newRow("pen") << VqStylusTool::Pen;
    QTest::newRow("marker") << VqStylusTool::Marker;
    QTest::newRow("line") << VqStylusTool::Line;
}

void tst_VqBoardView::penGesture_isOneStrokesGroupAndOneUndoStep()
{
    QFETCH(VqStylusTool, drawingTool);
    setTool(drawingTool);

    // Three moves make several segments, which still have to end up in a single group and a single
    // undo step.
    drag(QPointF(-100, 0), {QPointF(-50, 20), QPointF(0, 40), QPointF(60, 40)});

    QCOMPARE(countOfType(*m_page, VqItemType::StrokesGroup), 1);
    QCOMPARE(m_environment->undoStack().count(), 1);
    m_environment->undoStack().undo();
    QCOMPARE(countOfType(*m_page, VqItemType::StrokesGroup), 0);
}

void tst_VqBoardView::shortStroke_countsDragDistanceFromItsOwnPress()
{
    // A selector click leaves its point behind; a stroke ending beside it
    // must still reach that point.
    const QPointF click(0, 0);
    setTool(VqStylusTool::Selector);
    drag(click, {});
    setTool(VqStylusTool::Pen);

    // The stroke runs from x = 60 to x = 2. Measured from the old click at 0, the end would be
    // only 2 pixels away and could be dropped as too short a drag; measured from its own press it
    // is 58 pixels away.
    drag(click + QPointF(60, 0), {click + QPointF(2, 0)});

    const QList<QGraphicsItem *> groups = itemsOfType(*m_page, VqItemType::StrokesGroup);
    QCOMPARE(groups.size(), 1);
    // If the last move were lost, the ink would stay near x = 60 and its left edge would lie far
    // beyond 4.
    QVERIFY(groups.first()->sceneBoundingRect().left() < click.x() + 4);
}

void tst_VqBoardView::tabletStroke_takesTabletPathWithPressureOn_data()
{
    QTest::addColumn<bool>("pressureSensitive");
    QTest::newRow("pressure on: the tablet draws") << true;
    QTest::newRow("pressure off: refused, the mouse draws") << false;
}

void tst_VqBoardView::tabletStroke_takesTabletPathWithPressureOn()
{
    QFETCH(bool, pressureSensitive);
    VqSettings::instance()->setPenPressureSensitive(pressureSensitive);
    const QPoint start = viewPoint(QPointF(-100, 0));
    const QPoint end = viewPoint(QPointF(100, 0));
    // Far below the stroke, so that ink drawn to this point shows up clearly in the bounds checked
    // at the end.
    const QPointF synthesizedFar(0, 300);

    // With pressure on, the view takes the press itself; with pressure off it refuses it, and the
    // mouse press that would follow is sent by hand.
    QCOMPARE(sendTablet(viewport(), QEvent::TabletPress, start, 0.5), pressureSensitive);
    if (!pressureSensitive)
        QTest::mousePress(viewport(), Qt::LeftButton, {}, start);
    sendTablet(viewport(), QEvent::TabletMove, end, 0.5);
    // Qt's synthesized mouse move for the refused tablet move; while the pen
    // touches it must not reach the page.
    QTest::mouseMove(viewport(), pressureSensitive ? viewPoint(synthesizedFar) : end);
    QCOMPARE(sendTablet(viewport(), QEvent::TabletRelease, end, 0), pressureSensitive);
    if (!pressureSensitive)
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, end);

    const QList<QGraphicsItem *> groups = itemsOfType(*m_page, VqItemType::StrokesGroup);
    QCOMPARE(groups.size(), 1);
    const QRectF ink = groups.first()->sceneBoundingRect();
    // The stroke ends at x = 100 in both rows, so the ink must pass 90. A leaked mouse move would
    // have pulled it down to y = 300, far beyond the limit of 50.
    QVERIFY(ink.right() > 90);
    QVERIFY(ink.bottom() < 50);
    // Tablet and mouse events together must not produce two strokes or two undo steps.
    QCOMPARE(m_environment->undoStack().count(), 1);
}

void tst_VqBoardView::eraserEnd_switchesToEraserAndTipBack()
{
    const QPoint at = viewPoint(QPointF(0, 0));
    sendTablet(viewport(), QEvent::TabletPress, at, 0.5, QPointingDevice::PointerType::Eraser);
    QCOMPARE(tool(), int(VqStylusTool::Eraser));
    sendTablet(viewport(), QEvent::TabletRelease, at, 0, QPointingDevice::PointerType::Eraser);
    // Lifting the eraser end changes nothing; only the next press with the tip brings the pen
    // back.
    QCOMPARE(tool(), int(VqStylusTool::Eraser));

    sendTablet(viewport(), QEvent::TabletPress, at, 0.5);
    QCOMPARE(tool(), int(VqStylusTool::Pen));
    // Ends the contact, so that the view is not taken down with a pen still pressed.
    sendTablet(viewport(), QEvent::TabletRelease, at, 0);
}

void tst_VqBoardView::selector_movesUnselectedPictureAsOneUndoStep()
{
    VqGraphicsPixmapItem *picture = addPicture(QPointF(0, 0));
    const QPointF before = picture->pos();
    // Drops any step from adding the picture, so the count below is about the move alone.
    m_environment->undoStack().clear();
    setTool(VqStylusTool::Selector);

    drag(QPointF(0, 0), {QPointF(20, 10), QPointF(60, 30)});

    // The picture moves by the whole way from the press, (60, 30), not by the sum of both points.
    QCOMPARE(picture->pos(), before + QPointF(60, 30));
    QVERIFY(!picture->isSelected());
    QCOMPARE(m_environment->undoStack().count(), 1);
    m_environment->undoStack().undo();
    QCOMPARE(picture->pos(), before);
}

void tst_VqBoardView::ctrlClick_togglesSelection_data()
{
    QTest::addColumn<bool>("selectedBefore");
    QTest::newRow("unselected picture becomes selected") << false;
    QTest::newRow("selected picture becomes unselected") << true;
}

void tst_VqBoardView::ctrlClick_togglesSelection()
{
    QFETCH(bool, selectedBefore);
    VqGraphicsPixmapItem *picture = addPicture(QPointF(0, 0));
    VqGraphicsPixmapItem *other = addPicture(QPointF(-250, 0));
    setTool(VqStylusTool::Selector); // choosing a tool clears the page's selection
    // A second selected picture shows whether the click wrongly clears the rest of the selection.
    other->setSelected(true);
    picture->setSelected(selectedBefore);

    QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, viewPoint(QPointF(0, 0)));
    // The press alone must leave the selection as it was; the toggle belongs to the release.
    QCOMPARE(picture->isSelected(), selectedBefore);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::ControlModifier, viewPoint(QPointF(0, 0)));

    QCOMPARE(picture->isSelected(), !selectedBefore);
    QVERIFY(other->isSelected());
}

void tst_VqBoardView::rubberBand_selectsPicturesAndStrokesGroup()
{
    VqGraphicsPixmapItem *left = addPicture(QPointF(-150, 0));
    VqGraphicsPixmapItem *right = addPicture(QPointF(150, 0));
    // Drawn before the selector is chosen and the band is pulled, because the helper switches
    // tools on the way.
    drawStroke(QPointF(-40, 100), QPointF(40, 100));
    const QList<QGraphicsItem *> groups = itemsOfType(*m_page, VqItemType::StrokesGroup);
    QCOMPARE(groups.size(), 1);
    setTool(VqStylusTool::Selector);

    // The press lies left of and above all three items, on empty page, so it starts a band and
    // does not drag an item.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(-260, -100)));
    QTest::mouseMove(viewport(), viewPoint(QPointF(0, 0)));
    QTest::mouseMove(viewport(), viewPoint(QPointF(260, 150)));
    QVERIFY(left->isSelected());
    QVERIFY(right->isSelected());
    QVERIFY(groups.first()->isSelected());

    // Shrinking the band so that it leaves the right picture deselects it.
    QTest::mouseMove(viewport(), viewPoint(QPointF(60, 150)));
    QVERIFY(left->isSelected());
    QVERIFY(!right->isSelected());
    QVERIFY(groups.first()->isSelected());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(60, 150)));
}

void tst_VqBoardView::longPress_switchesSelectorAndPlay_data()
{
    QTest::addColumn<VqStylusTool>("heldTool");
    QTest::addColumn<VqStylusTool>("switchedTo");
    QTest::newRow("selector to play") << VqStylusTool::Selector << VqStylusTool::Play;
    QTest::newRow("play to selector") << VqStylusTool::Play << VqStylusTool::Selector;
}

void tst_VqBoardView::longPress_switchesSelectorAndPlay()
{
    QFETCH(VqStylusTool, heldTool);
    QFETCH(VqStylusTool, switchedTo);
    setTool(heldTool);
    // Listens to the view's own timer, so the test waits for the real time-out and does not
    // trigger the switch by hand.
    QSignalSpy fired(&m_view->longPressTimer(), &QTimer::timeout);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(0, 0)));
    QCOMPARE(m_view->longPressTimer().interval(), 350);
    // The default wait of 5 s leaves ample room for the 350 ms interval.
    QVERIFY(fired.wait());
    // The switch happens while the button is still down; the release afterwards only ends the
    // press.
    QCOMPARE(tool(), int(switchedTo));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(0, 0)));
}

void tst_VqBoardView::longPress_notStartedOverAnItem()
{
    addPicture(QPointF(0, 0));
    setTool(VqStylusTool::Selector);

    QTest::mousePress(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(0, 0)));
    QVERIFY(!m_view->longPressTimer().isActive());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(0, 0)));

    // The picture reaches to about (50, 40), so this point is on empty page and the timer has to
    // run.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(200, 150)));
    QVERIFY(m_view->longPressTimer().isActive());
    // Moving 40 pixels across and 20 down makes the press a drag, which has to stop the timer
    // before it switches the tool.
    QTest::mouseMove(viewport(), viewPoint(QPointF(240, 170)));
    QVERIFY(!m_view->longPressTimer().isActive());
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(240, 170)));
    QCOMPARE(tool(), int(VqStylusTool::Selector));
}

void tst_VqBoardView::textZone_makesFocusedTextItem()
{
    setTool(VqStylusTool::Text);

    drag(QPointF(-200, -50), {QPointF(-100, -20), QPointF(200, 30)});

    const QList<QGraphicsItem *> texts = itemsOfType(*m_page, VqItemType::Text);
    QCOMPARE(texts.size(), 1);
    auto *text = static_cast<VqGraphicsTextItem *>(texts.first());
    QVERIFY(text->isSelected());
    QVERIFY(text->hasFocus());
    QCOMPARE(text->textInteractionFlags(), Qt::TextEditorInteraction);
    // The text item sits at the point where the drag began, the upper left corner of the zone.
    QCOMPARE(text->pos(), QPointF(-200, -50));
    // The zone holds both end pixels: 401 pixels at zoom 1.
    QCOMPARE(text->textWidth(), 401.0);
    // Drawing the zone hands over to the selector, so a further drag would not make another text.
    QCOMPARE(tool(), int(VqStylusTool::Selector));
}

void tst_VqBoardView::textZone_toolBarRowStaysClearOfTheText_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
    QTest::newRow("zoom 0.5") << 0.5;
}

void tst_VqBoardView::textZone_toolBarRowStaysClearOfTheText()
{
    QFETCH(double, zoom);
    // The view's transform and the zoom known to the board are separate values and have to agree,
    // or things sized by one would not fit what the other shows.
    m_view->setTransform(QTransform::fromScale(zoom, zoom));
    m_view->centerOn(0, 0);
    m_environment->board().setCurrentZoom(zoom);
    setTool(VqStylusTool::Text);

    // Dividing by the zoom keeps the gesture the same on screen: at zoom 2 it runs from (-75, -20)
    // to (75, 10) in the scene, which is still 300 by 60 pixels.
    drag(QPointF(-150, -40) / zoom, {QPointF(0, 0), QPointF(150, 20) / zoom});
    const QList<QGraphicsItem *> texts = itemsOfType(*m_page, VqItemType::Text);
    QCOMPARE(texts.size(), 1);
    auto *text = static_cast<VqGraphicsTextItem *>(texts.first());
    // The keys go to the viewport, so they arrive in the text only if the new item has the focus.
    QTest::keyClicks(viewport(), QStringLiteral("First words"));
    QCOMPARE(text->toPlainText(), QStringLiteral("First words"));

    // As the view shows them, in viewport pixels: the text's box and each button of its row.
    const QTransform toView = m_view->viewportTransform();
    const QRectF textBox = toView.mapRect(text->sceneBoundingRect());
    int rowButtons = 0;
    // Only buttons of the title bar section form the row; those in other places may touch the
    // text.
    for (const DelegateButton *button : text->delegate()->buttons()) {
        if (button->section() != Qt::TitleBarArea)
            continue;
        ++rowButtons;
        QVERIFY(button->isVisible());
        const QRectF shown = toView.mapRect(button->sceneBoundingRect());
        QVERIFY2(!shown.intersects(textBox), qPrintable(QStringLiteral("button from %1 to %2, text from %3")
                                                            .arg(shown.top())
                                                            .arg(shown.bottom())
                                                            .arg(textBox.top())));
    }
    // Without this count the loop would also pass if the row had no buttons at all.
    QCOMPARE(rowButtons, 5);
}

void tst_VqBoardView::compassArc_underSelector_isOneUndoStep()
{
    m_page->addCompass(QPointF(0, 0));
    const QList<QGraphicsItem *> compasses = itemsOfType(*m_page, VqItemType::Compass);
    QCOMPARE(compasses.size(), 1);
    auto *compass = static_cast<VqGraphicsCompass *>(compasses.first());
    // Adding the compass may have pushed a step of its own, which must not count as part of the
    // arc.
    m_environment->undoStack().clear();
    setTool(VqStylusTool::Selector);
    const QPointF needle = compass->mapToScene(compass->needlePosition());
    // Presses 15 units to the left of the pencil position, in the compass's own coordinates, and
    // converts the result to the scene afterwards.
    const QPointF press = compass->mapToScene(compass->pencilPosition() - QPointF(15, 0));
    const QLineF radius(needle, press);
    QList<QPointF> arc;
    // Each angle is measured from the starting radius and not from the previous point. setAngle()
    // keeps the first point and the length, so all three points lie on one circle round the
    // needle.
    for (int angle : {-30, -60, -90}) {
        QLineF turned = radius;
        turned.setAngle(radius.angle() + angle);
        arc.append(turned.p2());
    }

    drag(press, arc);

    QCOMPARE(countOfType(*m_page, VqItemType::StrokesGroup), 1);
    QCOMPARE(m_environment->undoStack().count(), 1);
}

void tst_VqBoardView::wheel_zoomsOnlyWithExactlyCtrl_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<bool>("zooms");
    // The modifier is wrapped as flags because the value must have exactly the column's type;
    // combining two with "|" gives flags already.
    QTest::newRow("Ctrl, one notch") << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(0, 120) << true;
    QTest::newRow("Ctrl, one notch back") << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(0, -120) << true;
    QTest::newRow("Ctrl with a horizontal part") << Qt::KeyboardModifiers(Qt::ControlModifier) << QPoint(30, 120)
                                                 << false;
    QTest::newRow("Ctrl+Shift") << (Qt::ControlModifier | Qt::ShiftModifier) << QPoint(0, 120) << false;
    QTest::newRow("no modifier") << Qt::KeyboardModifiers() << QPoint(0, 120) << false;
}

void tst_VqBoardView::wheel_zoomsOnlyWithExactlyCtrl()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, angleDelta);
    QFETCH(bool, zooms);
    QSignalSpy zoomed(&m_environment->board(), &VqBoardController::zoomChanged);
    // The middle of the viewport, so the wheel turns over the page.
    const QPointF at(500, 400);
    QWheelEvent wheel(at, viewport()->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);

    QCoreApplication::sendEvent(viewport(), &wheel);

    QCOMPARE(zoomed.count(), zooms ? 1 : 0);
    if (zooms) {
        // One notch of 120 gives 1.0005^120, about 1.062; one notch back gives the inverse, about
        // 0.942.
        const double expected = std::pow(1.0005, angleDelta.y());
        QVERIFY(qAbs(zoomed.first().first().toDouble() - expected) < 1e-9);
    }
}

// The display view below is given the range -2000 to 1000. Both ends are drawn, a kind above the
// range is not, and neither is an item without a kind.
void tst_VqBoardView::displayView_drawsOnlyLayerRange_data()
{
    QTest::addColumn<QVariant>("layerKind");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("background -2000") << QVariant(-2000) << true;
    QTest::newRow("object -1000") << QVariant(-1000) << true;
    QTest::newRow("drawing 0") << QVariant(0) << true;
    QTest::newRow("tool 1000") << QVariant(1000) << true;
    QTest::newRow("control 2000") << QVariant(2000) << false;
    QTest::newRow("no layer kind") << QVariant() << false;
}

void tst_VqBoardView::displayView_drawsOnlyLayerRange()
{
    QFETCH(QVariant, layerKind);
    QFETCH(bool, drawn);
    // A second view on the same page, so the range has to filter per view and leave the page's
    // items alone.
    VqBoardView display(&m_environment->board(), -2000, 1000, nullptr, false, false);
    display.setInteractive(false);
    display.resize(400, 300);
    display.setScene(m_page.get());
    display.centerOn(0, 0);
    // The rectangle covers the scene origin with 50 units on every side, so a small offset between
    // the grab and the viewport does not matter. The page takes ownership of it below.
    auto *item = new QGraphicsRectItem(-50, -50, 100, 100);
    item->setBrush(Qt::red);
    item->setPen(Qt::NoPen);
    item->setData(VqItemDataKey::LayerKind, layerKind);
    m_page->addItem(item);

    const QImage grab = display.grab().toImage();

    const QColor centre = pixel(grab, display.viewport()->width() / 2, display.viewport()->height() / 2);
    QCOMPARE(centre == QColor(Qt::red), drawn);
}

void tst_VqBoardView::pageBorder_isEightDevicePixelsAtAnyZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
    QTest::newRow("zoom 0.5") << 0.5;
}

void tst_VqBoardView::pageBorder_isEightDevicePixelsAtAnyZoom()
{
    QFETCH(double, zoom);
    m_page->setNominalSize(200, 100);
    m_view->setTransform(QTransform::fromScale(zoom, zoom));
    m_view->centerOn(0, 0);
    // Compared exactly, so a pixel blended with its neighbour does not count towards the width.
    const QColor border(241, 241, 241);

    const QImage grab = m_view->viewport()->grab().toImage();

    // Along the middle row, from the page's left edge outwards.
    const int row = viewPoint(QPointF(0, 0)).y();
    const int pageLeft = viewPoint(QPointF(-100, 0)).x();
    int width = 0;
    // Looks at 22 pixels, from 2 inside the page edge to 19 outside it, enough to notice a border
    // that is too wide. Eight pixels are 4 scene units at zoom 2 and 16 at zoom 0.5.
    for (int x = pageLeft + 2; x > pageLeft - 20; --x)
        width += pixel(grab, x, row) == border ? 1 : 0;
    QCOMPARE(width, 8);
}

void tst_VqBoardView::letterboxMargins_paintBands_data()
{
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<bool>("bands");
    QTest::newRow("left and right 100") << QMargins(100, 0, 100, 0) << true;
    QTest::newRow("no margins") << QMargins() << false;
}

void tst_VqBoardView::letterboxMargins_paintBands()
{
    QFETCH(QMargins, margins);
    QFETCH(bool, bands);
    m_view->setLetterboxMargins(margins);

    const QImage grab = m_view->viewport()->grab().toImage();

    // The page takes up about the middle 400 of the 800 pixel rows, so row 20 lies above it and
    // shows only background or bands.
    const int y = 20;
    const QColor middle = pixel(grab, viewSize.width() / 2, y);
    // With margins of 100 the bands cover x = 0 to 99 and 900 to 999; the four samples, 1, 99, 900
    // and 998, lie near the ends of both.
    for (int x : {1, 99, viewSize.width() - 100, viewSize.width() - 2})
        QCOMPARE(pixel(grab, x, y) != middle, bands);
    // Columns 101 and 898 lie just inside the bands and must look like the middle in both rows.
    QCOMPARE(pixel(grab, 101, y), middle);
    QCOMPARE(pixel(grab, viewSize.width() - 102, y), middle);
}

void tst_VqBoardView::resize_givesTenfoldSceneRectCentredOnOrigin()
{
    // The spy stores the signal's arguments as variants, which needs the pointer type to be
    // registered first.
    qRegisterMetaType<QResizeEvent *>();
    QSignalSpy resized(m_view.get(), &VqBoardView::resized);

    m_view->resize(800, 600);

    QCOMPARE(resized.count(), 1);
    // Ten times 800 by 600 is 8000 by 6000; half of that on each side of the origin gives the
    // corner (-4000, -3000).
    QCOMPARE(m_view->sceneRect(), QRectF(-4000, -3000, 8000, 6000));
    // A tolerance of 2 allows for the centre of an even-sized viewport falling between pixels.
    QVERIFY((m_view->mapToScene(m_view->viewport()->rect().center()) - QPointF(0, 0)).manhattanLength() <= 2);
}

void tst_VqBoardView::webDrop_keepsOnlyWebUrls_data()
{
    QTest::addColumn<QList<QUrl>>("dropped");
    QTest::addColumn<QList<QUrl>>("kept");
    const QUrl http(QStringLiteral("http://example.org/a.png"));
    const QUrl https(QStringLiteral("https://example.org/b.svg"));
    const QUrl data(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/etc/passwd"));
    const QUrl bare(QStringLiteral("/home/user/secret.txt"));
    const QUrl ftp(QStringLiteral("ftp://example.org/c.png"));
    QTest::newRow("web addresses pass") << QList<QUrl>{http, https, data} << QList<QUrl>{http, https, data};
    // The second address has no scheme at all and must be treated like the local file, not like a
    // web address.
    QTest::newRow("local files are dropped") << QList<QUrl>{file, http, bare} << QList<QUrl>{http};
    QTest::newRow("other schemes are dropped") << QList<QUrl>{ftp} << QList<QUrl>{};
}

void tst_VqBoardView::webDrop_keepsOnlyWebUrls()
{
    QFETCH(QList<QUrl>, dropped);
    QFETCH(QList<QUrl>, kept);
    QMimeData source;
    source.setUrls(dropped);
    // Text beside the addresses must not be carried over, which the check of the formats at the
    // end confirms.
    source.setText(QStringLiteral("file:///etc/passwd"));

    const std::unique_ptr<QMimeData> result = VqBoardView::webDropMimeData(&source);

    // When no address is left the result is null, not an empty object, so callers have to test it
    // before use.
    if (kept.isEmpty()) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->urls(), kept);
    QCOMPARE(result->formats(), QStringList{QStringLiteral("text/uri-list")});
}

void tst_VqBoardView::drop_turnsMoveIntoCopy_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Shift proposes a move") << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("no modifier proposes a copy") << Qt::KeyboardModifiers();
}

void tst_VqBoardView::drop_turnsMoveIntoCopy()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    const QPoint at(500, 400);
    // Enter and move go in before the drop, in the order of a real drag.
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport(), &enter);
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(at, possible, &data, Qt::LeftButton, modifiers);
    // Confirms the starting point: Shift makes Qt propose a move, so the copy at the end is the
    // view's own choice in that row.
    QCOMPARE(drop.proposedAction(), modifiers ? Qt::MoveAction : Qt::CopyAction);

    QCoreApplication::sendEvent(viewport(), &drop);

    QVERIFY(drop.isAccepted());
    // A drop reported as a move could lead the source to delete its original, so the answer has to
    // be a copy whatever was proposed.
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
}

void tst_VqBoardView::forceDeviceRelease_endsStrokeOnceAndLogsState()
{
    QTest::mousePress(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(-100, 0)));
    QTest::mouseMove(viewport(), viewPoint(QPointF(0, 20)));
    QTest::mouseMove(viewport(), viewPoint(QPointF(100, 20)));
    // A plain text must match the whole message, down to the two spaces before one "false", and
    // each of the five lines has to appear or the test fails.
    for (const char *line : {"dirty mouse/tablet state:", "mMouseButtonIsPressed = true",
                             "mTabletStylusIsPressed =  false", "mPendingStylusReleaseEvent false",
                             "forcing device release"})
        QTest::ignoreMessage(QtWarningMsg, line);

    m_view->forceDeviceRelease();
    // The forced release finishes the stroke as an ordinary one: it stays on the page and can be
    // undone in one step.
    QCOMPARE(countOfType(*m_page, VqItemType::StrokesGroup), 1);
    QCOMPARE(m_environment->undoStack().count(), 1);
    // Nothing is down any more: a second call logs and ends nothing.
    m_view->forceDeviceRelease();
    QCOMPARE(m_environment->undoStack().count(), 1);
    // The real release comes after the forced one; it also clears the button state that QTest
    // keeps between calls.
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, viewPoint(QPointF(100, 20)));
}

VQ_TEST_CLASS(tst_VqBoardView)
#include "tst_VqBoardView.moc"
