// The frame's transform geometry: decomposition, rebuilding, snapping, scale factors.
#include "delegates/VqFrameTransform.h"

#include "support/VqTestRunner.h"

#include <QTest>

#include <optional>

namespace {
// Sides of different length, so that mixing up width and height shows.
const QRectF bounds(0, 0, 100, 50);

// Transforms are compared by where they put the corners, not by their matrices. With a rect of
// zero width, matrices with different horizontal scales still place every corner alike, and that
// counts as equal here.
QList<QPointF> corners(const QTransform &transform, const QRectF &rect)
{
    return {transform.map(rect.topLeft()), transform.map(rect.topRight()), transform.map(rect.bottomLeft()),
            transform.map(rect.bottomRight())};
}

// An absolute distance. A relative tolerance, as in qFuzzyCompare(), shrinks to nothing next to 0,
// where rounding leaves values such as 1e-15.
bool equalUpToRounding(const QPointF &a, const QPointF &b)
{
    return QLineF(a, b).length() < 1e-9;
}

// Compares in order, so both lists must name the corners in the same sequence, and b needs at
// least as many points as a. Lists from corners() meet both conditions with four points each.
bool equalUpToRounding(const QList<QPointF> &a, const QList<QPointF> &b)
{
    for (int i = 0; i < a.size(); ++i) {
        if (!equalUpToRounding(a.at(i), b.at(i)))
            return false;
    }
    return true;
}
} // namespace

class tst_VqFrameTransform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void decompose_rebuildsTheTransform_data();
    void decompose_rebuildsTheTransform();
    void commitDrag_keepsTheTransform();
    void keepInPlace_resizesFromEveryHandle_data();
    void keepInPlace_resizesFromEveryHandle();
    void snapAngle_data();
    void snapAngle();
    void sideScale_data();
    void sideScale();
    void canScaleCorner_data();
    void canScaleCorner();
};

void tst_VqFrameTransform::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Angles count counter-clockwise from 0 up to 360, opposite to QTransform::rotate(), so
// rotate(-30) is expected as 30. A negative scale goes with its mirror flag.
void tst_VqFrameTransform::decompose_rebuildsTheTransform_data()
{
    QTest::addColumn<QTransform>("own");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<qreal>("angle");
    QTest::addColumn<qreal>("scaleX");
    QTest::addColumn<qreal>("scaleY");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");

    // The top-left corner is away from the origin, so a rebuild that forgets the rect's own offset
    // fails.
    const QRectF offCentre(-10, 5, 100, 50);
    QTest::newRow("identity") << QTransform() << bounds << 0.0 << 1.0 << 1.0 << false << false;
    QTest::newRow("translated") << QTransform::fromTranslate(30, -20) << offCentre << 0.0 << 1.0 << 1.0 << false
                                << false;
    QTest::newRow("turned 30") << QTransform().rotate(-30) << offCentre << 30.0 << 1.0 << 1.0 << false << false;
    // Mirroring on both axes equals half a turn. The upside-down 120 is therefore read as 300 with
    // both scales negative: 300 + 180 = 480, which is 120 again.
    QTest::newRow("turned 120 reads mirrored at 300")
        << QTransform().rotate(-120) << bounds << 300.0 << -1.0 << -1.0 << true << true;
    // The same rule: 30 + 180 = 210, which is -150.
    QTest::newRow("turned -150 reads mirrored at 30")
        << QTransform().rotate(150) << offCentre << 30.0 << -1.0 << -1.0 << true << true;
    QTest::newRow("scaled") << QTransform::fromScale(2, 0.5) << bounds << 0.0 << 2.0 << 0.5 << false << false;
    QTest::newRow("mirrored horizontally")
        << QTransform::fromScale(-1, 1) << offCentre << 0.0 << -1.0 << 1.0 << true << false;
    QTest::newRow("mirrored vertically")
        << QTransform::fromScale(1, -1) << offCentre << 0.0 << 1.0 << -1.0 << false << true;
    // Calls on a QTransform put the new step in front, while A * B applies A first. The item is
    // thus scaled, then turned, then moved.
    QTest::newRow("mirrored horizontally, turned 30, moved")
        << QTransform().rotate(-30).scale(-1.5, 1) * QTransform::fromTranslate(40, 7) << offCentre << 30.0
        << -1.5 << 1.0 << true << false;
    // No horizontal scale can be measured on a side of length 0, so the 3 is expected back as 1.
    // The height is still there and gives 2.
    QTest::newRow("zero width: scale 1, no division by zero")
        << QTransform::fromScale(3, 2) * QTransform::fromTranslate(5, 5) << QRectF(0, 0, 0, 50) << 0.0 << 1.0
        << 2.0 << false << false;
}

void tst_VqFrameTransform::decompose_rebuildsTheTransform()
{
    QFETCH(QTransform, own);
    QFETCH(QRectF, rect);
    QFETCH(qreal, angle);
    QFETCH(qreal, scaleX);
    QFETCH(qreal, scaleY);
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);
    // The item's position comes on top of its own transform in the scene.
    const QTransform sceneTransform = own * QTransform::fromTranslate(200, -100);

    // Gets the scene transform as well as the item's own; the two differ by the position.
    const VqFrameTransform decomposed = VqFrameTransform::decompose(sceneTransform, own, rect);

    // QCOMPARE allows doubles a relative error only, so where 0 is expected the angle must come
    // out as exactly 0.
    QCOMPARE(decomposed.angle, angle);
    QCOMPARE(decomposed.totalScaleX, scaleX);
    QCOMPARE(decomposed.totalScaleY, scaleY);
    QCOMPARE(decomposed.mirrorX, mirrorX);
    QCOMPARE(decomposed.mirrorY, mirrorY);
    // Compared with the own transform, not with the scene transform: the item's position must not
    // find its way into the result.
    QVERIFY(equalUpToRounding(corners(decomposed.build(rect), rect), corners(own, rect)));
}

// A running drag is held in scaleX, scaleY, translateX and translateY, on top of the total scales.
// commitDrag() multiplies the factors into the totals, here 1 * 1.5 and 1 * -2, and returns the
// drag values to neutral, so that the next drag starts afresh.
void tst_VqFrameTransform::commitDrag_keepsTheTransform()
{
    VqFrameTransform transform = VqFrameTransform::decompose(QTransform().rotate(-30), QTransform().rotate(-30),
                                                             bounds);
    transform.scaleX = 1.5;
    transform.scaleY = -2;
    transform.translateX = 10;
    transform.translateY = -4;
    // Built before the commit, as the picture that must not change.
    const QTransform dragged = transform.build(bounds);

    transform.commitDrag();

    QCOMPARE(transform.totalScaleX, 1.5);
    QCOMPARE(transform.totalScaleY, -2.0);
    QCOMPARE(transform.scaleX, 1.0);
    QCOMPARE(transform.translateX, 0.0);
    // translateX is 0 by now, yet the offset has to live on in the transform, or the item would
    // jump when the drag ends.
    QVERIFY(equalUpToRounding(corners(transform.build(bounds), bounds), corners(dragged, bounds)));
}

// The anchor is the point that must stay put, on the side or corner across from the handle;
// opposite is the far corner, which shows the new size.
void tst_VqFrameTransform::keepInPlace_resizesFromEveryHandle_data()
{
    QTest::addColumn<QTransform>("own");
    QTest::addColumn<qreal>("scaleX");
    QTest::addColumn<qreal>("scaleY");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("opposite");
    QTest::addColumn<QPointF>("oppositeOnPage");

    // A 100 x 50 item at (200, 100): corners (200, 100) to (300, 150).
    const QTransform placed = QTransform::fromTranslate(200, 100);
    QTest::newRow("right handle") << placed << 1.5 << 1.0 << bounds.topLeft() << bounds.bottomRight()
                                  << QPointF(350, 150);
    // The anchor (100, 50) lies at (300, 150) on the page. A width of 150 is measured leftwards
    // from there, so the left edge comes to 300 - 150 = 150.
    QTest::newRow("left handle") << placed << 1.5 << 1.0 << bounds.bottomRight() << bounds.topLeft()
                                 << QPointF(150, 100);
    QTest::newRow("bottom handle") << placed << 1.0 << 2.0 << bounds.topLeft() << bounds.bottomRight()
                                   << QPointF(300, 200);
    QTest::newRow("top handle") << placed << 1.0 << 2.0 << bounds.bottomRight() << bounds.topLeft()
                                << QPointF(200, 50);
    QTest::newRow("corner handle") << placed << 1.5 << 1.5 << bounds.topLeft() << bounds.bottomRight()
                                   << QPointF(350, 175);
    // A factor of -1 lays the 100 wide item on the other side of its anchor: 200 - 100 = 100.
    QTest::newRow("right handle flipped across the left side")
        << placed << -1.0 << 1.0 << bounds.topLeft() << bounds.bottomRight() << QPointF(100, 150);
    // The turn sends (x, y) to (y, -x), so the width runs up the page. The far corner, (200, 50)
    // after scaling, becomes (50, -200), and with the position (250, -100).
    QTest::newRow("right handle of an item turned 90")
        << QTransform().rotate(-90) * placed << 2.0 << 1.0 << bounds.topLeft() << bounds.bottomRight()
        << QPointF(250, -100);
}

void tst_VqFrameTransform::keepInPlace_resizesFromEveryHandle()
{
    QFETCH(QTransform, own);
    QFETCH(qreal, scaleX);
    QFETCH(qreal, scaleY);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, opposite);
    QFETCH(QPointF, oppositeOnPage);
    VqFrameTransform transform = VqFrameTransform::decompose(own, own, bounds);
    // The state before the drag. Both moves get this same transform, not the result of the move
    // before.
    const QTransform initial = transform.build(bounds);

    // Two moves of one drag: the anchor must hold after each.
    for (const qreal part : {0.5, 1.0}) {
        // A factor of 1.5 passes through 1.25. The flipped row passes through 0, where the item
        // has no width, and the last move must still come out right.
        transform.scaleX = 1 + (scaleX - 1) * part;
        transform.scaleY = 1 + (scaleY - 1) * part;
        transform.keepInPlace(anchor, initial, bounds);
    }

    const QTransform resized = transform.build(bounds);
    QVERIFY(equalUpToRounding(resized.map(anchor), own.map(anchor)));
    // The message shows the point that was reached, which a plain QVERIFY would not.
    QVERIFY2(equalUpToRounding(resized.map(opposite), oppositeOnPage),
             qPrintable(QStringLiteral("(%1, %2)").arg(resized.map(opposite).x()).arg(resized.map(opposite).y())));
}

void tst_VqFrameTransform::snapAngle_data()
{
    QTest::addColumn<qreal>("raw");
    QTest::addColumn<qreal>("step");
    QTest::addColumn<qreal>("snapped");

    QTest::newRow("12.4 down to 10") << 12.4 << 5.0 << 10.0;
    QTest::newRow("12.5 up to 15") << 12.5 << 5.0 << 15.0;
    QTest::newRow("12.6 up to 15") << 12.6 << 5.0 << 15.0;
    QTest::newRow("-12.5 away from zero to -15") << -12.5 << 5.0 << -15.0;
    QTest::newRow("-12.4 to -10") << -12.4 << 5.0 << -10.0;
    QTest::newRow("zero") << 0.0 << 5.0 << 0.0;
    QTest::newRow("360 stays") << 360.0 << 5.0 << 360.0;
    QTest::newRow("beyond a turn") << 367.4 << 5.0 << 365.0;
    QTest::newRow("half-degree step up") << 12.25 << 0.5 << 12.5;
    QTest::newRow("half-degree step down") << 12.2 << 0.5 << 12.0;
}

void tst_VqFrameTransform::snapAngle()
{
    QFETCH(qreal, raw);
    QFETCH(qreal, step);
    QFETCH(qreal, snapped);
    QCOMPARE(VqFrameTransform::snapAngle(raw, step), snapped);
}

// The size carries a sign, negative for a mirrored side, and the new length is size * factor. An
// empty result means that the factor in use stays as it is.
void tst_VqFrameTransform::sideScale_data()
{
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("flippable");
    QTest::addColumn<std::optional<qreal>>("taken");
    QTest::addColumn<bool>("flipped");

    // A side of 100 and a band of 25: the minimum is 50.
    const std::optional<qreal> keeps;
    QTest::newRow("flippable grows") << 1.5 << 100.0 << true << std::optional<qreal>(1.5) << false;
    QTest::newRow("flippable shrinks to the minimum") << 0.5 << 100.0 << true << std::optional<qreal>(0.5) << false;
    // 100 * 0.4375 = 43.75 is under 50, so the side turns over at its full length instead: factor
    // -1, and the flip is reported.
    QTest::newRow("flippable below the minimum mirrors at full size")
        << 0.4375 << 100.0 << true << std::optional<qreal>(-1) << true;
    // 100 * -0.25 = -25 is already mirrored but too short, and is lengthened to -50. No flip is
    // reported, unlike in the row above.
    QTest::newRow("flippable past the opposite side: mirrored minimum")
        << -0.25 << 100.0 << true << std::optional<qreal>(-0.5) << false;
    QTest::newRow("flippable far past: grows mirrored")
        << -1.5 << 100.0 << true << std::optional<qreal>(-1.5) << false;
    QTest::newRow("flippable on the opposite side keeps the factor") << 0.0 << 100.0 << true << keeps << false;
    // -100 * 0.25 = -25 is too short, so -1 brings the side back to +100.
    QTest::newRow("mirrored flippable narrowing flips back")
        << 0.25 << -100.0 << true << std::optional<qreal>(-1) << true;
    QTest::newRow("non-flippable grows") << 1.5 << 100.0 << false << std::optional<qreal>(1.5) << false;
    QTest::newRow("non-flippable above the minimum")
        << 0.625 << 100.0 << false << std::optional<qreal>(0.625) << false;
    // The limit itself is excluded here, while a flippable side may rest on it.
    QTest::newRow("non-flippable stops at the minimum") << 0.5 << 100.0 << false << keeps << false;
    QTest::newRow("non-flippable cannot pass the opposite side") << -1.5 << 100.0 << false << keeps << false;
    QTest::newRow("mirrored non-flippable grows") << 1.25 << -100.0 << false << std::optional<qreal>(1.25) << false;
    // 75 would be above the minimum, but a mirrored side that cannot flip is only allowed to grow.
    QTest::newRow("mirrored non-flippable cannot shrink") << 0.75 << -100.0 << false << keeps << false;
}

void tst_VqFrameTransform::sideScale()
{
    QFETCH(qreal, factor);
    QFETCH(qreal, size);
    QFETCH(bool, flippable);
    QFETCH(std::optional<qreal>, taken);
    QFETCH(bool, flipped);
    // Starts as the opposite of the expected value, so the test fails unless sideScale() writes
    // the flag in every case, also when it returns nothing.
    bool flipToggled = !flipped;
    QCOMPARE(VqFrameTransform::sideScale(factor, size, 25, flippable, &flipToggled), taken);
    QCOMPARE(flipToggled, flipped);
}

// One factor applies to both sides, so the shorter one decides: 100 x 200 at 0.5 gives 50 x 100
// and is refused, at 0.5078125 the width is 50.78 and passes. A side is measured in the direction
// it already has, so -100 with its mirror flag set counts as 100.
void tst_VqFrameTransform::canScaleCorner_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("can");

    // A band of 25: each side must stay above 50.
    QTest::newRow("both sides above") << 100.0 << 200.0 << false << false << 0.75 << true;
    QTest::newRow("narrow side at the minimum") << 100.0 << 200.0 << false << false << 0.5 << false;
    QTest::newRow("just above the minimum") << 100.0 << 200.0 << false << false << 0.5078125 << true;
    QTest::newRow("through the opposite corner") << 100.0 << 200.0 << false << false << -1.0 << false;
    QTest::newRow("mirrored horizontally") << -100.0 << 200.0 << true << false << 0.75 << true;
    QTest::newRow("mirrored on both axes, growing") << -100.0 << -200.0 << true << true << 2.0 << true;
    QTest::newRow("mirrored on both axes, at the minimum") << -100.0 << -200.0 << true << true << 0.5 << false;
}

void tst_VqFrameTransform::canScaleCorner()
{
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);
    QFETCH(qreal, factor);
    QFETCH(bool, can);
    // Only the mirror flags are set, as the sizes come in as arguments. Each flag has to agree
    // with the sign of its side, as in the rows above.
    VqFrameTransform transform;
    transform.mirrorX = mirrorX;
    transform.mirrorY = mirrorY;
    QCOMPARE(transform.canScaleCorner(width, height, factor, 25), can);
}

VQ_TEST_CLASS(tst_VqFrameTransform)
#include "tst_VqFrameTransform.moc"
