/*
 * Tests the ruler through a real offscreen view: dragging its handles, moving it by keys, drawing
 * along its edge, copying it, and painting its scale. Most tests build a RulerBoard, which ties a
 * page, a view and a shown ruler together, then send input to the view or page and read the
 * ruler's geometry or the strokes. The repaint test grabs the view after a change and compares it
 * pixel by pixel with the ruler painted directly over the same background. The rotation step comes
 * from shared settings, so cleanup() puts it back after each test.
 */
#include "support/VqTestRunner.h"

#include "support/VqInstrumentView.h"
#include "support/VqPageTestEnvironment.h"

#include "tools/VqGraphicsRuler.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QImage>
#include <QList>
#include <QLineF>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// A page shown 1:1 in an offscreen view: view pixel = scene point + (200, 400).
struct RulerBoard
{
    // The grid size has to be set on the page because the ruler takes its centimetre from there.
    // The ruler goes to the page as a tool item, and the view is shown last, when everything is in
    // place.
    explicit RulerBoard(int gridSize)
        : page(VqGraphicsScene::create(nullptr, true))
        , view(page.get(), QRectF(-200, -400, 1400, 1000))
    {
        page->setBackgroundGridSize(gridSize);
        ruler = new VqGraphicsRuler;
        page->addToolItem(ruler);
        ruler->show();
        view.show();
    }

    // The scene angle of the ruler's top edge, counter-clockwise, -180 to 180.
    qreal topEdgeAngle() const
    {
        const qreal angle =
            QLineF(ruler->mapToScene(ruler->rect().topLeft()), ruler->mapToScene(ruler->rect().topRight())).angle();
        // QLineF::angle() runs from 0 to 360, so a ruler turned clockwise by 45 degrees reads 315
        // and becomes -45 here. Exactly 180 stays 180.
        return angle > 180 ? angle - 360 : angle;
    }

    // Declared before the view, so it is built first and destroyed last: the view is given a plain
    // pointer to the page and must not outlive it.
    std::shared_ptr<VqGraphicsScene> page;
    VqInstrumentView view;
    VqGraphicsRuler *ruler = nullptr; // owned by page
};

// Dark tick columns along the scan line y = 3 (inside every tick) from the
// zero mark to two centimetres on, painted four times enlarged.
int ticksInFirstTwoCentimetres(VqGraphicsRuler &ruler, int gridSize)
{
    const int scale = 4;
    // One unit beyond the second centimetre, so that the tick closing it is still in the picture.
    // With grid 24 that is 49 units past the zero mark.
    const qreal end = VqAbstractDrawRuler::leftEdgeMargin + 2 * gridSize + 1;
    QImage image(int(end + 1) * scale, 20 * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    const QStyleOptionGraphicsItem option;
    ruler.paint(&painter, &option, nullptr);
    painter.end();
    int ticks = 0;
    bool inTick = false;
    // Starts one unit left of the zero mark, on light ground, so the zero tick is counted as a
    // change from light to dark too.
    for (int x = (VqAbstractDrawRuler::leftEdgeMargin - 1) * scale; x < image.width(); ++x) {
        const bool dark = qGray(image.pixel(x, 3 * scale)) < 150;
        // Adds one only where a light column turns dark. Enlarged four times, a tick covers
        // several columns and would otherwise be counted once for each.
        ticks += dark && !inTick;
        inTick = dark;
    }
    return ticks;
}

// What may change between two paints of the ruler in a view.
enum class RulerChange { None, Turn, OffPixelGrid, ZoomIn, Lengthen, Regrid, Darken, Focus };

// Makes a single change to the ruler, the page or the view, each of which alters what the ruler
// must look like. A picture kept from an earlier paint would be out of date after it.
void apply(RulerChange change, RulerBoard &board)
{
    switch (change) {
    case RulerChange::None: break;
    case RulerChange::Turn: board.ruler->rotateAroundCenter(30); break;
    // Fractions of a pixel, so the ruler's lines no longer fall on whole pixels of the 1:1 view.
    case RulerChange::OffPixelGrid: board.ruler->setPos(0.25, 0.75); break;
    case RulerChange::ZoomIn: board.view.scale(1.5, 1.5); break;
    case RulerChange::Lengthen: board.ruler->setRect(0, 0, VqGraphicsRuler::maximumLength, 96); break;
    case RulerChange::Regrid: board.page->setBackgroundGridSize(22); break;
    case RulerChange::Darken: board.page->setBackground(true, board.page->pageBackground()); break;
    case RulerChange::Focus: board.ruler->setFocus(); break;
    }
}

QImage viewPicture(RulerBoard &board)
{
    return board.view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The view without the ruler (made transparent, as hiding would take its
// focus), and the ruler with its visible handles painted straight onto it.
QImage paintedStraightOnto(RulerBoard &board)
{
    board.ruler->setOpacity(0);
    QImage image = viewPicture(board);
    // Opacity is put back before painting, so the board is left as it was found and can be grabbed
    // again.
    board.ruler->setOpacity(1);
    QPainter painter(&image);
    painter.setRenderHints(board.view.renderHints());
    const QStyleOptionGraphicsItem option;
    QList<QGraphicsItem *> items{board.ruler};
    for (QGraphicsItem *handle : board.ruler->childItems()) {
        if (handle->isVisible())
            items.append(handle);
    }
    // The ruler comes first in the list and its handles after it, so they are painted on top, as
    // child items are in the view.
    for (QGraphicsItem *item : items) {
        // The device transform takes in the item's position and rotation as well as the view's
        // scroll and zoom, so one line serves the turned, shifted and zoomed cases.
        painter.setTransform(item->deviceTransform(board.view.viewportTransform()));
        item->paint(&painter, &option, nullptr);
    }
    return image;
}

// Both pictures must be of the same size, as the loops run over the first one only. Alpha is not
// compared. One pixel that is off decides the result, so a missing tick cannot vanish in an
// average.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}
} // namespace

Q_DECLARE_METATYPE(RulerChange)

// The ruler on a page in a view: resizing, turning, closing, nudging, drawing
// along its edges and its scale.
class tst_VqGraphicsRuler final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void resize_staysWithinLimits_data();
    void resize_staysWithinLimits();
    void rotate_snapsToSettingsStep_data();
    void rotate_snapsToSettingsStep();
    void snapAngle_data();
    void snapAngle();
    void closeHandle_hidesRulerAndMarksPageModified();
    void arrowKeys_moveByOneSceneUnit_data();
    void arrowKeys_moveByOneSceneUnit();
    void penAlongLowerHalf_drawsOneStrokeAlongBottomEdge();
    void deepCopy_keepsPlacementAndCannotBeSelected();
    void graduations_millimetreTicksOnlyWhereNumbersFit_data();
    void graduations_millimetreTicksOnlyWhereNumbersFit();
    void viewRepaint_showsRulerAsPaintedStraight_data();
    void viewRepaint_showsRulerAsPaintedStraight();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqGraphicsRuler::init()
{
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_env->context().setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqGraphicsRuler::cleanup()
{
    // The step is a shared setting that the environment does not own, so it has to be put back by
    // hand.
    VqSettings::instance()->appRotationAngleStep->reset();
    m_env.reset();
}

void tst_VqGraphicsRuler::resize_staysWithinLimits_data()
{
    QTest::addColumn<int>("dx");
    QTest::addColumn<qreal>("length");
    // The rows start from a ruler 800 long: 800 + 100 = 900, 800 - 650 = 150 and 800 + 34200 =
    // 35000. The rows that go further stop at the limit instead of being refused, unlike a
    // protractor dragged too small.
    QTest::newRow("longer") << 100 << 900.0;
    QTest::newRow("exactly the shortest") << -650 << 150.0;
    QTest::newRow("far left stops at 150") << -2000 << 150.0;
    QTest::newRow("exactly the longest") << 34200 << 35000.0;
    QTest::newRow("far right stops at 35000") << 40000 << 35000.0;
}

void tst_VqGraphicsRuler::resize_staysWithinLimits()
{
    QFETCH(int, dx);
    QFETCH(qreal, length);
    RulerBoard board(24);
    const QPointF onResizeHandle(780, 48);

    board.view.drag(onResizeHandle, onResizeHandle + QPointF(dx, 0));

    // Comparing the whole rectangle also shows that the left end and the height stay put while the
    // right end moves.
    QCOMPARE(board.ruler->rect(), QRectF(0, 0, length, 96));
}

void tst_VqGraphicsRuler::rotate_snapsToSettingsStep_data()
{
    QTest::addColumn<bool>("snapping");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("expectedAngle"); // NaN: the angle the pointer swept
    const double swept = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("step 5: 47.4 snaps to 45") << true << 5.0 << 45.0;
    QTest::newRow("step 0: nothing snaps") << true << 0.0 << swept;
    // This step is positive, so a test for zero alone would let it through; it counts as no step
    // because it is too fine to matter.
    QTest::newRow("step finer than a hundredth of a degree: nothing snaps") << true << 1e-9 << swept;
    QTest::newRow("snapping off") << false << 5.0 << swept;
}

void tst_VqGraphicsRuler::rotate_snapsToSettingsStep()
{
    QFETCH(bool, snapping);
    QFETCH(double, step);
    QFETCH(double, expectedAngle);
    m_env->context().setSnapping(snapping);
    VqSettings::instance()->appRotationAngleStep->set(step);
    RulerBoard board(24);
    const QPointF centre = board.ruler->rotationCenter();
    // The handle's rectangle serves as scene coordinates directly, because the ruler is still at
    // the origin and not turned.
    const QPointF onRotateHandle = board.ruler->rotateButtonRect().center();
    const QLineF start(centre, onRotateHandle);
    // The pointer sweeps 47.4 degrees counter-clockwise about the zero mark.
    const QLineF end = QLineF::fromPolar(start.length(), start.angle() + 47.4).translated(centre);

    board.view.drag(onRotateHandle, end.p2());

    // The view sends whole pixels, so the pointer does not sweep exactly 47.4 degrees. The angle
    // is measured again between the rounded points, and the rows without snapping are compared
    // with that value.
    const QLineF sweptInPixels(board.view.mapFromScene(centre), board.view.mapFromScene(end.p2()));
    const double swept = QLineF(board.view.mapFromScene(centre), board.view.mapFromScene(onRotateHandle)).angleTo(sweptInPixels);
    QVERIFY(qAbs(swept - 47.4) < 0.2);
    // The ruler starts level, so its top edge shows the full turn. With step 5, 47.4 is 9.48
    // steps, rounded to 9, which gives 45.
    QVERIFY2(qAbs(board.topEdgeAngle() - (std::isnan(expectedAngle) ? swept : expectedAngle)) < 1e-6,
             qPrintable(QString::number(board.topEdgeAngle())));
}

void tst_VqGraphicsRuler::snapAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("snapped");
    QTest::newRow("47.4 to 45") << 47.4 << 5.0 << 45.0;
    // -2.5 is half a step, and rounding -0.5 away from zero gives -1 and so -5. Together with the
    // next row this keeps turning left and right symmetrical.
    QTest::newRow("half a step below zero: away from zero") << -2.5 << 5.0 << -5.0;
    QTest::newRow("half a step above zero: away from zero") << 2.5 << 5.0 << 5.0;
    // From here on the step cannot be used, and the angle has to come back unchanged. Dividing by
    // such a step would give infinity, NaN or a wrong zero.
    QTest::newRow("step 0") << 47.4 << 0.0 << 47.4;
    QTest::newRow("negative step") << 47.4 << -5.0 << 47.4;
    QTest::newRow("step not a number") << 47.4 << std::numeric_limits<double>::quiet_NaN() << 47.4;
    QTest::newRow("infinite step") << 47.4 << std::numeric_limits<double>::infinity() << 47.4;
}

void tst_VqGraphicsRuler::snapAngle()
{
    QFETCH(double, angle);
    QFETCH(double, step);
    QFETCH(double, snapped);
    QCOMPARE(VqAbstractDrawRuler::snapAngle(angle, step), snapped);
}

void tst_VqGraphicsRuler::closeHandle_hidesRulerAndMarksPageModified()
{
    RulerBoard board(24);
    // Placing the ruler may already have marked the page, so the flag is cleared to make sure that
    // closing is what sets it.
    board.page->setModified(false);
    const QPointF onCloseHandle = board.ruler->closeButtonRect().center();

    // An empty path gives the pointer nowhere to go, so the handle is clicked on the spot and not
    // dragged.
    board.view.drag(onCloseHandle, QList<QPointF>{});

    QVERIFY(!board.ruler->isVisible());
    // Closing only hides the ruler. It stays on the page, which still owns it, so the board's
    // pointer remains valid.
    QCOMPARE(board.ruler->scene(), board.page.get());
    QVERIFY(board.page->isModified());
}

void tst_VqGraphicsRuler::arrowKeys_moveByOneSceneUnit_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QPointF>("step");
    QTest::newRow("left") << Qt::Key_Left << QPointF(-1, 0);
    QTest::newRow("up") << Qt::Key_Up << QPointF(0, -1);
    QTest::newRow("right") << Qt::Key_Right << QPointF(1, 0);
    QTest::newRow("down") << Qt::Key_Down << QPointF(0, 1);
}

void tst_VqGraphicsRuler::arrowKeys_moveByOneSceneUnit()
{
    QFETCH(Qt::Key, key);
    QFETCH(QPointF, step);
    RulerBoard board(24);
    board.ruler->rotateAroundCenter(30); // still along the page's axes, not the ruler's
    // The scene's focus item gets key presses only while the view's window is active, so the test
    // waits for that before sending one.
    QVERIFY(QTest::qWaitForWindowActive(&board.view));
    board.ruler->setFocus();
    // Read after the rotation, so that only the key press accounts for the difference.
    const QPointF before = board.ruler->pos();

    QTest::keyClick(board.view.viewport(), key);

    QCOMPARE(board.ruler->pos(), before + step);
}

void tst_VqGraphicsRuler::penAlongLowerHalf_drawsOneStrokeAlongBottomEdge()
{
    VqTestPageContext &drawing = m_env->context();
    drawing.setStylusTool(int(VqStylusTool::Pen));
    RulerBoard board(24);
    board.view.hover(QPointF(100, 70)); // the pointer comes over the ruler
    // The hover is what makes the ruler active. Without it the strokes below would be drawn
    // freely, so this is checked before pressing.
    QCOMPARE(drawing.activeRuler(), board.ruler);
    const double width = drawing.currentToolWidth();

    board.page->inputDevicePress(QPointF(100, 70));
    // The y value switches between 70 and 60 (x = 110 gives 60 + 10, x = 120 gives 60 + 0), so the
    // hand wavers within the lower half while the stroke has to come out straight.
    for (int x = 110; x <= 400; x += 10)
        board.page->inputDeviceMove(QPointF(x, 60 + x % 20));
    board.page->inputDeviceRelease();

    // The whole movement is one undo step, however many moves it took.
    QCOMPARE(m_env->undoStack().count(), 1);
    QList<VqGraphicsStrokesGroup *> groups;
    for (QGraphicsItem *item : board.page->items()) {
        if (item->type() == VqItemType::StrokesGroup)
            groups.append(static_cast<VqGraphicsStrokesGroup *>(item));
    }
    QCOMPARE(groups.size(), 1);
    QRectF drawn;
    for (const VqGraphicsPolygonItem *polygon : groups.first()->polygons())
        drawn |= polygon->sceneBoundingRect();
    // The bottom edge lies at y = 96 and the stroke runs just outside it, touching it with its
    // upper side. A pen 4 wide would therefore be centred on 98.
    QVERIFY2(qAbs(drawn.center().y() - (96 + width / 2)) < 0.01, qPrintable(QString::number(drawn.center().y())));
    QVERIFY(drawn.left() <= 100 && drawn.right() >= 400);
    m_env->undoStack().undo();
    // The undo takes the group off the page. Its pointer is still read here, so the group has to
    // outlive its removal.
    QVERIFY(groups.first()->scene() != board.page.get());
}

void tst_VqGraphicsRuler::deepCopy_keepsPlacementAndCannotBeSelected()
{
    VqGraphicsRuler ruler;
    ruler.setRect(0, 0, 500, 96);
    ruler.setPos(10, 20);
    ruler.rotateAroundCenter(30);

    // The caller owns the copy, which has no page to delete it.
    const std::unique_ptr<VqItem> copy(ruler.deepCopy());

    const auto *rulerCopy = dynamic_cast<const VqGraphicsRuler *>(copy.get());
    QVERIFY(rulerCopy);
    QCOMPARE(rulerCopy->rect(), ruler.rect());
    QCOMPARE(rulerCopy->pos(), ruler.pos());
    // The rotation is held in the transform, so comparing position and rectangle alone would miss
    // a copy that came out level.
    QCOMPARE(rulerCopy->transform(), ruler.transform());
    QVERIFY(rulerCopy->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(!(rulerCopy->flags() & QGraphicsItem::ItemIsSelectable));
}

void tst_VqGraphicsRuler::graduations_millimetreTicksOnlyWhereNumbersFit_data()
{
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<int>("gridSize");
    QTest::addColumn<int>("ticks");
    // Two centimetres hold 20 millimetre steps, and the zero mark makes 21 ticks. With only every
    // fifth drawn they are at 0, 5, 10, 15 and 20, which makes 5.
    QTest::newRow("grid 24: every millimetre") << true << 24 << 21;
    QTest::newRow("grid 22: every fifth") << true << 22 << 5;
    QTest::newRow("no page: no centimetre, no ticks") << false << 24 << 0;
}

void tst_VqGraphicsRuler::graduations_millimetreTicksOnlyWhereNumbersFit()
{
    QFETCH(bool, onPage);
    QFETCH(int, gridSize);
    QFETCH(int, ticks);
    RulerBoard board(gridSize);
    // Never added to a page, so it has no grid to take a centimetre from and has to paint without
    // any ticks.
    VqGraphicsRuler rulerOnNoPage;
    QCOMPARE(ticksInFirstTwoCentimetres(onPage ? *board.ruler : rulerOnNoPage, gridSize), ticks);
}

void tst_VqGraphicsRuler::viewRepaint_showsRulerAsPaintedStraight_data()
{
    QTest::addColumn<RulerChange>("change");
    QTest::newRow("level") << RulerChange::None;
    QTest::newRow("turned 30 degrees") << RulerChange::Turn;
    QTest::newRow("off the pixel grid") << RulerChange::OffPixelGrid;
    QTest::newRow("view zoomed in") << RulerChange::ZoomIn;
    QTest::newRow("35000 long, partly in sight") << RulerChange::Lengthen;
    QTest::newRow("grid 22") << RulerChange::Regrid;
    QTest::newRow("dark page") << RulerChange::Darken;
    QTest::newRow("focused: help text") << RulerChange::Focus;
}

// A view repainted after the change shows what the ruler paints straight onto
// the page, within a rounding step of each colour channel.
void tst_VqGraphicsRuler::viewRepaint_showsRulerAsPaintedStraight()
{
    QFETCH(RulerChange, change);
    RulerBoard board(24);
    QVERIFY(QTest::qWaitForWindowActive(&board.view));
    // Gives the view a chance to keep a picture of the ruler. Without this first paint, an
    // outdated picture shown after the change would go unnoticed.
    viewPicture(board); // a first paint before the change

    apply(change, board);
    // Grabbed before the ruler is painted directly, because that helper switches the opacity off
    // and on and so causes repaints of its own.
    const QImage shown = viewPicture(board);

    const int difference = largestChannelDifference(shown, paintedStraightOnto(board));
    QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
}

VQ_TEST_CLASS(tst_VqGraphicsRuler)
#include "tst_VqGraphicsRuler.moc"
