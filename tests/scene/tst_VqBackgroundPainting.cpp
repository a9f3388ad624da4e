/*
 * Paints pages into images and compares the pixels with expected colours. The grid tests take a
 * page from newGridPage(), paint an area with render() and look pixels up by scene coordinates;
 * blended() computes the expected colours with the same QPainter blending. The render target is
 * state of the page, so render() sets it for one painting and then returns it to Screen. init()
 * builds a fresh environment before a test makes its page, and tests that change the shared
 * settings put them back with a scope guard. The last two tests cover which items a target draws
 * and which ink a new background recolours.
 */
#include "support/VqTestRunner.h"

#include "scene/VqPdfPageStandIn.h"
#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "scene/VqPageContext.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <memory>

using VqTestPages::gridSize;
using VqTestPages::newGridPage;

namespace {

using RenderTarget = VqGraphicsScene::RenderTarget;

// fromRgba() keeps the alpha byte, 0xC8 = 200; the QColor constructor taking a QRgb would ignore
// it and make the line opaque.
const QColor defaultDarkLineColor = QColor::fromRgba(0xC8C0C0C0);
const QColor defaultLightLineColor(0xA5, 0xE1, 0xFF);

// The page's area sourceRect (scene coordinates) stretched over a picture of size.
QImage render(VqGraphicsScene &page, const QRectF &sourceRect, const QSize &size,
              RenderTarget target = RenderTarget::Offscreen)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Transparent also lets a test see that the page painted
    // nothing at all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.setRenderTarget(target);
    // Ignoring the aspect ratio makes the area fill the whole picture, so no unpainted strip can
    // be mistaken for background.
    page.render(&painter, QRectF(image.rect()), sourceRect, Qt::IgnoreAspectRatio);
    page.setRenderTarget(RenderTarget::Screen);
    return image;
}

// The page's area sourceRect (scene coordinates, integers) at one pixel per
// scene unit: pixel (i, j) shows scene point (left + i, top + j).
QImage render(VqGraphicsScene &page, const QRect &sourceRect, RenderTarget target = RenderTarget::Offscreen)
{
    return render(page, QRectF(sourceRect), sourceRect.size(), target);
}

// The rows (vertical false) or columns of image that hold a pixel other than fill.
int linesDifferingFrom(const QImage &image, const QColor &fill, bool vertical)
{
    int lines = 0;
    const int count = vertical ? image.width() : image.height();
    const int length = vertical ? image.height() : image.width();
    for (int line = 0; line < count; ++line) {
        for (int along = 0; along < length; ++along) {
            const QPoint pixel = vertical ? QPoint(line, along) : QPoint(along, line);
            if (image.pixelColor(pixel) != fill) {
                ++lines;
                // One differing pixel is enough, so a row or column counts once however many it
                // holds.
                break;
            }
        }
    }
    return lines;
}

QColor pixelAt(const QImage &image, const QRect &sourceRect, int sceneX, int sceneY)
{
    // sourceRect must be the area the image was rendered from at one pixel per unit, and the point
    // must lie inside it. With a left edge of -30, scene x -24 is pixel column 6.
    return image.pixelColor(sceneX - sourceRect.left(), sceneY - sourceRect.top());
}

// What a pixel of a line of color looks like over the fill, with the same blending as the painting.
QColor blended(const QColor &color, const QColor &fill)
{
    // The format is the same as in render(), so that rounding in the blending comes out alike.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(fill);
    QPainter painter(&pixel);
    painter.fillRect(pixel.rect(), color);
    painter.end();
    return pixel.pixelColor(0, 0);
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QColor withHalfAlpha(QColor color)
{
    // Halves the alpha the colour already has: 200 becomes 100, and an opaque colour becomes half
    // transparent.
    color.setAlphaF(color.alphaF() * 0.5);
    return color;
}

bool isMultipleOf(int value, int step)
{
    // This holds for negative values too: the remainder takes the sign of value, but is zero for
    // -48 and 24 all the same.
    return value % step == 0;
}

// Exact for whole numbers up to 2^53.
bool isGridLine(double sceneCoordinate)
{
    // Works on doubles because the coordinates tested reach 1e12, far beyond int.
    return std::fmod(sceneCoordinate, gridSize) == 0;
}

// Whether some pixel within two pixels of the scene point differs from background.
bool showsSomethingAround(const QImage &image, const QRect &sourceRect, const QPointF &scenePoint,
                          const QColor &background)
{
    // Assumes one pixel per scene unit. The point must be at least two pixels away from the
    // image's edges, because pixelColor() warns outside the image and a warning fails the test.
    const QPoint centre = scenePoint.toPoint() - sourceRect.topLeft();
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (image.pixelColor(centre + QPoint(dx, dy)) != background)
                return true;
        }
    }
    return false;
}

// Gives item, or a new rectangle if there is none, a blue 20 x 20 square around center. It is on
// no page yet; place() hands it to one with addItem(), which takes ownership.
QGraphicsRectItem *filledRect(const QPointF &center, QGraphicsRectItem *item = nullptr)
{
    if (!item)
        item = new QGraphicsRectItem;
    item->setRect(center.x() - 10, center.y() - 10, 20, 20);
    item->setPen(Qt::NoPen);
    item->setBrush(Qt::blue);
    return item;
}

// What place() can put on a page so that some of it is painted near a given point.
enum class Placed { Ruler, Axes, Pointer, EraserCircle, PdfPage, ObjectItem, ItemWithoutLayerKind };

void place(VqGraphicsScene &page, Placed what, const QPointF &center)
{
    switch (what) {
    case Placed::Ruler:
        page.addRuler(center);
        break;
    case Placed::Axes:
        // The probe lies on the horizontal axis.
        page.addAxes(center - QPointF(50, 0));
        break;
    case Placed::Pointer:
        page.drawPointer(center, true);
        break;
    case Placed::EraserCircle:
        page.drawEraser(center, false);
        break;
    case Placed::PdfPage: {
        QGraphicsRectItem *pdfPage = filledRect(center, new VqPdfPageStandIn);
        // The same layer kind as ObjectItem, so if a target treats the two differently, the item's
        // type makes the difference.
        pdfPage->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
        page.addItem(pdfPage);
        break;
    }
    case Placed::ObjectItem: {
        QGraphicsRectItem *item = filledRect(center);
        item->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
        page.addItem(item);
        break;
    }
    case Placed::ItemWithoutLayerKind:
        // No LayerKind is set, so data() returns an invalid QVariant for it.
        page.addItem(filledRect(center));
        break;
    }
}

} // namespace

// Lets these enums be columns of a data table. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(VqGraphicsScene::RenderTarget)
Q_DECLARE_METATYPE(Placed)

// Background painting rendered to images, the render-target filter and recolouring.
class tst_VqBackgroundPainting final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void crossed_linesOnGridMultiples_data();
    void crossed_linesOnGridMultiples();
    void lineAlpha_followsZoom_data();
    void lineAlpha_followsZoom();
    void crossed_intermediateLinesHalfAStepBefore();
    void ruled_horizontalLinesOnly_data();
    void ruled_horizontalLinesOnly();
    void seyes_marginAndLargeSquares();
    void plainAndDesktopMode_data();
    void plainAndDesktopMode();
    void setBackgroundGridSize_data();
    void setBackgroundGridSize();
    void linesCloserThanAPixel_leftOut_data();
    void linesCloserThanAPixel_leftOut();
    void farFromTheOrigin_linesStayOnGridMultiples_data();
    void farFromTheOrigin_linesStayOnGridMultiples();

    void renderTarget_filtersItems_data();
    void renderTarget_filtersItems();
    void setBackground_recoloursOnlyInkOfOldBackground();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqBackgroundPainting::init()
{
    // The pattern matches every message, so any warning during a test fails it, including one
    // about a pixel outside an image.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Pen));
}

void tst_VqBackgroundPainting::cleanup()
{
    // Without this, the next init() would build its environment while the old one still exists,
    // since assigning to the pointer destroys the old object only after the new one is made.
    m_env.reset();
}

void tst_VqBackgroundPainting::crossed_linesOnGridMultiples_data()
{
    QTest::addColumn<QRect>("sourceRect");
    // The areas differ in where the first line falls. From x = 13 it is at 24, from -301 it is at
    // -288, and from 48 it is the first column itself. The negative areas would show a first line
    // wrongly rounded towards zero.
    QTest::newRow("around the origin") << QRect(-100, -70, 200, 150);
    QTest::newRow("positive, off the grid") << QRect(13, 29, 120, 100);
    QTest::newRow("negative, off the grid") << QRect(-301, -257, 90, 110);
    QTest::newRow("starting on a line") << QRect(48, -48, 60, 60);
}

void tst_VqBackgroundPainting::crossed_linesOnGridMultiples()
{
    QFETCH(QRect, sourceRect);
    const auto page = newGridPage(VqPageBackground::Crossed, true);

    const QImage image = render(*page, sourceRect);

    const QColor line = blended(defaultDarkLineColor, Qt::black);
    // Both lines are translucent and painted one over the other, so a crossing is blended twice
    // and comes out lighter than a single line.
    const QColor crossing = blended(defaultDarkLineColor, line);
    // Pins the helper to a known number, so that the test does not rest on blended() alone: 192 *
    // 200 / 255 is about 150.6, rounded to 151.
    QCOMPARE(line, QColor(151, 151, 151));
    for (int y = sourceRect.top(); y <= sourceRect.bottom(); ++y) {
        for (int x = sourceRect.left(); x <= sourceRect.right(); ++x) {
            // Counts the lines through the point: 0 at (5, 5), 1 at (24, 5) and 2 at (24, 48).
            const int linesThrough = int(isMultipleOf(x, gridSize)) + int(isMultipleOf(y, gridSize));
            const QColor expected = linesThrough == 0 ? QColor(Qt::black) : linesThrough == 1 ? line : crossing;
            QVERIFY2(pixelAt(image, sourceRect, x, y) == expected,
                     qPrintable(QStringLiteral("scene point %1, %2").arg(x).arg(y)));
        }
    }
}

void tst_VqBackgroundPainting::lineAlpha_followsZoom_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("lineAlpha"); // 0: no lines

    // From zoom 0.7 upwards a line keeps the alpha of its own colour, 200 or 255. Between 0.5 and
    // 0.7 the expected alpha is 255 * zoom / 2 without its fraction, whatever the colour's own:
    // 0.699 gives 89, 0.6 gives 76 and 0.501 gives 63. At 0.5 and below there are no lines. The
    // rows just beside 0.7 and 0.5 fix on which side each limit belongs.
    QTest::newRow("dark, zoom 2") << true << 2.0 << 200;
    QTest::newRow("dark, zoom 1") << true << 1.0 << 200;
    QTest::newRow("dark, zoom 0.7: the setting's alpha") << true << 0.7 << 200;
    QTest::newRow("dark, just below 0.7") << true << 0.699 << 89;
    QTest::newRow("dark, zoom 0.6") << true << 0.6 << 76;
    QTest::newRow("dark, just above 0.5") << true << 0.501 << 63;
    QTest::newRow("dark, zoom 0.5: no lines") << true << 0.5 << 0;
    QTest::newRow("dark, zoom 0.3: no lines") << true << 0.3 << 0;
    QTest::newRow("light, zoom 1") << false << 1.0 << 255;
    QTest::newRow("light, zoom 0.6") << false << 0.6 << 76;
    QTest::newRow("light, zoom 0.5: no lines") << false << 0.5 << 0;
}

void tst_VqBackgroundPainting::lineAlpha_followsZoom()
{
    QFETCH(bool, dark);
    QFETCH(double, zoom);
    QFETCH(int, lineAlpha);
    const auto page = newGridPage(VqPageBackground::Crossed, dark, zoom);
    const QRect sourceRect(-30, -30, 60, 60);

    // The zoom is only a property of the page here. The picture is still painted at one pixel per
    // unit, so lines stay 24 pixels apart in each row of the table.
    const QImage image = render(*page, sourceRect);

    const QColor fill = dark ? Qt::black : Qt::white;
    const QColor lineColor = dark ? defaultDarkLineColor : defaultLightLineColor;
    const QColor expectedLine = lineAlpha == 0 ? fill : blended(withAlpha(lineColor, lineAlpha), fill);
    // The first two points lie on the vertical lines x = 0 and x = -24, the third on the
    // horizontal line y = 24, and the last on none.
    QCOMPARE(pixelAt(image, sourceRect, 0, 5), expectedLine);
    QCOMPARE(pixelAt(image, sourceRect, -24, 10), expectedLine);
    QCOMPARE(pixelAt(image, sourceRect, 5, 24), expectedLine);
    QCOMPARE(pixelAt(image, sourceRect, 5, 5), fill);
}

void tst_VqBackgroundPainting::crossed_intermediateLinesHalfAStepBefore()
{
    const auto page = newGridPage(VqPageBackground::Crossed, true, 1.0, true);
    const QRect sourceRect(-50, -50, 100, 100);

    const QImage image = render(*page, sourceRect);

    const QColor mainLine = blended(defaultDarkLineColor, Qt::black);
    // Half of alpha 200 is 100, which over black gives a grey of about 75 instead of 151.
    const QColor intermediateLine = blended(withHalfAlpha(defaultDarkLineColor), Qt::black);
    // Neither 5 nor -31 is a multiple of 12, so the other coordinate alone decides which line is
    // seen.
    for (int offGrid : {5, -31}) {
        QCOMPARE(pixelAt(image, sourceRect, 24, offGrid), mainLine);
        QCOMPARE(pixelAt(image, sourceRect, offGrid, 0), mainLine);
        // Half a step is 12, so the intermediate lines lie at odd multiples of 12, on both sides
        // of the origin.
        for (int half : {-36, -12, 12, 36}) {
            QCOMPARE(pixelAt(image, sourceRect, half, offGrid), intermediateLine);
            QCOMPARE(pixelAt(image, sourceRect, offGrid, half), intermediateLine);
        }
    }
    // Both points lie between a main and an intermediate line, so a line at every quarter step
    // would be noticed.
    QCOMPARE(pixelAt(image, sourceRect, 6, 5), QColor(Qt::black));
    QCOMPARE(pixelAt(image, sourceRect, 18, 30), QColor(Qt::black));
}

void tst_VqBackgroundPainting::ruled_horizontalLinesOnly_data()
{
    QTest::addColumn<bool>("intermediateLines");
    QTest::newRow("without intermediate lines") << false;
    QTest::newRow("with intermediate lines") << true;
}

void tst_VqBackgroundPainting::ruled_horizontalLinesOnly()
{
    QFETCH(bool, intermediateLines);
    const auto page = newGridPage(VqPageBackground::Ruled, false, 1.0, intermediateLines);
    const QRect sourceRect(-61, -53, 120, 110);

    const QImage image = render(*page, sourceRect);

    const QColor rule = blended(defaultLightLineColor, Qt::white);
    // Without intermediate lines the half steps are expected to be as white as the rest, so the
    // loop below serves both rows.
    const QColor halfRule = intermediateLines ? blended(withHalfAlpha(defaultLightLineColor), Qt::white)
                                              : QColor(Qt::white);
    for (int y = sourceRect.top(); y <= sourceRect.bottom(); ++y) {
        // Adding half a step turns the odd multiples of 12 into grid multiples: y = 12 gives 24
        // and y = -36 gives -24. Main rules are tested first.
        const QColor expected = isMultipleOf(y, gridSize)                 ? rule
                                : isMultipleOf(y + gridSize / 2, gridSize) ? halfRule
                                                                          : QColor(Qt::white);
        // The whole row must have one colour, which also rules out any vertical line.
        for (int x = sourceRect.left(); x <= sourceRect.right(); ++x)
            QVERIFY2(pixelAt(image, sourceRect, x, y) == expected,
                     qPrintable(QStringLiteral("scene point %1, %2").arg(x).arg(y)));
    }
}

void tst_VqBackgroundPainting::seyes_marginAndLargeSquares()
{
    VqSettings *settings = VqSettings::instance();
    const bool wasSeyes = settings->isSeyesRuledBackground();
    // The settings are shared by all tests, so the old value is put back on every way out,
    // including the early return of a failed check. The lambda copies the pointer and the old
    // value.
    const auto restore = qScopeGuard([=] { settings->setSeyesRuledBackground(wasSeyes); });
    settings->setSeyesRuledBackground(true);
    // Intermediate lines do not apply to the Seyes ruling.
    const auto page = newGridPage(VqPageBackground::Ruled, false, 1.0, true);
    // The area begins at the left edge of the page: a nominal width of 1280 centred on the origin
    // starts at -640.
    const QRect sourceRect(-640, -100, 400, 200);

    const QImage image = render(*page, sourceRect);

    const QColor white(Qt::white);
    const QColor mainLine(QStringLiteral("#8e7cc3"));
    QColor fine(QStringLiteral("#6fa8dc"));
    fine.setAlphaF(0.6);
    const QColor fineLine = blended(fine, Qt::white);
    // Row 5 lies on no rule, since rules are expected at multiples of 12, so only vertical lines
    // show there.
    const int offRules = 5;
    // The red margin is two grid steps, 48 units, right of the page's edge: -640 + 48 = -592.
    QCOMPARE(pixelAt(image, sourceRect, -592, offRules), QColor(Qt::red));
    // The columns follow the margin every 48 units. They are anchored to the page's edge, not the
    // origin: -544 is no multiple of 48.
    for (int x : {-544, -496, -448, -400, -352, -304, -256})
        QCOMPARE(pixelAt(image, sourceRect, x, offRules), mainLine);
    // These points lie left of the margin, between columns and close beside lines. With -547 and
    // -541 both white, the line at -544 is less than six units wide.
    for (int x : {-620, -600, -590, -570, -547, -541, -520, -500, -493, -260})
        QVERIFY2(pixelAt(image, sourceRect, x, offRules) == white, qPrintable(QString::number(x)));

    // Between the columns at -544 and -496, so only horizontal rules show here.
    const int offColumns = -520;
    for (int y : {-96, -48, 0, 48, 96})
        QCOMPARE(pixelAt(image, sourceRect, offColumns, y), mainLine);
    // Three fine rules divide each 48-unit square, 12 units apart; every fourth rule is a main
    // one.
    for (int y : {-36, -24, -12, 12, 24, 36, 60, 72, 84})
        QCOMPARE(pixelAt(image, sourceRect, offColumns, y), fineLine);
    for (int y : {-30, -6, 6, 18, 30, 42, 54})
        QVERIFY2(pixelAt(image, sourceRect, offColumns, y) == white, qPrintable(QString::number(y)));
}

void tst_VqBackgroundPainting::plainAndDesktopMode_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<VqPageBackground>("background");
    QTest::addColumn<bool>("desktopMode");
    QTest::addColumn<QColor>("everyPixel");

    QTest::newRow("plain light") << false << VqPageBackground::Plain << false << QColor(Qt::white);
    QTest::newRow("plain dark") << true << VqPageBackground::Plain << false << QColor(Qt::black);
    // In desktop mode the page must leave the picture as transparent as render() filled it, even
    // though a ruled background is set.
    QTest::newRow("desktop mode, crossed dark") << true << VqPageBackground::Crossed << true
                                                << QColor(Qt::transparent);
    QTest::newRow("desktop mode, ruled light") << false << VqPageBackground::Ruled << true
                                               << QColor(Qt::transparent);
}

void tst_VqBackgroundPainting::plainAndDesktopMode()
{
    QFETCH(bool, dark);
    QFETCH(VqPageBackground, background);
    QFETCH(bool, desktopMode);
    QFETCH(QColor, everyPixel);
    const auto page = newGridPage(background, dark);
    page->setDrawingMode(desktopMode);

    QImage expected(QSize(100, 80), QImage::Format_ARGB32);
    expected.fill(everyPixel);
    QCOMPARE(render(*page, QRect(-50, -40, 100, 80)), expected);
}

void tst_VqBackgroundPainting::setBackgroundGridSize_data()
{
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("expectedSize");
    QTest::newRow("30 is taken") << 30 << 30;
    QTest::newRow("10 is taken") << 10 << 10;
    // Sizes of zero or less must leave the size set by newGridPage() as it was.
    QTest::newRow("0 is ignored") << 0 << gridSize;
    QTest::newRow("negative is ignored") << -12 << gridSize;
}

void tst_VqBackgroundPainting::setBackgroundGridSize()
{
    QFETCH(int, newSize);
    QFETCH(int, expectedSize);
    const auto page = newGridPage(VqPageBackground::Crossed, true);

    page->setBackgroundGridSize(newSize);

    QCOMPARE(page->backgroundGridSize(), expectedSize);
    const QRect sourceRect(0, 0, 100, 10);
    const QImage image = render(*page, sourceRect);
    const QColor line = blended(defaultDarkLineColor, Qt::black);
    // Row 7 is below the horizontal line at 0 and above the next one for all the expected sizes,
    // 10, 24 and 30, so only vertical lines are seen.
    const int offLines = 7;
    for (int x = 1; x < 100; ++x) {
        const QColor expected = isMultipleOf(x, expectedSize) ? line : QColor(Qt::black);
        QVERIFY2(pixelAt(image, sourceRect, x, offLines) == expected, qPrintable(QString::number(x)));
    }
}

void tst_VqBackgroundPainting::linesCloserThanAPixel_leftOut_data()
{
    QTest::addColumn<VqPageBackground>("background");
    QTest::addColumn<bool>("seyes");
    QTest::addColumn<bool>("intermediateLines");
    QTest::addColumn<QRectF>("sourceRect");
    // Builds a 4:3 area around the origin, the shape of the 400 x 300 picture: 1e7 gives 2e7 x
    // 1.5e7.
    const auto around = [](double halfWidth) {
        return QRectF(-halfWidth, -halfWidth * 3 / 4, 2 * halfWidth, halfWidth * 3 / 2);
    };
    // A 400-pixel picture of these, as a page's thumbnail with far items was drawn.
    QTest::newRow("crossed, 2e7 wide") << VqPageBackground::Crossed << false << false << around(1e7);
    QTest::newRow("crossed, 2e9 wide") << VqPageBackground::Crossed << false << true << around(1e9);
    // At 3e38 adding 24 to a double changes nothing, so stepping from line to line would never
    // reach the other edge. The width of 6e38 is also beyond the range of a float.
    QTest::newRow("crossed, 6e38 wide") << VqPageBackground::Crossed << false << true << around(3e38);
    QTest::newRow("ruled, 2e9 wide") << VqPageBackground::Ruled << false << true << around(1e9);
    QTest::newRow("ruled, 6e38 wide") << VqPageBackground::Ruled << false << false << around(3e38);
    QTest::newRow("Seyes, 6e38 wide") << VqPageBackground::Ruled << true << false << around(3e38);
}

void tst_VqBackgroundPainting::linesCloserThanAPixel_leftOut()
{
    QFETCH(VqPageBackground, background);
    QFETCH(bool, seyes);
    QFETCH(bool, intermediateLines);
    QFETCH(QRectF, sourceRect);
    VqSettings *settings = VqSettings::instance();
    const bool wasSeyes = settings->isSeyesRuledBackground();
    const auto restore = qScopeGuard([=] { settings->setSeyesRuledBackground(wasSeyes); });
    // Set in each row, also to false, so that the ruling does not depend on the value found.
    settings->setSeyesRuledBackground(seyes);
    const auto page = newGridPage(background, false, 1.0, intermediateLines);

    const QImage image = render(*page, sourceRect, QSize(400, 300));

    // Rows and columns are both counted, so one stray pixel anywhere makes both checks fail.
    QCOMPARE(linesDifferingFrom(image, Qt::white, false), 0);
    QCOMPARE(linesDifferingFrom(image, Qt::white, true), 0);
}

void tst_VqBackgroundPainting::farFromTheOrigin_linesStayOnGridMultiples_data()
{
    QTest::addColumn<VqPageBackground>("background");
    QTest::addColumn<QPointF>("topLeft");
    // 3e9 is beyond the int limit of about 2.1e9. As 3e9 is a multiple of 24, a line runs along
    // the first row and the first column.
    QTest::newRow("crossed, past the int range") << VqPageBackground::Crossed << QPointF(3e9, 3e9);
    // Seven units left of -3e9 and 13 above it, so the first lines appear at pixel column 7 and
    // row 13.
    QTest::newRow("crossed, before the int range") << VqPageBackground::Crossed << QPointF(-3e9 - 7, -3e9 - 13);
    // 1e12 leaves 16 when divided by 24. The left edge therefore leaves 21, and the first vertical
    // line is at column 3; the first horizontal one is at row 16.
    QTest::newRow("crossed, 1e12 away") << VqPageBackground::Crossed << QPointF(1e12 + 5, -1e12);
    QTest::newRow("ruled, 1e12 away") << VqPageBackground::Ruled << QPointF(-1e12, 1e12 + 3);
}

void tst_VqBackgroundPainting::farFromTheOrigin_linesStayOnGridMultiples()
{
    QFETCH(VqPageBackground, background);
    QFETCH(QPointF, topLeft);
    const auto page = newGridPage(background, false);
    const QSize size(120, 100);

    // One pixel a scene unit: pixel (i, j) shows scene point topLeft + (i, j).
    const QImage image = render(*page, QRectF(topLeft, size), size);

    const bool crossed = background == VqPageBackground::Crossed;
    for (int j = 0; j < size.height(); ++j) {
        for (int i = 0; i < size.width(); ++i) {
            const bool onLine = isGridLine(topLeft.y() + j) || (crossed && isGridLine(topLeft.x() + i));
            // Passes if the pixel is white off the lines or anything but white on them. Only the
            // place of a line is tested here, not its colour.
            QVERIFY2((image.pixelColor(i, j) == QColor(Qt::white)) != onLine,
                     qPrintable(QStringLiteral("pixel %1, %2").arg(i).arg(j)));
        }
    }
}

void tst_VqBackgroundPainting::renderTarget_filtersItems_data()
{
    QTest::addColumn<RenderTarget>("target");
    QTest::addColumn<Placed>("placed");
    QTest::addColumn<bool>("drawn");

    using T = RenderTarget;
    // Offscreen leaves out the ruler, pointer and eraser circle but keeps the axes. MergeOverlay
    // also leaves out PDF pages. Recording keeps the ruler and pointer but drops the eraser circle
    // and items without a layer kind, which the screen does show.
    QTest::newRow("screen: ruler") << T::Screen << Placed::Ruler << true;
    QTest::newRow("screen: eraser circle") << T::Screen << Placed::EraserCircle << true;
    QTest::newRow("screen: item without layer kind") << T::Screen << Placed::ItemWithoutLayerKind << true;
    QTest::newRow("offscreen: ruler") << T::Offscreen << Placed::Ruler << false;
    QTest::newRow("offscreen: axes") << T::Offscreen << Placed::Axes << true;
    QTest::newRow("offscreen: pointer") << T::Offscreen << Placed::Pointer << false;
    QTest::newRow("offscreen: eraser circle") << T::Offscreen << Placed::EraserCircle << false;
    QTest::newRow("offscreen: PDF page") << T::Offscreen << Placed::PdfPage << true;
    QTest::newRow("offscreen: object") << T::Offscreen << Placed::ObjectItem << true;
    QTest::newRow("merge overlay: ruler") << T::MergeOverlay << Placed::Ruler << false;
    QTest::newRow("merge overlay: axes") << T::MergeOverlay << Placed::Axes << true;
    QTest::newRow("merge overlay: PDF page") << T::MergeOverlay << Placed::PdfPage << false;
    QTest::newRow("merge overlay: object") << T::MergeOverlay << Placed::ObjectItem << true;
    QTest::newRow("recording: pointer") << T::Recording << Placed::Pointer << true;
    QTest::newRow("recording: eraser circle") << T::Recording << Placed::EraserCircle << false;
    QTest::newRow("recording: ruler") << T::Recording << Placed::Ruler << true;
    QTest::newRow("recording: object") << T::Recording << Placed::ObjectItem << true;
    QTest::newRow("recording: item without layer kind") << T::Recording << Placed::ItemWithoutLayerKind << false;
}

void tst_VqBackgroundPainting::renderTarget_filtersItems()
{
    QFETCH(RenderTarget, target);
    QFETCH(Placed, placed);
    QFETCH(bool, drawn);
    // A plain white page has no lines, so a pixel that is not white near the probe can only come
    // from the placed item.
    const auto page = newGridPage(VqPageBackground::Plain, false);
    // The middle of the rendered area, well clear of its edges, as showsSomethingAround() needs.
    const QPointF probe(100, 50);
    place(*page, placed, probe);
    const QRect sourceRect(0, 0, 200, 100);

    const QImage image = render(*page, sourceRect, target);

    QCOMPARE(showsSomethingAround(image, sourceRect, probe, Qt::white), drawn);
    QCOMPARE(page->renderTarget(), RenderTarget::Screen);
}

void tst_VqBackgroundPainting::setBackground_recoloursOnlyInkOfOldBackground()
{
    const auto page = newGridPage(VqPageBackground::Plain, false);
    // Adds one stroke that is blue on light pages and yellow on dark ones, but shows current. The
    // page owns the group after addItem(), so the returned pointer is valid only as long as the
    // page.
    const auto addInk = [&page](const QColor &current) {
        auto *group = new VqGraphicsStrokesGroup;
        auto *polygon = new VqGraphicsPolygonItem(QLineF(0, 0, 50, 0), 4.0);
        polygon->setColorOnLightBackground(Qt::blue);
        polygon->setColorOnDarkBackground(Qt::yellow);
        polygon->setColor(current);
        group->addToGroup(polygon);
        polygon->setStrokesGroup(group);
        page->addItem(group);
        return group;
    };
    using Role = VqGraphicsStrokesGroup::ColorRole;
    VqGraphicsStrokesGroup *lightInk = addInk(Qt::blue);
    // Red is neither of the stroke's two background colours, so it stands for ink recoloured by
    // hand and has to survive each change.
    VqGraphicsStrokesGroup *recoloured = addInk(Qt::red);
    // Cleared after the ink is added, so that the check below sees only what setBackground() does:
    // recolouring must not count as a change to the page.
    page->setModified(false);

    page->setBackground(true, VqPageBackground::Plain);
    QCOMPARE(lightInk->color(Role::CurrentColor), QColor(Qt::yellow));
    QCOMPARE(recoloured->color(Role::CurrentColor), QColor(Qt::red));
    QVERIFY(!page->isModified());

    // The same darkness again recolours nothing, whatever the ink shows.
    lightInk->setColor(Qt::blue, Role::CurrentColor);
    // Only the kind of background changes; the page was dark already. The blue ink, which does not
    // fit a dark page, therefore stays blue.
    page->setBackground(true, VqPageBackground::Crossed);
    QCOMPARE(lightInk->color(Role::CurrentColor), QColor(Qt::blue));

    // The ink has to show its dark colour again, because only ink in the old background's colour
    // is switched on the way back to light.
    lightInk->setColor(Qt::yellow, Role::CurrentColor);
    page->setBackground(false, VqPageBackground::Crossed);
    QCOMPARE(lightInk->color(Role::CurrentColor), QColor(Qt::blue));
    QCOMPARE(recoloured->color(Role::CurrentColor), QColor(Qt::red));
}

VQ_TEST_CLASS(tst_VqBackgroundPainting)
#include "tst_VqBackgroundPainting.moc"
