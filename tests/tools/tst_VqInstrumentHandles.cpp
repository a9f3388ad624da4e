/*
 * Tests what the movable instruments have in common by driving them through a board with a real
 * view: keys go to the viewport, and pointer actions go through the board's hover and drag. Each
 * test places one instrument with placedInstrument() and works on it as a plain QGraphicsItem, so
 * one test body serves several classes. closeHandleRect() restores the concrete class where the
 * close handle's place is needed, and isCloseHandleShown() compares that place with the item's
 * visible children. The board is rebuilt for each data row, so no instrument carries over.
 */
#include "support/VqTestPageContext.h"
#include "support/VqTestRunner.h"

#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsCompass.h"
#include "tools/VqGraphicsProtractor.h"
#include "tools/VqGraphicsTriangle.h"

#include "foundation/VqStylusTool.h"

#include <QGraphicsItem>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace tst_VqInstrumentHandlesHelpers {

// The instrument of type placed by the page at the scene's origin.
QGraphicsItem *placedInstrument(VqGraphicsScene &page, int type)
{
    // A type without a case returns null before the page is touched, and the tests stop at their
    // QVERIFY(instrument).
    switch (type) {
    case VqItemType::Triangle:
        page.addTriangle(QPointF(0, 0));
        break;
    case VqItemType::Compass:
        page.addCompass(QPointF(0, 0));
        break;
    case VqItemType::Protractor:
        page.addProtractor(QPointF(0, 0));
        break;
    case VqItemType::Axes:
        page.addAxes(QPointF(0, 0));
        break;
    default:
        return nullptr;
    }
    // The search by type assumes that the page holds a single instrument of this type, which is
    // true on the new board each test starts with.
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            return item;
    }
    return nullptr;
}

// The close handle's rectangle in item coordinates.
QRectF closeHandleRect(const QGraphicsItem *instrument)
{
    // Each cast relies on the type number naming the concrete class. Axes have no case here, so
    // they give an empty rectangle and are left out of the close handle tests.
    switch (instrument->type()) {
    case VqItemType::Triangle:
        return static_cast<const VqGraphicsTriangle *>(instrument)->closeButtonRect();
    case VqItemType::Compass:
        return static_cast<const VqGraphicsCompass *>(instrument)->closeButtonRect();
    case VqItemType::Protractor:
        return static_cast<const VqGraphicsProtractor *>(instrument)->closeButtonRect();
    default:
        return {};
    }
}

// Whether the handle picture at the close handle's place is shown.
bool isCloseHandleShown(const QGraphicsItem *instrument)
{
    const QList<QGraphicsItem *> handles = instrument->childItems();
    for (const QGraphicsItem *handle : handles) {
        // A child's pos() is in its parent's coordinates, the same system as the close handle's
        // rectangle, so the two compare directly. The step of (1, 1) moves the probe off the
        // picture's top left corner into its inside, so that a neighbouring picture that merely
        // touches the rectangle's edge from the left or above is judged by its own area.
        if (handle->isVisible() && closeHandleRect(instrument).contains(handle->pos() + QPointF(1, 1)))
            return true;
    }
    return false;
}

} // namespace tst_VqInstrumentHandlesHelpers

using namespace tst_VqInstrumentHandlesHelpers;

// What the handled instruments share: arrow keys, handles shown only to the
// selector and play tools, and the close handle.
class tst_VqInstrumentHandles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void arrowKeys_moveFocusedInstrumentByOneUnit_data();
    void arrowKeys_moveFocusedInstrumentByOneUnit();
    void closeHandle_showsOnlyToSelectorAndPlay_data();
    void closeHandle_showsOnlyToSelectorAndPlay();
    void closeHandle_hidesInstrumentAndMarksPageModified_data();
    void closeHandle_hidesInstrumentAndMarksPageModified();

private:
    std::unique_ptr<VqInstrumentBoard> m_board;
};

void tst_VqInstrumentHandles::init()
{
    // Any warning fails the test. The setting lasts for one test function, so it is renewed here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_board = std::make_unique<VqInstrumentBoard>();
    // A failed check in init() makes Qt skip the test function, so the tests can use the board
    // without asking again.
    QVERIFY(m_board->isReady());
}

void tst_VqInstrumentHandles::cleanup()
{
    m_board.reset();
}

void tst_VqInstrumentHandles::arrowKeys_moveFocusedInstrumentByOneUnit_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QPointF>("step");

    // Steps are in scene units with y growing downwards, so the down key is (0, 1) and the up key
    // (0, -1). The casts to int match the column type, which must be the exact type that QFETCH
    // asks for.
    QTest::newRow("set square, left") << int(VqItemType::Triangle) << Qt::Key_Left << QPointF(-1, 0);
    QTest::newRow("set square, down") << int(VqItemType::Triangle) << Qt::Key_Down << QPointF(0, 1);
    QTest::newRow("compass, up") << int(VqItemType::Compass) << Qt::Key_Up << QPointF(0, -1);
    QTest::newRow("protractor, right") << int(VqItemType::Protractor) << Qt::Key_Right << QPointF(1, 0);
    QTest::newRow("axes, down") << int(VqItemType::Axes) << Qt::Key_Down << QPointF(0, 1);
}

void tst_VqInstrumentHandles::arrowKeys_moveFocusedInstrumentByOneUnit()
{
    QFETCH(int, type);
    QFETCH(Qt::Key, key);
    QFETCH(QPointF, step);
    QGraphicsItem *instrument = placedInstrument(m_board->page(), type);
    QVERIFY(instrument);
    // The scene passes keys to its focus item only while its window is active, so activation has
    // to come before setFocus() and the key click.
    QVERIFY(QTest::qWaitForWindowActive(&m_board->view()));
    instrument->setFocus();
    const QPointF before = instrument->pos();

    QTest::keyClick(m_board->view().viewport(), key);

    // Exact equality with the position before the key also rules out a move along the other axis
    // or a repeated step.
    QCOMPARE(instrument->pos(), before + step);
}

void tst_VqInstrumentHandles::closeHandle_showsOnlyToSelectorAndPlay_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("shown");

    QTest::newRow("set square, selector") << int(VqItemType::Triangle) << int(VqStylusTool::Selector) << true;
    QTest::newRow("set square, pen") << int(VqItemType::Triangle) << int(VqStylusTool::Pen) << false;
    QTest::newRow("compass, play") << int(VqItemType::Compass) << int(VqStylusTool::Play) << true;
    QTest::newRow("compass, marker") << int(VqItemType::Compass) << int(VqStylusTool::Marker) << false;
    QTest::newRow("protractor, selector") << int(VqItemType::Protractor) << int(VqStylusTool::Selector) << true;
    QTest::newRow("protractor, eraser") << int(VqItemType::Protractor) << int(VqStylusTool::Eraser) << false;
}

void tst_VqInstrumentHandles::closeHandle_showsOnlyToSelectorAndPlay()
{
    QFETCH(int, type);
    QFETCH(int, tool);
    QFETCH(bool, shown);
    // The tool is chosen before the instrument is placed, so the instrument meets the pointer with
    // this tool already active.
    m_board->context().setStylusTool(tool);
    QGraphicsItem *instrument = placedInstrument(m_board->page(), type);
    QVERIFY(instrument);
    // The handle starts hidden, so a handle found later was brought up by the hovering below.
    QVERIFY(!isCloseHandleShown(instrument));
    const QPointF onCloseHandle = instrument->mapToScene(closeHandleRect(instrument).center());

    // The pointer first stops one unit to the right, so that the second hover is a real movement
    // that ends on the handle's centre.
    m_board->hover(onCloseHandle + QPointF(1, 0));
    m_board->hover(onCloseHandle);

    // Showing the handle may need a few turns of the event loop, so the positive case polls. The
    // comparison that follows covers both cases.
    if (shown)
        QTRY_VERIFY(isCloseHandleShown(instrument));
    QCOMPARE(isCloseHandleShown(instrument), shown);
}

void tst_VqInstrumentHandles::closeHandle_hidesInstrumentAndMarksPageModified_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("set square") << int(VqItemType::Triangle);
    QTest::newRow("compass") << int(VqItemType::Compass);
    QTest::newRow("protractor") << int(VqItemType::Protractor);
}

void tst_VqInstrumentHandles::closeHandle_hidesInstrumentAndMarksPageModified()
{
    QFETCH(int, type);
    QGraphicsItem *instrument = placedInstrument(m_board->page(), type);
    QVERIFY(instrument);
    // Placing the instrument can itself mark the page as modified. Clearing the flag here means
    // that the final check sees a change made after this line.
    m_board->page().setModified(false);
    // The point is computed while the instrument is still open and is used for both the hover and
    // the press.
    const QPointF onCloseHandle = instrument->mapToScene(closeHandleRect(instrument).center());

    m_board->hover(onCloseHandle);
    // With no points to move through, the drag serves as a click on the handle.
    m_board->drag(onCloseHandle, {});

    QVERIFY(!instrument->isVisible());
    // Closing hides the instrument but leaves it in its scene, so the pointer stays valid for
    // these checks.
    QCOMPARE(instrument->scene(), &m_board->page());
    QVERIFY(m_board->page().isModified());
}

VQ_TEST_CLASS(tst_VqInstrumentHandles)
#include "tst_VqInstrumentHandles.moc"
