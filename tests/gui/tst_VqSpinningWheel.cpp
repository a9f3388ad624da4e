// The spinning wheel: one animation timer, one spoke further per tick.
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "gui/VqSpinningWheel.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QTest>

// The wheel is not shown; its state is judged by comparing whole painted images.
class tst_VqSpinningWheel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startingTwiceRunsOneTimer();
    void turnsOneSpokePerTick();
};

namespace tst_VqSpinningWheelHelpers {
QImage painted(VqSpinningWheel &wheel)
{
    return wheel.grab().toImage();
}

// Needs a started wheel. A failed check leaves this helper only, so the calling test goes on to
// its own comparisons.
void spinTicks(VqSpinningWheel &wheel, int count)
{
    const QList<QAbstractEventDispatcher::TimerInfo> running = VqTestTimers::running(&wheel);
    QVERIFY(!running.isEmpty());
    VqTestTimers::fire(&wheel, running.first().timerId, count);
}
} // namespace tst_VqSpinningWheelHelpers

using namespace tst_VqSpinningWheelHelpers;

void tst_VqSpinningWheel::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqSpinningWheel::startingTwiceRunsOneTimer()
{
    VqSpinningWheel wheel;
    QCOMPARE(wheel.sizeHint(), QSize(16, 16));

    wheel.startAnimation();
    // The second start must not add a timer, or the wheel would turn at twice the speed and one
    // timer would survive stopAnimation().
    wheel.startAnimation();

    QCOMPARE(VqTestTimers::running(&wheel).size(), 1);
    // In milliseconds; twelve ticks of 42 ms make a full turn in about half a second.
    QCOMPARE(VqTestTimers::running(&wheel).first().interval, 42);
    wheel.stopAnimation();
    QVERIFY(VqTestTimers::running(&wheel).isEmpty());
}

void tst_VqSpinningWheel::turnsOneSpokePerTick()
{
    VqSpinningWheel wheel;
    wheel.resize(32, 32);
    wheel.startAnimation();
    const QImage start = painted(wheel);

    spinTicks(wheel, 1);
    const QImage oneStep = painted(wheel);
    // One step was taken above, so eleven more make twelve.
    spinTicks(wheel, 11);

    // Without this check, a wheel that never turns would also pass the comparison with the start
    // image.
    QVERIFY(oneStep != start);
    QCOMPARE(painted(wheel), start); // twelve steps: a full turn
}

VQ_TEST_CLASS(tst_VqSpinningWheel)
#include "tst_VqSpinningWheel.moc"
