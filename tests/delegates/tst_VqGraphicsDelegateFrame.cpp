// The delegate frame: handles, layout, band, hit shape, anti-scale.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"

#include "foundation/VqSettings.h"

#include <QGraphicsSvgItem>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

namespace {
using Flag = VqGraphicsItemDelegate::FeatureFlag;
using Flags = VqGraphicsItemDelegate::FeatureFlags;
using Op = VqGraphicsDelegateFrame::FrameOperation;

// Looks at direct children and picks them by item type. Hidden handles are included, so the size
// of the list tells how many were made and visibleCount() how many are shown.
QList<QGraphicsSvgItem *> handlePictures(const VqGraphicsDelegateFrame *frame)
{
    QList<QGraphicsSvgItem *> pictures;
    const QList<QGraphicsItem *> children = frame->childItems();
    for (QGraphicsItem *child : children) {
        if (auto *picture = qgraphicsitem_cast<QGraphicsSvgItem *>(child))
            pictures.append(picture);
    }
    return pictures;
}

qsizetype visibleCount(const QList<QGraphicsSvgItem *> &items)
{
    return std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) { return item->isVisible(); });
}

// Mapped through sceneTransform(): QGraphicsItem's mapToScene() and
// mapFromScene() may lag behind a transform set since the last event loop turn.
QPolygonF onPage(const QGraphicsItem *item, const QRectF &rect)
{
    // A polygon keeps the turn that a mapped rectangle would lose. Points 0 and 1 are the
    // rectangle's top left and top right corners, so the line between them gives the item's angle
    // on the page.
    return item->sceneTransform().map(QPolygonF(rect));
}

QPointF fromPage(const QGraphicsItem *item, const QPointF &scenePos)
{
    return item->sceneTransform().inverted().map(scenePos);
}
} // namespace

// The tests put a picture or text on a real board, select it and measure its frame. Most use a
// picture over (-100, -50) to (100, 50), whose band of 20 at zoom 1 reaches to (-120, -70) and
// (120, 70); the fixed press points come from these numbers.
class tst_VqGraphicsDelegateFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void handles_followTheFlags_data();
    void handles_followTheFlags();
    void locked_faintBandWithoutHandles();
    void zoom_keepsBandAndHandlesOnScreen_data();
    void zoom_keepsBandAndHandlesOnScreen();
    void topBand_growsForTextAndToolBar_data();
    void topBand_growsForTextAndToolBar();
    void turnedItem_isEnclosed_data();
    void turnedItem_isEnclosed();
    void shape_pressInsideReachesTheItem();
    void paint_holeOnlyInFramesWiderThanOneUnit_data();
    void paint_holeOnlyInFramesWiderThanOneUnit();
    void resizeCursors_turnWithTheItem();

private:
    /// The board's picture, selected, with its delegate's frame.
    VqGraphicsDelegateFrame *selectPicture(VqGraphicsPixmapItem *picture);

    // Made anew before each test function and data row, so lock state, zoom and snapping do not
    // carry over.
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqGraphicsDelegateFrame::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqGraphicsDelegateFrame::cleanup()
{
    // The page follows its selection changes, which its dying items would cause.
    m_board->page().clearSelection();
    m_board.reset();
}

// The delegate is asked for its frame after the selection. Flags or transforms that the frame is
// to start with have to be set on the picture before this call.
VqGraphicsDelegateFrame *tst_VqGraphicsDelegateFrame::selectPicture(VqGraphicsPixmapItem *picture)
{
    m_board->select({picture});
    return picture->delegate()->frame();
}

void tst_VqGraphicsDelegateFrame::handles_followTheFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("shown");
    // Presses on the left, right, top and bottom band middles, the bottom-right
    // corner and the part of the rotation handle that lies on the right band.
    QTest::addColumn<QList<Op>>("operations");

    const int rotatable = int(Flag::Rotatable);
    const int horizontal = int(Flag::ResizableHorizontally);
    const int vertical = int(Flag::ResizableVertically);
    // The rotation handle is made in every row, hidden where the Rotatable flag is missing. That
    // is why "vertical" has three handles made and two shown, while "both" has four sides, a
    // corner and the rotation handle. A band part without a handle of its own moves the item.
    QTest::newRow("no flags: rotation handle made, hidden")
        << 0 << 1 << 0 << QList<Op>{Op::Move, Op::Move, Op::Move, Op::Move, Op::Move, Op::Move};
    QTest::newRow("rotatable only") << rotatable << 1 << 1
                                    << QList<Op>{Op::Move, Op::Move, Op::Move, Op::Move, Op::Move, Op::Rotate};
    QTest::newRow("horizontal: left and right")
        << (horizontal | rotatable) << 3 << 3
        << QList<Op>{Op::ResizeLeft, Op::ResizeRight, Op::Move, Op::Move, Op::Move, Op::Rotate};
    QTest::newRow("vertical: top and bottom")
        << vertical << 3 << 2
        << QList<Op>{Op::Move, Op::Move, Op::ResizeTop, Op::ResizeBottom, Op::Move, Op::Move};
    QTest::newRow("both: sides and corner")
        << (horizontal | vertical | rotatable) << 6 << 6
        << QList<Op>{Op::ResizeLeft, Op::ResizeRight, Op::ResizeTop, Op::ResizeBottom, Op::ResizeCorner,
                     Op::Rotate};
}

void tst_VqGraphicsDelegateFrame::handles_followTheFlags()
{
    QFETCH(int, flags);
    QFETCH(int, made);
    QFETCH(int, shown);
    QFETCH(QList<Op>, operations);
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    // The flags are set before the selection, so the frame's handles are counted as made for
    // exactly this set.
    picture->delegate()->setFlags(Flags::fromInt(flags));

    const VqGraphicsDelegateFrame *frame = selectPicture(picture);

    const QList<QGraphicsSvgItem *> pictures = handlePictures(frame);
    QCOMPARE(pictures.size(), made);
    QCOMPARE(visibleCount(pictures), shown);
    // In the order of the operations column. The band runs from 100 to 120 across and from 50 to
    // 70 down, so 110 and 60 are its middles.
    const QList<QPointF> presses = {QPointF(-110, 0), QPointF(110, 0),  QPointF(0, -60),
                                    QPointF(0, 60),   QPointF(110, 60), QPointF(116, -44)};
    for (int i = 0; i < presses.size(); ++i)
        QCOMPARE(frame->operationAt(presses.at(i)), operations.at(i));
}

void tst_VqGraphicsDelegateFrame::locked_faintBandWithoutHandles()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    const VqGraphicsDelegateFrame *frame = selectPicture(picture);
    QCOMPARE(visibleCount(handlePictures(frame)), 6);

    picture->delegate()->lock(true);

    // The first check ties the faint band to a third of the configured opacity, rounded down by
    // the integer division. The second pins the result, so a changed controls colour shows up here
    // as well.
    QCOMPARE(frame->brush().color().alpha(), VqSettings::controlsColor.alpha() / 3);
    QCOMPARE(frame->brush().color().alpha(), 42);
    QCOMPARE(visibleCount(handlePictures(frame)), 0);
    // A locked frame does not even offer the move that a band without handles gives otherwise.
    QCOMPARE(frame->operationAt(QPointF(110, 0)), Op::NoOperation);
    QCOMPARE(frame->operationAt(QPointF(-110, 0)), Op::NoOperation);

    picture->delegate()->lock(false);

    QCOMPARE(frame->brush().color(), VqSettings::controlsColor);
    // Unlocking brings all six handles back on the same frame, without selecting the picture
    // again.
    QCOMPARE(visibleCount(handlePictures(frame)), 6);
}

void tst_VqGraphicsDelegateFrame::zoom_keepsBandAndHandlesOnScreen_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("systemScaleFactor");
    QTest::addColumn<qreal>("bandWidth");

    // The width on the page is 20 / (zoom * scale factor): 20 / 2 = 10 at zoom 2, 20 / 0.5 = 40 at
    // zoom 0.5, and 10 again at zoom 1 with a scale factor of 2.
    QTest::newRow("zoom 1") << 1.0 << 1.0 << 20.0;
    QTest::newRow("zoom 2: half as wide on the page") << 2.0 << 1.0 << 10.0;
    QTest::newRow("zoom 0.5") << 0.5 << 1.0 << 40.0;
    QTest::newRow("zoom 1 on a screen of scale factor 2") << 1.0 << 2.0 << 10.0;
}

void tst_VqGraphicsDelegateFrame::zoom_keepsBandAndHandlesOnScreen()
{
    QFETCH(double, zoom);
    QFETCH(double, systemScaleFactor);
    QFETCH(qreal, bandWidth);
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    const VqGraphicsDelegateFrame *frame = selectPicture(picture);

    // The zoom changes after the frame exists, so this tests that a shown frame adapts, not just
    // that a new one starts with the right size.
    m_board->setZoom(zoom, systemScaleFactor);

    QCOMPARE(frame->frameWidth(), bandWidth);
    const QRect frameOnScreen = m_board->view().mapFromScene(frame->sceneBoundingRect()).boundingRect();
    const QRect itemOnScreen = m_board->view().mapFromScene(picture->sceneBoundingRect()).boundingRect();
    // Two bands of 20 pixels, one on each side, in every row. With a scale factor of 2 the band is
    // 10 units wide and still fills 20 pixels, as the view then draws two pixels for each unit.
    QCOMPARE(frameOnScreen.width() - itemOnScreen.width(), 40);
    QCOMPARE(frameOnScreen.height() - itemOnScreen.height(), 40);
    for (const QGraphicsSvgItem *handle : handlePictures(frame)) {
        // Mapped with the view's transform in floating point, because mapFromScene() rounds to
        // whole pixels and could make a handle a pixel larger or smaller.
        const QRectF onScreen = m_board->view().viewportTransform().mapRect(handle->sceneBoundingRect());
        QCOMPARE(onScreen.size(), QSizeF(42, 42));
    }
}

void tst_VqGraphicsDelegateFrame::topBand_growsForTextAndToolBar_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("toolBarShown");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<qreal>("above");

    QTest::newRow("picture") << false << false << 1.0 << 20.0;
    // 20 for the band plus 45 extra make 65 above the text. The extra shrinks with the zoom like
    // the band does: 65 / 2 = 32.5, and with the tool bar 46 / 2 = 23.
    QTest::newRow("text: 45 thicker") << true << false << 1.0 << 65.0;
    QTest::newRow("text at zoom 2") << true << false << 2.0 << 32.5;
    QTest::newRow("picture with its tool bar shown") << false << true << 1.0 << 46.0;
    QTest::newRow("picture with its tool bar shown, zoom 2") << false << true << 2.0 << 23.0;
}

void tst_VqGraphicsDelegateFrame::topBand_growsForTextAndToolBar()
{
    QFETCH(bool, text);
    QFETCH(bool, toolBarShown);
    QFETCH(double, zoom);
    QFETCH(qreal, above);
    m_board->setZoom(zoom);
    QGraphicsItem *item = nullptr;
    if (text) {
        auto *textItem = m_board->page().addTextHtml(
            QStringLiteral("<!DOCTYPE html><html><body><p>Veltro</p></body></html>"), QPointF(-100, -50));
        textItem->setSelected(true);
        item = textItem;
    } else {
        item = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
        m_board->select({item});
    }
    VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item);
    if (toolBarShown) {
        // The handles are positioned again once the tool bar is visible, so that the frame
        // measured below has made room for it.
        delegate->toolBarItem()->setVisibleOnBoard(true);
        delegate->positionHandles();
    }

    const QRectF frame = delegate->frame()->sceneBoundingRect();
    const QRectF bounds = item->sceneBoundingRect();
    const qreal band = 20 / zoom;
    // The frame's height is a whole number: the rest of the item's falls below.
    QVERIFY2(qAbs(bounds.top() - frame.top() - above) < 1, qPrintable(QString::number(bounds.top() - frame.top())));
    QVERIFY(qAbs(frame.bottom() - bounds.bottom() - band) < 1);
    // Just the top band grows. The sides are compared exactly, while top and bottom get a
    // tolerance of one unit for the whole-number height.
    QCOMPARE(bounds.left() - frame.left(), band);
    QCOMPARE(frame.right() - bounds.right(), band);
}

void tst_VqGraphicsDelegateFrame::turnedItem_isEnclosed_data()
{
    QTest::addColumn<qreal>("angle");
    QTest::newRow("upright") << 0.0;
    QTest::newRow("30") << 30.0;
    QTest::newRow("90") << 90.0;
    QTest::newRow("120: top edge points left") << 120.0;
    QTest::newRow("200") << 200.0;
    QTest::newRow("-100") << -100.0;
}

void tst_VqGraphicsDelegateFrame::turnedItem_isEnclosed()
{
    QFETCH(qreal, angle);
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    const QPointF centre = picture->boundingRect().center();
    // The picture is turned before it is selected, so the frame has to take up the angle when it
    // is laid out. The minus sign makes positive angles counter-clockwise, like those of
    // QLineF::angle().
    picture->setTransform(QTransform::fromTranslate(centre.x(), centre.y()).rotate(-angle).translate(-centre.x(),
                                                                                                   -centre.y()));

    const VqGraphicsDelegateFrame *frame = selectPicture(picture);

    // The frame's height is the item's truncated to a whole number.
    QCOMPARE(frame->rect().width(), 240.0);
    QVERIFY(frame->rect().height() == 140 || frame->rect().height() == 139);
    const QPolygonF band = onPage(frame, frame->rect());
    // Inset by 21, one more than the band of 20. The picture's corners lie on the inner edge of
    // the band, and the extra unit keeps rounding and the truncated height from putting them
    // inside this rectangle.
    const QPolygonF inner = onPage(frame, frame->rect().adjusted(21, 21, -21, -21));
    QVERIFY(QLineF(band.boundingRect().center(), QPointF(0, 0)).length() < 1);
    for (const QPointF &corner : onPage(picture, picture->boundingRect())) {
        QVERIFY(band.containsPoint(corner, Qt::OddEvenFill));
        QVERIFY(!inner.containsPoint(corner, Qt::OddEvenFill));
    }
    // The frame turns with the item, up to half a turn.
    const qreal halfTurns = std::fmod(QLineF(band.at(0), band.at(1)).angle() - angle + 720, 180.0);
    QVERIFY2(halfTurns < 1e-9 || halfTurns > 180 - 1e-9, qPrintable(QString::number(halfTurns)));
}

void tst_VqGraphicsDelegateFrame::shape_pressInsideReachesTheItem()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    const VqGraphicsDelegateFrame *frame = selectPicture(picture);

    // The inner rectangle is the item's.
    QVERIFY(frame->shape().contains(fromPage(frame, QPointF(-101, 0))));
    QVERIFY(!frame->shape().contains(fromPage(frame, QPointF(-99, 0))));
    QCOMPARE(m_board->itemAt(QPointF(0, 0)), picture);
    QCOMPARE(m_board->itemAt(QPointF(-90, 40)), picture);
    // Band points away from the handle pictures and the buttons.
    QCOMPARE(m_board->itemAt(QPointF(-110, -40)), frame);
    QCOMPARE(m_board->itemAt(QPointF(60, 65)), frame);
    // The band ends at 70 below the picture, so 65 still hits the frame and 75 hits nothing.
    QCOMPARE(m_board->itemAt(QPointF(60, 75)), nullptr);
}

void tst_VqGraphicsDelegateFrame::paint_holeOnlyInFramesWiderThanOneUnit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("painted");
    // A band of width 0 leaves an inner rectangle as large as the frame.
    QTest::newRow("1 unit wide: no hole") << 1 << true;
    QTest::newRow("2 units wide: all hole") << 2 << false;
}

void tst_VqGraphicsDelegateFrame::paint_holeOnlyInFramesWiderThanOneUnit()
{
    QFETCH(int, width);
    QFETCH(bool, painted);
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(width, 30), QPointF(0, 0));
    // Without the selectable item's margin, the item is exactly width wide.
    picture->setFlag(QGraphicsItem::ItemIsSelectable, false);
    // Built directly with a frame width of 0 rather than taken from a selection, which leaves the
    // inner rectangle as large as the frame.
    VqGraphicsDelegateFrame frame(picture->delegate(), QRectF(), 0, false, false);
    QCOMPARE(frame.rect().width(), qreal(width));

    QImage image(8, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Puts the frame's top left corner at pixel (2, 5). The pixel tested below, (2, 20), is then
    // in the frame's first column and 15 rows down, well within an item 30 units high.
    painter.translate(-frame.rect().topLeft() + QPointF(2, 5));
    const QStyleOptionGraphicsItem option;
    frame.paint(&painter, &option, nullptr);
    // The painter has to let go of the image before its pixels are read.
    painter.end();

    QCOMPARE(image.pixelColor(2, 20).alpha() > 0, painted);
}

void tst_VqGraphicsDelegateFrame::resizeCursors_turnWithTheItem()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(VqTestBoard::roundFramePictureSize, QPointF(0, 0));
    VqGraphicsDelegateFrame *frame = selectPicture(picture);
    // Moves the pointer there and reads the cursor that the view then shows. The cursors are told
    // apart by their pictures; a standard cursor shape would give a null image, which is why
    // upDown is checked for that first.
    const auto cursorAt = [this](const QPointF &scenePos) {
        m_board->moveTo(scenePos);
        return m_board->view().viewport()->cursor().pixmap().toImage();
    };
    const QImage upDown = cursorAt(QPointF(0, -60));
    const QImage sideways = cursorAt(QPointF(110, 0));
    QVERIFY(!upDown.isNull());
    QVERIFY(upDown != sideways);

    // A rotation drag of a quarter turn (snapped) turns the cursors at its release.
    m_board->setSnapping(true);
    const QPointF rotationSpot(116, -44);
    // Turning (116, -44) about the origin by 90 degrees counter-clockwise gives (-44, -116), so
    // the pointer makes an exact quarter turn around the picture's centre.
    m_board->drag(rotationSpot, QPointF(-44, -116), 1);
    const QPolygonF corners = onPage(picture, picture->boundingRect());
    QCOMPARE(QLineF(corners.at(0), corners.at(1)).angle(), 90.0);

    // The item's right side now lies on the top band.
    QCOMPARE(frame->operationAt(QPointF(0, -110)), Op::ResizeRight);
    // The operation follows the item and the cursor follows the page: this is still the item's
    // right side, but it now moves up and down, so the cursor must equal the one seen earlier over
    // the top handle.
    QCOMPARE(cursorAt(QPointF(0, -110)), upDown);
}

VQ_TEST_CLASS(tst_VqGraphicsDelegateFrame)
#include "tst_VqGraphicsDelegateFrame.moc"
