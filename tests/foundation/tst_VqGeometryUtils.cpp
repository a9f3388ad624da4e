/*
 * Checks the outlines computed for lines, arcs and curves drawn with a given width, followed by
 * helpers for clamping, duplicate points, angles and Bezier points. Outlines are mostly judged by
 * their shape: closed and finite, with the right bounding box, and with probe points just inside
 * and just outside the edge. Only a few vertices at fixed positions are compared directly.
 * Coordinates are screen coordinates with y growing downwards, so the left side of a line running
 * right has the smaller y. The helpers in the unnamed namespace provide the tolerant comparisons
 * and the failure texts.
 */
#include "foundation/VqGeometryUtils.h"
#include "support/VqTestRunner.h"

#include <QLineF>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

using WidthCurve = QList<QPair<QPointF, qreal>>;

namespace {

// Flattened arcs lie within a small fraction of their radius.
constexpr qreal flatteningTolerance = 0.01;

// Compares by distance with an absolute tolerance, which also works where an expected coordinate
// is 0. A NaN coordinate makes the comparison false, so it can never count as near.
bool isNear(const QPointF &actual, const QPointF &expected, qreal tolerance = 1e-9)
{
    return QLineF(actual, expected).length() <= tolerance;
}

// Two opposite corners fix both position and size. For QRectF, bottomRight() is the true corner,
// without the offset of one that QRect has.
bool isNear(const QRectF &actual, const QRectF &expected, qreal tolerance = 1e-9)
{
    return isNear(actual.topLeft(), expected.topLeft(), tolerance)
        && isNear(actual.bottomRight(), expected.bottomRight(), tolerance);
}

// Supplies the actual value for QVERIFY2, which prints only the text it is given, unlike QCOMPARE,
// which prints both sides.
QString describe(const QPointF &point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

QString describe(const QRectF &rect)
{
    return QStringLiteral("%1 to %2").arg(describe(rect.topLeft()), describe(rect.bottomRight()));
}

// Guards the other checks against degenerate results. NaN typically appears when a direction is
// taken from a line of length zero.
bool isClosedAndFinite(const QPolygonF &polygon)
{
    const bool finite = std::all_of(polygon.cbegin(), polygon.cend(), [](const QPointF &point) {
        return std::isfinite(point.x()) && std::isfinite(point.y());
    });
    // The size matters because all_of() is true for an empty polygon. Closed means that the first
    // point is repeated as the last one.
    return finite && polygon.size() > 2 && polygon.isClosed();
}

// Two conditions are needed. Every vertex has to lie at the radius from the centre, and the
// bounding box has to reach all four sides; half a circle would meet the first condition alone.
// The tolerance grows with the radius, so a radius of 3 allows 0.03.
bool isDisc(const QPolygonF &polygon, const QPointF &centre, qreal radius)
{
    return isClosedAndFinite(polygon)
        && std::all_of(polygon.cbegin(), polygon.cend(), [&](const QPointF &point) {
               return std::abs(QLineF(centre, point).length() - radius) <= radius * flatteningTolerance;
           })
        && isNear(polygon.boundingRect(), QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                  radius * flatteningTolerance);
}

// With the winding rule, parts of an outline that overlap in the same direction still count as
// inside. The odd-even rule would show them as holes.
bool contains(const QPolygonF &polygon, const QPointF &point)
{
    return polygon.containsPoint(point, Qt::WindingFill);
}

// As y grows downwards, growing angles run clockwise on the screen: 0 degrees lies to the right of
// the origin and 90 degrees below it.
QPointF atScreenAngle(qreal radius, qreal angleDeg)
{
    const qreal angleRad = qDegreesToRadians(angleDeg);
    return radius * QPointF(std::cos(angleRad), std::sin(angleRad));
}

// Three points on the x axis from 0 to 20 with one width throughout, so that differences in the
// outline come from the ends alone.
WidthCurve straightCurve(qreal width)
{
    return {{QPointF(0, 0), width}, {QPointF(10, 0), width}, {QPointF(20, 0), width}};
}

} // namespace

// The outline tests put the function they check before the underscore and the rule they expect
// after it. Where a _data slot exists, the test runs once for each of its rows.
class tst_VqGeometryUtils final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void lineToPolygon_startsOnTheLeftAtTheStart_data();
    void lineToPolygon_startsOnTheLeftAtTheStart();
    void lineToPolygon_isACapsule();
    void lineToPolygon_zeroLengthIsADisc();
    void taperedLineToPolygon_equalWidthsGiveTheLineOutline_data();
    void taperedLineToPolygon_equalWidthsGiveTheLineOutline();
    void taperedLineToPolygon_capsFollowTheirWidths();
    void lineToInnerRect_isInscribedInTheWidthCircle();

    void arcToPolygon_closesIntoARingWhenTheCapsWouldOverlap_data();
    void arcToPolygon_closesIntoARingWhenTheCapsWouldOverlap();
    void arcToPolygon_capsBulgePastBothEnds_data();
    void arcToPolygon_capsBulgePastBothEnds();
    void arcToPolygon_widthOfTheDiameterGivesADisc_data();
    void arcToPolygon_widthOfTheDiameterGivesADisc();

    void curveToPolygon_fewerThanTwoPointsGiveNothing_data();
    void curveToPolygon_fewerThanTwoPointsGiveNothing();
    void curveToPolygon_twoPointsGiveTheTaperedSegment();
    void curveToPolygon_widthFollowsThePointIndex();

    void widthCurveToPolygon_emptyAndSinglePoint();
    void widthCurveToPolygon_caps_data();
    void widthCurveToPolygon_caps();
    void widthCurveToPolygon_middleOffsetFollowsTheChord();
    void widthCurveToPolygon_coincidingNeighboursGiveNoOffset();

    void clampPointToRect_data();
    void clampPointToRect();
    void removeConsecutiveDuplicates_data();
    void removeConsecutiveDuplicates();
    void angle_data();
    void angle();
    void quadraticBezierPoints_count_data();
    void quadraticBezierPoints_count();
    void quadraticBezierPoints_evenlySpacedAlongTheLength();
};

void tst_VqGeometryUtils::init()
{
    // No test in this class announces an expected warning, so the geometry functions have to stay
    // silent even for empty input and zero lengths.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqGeometryUtils::lineToPolygon_startsOnTheLeftAtTheStart_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QPointF>("leftAtStart");
    QTest::addColumn<QPointF>("leftAtEnd");

    // The left side is half the width away from the line: for width 4 running right that is 2
    // upwards, so y is -2. Numbers are written as 4.0 because Qt Test checks each value against
    // the column type and stops at an int in a qreal column.
    QTest::newRow("rightwards") << QLineF(0, 0, 10, 0) << 4.0 << QPointF(0, -2) << QPointF(10, -2);
    QTest::newRow("leftwards") << QLineF(10, 0, 0, 0) << 4.0 << QPointF(10, 2) << QPointF(0, 2);
    QTest::newRow("downwards on screen") << QLineF(0, 0, 0, 10) << 4.0 << QPointF(2, 0) << QPointF(2, 10);
    // Half the width is the square root of 2, and the unit normal to the left is (1, -1) divided
    // by that root, so the offset is exactly (1, -1).
    QTest::newRow("diagonal") << QLineF(0, 0, 10, 10) << 2 * M_SQRT2 << QPointF(1, -1) << QPointF(11, 9);
}

void tst_VqGeometryUtils::lineToPolygon_startsOnTheLeftAtTheStart()
{
    QFETCH(QLineF, line);
    QFETCH(qreal, width);
    QFETCH(QPointF, leftAtStart);
    QFETCH(QPointF, leftAtEnd);

    const QPolygonF outline = VqGeometryUtils::lineToPolygon(line, width);

    QVERIFY(isClosedAndFinite(outline));
    // Fixes the order of the vertices: index 0 is the left side at the start and index 1 the left
    // side at the end. Tests further down rely on the same beginning.
    QVERIFY2(isNear(outline.at(0), leftAtStart), qPrintable(describe(outline.at(0))));
    QVERIFY2(isNear(outline.at(1), leftAtEnd), qPrintable(describe(outline.at(1))));
}

void tst_VqGeometryUtils::lineToPolygon_isACapsule()
{
    const QPolygonF outline = VqGeometryUtils::lineToPolygon(QLineF(0, 0, 10, 0), 4);

    // The round ends add half the width at each end: x runs from -2 to 12 and y from -2 to 2.
    QVERIFY2(isNear(outline.boundingRect(), QRectF(-2, -2, 14, 4)), qPrintable(describe(outline.boundingRect())));
    QVERIFY(contains(outline, QPointF(11.9, 0)));
    QVERIFY(contains(outline, QPointF(-1.9, 0)));
    QVERIFY(contains(outline, QPointF(5, 1.9)));
    // The distance from the line's end (10, 0) is the root of 1.5 squared twice, about 2.12, just
    // over the cap radius of 2. A square end would contain this point.
    QVERIFY(!contains(outline, QPointF(11.5, 1.5))); // outside the round tip, inside its bounding box
    QVERIFY(!contains(outline, QPointF(-1.5, -1.5)));
}

void tst_VqGeometryUtils::lineToPolygon_zeroLengthIsADisc()
{
    // Start and end coincide, so there is no direction to build sides from. What remains is the
    // circle of the pen, with half the width as its radius.
    const QPolygonF outline = VqGeometryUtils::lineToPolygon(QLineF(5, 7, 5, 7), 6);

    QVERIFY(isDisc(outline, QPointF(5, 7), 3));
}

void tst_VqGeometryUtils::taperedLineToPolygon_equalWidthsGiveTheLineOutline_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<qreal>("width");

    QTest::newRow("horizontal") << QLineF(0, 0, 10, 0) << 4.0;
    QTest::newRow("slanted") << QLineF(3, 8, -12, 1) << 7.5;
    QTest::newRow("zero length") << QLineF(2, 2, 2, 2) << 3.0;
}

void tst_VqGeometryUtils::taperedLineToPolygon_equalWidthsGiveTheLineOutline()
{
    QFETCH(QLineF, line);
    QFETCH(qreal, width);

    // Compares the vertices one by one, so the tapered version must give the same points in the
    // same order, not merely the same shape. This includes the row with a line of length zero.
    QCOMPARE(VqGeometryUtils::taperedLineToPolygon(line, width, width), VqGeometryUtils::lineToPolygon(line, width));
}

void tst_VqGeometryUtils::taperedLineToPolygon_capsFollowTheirWidths()
{
    const QLineF line(0, 0, 10, 0);
    const QPolygonF outline = VqGeometryUtils::taperedLineToPolygon(line, 2, 6);

    // The version that takes two points has to agree with the one that takes a line.
    QCOMPARE(VqGeometryUtils::taperedSegmentToPolygon(line.p1(), line.p2(), 2, 6), outline);
    QVERIFY(isClosedAndFinite(outline));
    // Each cap uses half of its own width: radius 1 around x = 0 gives -1, and radius 3 around x =
    // 10 gives 13, so the box is 14 wide and 6 high.
    QVERIFY2(isNear(outline.boundingRect(), QRectF(-1, -3, 14, 6)), qPrintable(describe(outline.boundingRect())));
    // The straight sides run from the narrow cap's side to the wide cap's side.
    QVERIFY(isNear(outline.at(0), QPointF(0, -1)));
    QVERIFY(isNear(outline.at(1), QPointF(10, -3)));
    // Halfway along, the half width is the mean of 1 and 3, which is 2. The probes at 1.9 and 2.1
    // lie on either side of that edge.
    QVERIFY(contains(outline, QPointF(5, 1.9)));
    QVERIFY(!contains(outline, QPointF(5, 2.1)));
}

void tst_VqGeometryUtils::lineToInnerRect_isInscribedInTheWidthCircle()
{
    const QRectF rect = VqGeometryUtils::lineToInnerRect(QLineF(0, 0, 10, 4), 4);

    // The rectangle is the square inside a circle of radius 2 around the middle of the line, (5,
    // 2). A diagonal of 4 gives a side of 4 divided by the root of 2, about 2.83.
    const qreal side = 2 * M_SQRT2;
    QVERIFY2(isNear(rect, QRectF(5 - side / 2, 2 - side / 2, side, side)), qPrintable(describe(rect)));
    // A corner has to lie on the circle, at half the width from the centre. The square stays
    // parallel to the axes although the line is slanted.
    QCOMPARE(QLineF(rect.center(), rect.topLeft()).length(), 2.0);
}

void tst_VqGeometryUtils::arcToPolygon_closesIntoARingWhenTheCapsWouldOverlap_data()
{
    // Radius 100, width 10: the round ends take 2 asin(0.05), about 5.73 degrees.
    // The probe lies in the middle of the would-be gap, near the outer edge,
    // where a ring covers it but the round ends of an open arc do not.
    QTest::addColumn<qreal>("span");
    QTest::addColumn<qreal>("gapMiddleDeg");
    QTest::addColumn<bool>("ring");

    // A span of 354 leaves a gap of 6 degrees, more than the 5.73 the round ends need, and 355
    // leaves only 5. The middle of the gap is halfway between the span's end and 360, here 357.
    QTest::newRow("354 degrees stays open") << 354.0 << 357.0 << false;
    QTest::newRow("355 degrees is a ring") << 355.0 << 357.5 << true;
    // A negative span runs the other way, so the gap lies just after 0 degrees: from 0 to 6, with
    // its middle at 3.
    QTest::newRow("-354 degrees stays open") << -354.0 << 3.0 << false;
    QTest::newRow("-355 degrees is a ring") << -355.0 << 2.5 << true;
    // At this angle the arc's first turn already covers the band; the row shows that a span above
    // 360 degrees is accepted and gives a closed ring.
    QTest::newRow("beyond a full turn is a ring") << 500.0 << 70.0 << true;
}

void tst_VqGeometryUtils::arcToPolygon_closesIntoARingWhenTheCapsWouldOverlap()
{
    QFETCH(qreal, span);
    QFETCH(qreal, gapMiddleDeg);
    QFETCH(bool, ring);

    // The line describes the radius to the start of the arc: p1 is the centre and p2 the point
    // where the arc begins.
    const QPolygonF outline = VqGeometryUtils::arcToPolygon(QLineF(0, 0, 100, 0), span, 10);

    QVERIFY(isClosedAndFinite(outline));
    // For a gap of 6 degrees the probe at radius 104 is about 6.7 away from the centre of either
    // cap, outside the cap radius of 5, but still within the band from 95 to 105.
    QCOMPARE(contains(outline, atScreenAngle(104, gapMiddleDeg)), ring);
    QVERIFY(contains(outline, atScreenAngle(100, 180)));
    // The hole has to stay empty under the winding rule as well, so in a ring the inner edge must
    // run against the direction of the outer one.
    QVERIFY(!contains(outline, QPointF(0, 0)));
    // The band reaches 5 to each side of radius 100, so 94 and 106 are both just outside it.
    QVERIFY(!contains(outline, atScreenAngle(94, 180)));
    QVERIFY(!contains(outline, atScreenAngle(106, 180)));
}

void tst_VqGeometryUtils::arcToPolygon_capsBulgePastBothEnds_data()
{
    QTest::addColumn<QLineF>("startRadius");
    QTest::addColumn<qreal>("span");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("insideEdgeAtStart");

    // Start cap tip at (100, -5), end cap tip at (-5, 100).
    QTest::newRow("clockwise from three o'clock")
        << QLineF(0, 0, 100, 0) << 90.0 << QRectF(-5, -5, 110, 110) << QPointF(95, 0);
    // Start cap tip at (100, 5), end cap tip at (-5, -100).
    QTest::newRow("counter-clockwise from three o'clock")
        << QLineF(0, 0, 100, 0) << -90.0 << QRectF(-5, -105, 110, 110) << QPointF(95, 0);
    // Start cap tip at (-5, -100), end cap tip at (100, 5).
    QTest::newRow("clockwise from twelve o'clock")
        << QLineF(0, 0, 0, -100) << 90.0 << QRectF(-5, -105, 110, 110) << QPointF(0, -95);
    // The first row moved by (50, 50): the bounds start at 45 instead of -5, which shows that the
    // centre is not taken to be the origin.
    QTest::newRow("off-centre")
        << QLineF(50, 50, 150, 50) << 90.0 << QRectF(45, 45, 110, 110) << QPointF(145, 50);
}

void tst_VqGeometryUtils::arcToPolygon_capsBulgePastBothEnds()
{
    QFETCH(QLineF, startRadius);
    QFETCH(qreal, span);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, insideEdgeAtStart);

    const QPolygonF outline = VqGeometryUtils::arcToPolygon(startRadius, span, 10);

    QVERIFY(isClosedAndFinite(outline));
    // The extremes of the box come from flattened arcs, so they are allowed a larger error than
    // the first vertex, which is checked with the default tolerance.
    QVERIFY2(isNear(outline.boundingRect(), bounds, 1e-6), qPrintable(describe(outline.boundingRect())));
    // The outline begins on the inner edge at the start of the arc, at radius 100 - 5 = 95,
    // whichever way the arc turns.
    QVERIFY2(isNear(outline.first(), insideEdgeAtStart), qPrintable(describe(outline.first())));
}

void tst_VqGeometryUtils::arcToPolygon_widthOfTheDiameterGivesADisc_data()
{
    // The outline for a pen at least as wide as the circle: the whole disc the pen sweeps over.
    QTest::addColumn<QLineF>("startRadius");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("discRadius");

    // The disc reaches from the centre to the outer edge of the pen, so its radius is the arc's
    // radius plus half the width: 10 + 10 = 20 here and 10 + 15 = 25 in the next row.
    QTest::newRow("width equals the diameter") << QLineF(0, 0, 10, 0) << 20.0 << 20.0;
    QTest::newRow("width beyond the diameter") << QLineF(0, 0, 0, 10) << 30.0 << 25.0;
    QTest::newRow("zero radius") << QLineF(0, 0, 0, 0) << 4.0 << 2.0;
}

void tst_VqGeometryUtils::arcToPolygon_widthOfTheDiameterGivesADisc()
{
    QFETCH(QLineF, startRadius);
    QFETCH(qreal, width);
    QFETCH(qreal, discRadius);

    // A short, a backward and a full span have to give the same disc, so the span has no influence
    // once the pen covers the centre.
    for (const qreal span : {30.0, -200.0, 360.0}) {
        const QPolygonF outline = VqGeometryUtils::arcToPolygon(startRadius, span, width);
        // The disc lies around the arc's centre, not around the point where the arc starts.
        QVERIFY2(isDisc(outline, startRadius.p1(), discRadius), qPrintable(QString::number(span)));
    }
}

void tst_VqGeometryUtils::curveToPolygon_fewerThanTwoPointsGiveNothing_data()
{
    QTest::addColumn<QList<QPointF>>("points");

    QTest::newRow("no point") << QList<QPointF>();
    QTest::newRow("one point") << QList<QPointF>{QPointF(3, 4)};
}

void tst_VqGeometryUtils::curveToPolygon_fewerThanTwoPointsGiveNothing()
{
    QFETCH(QList<QPointF>, points);

    // A single point gives nothing here, whereas widthCurveToPolygon() turns a single point into a
    // disc.
    QVERIFY(VqGeometryUtils::curveToPolygon(points, 2, 6).isEmpty());
}

void tst_VqGeometryUtils::curveToPolygon_twoPointsGiveTheTaperedSegment()
{
    const QPointF start(1, 2);
    const QPointF end(30, -8);

    // With two points there is nothing to interpolate between, so the result has to match the
    // tapered segment vertex by vertex.
    QCOMPARE(VqGeometryUtils::curveToPolygon({start, end}, 2, 6),
             VqGeometryUtils::taperedSegmentToPolygon(start, end, 2, 6));
}

void tst_VqGeometryUtils::curveToPolygon_widthFollowsThePointIndex()
{
    const QPolygonF threePoints = VqGeometryUtils::curveToPolygon({QPointF(0, 0), QPointF(10, 0), QPointF(20, 0)}, 2, 6);
    // The widths rise evenly from point to point: the middle of three points gets 2 + (6 - 2) / 2
    // = 4.
    const WidthCurve expected{{QPointF(0, 0), 2}, {QPointF(10, 0), 4}, {QPointF(20, 0), 6}};
    // Both ends are round here, as the two true flags ask for.
    QCOMPARE(threePoints, VqGeometryUtils::widthCurveToPolygon(expected, true, true));
    QVERIFY(contains(threePoints, QPointF(10, 1.9)));
    QVERIFY(!contains(threePoints, QPointF(10, 2.1)));

    // Widths 2, 4, 6, 8 by index, although the third point lies near the end by length.
    const QPolygonF unevenPoints =
        VqGeometryUtils::curveToPolygon({QPointF(0, 0), QPointF(1, 0), QPointF(20, 0), QPointF(21, 0)}, 2, 8);
    // The third of four points has width 2 + 6 * 2 / 3 = 6, so its edge is 3 away. Widths spread
    // by length would give about 7.7 there, and the probe at 3.1 below would be inside.
    QVERIFY(contains(unevenPoints, QPointF(20, 2.9)));
    QVERIFY(!contains(unevenPoints, QPointF(20, 3.1)));
}

void tst_VqGeometryUtils::widthCurveToPolygon_emptyAndSinglePoint()
{
    QVERIFY(VqGeometryUtils::widthCurveToPolygon({}, true, true).isEmpty());

    // Without a neighbour there is no direction in which to cut an end square, so both flag
    // settings give the full disc of radius 2.5.
    for (const bool round : {false, true}) {
        const QPolygonF outline = VqGeometryUtils::widthCurveToPolygon({{QPointF(4, -6), 5}}, round, round);
        QVERIFY(isDisc(outline, QPointF(4, -6), 2.5));
    }
}

void tst_VqGeometryUtils::widthCurveToPolygon_caps_data()
{
    QTest::addColumn<bool>("roundStart");
    QTest::addColumn<bool>("roundEnd");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<bool>("roundTail");
    QTest::addColumn<bool>("roundTip");

    // The curve runs from x = 0 to 20 with width 4. Square ends stop exactly there, and each round
    // end adds 2 on its side, so the box is 20, 22 or 24 wide.
    QTest::newRow("both cut square") << false << false << QRectF(0, -2, 20, 4) << false << false;
    QTest::newRow("as the pen draws") << false << true << QRectF(0, -2, 22, 4) << false << true;
    QTest::newRow("round start only") << true << false << QRectF(-2, -2, 22, 4) << true << false;
    QTest::newRow("both round") << true << true << QRectF(-2, -2, 24, 4) << true << true;
}

void tst_VqGeometryUtils::widthCurveToPolygon_caps()
{
    QFETCH(bool, roundStart);
    QFETCH(bool, roundEnd);
    QFETCH(QRectF, bounds);
    QFETCH(bool, roundTail);
    QFETCH(bool, roundTip);

    const QPolygonF outline = VqGeometryUtils::widthCurveToPolygon(straightCurve(4), roundStart, roundEnd);

    QVERIFY(isClosedAndFinite(outline));
    QVERIFY2(isNear(outline.boundingRect(), bounds), qPrintable(describe(outline.boundingRect())));
    // The first vertex is the left side of the first point in every row, so a round start must not
    // shift the beginning of the outline.
    QVERIFY(isNear(outline.first(), QPointF(0, -2)));
    // These two probes sit close to the corners of the straight part, which stays filled whether
    // the end is square or round.
    QVERIFY(contains(outline, QPointF(0.1, 1.9)));
    QVERIFY(contains(outline, QPointF(19.9, -1.9)));
    QCOMPARE(contains(outline, QPointF(-1.9, 0)), roundTail);
    QCOMPARE(contains(outline, QPointF(21.9, 0)), roundTip);
    // About 2.12 from the end point and so outside a round end of radius 2, which is why this
    // holds in every row.
    QVERIFY(!contains(outline, QPointF(-1.5, 1.5)));
    QVERIFY(!contains(outline, QPointF(21.5, -1.5)));
}

void tst_VqGeometryUtils::widthCurveToPolygon_middleOffsetFollowsTheChord()
{
    // The chord over (10, 0)'s neighbours runs along (2, 1); with a width of
    // 2 sqrt(5) the offset to the left is (1, -2), not the normal of either segment.
    const WidthCurve curve{{QPointF(0, 0), 4}, {QPointF(10, 0), 2 * std::sqrt(5.0)}, {QPointF(20, 10), 4}};

    const QPolygonF outline = VqGeometryUtils::widthCurveToPolygon(curve, false, true);

    QVERIFY(isClosedAndFinite(outline));
    QVERIFY(isNear(outline.at(1), QPointF(11, -2)));
    // The right side is searched for and not read by index, because the vertices of the round end
    // come before it and their number depends on the flattening.
    QVERIFY(std::any_of(outline.cbegin(), outline.cend(), [](const QPointF &point) {
        return isNear(point, QPointF(9, 2));
    }));
}

void tst_VqGeometryUtils::widthCurveToPolygon_coincidingNeighboursGiveNoOffset()
{
    // The first and last points are the same, so the chord across the middle point has length zero
    // and gives no direction for an offset.
    const WidthCurve curve{{QPointF(0, 0), 4}, {QPointF(10, 0), 4}, {QPointF(0, 0), 4}};

    const QPolygonF outline = VqGeometryUtils::widthCurveToPolygon(curve, false, true);

    QVERIFY(isClosedAndFinite(outline));
    QVERIFY(isNear(outline.at(1), QPointF(10, 0)));
    // The middle point appears once on the left side and once on the right, both times unmoved,
    // hence exactly two matches.
    QCOMPARE(std::count_if(outline.cbegin(), outline.cend(),
                           [](const QPointF &point) { return isNear(point, QPointF(10, 0)); }),
             2);
}

void tst_VqGeometryUtils::clampPointToRect_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("clamped");

    const QRect board(0, 0, 100, 50);
    QTest::newRow("inside stays") << QPoint(40, 20) << board << QPoint(40, 20);
    QTest::newRow("right of and above") << QPoint(500, -3) << board << QPoint(100, 0);
    QTest::newRow("left of and below") << QPoint(-7, 80) << board << QPoint(0, 50);
    // QRect::right() would be 99 for this board, but the limit is x plus width, which is 100, and
    // likewise 50 for the height.
    QTest::newRow("one beyond the last column and row stays") << QPoint(100, 50) << board << QPoint(100, 50);
    QTest::newRow("offset rectangle") << QPoint(0, 0) << QRect(10, 20, 5, 5) << QPoint(10, 20);
    // With a negative size the upper limit, 10 - 5 = 5, lies below the lower one, a case that
    // std::clamp() does not allow. The position of the rectangle, (10, 10), is expected from
    // either side.
    QTest::newRow("negative size, point below") << QPoint(0, 0) << QRect(10, 10, -5, -5) << QPoint(10, 10);
    QTest::newRow("negative size, point above") << QPoint(20, 20) << QRect(10, 10, -5, -5) << QPoint(10, 10);
}

void tst_VqGeometryUtils::clampPointToRect()
{
    QFETCH(QPoint, point);
    QFETCH(QRect, rect);
    QFETCH(QPoint, clamped);

    QCOMPARE(VqGeometryUtils::clampPointToRect(point, rect), clamped);
    // The floating-point version has to agree with the integer one on every row, including the
    // limits at x plus width.
    QCOMPARE(VqGeometryUtils::clampPointFToRect(QPointF(point), QRectF(rect)), QPointF(clamped));
}

void tst_VqGeometryUtils::removeConsecutiveDuplicates_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<QPointF>>("expected");

    const QPointF a(1, 2);
    const QPointF b(3, 4);
    QTest::newRow("empty") << QList<QPointF>() << QList<QPointF>();
    QTest::newRow("one point") << QList<QPointF>{a} << QList<QPointF>{a};
    // Only neighbours are compared, so the last point stays although its value occurred before.
    QTest::newRow("non-adjacent repeat stays") << QList<QPointF>{a, a, b, a} << QList<QPointF>{a, b, a};
    QTest::newRow("run of three") << QList<QPointF>{a, a, a, b} << QList<QPointF>{a, b};
    QTest::newRow("run at the end") << QList<QPointF>{a, b, b} << QList<QPointF>{a, b};
    // QPointF compares fuzzily, so a difference of 1e-14 counts as the same point, while 1e-6 in
    // the next row is kept as a separate one.
    QTest::newRow("fuzzy equal") << QList<QPointF>{a, a + QPointF(1e-14, 0), b} << QList<QPointF>{a, b};
    QTest::newRow("close but distinct") << QList<QPointF>{a, a + QPointF(1e-6, 0)}
                                        << QList<QPointF>{a, a + QPointF(1e-6, 0)};
}

void tst_VqGeometryUtils::removeConsecutiveDuplicates()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<QPointF>, expected);

    // Works in place. QFETCH made a local copy, so the row's own data is not changed.
    VqGeometryUtils::removeConsecutiveDuplicates(points);

    QCOMPARE(points, expected);
}

void tst_VqGeometryUtils::angle_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::addColumn<qreal>("angleDeg");

    // The angle is scaled by pi / 3.14159, so a straight line gives just above 180.
    const qreal scale = M_PI / 3.14159;
    QTest::newRow("straight through b") << QPointF(0, 0) << QPointF(1, 0) << QPointF(2, 0) << 180 * scale;
    // Rounding can push a cosine slightly below -1, where std::acos() returns NaN. The row expects
    // the straight angle all the same.
    QTest::newRow("straight, rounding beyond -1")
        << QPointF(0, 0) << QPointF(0.1, 0) << QPointF(1.1, 0) << 180 * scale;
    // The angle is measured at b, the middle argument, and the legs of length 1 and 5 show that
    // their lengths do not matter.
    QTest::newRow("right angle") << QPointF(1, 0) << QPointF(0, 0) << QPointF(0, 5) << 90 * scale;
    QTest::newRow("sixty degrees") << QPointF(2, 0) << QPointF(0, 0) << QPointF(1, std::sqrt(3.0)) << 60 * scale;
    // QCOMPARE allows a relative error only, which leaves no room around 0, so the result has to
    // be exactly 0.
    QTest::newRow("turning straight back") << QPointF(3, 3) << QPointF(0, 0) << QPointF(3, 3) << 0.0;
    // One leg has length zero and there is no angle to measure. A fixed 180 is expected then,
    // without the scale factor of the rows above.
    QTest::newRow("a equals b") << QPointF(4, 4) << QPointF(4, 4) << QPointF(9, 1) << 180.0;
    QTest::newRow("c equals b") << QPointF(9, 1) << QPointF(4, 4) << QPointF(4, 4) << 180.0;
}

void tst_VqGeometryUtils::angle()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QFETCH(qreal, angleDeg);

    QCOMPARE(VqGeometryUtils::angle(a, b, c), angleDeg);
}

void tst_VqGeometryUtils::quadraticBezierPoints_count_data()
{
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("pointCount");

    // Below two steps the result is empty. From two on there is one point more than steps, because
    // both ends are included: 2 gives 3 and 10 gives 11. The u suffix matches the uint column.
    QTest::newRow("zero") << 0u << 0;
    QTest::newRow("one") << 1u << 0;
    QTest::newRow("two") << 2u << 3;
    QTest::newRow("ten, as strokes use it") << 10u << 11;
}

void tst_VqGeometryUtils::quadraticBezierPoints_count()
{
    QFETCH(uint, count);
    QFETCH(int, pointCount);
    const QPointF start(0, 0);
    const QPointF end(40, 10);

    const QList<QPointF> points = VqGeometryUtils::quadraticBezierPoints(start, QPointF(20, -30), end, count);

    QCOMPARE(points.size(), pointCount);
    // The empty rows must not reach first() and last(), which need at least one element.
    if (pointCount > 0) {
        QCOMPARE(points.first(), start);
        QCOMPARE(points.last(), end);
    }
}

void tst_VqGeometryUtils::quadraticBezierPoints_evenlySpacedAlongTheLength()
{
    // The control point sits close to the start, so equal curve parameters
    // would bunch the points up there.
    const QList<QPointF> points =
        VqGeometryUtils::quadraticBezierPoints(QPointF(0, 0), QPointF(5, 0), QPointF(100, 100), 10);

    QCOMPARE(points.size(), 11);
    // Starting at the largest possible value and at 0 lets the first step replace both.
    qreal shortest = std::numeric_limits<qreal>::max();
    qreal longest = 0;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const qreal step = QLineF(points.at(i - 1), points.at(i)).length();
        shortest = std::min(shortest, step);
        longest = std::max(longest, step);
    }
    // The longest step may exceed the shortest by less than 5 percent, as the spacing is only
    // approximately even. Two coinciding points would make the shortest step 0 and fail the check
    // as well.
    QVERIFY2(longest / shortest < 1.05, qPrintable(QStringLiteral("%1 / %2").arg(longest).arg(shortest)));
}

VQ_TEST_CLASS(tst_VqGeometryUtils)
#include "tst_VqGeometryUtils.moc"
