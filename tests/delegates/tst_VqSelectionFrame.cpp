// The selection frame: buttons, layout, drags, macros, layer changes, grouping.
#include "support/VqPdfRendererDouble.h"
#include "support/VqTestComparisons.h"
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqSelectionFrame.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QPointer>
#include <QTest>
#include <QtMath>

#include <memory>

using VqTestComparisons::asSet;
using VqTestComparisons::fuzzyEqual;

namespace {
constexpr qreal buttonSizePx = 42; // the buttons' pictures, on screen at any zoom

// The centre of the upright box round the item in scene coordinates. For a rectangle it stays the
// true centre after a turn, so the rotation test can compare centres before and after a drag.
QPointF centreOf(const QGraphicsItem *item)
{
    return item->sceneBoundingRect().center();
}

/// The turn of item's transform, in degrees clockwise on screen.
qreal turnDeg(const QGraphicsItem *item)
{
    // A turn by a stores cos a in m11 and sin a in m12, and with y pointing down a positive angle
    // is clockwise. For 30 degrees these are 0.866 and 0.5, and atan2 gives 30 back. An even scale
    // cancels out.
    return qRadiansToDegrees(std::atan2(item->transform().m12(), item->transform().m11()));
}

/// point turned clockwise on screen about centre.
QPointF turned(const QPointF &point, const QPointF &centre, qreal angleDeg)
{
    // QTransform puts each further call in front, so the point meets them from last to first:
    // centre to the origin, turn, then back. Turned by 90 degrees about (0, 0), the point (10, 0)
    // becomes (0, 10), which is below on screen.
    return QTransform().translate(centre.x(), centre.y()).rotate(angleDeg).translate(-centre.x(), -centre.y())
        .map(point);
}

bool onGrid(const QPointF &point, int gridSize)
{
    // The comparison is exact, so it suits whole coordinates. Negative ones work too: fmod(-40,
    // 20) is -0.0, which equals 0.
    return std::fmod(point.x(), gridSize) == 0 && std::fmod(point.y(), gridSize) == 0;
}
} // namespace

// Tests address the frame's buttons by their place in buttons(): 0 closes, 2 groups, 3 and 4 move
// by layers, and the last one rotates. The layout test pins this order, so a change to it must be
// carried through the whole class.
class tst_VqSelectionFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row as well as each test, so rows share
    // no board.
    void init();
    void cleanup();
    void twoPictures_showAllButtonsAroundTheBand_data();
    void twoPictures_showAllButtonsAroundTheBand();
    void pdfPages_haveNoControlsButTheClose();
    void buttonsOfAnEarlierSet_areHidden();
    void band_isFaintWhileAnItemIsLocked_data();
    void band_isFaintWhileAnItemIsLocked();
    void bandDrag_movesAllAsOneUndoTransaction();
    void bandClick_recordsNothing();
    void bandDragWithSnapping_snapsTheRectangle();
    void rotationDrag_turnsAllAboutTheCentre();
    void lockedSelection_dragsNothingButButtonsWork();
    void closeButton_removesAllInOneUndoStep();
    void layerButtons_moveEachSelectedItemInOneUndoStep_data();
    void layerButtons_moveEachSelectedItemInOneUndoStep();
    void groupButton_groupsSelectsAndPicksTheSelector();

private:
    /// The page's selection frame; null before the page made it.
    VqSelectionFrame *frame() const;
    /// Two 100 x 80 pictures, m_left and m_right, selected together.
    void selectTwoPictures();
    /// The middle of the band's left side, where no button lies.
    QPointF leftBandPoint() const;
    QUndoStack &undoStack();

    std::unique_ptr<VqTestBoard> m_board;
    // Both are set by the test that uses them and not cleared in cleanup(); set them before
    // reading them in a new test.
    VqGraphicsPixmapItem *m_left = nullptr;
    VqGraphicsPixmapItem *m_right = nullptr;
};

void tst_VqSelectionFrame::init()
{
    // Set before the board is built, so that a warning raised during construction fails the test
    // as well. Qt Test drops the pattern after each test, hence the call in init().
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqSelectionFrame::cleanup()
{
    // A page deleting a selected item signals a selection change, which the
    // board would answer on the half-destroyed page.
    if (m_board)
        m_board->page().clearSelection();
    m_board.reset();
}

VqSelectionFrame *tst_VqSelectionFrame::frame() const
{
    // items() lists hidden items too, so the frame is also found while it is not visible, as the
    // PDF and close tests need.
    const QList<QGraphicsItem *> items = m_board->page().items();
    for (QGraphicsItem *item : items) {
        // The type value is what makes the static_cast below valid.
        if (item->type() == VqItemType::SelectionFrame)
            return static_cast<VqSelectionFrame *>(item);
    }
    return nullptr;
}

void tst_VqSelectionFrame::selectTwoPictures()
{
    // The two differ in both x and y, so the enclosing rectangle takes its edges from both
    // pictures.
    m_left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    m_right = m_board->addPicture(QSize(100, 80), QPointF(100, 50));
    m_board->select({m_left, m_right});
}

QPointF tst_VqSelectionFrame::leftBandPoint() const
{
    // The band is the margin between rect() and boundingRect(). With a band 20 wide the point lies
    // 10 left of the rectangle, halfway up. The frame must exist already, since it is used without
    // a null check.
    const QRectF rect = frame()->rect();
    const qreal band = rect.left() - frame()->boundingRect().left();
    return QPointF(rect.left() - band / 2, rect.center().y());
}

QUndoStack &tst_VqSelectionFrame::undoStack()
{
    return m_board->undoStack();
}

void tst_VqSelectionFrame::twoPictures_showAllButtonsAroundTheBand_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("systemScaleFactor");
    // The band is 20 screen pixels in scene units with the fraction cut off, and the spacing is
    // 1.6 times that result. At zoom 3, 20 / 3 = 6.67 becomes 6, and 6 * 1.6 = 9.6, not 32 / 3 =
    // 10.67.
    QTest::addColumn<qreal>("bandWidth");
    QTest::addColumn<qreal>("spacing");
    QTest::newRow("zoom 1") << 1.0 << 1.0 << 20.0 << 32.0;
    QTest::newRow("zoom 2") << 2.0 << 1.0 << 10.0 << 16.0;
    QTest::newRow("zoom 1, scale factor 2") << 1.0 << 2.0 << 10.0 << 16.0;
    QTest::newRow("zoom 0.5") << 0.5 << 1.0 << 40.0 << 64.0;
    QTest::newRow("zoom 3: the band width truncated") << 3.0 << 1.0 << 6.0 << 9.6;
}

void tst_VqSelectionFrame::twoPictures_showAllButtonsAroundTheBand()
{
    QFETCH(double, zoom);
    QFETCH(double, systemScaleFactor);
    QFETCH(qreal, bandWidth);
    QFETCH(qreal, spacing);
    selectTwoPictures();
    // Zooming after the selection makes the existing frame lay itself out again.
    m_board->setZoom(zoom, systemScaleFactor);

    const VqSelectionFrame *selectionFrame = frame();
    QVERIFY(selectionFrame->isVisible());
    QCOMPARE(asSet(selectionFrame->enclosedItems()), (QSet<QGraphicsItem *>{m_left, m_right}));
    // toAlignedRect() rounds outwards to whole units, so the rectangle can't cut into a picture.
    const QRectF enclosing = (m_left->sceneBoundingRect() | m_right->sceneBoundingRect()).toAlignedRect();
    QCOMPARE(selectionFrame->rect(), enclosing);
    const QRectF band = enclosing.adjusted(-bandWidth, -bandWidth, bandWidth, bandWidth);
    QCOMPARE(selectionFrame->boundingRect(), band);

    const QList<DelegateButton *> buttons = selectionFrame->buttons();
    QCOMPARE(buttons.size(), 6);
    // The sections follow the button order: three at the top left, two at the bottom left, and the
    // rotation button, which belongs to no section.
    const QList<int> sections{Qt::TopLeftSection,    Qt::TopLeftSection,    Qt::TopLeftSection,
                              Qt::BottomLeftSection, Qt::BottomLeftSection, Qt::NoSection};
    // Scene units per screen pixel. At zoom 2 it is 0.5, so a button 42 pixels wide covers 21
    // scene units.
    const qreal ratio = 1 / (zoom * systemScaleFactor);
    for (int i = 0; i < buttons.size(); ++i) {
        const DelegateButton *button = buttons.at(i);
        QCOMPARE(button->section(), sections.at(i));
        QCOMPARE(button->parentItem(), selectionFrame);
        QVERIFY(button->isVisible());
        QCOMPARE(button->sceneBoundingRect().width() / ratio, buttonSizePx);
    }
    // Close centred on the band's top-left corner, duplicate and group beside it.
    for (int i = 0; i < 3; ++i)
        QVERIFY(fuzzyEqual(centreOf(buttons.at(i)), band.topLeft() + QPointF(i * spacing, 0)));
    // The layer buttons start one spacing away from the corner: at zoom 1 they are centred 32 and
    // 64 right of the band's bottom-left corner, straight below duplicate and group.
    for (int i = 1; i <= 2; ++i)
        QVERIFY(fuzzyEqual(centreOf(buttons.at(2 + i)), band.bottomLeft() + QPointF(i * spacing, 0)));
    // This button is checked by its position instead of its centre: 25 pixels left of the band's
    // right edge and 5 below its top, which is 12.5 and 2.5 scene units at zoom 2.
    QVERIFY(fuzzyEqual(buttons.at(5)->pos(), QPointF(band.right() - 25 * ratio, band.top() + 5 * ratio)));
}

void tst_VqSelectionFrame::pdfPages_haveNoControlsButTheClose()
{
    // The test deletes the renderer itself, after the pages that were given it. The QPointer turns
    // null should the renderer be gone by then, and deleting null does nothing.
    QPointer<VqPdfRendererDouble> renderer = new VqPdfRendererDouble({QSizeF(100, 50), QSizeF(100, 50)});
    QList<QGraphicsItem *> pages;
    for (int pageNumber = 1; pageNumber <= 2; ++pageNumber) {
        auto *page = new VqGraphicsPDFItem(renderer, pageNumber);
        // Qt ignores setSelected(true) on an item without this flag.
        page->setFlag(QGraphicsItem::ItemIsSelectable, true);
        page->setPos(0, 60 * pageNumber);
        m_board->page().addItem(page);
        pages.append(page);
    }

    m_board->select(pages);

    // The frame exists and has its one button, yet it encloses none of the selected pages and
    // stays hidden.
    QCOMPARE(frame()->buttons().size(), 1);
    QVERIFY(frame()->enclosedItems().isEmpty());
    QVERIFY(!frame()->isVisible());
    m_board->page().clearSelection();
    // The board goes before the renderer, so no page is left that could still use it. cleanup()
    // then meets a null board, which it checks for.
    m_board.reset();
    delete renderer.data();
}

void tst_VqSelectionFrame::buttonsOfAnEarlierSet_areHidden()
{
    selectTwoPictures();
    // The pointer is kept over two changes of selection and read again at the end, so the frame
    // has to hide a button it no longer uses, not delete it at once.
    DelegateButton *rotation = frame()->buttons().last();
    QVERIFY(rotation->isVisible());
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    m_left->delegate()->setFlag(Flag::Rotatable, false);
    m_right->delegate()->setFlag(Flag::Rotatable, false);

    // Going through a single selection changes the selected set, so that the frame builds its
    // buttons anew from the changed flags.
    m_board->select({m_left});
    m_board->select({m_left, m_right});

    // Six buttons less the rotation button.
    QCOMPARE(frame()->buttons().size(), 5);
    QVERIFY(!frame()->buttons().contains(rotation));
    QVERIFY(!rotation->isVisible());
}

void tst_VqSelectionFrame::band_isFaintWhileAnItemIsLocked_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("alpha");
    QTest::newRow("nothing locked") << false << 127;
    // 127 / 3 = 42.33, cut to 42.
    QTest::newRow("one item locked: a third") << true << 42;
}

void tst_VqSelectionFrame::band_isFaintWhileAnItemIsLocked()
{
    QFETCH(bool, locked);
    QFETCH(int, alpha);
    m_left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    m_right = m_board->addPicture(QSize(100, 80), QPointF(100, 50));
    // Locked before the selection, so the frame meets the lock when it first encloses the items.
    m_left->delegate()->setLocked(locked);
    m_board->select({m_left, m_right});

    // On the top side above the right picture: away from the buttons and from
    // the own controls the left picture kept from being selected first.
    const QPointF onBand(centreOf(m_right).x(), frame()->rect().top() - 10);
    const QImage screen = m_board->view().grab().toImage();
    // At zoom 1 this scene point is pixel (50, 50) of the view, far from both pictures and the
    // frame, and so shows the bare page.
    const QColor background = screen.pixelColor(m_board->viewPoint(QPointF(-450, -350)));
    const QColor band = screen.pixelColor(m_board->viewPoint(onBand));

    const QColor controls = VqSettings::controlsColor;
    // Ordinary source-over blending of one colour channel. Black over white gives 128 with alpha
    // 127 and 213 with alpha 42. The tolerance of 2 in the checks takes up rounding while
    // painting.
    const auto blended = [alpha](int under, int over) { return (under * (255 - alpha) + over * alpha) / 255.0; };
    QVERIFY(qAbs(band.red() - blended(background.red(), controls.red())) <= 2);
    QVERIFY(qAbs(band.green() - blended(background.green(), controls.green())) <= 2);
    QVERIFY(qAbs(band.blue() - blended(background.blue(), controls.blue())) <= 2);
}

void tst_VqSelectionFrame::bandDrag_movesAllAsOneUndoTransaction()
{
    selectTwoPictures();
    const QRectF left = m_left->sceneBoundingRect();
    const QRectF right = m_right->sceneBoundingRect();
    const QPointF leftPos = m_left->pos();
    // Counted once the pictures are in place, so the later comparison measures the drag alone.
    const int steps = undoStack().count();

    m_board->drag(leftBandPoint(), leftBandPoint() + QPointF(60, 30));

    // The items move by their transforms; their positions stay.
    QCOMPARE(m_left->pos(), leftPos);
    QCOMPARE(m_left->transform(), QTransform::fromTranslate(60, 30));
    QCOMPARE(m_right->transform(), QTransform::fromTranslate(60, 30));
    // The frame has to follow its items, with its rectangle computed from their new places.
    QCOMPARE(frame()->rect(), (left.translated(60, 30) | right.translated(60, 30)).toAlignedRect());
    QCOMPARE(undoStack().count(), steps + 1);
    const QUndoCommand *macro = undoStack().command(undoStack().count() - 1);
    QCOMPARE(macro->text(), QStringLiteral("UndoTransaction"));
    // One child command for each moved picture, joined in a macro so that a single undo takes both
    // back.
    QCOMPARE(macro->childCount(), 2);

    undoStack().undo();
    QCOMPARE(m_left->sceneBoundingRect(), left);
    QCOMPARE(m_right->sceneBoundingRect(), right);
}

void tst_VqSelectionFrame::bandClick_recordsNothing()
{
    selectTwoPictures();
    const int steps = undoStack().count();

    // A press and release without a move must leave no empty transaction on the stack, and must
    // not drop the selection either.
    m_board->click(leftBandPoint());

    QCOMPARE(undoStack().count(), steps);
    QCOMPARE(m_board->page().selectedItems().size(), 2);
    QVERIFY(m_left->transform().isIdentity());
}

void tst_VqSelectionFrame::bandDragWithSnapping_snapsTheRectangle()
{
    constexpr int gridSize = 20;
    m_board->setSnapping(true, gridSize);
    selectTwoPictures();
    const QRectF pressedRect = frame()->rect();
    const QPointF leftBefore = m_left->sceneBoundingRect().topLeft();
    const QPointF rightBefore = m_right->sceneBoundingRect().topLeft();
    // Neither 63 nor 38 is a multiple of 20, so an unsnapped move would show.
    const QPointF drag(63, 38);

    m_board->drag(leftBandPoint(), leftBandPoint() + drag);

    const QPointF moved = m_left->sceneBoundingRect().topLeft() - leftBefore;
    // Both pictures move by the same vector. Snapping each one by itself would change the distance
    // between them.
    QCOMPARE(m_right->sceneBoundingRect().topLeft() - rightBefore, moved);
    QVERIFY(moved != drag);
    // Snapping may shift the drag by at most half a grid step on each axis: with a step of 20, x
    // ends between 53 and 73 and y between 28 and 48.
    QVERIFY(qAbs(moved.x() - drag.x()) <= gridSize / 2 && qAbs(moved.y() - drag.y()) <= gridSize / 2);
    const QRectF snapped = pressedRect.translated(moved);
    const QList<QPointF> corners{snapped.topLeft(), snapped.topRight(), snapped.bottomLeft(), snapped.bottomRight()};
    // One corner on the grid is enough, and the test leaves open which one. The lambda can use
    // gridSize without a capture because it is constexpr.
    QVERIFY(std::any_of(corners.cbegin(), corners.cend(),
                        [](const QPointF &corner) { return onGrid(corner, gridSize); }));
}

void tst_VqSelectionFrame::rotationDrag_turnsAllAboutTheCentre()
{
    // Snapping also governs angles: it is what turns the drag of 32 degrees into exactly 30.
    m_board->setSnapping(true);
    selectTwoPictures();
    DelegateButton *rotation = frame()->buttons().last();
    const QPointF centre = frame()->rect().center();
    const QPointF leftCentre = centreOf(m_left);
    const QPointF rightCentre = centreOf(m_right);
    // The part of the rotation button that lies on the band's right side.
    const QRectF band = frame()->boundingRect();
    // At zoom 1 the button's position is 25 left of and 5 below the band's corner, so this point
    // lies 15 and 21 further in. Going through viewPoint() and back rounds it to a whole pixel,
    // the place a mouse event can really have.
    const QPointF press = m_board->scenePoint(m_board->viewPoint(QPointF(band.right() - 10, band.top() + 26)));
    // Makes sure the drag starts on the rotation button and not on the band, where it would move
    // the pictures.
    QCOMPARE(m_board->itemAt(press), rotation);
    // About 32 degrees clockwise, which the step of 5 snaps to 30.
    const QPointF end = m_board->scenePoint(m_board->viewPoint(turned(press, centre, 32)));
    const int steps = undoStack().count();

    m_board->drag(press, end, 8);

    // Compares to a thousandth of a degree, since the angle comes back from sines and cosines with
    // rounding errors.
    QCOMPARE(qRound(turnDeg(m_left) * 1000), 30000);
    QCOMPARE(qRound(turnDeg(m_right) * 1000), 30000);
    // The pictures circle the frame's centre as well as turning. Had each turned about its own
    // centre, these points would have stayed where they were.
    QVERIFY(fuzzyEqual(centreOf(m_left), turned(leftCentre, centre, 30)));
    QVERIFY(fuzzyEqual(centreOf(m_right), turned(rightCentre, centre, 30)));
    QCOMPARE(undoStack().count(), steps + 1);

    undoStack().undo();
    QVERIFY(m_left->transform().isIdentity());
    QVERIFY(m_right->transform().isIdentity());
}

void tst_VqSelectionFrame::lockedSelection_dragsNothingButButtonsWork()
{
    m_left = m_board->addPicture(QSize(100, 80), QPointF(-150, 0));
    m_right = m_board->addPicture(QSize(100, 80), QPointF(100, 50));
    // One locked picture is enough to stop the drag for both, as the unlocked left one is checked
    // for standing still too.
    m_right->delegate()->setLocked(true);
    m_board->select({m_left, m_right});
    const int steps = undoStack().count();

    m_board->drag(leftBandPoint(), leftBandPoint() + QPointF(60, 30));
    QVERIFY(m_left->transform().isIdentity());
    QVERIFY(m_right->transform().isIdentity());
    QCOMPARE(undoStack().count(), steps);

    // The close button disregards the lock and takes the locked picture off the page as well.
    m_board->clickButton(frame()->buttons().first());
    // Removed pictures leave the page but must stay alive for an undo, so they can still be asked
    // for their scene.
    QCOMPARE(m_left->scene(), nullptr);
    QCOMPARE(m_right->scene(), nullptr);
    QCOMPARE(undoStack().count(), steps + 1);
}

void tst_VqSelectionFrame::closeButton_removesAllInOneUndoStep()
{
    QList<QGraphicsItem *> pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(m_board->addPicture(QSize(100, 80), QPointF(-200 + 150 * i, 0)));
    m_board->select(pictures);
    const int steps = undoStack().count();

    m_board->clickButton(frame()->buttons().first());

    for (const QGraphicsItem *picture : std::as_const(pictures))
        QCOMPARE(picture->scene(), nullptr);
    QVERIFY(!frame()->isVisible());
    QCOMPARE(undoStack().count(), steps + 1);

    // One undo has to bring back all three, and one redo has to remove them again.
    undoStack().undo();
    for (const QGraphicsItem *picture : std::as_const(pictures))
        QCOMPARE(picture->scene(), &m_board->page());

    undoStack().redo();
    for (const QGraphicsItem *picture : std::as_const(pictures))
        QCOMPARE(picture->scene(), nullptr);
}

void tst_VqSelectionFrame::layerButtons_moveEachSelectedItemInOneUndoStep_data()
{
    // Stored z values before: lowest -999990, middle -999985 (both selected),
    // highest -999980, the last value the band handed out.
    QTest::addColumn<int>("button"); // index in the frame's buttons
    // 0 stands for a plain click; holding for longClickMs makes it a long one.
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<qreal>("lowestZ");
    QTest::addColumn<qreal>("middleZ");
    QTest::newRow("click on layer up: one step each") << 3 << 0 << -999989.0 << -999984.0;
    // The top is the last value handed out, -999980. The lowest goes first and gets -999979, then
    // the middle gets -999978, so the two keep their order.
    QTest::newRow("long click on layer up: to the top, lowest first")
        << 3 << DelegateButton::longClickMs << -999979.0 << -999978.0;
    QTest::newRow("click on layer down: one step each") << 4 << 0 << -999991.0 << -999986.0;
    // The bottom is -999990. The middle goes first and gets -999991, then the lowest gets -999992,
    // which again keeps the order.
    QTest::newRow("long click on layer down: to the bottom, highest first")
        << 4 << DelegateButton::longClickMs << -999992.0 << -999991.0;
}

void tst_VqSelectionFrame::layerButtons_moveEachSelectedItemInOneUndoStep()
{
    QFETCH(int, button);
    QFETCH(int, heldMs);
    QFETCH(qreal, lowestZ);
    QFETCH(qreal, middleZ);
    QList<QGraphicsItem *> pictures;
    for (int i = 0; i < 3; ++i) {
        QGraphicsItem *picture = m_board->addPicture(QSize(100, 80), QPointF(-200 + 150 * i, 0));
        VqGraphicsItem::assignZValue(picture, -999990 + 5 * i);
        // Tells the page about the assigned value. The last call leaves its level at -999980, from
        // which the long click upwards counts on.
        m_board->page().raiseCurrentZLevel(picture, -999990 + 5 * i);
        pictures.append(picture);
    }
    QGraphicsItem *lowest = pictures.at(0);
    QGraphicsItem *middle = pictures.at(1);
    // The highest picture stays unselected, so there is something above the two to pass.
    m_board->select({lowest, middle});
    const int steps = undoStack().count();

    m_board->clickButton(frame()->buttons().at(button), heldMs);

    QCOMPARE(VqGraphicsItem::storedZValue(lowest), lowestZ);
    QCOMPARE(VqGraphicsItem::storedZValue(middle), middleZ);
    QCOMPARE(undoStack().count(), steps + 1);

    undoStack().undo();
    QCOMPARE(VqGraphicsItem::storedZValue(lowest), -999990.0);
    QCOMPARE(VqGraphicsItem::storedZValue(middle), -999985.0);
}

void tst_VqSelectionFrame::groupButton_groupsSelectsAndPicksTheSelector()
{
    // Chosen first: choosing a tool deselects the page.
    m_board->context().setStylusTool(int(VqStylusTool::Hand));
    selectTwoPictures();
    const int steps = undoStack().count();

    m_board->clickButton(frame()->buttons().at(2));

    // Grouping makes the new group the parent of both pictures.
    QGraphicsItem *group = m_left->parentItem();
    QVERIFY(group);
    QCOMPARE(group->type(), VqItemType::GroupContainer);
    QCOMPARE(m_right->parentItem(), group);
    // The selection moves to the group alone; neither picture may stay selected beside it.
    QCOMPARE(m_board->page().selectedItems(), QList<QGraphicsItem *>{group});
    // The tool was Hand before the click, so Selector here can come from nothing but the grouping.
    QCOMPARE(m_board->context().stylusTool(), int(VqStylusTool::Selector));
    QCOMPARE(undoStack().count(), steps + 1);
}

VQ_TEST_CLASS(tst_VqSelectionFrame)
#include "tst_VqSelectionFrame.moc"
