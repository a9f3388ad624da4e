// The test board under a real board controller: its application shell, and
// what the board and application do for the item controls (copies, the web
// inspector, the snap indicator, the rotation cursors).
#include "board/VqShellTestBoard.h"
#include "support/VqFrameGeometry.h"
#include "support/VqTestComparisons.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWebEngine.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqSelectionFrame.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqZLayerController.h"

#include "board/VqBoardController.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"

#include "web/VqWebController.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCursor>
#include <QDesktopServices>
#include <QImage>
#include <QLineF>
#include <QPixmap>
#include <QScopeGuard>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
using VqFrameGeometry::bandPoint;
using VqFrameGeometry::onRay;
using VqFrameGeometry::rotationSpot;
using VqFrameGeometry::topEdge;
using VqTestComparisons::asSet;

/// Receives the URLs QDesktopServices would hand to the system.
class UrlRecorder final : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they arrived; a test empties the list between two checks.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, "open", so it must stay a slot with a single QUrl
    // parameter. The URL is recorded and goes no further, so no browser starts.
    void open(const QUrl &url) { opened.append(url); }
};

/// The page's selection frame; null before the page made it.
const VqSelectionFrame *selectionFrameOf(const QGraphicsScene &page)
{
    // Kept in a local list because items() returns a new list on each call, and both iterators
    // must come from the same one.
    const QList<QGraphicsItem *> items = page.items();
    const auto found = std::find_if(items.begin(), items.end(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::SelectionFrame;
    });
    // The static cast is valid because the search has already matched the item's type. The frame
    // stays owned by the page.
    return found == items.end() ? nullptr : static_cast<const VqSelectionFrame *>(*found);
}
} // namespace

// Exercises the item controls with real mouse input on a board that has its controller and
// application shell. Each test gets a new shell from init(), and those that switch to the web mode
// also call installShell() first. Most go through selectNewPicture() or select(), then press, drag
// or click, and read the result from the page, the undo stack or the view's cursor.
class tst_VqShellTestBoard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shellSwitchesToTheWebMode();
    void duplicate_copiesBesideTheItem();
    void webInspector_refusesNonHttpUrls_data();
    void webInspector_refusesNonHttpUrls();
    void move_snapsACornerToTheGrid();
    void rotate_shownAngleWrapsAt360();
    void rotationHandle_showsTheRotateCursor();
    void duplicateButton_copiesLowestStoredZFirstInOneMacro();

private:
    /// A picture of the round frame size centred on the origin, selected, with its frame.
    VqGraphicsDelegateFrame *selectNewPicture(VqGraphicsPixmapItem **picture);

    // Owns everything a test works on, including the board that m_board points to.
    std::unique_ptr<VqShellTestBoard> m_shell;
    VqTestBoard *m_board = nullptr; // the shell's
};

// Runs once, ahead of the first init(), as the engine is shared by all the tests of this class.
void tst_VqShellTestBoard::initTestCase()
{
    // The web mode builds its browser, which starts the engine.
    VqTestWebEngine::start();
}

void tst_VqShellTestBoard::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_shell = std::make_unique<VqShellTestBoard>();
    m_board = &m_shell->testBoard();
}

void tst_VqShellTestBoard::cleanup()
{
    // The page follows its selection changes, which its dying items would cause.
    m_board->page().clearSelection();
    // Cleared before the shell is destroyed, because the board it points to goes with it.
    m_board = nullptr;
    m_shell.reset();
}

// Gives back two things: the picture through the pointer argument, which must not be null, and the
// frame as the result. The frame is asked for after the selection, so the tests can use it for
// mouse positions at once.
VqGraphicsDelegateFrame *tst_VqShellTestBoard::selectNewPicture(VqGraphicsPixmapItem **picture)
{
    *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    m_board->select({*picture});
    return (*picture)->delegate()->frame();
}

void tst_VqShellTestBoard::shellSwitchesToTheWebMode()
{
    // A blank start page keeps the web mode from loading anything over the network.
    VqSettings::instance()->webHomepage->set(QStringLiteral("about:blank"));
    // Resets the home page on leaving the function, even after a failed check, because the
    // settings outlive this test.
    const auto restore = qScopeGuard([] { VqSettings::instance()->webHomepage->reset(); });
    m_shell->installShell();
    VqApplicationController &shell = m_shell->applicationController();
    // Confirms the starting mode, so that the later comparison proves a change.
    QCOMPARE(shell.displayMode(), int(VqApplicationController::MainMode::Board));

    shell.showInternet();

    QCOMPARE(shell.displayMode(), int(VqApplicationController::MainMode::Internet));
}

void tst_VqShellTestBoard::move_snapsACornerToTheGrid()
{
    // Grid crossings are 20 units apart. The drag below is deliberately not a multiple of that.
    m_shell->setSnapping(true, 20);
    VqGraphicsPixmapItem *picture = nullptr;
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture);

    // Every corner lies 3 and 2 units off a grid crossing; the first one wins.
    const QPointF from = bandPoint(frame, QPointF(0, 0.25));
    // The top left corner starts at (-100, -50) and would land on (-77, -38). The nearest crossing
    // is (-80, -40), so the move is corrected by (-3, -2) and ends as (20, 10).
    m_board->drag(from, from + QPointF(23, 12));

    QCOMPARE(picture->transform(), QTransform::fromTranslate(20, 10));
    const auto *indicator = m_board->view().findChild<QWidget *>(QStringLiteral("SnapIndicator"));
    QVERIFY(indicator && indicator->isVisible());
    // A widget's position is its top left corner, so half the size is added to get the point it
    // marks.
    const QPoint indicatorCentre = indicator->pos() + QPoint(indicator->width() / 2, indicator->height() / 2);
    // The indicator sits on the crossing that the top left corner snapped to, converted from scene
    // to view coordinates.
    QCOMPARE(indicatorCentre, m_board->viewPoint(QPointF(-80, -40)));
}

void tst_VqShellTestBoard::rotate_shownAngleWrapsAt360()
{
    VqGraphicsPixmapItem *picture = nullptr;
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture);
    const QPointF centre = frame->sceneBoundingRect().center();
    // Maps a scene point to a view pixel and back. The mouse works in whole pixels, so the
    // expected angles must be computed from these rounded points and not from the ideal ones.
    const auto pixel = [this](const QPointF &scenePos) { return m_board->scenePoint(m_board->viewPoint(scenePos)); };
    const QPointF press = pixel(rotationSpot(frame));
    // QLineF angles are in degrees and grow counter-clockwise, the direction in which the two
    // further points are placed.
    const qreal start = QLineF(centre, press).angle();
    const QPointF ahead = pixel(onRay(centre, start + 10, 350));
    const QPointF back = pixel(onRay(centre, start + 5, 350));

    // Ten degrees on, then five back: QLineF::angleTo counts the way back as 355 more.
    m_board->press(press);
    m_board->moveTo(ahead);
    m_board->moveTo(back);
    // Read before the release, while the drag still shows its angle in the cursor. It also has to
    // precede cursorFor(), which replaces the cursor.
    const QImage shown = m_board->view().viewport()->cursor().pixmap().toImage();
    m_board->release(back);

    // Adds up the two movements as angleTo() reports them, from 0 up to 360: about 10 for the way
    // on and 355 for the way back, so roughly 365 in total.
    const qreal raw = QLineF(centre, press).angleTo(QLineF(centre, ahead))
                      + QLineF(centre, ahead).angleTo(QLineF(centre, back));
    // Guards the test itself: without a sum above 360 the wrap would not be exercised.
    QVERIFY(raw > 360);
    // The remainder treats angles that differ by full turns as equal, so the picture's real angle
    // of about 5 matches a sum of about 365.
    QVERIFY(qAbs(std::remainder(topEdge(picture).angle() - raw, 360)) < 1e-6);
    const auto cursorFor = [this](qreal angleDeg) {
        // Lets the board draw its own cursor for a given angle, which gives a reference image
        // without repeating the drawing in the test.
        m_shell->board().setCursorFromAngle(angleDeg, QPoint(0, 0));
        return m_board->view().viewport()->cursor().pixmap().toImage();
    };
    // The user must see about 5 degrees, not 365.
    QCOMPARE(shown, cursorFor(raw - 360));
    // Shows that the two cursors look different; otherwise the comparison above would also pass
    // for an unwrapped angle.
    QVERIFY(shown != cursorFor(raw));
}

void tst_VqShellTestBoard::rotationHandle_showsTheRotateCursor()
{
    VqGraphicsPixmapItem *picture = nullptr;
    selectNewPicture(&picture);

    // A hover without a press. The point lies just outside the picture's right edge, 6 units below
    // its top corner, where the rotation handle is.
    m_board->moveTo(QPointF(116, -44));

    const QCursor cursor = m_board->view().viewport()->cursor();
    const QPixmap rotate(QStringLiteral(":/images/cursors/rotate.png"));
    QCOMPARE(cursor.pixmap().toImage(), rotate.toImage());
    // The hot spot is the middle of the image, so the cursor turns about the point it indicates.
    QCOMPARE(cursor.hotSpot(), QPoint(rotate.width() / 2, rotate.height() / 2));
}

void tst_VqShellTestBoard::duplicate_copiesBesideTheItem()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    m_board->select({picture});
    const int steps = m_board->undoStack().count();

    // Index 1 is the duplicate button of a picture. A change in the order of the delegate's
    // buttons would have to be followed here.
    m_board->clickButton(picture->delegate()->buttons().at(1));

    const QList<QGraphicsItem *> items = m_board->page().items();
    // Counts by type because the page also holds other items, such as the frame and its buttons.
    QCOMPARE(std::count_if(items.begin(), items.end(),
                           [](const QGraphicsItem *item) { return item->type() == VqItemType::Pixmap; }),
             2);
    const QList<QGraphicsItem *> selected = m_board->page().selectedItems();
    // The copy replaces the source in the selection, which is also how the test gets hold of it.
    QCOMPARE(selected.size(), 1);
    QGraphicsItem *copy = selected.first();
    QVERIFY(copy != picture);
    QCOMPARE(copy->type(), picture->type());
    QCOMPARE(copy->pos(), picture->pos() + QPointF(20, 20));
    QCOMPARE(m_board->undoStack().count(), steps + 1);
}

void tst_VqShellTestBoard::webInspector_refusesNonHttpUrls_data()
{
    QTest::addColumn<QString>("sourceUrl");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << QStringLiteral("https://example.org/clock/") << true;
    QTest::newRow("http") << QStringLiteral("http://example.org/clock/") << true;
    // This and the rows below expect refusal: just http and https addresses may be passed on, and
    // an empty URL is no page either.
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.org/clock.zip") << false;
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
}

void tst_VqShellTestBoard::webInspector_refusesNonHttpUrls()
{
    QFETCH(QString, sourceUrl);
    QFETCH(bool, opens);
    m_shell->installShell();
    // With the system's browser chosen, what reaches it is what the system would open.
    VqSetting *externalBrowser = VqSettings::instance()->webUseExternalBrowser;
    externalBrowser->set(true);
    UrlRecorder system;
    // Covers the schemes of all the rows, including the refused ones. A URL let through by mistake
    // is then recorded and fails the test instead of reaching the system.
    const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                              QStringLiteral("ftp"), QStringLiteral("javascript")};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &system, "open");
    // Declared after the recorder and therefore run before its destruction, so no handler is left
    // pointing to a dead object.
    const auto restore = qScopeGuard([&] {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        externalBrowser->reset();
    });
    // A picture whose menu has the "Web Inspector" entry of the base delegate.
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(200, 100), QPointF(0, 0));
    picture->setSourceUrl(QUrl(sourceUrl));
    VqGraphicsItemDelegate *delegate = picture->delegate();
    // Switched on for a plain picture, so the menu entry can be tested without a web item.
    delegate->setFlag(VqGraphicsItemDelegate::FeatureFlag::HasWebInspectorEntry, true);
    m_board->select({picture});
    // Decides the button's index below: the duplicate button, when there is one, takes place 1 and
    // moves the menu button to 2.
    const bool duplicable = delegate->testFlag(VqGraphicsItemDelegate::FeatureFlag::Duplicable);

    // Arranged before the click, because it is the click that opens the menu.
    m_board->whenMenuOpens(VqTestBoard::chooseMenuEntry(QStringLiteral("Web Inspector")));
    m_board->clickButton(delegate->buttons().at(duplicable ? 2 : 1));

    // Web mode with the system's browser shows the desktop and keeps the board's mode.
    using Mode = VqApplicationController::MainMode;
    const QList<QUrl> openedBySystem = opens ? QList<QUrl>{QUrl(sourceUrl)} : QList<QUrl>{};
    QCOMPARE(m_shell->applicationController().displayMode(), int(Mode::Board));
    // For a refused URL the menu entry does nothing at all, so the board stays in view.
    QCOMPARE(m_shell->applicationController().isShowingDesktop(), opens);
    QCOMPARE(system.opened, openedBySystem);

    // The web controller keeps the system's browser to web pages for every caller.
    system.opened.clear();
    VqApplication::webController->loadUrl(QUrl(sourceUrl));
    // Unlike the menu entry, loadUrl() shows the desktop even for a refused URL; just the handover
    // to the browser is held back.
    QVERIFY(m_shell->applicationController().isShowingDesktop());
    QCOMPARE(system.opened, openedBySystem);
}

void tst_VqShellTestBoard::duplicateButton_copiesLowestStoredZFirstInOneMacro()
{
    VqGraphicsPixmapItem *left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    VqGraphicsPixmapItem *right = m_board->addPicture(QSize(100, 80), QPointF(100, 50));
    // Raises the picture added first, so the stacking order is the reverse of the order of
    // creation. The expected copy order can then come only from the stored z values.
    m_board->page().changeZLevelTo(left, VqZLayerController::MoveDestination::Top, false);
    QVERIFY(VqGraphicsItem::storedZValue(right) < VqGraphicsItem::storedZValue(left));
    m_board->select({left, right});
    QUndoStack &undoStack = m_board->undoStack();
    const int steps = undoStack.count();

    const VqSelectionFrame *frame = selectionFrameOf(m_board->page());
    QVERIFY(frame);
    // On the frame around several items the duplicate button again has index 1.
    m_board->clickButton(frame->buttons().at(1));

    // Two copies but one step, so a single undo takes back the whole click.
    QCOMPARE(undoStack.count(), steps + 1);
    // The newest command is the last on the stack. Its children are the separate copy steps in the
    // order they were made.
    const QUndoCommand *macro = undoStack.command(undoStack.count() - 1);
    QCOMPARE(macro->text(), QStringLiteral("UndoTransaction"));
    QCOMPARE(macro->childCount(), 2);
    QList<QGraphicsItem *> copies;
    for (int i = 0; i < 2; ++i) {
        const auto *step = dynamic_cast<const VqGraphicsItemUndoCommand *>(macro->child(i));
        QVERIFY(step);
        // One item per step lets the child order stand for the copy order.
        QCOMPARE(step->addedItems().size(), 1);
        copies.append(*step->addedItems().cbegin());
    }
    // The right picture has the lower stored z value and is copied first, so the copies keep their
    // sources' order when stacked.
    QCOMPARE(copies.at(0)->pos(), right->pos() + QPointF(20, 20));
    QCOMPARE(copies.at(1)->pos(), left->pos() + QPointF(20, 20));
    // Compared as sets, since the order in which the frame lists its items does not matter. The
    // frame now surrounds the copies, not the sources.
    QCOMPARE(asSet(frame->enclosedItems()), asSet(copies));

    undoStack.undo();
    // The undone command remains on the stack for a redo, and the copies can still be read
    // although they have left the page.
    QCOMPARE(copies.at(0)->scene(), nullptr);
    QCOMPARE(copies.at(1)->scene(), nullptr);
}

VQ_TEST_CLASS(tst_VqShellTestBoard)
#include "tst_VqShellTestBoard.moc"
