// Frame drags through the view: move, resize, mirror, rotate, snapping, one undo step each.
#include "support/VqFrameGeometry.h"
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "support/VqPdfRendererDouble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

namespace {
using Flag = VqGraphicsItemDelegate::FeatureFlag;

using VqFrameGeometry::bandPoint;
using VqFrameGeometry::onRay;
using VqFrameGeometry::rotationSpot;
using VqFrameGeometry::topEdge;

// Turns the item by angleDeg counter-clockwise as seen on screen. QTransform::rotate() turns
// clockwise for positive angles because y points down, so the sign is flipped to match
// QLineF::angle(), which the tests compare against.
void turnAboutCentre(QGraphicsItem *item, qreal angleDeg)
{
    const QPointF centre = item->boundingRect().center();
    // Read from the right: the centre goes to the origin, the turn happens there, then the centre
    // goes back, so the item's centre stays where it was. setTransform() replaces an earlier
    // transform instead of adding to it.
    item->setTransform(
        QTransform::fromTranslate(centre.x(), centre.y()).rotate(-angleDeg).translate(-centre.x(), -centre.y()));
}

// scenePos moved by offset along the frame's own axes.
QPointF alongFrame(const VqGraphicsDelegateFrame *frame, const QPointF &scenePos, const QPointF &offset)
{
    // The offset is added in frame coordinates, between the mapping in and the mapping out. For a
    // frame turned by 90 degrees, an offset of (23, 0) therefore comes out as 23 units straight up
    // the page.
    const QTransform toScene = frame->sceneTransform();
    return toScene.map(toScene.inverted().map(scenePos) + offset);
}
} // namespace

// Each test presses a point of the frame, drags it on a real board and compares the item's place
// on the page with worked numbers. Most then undo the drag, so the stack count has to be taken
// after the set-up and before the press.
class tst_VqFrameTransformations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void move_changesTranslationNotPosition_data();
    void move_changesTranslationNotPosition();
    void resize_fromEveryHandle_data();
    void resize_fromEveryHandle();
    void mirror_rightHandlePastTheLeftSide();
    void nonFlippable_stopsAboveTwoFrameWidths();
    void rotate_snapsToTheAngleStep_data();
    void rotate_snapsToTheAngleStep();
    void locked_dragRecordsNothing();
    void horizontalResizing_topHandleMovesTheItem();
    void resizing_oppositeSideStays_data();
    void resizing_oppositeSideStays();
    void resizeSnapping_onlyAtRightAngles_data();
    void resizeSnapping_onlyAtRightAngles();

private:
    /// A picture of size centred on the origin, selected, with its frame.
    VqGraphicsDelegateFrame *selectNewPicture(VqGraphicsPixmapItem **picture,
                                              const QSize &size = VqTestBoard::roundFramePictureSize);
    /// The last drag is the stack's one new entry since countBefore, and undoing
    /// it gives item its transformBefore again.
    bool undoesInOneStep(const QGraphicsItem *item, int countBefore, const QTransform &transformBefore);

    // Built in init() and dropped in cleanup(), so each data row starts with its own page, zoom
    // and undo stack.
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqFrameTransformations::init()
{
    // Qt forgets this setting when a test function ends, so it is made again before each one. It
    // comes before the board is built, so that warnings from the construction count too.
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqFrameTransformations::cleanup()
{
    // The page follows its selection changes, which its dying items would cause.
    m_board->page().clearSelection();
    m_board.reset();
}

// The picture comes back through the pointer and the frame as the result. The frame is fetched
// after the selection, and the callers use it without a null check.
VqGraphicsDelegateFrame *tst_VqFrameTransformations::selectNewPicture(VqGraphicsPixmapItem **picture,
                                                                      const QSize &size)
{
    *picture = m_board->addPicture(size, QPointF(0, 0));
    m_board->select({*picture});
    return (*picture)->delegate()->frame();
}

// Has a side effect: on success the drag is undone, so checks on the dragged state have to come
// before this call. With a wrong count it returns false and leaves the stack as it is. The
// transforms are compared exactly, without tolerance.
bool tst_VqFrameTransformations::undoesInOneStep(const QGraphicsItem *item, int countBefore,
                                                 const QTransform &transformBefore)
{
    if (m_board->undoStack().count() != countBefore + 1)
        return false;
    m_board->undoStack().undo();
    return item->transform() == transformBefore;
}

void tst_VqFrameTransformations::move_changesTranslationNotPosition_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
}

// Moving is stored in the item's transform, while pos() keeps its value. A picture over (-100,
// -50) to (100, 50) dragged by (50, 30) ends at (-50, -20) to (150, 80) at both zooms, since the
// drag is given in page units.
void tst_VqFrameTransformations::move_changesTranslationNotPosition()
{
    QFETCH(double, zoom);
    m_board->setZoom(zoom);
    VqGraphicsPixmapItem *picture = nullptr;
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture);
    const QPointF position = picture->pos();
    const int count = m_board->undoStack().count();

    // On the left band, clear of the handle and the buttons.
    const QPointF from = bandPoint(frame, QPointF(0, 0.25));
    m_board->drag(from, from + QPointF(50, 30));

    QCOMPARE(picture->pos(), position);
    QCOMPARE(picture->transform(), QTransform::fromTranslate(50, 30));
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-50, -20, 200, 100));
    // The band is 20 pixels on screen, thus 20 page units at zoom 1 and 10 at zoom 2. The frame
    // must have followed the item and enclose it by that much on each side.
    const qreal band = 20 / zoom;
    QCOMPARE(frame->sceneBoundingRect(), QRectF(-50, -20, 200, 100).adjusted(-band, -band, band, band));
    QVERIFY(undoesInOneStep(picture, count, QTransform()));
}

// Side handles change one axis even where RespectRatio is set: "right" gives 250 by 100. A dragged
// left or top side leaves the opposite side in place, so the origin of the expected rectangle
// moves with it.
void tst_VqFrameTransformations::resize_fromEveryHandle_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<bool>("respectRatio");
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QRectF>("onPage");

    // The item spans (-100, -50) to (100, 50); handles as fractions of the frame.
    const QPointF right(1, 0.5);
    const QPointF left(0, 0.5);
    const QPointF corner(1, 1);
    QTest::newRow("right") << 1.0 << false << true << right << QPointF(50, 0) << QRectF(-100, -50, 250, 100);
    QTest::newRow("left") << 1.0 << false << true << left << QPointF(-50, 0) << QRectF(-150, -50, 250, 100);
    QTest::newRow("top") << 1.0 << false << true << QPointF(0.5, 0) << QPointF(0, -20)
                         << QRectF(-100, -70, 200, 120);
    QTest::newRow("bottom") << 1.0 << false << true << QPointF(0.5, 1) << QPointF(0, 30)
                            << QRectF(-100, -50, 200, 130);
    // Dragging by (100, 0) asks for 300 / 200 = 1.5 across and 100 / 100 = 1 down. The mean, 1.25,
    // is used for both axes and gives 250 by 125; without the flag the two factors stay apart and
    // give 300 by 100.
    QTest::newRow("corner keeps the ratio: mean of the factors")
        << 1.0 << false << true << corner << QPointF(100, 0) << QRectF(-100, -50, 250, 125);
    QTest::newRow("corner without RespectRatio follows the pointer")
        << 1.0 << false << false << corner << QPointF(100, 0) << QRectF(-100, -50, 300, 100);
    QTest::newRow("right at zoom 2") << 2.0 << false << true << right << QPointF(50, 0)
                                     << QRectF(-100, -50, 250, 100);
    // Here both factors are already 1.25 (250 / 200 and 125 / 100), so the mean changes nothing
    // and the row isolates the effect of the zoom.
    QTest::newRow("corner at zoom 2") << 2.0 << false << true << corner << QPointF(50, 25)
                                      << QRectF(-100, -50, 250, 125);
    QTest::newRow("right of a mirrored picture")
        << 1.0 << true << true << right << QPointF(50, 0) << QRectF(-100, -50, 250, 100);
    QTest::newRow("left of a mirrored picture")
        << 1.0 << true << true << left << QPointF(-50, 0) << QRectF(-150, -50, 250, 100);
    QTest::newRow("corner of a mirrored picture")
        << 1.0 << true << true << corner << QPointF(100, 50) << QRectF(-100, -50, 300, 150);
}

void tst_VqFrameTransformations::resize_fromEveryHandle()
{
    QFETCH(double, zoom);
    QFETCH(bool, mirrored);
    QFETCH(bool, respectRatio);
    QFETCH(QPointF, handle);
    QFETCH(QPointF, drag);
    QFETCH(QRectF, onPage);
    m_board->setZoom(zoom);
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    // Maps x to 2 * centre - x, which flips the picture about its own middle. It covers the same
    // area as before, so the mirrored rows can use the same handles and expected rectangles as the
    // others.
    if (mirrored)
        picture->setTransform(QTransform(-1, 0, 0, 1, 2 * picture->boundingRect().center().x(), 0));
    picture->delegate()->setFlag(Flag::RespectRatio, respectRatio);
    m_board->select({picture});
    const QTransform before = picture->transform();
    const int count = m_board->undoStack().count();

    const QPointF from = bandPoint(picture->delegate()->frame(), handle);
    m_board->drag(from, from + drag);

    QCOMPARE(picture->sceneBoundingRect(), onPage);
    // The position stays at its initial value whatever handle was dragged. The half units come
    // from the margin that a selectable pixmap item adds around its pixels: the bounds start at
    // -0.5 in item coordinates, hence at -100 on the page.
    QCOMPARE(picture->pos(), QPointF(-99.5, -49.5));
    // Resizing has to scale the transform that is there. A resize that wrote fresh positive
    // factors would turn a mirrored picture back, and the rectangle check alone would not notice
    // it.
    QCOMPARE(picture->transform().m11() < 0, mirrored);
    QVERIFY(undoesInOneStep(picture, count, before));
}

void tst_VqFrameTransformations::mirror_rightHandlePastTheLeftSide()
{
    // 256 units wide from -128: every factor below is exact, and two frame widths are 40.
    VqGraphicsPixmapItem *picture = nullptr;
    // The selection margin adds one unit to each dimension, so 255 by 99 pixels give bounds of 256
    // by 100.
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture, QSize(255, 99));
    const int count = m_board->undoStack().count();
    const QPointF rightHandle = bandPoint(frame, QPointF(1, 0.5));
    // The right side lies at 128 and the band is 20 wide, which puts its middle at 138. The
    // offsets passed to dragTo count from there, so the width asked for is 256 + dx.
    QCOMPARE(rightHandle, QPointF(138, 0));
    const auto dragTo = [this, rightHandle](qreal dx) { m_board->moveTo(rightHandle + QPointF(dx, 0)); };

    m_board->press(rightHandle);
    dragTo(-128);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-128, -50, 128, 100));
    // 256 - 216 = 40 is exactly two frame widths and is still accepted here. One unit further, 39
    // falls below the limit and the picture flips.
    dragTo(-216);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-128, -50, 40, 100));
    QVERIFY(picture->transform().m11() > 0);
    // Narrower than two frame widths: mirrored at full width across the left side.
    dragTo(-217);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-384, -50, 256, 100));
    QVERIFY(picture->transform().m11() < 0);
    // Past the left side: mirrored at two frame widths, then growing.
    dragTo(-276);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-168, -50, 40, 100));
    // 256 - 656 = -400, so the picture is 400 wide and extends leftwards from the fixed side at
    // -128 to -528. At -276 the request was -20, whose size is below the limit, and 40 was used.
    dragTo(-656);
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-528, -50, 400, 100));
    m_board->release(rightHandle + QPointF(-656, 0));

    QVERIFY(picture->transform().m11() < 0);
    // Five moves between one press and one release still make a single undo step, back to the
    // unmirrored picture.
    QVERIFY(undoesInOneStep(picture, count, QTransform()));
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-128, -50, 256, 100));
}

void tst_VqFrameTransformations::nonFlippable_stopsAboveTwoFrameWidths()
{
    // A PDF page (neither flippable nor rotatable) 256 units wide from -128. The
    // page gives a PDF item no controls of its own: make them as the page would.
    auto *pdf = new VqGraphicsPDFItem(new VqPdfRendererDouble({QSizeF(256, 100)}), 1);
    // addItem() hands the item to the page, which deletes it with its other items. The selectable
    // flag has to be set before select(), because Qt ignores the selection of an item without it.
    m_board->page().addItem(pdf);
    pdf->setPos(-128, -50);
    pdf->setFlag(QGraphicsItem::ItemIsSelectable);
    m_board->select({pdf});
    VqGraphicsItemDelegate *delegate = pdf->delegate();
    delegate->createControls();
    delegate->updateAntiScale();
    const int count = m_board->undoStack().count();
    const QPointF rightHandle = bandPoint(delegate->frame(), QPointF(1, 0.5));
    QCOMPARE(rightHandle, QPointF(138, 0));
    const auto dragTo = [this, rightHandle](qreal dx) { m_board->moveTo(rightHandle + QPointF(dx, 0)); };

    m_board->press(rightHandle);
    // 256 - 128 = 128, a factor of 0.5. This is the accepted size that the refused move after it
    // has to keep.
    dragTo(-128);
    QCOMPARE(pdf->sceneBoundingRect(), QRectF(-128, -50, 128, 100));
    // Exactly two frame widths is refused: the last accepted factor stays.
    dragTo(-216);
    QCOMPARE(pdf->sceneBoundingRect(), QRectF(-128, -50, 128, 100));
    // 256 - 215 = 41 is just above the limit of 40 and is taken, so a refusal does not end the
    // drag. The next move asks for 256 - 400 = -144, which would mirror the page, and the width
    // stays 41.
    dragTo(-215);
    QCOMPARE(pdf->sceneBoundingRect(), QRectF(-128, -50, 41, 100));
    dragTo(-400);
    QCOMPARE(pdf->sceneBoundingRect(), QRectF(-128, -50, 41, 100));
    m_board->release(rightHandle + QPointF(-400, 0));

    QVERIFY(pdf->transform().m11() > 0);
    QVERIFY(undoesInOneStep(pdf, count, QTransform()));
}

void tst_VqFrameTransformations::rotate_snapsToTheAngleStep_data()
{
    QTest::addColumn<bool>("snapping");
    QTest::addColumn<qreal>("turn");
    QTest::addColumn<qreal>("angle");

    // With a step of 5 the border between 10 and 15 lies at 12.5, and these two rows fall on
    // either side of it. Clockwise turns are negative: -12.4 snaps to -10, which QLineF::angle()
    // reports as 350.
    QTest::newRow("about 12.4 snaps to 10") << true << 12.4 << 10.0;
    QTest::newRow("about 12.7 snaps to 15") << true << 12.7 << 15.0;
    QTest::newRow("about 12.4 clockwise snaps to 350") << true << -12.4 << 350.0;
    // Angle -1: the raw angle of the drag.
    QTest::newRow("without snapping: the raw angle") << false << 12.4 << -1.0;
}

void tst_VqFrameTransformations::rotate_snapsToTheAngleStep()
{
    QFETCH(bool, snapping);
    QFETCH(qreal, turn);
    QFETCH(qreal, angle);
    VqSettings::instance()->appRotationAngleStep->set(5.0);
    m_board->setSnapping(snapping);
    VqGraphicsPixmapItem *picture = nullptr;
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture);
    const int count = m_board->undoStack().count();

    // The event positions are whole pixels: the raw angle is theirs.
    const QPointF centre = frame->sceneBoundingRect().center();
    // Rounding to a view pixel and back gives the scene point that the mouse event will really
    // carry. The end point is worked out from this rounded press, so the rounding of the press
    // does not add to the error of the turn.
    const QPointF press = m_board->scenePoint(m_board->viewPoint(rotationSpot(frame)));
    const QPointF end = onRay(centre, QLineF(centre, press).angle() + turn, 350);
    const qreal raw = QLineF(centre, press).angleTo(QLineF(centre, m_board->scenePoint(m_board->viewPoint(end))));
    // angleTo() answers between 0 and 360, so a turn of -12.4 comes back as about 347.6, and
    // remainder() takes out the full circle. The limit of 0.1 also keeps 12.4 and 12.7 on their
    // own sides of 12.5.
    QVERIFY(qAbs(std::remainder(raw - turn, 360)) < 0.1);
    m_board->drag(press, end, 1);

    const qreal expected = angle < 0 ? raw : angle;
    QVERIFY2(qAbs(topEdge(picture).angle() - expected) < 1e-6, qPrintable(QString::number(topEdge(picture).angle())));
    // A rotation may neither scale nor shift the picture: its top edge keeps the length 200 and
    // its centre stays at the origin.
    QCOMPARE(topEdge(picture).length(), 200.0);
    QCOMPARE(picture->sceneTransform().map(picture->boundingRect().center()), QPointF(0, 0));
    QVERIFY(undoesInOneStep(picture, count, QTransform()));
}

void tst_VqFrameTransformations::locked_dragRecordsNothing()
{
    VqGraphicsPixmapItem *picture = nullptr;
    const VqGraphicsDelegateFrame *frame = selectNewPicture(&picture);
    // The lock comes before the count, so whatever locking may put on the stack is not mistaken
    // for a recorded drag.
    picture->delegate()->lock(true);
    const int count = m_board->undoStack().count();

    // On an unlocked frame these points would move, resize sideways and resize by the corner; the
    // rotation handle follows below. With the lock, all four drags must leave the transform and
    // the stack untouched.
    for (const QPointF &handle : {QPointF(0, 0.25), QPointF(1, 0.5), QPointF(1, 1)}) {
        const QPointF from = bandPoint(frame, handle);
        m_board->drag(from, from + QPointF(40, 30));
    }
    const QPointF spot = rotationSpot(frame);
    m_board->drag(spot, QPointF(0, -300));

    QCOMPARE(picture->transform(), QTransform());
    QCOMPARE(picture->sceneBoundingRect(), QRectF(-100, -50, 200, 100));
    QCOMPARE(m_board->undoStack().count(), count);
}

void tst_VqFrameTransformations::horizontalResizing_topHandleMovesTheItem()
{
    // The page takes only a clip that exists.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("audios")));
    QFile clip(folder.filePath(QStringLiteral("audios/song.mp3")));
    QVERIFY2(clip.open(QIODevice::WriteOnly), qPrintable(clip.errorString()));
    clip.close();
    VqGraphicsMediaItem *audio = m_board->page().addMedia(QUrl::fromLocalFile(clip.fileName()), false, {});
    QVERIFY(audio);
    audio->resize(320, 26);
    audio->setPos(-160, -13);
    m_board->select({audio});
    VqGraphicsDelegateFrame *frame = audio->delegate()->frame();
    // In this mode the top band has no resize of its own, so a press there counts as a move. The
    // drag goes 40 units down, which would show up in the height if it were still taken as a
    // resize.
    frame->setResizeMode(int(VqGraphicsDelegateFrame::ResizeMode::HorizontalResizing));
    const int count = m_board->undoStack().count();

    const QPointF topHandle = bandPoint(frame, QPointF(0.5, 0));
    QCOMPARE(frame->operationAt(topHandle), VqGraphicsDelegateFrame::FrameOperation::Move);
    m_board->drag(topHandle, topHandle + QPointF(30, 40));

    QCOMPARE(audio->size(), QSizeF(320, 26));
    QCOMPARE(audio->pos(), QPointF(-160, -13));
    QCOMPARE(audio->transform(), QTransform::fromTranslate(30, 40));
    QVERIFY(undoesInOneStep(audio, count, QTransform()));
}

void tst_VqFrameTransformations::resizing_oppositeSideStays_data()
{
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<qreal>("drag");
    // Dragging left by 50 widens the text by 50, and dragging right by 40 narrows it by 40. For
    // the left side the width therefore changes by -drag, for the right side by drag.
    QTest::newRow("left side dragged left") << QPointF(0, 0.5) << -50.0;
    QTest::newRow("left side dragged right") << QPointF(0, 0.5) << 40.0;
    QTest::newRow("right side dragged right") << QPointF(1, 0.5) << 50.0;
}

void tst_VqFrameTransformations::resizing_oppositeSideStays()
{
    QFETCH(QPointF, handle);
    QFETCH(qreal, drag);
    // Three lines: on a text of one, the rotation handle covers the right handle.
    VqGraphicsTextItem *text = m_board->page().addTextHtml(
        QStringLiteral("<!DOCTYPE html><html><body><p>Veltro</p><p>board</p><p>text</p></body></html>"),
        QPointF(-150, -20));
    text->setTextWidth(300);
    text->setSelected(true);
    const QRectF before = text->sceneBoundingRect();
    const QPointF position = text->pos();
    const int count = m_board->undoStack().count();
    const bool leftSide = handle.x() == 0;

    const QPointF from = bandPoint(text->delegate()->frame(), handle);
    m_board->drag(from, from + QPointF(drag, 0));

    const QRectF after = text->sceneBoundingRect();
    QCOMPARE(after.width(), before.width() + (leftSide ? -drag : drag));
    QCOMPARE(leftSide ? after.right() : after.left(), leftSide ? before.right() : before.left());
    QCOMPARE(after.top(), before.top());
    // A text is resized by its width, not by a scale, and its transform stays the identity.
    // undoesInOneStep() would thus hold without proving much, so the undo is checked by rectangle
    // and position instead.
    QCOMPARE(text->transform(), QTransform());
    QCOMPARE(m_board->undoStack().count(), count + 1);
    m_board->undoStack().undo();
    QCOMPARE(text->sceneBoundingRect(), before);
    QCOMPARE(text->pos(), position);
}

void tst_VqFrameTransformations::resizeSnapping_onlyAtRightAngles_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<QPointF>("handle");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<bool>("snaps");

    // A drag along the item that ends its side 3 units past a grid line.
    const QPointF right(1, 0.5);
    // The grid step is 20: the right side goes from 100 to 123 and snaps back to 120, which makes
    // the width 220. After a quarter turn the same side points up and snaps on the vertical axis.
    QTest::newRow("upright: the side snaps") << 0.0 << right << QPointF(23, 0) << true;
    QTest::newRow("a quarter turn: the side snaps") << 90.0 << right << QPointF(23, 0) << true;
    QTest::newRow("turned 30: no snapping") << 30.0 << right << QPointF(23, 0) << false;
    // The drag keeps the picture's ratio of 2 to 1: 246 / 200 and 123 / 100 are both 1.23. The
    // width is then 246 whether or not the factors are averaged.
    QTest::newRow("the corner never snaps") << 0.0 << QPointF(1, 1) << QPointF(46, 23) << false;
}

void tst_VqFrameTransformations::resizeSnapping_onlyAtRightAngles()
{
    QFETCH(qreal, angle);
    QFETCH(QPointF, handle);
    QFETCH(QPointF, drag);
    QFETCH(bool, snaps);
    m_board->setSnapping(true, 20);
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    turnAboutCentre(picture, angle);
    m_board->select({picture});
    const VqGraphicsDelegateFrame *frame = picture->delegate()->frame();

    const QPointF from = m_board->scenePoint(m_board->viewPoint(bandPoint(frame, handle)));
    const QPointF to = m_board->scenePoint(m_board->viewPoint(alongFrame(frame, from, drag)));
    // Unsnapped, the width follows the whole-pixel drag along the item.
    const QTransform toFrame = frame->sceneTransform().inverted();
    // Both points are taken back into frame coordinates, where x runs along the item. The
    // difference is the drag's length along the width even at 30 degrees, with the pixel rounding
    // included.
    const qreal dragged = 200 + toFrame.map(to).x() - toFrame.map(from).x();
    m_board->drag(from, to);

    // The length of the top edge is the width at any angle, whereas the scene bounding rectangle
    // of a turned picture would mix width and height.
    QCOMPARE(topEdge(picture).length(), snaps ? 220.0 : dragged);
}

VQ_TEST_CLASS(tst_VqFrameTransformations)
#include "tst_VqFrameTransformations.moc"
