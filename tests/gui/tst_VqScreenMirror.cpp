// The screen mirror: a picture of its source widget (else of the control
// screen), fitted into the mirror and grabbed again at the refresh rate.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "gui/VqScreenMirror.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>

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
QColor centreColour(const QPixmap &picture)
{
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

void paint(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QList<QAbstractEventDispatcher::TimerInfo> mirrorTimers(QObject *mirror)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(mirror);
}
} // namespace tst_VqScreenMirrorHelpers

using namespace tst_VqScreenMirrorHelpers;

void tst_VqScreenMirror::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqScreenMirror::cleanup()
{
    VqTestSettings::store()->mirroringRefreshRateInFramePerSecond->reset();
}

void tst_VqScreenMirror::setSourceWidgetGrabsOnce()
{
    QWidget source;
    source.resize(120, 80);
    paint(source, Qt::red);
    VqScreenMirror mirror;
    mirror.resize(120, 80);
    QVERIFY(mirror.picture().isNull());

    mirror.setSourceWidget(&source);

    QCOMPARE(mirror.picture().size(), QSize(120, 80));
    QCOMPARE(centreColour(mirror.picture()), QColor(Qt::red));
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::showsItsSourceLetterboxed()
{
    QWidget source;
    source.resize(200, 100);
    paint(source, Qt::red);
    VqScreenMirror mirror;
    mirror.resize(100, 100);

    mirror.setSourceWidget(&source);

    QCOMPARE(mirror.picture().size(), QSize(100, 50));
    const QImage shown = mirror.grab().toImage();
    QCOMPARE(shown.pixelColor(50, 10), QColor(Qt::black));
    QCOMPARE(shown.pixelColor(50, 50), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(50, 90), QColor(Qt::black));
}

void tst_VqScreenMirror::withoutSourceOffscreenShowsBlack()
{
    QWidget source;
    paint(source, Qt::red);
    VqScreenMirror mirror;
    mirror.resize(80, 60);
    mirror.setSourceWidget(&source);

    // The offscreen platform has no screen picture to give.
    mirror.setSourceWidget(nullptr);

    QVERIFY(mirror.picture().isNull());
    QCOMPARE(centreColour(mirror.grab()), QColor(Qt::black));
}

void tst_VqScreenMirror::grabsAtTheRefreshRate_data()
{
    QTest::addColumn<QVariant>("framesPerSecond");
    QTest::addColumn<int>("intervalMs");

    QTest::newRow("default 8") << QVariant() << 125;
    QTest::newRow("8") << QVariant(8) << 125;
    QTest::newRow("30") << QVariant(30) << 33;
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
    mirror.start();

    QCOMPARE(mirrorTimers(&mirror).size(), 1);
    QCOMPARE(mirrorTimers(&mirror).first().interval, intervalMs);
    QVERIFY(mirror.isRunning());
    mirror.stop();
    QVERIFY(mirrorTimers(&mirror).isEmpty());
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::followsItsSourceWhileRunning()
{
    QWidget source;
    source.resize(60, 40);
    paint(source, Qt::red);
    VqScreenMirror mirror;
    mirror.resize(60, 40);
    mirror.setSourceWidget(&source);
    mirror.start();

    paint(source, Qt::blue);
    QVERIFY(mirror.isRunning());
    QTimerEvent tick(mirrorTimers(&mirror).first().timerId);
    QCoreApplication::sendEvent(&mirror, &tick);

    QCOMPARE(centreColour(mirror.picture()), QColor(Qt::blue));
    mirror.stop();
}

VQ_TEST_CLASS(tst_VqScreenMirror)
#include "tst_VqScreenMirror.moc"
