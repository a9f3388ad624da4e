// The item delegate: flags, controls, constant screen size, events, undo steps, removal, veil, drag.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"
#include "scene/VqUndoType.h"

#include "foundation/VqStylusTool.h"

#include <QDrag>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QLineF>
#include <QMimeData>
#include <QPainterPath>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <memory>

namespace {

using Flag = VqGraphicsItemDelegate::FeatureFlag;
using Flags = VqGraphicsItemDelegate::FeatureFlags;

// The flag sets the program's items give their delegates.
const Flags pictureFlags =
    Flag::CommonFlags | Flag::Flippable | Flag::Rotatable | Flag::RespectRatio | Flag::HasToolBar;
// Differs from pictureFlags by HasToolBar alone, so a strokes group gets the same marks as a
// picture but no tool bar.
const Flags strokesGroupFlags = Flag::CommonFlags | Flag::Flippable | Flag::Rotatable | Flag::RespectRatio;
// Neither Flippable nor Rotatable is in this set, which is why the marks of a group are expected
// to be false.
const Flags groupFlags = Flag::CommonFlags | Flag::RespectRatio;
const Flags pdfPageFlags = Flag::CommonFlags;
// The enumerators are wrapped in Flags so that ~ and & work on the whole set. This clears
// ResizableVertically from the common flags and then adds two more.
const Flags textFlags =
    (Flags(Flag::CommonFlags) & ~Flags(Flag::ResizableVertically)) | Flag::Rotatable | Flag::ExtraTopBand;
// Flippable takes two bits; either alone does not make an item flippable.
const Flags lowFlippableBit = Flags::fromInt(1);
// Together with lowFlippableBit this gives the value 3, both bits. The two constants feed the rows
// that set one bit and leave the other out.
const Flags highFlippableBit = Flags::fromInt(2);

// Deliberately not square in effect: centred on the origin, such a picture covers x from -100 to
// 100 and y from -50 to 50, so mixed-up width and height would show in the positions.
constexpr QSize pictureSize(200, 100);
const QColor pictureColor(40, 120, 200); // VqTestBoard::addPicture's
// The last number is the alpha: 119 of 255 is about 0.47, so a little more than half of the colour
// below still shows through.
const QColor veilColor(136, 136, 136, 119);

// Compares by straight distance and not per axis: points that differ by 3 in x and 4 in y are 5
// apart. A distance equal to the tolerance still counts as near.
bool isNear(const QPointF &actual, const QPointF &expected, qreal tolerance = 0.01)
{
    return QLineF(actual, expected).length() <= tolerance;
}

// Text for a failed QVERIFY2, which by itself would print the condition without the two points.
QString describe(const QPointF &actual, const QPointF &expected)
{
    return QStringLiteral("(%1, %2), expected (%3, %4)")
        .arg(actual.x())
        .arg(actual.y())
        .arg(expected.x())
        .arg(expected.y());
}

/// The colour a veil over under shows.
QColor veiled(const QColor &under)
{
    // Ordinary source-over blending on an opaque ground. For pictureColor (40, 120, 200), red
    // gives 136 * 0.467 + 40 * 0.533 = 84.8, rounded to 85; the whole result is (85, 127, 170).
    const qreal alpha = veilColor.alphaF();
    const auto blend = [alpha](int veil, int below) { return qRound(veil * alpha + below * (1 - alpha)); };
    return QColor(blend(veilColor.red(), under.red()), blend(veilColor.green(), under.green()),
                  blend(veilColor.blue(), under.blue()));
}

// Allows 2 steps per channel for rounding differences between veiled() and the painter. Alpha is
// not compared, since the colours come from a grabbed, opaque view.
bool isNear(const QColor &actual, const QColor &expected)
{
    const auto close = [](int a, int b) { return qAbs(a - b) <= 2; };
    return close(actual.red(), expected.red()) && close(actual.green(), expected.green())
        && close(actual.blue(), expected.blue());
}

// A QDrag is a child of the widget it was started from, so the direct children of the viewport
// show how many drags exist and have not been deleted yet.
QList<QDrag *> dragsOf(const QWidget *widget)
{
    return widget->findChildren<QDrag *>(Qt::FindDirectChildrenOnly);
}

// A key that was never set yields an invalid QVariant, which reads as false here. A test that must
// tell "marked false" from "not marked" has to set the key beforehand.
bool isFlippable(const QGraphicsItem &item)
{
    return item.data(VqItemDataKey::Flippable).toBool();
}

// Reads a missing mark as false, like isFlippable.
bool isRotatable(const QGraphicsItem &item)
{
    return item.data(VqItemDataKey::Rotatable).toBool();
}

// The item comes back without a scene or parent. Each caller adds it to a scene, and no test
// deletes it itself.
VqGraphicsMediaItem *newVideo()
{
    return VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(QStringLiteral("/doc/videos/clip.mp4")),
                                                nullptr);
}

} // namespace

// Tests the delegate partly alone, on plain rectangle items, and partly through a whole board,
// where clicks, drags and selections reach it by way of the view and the page. Qt Test runs init()
// and cleanup() around each test function and around each data row, so no row sees the items,
// selection or undo steps of another. Most checks on undo steps compare counts before and after an
// action instead of relying on an empty stack.
class tst_VqGraphicsItemDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void flags_markItemFlippableAndRotatable_data();
    void flags_markItemFlippableAndRotatable();
    void setFlag_updatesItemMarks();
    void buttons_keepTheirPlaceAndSizeOnScreen_data();
    void buttons_keepTheirPlaceAndSizeOnScreen();
    void buttons_followTheFlags_data();
    void buttons_followTheFlags();
    void controls_noneHiddenShown();
    void visibilityChange_marksTheLayerOfItemAndChildren();
    void playTool_showsNoFrame();
    void click_selectsWithoutUndoStep();
    void drag_ofAStrokesGroupIsOneTransformStep();
    void commitUndoStep_onlyForMovesAndTransforms_data();
    void commitUndoStep_onlyForMovesAndTransforms();
    void release_narrowsTheSelectionUnlessCtrl_data();
    void release_narrowsTheSelectionUnlessCtrl();
    void veil_onEachItemOfASelectionWithoutControls_data();
    void veil_onEachItemOfASelectionWithoutControls();
    void groupedItem_selectionAndLayersActOnTheGroup();
    void remove_takesItemOffThePage_data();
    void remove_takesItemOffThePage();
    void remove_ofItemInNoPage_doesNothing();
    void drag_forgetsMimeDataWhenDone();

private:
    // Made in init() and destroyed in cleanup(). Pointers to the items a test places on the board
    // must not be kept beyond that test.
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqGraphicsItemDelegate::init()
{
    // The pattern holds just until the current test function ends, so it is set again here each
    // time. Setting it before the board is made lets warnings from its construction count too.
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqGraphicsItemDelegate::cleanup()
{
    // The page follows its selection changes, which its dying items would cause.
    m_board->page().clearSelection();
    // Must come after the selection is cleared: from here on the page and its items are being
    // destroyed.
    m_board.reset();
}

// Each row pairs a flag set with the two marks the item must carry. The rows with a single
// flippable bit make sure that a test for "some bit of Flippable" is not enough: 1 and 2 each give
// false, and both together give true.
void tst_VqGraphicsItemDelegate::flags_markItemFlippableAndRotatable_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("flippable");
    QTest::addColumn<bool>("rotatable");
    QTest::newRow("picture") << pictureFlags << true << true;
    QTest::newRow("strokes group") << strokesGroupFlags << true << true;
    QTest::newRow("group") << groupFlags << false << false;
    QTest::newRow("PDF page") << pdfPageFlags << false << false;
    QTest::newRow("one of the two flippable bits") << lowFlippableBit << false << false;
    QTest::newRow("the other flippable bit") << highFlippableBit << false << false;
    QTest::newRow("rotatable only") << Flags(Flag::Rotatable) << false << true;
    QTest::newRow("none") << Flags() << false << false;
}

void tst_VqGraphicsItemDelegate::flags_markItemFlippableAndRotatable()
{
    QFETCH(Flags, flags);
    QFETCH(bool, flippable);
    QFETCH(bool, rotatable);
    QGraphicsRectItem item;
    // Both marks start out as the opposite of what is expected. The constructor therefore has to
    // write them, also when the value is false; leaving the keys alone would fail each row.
    item.setData(VqItemDataKey::Flippable, !flippable);
    item.setData(VqItemDataKey::Rotatable, !rotatable);

    // Declared after the item, so it is destroyed first and never outlives the item it points to.
    const VqGraphicsItemDelegate delegate(&item, nullptr, flags);

    QCOMPARE(delegate.flags().toInt(), flags.toInt());
    QCOMPARE(isFlippable(item), flippable);
    QCOMPARE(isRotatable(item), rotatable);
}

void tst_VqGraphicsItemDelegate::setFlag_updatesItemMarks()
{
    QGraphicsRectItem item;
    VqGraphicsItemDelegate delegate(&item, nullptr, pictureFlags);

    // Clearing one flag must leave the other mark as it was, hence the check of both marks after
    // this call.
    delegate.setFlag(Flag::Flippable, false);
    QVERIFY(!isFlippable(item));
    QVERIFY(isRotatable(item));
    // Clearing Flippable has to take away both of its bits; if one stayed behind, the numbers
    // would differ here even though the mark already reads false.
    QCOMPARE(delegate.flags().toInt(), (pictureFlags & ~Flags(Flag::Flippable)).toInt());

    // Ends in the reverse of the state above, flippable but not rotatable, so each flag has been
    // switched off once with the other one on.
    delegate.setFlag(Flag::Rotatable, false);
    delegate.setFlag(Flag::Flippable, true);
    QVERIFY(isFlippable(item));
    QVERIFY(!isRotatable(item));
}

// The expected ratio is 1 / (zoom * systemScaleFactor): zoom 2 gives 0.5, zoom 1 with a factor of
// 2 gives 0.5 as well, and zoom 0.5 gives 2.
void tst_VqGraphicsItemDelegate::buttons_keepTheirPlaceAndSizeOnScreen_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("systemScaleFactor");
    QTest::addColumn<double>("antiScale");
    QTest::newRow("zoom 1") << 1.0 << 1.0 << 1.0;
    QTest::newRow("zoom 2") << 2.0 << 1.0 << 0.5;
    QTest::newRow("zoom 1 on a screen of scale factor 2") << 1.0 << 2.0 << 0.5;
    QTest::newRow("zoom 0.5") << 0.5 << 1.0 << 2.0;
}

void tst_VqGraphicsItemDelegate::buttons_keepTheirPlaceAndSizeOnScreen()
{
    QFETCH(double, zoom);
    QFETCH(double, systemScaleFactor);
    QFETCH(double, antiScale);
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    // Selecting comes before zooming, so the controls already exist at the old scale and have to
    // be updated. With the order reversed, controls that ignore later zoom changes would pass.
    m_board->select({picture});

    // The controls follow the zoom of the board.
    m_board->setZoom(zoom, systemScaleFactor);

    const VqGraphicsItemDelegate *delegate = picture->delegate();
    QCOMPARE(delegate->antiScaleRatio(), antiScale);
    const QList<DelegateButton *> &buttons = delegate->buttons();
    QCOMPARE(buttons.size(), 5); // close, duplicate, menu, layer up, layer down
    const VqGraphicsDelegateFrame *frame = delegate->frame();
    const QRectF frameRect = frame->mapRectToScene(frame->rect());
    // The frame reaches 20 screen pixels beyond the picture, which is 10 scene units at zoom 2 and
    // 40 at zoom 0.5. The tolerance of 1 leaves room for the half unit by which a selectable
    // pixmap item's bounding rectangle grows.
    const QPointF bandCorner = picture->sceneBoundingRect().topLeft() - QPointF(20, 20) * antiScale;
    QVERIFY2(isNear(frameRect.topLeft(), bandCorner, 1), qPrintable(describe(frameRect.topLeft(), bandCorner)));

    // Distance between neighbouring buttons in scene units: 16 at zoom 2 and 64 at zoom 0.5, both
    // 32 pixels on screen.
    const double step = 32 * antiScale;
    // In the order of buttons(): close sits on the top left corner, with duplicate and menu one
    // and two steps to its right. The layer buttons start one step in from the bottom left corner,
    // so they line up below duplicate and menu.
    const QList<QPointF> centres{frameRect.topLeft(), frameRect.topLeft() + QPointF(step, 0),
                                 frameRect.topLeft() + QPointF(2 * step, 0),
                                 frameRect.bottomLeft() + QPointF(step, 0),
                                 frameRect.bottomLeft() + QPointF(2 * step, 0)};
    // The horizontal scale of the view, which here includes the system scale factor: on the screen
    // of factor 2 a button is 21 units wide and this scale is 2, giving 42.
    const double viewScale = m_board->view().transform().m11();
    for (int i = 0; i < buttons.size(); ++i) {
        const QRectF onScene = buttons.at(i)->sceneBoundingRect();
        QVERIFY2(isNear(onScene.center(), centres.at(i)),
                 qPrintable(QStringLiteral("button %1 at ").arg(i) + describe(onScene.center(), centres.at(i))));
        QVERIFY(buttons.at(i)->isVisible());
        // 42 x 42 pixels on screen, whatever the zoom.
        QCOMPARE(onScene.width() * viewScale, 42.0);
        QCOMPARE(onScene.height() * viewScale, 42.0);
    }
    // Holds just when antiScale and the view's scale are reciprocal: 32 * 0.5 * 2 = 32.
    QCOMPARE(step * viewScale, 32.0);
}

// Sections and tool tips are listed in the order of buttons(), so a row fixes the order of the
// buttons as well as their number. An empty string stands for a button without a tool tip, as
// close and menu have.
void tst_VqGraphicsItemDelegate::buttons_followTheFlags_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<QList<int>>("sections");
    QTest::addColumn<QStringList>("toolTips");
    QTest::addColumn<bool>("toolBar");
    const int top = Qt::TopLeftSection;
    const int bottom = Qt::BottomLeftSection;
    const QStringList fiveTips{QString(), QStringLiteral("Duplicate"), QString(), QStringLiteral("Layer up"),
                               QStringLiteral("Layer down")};
    const Flags withoutLayerButtons = Flags(Flag::CommonFlags) & ~Flags(Flag::LayerButtons);
    const Flags notDuplicable = Flags(Flag::CommonFlags) & ~Flags(Flag::Duplicable);
    QTest::newRow("picture") << pictureFlags << QList<int>{top, top, top, bottom, bottom} << fiveTips << true;
    QTest::newRow("PDF page") << pdfPageFlags << QList<int>{top, top, top, bottom, bottom} << fiveTips << false;
    // Clearing LayerButtons is expected to leave the list as it is, with the two layer buttons
    // still in the bottom section.
    QTest::newRow("curtain")
        << withoutLayerButtons << QList<int>{top, top, top, bottom, bottom} << fiveTips << false;
    QTest::newRow("text") << textFlags << QList<int>{top, top, top, bottom, bottom} << fiveTips << false;
    // Without Duplicable the second entry drops out and the rest move up, leaving four buttons.
    // Code that picks a button by its index has to allow for this.
    QTest::newRow("not duplicable")
        << notDuplicable << QList<int>{top, top, bottom, bottom}
        << QStringList{QString(), QString(), QStringLiteral("Layer up"), QStringLiteral("Layer down")} << false;
}

void tst_VqGraphicsItemDelegate::buttons_followTheFlags()
{
    QFETCH(Flags, flags);
    QFETCH(QList<int>, sections);
    QFETCH(QStringList, toolTips);
    QFETCH(bool, toolBar);
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    VqGraphicsItemDelegate *delegate = picture->delegate();
    // The flags have to be in place before the selection below, because the buttons are made from
    // them when the controls are created.
    delegate->setFlags(flags);

    m_board->select({picture});

    QList<int> madeSections;
    QStringList madeTips;
    for (const DelegateButton *button : delegate->buttons()) {
        madeSections.append(button->section());
        madeTips.append(button->toolTip());
    }
    // Comparing whole lists also catches a missing or surplus button, which a loop over the
    // expected entries could miss.
    QCOMPARE(madeSections, sections);
    QCOMPARE(madeTips, toolTips);
    QCOMPARE(delegate->toolBarItem() != nullptr, toolBar);
    if (toolBar) {
        // Made, but nothing marks a picture's tool bar visible on the board.
        QCOMPARE(delegate->toolBarItem()->parentItem(), picture);
        QVERIFY(!delegate->toolBarItem()->isVisible());
    }
}

// Follows the controls through their life: absent at first, made but hidden, shown by the
// selection, then gone once the selection ends.
void tst_VqGraphicsItemDelegate::controls_noneHiddenShown()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    VqGraphicsItemDelegate *delegate = picture->delegate();
    QCOMPARE(delegate->frame(), nullptr);
    QVERIFY(delegate->buttons().isEmpty());
    QVERIFY(!delegate->controlsExist());

    delegate->createControls();
    QVERIFY(delegate->controlsExist());
    // A guarded pointer, because the frame is deleted later in this test: it becomes null by
    // itself, which is what the check near the end looks for.
    const QPointer<VqGraphicsDelegateFrame> frame = delegate->frame();
    QVERIFY(!frame->isVisible());
    QCOMPARE(frame->scene(), nullptr);
    for (const DelegateButton *button : delegate->buttons()) {
        QCOMPARE(button->parentItem(), frame.data());
        // isVisibleTo(frame) asks about the button's own state below the frame. isVisible() would
        // be false anyway while the frame is hidden and so would prove nothing.
        QVERIFY(!button->isVisibleTo(frame));
    }

    m_board->select({picture});
    // The selection must take over the frame made by createControls() and not build a second one.
    QCOMPARE(delegate->frame(), frame.data());
    QCOMPARE(frame->scene(), &m_board->page());
    // Controls lie in the scene but do not count as the page's own items, which keeps them apart
    // from the content.
    QVERIFY(!m_board->page().ownsItem(frame));
    QVERIFY(frame->isVisible());
    for (const DelegateButton *button : delegate->buttons())
        QVERIFY(button->isVisible());

    m_board->select({});
    // The delegate lets go of its pointers at once, while the frame object itself lives on until
    // its deferred deletion. That is why frame can still be read a few lines below.
    QCOMPARE(delegate->frame(), nullptr);
    QVERIFY(delegate->buttons().isEmpty());
    QVERIFY(!delegate->controlsExist());
    QCOMPARE(frame->scene(), nullptr);
    // Delivers the pending deleteLater() calls, which otherwise wait for the event loop that the
    // test does not return to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.isNull());
    QVERIFY(delegate->toolBarItem()); // lives as long as the item
}

void tst_VqGraphicsItemDelegate::visibilityChange_marksTheLayerOfItemAndChildren()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    auto *child = new QGraphicsRectItem(0, 0, 20, 20, picture);
    // A child that is merely attached has no layer mark. This makes the check below meaningful, as
    // the mark can then come just from the change of visibility.
    QVERIFY(!child->data(VqItemDataKey::LayerKind).isValid());
    QSignalSpy shown(picture->delegate(), &VqGraphicsItemDelegate::showOnDisplayChanged);

    // Hiding comes first because a new item is already visible, and QGraphicsItem ignores
    // setVisible() when it changes nothing.
    picture->setVisible(false);
    picture->setVisible(true);

    QCOMPARE(child->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QVERIFY(!shown.isEmpty());
    // Looks at the last emission and its first argument: after hiding and showing, the final
    // report must be true, however many signals came before it.
    QVERIFY(shown.last().first().toBool());
}

void tst_VqGraphicsItemDelegate::playTool_showsNoFrame()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    // Set before the selection, since the check is about what selecting an item shows while this
    // tool is active.
    m_board->context().setStylusTool(int(VqStylusTool::Play));

    m_board->select({picture});

    const VqGraphicsDelegateFrame *frame = picture->delegate()->frame();
    QVERIFY(frame);
    QVERIFY(!frame->isVisible());
    // The buttons are shown within the frame and, as its child items, hidden with it.
    for (const DelegateButton *button : picture->delegate()->buttons()) {
        QVERIFY(button->isVisibleTo(frame));
        QVERIFY(!button->isVisible());
    }
}

void tst_VqGraphicsItemDelegate::click_selectsWithoutUndoStep()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    const int steps = m_board->undoStack().count();

    // The point lies inside the picture, which reaches from (-100, -50) to (100, 50). Pressing and
    // releasing on the same spot selects the item without moving it, so there is nothing to undo.
    m_board->click(QPointF(10, 10));

    QVERIFY(picture->isSelected());
    QVERIFY(picture->delegate()->frame()->isVisible());
    QCOMPARE(m_board->undoStack().count(), steps);
}

void tst_VqGraphicsItemDelegate::drag_ofAStrokesGroupIsOneTransformStep()
{
    auto *strokes = new VqGraphicsStrokesGroup;
    auto *ink = new VqGraphicsPolygonItem(QLineF(-60, 0, 60, 0), 20);
    ink->setColor(Qt::black);
    strokes->addToGroup(ink);
    ink->setStrokesGroup(strokes);
    m_board->page().addItem(strokes);
    // Read from the item after it has been added, so the check does not depend on where a new
    // strokes group has its position.
    const QPointF start = strokes->pos();
    const int steps = m_board->undoStack().count();

    m_board->drag(QPointF(0, 0), QPointF(40, 30));

    QVERIFY(strokes->isSelected());
    QCOMPARE(strokes->pos(), start + QPointF(40, 30));
    // Press, moves and release together make one step, so a single undo brings the group back to
    // where the drag began.
    QCOMPARE(m_board->undoStack().count(), steps + 1);
    QCOMPARE(m_board->lastCommandType(), VqUndoType::Transform);
    m_board->undoStack().undo();
    QCOMPARE(strokes->pos(), start);
}

// The change is named by a string that the test turns into a call. The empty string matches no
// branch there and leaves the picture untouched.
void tst_VqGraphicsItemDelegate::commitUndoStep_onlyForMovesAndTransforms_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("pushed");
    QTest::newRow("moved") << QStringLiteral("position") << 1;
    QTest::newRow("turned") << QStringLiteral("transform") << 1;
    QTest::newRow("z value alone") << QStringLiteral("z value") << 0;
    QTest::newRow("nothing") << QString() << 0;
}

void tst_VqGraphicsItemDelegate::commitUndoStep_onlyForMovesAndTransforms()
{
    QFETCH(QString, change);
    QFETCH(int, pushed);
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    const int steps = m_board->undoStack().count();

    // The change has to happen between startUndoStep() and commitUndoStep(). The commit pushes a
    // step for a new position or transform and none for a new z value or no change.
    picture->delegate()->startUndoStep();
    if (change == QLatin1String("position"))
        picture->setPos(picture->pos() + QPointF(10, 0));
    else if (change == QLatin1String("transform"))
        picture->setTransform(QTransform().rotate(30));
    else if (change == QLatin1String("z value"))
        picture->setZValue(picture->zValue() + 3);
    picture->delegate()->commitUndoStep();

    QCOMPARE(m_board->undoStack().count(), steps + pushed);
}

// Ctrl keeps the other item selected when pressed by itself. Together with Shift it narrows the
// selection as a plain click does, so a test for the Ctrl bit alone would break the last row.
void tst_VqGraphicsItemDelegate::release_narrowsTheSelectionUnlessCtrl_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("otherStaysSelected");
    QTest::newRow("no modifier") << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl and Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
}

void tst_VqGraphicsItemDelegate::release_narrowsTheSelectionUnlessCtrl()
{
    QFETCH(int, modifiers);
    QFETCH(bool, otherStaysSelected);
    // The two pictures cover x from -200 to -100 and from 100 to 200, so the click at -150 hits
    // the first one and cannot touch the other.
    VqGraphicsPixmapItem *clicked = m_board->addPicture(QSize(100, 100), QPointF(-150, 0));
    VqGraphicsPixmapItem *other = m_board->addPicture(QSize(100, 100), QPointF(150, 0));
    m_board->select({clicked, other});

    m_board->click(QPointF(-150, 0), Qt::KeyboardModifiers::fromInt(modifiers));

    QCOMPARE(other->isSelected(), otherStaysSelected);
}

// The veil marks items that are selected together. It is expected neither with the play tool nor
// on a single selected item, which has its controls to show the selection.
void tst_VqGraphicsItemDelegate::veil_onEachItemOfASelectionWithoutControls_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("selectedCount");
    QTest::addColumn<bool>("veil");
    QTest::newRow("two selected at once") << int(VqStylusTool::Selector) << 2 << true;
    QTest::newRow("two selected with the play tool") << int(VqStylusTool::Play) << 2 << false;
    QTest::newRow("one selected: its controls instead") << int(VqStylusTool::Selector) << 1 << false;
}

void tst_VqGraphicsItemDelegate::veil_onEachItemOfASelectionWithoutControls()
{
    QFETCH(int, tool);
    QFETCH(int, selectedCount);
    QFETCH(bool, veil);
    const QList<QPointF> centres{QPointF(-150, 0), QPointF(150, 0)};
    for (const QPointF &centre : centres)
        m_board->addPicture(QSize(100, 100), centre);
    m_board->context().setStylusTool(tool);

    // Selected in one go: the page gives none of them its own controls.
    QPainterPath area;
    // The wide area spans x from -250 to 250 and takes in both pictures. The narrow one ends at
    // -100, the right edge of the first picture, and so stays clear of the second, which begins at
    // 100.
    area.addRect(selectedCount == 2 ? QRectF(-250, -100, 500, 200) : QRectF(-250, -100, 150, 200));
    m_board->page().setSelectionArea(area);
    // Makes sure the setup selected what the row says; otherwise a missing veil could just mean
    // that nothing was selected.
    QCOMPARE(m_board->page().selectedItems().size(), selectedCount);

    // Grabbing the view renders it right away, so the test needs no wait for a paint event.
    const QImage screen = m_board->view().grab().toImage();
    for (int i = 0; i < selectedCount; ++i) {
        // The centre of a picture is 50 units from its edges, well away from the frame and the
        // buttons around it, so the pixel shows the picture's colour with or without the veil.
        const QColor shown = screen.pixelColor(m_board->viewPoint(centres.at(i)));
        const QColor expected = veil ? veiled(pictureColor) : pictureColor;
        QVERIFY2(isNear(shown, expected), qPrintable(shown.name() + QStringLiteral(", expected ") + expected.name()));
    }
}

void tst_VqGraphicsItemDelegate::groupedItem_selectionAndLayersActOnTheGroup()
{
    VqGraphicsPixmapItem *member = m_board->addPicture(QSize(100, 100), QPointF(-150, 0));
    VqGraphicsPixmapItem *otherMember = m_board->addPicture(QSize(100, 100), QPointF(150, 0));
    VqGraphicsPixmapItem *outsider = m_board->addPicture(QSize(50, 50), QPointF(0, 200));
    VqGraphicsGroupContainerItem *group = m_board->page().createGroup({member, otherMember});
    // Leaves nothing selected, so the group's selection further down must be the result of the
    // press.
    m_board->page().clearSelection();
    VqGraphicsItemDelegate *delegate = member->delegate();
    // The difference the test rests on: delegated() gives the group that stands in for its member,
    // while delegatedItem() gives the member itself.
    QCOMPARE(delegate->delegated(), group);
    QCOMPARE(delegate->delegatedItem(), member);

    // Handed straight to the delegate instead of going through the view, so the result does not
    // depend on which item lies under the mouse.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    QVERIFY(delegate->mousePressEvent(&press));
    QVERIFY(group->isSelected());
    QVERIFY(!member->isSelected());

    const int steps = m_board->undoStack().count();
    // Called on the member's delegate, yet it moves the whole group below the outsider, as the
    // comparison of the stored z values shows, and it does so in one undo step.
    delegate->increaseZlevelBottom();
    QCOMPARE(m_board->undoStack().count(), steps + 1);
    QCOMPARE(m_board->lastCommandType(), VqUndoType::ZLevel);
    QVERIFY(group->data(VqItemDataKey::StoredZValue).toReal()
            < outsider->data(VqItemDataKey::StoredZValue).toReal());

    // The lock is the member's own.
    delegate->lock(true);
    QVERIFY(VqGraphicsItem::isLocked(member));
    QVERIFY(!VqGraphicsItem::isLocked(group));
    QVERIFY(!VqGraphicsItem::isLocked(otherMember));
}

void tst_VqGraphicsItemDelegate::remove_takesItemOffThePage_data()
{
    QTest::addColumn<bool>("canUndo");
    QTest::newRow("with undo") << true;
    QTest::newRow("without undo") << false;
}

void tst_VqGraphicsItemDelegate::remove_takesItemOffThePage()
{
    QFETCH(bool, canUndo);
    QUndoStack &undoStack = m_board->undoStack();
    VqGraphicsScene &page = m_board->page();
    VqGraphicsMediaItem *video = newVideo();
    // QGraphicsItem ignores setSelected(true) on an item that is not selectable.
    video->setFlag(QGraphicsItem::ItemIsSelectable);
    page.addItem(video);
    // Made by hand so that the removal has controls to take away; the check that frame() is null
    // would otherwise pass without remove() doing anything about them.
    video->delegate()->createControls();
    video->setSelected(true);
    const int steps = undoStack.count();

    video->delegate()->remove(canUndo);
    QCOMPARE(video->scene(), nullptr);
    // Off the scene but still owned by the page, with and without an undo step. The item therefore
    // stays alive after its removal and can still be read here and put back by the undo.
    QVERIFY(page.ownsItem(video));
    QCOMPARE(video->delegate()->frame(), nullptr);
    QVERIFY(page.isEmpty());
    // canUndo decides just whether a step is pushed; the item leaves the page either way.
    QCOMPARE(undoStack.count(), steps + (canUndo ? 1 : 0));

    if (canUndo) {
        undoStack.undo();
        QCOMPARE(video->scene(), &page);
    }
}

void tst_VqGraphicsItemDelegate::remove_ofItemInNoPage_doesNothing()
{
    // An ordinary Qt scene and not one of the program's pages. It owns the video once added and
    // deletes it at the end of the test.
    QGraphicsScene plainScene;
    VqGraphicsMediaItem *video = newVideo();
    plainScene.addItem(video);
    const int steps = m_board->undoStack().count();

    // Asks for an undo step on purpose: without a page there is neither a removal nor a step.
    video->delegate()->remove(true);

    QCOMPARE(video->scene(), &plainScene);
    QCOMPARE(m_board->undoStack().count(), steps);
}

void tst_VqGraphicsItemDelegate::drag_forgetsMimeDataWhenDone()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(pictureSize, QPointF(0, 0));
    QWidget *viewport = m_board->view().viewport();

    const QPointF start = picture->pos();

    m_board->press(QPointF(0, 0)); // the picture hands its image to the delegate
    // The first move after the press starts the drag of the image. The picture itself must stay
    // where it is, so dragging out and moving are kept apart.
    m_board->moveTo(QPointF(10, 0));
    QCOMPARE(dragsOf(viewport).size(), 1);
    QCOMPARE(picture->pos(), start);
    QVERIFY(dragsOf(viewport).first()->mimeData()->hasImage());

    // No new press: nothing is left to drag.
    m_board->moveTo(QPointF(20, 0));
    // Still the first drag, which waits for its deferred deletion. A delegate that kept its image
    // after starting a drag would have made a second one by now.
    QCOMPARE(dragsOf(viewport).size(), 1);
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    // Events from a real view name their viewport as the widget. The move is otherwise well
    // formed, and the delegate must still report it as not handled.
    move.setWidget(viewport);
    QVERIFY(!picture->delegate()->mouseMoveEvent(&move));
    m_board->release(QPointF(20, 0));

    // Runs the deferred deletions, after which no drag may be left as a child of the viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dragsOf(viewport).isEmpty());
}

VQ_TEST_CLASS(tst_VqGraphicsItemDelegate)
#include "tst_VqGraphicsItemDelegate.moc"
