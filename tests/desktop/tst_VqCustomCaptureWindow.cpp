// The area capture window: a still screen image, a band dragged over it, and
// the part of the image under the band in the image's own pixels.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "desktop/VqCustomCaptureWindow.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tst_VqCustomCaptureWindowHelpers {
// A screen image of 1200 x 900 physical pixels at ratio 1.5 (800 x 600 logical)
// whose every pixel tells its place.
QPixmap screenImage()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    // Red and green hold the low bytes of x and y, and blue holds the bits above them: (700, 300)
    // becomes red 188, green 44, blue (2 << 4) | 1 = 33. No two pixels share a colour, so a part
    // cut out one pixel off cannot compare equal.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | (y >> 8)));
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(1.5);
    return pixmap;
}

void drag(QWidget *window, const QPoint &from, const QPoint &to)
{
    // The midpoint move lets the window see a drag in progress before the end point arrives. Both
    // ends belong to the band.
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTest::mouseMove(window, (from + to) / 2);
    QTest::mouseMove(window, to);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
}

// Runs the modal selection while user does its part from the event loop; a
// window that user leaves open is closed with -1.
int runSelection(VqCustomCaptureWindow &window, const QPixmap &screen,
                 const std::function<void(VqCustomCaptureWindow &)> &user)
{
    // The offscreen platform cannot make the window see-through while it is placed.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window opacity");
    // The timer is queued before the modal loop starts and fires inside it. Capturing by reference
    // holds because runSelection does not return until the loop ends. The -1 differs from both
    // Accepted and Rejected, so a window left open cannot pass for either.
    QTimer::singleShot(0, &window, [&window, &user] {
        user(window);
        if (window.isVisible())
            window.done(-1);
    });
    return window.runSelection(screen);
}
} // namespace tst_VqCustomCaptureWindowHelpers

using namespace tst_VqCustomCaptureWindowHelpers;

class tst_VqCustomCaptureWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void dragChoosesThePartOfTheImage_data();
    void dragChoosesThePartOfTheImage();
    void smallBandLeavesTheWindowOpen_data();
    void smallBandLeavesTheWindowOpen();
    void escapeRejects();
    void nothingChosenBeforeADrag();
};

void tst_VqCustomCaptureWindow::init()
{
    // Set before every data row; the opacity warning announced in runSelection is expected and
    // does not count as a failure.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqCustomCaptureWindow::dragChoosesThePartOfTheImage_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("part");

    // Columns 100 to 299 are 200 logical pixels, and at ratio 1.5 the band starts at 150, 75 and
    // measures 300 x 225.
    QTest::newRow("200 x 150 down and right") << QPoint(100, 50) << QPoint(299, 199) << QRect(150, 75, 300, 225);
    // The same corners in reverse order must give the same part, so the band is normalised.
    QTest::newRow("200 x 150 up and left") << QPoint(299, 199) << QPoint(100, 50) << QRect(150, 75, 300, 225);
    // One long side is enough. The height of 3 gives 4.5 physical pixels, which is cut to 4, not
    // rounded up.
    QTest::newRow("10 x 3, wide enough") << QPoint(100, 50) << QPoint(109, 52) << QRect(150, 75, 15, 4);
    QTest::newRow("3 x 6, high enough") << QPoint(100, 50) << QPoint(102, 55) << QRect(150, 75, 4, 9);
}

void tst_VqCustomCaptureWindow::dragChoosesThePartOfTheImage()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, part);
    QWidget parent;
    VqCustomCaptureWindow window(&parent);
    const QPixmap screen = screenImage();

    const int result = runSelection(window, screen, [&](VqCustomCaptureWindow &w) { drag(&w, from, to); });

    QCOMPARE(result, int(QDialog::Accepted));
    const QPixmap chosen = window.selectedPixmap();
    QCOMPARE(chosen.size(), part.size());
    // QImage::copy counts in physical pixels, as part does. The conversion brings the chosen image
    // to RGB32 so that the comparison is about pixels.
    QCOMPARE(chosen.toImage().convertToFormat(QImage::Format_RGB32), screen.toImage().copy(part));
}

void tst_VqCustomCaptureWindow::smallBandLeavesTheWindowOpen_data()
{
    QTest::addColumn<QPoint>("to");

    QTest::newRow("a click") << QPoint(100, 50);
    // From 100, 50 to 104, 54 is 5 pixels each way with both ends counted, too small on either
    // side.
    QTest::newRow("5 x 5") << QPoint(104, 54);
}

void tst_VqCustomCaptureWindow::smallBandLeavesTheWindowOpen()
{
    QFETCH(QPoint, to);
    QWidget parent;
    VqCustomCaptureWindow window(&parent);
    bool openAfterSmallBand = false;

    const int result = runSelection(window, screenImage(), [&](VqCustomCaptureWindow &w) {
        drag(&w, QPoint(100, 50), to);
        openAfterSmallBand = w.isVisible();
        // The window must still take a new band after refusing one: 20 x 20 logical pixels give 30
        // x 30. This drag also closes it, so the state after the first is kept in a flag and
        // checked later.
        drag(&w, QPoint(20, 10), QPoint(39, 29));
    });

    QVERIFY(openAfterSmallBand);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(window.selectedPixmap().size(), QSize(30, 30));
}

void tst_VqCustomCaptureWindow::escapeRejects()
{
    QWidget parent;
    VqCustomCaptureWindow window(&parent);

    const int result = runSelection(window, screenImage(), [](VqCustomCaptureWindow &w) {
        QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(&w, QPoint(300, 200));
        QTest::keyClick(&w, Qt::Key_A); // other keys do nothing
        // A failure here leaves only the lambda; runSelection then closes the window with -1, so
        // the test does not hang.
        QVERIFY(w.isVisible());
        // Escape comes with the button still down, so it has to end a drag under way.
        QTest::keyClick(&w, Qt::Key_Escape);
        QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(300, 200)); // a late release changes nothing
    });

    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
}

void tst_VqCustomCaptureWindow::nothingChosenBeforeADrag()
{
    VqCustomCaptureWindow window(nullptr);

    // The window has not been shown, so a caller that asks too early gets a null pixmap.
    QVERIFY(window.selectedPixmap().isNull());
}

VQ_TEST_CLASS(tst_VqCustomCaptureWindow)
#include "tst_VqCustomCaptureWindow.moc"
