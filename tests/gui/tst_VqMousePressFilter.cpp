// The press-and-hold filter: a press held still for a second becomes one double-click.
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "gui/VqMousePressFilter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace tst_VqMousePressFilterHelpers {
// One mouse event of a scripted gesture. It carries no time: the steps are sent one after another,
// and the hold ends when holdElapses() is called.
struct Step
{
    QEvent::Type type;
    QPoint pos; // widget and global alike
};

/// Records the double-clicks it receives.
class DoubleClickTarget final : public QWidget
{
public:
    QList<QPoint> doubleClicks;
    // Stays NoButton until a double-click arrives.
    Qt::MouseButton lastButton = Qt::NoButton;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        doubleClicks << event->position().toPoint();
        lastButton = event->button();
    }
};

// Delivers the event synchronously through sendEvent(), so that event filters installed on the
// target see it before the target does.
void send(QObject *target, const Step &step)
{
    // The buttons still down after the event: none once the button is released, the left one
    // during a press or a move.
    const Qt::MouseButtons held = step.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // A move is caused by no button, so it reports NoButton here although the left one is held.
    const Qt::MouseButton button = step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(step.type, step.pos, step.pos, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

/// The hold's second ends now, as the filter's timer would end it.
void holdElapses(VqMousePressFilter &filter)
{
    auto *hold = filter.findChild<QTimer *>();
    // The timer must still run even in the rows that release or move first, so those rows test
    // what the filter does when the hold ends. A failure here returns from this helper only, not
    // from the calling test.
    QVERIFY(hold && hold->isActive());
    VqTestTimers::fire(hold, hold->timerId());
    // Delivers a double-click that the filter has posted rather than sent, before the caller
    // compares results.
    QCoreApplication::sendPostedEvents();
}
} // namespace tst_VqMousePressFilterHelpers

using namespace tst_VqMousePressFilterHelpers;
// Makes Step known to the meta-type system used for test data columns; the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(tst_VqMousePressFilterHelpers::Step)

class tst_VqMousePressFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void holdGivesDoubleClick_data();
    void holdGivesDoubleClick();
    void pressedObjectDeletedDuringTheHoldGetsNothing();
};

void tst_VqMousePressFilter::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqMousePressFilter::holdGivesDoubleClick_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QList<QPoint>>("doubleClicks");

    // Taken from the running application, so the two rows around the limit follow its setting.
    // With a distance of 10, the move to (60, 50) is still a hold and the one to (60, 51) is not.
    const int dragDistance = QApplication::startDragDistance();
    const QPoint press(50, 50);
    QTest::newRow("held still for a second") << QList<Step>{{QEvent::MouseButtonPress, press}}
                                             << QList<QPoint>{press};
    QTest::newRow("wobble within the drag distance")
        << QList<Step>{{QEvent::MouseButtonPress, press}, {QEvent::MouseMove, press + QPoint(dragDistance, 0)}}
        << QList<QPoint>{press};
    QTest::newRow("moved beyond the drag distance")
        << QList<Step>{{QEvent::MouseButtonPress, press}, {QEvent::MouseMove, press + QPoint(dragDistance, 1)}}
        << QList<QPoint>{};
    QTest::newRow("released at 900 ms")
        << QList<Step>{{QEvent::MouseButtonPress, press}, {QEvent::MouseButtonRelease, press}}
        << QList<QPoint>{};
    // The first press at (10, 10) must leave nothing behind: one double-click, at (50, 50).
    QTest::newRow("released, then held again elsewhere")
        << QList<Step>{{QEvent::MouseButtonPress, QPoint(10, 10)},
                       {QEvent::MouseButtonRelease, QPoint(10, 10)},
                       {QEvent::MouseButtonPress, press}}
        << QList<QPoint>{press};
}

void tst_VqMousePressFilter::holdGivesDoubleClick()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QList<QPoint>, doubleClicks);
    DoubleClickTarget target;
    VqMousePressFilter filter;
    target.installEventFilter(&filter);

    for (const Step &step : steps)
        send(&target, step);
    holdElapses(filter);

    QCOMPARE(target.doubleClicks, doubleClicks);
    // With no double-click expected there is no button to compare.
    if (!doubleClicks.isEmpty())
        QCOMPARE(target.lastButton, Qt::LeftButton);
}

void tst_VqMousePressFilter::pressedObjectDeletedDuringTheHoldGetsNothing()
{
    VqMousePressFilter filter;
    // On the heap so that it can be destroyed in mid-hold, while the filter and its running timer
    // live on.
    auto target = std::make_unique<DoubleClickTarget>();
    target->installEventFilter(&filter);
    send(target.get(), {QEvent::MouseButtonPress, QPoint(5, 5)});

    target.reset();

    // The double-click has nowhere to go; posting it to the deleted object would crash.
    holdElapses(filter);
}

VQ_TEST_CLASS(tst_VqMousePressFilter)
#include "tst_VqMousePressFilter.moc"
