// Delegate buttons: click and long click, progress arc, mouse transparency.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/DelegateButton.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QAbstractEventDispatcher>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTest>
#include <QTimerEvent>

#include <memory>

namespace {

/// Counts the presses that reach it.
class PressCounter final : public QGraphicsRectItem
{
public:
    explicit PressCounter(const QRectF &rect)
        : QGraphicsRectItem(rect)
    {
    }
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        // Counted before the base class runs, which ignores a press on an item that is neither
        // selectable nor movable. The count therefore says that the press was offered here, not
        // that it was kept.
        ++presses;
        QGraphicsRectItem::mousePressEvent(event);
    }
};

/// The button painted alone, as the view paints it, into an image of its size.
QImage paintedButton(DelegateButton *button)
{
    // The bounding rect starts at (0, 0), so a pixel of the image has the same coordinates as the
    // point of the button. Tests rely on this when they read single pixels.
    QImage image(button->boundingRect().size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory; without the fill, two paintings of the same button
    // could differ where nothing is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.rect = button->boundingRect().toRect();
    option.exposedRect = button->boundingRect();
    // Painting directly needs no visible view and keeps other items of the scene out of the
    // picture.
    button->paint(&painter, &option, nullptr);
    return image;
}

// Counts the timers that the object started itself with startTimer(). A QTimer registers under its
// own object, so one used by the button would not be counted. The dispatcher is that of the
// current thread, so the object has to live there.
int runningTimerCount(QObject *object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object).size();
}

} // namespace

class tst_DelegateButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void construction();
    void release_clicksOrLongClicksByTimeHeld_data();
    void release_clicksOrLongClicksByTimeHeld();
    void progressDegrees_data();
    void progressDegrees();
    void progressTimer_runsOnlyWhileHeld();
    void progressArc_drawnClockwiseFromTheTopWhileHeld();
    void transparentButton_letsPressesThrough_data();
    void transparentButton_letsPressesThrough();
    void setFileName_changesThePicture();

private:
    /// A button on the page at the origin, as the selection frame places its own.
    DelegateButton *addButton(const QString &fileName = QStringLiteral(":/images/z_layer_up.svg"));

    std::unique_ptr<VqTestBoard> m_board;
    qint64 m_nowMs = 5000; // the clock of the buttons that tests hold down
};

void tst_DelegateButton::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_DelegateButton::cleanup()
{
    m_board.reset();
}

// Without a position set, the 42 x 42 button covers (0, 0) to (42, 42) and its centre is (21, 21).
// The scene owns the button once it is added, so tests never delete it.
DelegateButton *tst_DelegateButton::addButton(const QString &fileName)
{
    auto *button = new DelegateButton(fileName, nullptr, nullptr, Qt::NoSection);
    // The qualified call goes straight to Qt's addItem(), whatever the page's class declares under
    // that name.
    m_board->page().QGraphicsScene::addItem(button);
    // The lambda reads m_nowMs at each call, so a test moves time on by changing the member,
    // without waiting.
    button->setClock([this] { return m_nowMs; });
    return button;
}

void tst_DelegateButton::construction()
{
    // Declared before the button so that it is destroyed after it: a QGraphicsItem deletes its
    // remaining children, and this child is on the stack.
    QGraphicsRectItem owner(QRectF(0, 0, 10, 10));
    const DelegateButton button(QStringLiteral(":/images/close.svg"), &owner, &owner, Qt::BottomLeftSection);

    QCOMPARE(button.type(), VqItemType::DelegateButton);
    QCOMPARE(button.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Control));
    QCOMPARE(button.cacheMode(), QGraphicsItem::NoCache);
    QCOMPARE(button.acceptedMouseButtons(), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(button.section(), int(Qt::BottomLeftSection));
    QCOMPARE(button.parentItem(), &owner);
    // The pixel positions in the progress arc test depend on this size.
    QCOMPARE(button.boundingRect(), QRectF(0, 0, 42, 42));
}

// The limit is 1200 ms and belongs to the long click: 1199 is still a click. Showing the progress
// indicator or not makes no difference to that, and a negative time counts as short.
void tst_DelegateButton::release_clicksOrLongClicksByTimeHeld_data()
{
    QTest::addColumn<bool>("progressIndicator");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("longClick");
    QTest::newRow("released at once") << true << 0 << false;
    QTest::newRow("just before a long click") << true << 1199 << false;
    QTest::newRow("exactly a long click") << true << 1200 << true;
    QTest::newRow("held long") << true << 5000 << true;
    QTest::newRow("without indicator, held long") << false << 5000 << true;
    // A time-of-day clock going back at midnight once turned such a press into a long click.
    QTest::newRow("clock a day behind the press") << true << -86400000 + 300 << false;
}

void tst_DelegateButton::release_clicksOrLongClicksByTimeHeld()
{
    QFETCH(bool, progressIndicator);
    QFETCH(int, heldMs);
    QFETCH(bool, longClick);
    DelegateButton *button = addButton();
    button->setShowProgressIndicator(progressIndicator);
    // The spies must exist before the click, since they record only what is emitted after they
    // connect.
    QSignalSpy clicks(button, &DelegateButton::clicked);
    QSignalSpy longClicks(button, &DelegateButton::longClicked);

    m_board->clickButton(button, heldMs);

    // Exactly one of the two signals comes from a press, and it comes once.
    QCOMPARE(clicks.count(), longClick ? 0 : 1);
    QCOMPARE(longClicks.count(), longClick ? 1 : 0);
    // After a long click the list is empty, and first() must not be called on it.
    if (!longClick)
        QCOMPARE(clicks.first().first().toBool(), false);
}

// A full circle takes 1200 ms, that is 0.3 degrees per millisecond, with fractions cut off: 3 ms
// give 0.9 and so 0, 1199 ms give 359.7 and so 359. The result stays within 0 to 360 for times
// before the press or after the long click.
void tst_DelegateButton::progressDegrees_data()
{
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<int>("degrees");
    QTest::newRow("before the press") << -5 << 0;
    QTest::newRow("pressed now") << 0 << 0;
    QTest::newRow("below one degree") << 3 << 0;
    QTest::newRow("half way") << 600 << 180;
    QTest::newRow("last millisecond") << 1199 << 359;
    QTest::newRow("long click") << 1200 << 360;
    QTest::newRow("held on") << 5000 << 360;
}

void tst_DelegateButton::progressDegrees()
{
    QFETCH(int, elapsedMs);
    QFETCH(int, degrees);
    QCOMPARE(DelegateButton::progressDegrees(elapsedMs), degrees);
}

void tst_DelegateButton::progressTimer_runsOnlyWhileHeld()
{
    DelegateButton *button = addButton();
    button->setShowProgressIndicator(true);
    const QPointF centre = button->sceneBoundingRect().center();

    // A release within the 300 ms: the pending start then finds the button idle.
    m_board->clickButton(button);
    // Invoked by name to stand in for the delayed start, so the test need not wait for it. Within
    // one thread the call is direct, and its effect can be checked on the next line.
    QMetaObject::invokeMethod(button, "startShowProgress");
    QCOMPARE(runningTimerCount(button), 0);

    m_board->press(centre);
    QMetaObject::invokeMethod(button, "startShowProgress");
    QCOMPARE(runningTimerCount(button), 1);
    m_board->release(centre);
    // The release has to stop the timer, or an idle button would go on ticking.
    QCOMPARE(runningTimerCount(button), 0);
}

void tst_DelegateButton::progressArc_drawnClockwiseFromTheTopWhileHeld()
{
    DelegateButton *button = addButton();
    button->setShowProgressIndicator(true);
    // The reference for pixels that the arc must leave alone, taken before the press.
    const QImage idle = paintedButton(button);
    const QPointF centre = button->sceneBoundingRect().center();

    m_board->press(centre);
    QMetaObject::invokeMethod(button, "startShowProgress");
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(button);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().interval, 37);
    // Half of the 1200 ms, so the arc spans 600 * 0.3 = 180 degrees. The clock moves before the
    // tick is sent, so tick and painting both see the new time. init() does not put it back; the
    // tests that follow need no fixed start.
    m_nowMs += 600;
    // Carries the id of the button's own timer, as a real tick would. sendEvent() delivers it at
    // once, without an event loop.
    QTimerEvent tick(timers.first().timerId);
    QCoreApplication::sendEvent(button, &tick);
    const QImage held = paintedButton(button);
    // Switched off while the button is still held, so a missing arc is due to the setting and not
    // to the release.
    button->setShowProgressIndicator(false);
    const QImage heldWithoutIndicator = paintedButton(button);
    m_board->release(centre);

    // 180 degrees from 12 o'clock clockwise, on a circle 3 pixels inside the 42 x 42 button.
    const QColor white(Qt::white);
    QCOMPARE(held.pixelColor(21, 3), white);
    QCOMPARE(held.pixelColor(39, 21), white);
    // Nine o'clock and the upper left belong to the second half of the circle. An arc running
    // counter-clockwise would colour them and miss (39, 21).
    QCOMPARE(held.pixelColor(3, 21), idle.pixelColor(3, 21));
    QCOMPARE(held.pixelColor(10, 8), idle.pixelColor(10, 8));
    QCOMPARE(heldWithoutIndicator, idle);
    QCOMPARE(paintedButton(button), idle);
}

void tst_DelegateButton::transparentButton_letsPressesThrough_data()
{
    QTest::addColumn<bool>("transparent");
    QTest::newRow("transparent: the item below gets the press") << true;
    QTest::newRow("opaque: the button keeps it") << false;
}

void tst_DelegateButton::transparentButton_letsPressesThrough()
{
    QFETCH(bool, transparent);
    auto *below = new PressCounter(QRectF(-50, -50, 150, 150));
    // Puts the counter under the button, which has the default z value 0. Its rectangle reaches
    // from (-50, -50) to (100, 100) and so covers the whole button; the scene offers a press from
    // the top item down until one accepts it.
    below->setZValue(-1);
    m_board->page().QGraphicsScene::addItem(below);
    DelegateButton *button = addButton();
    button->setTransparentToMouseEvent(transparent);
    const QPointF centre = button->sceneBoundingRect().center();

    m_board->press(centre);
    m_board->release(centre);

    QCOMPARE(below->presses, transparent ? 1 : 0);
}

void tst_DelegateButton::setFileName_changesThePicture()
{
    DelegateButton *button = addButton(QStringLiteral(":/images/z_layer_up.svg"));
    const QImage before = paintedButton(button);

    button->setFileName(QStringLiteral(":/images/z_layer_down.svg"));

    QVERIFY(paintedButton(button) != before);
    // Buttons of one picture share its renderer.
    QCOMPARE(addButton(QStringLiteral(":/images/z_layer_down.svg"))->renderer(), button->renderer());
}

VQ_TEST_CLASS(tst_DelegateButton)
#include "tst_DelegateButton.moc"
