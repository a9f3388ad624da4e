/*
 * Checks what a page does when drawing instruments and a curtain are placed on it, and when its
 * eraser, marker, pen and pointer cursors are drawn, resized and hidden. Each test builds a fresh
 * page inside the environment made by init(), acts on it, then finds the resulting items by type
 * or by their layer data. The helpers in the unnamed namespace do that lookup and compute the
 * expected squares. Settings reached through VqSettings::instance() are not part of that
 * environment, so tests that change them put them back with scope guards. Several tests depend on
 * whether a setting changes before or after newPage().
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "tools/VqGraphicsRuler.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsView>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using VqTestPages::itemsOfType;
using VqTestPages::newPage;

namespace {

using AddInstrument = void (VqGraphicsScene::*)(const QPointF &);

// Half-transparent outlines: black is expected on a light page and white on a dark one, while the
// grey fill is the same on both.
const QColor lightPageOutline(0, 0, 0, 127);
const QColor darkPageOutline(255, 255, 255, 127);
const QColor cursorFill(127, 127, 127, 80);

// The cursor circles and the pointer spot, visible or not.
QList<QGraphicsEllipseItem *> cursorItems(const QGraphicsScene &page, bool visibleOnly)
{
    QList<QGraphicsEllipseItem *> cursors;
    // items() without arguments also returns hidden items, which lets callers look at cursors that
    // exist but are not shown.
    const QList<QGraphicsItem *> all = page.items();
    for (QGraphicsItem *item : all) {
        // An item without this data gives an invalid QVariant, which toInt() turns into 0.
        const int zLayer = item->data(VqItemDataKey::ZLayer).toInt();
        const bool isCursor = zLayer == int(VqZLayer::ToolCursor) || zLayer == int(VqZLayer::Pointer);
        // The type() check is what makes the static_cast below valid, because the layer value
        // alone says nothing about the item's class.
        if (isCursor && item->type() == QGraphicsEllipseItem::Type && (item->isVisible() || !visibleOnly))
            cursors.append(static_cast<QGraphicsEllipseItem *>(item));
    }
    return cursors;
}

// The one visible cursor item; null (and a failed check) when there is not exactly one.
QGraphicsEllipseItem *theVisibleCursor(const QGraphicsScene &page)
{
    const QList<QGraphicsEllipseItem *> visible = cursorItems(page, true);
    return visible.size() == 1 ? visible.first() : nullptr;
}

// Cursor rectangles are compared as a centre and a full side: centre (30, -40) with side 8 gives
// the rectangle at (26, -44), 8 by 8.
QRectF squareAround(const QPointF &centre, double side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

} // namespace

// Lets a pointer to member function travel through a QTest column and QFETCH. The macro
// specialises a Qt template, so it must stay at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AddInstrument)

// Placing drawing instruments, the spotlight cover and the tool cursors.
class tst_VqToolsAndCursors final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    // Qt Test pairs a _data slot with its test purely by name, so both must be renamed together or
    // the test loses its rows.
    void addInstrument_data();
    void addInstrument();
    void addCurtain_data();
    void addCurtain();

    void drawPenCircle_data();
    void drawPenCircle();
    void eraserCircle_dottedHoveringSolidErasing();
    void eraserCircle_settingOffAtCreation_neverShown();
    void markerCircle_followsMarkerWidth();
    void drawPointer_data();
    void drawPointer();
    void hideTool_keepsPointer();

private:
    // Rebuilt by init() and destroyed by cleanup() around every test row, so scale, zoom and
    // active page set through it are chosen anew each time.
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqToolsAndCursors::init()
{
    // The pattern matches every message, so any Qt warning fails the test. It is installed before
    // the environment is built so that warnings from the setup count too.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqToolsAndCursors::cleanup()
{
    m_env.reset();
}

void tst_VqToolsAndCursors::addInstrument_data()
{
    QTest::addColumn<AddInstrument>("add");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isContent");

    QTest::newRow("ruler") << &VqGraphicsScene::addRuler << VqItemType::Ruler << false;
    QTest::newRow("protractor") << &VqGraphicsScene::addProtractor << VqItemType::Protractor << false;
    QTest::newRow("compass") << &VqGraphicsScene::addCompass << VqItemType::Compass << false;
    QTest::newRow("set square") << &VqGraphicsScene::addTriangle << VqItemType::Triangle << false;
    // Axes carry the same layer data as the other instruments but count as page content: adding
    // them leaves the page modified and no longer empty.
    QTest::newRow("axes") << &VqGraphicsScene::addAxes << VqItemType::Axes << true;
}

void tst_VqToolsAndCursors::addInstrument()
{
    QFETCH(AddInstrument, add);
    QFETCH(int, type);
    QFETCH(bool, isContent);
    const auto page = newPage();
    // Cleared just before the call so that the final isModified() check reflects only what adding
    // the instrument did.
    page->setModified(false);
    const QPointF center(100, 50);

    (page.get()->*add)(center);

    const QList<QGraphicsItem *> placed = itemsOfType<QGraphicsItem>(*page, type);
    QCOMPARE(placed.size(), 1);
    const QGraphicsItem *instrument = placed.first();
    QCOMPARE(instrument->sceneBoundingRect().center(), center);
    QVERIFY(instrument->isVisible());
    QCOMPARE(instrument->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QCOMPARE(instrument->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::DrawingTool));
    // The layer data is Tool in every row, so isToolItem() must tell axes apart by something other
    // than that value.
    QCOMPARE(page->isToolItem(instrument), !isContent);
    QCOMPARE(page->isEmpty(), !isContent);
    QCOMPARE(page->isModified(), isContent);
}

void tst_VqToolsAndCursors::addCurtain_data()
{
    QTest::addColumn<QSize>("activePageSize"); // invalid: no active page
    QTest::addColumn<QRectF>("expected");

    // The curtain is half the active page's size, centred on the point (10, 20). For 1280 x 960
    // that is 640 x 480, starting at 10 - 320 = -310 and 20 - 240 = -220. For a width of 1696 it
    // is 848 wide and starts at 10 - 424 = -414.
    QTest::newRow("no active page: this page") << QSize() << QRectF(-310, -220, 640, 480);
    QTest::newRow("this page is active") << QSize(1280, 960) << QRectF(-310, -220, 640, 480);
    QTest::newRow("another, wide page is active") << QSize(1696, 960) << QRectF(-414, -220, 848, 480);
}

void tst_VqToolsAndCursors::addCurtain()
{
    QFETCH(QSize, activePageSize);
    QFETCH(QRectF, expected);
    const auto page = newPage();
    // A size equal to this page's own makes this page active, any other valid size activates a
    // second page, and the invalid QSize() activates nothing.
    if (activePageSize == page->nominalSize()) {
        m_env->context().setActiveScene(page);
    } else if (activePageSize.isValid()) {
        const auto activePage = newPage();
        activePage->setNominalSize(activePageSize);
        m_env->context().setActiveScene(activePage);
    }
    page->setModified(false);

    page->addCurtain(QPointF(10, 20));

    const QList<QGraphicsItem *> masks = itemsOfType<QGraphicsItem>(*page, VqItemType::Curtain);
    QCOMPARE(masks.size(), 1);
    const auto *mask = static_cast<const QGraphicsRectItem *>(masks.first());
    QCOMPARE(mask->rect(), expected);
    // With the item at the origin, the placement lies entirely in rect(), so the expected
    // rectangle can be written in scene coordinates.
    QCOMPARE(mask->pos(), QPointF(0, 0));
    QVERIFY(mask->isVisible());
    QVERIFY(mask->isSelected());
    QVERIFY(page->isToolItem(mask));
    QVERIFY(page->isEmpty());
    QVERIFY(!page->isModified());
}

void tst_VqToolsAndCursors::drawPenCircle_data()
{
    QTest::addColumn<int>("penWidthIndex");
    QTest::addColumn<int>("previewFromSize");
    QTest::addColumn<bool>("previewOn");
    QTest::addColumn<bool>("rulerActive");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("shownDiameter"); // 0: circle not shown
    QTest::addColumn<Qt::CursorShape>("cursor");

    const int medium = 1; // 3 units
    const int strong = 2; // 8 units
    // The circle appears once the pen width reaches the threshold, inclusive: width 3 fails
    // against 5 but passes against 3. The threshold is compared with the unzoomed width, since
    // width 8 at zoom 2 is drawn as 4 and still shows with a threshold of 5.
    QTest::newRow("width 3 below 5: cross") << medium << 5 << true << false << 1.0 << 0.0 << Qt::CrossCursor;
    QTest::newRow("width 8: circle, blank cursor") << strong << 5 << true << false << 1.0 << 8.0
                                                  << Qt::BlankCursor;
    QTest::newRow("width 3 from size 3: circle") << medium << 3 << true << false << 1.0 << 3.0 << Qt::BlankCursor;
    QTest::newRow("width 8 at zoom 2") << strong << 5 << true << false << 2.0 << 4.0 << Qt::BlankCursor;
    QTest::newRow("preview switched off: cross") << strong << 5 << false << false << 1.0 << 0.0 << Qt::CrossCursor;
    // An active ruler only stops the cursor shape from being changed; the circle still follows the
    // width rule, as this row and the next show.
    QTest::newRow("ruler active: cursor unchanged") << strong << 5 << true << true << 1.0 << 8.0
                                                    << Qt::PointingHandCursor;
    QTest::newRow("ruler active, width 3: cursor unchanged") << medium << 5 << true << true << 1.0 << 0.0
                                                             << Qt::PointingHandCursor;
}

void tst_VqToolsAndCursors::drawPenCircle()
{
    QFETCH(int, penWidthIndex);
    QFETCH(int, previewFromSize);
    QFETCH(bool, previewOn);
    QFETCH(bool, rulerActive);
    QFETCH(double, zoom);
    QFETCH(double, shownDiameter);
    QFETCH(Qt::CursorShape, cursor);
    VqSettings *settings = VqSettings::instance();
    const int oldIndex = settings->penWidthIndex();
    const int oldFromSize = settings->boardPenPreviewFromSize->get().toInt();
    VqGraphicsRuler ruler;
    // Declared after the ruler, so it runs before the ruler is destroyed and the context never
    // keeps a pointer to a dead object. It also runs when a failed QCOMPARE returns early.
    const auto restore = qScopeGuard([=] {
        settings->setPenWidthIndex(oldIndex);
        settings->setPenPreviewFromSize(oldFromSize);
        settings->setPenPreviewCircle(true);
        VqPageContext::current().setActiveRuler(nullptr);
    });
    settings->setPenWidthIndex(penWidthIndex);
    settings->setPenPreviewFromSize(previewFromSize);
    const auto page = newPage();
    // Switched after the page exists, so the row checks that drawing obeys the setting, not just
    // page creation. The zoom below is likewise set late and must still affect the diameter.
    settings->setPenPreviewCircle(previewOn);
    VqPageContext::current().setActiveRuler(rulerActive ? &ruler : nullptr);
    m_env->context().setCurrentZoom(zoom);
    QGraphicsView view(page.get());
    view.setObjectName(QStringLiteral("ControlView"));
    // A shape that neither outcome of drawing sets, so an untouched cursor can be told from a
    // cross or a blank one.
    view.viewport()->setCursor(Qt::PointingHandCursor);

    page->drawPenCircle(QPointF(30, -40));

    QGraphicsEllipseItem *circle = theVisibleCursor(*page);
    QCOMPARE(circle != nullptr, shownDiameter > 0);
    if (circle)
        QCOMPARE(circle->rect(), squareAround(QPointF(30, -40), shownDiameter));
    QCOMPARE(view.viewport()->cursor().shape(), cursor);
}

void tst_VqToolsAndCursors::eraserCircle_dottedHoveringSolidErasing()
{
    m_env->context().setSystemScaleFactor(2.0);
    const auto page = newPage();
    // The divisor is the system scale factor set above: the circle shrinks as the scale grows.
    const double diameter = VqSettings::instance()->currentEraserWidth() / 2.0;

    page->drawEraser(QPointF(10, 20), false);
    QGraphicsEllipseItem *eraser = theVisibleCursor(*page);
    QVERIFY(eraser);
    QCOMPARE(eraser->rect(), squareAround(QPointF(10, 20), diameter));
    QCOMPARE(eraser->pen().style(), Qt::DotLine);
    QCOMPARE(eraser->pen().color(), lightPageOutline);
    QCOMPARE(eraser->brush(), QBrush(cursorFill));
    QCOMPARE(eraser->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Control));

    // The pointer from the first draw is checked again, so drawing must move and restyle the same
    // item instead of adding another.
    page->drawEraser(QPointF(-5, 0), true);
    QCOMPARE(eraser->rect(), squareAround(QPointF(-5, 0), diameter));
    QCOMPARE(eraser->pen().style(), Qt::SolidLine);

    page->setBackground(true, VqPageBackground::Plain);
    // Redrawing takes no position; it must pick up the outline colour of the now dark page and
    // return to the dotted style.
    page->redrawEraser(false);
    QCOMPARE(eraser->pen().color(), darkPageOutline);
    QCOMPARE(eraser->pen().style(), Qt::DotLine);
    QCOMPARE(eraser->pen().widthF(), 1.0);

    page->hideEraser();
    QVERIFY(!eraser->isVisible());
    // The cursor items remain on the page while hidden, yet they must not make it count as
    // non-empty.
    QVERIFY(page->isEmpty());
}

void tst_VqToolsAndCursors::eraserCircle_settingOffAtCreation_neverShown()
{
    VqSetting *showEraser = VqSettings::instance()->boardShowEraserPreviewCircle;
    const auto restore = qScopeGuard([=] { showEraser->set(true); });
    showEraser->set(false);
    const auto page = newPage();
    // Back on before drawing, which shows that the setting's value at page creation decides:
    // without an eraser item, later draw and redraw calls have nothing to show.
    showEraser->set(true);

    page->drawEraser(QPointF(0, 0), true);
    page->redrawEraser(false);

    QVERIFY(cursorItems(*page, true).isEmpty());
    QCOMPARE(cursorItems(*page, false).size(), 3); // pointer, marker, pen
}

void tst_VqToolsAndCursors::markerCircle_followsMarkerWidth()
{
    m_env->context().setCurrentZoom(0.5);
    const auto page = newPage();
    page->setBackground(true, VqPageBackground::Crossed);

    page->drawMarkerCircle(QPointF(7, 8));

    QGraphicsEllipseItem *marker = theVisibleCursor(*page);
    QVERIFY(marker);
    // Dividing by zoom 0.5 doubles the diameter in scene units, which keeps the circle's size on
    // screen constant.
    QCOMPARE(marker->rect(), squareAround(QPointF(7, 8), VqSettings::instance()->currentMarkerWidth() / 0.5));
    QCOMPARE(marker->pen().style(), Qt::DotLine);
    QCOMPARE(marker->pen().color(), darkPageOutline);
    QCOMPARE(marker->brush(), QBrush(cursorFill));
    page->hideMarkerCircle();
    QVERIFY(!marker->isVisible());
}

void tst_VqToolsAndCursors::drawPointer_data()
{
    QTest::addColumn<double>("scaleFactor");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("show");
    QTest::addColumn<double>("expectedRadius");

    // The radius is 20 divided by scale and zoom: 20 / (1 x 2) = 10, and 20 / (2 x 0.5) = 20.
    QTest::newRow("zoom 1, shown") << 1.0 << 1.0 << true << 20.0;
    QTest::newRow("zoom 2, shown") << 1.0 << 2.0 << true << 10.0;
    QTest::newRow("scale 2, zoom 0.5") << 2.0 << 0.5 << true << 20.0;
    QTest::newRow("moved, not shown") << 1.0 << 1.0 << false << 20.0;
}

void tst_VqToolsAndCursors::drawPointer()
{
    QFETCH(double, scaleFactor);
    QFETCH(double, zoom);
    QFETCH(bool, show);
    QFETCH(double, expectedRadius);
    m_env->context().setSystemScaleFactor(scaleFactor);
    m_env->context().setCurrentZoom(zoom);
    const auto page = newPage();

    QCOMPARE(page->drawPointer(QPointF(-60, 45), show), expectedRadius);

    // Hidden items are included because the last row moves the spot without showing it, and its
    // rectangle must be updated all the same.
    const QList<QGraphicsEllipseItem *> spots = cursorItems(*page, false);
    const auto spot = std::find_if(spots.cbegin(), spots.cend(), [](const QGraphicsEllipseItem *item) {
        return item->data(VqItemDataKey::ZLayer).toInt() == int(VqZLayer::Pointer);
    });
    QVERIFY(spot != spots.cend());
    // drawPointer() returns a radius while the helper takes a full side, hence the doubling:
    // radius 20 at (-60, 45) gives a 40 x 40 square at (-80, 25).
    QCOMPARE((*spot)->rect(), squareAround(QPointF(-60, 45), 2 * expectedRadius));
    QCOMPARE((*spot)->isVisible(), show);
    QCOMPARE((*spot)->brush(), QBrush(QColor(255, 0, 0, 186)));
    QCOMPARE((*spot)->pen().style(), Qt::NoPen);
    QCOMPARE((*spot)->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
}

void tst_VqToolsAndCursors::hideTool_keepsPointer()
{
    const auto page = newPage();
    page->drawEraser(QPointF(0, 0), false);
    page->drawMarkerCircle(QPointF(0, 0));
    VqSettings *settings = VqSettings::instance();
    const int oldIndex = settings->penWidthIndex();
    const auto restore = qScopeGuard([=] { settings->setPenWidthIndex(oldIndex); });
    settings->setPenWidthIndex(2); // wide enough for the pen circle
    page->drawPenCircle(QPointF(0, 0));
    page->drawPointer(QPointF(0, 0), true);
    // Confirms that eraser, marker, pen and pointer are all showing first; otherwise a cursor that
    // never appeared would look as if hideTool() had hidden it.
    QCOMPARE(cursorItems(*page, true).size(), 4);

    page->hideTool();

    const QList<QGraphicsEllipseItem *> visible = cursorItems(*page, true);
    QCOMPARE(visible.size(), 1);
    QCOMPARE(visible.first()->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Pointer));
}

VQ_TEST_CLASS(tst_VqToolsAndCursors)
#include "tst_VqToolsAndCursors.moc"
