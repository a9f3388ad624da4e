// The message window: a message with the wheel stays, others fade out over 100 ticks (5 s).
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "gui/VqMessageWindow.h"
#include "gui/VqSpinningWheel.h"

#include <QAbstractEventDispatcher>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_VqMessageWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void staysFiveSecondsOnADarkBackground();
    void newMessageStartsTheFadeOver();
    void wheelStopsWhenItsMessageEnds_data();
    void wheelStopsWhenItsMessageEnds();
    void showsMarkupLiterally();
    void staysInsideItsParent();

private:
    std::unique_ptr<QWidget> m_board;
    VqMessageWindow *m_window = nullptr; // child of m_board
};

namespace tst_VqMessageWindowHelpers {
// 100 ticks of 50 ms make the 5 seconds. The interval is also how fadeTimerId() recognises the
// fade timer, so it must match the window's.
constexpr int fadeTickMs = 50;

/// The id of the window's fade timer; 0 when it does not run.
int fadeTimerId(VqMessageWindow *window)
{
    const auto timers = VqTestTimers::running(window);
    for (const QAbstractEventDispatcher::TimerInfo &timer : timers) {
        if (timer.interval == fadeTickMs)
            return timer.timerId;
    }
    return 0;
}

// The wheel counts as turning while it has a running timer of its own, whether it is visible or
// not.
bool spins(QObject *wheel)
{
    return !VqTestTimers::running(wheel).isEmpty();
}

void fadeTicks(VqMessageWindow *window, int count)
{
    const int timerId = fadeTimerId(window);
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but the caller goes
    // on.
    QVERIFY(timerId);
    VqTestTimers::fire(window, timerId, count);
}
} // namespace tst_VqMessageWindowHelpers

using namespace tst_VqMessageWindowHelpers;

void tst_VqMessageWindow::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<QWidget>();
    m_board->resize(800, 600);
    m_board->show();
    m_window = new VqMessageWindow(m_board.get());
    // Starts hidden, so that a visible window later is the work of showMessage().
    m_window->hide();
}

void tst_VqMessageWindow::cleanup()
{
    // Deletes the window along with the board. m_window must not be used again until init() sets
    // it.
    m_board.reset();
}

void tst_VqMessageWindow::staysFiveSecondsOnADarkBackground()
{
    m_window->showMessage(QStringLiteral("Import of file lesson.pdf failed: the PDF has no page."), false);
    QCOMPARE(m_window->backgroundAlpha(), 255);
    // White text needs a dark ground to be read over a grey board.
    const QImage shown = m_window->grab().toImage();
    // The pixel is taken near the left edge at half height. A grey value below 64 of 255 counts as
    // dark.
    QVERIFY(qGray(shown.pixel(8, shown.height() / 2)) < 64);

    // Full background for 90 ticks, then nine steps down, gone on the 100th.
    QList<int> alphas;
    // Runs ticks 1 to 99 one at a time, so the background is recorded after each of them.
    for (int tick = 1; tick < 100; ++tick) {
        fadeTicks(m_window, 1);
        QVERIFY2(m_window->isVisible(), qPrintable(QStringLiteral("hidden at tick %1").arg(tick)));
        alphas << m_window->backgroundAlpha();
    }
    // From tick 91 on the alpha is 25 times the ticks left: 9 * 25 = 225 at tick 91 and 25 at tick
    // 99.
    const QList<int> fading = {225, 200, 175, 150, 125, 100, 75, 50, 25};
    QCOMPARE(alphas, QList<int>(90, 255) + fading);
    fadeTicks(m_window, 1);
    QVERIFY(!m_window->isVisible());
    // The timer has to stop with the hiding, or it would keep firing on a hidden window.
    QCOMPARE(fadeTimerId(m_window), 0);
}

void tst_VqMessageWindow::newMessageStartsTheFadeOver()
{
    m_window->showMessage(QStringLiteral("Page 3 deleted"), false);
    // After 95 ticks the first message is well into its fade, with only 5 ticks left.
    fadeTicks(m_window, 95);

    m_window->showMessage(QStringLiteral("Page 4 deleted"), false);

    QCOMPARE(m_window->backgroundAlpha(), 255);
    // A fade that had merely continued would have hidden the window after 5 of these ticks.
    fadeTicks(m_window, 99);
    QVERIFY(m_window->isVisible());
    fadeTicks(m_window, 1);
    QVERIFY(!m_window->isVisible());
}

void tst_VqMessageWindow::wheelStopsWhenItsMessageEnds_data()
{
    QTest::addColumn<bool>("replacedByNotice");
    QTest::addColumn<bool>("windowVisible");

    QTest::newRow("hidden") << false << false;
    QTest::newRow("replaced by a notice") << true << true;
}

void tst_VqMessageWindow::wheelStopsWhenItsMessageEnds()
{
    QFETCH(bool, replacedByNotice);
    QFETCH(bool, windowVisible);
    auto *wheel = m_window->findChild<VqSpinningWheel *>();
    QVERIFY(wheel);
    m_window->showMessage(QStringLiteral("Importing file lesson..."), true);
    QVERIFY(wheel->isVisible());
    QVERIFY(spins(wheel));
    // With the wheel no fade timer runs, which is why such a message stays until it is hidden or
    // replaced.
    QCOMPARE(fadeTimerId(m_window), 0);

    if (replacedByNotice)
        m_window->showMessage(QStringLiteral("Import successful."), false);
    else
        m_window->hideMessage();

    QCOMPARE(m_window->isVisible(), windowVisible);
    QVERIFY(!wheel->isVisible());
    // Hiding the wheel is not enough: its timer must stop too, or it would go on waking the
    // program unseen.
    QVERIFY(!spins(wheel));
}

void tst_VqMessageWindow::showsMarkupLiterally()
{
    m_window->showMessage(QStringLiteral("<b>x</b>"), false);

    const auto *label = m_window->findChild<QLabel *>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("<b>x</b>"));
    // text() returns the raw string whatever the format, so the check above proves little alone.
    // QLabel's default AutoText would recognise the tags and show a bold x.
    QCOMPARE(label->textFormat(), Qt::PlainText);
}

void tst_VqMessageWindow::staysInsideItsParent()
{
    m_board->resize(400, 300);
    // Only 10 pixels remain to the right and below, so the window has to be moved back when the
    // message is shown.
    m_window->move(390, 290);

    m_window->showMessage(QStringLiteral("Page 3 deleted"), true);

    QVERIFY(m_board->rect().contains(m_window->geometry()));
}

VQ_TEST_CLASS(tst_VqMessageWindow)
#include "tst_VqMessageWindow.moc"
