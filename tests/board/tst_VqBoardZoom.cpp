// The board's zoom steps and their limits, the fitted page and the stylus
// palette, the undoable page size, the angle and tool cursors, the letterbox
// bands and the message window.
#include "board/VqRunningBoard.h"

#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "gui/VqMessageWindow.h"
#include "gui/VqPageNavigationWidget.h"
#include "gui/VqResources.h"
#include "gui/VqStylusPalette.h"
#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFontMetrics>
#include <QToolBar>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

// Drives a whole running board through its controller and checks what the user would see: zoom,
// page geometry, cursors, toolbars, margins and messages. Qt Test calls init before and cleanup
// after every data row, so each row works on a board of its own. The _data slots hold inputs with
// expected results, and the slots of the same name without the suffix fetch them and compare.
// Settings, the drawing controller and the display manager pointer live outside the board, so
// tests that change them set a known start or put values back through scope guards.
class tst_VqBoardZoom final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void zoomSteps_stopAtNineAndAtTheFittedPage_data();
    void zoomSteps_stopAtNineAndAtTheFittedPage();
    void fittedPage_clearsTheStylusPaletteOverItsBackground_data();
    void fittedPage_clearsTheStylusPaletteOverItsBackground();
    void widePageSize_isOneUndoStep_data();
    void widePageSize_isOneUndoStep();
    void setCursorFromAngle_boxAroundTheHotSpot_data();
    void setCursorFromAngle_boxAroundTheHotSpot();
    void toolCursor_followsTheStylusTool_data();
    void toolCursor_followsTheStylusTool();
    void adaptToolbarsToWidth_followsTheWindowWidth_data();
    void adaptToolbarsToWidth_followsTheWindowWidth();
    void boardToolBar_showsGroupsBeforeTheBackgrounds();
    void toolBarGroup_reachesTheDrawingSettings_data();
    void toolBarGroup_reachesTheDrawingSettings();
    void setLetterboxMargins_matchesTheDisplayShape_data();
    void setLetterboxMargins_matchesTheDisplayShape();
    void backgroundGridSize_staysWithoutAControlScreen();
    void showMessage_staysWhileInProgressElseFades_data();
    void showMessage_staysWhileInProgressElseFades();
    void importMessage_liesClearOfThePageNavigatorsFooter();

private:
    // Owned here and rebuilt for each row; it is null between cleanup and the next init, so _data
    // slots must not use it.
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardZoom::init()
{
    // Qt Test drops these patterns after each test function, so they are set here and not once for
    // the class. A matching warning then fails the running test, unless the test announces it with
    // ignoreMessage.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    // A failure in init keeps the test function itself from running, so the tests can use the
    // board without checking it again.
    QVERIFY(m_board->isReady());
}

void tst_VqBoardZoom::cleanup()
{
    m_board.reset();
    // The settings object outlives the board, so a page size changed by one test would reach the
    // next. widePageSize_isOneUndoStep, for one, counts on starting at 1280 by 960.
    VqSettings::instance()->boardDefaultPageSize->reset();
}

// One step multiplies or divides by 1.41, and the result is held between 1 and 9. From 8 a full
// step would give 11.28, so it is cut to 9 and still counts as accepted; only a step that starts
// on the limit is refused.
void tst_VqBoardZoom::zoomSteps_stopAtNineAndAtTheFittedPage_data()
{
    QTest::addColumn<double>("startZoom");
    QTest::addColumn<bool>("in");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("zoomAfter");

    QTest::newRow("in from the fitted page") << 1.0 << true << true << 1.41;
    QTest::newRow("in from 8 stops at 9 exactly") << 8.0 << true << true << 9.0;
    QTest::newRow("in at 9 refused") << 9.0 << true << false << 9.0;
    QTest::newRow("out from 2") << 2.0 << false << true << 2.0 / 1.41;
    QTest::newRow("out on the fitted page refused") << 1.0 << false << false << 1.0;
}

void tst_VqBoardZoom::zoomSteps_stopAtNineAndAtTheFittedPage()
{
    QFETCH(double, startZoom);
    QFETCH(bool, in);
    QFETCH(bool, accepted);
    QFETCH(double, zoomAfter);
    VqBoardController &board = m_board->board();
    m_board->drawStroke();
    board.zoomRestore();
    // Because the zoom was restored just before, the factor passed here ends up as the current
    // zoom itself, which the next comparison confirms.
    board.zoom(startZoom, QPointF());
    QCOMPARE(board.currentZoom(), startZoom);
    // Attached only after the starting zoom is set, so that the setup's own zoom changes are not
    // counted.
    QSignalSpy zoomChanges(&board, &VqBoardController::zoomChanged);

    QCOMPARE(in ? board.zoomIn() : board.zoomOut(), accepted);

    QCOMPARE(board.currentZoom(), zoomAfter);
    // A refused step must be silent: listeners get zoomChanged once for an accepted step and not
    // at all otherwise.
    QCOMPARE(zoomChanges.count(), accepted ? 1 : 0);
    const double scale = board.controlView()->transform().m11();
    // The view's transform combines the fit of the page to the view with the user's zoom, so at
    // zoom 1 the scale is exactly systemScaleFactor.
    QCOMPARE(scale, zoomAfter * board.systemScaleFactor());
}

void tst_VqBoardZoom::fittedPage_clearsTheStylusPaletteOverItsBackground_data()
{
    QTest::addColumn<bool>("pdfPage");
    // A blank board page is drawn on around the palette, as ever.
    QTest::newRow("blank page fills the view") << false;
    QTest::newRow("PDF page ends above the palette") << true;
}

void tst_VqBoardZoom::fittedPage_clearsTheStylusPaletteOverItsBackground()
{
    QFETCH(bool, pdfPage);
    VqBoardController &board = m_board->board();
    if (pdfPage) {
        // The folder and the PDF in it are removed at the end of this block, so the page is
        // measured after its source file is gone.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("lesson.pdf"));
        QVERIFY(VqTestPdf::writeTextPdf(path, 1));
        const auto document = VqDocumentManager::instance()->importFile(QFile(path), QString());
        QVERIFY(document);
        QVERIFY(board.setActiveDocumentScene(document, 0, true, true));
    }
    const QGraphicsView *view = board.controlView();
    const QRect palette = board.paletteManager()->stylusPaletteRect(view);
    QVERIFY(!palette.isEmpty());
    const QSizeF size = board.activeScene()->nominalSize();
    // The page is centred on the scene's origin, hence the top left corner at minus half its size.
    // Mapping it through the viewport transform gives pixels that can be compared with the
    // palette's rectangle.
    const QRectF page = view->viewportTransform().mapRect(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size));
    const QRectF viewport(view->viewport()->rect());

    QCOMPARE(board.currentZoom(), 1.0);
    // Holds for both rows: a PDF page that makes room for the palette is made smaller about the
    // centre and not pushed upwards. One pixel is left for rounding.
    QVERIFY(qAbs(page.center().y() - viewport.center().y()) <= 1);
    if (pdfPage) {
        QVERIFY2(page.bottom() <= palette.top() + 1, qPrintable(QStringLiteral("page to %1, palette from %2")
                                                                    .arg(page.bottom())
                                                                    .arg(palette.top())));
        // Together with the check above, this pins the page's bottom edge between 2 pixels above
        // and 1 pixel below the palette's top, so a page shrunk more than needed fails as well.
        QVERIFY(page.bottom() >= palette.top() - 2);
    } else {
        // Only one side has to match, since a page that keeps its proportions fills either the
        // height or the width unless the shapes agree.
        QVERIFY(qAbs(page.height() - viewport.height()) <= 1 || qAbs(page.width() - viewport.width()) <= 1);
    }
}

void tst_VqBoardZoom::widePageSize_isOneUndoStep_data()
{
    QTest::addColumn<bool>("undone");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << false << QSize(1696, 960);
    QTest::newRow("undone") << true << QSize(1280, 960);
}

void tst_VqBoardZoom::widePageSize_isOneUndoStep()
{
    QFETCH(bool, undone);
    QFETCH(QSize, size);
    VqBoardController &board = m_board->board();
    const auto page = board.activeScene();
    QCOMPARE(page->nominalSize(), QSize(1280, 960));

    board.setWidePageSize(true);
    // Asking again for the size the page already has must not add a second command, or the user
    // would have to undo twice to see a change.
    board.setWidePageSize(true);
    QCOMPARE(m_board->undoStack().count(), 1);
    if (undone)
        m_board->undoStack().undo();

    QCOMPARE(page->nominalSize(), size);
    const VqMainWindow &window = m_board->window();
    // The two menu actions must follow the page in both directions, including when the size comes
    // back through the undo stack and not through setWidePageSize.
    QCOMPARE(window.actionWidePageSize->isChecked(), !undone);
    QCOMPARE(window.actionRegularPageSize->isChecked(), undone);
    // The page fills the control view's width or height.
    const QSize viewSize = board.controlView()->size();
    // The smaller ratio wins so that the whole page fits. A view of 848 by 600 with the 1696 by
    // 960 page gives 0.5 and 0.625, so the factor would be 0.5.
    QCOMPARE(board.systemScaleFactor(),
             std::min(double(viewSize.width()) / size.width(), double(viewSize.height()) / size.height()));
}

// The expected values follow one rule: each side is the larger of the box's side and twice the
// offset, and the hot spot is half that side minus the offset. For an offset of 40 the width is 80
// and the hot spot 40 - 40 = 0. For -20 the height is 40 and the hot spot would be 20 + 20 = 40,
// one past the last row, so it is held at 39.
void tst_VqBoardZoom::setCursorFromAngle_boxAroundTheHotSpot_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("cursorSize");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("no offset: the box's centre") << QPoint(0, 0) << QSize(45, 30) << QPoint(22, 15);
    QTest::newRow("offset within the box") << QPoint(10, 5) << QSize(45, 30) << QPoint(12, 10);
    QTest::newRow("offset wider than the box") << QPoint(40, 0) << QSize(80, 30) << QPoint(0, 15);
    QTest::newRow("offset above the box: the pointer stays on the cursor")
        << QPoint(0, -20) << QSize(45, 40) << QPoint(22, 39);
}

void tst_VqBoardZoom::setCursorFromAngle_boxAroundTheHotSpot()
{
    QFETCH(QPoint, offset);
    QFETCH(QSize, cursorSize);
    QFETCH(QPoint, hotSpot);
    VqBoardController &board = m_board->board();

    // The angle is an arbitrary one; only the pixmap's size and the hot spot are compared, not the
    // text drawn.
    board.setCursorFromAngle(37.26, offset);

    const QCursor cursor = board.controlView()->viewport()->cursor();
    QCOMPARE(cursor.pixmap().size(), cursorSize);
    QCOMPARE(cursor.hotSpot(), hotSpot);
}

void tst_VqBoardZoom::toolCursor_followsTheStylusTool_data()
{
    // Qt Test calls this slot before init, so the resources are read while no board exists. The
    // rows keep their own QCursor copies.
    const VqResources *resources = VqResources::instance();
    QTest::addColumn<int>("tool");
    QTest::addColumn<QCursor>("cursor");
    QTest::newRow("eraser") << int(VqStylusTool::Eraser) << resources->eraserCursor;
    QTest::newRow("marker") << int(VqStylusTool::Marker) << resources->markerCursor;
    QTest::newRow("selector") << int(VqStylusTool::Selector) << resources->arrowCursor;
    QTest::newRow("hand") << int(VqStylusTool::Hand) << resources->handCursor;
    QTest::newRow("zoom in") << int(VqStylusTool::ZoomIn) << resources->zoomInCursor;
}

void tst_VqBoardZoom::toolCursor_followsTheStylusTool()
{
    QFETCH(int, tool);
    QFETCH(QCursor, cursor);
    VqDrawingController *drawing = VqDrawingController::instance();
    // The drawing controller is shared between rows and keeps its tool. Starting from the pen,
    // which no row uses, makes the next call a real change of tool.
    drawing->setStylusTool(int(VqStylusTool::Pen));

    drawing->setStylusTool(tool);

    // At once, not only after the next release on the view.
    const QCursor shown = m_board->board().controlView()->viewport()->cursor();
    // Every cursor made from a pixmap reports the same bitmap shape, so the shape alone could not
    // tell two of them apart; the hot spot and the image do.
    QCOMPARE(shown.shape(), cursor.shape());
    QCOMPARE(shown.hotSpot(), cursor.hotSpot());
    QCOMPARE(shown.pixmap().toImage(), cursor.pixmap().toImage());
}

// The rows sit on both sides of the two limits: texts are shortened up to and including 1024, and
// the large icons start only above 1280.
void tst_VqBoardZoom::adaptToolbarsToWidth_followsTheWindowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<bool>("fullTexts");
    QTest::newRow("narrow") << 1024 << QSize(24, 24) << false;
    QTest::newRow("just wider than 1024") << 1025 << QSize(24, 24) << true;
    QTest::newRow("1280") << 1280 << QSize(24, 24) << true;
    QTest::newRow("just wider than 1280") << 1281 << QSize(48, 32) << true;
}

void tst_VqBoardZoom::adaptToolbarsToWidth_followsTheWindowWidth()
{
    QFETCH(int, width);
    QFETCH(QSize, iconSize);
    QFETCH(bool, fullTexts);
    VqMainWindow &window = m_board->window();
    QAction *action = window.actionBackgrounds;
    // Read before the window is narrowed, as the action's text may be shortened afterwards.
    const QString fullText = action->text();
    window.resize(width, window.height());
    // A resize may reach the window only after events are processed, so the test waits for the
    // width before adapting the toolbars to it.
    QTRY_COMPARE(window.width(), width);

    m_board->board().adaptToolbarsToWidth();

    QCOMPARE(window.boardToolBar->iconSize(), iconSize);
    // On a narrow window a text changes only if it is wider than 48 pixels in the window's font.
    // One of 60 pixels must differ from the full text, while one of 40 stays as it is, just as on
    // a wide window.
    QCOMPARE(action->text() == fullText, fullTexts || QFontMetrics(window.font()).horizontalAdvance(fullText) <= 48);
    // The tooltip keeps the full wording at every width, so a shortened button can still be
    // understood.
    QCOMPARE(action->toolTip(), fullText);
}

void tst_VqBoardZoom::boardToolBar_showsGroupsBeforeTheBackgrounds()
{
    VqMainWindow &window = m_board->window();
    const QList<QAction *> actions = window.boardToolBar->actions();
    const qsizetype backgrounds = actions.indexOf(window.actionBackgrounds);
    // Room for three groups and a separator in front of the action; this also catches indexOf
    // returning -1. With the action at 4, the groups are at 0 to 2 and the separator at 3.
    QVERIFY(backgrounds >= 4);

    QVERIFY(actions.at(backgrounds - 1)->isSeparator());
    QList<qsizetype> buttonCounts;
    for (qsizetype index = backgrounds - 4; index < backgrounds - 1; ++index) {
        const auto *group = qobject_cast<VqToolbarButtonGroup *>(window.boardToolBar->widgetForAction(actions.at(index)));
        QVERIFY(group);
        buttonCounts.append(group->findChildren<QToolButton *>().size());
    }
    QCOMPARE(buttonCounts, QList<qsizetype>({5, 3, 3}));
    // The checked colour is looked up from the stored index, not assumed: an index of 2 means the
    // action named actionColor2.
    const QString storedColour = QStringLiteral("actionColor%1").arg(VqSettings::instance()->penColorIndex());
    QVERIFY(window.findChild<QAction *>(storedColour)->isChecked());
}

void tst_VqBoardZoom::toolBarGroup_reachesTheDrawingSettings_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::newRow("colour 3") << "actionColor3" << "Board/PenColorIndex" << 3;
    QTest::newRow("large line") << "actionLineLarge" << "Board/PenLineWidthIndex" << 2;
    QTest::newRow("medium eraser") << "actionEraserMedium" << "Board/EraserCircleWidthIndex" << 1;
}

void tst_VqBoardZoom::toolBarGroup_reachesTheDrawingSettings()
{
    QFETCH(QString, actionName);
    QFETCH(QString, key);
    QFETCH(int, index);
    VqSettings *settings = VqSettings::instance();
    // Runs on every way out, including the early return of a failed check, so the stored choice
    // does not leak into other tests. It captures key by reference, which works because key is
    // declared earlier and so destroyed later.
    const auto forget = qScopeGuard([&] { settings->removeSetting(key); });
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    auto *action = m_board->window().findChild<QAction *>(actionName);
    QVERIFY(action);

    action->trigger();

    // The default of -1 matches no row, so a key that was never written fails the comparison.
    QCOMPARE(settings->value(key, -1).toInt(), index);
    QVERIFY(action->isChecked());
}

// A display wider than 4:3 needs bands above and below: an area of 800 by 600 shows a 1600 by 900
// picture 450 high, leaving 150 to share. A narrower one, such as 600 by 800, needs them at the
// sides.
void tst_VqBoardZoom::setLetterboxMargins_matchesTheDisplayShape_data()
{
    QTest::addColumn<QRect>("displayRect");
    QTest::addColumn<bool>("topAndBottom");
    QTest::addColumn<bool>("sides");
    // The offscreen control screen is 4:3.
    QTest::newRow("wide display: top and bottom") << QRect(0, 0, 1600, 900) << true << false;
    QTest::newRow("portrait display: both sides") << QRect(800, 0, 600, 800) << false << true;
    QTest::newRow("null rectangle: none") << QRect() << false << false;
}

void tst_VqBoardZoom::setLetterboxMargins_matchesTheDisplayShape()
{
    QFETCH(QRect, displayRect);
    QFETCH(bool, topAndBottom);
    QFETCH(bool, sides);
    VqDisplayManager displays;
    displays.assignDefaultRoles();
    VqApplication::displayManager = &displays;
    // Declared after the local display manager, so it runs before that object is destroyed and the
    // global pointer never dangles.
    const auto forget = qScopeGuard([] { VqApplication::displayManager = nullptr; });
    auto *view = qobject_cast<VqBoardView *>(m_board->board().controlView());
    QVERIFY(view);
    // Margins left over from an earlier display. They show that the call clears the sides it does
    // not need, and all four for a null rectangle, instead of leaving them alone.
    view->setLetterboxMargins(QMargins(5, 5, 5, 5));

    m_board->board().setLetterboxMargins(displayRect);

    const QMargins margins = view->letterboxMargins();
    QCOMPARE(margins.top() > 0, topAndBottom);
    QCOMPARE(margins.top(), margins.bottom());
    QCOMPARE(margins.left() > 0, sides);
    QCOMPARE(margins.left(), margins.right());
}

// With no control screen there is nothing to derive a grid size from, so the update must warn and
// leave the two settings and the page's own grid as they were.
void tst_VqBoardZoom::backgroundGridSize_staysWithoutAControlScreen()
{
    VqDisplayManager displays; // no role assigned: no control screen
    VqApplication::displayManager = &displays;
    const int savedGrid = VqSettings::currentGridSize;
    const auto restore = qScopeGuard([savedGrid] {
        VqApplication::displayManager = nullptr;
        VqSettings::currentGridSize = VqSettings::defaultGridSize = savedGrid;
    });
    VqSettings::currentGridSize = VqSettings::defaultGridSize = 24;
    const std::shared_ptr<VqGraphicsScene> page = m_board->board().activeScene();
    page->setBackgroundGridSize(24);
    // The warning is expected here, and announcing it keeps the rule set in init from failing the
    // test. It is also a check: the test fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No background grid size for a control screen")));

    m_board->board().updateBackgroundGridSize();

    QCOMPARE(VqSettings::currentGridSize, 24);
    QCOMPARE(VqSettings::defaultGridSize, 24);
    QCOMPARE(page->backgroundGridSize(), 24);
}

void tst_VqBoardZoom::showMessage_staysWhileInProgressElseFades_data()
{
    QTest::addColumn<bool>("inProgress");
    QTest::newRow("in progress: until hidden") << true;
    QTest::newRow("done: fades by itself") << false;
}

void tst_VqBoardZoom::showMessage_staysWhileInProgressElseFades()
{
    QFETCH(bool, inProgress);
    VqBoardController &board = m_board->board();
    const auto *window = board.controlContainer()->findChild<VqMessageWindow *>();
    QVERIFY(window);
    // The window exists from the start and is only shown and hidden, so it must be hidden now for
    // the later visibility check to prove anything.
    QVERIFY(!window->isVisible());

    board.showMessage(QStringLiteral("Saving document..."), inProgress);

    QVERIFY(window->isVisible());
    QCOMPARE(window->text(), QStringLiteral("Saving document..."));
    if (inProgress) {
        board.hideMessage();
        QVERIFY(!window->isVisible());
    } else {
        // Nobody calls hideMessage on this path; the check polls, running the event loop, until
        // the window has gone by itself or the time limit is reached.
        QTRY_VERIFY(!window->isVisible());
    }
}

void tst_VqBoardZoom::importMessage_liesClearOfThePageNavigatorsFooter()
{
    VqBoardController &board = m_board->board();
    // Opened as a drag on its tab strip opens it: the dock starts collapsed to width 0.
    QWidget *dock = board.paletteManager()->leftPalette();
    // At width 0 the navigator's footer would take up no room, and the overlap checks below would
    // pass without testing anything.
    dock->resize(300, dock->height());
    const auto *navigator = m_board->window().findChild<VqPageNavigationWidget *>();
    QVERIFY(navigator);
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString picture = files.filePath(QStringLiteral("sun.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(picture));

    QVERIFY(VqDocumentManager::instance()->importFileForBoard(QFile(picture)));

    const auto *window = board.controlContainer()->findChild<VqMessageWindow *>();
    // Checked straight after the import, without waiting, because a finished message fades away by
    // itself.
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->text(), QStringLiteral("Import successful."));
    // The widgets have different parents, so their own coordinates cannot be compared; global ones
    // can.
    const auto onScreen = [](const QWidget *widget) {
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    };
    // The footer: the page counter and the clock.
    const QList<QLabel *> footer = navigator->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    // Guards the loop below: with an empty list it would pass without looking at a single label.
    QCOMPARE(footer.size(), 2);
    for (const QLabel *label : footer) {
        QVERIFY(label->isVisible());
        QVERIFY2(!onScreen(window).intersects(onScreen(label)), qPrintable(label->text()));
    }
    // Nor does it cover the tools along the bottom.
    const auto *stylus = board.controlContainer()->findChild<VqStylusPalette *>();
    // A hidden palette could not be covered by the message, so it has to be visible for the
    // overlap check to count.
    QVERIFY(stylus && stylus->isVisible());
    QVERIFY(!onScreen(window).intersects(onScreen(stylus)));
}

VQ_TEST_CLASS(tst_VqBoardZoom)
#include "tst_VqBoardZoom.moc"
