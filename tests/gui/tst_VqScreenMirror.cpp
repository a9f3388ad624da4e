// The screen mirror: a picture of its source widget, grabbed again while it runs.
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "gui/VqScreenMirror.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QPalette>
#include <QTest>
#include <QWidget>

class tst_VqScreenMirror : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void setSourceWidgetGrabsOnce();
    void runsBetweenStartAndStop_data();
    void runsBetweenStartAndStop();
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
    QVERIFY(mirror.picture().isNull());

    mirror.setSourceWidget(&source);

    QCOMPARE(mirror.picture().size(), QSize(120, 80));
    QCOMPARE(centreColour(mirror.picture()), QColor(Qt::red));
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::runsBetweenStartAndStop_data()
{
    QTest::addColumn<QVariant>("framesPerSecond");

    QTest::newRow("default rate") << QVariant();
    QTest::newRow("25 frames a second") << QVariant(25);
    QTest::newRow("unusable rate") << QVariant(QStringLiteral("fast"));
}

void tst_VqScreenMirror::runsBetweenStartAndStop()
{
    QFETCH(QVariant, framesPerSecond);
    VqTestSettings::store()->mirroringRefreshRateInFramePerSecond->set(framesPerSecond);
    VqScreenMirror mirror;

    mirror.start();
    QVERIFY(mirror.isRunning());
    mirror.start();
    QVERIFY(mirror.isRunning());

    mirror.stop();
    QVERIFY(!mirror.isRunning());
}

void tst_VqScreenMirror::followsItsSourceWhileRunning()
{
    QWidget source;
    source.resize(60, 40);
    paint(source, Qt::red);
    VqScreenMirror mirror;
    mirror.setSourceWidget(&source);
    mirror.start();

    paint(source, Qt::blue);

    QTRY_COMPARE(centreColour(mirror.picture()), QColor(Qt::blue));
    mirror.stop();
}

VQ_TEST_CLASS(tst_VqScreenMirror)
#include "tst_VqScreenMirror.moc"
