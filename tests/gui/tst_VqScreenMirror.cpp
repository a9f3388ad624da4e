// The screen mirror: a picture of its source widget (else of the control
// screen), fitted into the mirror and grabbed again at the refresh rate.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "gui/VqScreenMirror.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QImage>
#include <QPalette>
#include <QSize>
#include <QTest>
#include <QWidget>

// Sources are plain widgets of one colour, so a single pixel tells what the mirror has grabbed.
// Neither source nor mirror is shown; their contents are read through grab().
class tst_VqScreenMirror : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void setSourceWidgetGrabsOnce();
    void showsItsSourceLetterboxed();
    void withoutSourceOffscreenShowsBlack();
    void grabsAtTheRefreshRate_data();
    void grabsAtTheRefreshRate();
    void followsItsSourceWhileRunning();
};

namespace tst_VqScreenMirrorHelpers {
// Needs a picture that is not null, since a null one has no centre pixel.
QColor centreColour(const QPixmap &picture)
{
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

// Gives the widget a solid background through its palette; without autoFillBackground the new
// colour might not be painted in a grab.
void paint(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

/// A red source widget and a mirror not yet pointed at it.
struct RedSourceAndMirror
{
    RedSourceAndMirror(const QSize &sourceSize, const QSize &mirrorSize)
    {
        source.resize(sourceSize);
        paint(source, Qt::red);
        mirror.resize(mirrorSize);
    }
    // Declared before the mirror, so it is destroyed after it and the mirror does not outlive its
    // source.
    QWidget source;
    VqScreenMirror mirror;
};
} // namespace tst_VqScreenMirrorHelpers

using namespace tst_VqScreenMirrorHelpers;

void tst_VqScreenMirror::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqScreenMirror::cleanup()
{
    // The store is shared by the tests, so a rate set for one row must not reach the next.
    VqTestSettings::store()->mirroringRefreshRateInFramePerSecond->reset();
}

void tst_VqScreenMirror::setSourceWidgetGrabsOnce()
{
    RedSourceAndMirror fixture(QSize(120, 80), QSize(120, 80));
    VqScreenMirror &mirror = fixture.mirror;
    QVERIFY(mirror.picture().isNull());

    mirror.setSourceWidget(&fixture.source);

    QCOMPARE(mirror.picture().size(), QSize(120, 80));
    QCOMPARE(centreColour(mirror.picture()), QColor(Qt::red));
    // Pointing the mirror at a source takes one picture at once but does not start the repeated
    // grabbing.
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::showsItsSourceLetterboxed()
{
    RedSourceAndMirror fixture(QSize(200, 100), QSize(100, 100));
    VqScreenMirror &mirror = fixture.mirror;

    mirror.setSourceWidget(&fixture.source);

    // A source of 200 by 100 in a mirror of 100 by 100 is scaled by 0.5 to 100 by 50. That leaves
    // 25 black rows above and below, so y = 10 and y = 90 fall in the bars and y = 50 in the
    // picture.
    QCOMPARE(mirror.picture().size(), QSize(100, 50));
    const QImage shown = mirror.grab().toImage();
    QCOMPARE(shown.pixelColor(50, 10), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(50, 50), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(50, 90), QColor(Qt::black));
}

void tst_VqScreenMirror::withoutSourceOffscreenShowsBlack()
{
    RedSourceAndMirror fixture(QSize(80, 60), QSize(80, 60));
    VqScreenMirror &mirror = fixture.mirror;
    // Gives the mirror a picture first, so that the null picture below shows that the old one was
    // dropped.
    mirror.setSourceWidget(&fixture.source);

    // The offscreen platform has no screen picture to give.
    mirror.setSourceWidget(nullptr);

    QVERIFY(mirror.picture().isNull());
    // This grabs the mirror widget itself, which must paint black even with no picture to draw.
    QCOMPARE(centreColour(mirror.grab()), QColor(Qt::black));
}

void tst_VqScreenMirror::grabsAtTheRefreshRate_data()
{
    QTest::addColumn<QVariant>("framesPerSecond");
    QTest::addColumn<int>("intervalMs");

    // An invalid QVariant leaves the setting alone, so this row tests its default: 1000 / 8 = 125
    // ms.
    QTest::newRow("default 8") << QVariant() << 125;
    QTest::newRow("8") << QVariant(8) << 125;
    // 1000 / 30 is 33.3, cut to whole milliseconds.
    QTest::newRow("30") << QVariant(30) << 33;
    // Zero would mean a division by zero. Zero, negative rates and text that is no number all fall
    // back to 8 frames per second.
    QTest::newRow("0") << QVariant(0) << 125;
    QTest::newRow("-1") << QVariant(-1) << 125;
    QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << 125;
}

void tst_VqScreenMirror::grabsAtTheRefreshRate()
{
    QFETCH(QVariant, framesPerSecond);
    QFETCH(int, intervalMs);
    if (framesPerSecond.isValid())
        VqTestSettings::store()->mirroringRefreshRateInFramePerSecond->set(framesPerSecond);
    VqScreenMirror mirror;

    mirror.start();
    // Starting a running mirror must not add a second timer, which would double the grabbing and
    // leave one timer running after stop().
    mirror.start();

    QCOMPARE(VqTestTimers::running(&mirror).size(), 1);
    QCOMPARE(VqTestTimers::running(&mirror).first().interval, intervalMs);
    QVERIFY(mirror.isRunning());
    mirror.stop();
    QVERIFY(VqTestTimers::running(&mirror).isEmpty());
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::followsItsSourceWhileRunning()
{
    RedSourceAndMirror fixture(QSize(60, 40), QSize(60, 40));
    VqScreenMirror &mirror = fixture.mirror;
    mirror.setSourceWidget(&fixture.source);
    mirror.start();

    // Recolouring the source does not touch the picture already taken; the next tick has to fetch
    // it.
    paint(fixture.source, Qt::blue);
    QVERIFY(mirror.isRunning());
    // Fires the mirror's own timer by hand, so the test need not wait out the interval.
    VqTestTimers::fire(&mirror, VqTestTimers::running(&mirror).first().timerId);

    QCOMPARE(centreColour(mirror.picture()), QColor(Qt::blue));
    mirror.stop();
}

VQ_TEST_CLASS(tst_VqScreenMirror)
#include "tst_VqScreenMirror.moc"
