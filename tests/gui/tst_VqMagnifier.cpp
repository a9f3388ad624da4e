// The magnifier window: its size and buttons, its shapes, what it renders and the signals of the user's actions.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "scene/VqMagnifier.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QColor>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqMagnifierSupport {
// A 1920 x 1080 container filled by a frameless view whose centre shows the
// white page's origin, where a red 20 x 20 square stands.
struct MagnifiedPage
{
    // The view must fill the container exactly. A frame or scroll bars would shrink the viewport
    // and shift the page's origin away from (960, 540).
    MagnifiedPage()
    {
        container.resize(1920, 1080);
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setGeometry(0, 0, 1920, 1080);
        // The scene is as large as the viewport and centred on 0, so nothing scrolls and the
        // scene's origin falls on the viewport's middle.
        page.setSceneRect(-960, -540, 1920, 1080);
        page.setBackgroundBrush(Qt::white);
        page.addRect(-10, -10, 20, 20, Qt::NoPen, Qt::red);
        view->setScene(&page);
        container.show();
    }

    /// A magnifier set up as the page scene sets it up, over the page's origin.
    std::unique_ptr<VqMagnifier> open(bool interactive, double zoom = 2.0)
    {
        // The magnifier is a child of the container but owned by the returned pointer. It has to
        // be destroyed before the page, so tests declare the page first. In the other order both
        // would delete it.
        auto magnifier = std::make_unique<VqMagnifier>(&container, interactive);
        magnifier->setSourceView(view);
        magnifier->setView(&container);
        // The size is a percentage of the view's width: 20 percent of 1920 is 384 pixels.
        magnifier->setSize(20);
        magnifier->setZoom(zoom);
        // mapFromScene() gives viewport coordinates, so the viewport and not the view has to map
        // them to the screen.
        const QPoint origin = view->viewport()->mapToGlobal(view->mapFromScene(QPointF(0, 0)));
        magnifier->updatePosition(origin, origin, true, true);
        magnifier->show();
        return magnifier;
    }

    QWidget container;
    // The initialiser uses the container, which must therefore be declared first. The container
    // deletes the view, so it needs no delete here.
    QGraphicsView *view = new QGraphicsView(&container);
    QGraphicsScene page;
};

bool isRed(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point) == QColor(Qt::red);
}

// Delivers one mouse event straight to the widget. The buttons argument is the set still held
// after the event, so a release of the only button passes Qt::NoButton.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &position, Qt::MouseButtons buttons)
{
    // A move is not caused by a button, so Qt expects NoButton as the changed one and the held
    // buttons separately.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
} // namespace tst_VqMagnifierSupport

using namespace tst_VqMagnifierSupport;

class tst_VqMagnifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void circleOverA1920WideContainer();
    void shapeOfTheMode_data();
    void shapeOfTheMode();
    void theModeIsStored();
    void rectangleMode_asksItsSizeInPercentOfTheViewWidth_data();
    void rectangleMode_asksItsSizeInPercentOfTheViewWidth();
    void rendersThePageEnlarged_data();
    void rendersThePageEnlarged();
    void releaseOverAButton_data();
    void releaseOverAButton();
    void dragging_data();
    void dragging();
    void theDisplayInstanceLetsTheMouseThrough();
};

void tst_VqMagnifier::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // The drawing mode is kept in settings shared by the whole process. Without the reset a mode
    // stored earlier would decide the shape in the next test.
    VqSettings::instance()->boardMagnifierDrawingMode->reset();
}

void tst_VqMagnifier::cleanup()
{
    // Reset again here, so that the mode stored by the last test does not reach other test
    // classes.
    VqSettings::instance()->boardMagnifierDrawingMode->reset();
}

void tst_VqMagnifier::circleOverA1920WideContainer()
{
    MagnifiedPage page;
    const auto magnifier = page.open(true);

    QCOMPARE(magnifier->drawingMode(), 0);
    QCOMPARE(magnifier->size(), QSize(384, 384));
    // QRect::center() rounds down for even sizes. The window spans 768 to 1151 across, and (768 +
    // 1151) / 2 gives 959 although the lens is centred on 960.
    QCOMPARE(magnifier->geometry().center(), QPoint(959, 539));
    QCOMPARE(magnifier->resizeButtonRect(), QRect(316, 316, 42, 42));
    // The lower row of buttons ends at the window's bottom, 342 + 42 = 384. The buttons are spaced
    // 47 apart: 42 for the button and 5 for the gap.
    QCOMPARE(magnifier->closeButtonRect(), QRect(259, 342, 42, 42));
    QCOMPARE(magnifier->changeModeButtonRect(), QRect(212, 342, 42, 42));
    QCOMPARE(magnifier->zoomOutButtonRect(), QRect(165, 342, 42, 42));
    QCOMPARE(magnifier->zoomInButtonRect(), QRect(118, 342, 42, 42));
}

void tst_VqMagnifier::shapeOfTheMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("shown");
    // The circle's picture has radius 150 about (192, 192); the rectangle's lies 42 inside the window.
    QTest::newRow("circle: inside") << 0 << QSize(384, 384) << QPoint(192, 50) << true;
    // The point lies 132 from the centre in both directions, about 187 away and so beyond the
    // radius of 150. The row above is 142 away and inside.
    QTest::newRow("circle: corner hidden") << 0 << QSize(384, 384) << QPoint(60, 60) << false;
    // The rectangle is a third as high as it is wide, 384 / 3 = 128. Its picture spans 42 to 85 in
    // height, so (60, 60) is inside.
    QTest::newRow("rectangle: corner shown") << 1 << QSize(384, 128) << QPoint(60, 60) << true;
    QTest::newRow("rectangle: rim hidden") << 1 << QSize(384, 128) << QPoint(30, 60) << false;
}

void tst_VqMagnifier::shapeOfTheMode()
{
    QFETCH(int, mode);
    QFETCH(QSize, expectedSize);
    QFETCH(QPoint, point);
    QFETCH(bool, shown);
    MagnifiedPage page;
    const auto magnifier = page.open(true);

    magnifier->setDrawingMode(mode);
    // A change of mode only asks for a new size by signal, and nobody answers in this test. The
    // size is therefore set again, and the refresh then renders the picture in the new shape.
    magnifier->setSize(20);
    magnifier->slot_refresh();

    QCOMPARE(magnifier->size(), expectedSize);
    // A fully opaque pixel counts as shown, anything more transparent as hidden.
    QCOMPARE(magnifier->image().toImage().pixelColor(point).alpha() == 255, shown);
}

void tst_VqMagnifier::theModeIsStored()
{
    MagnifiedPage page;
    // The temporary magnifier is gone at the end of this statement, so the mode can reach the next
    // one only through the settings.
    page.open(true)->setDrawingMode(1);

    QCOMPARE(VqSettings::instance()->boardMagnifierDrawingMode->get().toInt(), 1);
    // The non-interactive magnifier reads the same stored mode.
    QCOMPARE(page.open(false)->drawingMode(), 1);
}

void tst_VqMagnifier::rectangleMode_asksItsSizeInPercentOfTheViewWidth_data()
{
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<QVariantList>("asked");
    // The 384-wide window's third, 128, in whole percent of the view.
    QTest::newRow("1920 wide") << 1920 << QVariantList{qreal(6)};
    // A width of 0 has no percentage to express, so the empty list stands for no signal at all.
    QTest::newRow("no width: nothing asked") << 0 << QVariantList();
}

void tst_VqMagnifier::rectangleMode_asksItsSizeInPercentOfTheViewWidth()
{
    QFETCH(int, viewWidth);
    QFETCH(QVariantList, asked);
    MagnifiedPage page;
    const auto magnifier = page.open(true);
    QWidget view;
    view.resize(viewWidth, 1080);
    magnifier->setView(&view);
    // Attached after setView(), so that only the signals of the mode change are counted.
    QSignalSpy resized(magnifier.get(), &VqMagnifier::magnifierResized_Signal);

    magnifier->setDrawingMode(1);

    QCOMPARE(magnifier->drawingMode(), 1);
    // The size of the argument list doubles as the expected number of signals: one argument means
    // one signal, an empty list none.
    QCOMPARE(resized.count(), asked.size());
    if (!asked.isEmpty())
        QCOMPARE(resized.first(), asked);
}

void tst_VqMagnifier::rendersThePageEnlarged_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("redAt15");
    // The square reaches 10 scene units from the origin, so at zoom 1 the pixel 15 to the right is
    // already white. At zoom 2 it reaches 20 and covers that pixel, while 25 is outside in both
    // rows.
    QTest::newRow("zoom 1: the square's half is 10") << 1.0 << false;
    QTest::newRow("zoom 2: the square's half is 20") << 2.0 << true;
}

void tst_VqMagnifier::rendersThePageEnlarged()
{
    QFETCH(double, zoom);
    QFETCH(bool, redAt15);
    MagnifiedPage page;
    const auto magnifier = page.open(true, zoom);

    const QImage image = magnifier->image().toImage();

    // The centre of the 384 wide picture shows the page's origin, where the red square stands.
    QVERIFY(isRed(image, QPoint(192, 192)));
    QCOMPARE(isRed(image, QPoint(192 + 15, 192)), redAt15);
    QVERIFY(!isRed(image, QPoint(192 + 25, 192)));
}

void tst_VqMagnifier::releaseOverAButton_data()
{
    QTest::addColumn<QString>("button");
    // Signals are passed as SIGNAL() strings, so that those with and without arguments fit the
    // same column.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("arguments");
    QTest::newRow("close") << "close" << QByteArray(SIGNAL(magnifierClose_Signal())) << QVariantList();
    QTest::newRow("zoom in") << "zoomIn" << QByteArray(SIGNAL(magnifierZoomIn_Signal())) << QVariantList();
    QTest::newRow("zoom out") << "zoomOut" << QByteArray(SIGNAL(magnifierZoomOut_Signal())) << QVariantList();
    // The magnifier starts in mode 0, so the button asks for mode 1.
    QTest::newRow("change mode") << "changeMode" << QByteArray(SIGNAL(magnifierDrawingModeChange_Signal(int)))
                                 << QVariantList{1};
}

void tst_VqMagnifier::releaseOverAButton()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, arguments);
    MagnifiedPage page;
    const auto magnifier = page.open(true);
    // The areas are read from the magnifier itself, so the clicks follow the buttons if the layout
    // changes.
    const QHash<QString, QRect> buttons{{QStringLiteral("close"), magnifier->closeButtonRect()},
                                        {QStringLiteral("zoomIn"), magnifier->zoomInButtonRect()},
                                        {QStringLiteral("zoomOut"), magnifier->zoomOutButtonRect()},
                                        {QStringLiteral("changeMode"), magnifier->changeModeButtonRect()}};
    QSignalSpy spy(magnifier.get(), signal.constData());

    QTest::mouseClick(magnifier.get(), Qt::LeftButton, {}, buttons.value(button).center());

    QCOMPARE(spy.size(), 1);
    // For signals without arguments both lists are empty and compare equal.
    QCOMPARE(spy.first(), arguments);
    QCOMPARE(magnifier->zoom(), 2.0); // the page scene applies the change
}

void tst_VqMagnifier::dragging_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("resizes");
    QTest::newRow("in the middle: a move") << QPoint(192, 100) << 1 << 0;
    // The point lies in the resize button, which covers 316 to 357 in both directions.
    QTest::newRow("in the resize zone: a resize") << QPoint(340, 340) << 0 << 1;
}

void tst_VqMagnifier::dragging()
{
    QFETCH(QPoint, press);
    QFETCH(int, moves);
    QFETCH(int, resizes);
    MagnifiedPage page;
    const auto magnifier = page.open(true);
    QSignalSpy moved(magnifier.get(), &VqMagnifier::magnifierMoved_Signal);
    QSignalSpy resized(magnifier.get(), &VqMagnifier::magnifierResized_Signal);

    sendMouse(magnifier.get(), QEvent::MouseButtonPress, press, Qt::LeftButton);
    // One move only, so exactly one signal of the expected kind may follow, and none of the other.
    sendMouse(magnifier.get(), QEvent::MouseMove, press + QPoint(48, 0), Qt::LeftButton);
    sendMouse(magnifier.get(), QEvent::MouseButtonRelease, press + QPoint(48, 0), Qt::NoButton);

    QCOMPARE(moved.size(), moves);
    QCOMPARE(resized.size(), resizes);
    // The signal reports the new centre. It started at (960, 540), so a drag by 48 gives (1008,
    // 540) wherever in the lens the press was.
    if (moves)
        QCOMPARE(moved.first().first().toPoint(), QPoint(960 + 48, 540));
    // The centre stays put while resizing, so the width grows to 480, which is 25 percent of 1920.
    if (resizes) // the right edge follows the pointer: 48 more on each side of 384
        QCOMPARE(resized.first().first().toDouble(), (384 + 96) * 100.0 / 1920);
}

void tst_VqMagnifier::theDisplayInstanceLetsTheMouseThrough()
{
    MagnifiedPage page;
    const auto interactive = page.open(true);
    const QPoint centre = interactive->geometry().center();
    // childAt() skips children that are transparent for mouse events, so finding the magnifier
    // shows that it takes the mouse itself.
    QCOMPARE(page.container.childAt(centre), interactive.get());
    // Hidden, because otherwise childAt() could find this one at the same place instead of looking
    // past the display instance.
    interactive->hide();

    const auto display = page.open(false);

    QCOMPARE(display->geometry().center(), centre);
    // The viewport lies under the display instance at that point, so mouse input goes to the page.
    QCOMPARE(page.container.childAt(centre), page.view->viewport());
}

VQ_TEST_CLASS(tst_VqMagnifier)
#include "tst_VqMagnifier.moc"
