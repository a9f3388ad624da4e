// The circle frame: a black disc whose diameter previews the pen width.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqCircleFrame.h"

#include <QImage>
#include <QTest>

// Renders a 100 by 100 circle frame into an image and measures its dark pixels to check the disc's
// size and centring.
class tst_VqCircleFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void paint_discDiameterFollowsPenWidth_data();
    void paint_discDiameterFollowsPenWidth();
};

void tst_VqCircleFrame::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqCircleFrame::paint_discDiameterFollowsPenWidth_data()
{
    QTest::addColumn<qreal>("currentWidth");
    QTest::addColumn<int>("diameter");

    QTest::newRow("no width still shows the smallest disc") << 0.0 << 2;
    QTest::newRow("a width too thin to show shows the smallest disc") << 0.5 << 2;
    // The diameter is the pen's share of 98 pixels: 25 / 50 * 98 = 49. A width of 0.5 would give
    // 0.98, so the smallest disc of 2 applies.
    QTest::newRow("half the maximum") << 25.0 << 49;
    QTest::newRow("the maximum spans the frame but its border") << 50.0 << 98;
}

void tst_VqCircleFrame::paint_discDiameterFollowsPenWidth()
{
    QFETCH(qreal, currentWidth);
    QFETCH(int, diameter);
    VqCircleFrame frame(nullptr);
    frame.resize(100, 100);
    frame.maxPenWidth = 50;
    frame.currentPenWidth = currentWidth;

    QImage image(frame.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Empty flags leave out the window background, so unpainted pixels stay white.
    frame.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    // The extent of the dark pixels along the middle row and column.
    QList<int> darkColumns;
    QList<int> darkRows;
    for (int i = 0; i < image.width(); ++i) {
        // The centre of 100 pixels lies between 49 and 50, so either line may hold the disc's
        // widest extent.
        if (qGray(image.pixel(i, 50)) < 128 || qGray(image.pixel(i, 49)) < 128)
            darkColumns.append(i);
        if (qGray(image.pixel(50, i)) < 128 || qGray(image.pixel(49, i)) < 128)
            darkRows.append(i);
    }
    QVERIFY(!darkColumns.isEmpty());
    QVERIFY(qAbs(darkColumns.last() - darkColumns.first() + 1 - diameter) <= 1);
    QVERIFY(qAbs(darkRows.last() - darkRows.first() + 1 - diameter) <= 1);
    // First and last column of a centred disc add up to 99, as 1 + 98 do at full width.
    QVERIFY(qAbs(darkColumns.first() + darkColumns.last() - 99) <= 1);
}

VQ_TEST_CLASS(tst_VqCircleFrame)
#include "tst_VqCircleFrame.moc"
