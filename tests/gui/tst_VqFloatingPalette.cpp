// The floating palette: kept inside its parent, snapped to its side until placed, dragged by the user,
// reporting when it is pushed against an edge and pulled away, sized with the palettes it is associated with.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqFloatingPalette.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqFloatingPaletteHelpers {
// A palette of a given preferred size and border width.
class SizedPalette final : public VqFloatingPalette
{
public:
    // The body resizes after the base constructor has finished, because m_preferred is initialised
    // only then. The palette therefore starts with an actual size of 100 x 100 that matches its
    // hint.
    SizedPalette(eMinimizedLocation location, QWidget *parent, int border = 0)
        : VqFloatingPalette(location, parent)
        , m_border(border)
    {
        resize(m_preferred);
    }
    QSize sizeHint() const override { return m_preferred; }
    // Changes only the hint. The actual size stays as it was until adjustSizeToContents() or
    // resize() is called, so a test can set up a difference between the two.
    void setPreferredSize(const QSize &size) { m_preferred = size; }

protected:
    // The border widens the room the palette may use. The clamp tests expect a margin of 10 minus
    // the border on each side: 10 for border 0, 5 for border 5 and -30 for border 40.
    int borderWidth() const override { return m_border; }

private:
    QSize m_preferred{100, 100};
    int m_border;
};

// Drags the palette with the left button from a point on it to points of its parent.
void drag(VqFloatingPalette *palette, const QPoint &grip, const QList<QPoint> &parentPoints)
{
    // The grip is in palette coordinates and stays under the pointer during the drag, so the
    // palette's position ends up as the pointer's parent position minus the grip.
    QTest::mousePress(palette, Qt::LeftButton, {}, grip);
    // Each point is mapped just before its move, because the palette has shifted since the last
    // one. With the palette at (550, 150), parent point (400, 300) is (-150, 150) on the palette.
    for (const QPoint &point : parentPoints)
        QTest::mouseMove(palette, palette->mapFromParent(point));
    // The release repeats the last point, mapped anew after the last move, so it adds no
    // displacement. The list must not be empty, since last() needs an element.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, palette->mapFromParent(parentPoints.last()));
}

bool isNear(const QColor &actual, const QColor &expected)
{
    // Painting translucent colours rounds in 8-bit channels, so an exact comparison could miss by
    // a step.
    const int tolerance = 2;
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance && qAbs(actual.alpha() - expected.alpha()) <= tolerance;
}

// Qt Test runs init() and cleanup() around each data row, so each row gets a fresh board. Palettes
// created with new are children of that board and need no delete of their own.
class tst_VqFloatingPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clampToParent_data();
    void clampToParent();
    void showingSnapsAnUnplacedPaletteToItsSide_data();
    void showingSnapsAnUnplacedPaletteToItsSide();
    void dragMovesThePaletteWhereTheUserLeavesIt();
    void edgeSignals_data();
    void edgeSignals();
    void adjustSizeToContents_data();
    void adjustSizeToContents();
    void associatedPalettesShareWidthAndXUntilPlaced();
    void aDeletedAssociatedPaletteIsForgotten();
    void paintsFrameRingAndBody_data();
    void paintsFrameRingAndBody();

private:
    std::unique_ptr<QWidget> m_board;
};

void tst_VqFloatingPalette::init()
{
    // Qt Test drops these patterns when a test function ends, so they have to be set again in
    // init().
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<QWidget>();
    m_board->resize(800, 600);
    // A child becomes visible, and gets its show event, only when its parent is visible. The tests
    // that call show() on a palette rely on this.
    m_board->show();
}

void tst_VqFloatingPalette::cleanup()
{
    m_board.reset();
}

void tst_VqFloatingPalette::clampToParent_data()
{
    QTest::addColumn<QSize>("parentSize"); // invalid: no parent
    // The enum travels as an int and is cast back in the test. The row names give the values: 0
    // none, 1 left, 2 top, 3 right.
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("border");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QPoint>("request");
    QTest::addColumn<QPoint>("expected");

    // With a 100 x 100 palette and a margin of 10, the furthest position is 800 - 100 - 10 = 690
    // across and 600 - 100 - 10 = 490 down.
    const QSize board(800, 600);
    QTest::newRow("no parent: exactly where asked") << QSize() << 0 << 0 << false << QPoint(-500, 3000) << QPoint(-500, 3000);
    // The right limit would be 50 - 100 - 10 = -60, which is less than the left margin. The left
    // margin wins, so x becomes 10, while y 40 is within its range and stays.
    QTest::newRow("narrow parent: the margin") << QSize(50, 600) << 0 << 0 << true << QPoint(30, 40) << QPoint(10, 40);
    // While the palette is unplaced only the requested x is replaced: locations 0 and 2 give 10,
    // locations 1 and 3 give 690. The requested y of 200 is kept.
    QTest::newRow("unplaced, none: left side") << board << 0 << 0 << false << QPoint(300, 200) << QPoint(10, 200);
    QTest::newRow("unplaced, left: right side") << board << 1 << 0 << false << QPoint(300, 200) << QPoint(690, 200);
    QTest::newRow("unplaced, top: left side") << board << 2 << 0 << false << QPoint(300, 200) << QPoint(10, 200);
    QTest::newRow("unplaced, right: right side") << board << 3 << 0 << false << QPoint(300, 200) << QPoint(690, 200);
    QTest::newRow("placed: where asked") << board << 3 << 0 << true << QPoint(300, 200) << QPoint(300, 200);
    QTest::newRow("border 0, top left") << board << 0 << 0 << true << QPoint(-50, -50) << QPoint(10, 10);
    QTest::newRow("border 0, bottom right") << board << 0 << 0 << true << QPoint(900, 900) << QPoint(690, 490);
    QTest::newRow("border 5, top left") << board << 0 << 5 << true << QPoint(-50, -50) << QPoint(5, 5);
    // The border moves the far limits outwards as well: 690 + 5 = 695 and 490 + 5 = 495.
    QTest::newRow("border 5, bottom right") << board << 0 << 5 << true << QPoint(900, 900) << QPoint(695, 495);
    QTest::newRow("border 10, top left") << board << 0 << 10 << true << QPoint(-50, -50) << QPoint(0, 0);
    QTest::newRow("border 10, bottom right") << board << 0 << 10 << true << QPoint(900, 900) << QPoint(700, 500);
    // A border wider than the margin lets the palette stick out of the parent by the difference,
    // 40 - 10 = 30 on each side.
    QTest::newRow("border 40, top left") << board << 0 << 40 << true << QPoint(-50, -50) << QPoint(-30, -30);
    QTest::newRow("border 40, bottom right") << board << 0 << 40 << true << QPoint(900, 900) << QPoint(730, 530);
}

void tst_VqFloatingPalette::clampToParent()
{
    QFETCH(QSize, parentSize);
    QFETCH(int, location);
    QFETCH(int, border);
    QFETCH(bool, placed);
    QFETCH(QPoint, request);
    QFETCH(QPoint, expected);
    // A default QSize is -1 x -1 and so invalid, which makes the palette a top-level window with
    // nothing to be clamped to.
    QWidget *parent = parentSize.isValid() ? m_board.get() : nullptr;
    if (parent)
        parent->resize(parentSize);
    SizedPalette palette(static_cast<eMinimizedLocation>(location), parent, border);
    // This flag decides whether the requested x is honoured (true) or replaced by the palette's
    // side (false).
    palette.setUserPositioned(placed);

    palette.clampToParent(request);

    QCOMPARE(palette.pos(), expected);
}

void tst_VqFloatingPalette::showingSnapsAnUnplacedPaletteToItsSide_data()
{
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("x");

    QTest::newRow("none: left") << 0 << 10;
    QTest::newRow("right: right") << 3 << 690;
}

void tst_VqFloatingPalette::showingSnapsAnUnplacedPaletteToItsSide()
{
    QFETCH(int, location);
    QFETCH(int, x);
    auto *palette = new SizedPalette(static_cast<eMinimizedLocation>(location), m_board.get());
    // Both coordinates must change on showing: 300 is not at a side, and 700 lies below the lowest
    // allowed y of 490.
    palette->move(300, 700);

    palette->show();

    QCOMPARE(palette->pos(), QPoint(x, 490));
}

void tst_VqFloatingPalette::dragMovesThePaletteWhereTheUserLeavesIt()
{
    auto *palette = new SizedPalette(eMinimizedLocation_Right, m_board.get());
    palette->show();
    // The palette was not moved before, so y comes from 0 and is raised to the margin of 10.
    QCOMPARE(palette->pos(), QPoint(690, 10));
    // The spy is attached after show(), so the snapping done there is not counted.
    QSignalSpy moves(palette, &VqFloatingPalette::moving);

    // With the grip at (50, 50) the palette goes to (550, 150) and then to (350, 250).
    drag(palette, QPoint(50, 50), {QPoint(600, 200), QPoint(400, 300)});

    QCOMPARE(palette->pos(), QPoint(350, 250));
    QCOMPARE(moves.size(), 2);
    // The drag itself has to mark the palette as placed. Otherwise the clampToParent() call below
    // would snap x from 350 back to 690.
    QVERIFY(palette->isUserPositioned());
    palette->clampToParent(palette->pos());
    QCOMPARE(palette->pos(), QPoint(350, 250));
}

void tst_VqFloatingPalette::edgeSignals_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("pushToX");
    QTest::addColumn<int>("edgeX");
    QTest::addColumn<int>("location");

    // With the grip at x 50, a pointer at -100 asks for x -150, which is clamped to 5.
    QTest::newRow("left edge") << 5 << -100 << 5 << 1;
    QTest::newRow("right edge") << 5 << 2000 << 695 << 3;
    // Without a border the palette stops at the margin of 10, short of the edge. Location 0 also
    // tells the test to expect no signals.
    QTest::newRow("a plain palette never reaches the edge") << 0 << -100 << 10 << 0;
}

void tst_VqFloatingPalette::edgeSignals()
{
    QFETCH(int, border);
    QFETCH(int, pushToX);
    QFETCH(int, edgeX);
    QFETCH(int, location);
    auto *palette = new SizedPalette(eMinimizedLocation_None, m_board.get(), border);
    // Marked as placed, the palette keeps x 300 when shown instead of snapping to its side.
    palette->setUserPositioned(true);
    // This is set in every row, so the missing signals of the plain palette cannot be put down to
    // this switch.
    palette->setMinimizable(true);
    palette->move(300, 200);
    palette->show();
    QSignalSpy minimizes(palette, &VqFloatingPalette::minimizeStart);
    QSignalSpy maximizes(palette, &VqFloatingPalette::maximizeStart);

    // Pushed into the edge, slid along it, then pulled away; the grip is the palette's centre.
    drag(palette, QPoint(50, 50), {QPoint(pushToX, 250), QPoint(pushToX, 350), QPoint(pushToX, 450)});
    QCOMPARE(palette->x(), edgeX);
    QCOMPARE(palette->minimizedLocation(), static_cast<eMinimizedLocation>(location));
    // A new press at the grip pulls the palette to (350, 250) and then to (250, 250), both clear
    // of either edge.
    drag(palette, QPoint(50, 50), {QPoint(400, 300), QPoint(300, 300)});

    const int signalled = location ? 1 : 0;
    // Three moves touched the edge, but only reaching it may report. Sliding along it must stay
    // silent.
    QCOMPARE(minimizes.size(), signalled);
    // Without a signal the spy is empty and first() would have nothing to return.
    if (signalled)
        QCOMPARE(minimizes.first().first().value<eMinimizedLocation>(), static_cast<eMinimizedLocation>(location));
    QCOMPARE(maximizes.size(), signalled);
    QCOMPARE(palette->minimizedLocation(), eMinimizedLocation_None);
}

void tst_VqFloatingPalette::adjustSizeToContents_data()
{
    QTest::addColumn<bool>("keepBottomOnGrow");
    QTest::addColumn<int>("newHeight");
    QTest::addColumn<int>("newY");

    // The palette starts 100 high at y 300, so its bottom is at 400. Growing to 120 with the
    // bottom fixed gives y 400 - 120 = 280.
    QTest::newRow("grows keeping the bottom") << true << 120 << 280;
    // The flag also governs shrinking, the other way round: false keeps the bottom, so y becomes
    // 400 - 80 = 320.
    QTest::newRow("shrinks keeping the bottom") << false << 80 << 320;
    QTest::newRow("shrinks keeping the top") << true << 80 << 300;
    QTest::newRow("grows keeping the top") << false << 120 << 300;
}

void tst_VqFloatingPalette::adjustSizeToContents()
{
    QFETCH(bool, keepBottomOnGrow);
    QFETCH(int, newHeight);
    QFETCH(int, newY);
    auto *palette = new SizedPalette(eMinimizedLocation_None, m_board.get());
    palette->setUserPositioned(true);
    palette->move(100, 300);
    // The width hint changes too, and the expected geometry grows to the right while x stays 100.
    palette->setPreferredSize(QSize(130, newHeight));

    palette->adjustSizeToContents(keepBottomOnGrow);

    QCOMPARE(palette->geometry(), QRect(100, newY, 130, newHeight));
}

void tst_VqFloatingPalette::associatedPalettesShareWidthAndXUntilPlaced()
{
    auto *wide = new SizedPalette(eMinimizedLocation_None, m_board.get());
    auto *narrow = new SizedPalette(eMinimizedLocation_None, m_board.get());
    wide->setPreferredSize(QSize(150, 100));
    narrow->setPreferredSize(QSize(100, 60));
    // The actual size must equal the hint here, so that the adjustment changes only the width and
    // y stays 300.
    narrow->resize(100, 60);
    for (SizedPalette *palette : {wide, narrow})
        palette->setUserPositioned(true);
    wide->move(300, 100);
    narrow->move(200, 300);
    wide->addAssociatedPalette(narrow);
    narrow->addAssociatedPalette(wide);

    // Both take the larger preferred width, 150, and the x of the palette that was adjusted, 200.
    // Each keeps its own height and y.
    narrow->adjustSizeToContents();
    QCOMPARE(narrow->geometry(), QRect(200, 300, 150, 60));
    QCOMPARE(wide->geometry(), QRect(200, 100, 150, 100));

    // Placing a palette again after the association ends the sharing, so the narrow one falls back
    // to its own 100. The same call made before the association did not prevent it.
    wide->setUserPositioned(true);
    narrow->adjustSizeToContents();
    QCOMPARE(narrow->size(), QSize(100, 60));
    QCOMPARE(wide->size(), QSize(150, 100));
}

void tst_VqFloatingPalette::aDeletedAssociatedPaletteIsForgotten()
{
    auto *wide = new SizedPalette(eMinimizedLocation_None, m_board.get());
    auto *narrow = new SizedPalette(eMinimizedLocation_None, m_board.get());
    wide->setPreferredSize(QSize(150, 100));
    narrow->setPreferredSize(QSize(100, 60));
    // The association is made in one direction only: narrow refers to wide and must cope with its
    // deletion.
    narrow->addAssociatedPalette(wide);

    delete wide;
    // A remembered wide palette would give a width of 150 here, or be used after its deletion.
    narrow->adjustSizeToContents();

    QCOMPARE(narrow->size(), QSize(100, 60));
}

void tst_VqFloatingPalette::paintsFrameRingAndBody_data()
{
    QTest::addColumn<int>("border");
    QTest::addColumn<bool>("frameVisible");
    QTest::addColumn<QColor>("ring");

    const QColor frame(170, 170, 170, 255);
    const QColor body(127, 127, 127, 127);
    QTest::newRow("border 5 with frame") << 5 << true << frame;
    // With the frame off nothing is painted in the ring, so the transparent fill shows through.
    QTest::newRow("border 5 without frame") << 5 << false << QColor(0, 0, 0, 0);
    QTest::newRow("border 0 has no ring") << 0 << true << body;
}

void tst_VqFloatingPalette::paintsFrameRingAndBody()
{
    QFETCH(int, border);
    QFETCH(bool, frameVisible);
    QFETCH(QColor, ring);
    SizedPalette palette(eMinimizedLocation_None, m_board.get(), border);
    palette.setFrameVisible(frameVisible);
    QImage image(palette.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the unpainted ring could not be checked without this
    // fill.
    image.fill(Qt::transparent);

    // DrawWindowBackground is left out, so the window's background is not mixed into the
    // translucent colours.
    palette.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // x 2 lies within a border of 5, which covers columns 0 to 4. With border 0 the same pixel
    // belongs to the body.
    QVERIFY(isNear(image.pixelColor(2, 50), ring));
    QVERIFY(isNear(image.pixelColor(50, 50), QColor(127, 127, 127, 127)));
}

VQ_TEST_CLASS(tst_VqFloatingPalette)
} // namespace tst_VqFloatingPaletteHelpers

#include "tst_VqFloatingPalette.moc"
