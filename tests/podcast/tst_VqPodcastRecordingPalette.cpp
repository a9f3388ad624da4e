// The recording palette as the presenter sees it: the time recorded, the
// podcast actions in each recording state, its settings menu and the level bar.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "podcast/VqPodcastController.h"
#include "podcast/VqPodcastRecordingPalette.h"
#include "podcast/VqVuMeter.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <memory>

using State = VqPodcastController::RecordingState;

// Feeds times and states straight to the palette and reads back what the user sees: the time
// label, the window's podcast actions and the settings menu. No recording runs, so the results
// depend on the test data alone. The level bar is tested on a meter of its own, painted into an
// image. For each data row init() resets the settings, then builds the window, the controller and
// the palette in that order, and cleanup() takes them down beginning with the controller.
class tst_VqPodcastRecordingPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void timeShowsMinutesAndSeconds_data();
    void timeShowsMinutesAndSeconds();
    void actionsFollowTheRecordingState_data();
    void actionsFollowTheRecordingState();
    void settingsMenuOffersInputSizeAndPublishing();
    void levelBarGrowsFromTheBottom_data();
    void levelBarGrowsFromTheBottom();

private:
    VqMainWindow *window() { return m_window->window(); }

    // Declared ahead of m_controller: members are destroyed in reverse order, so the controller
    // goes first even if cleanup() did not run.
    std::unique_ptr<VqTestMainWindow> m_window;
    std::unique_ptr<VqPodcastController> m_controller;
    VqPodcastRecordingPalette *m_palette = nullptr; // the window's child
};

void tst_VqPodcastRecordingPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Reset before the controller and the palette exist: values left over from elsewhere would
    // move the ticks that the menu test expects.
    VqSettings::instance()->podcastVideoSize->reset();
    VqSettings::instance()->podcastAudioRecordingDevice->reset();
    VqSettings::instance()->intranetPodcastPublishToIntranet->reset();
    m_window = std::make_unique<VqTestMainWindow>();
    // Set before the controller is built and cleared after it is gone, so the global pointer is
    // valid for the controller's whole life.
    VqApplication::mainWindow = window();
    m_controller = std::make_unique<VqPodcastController>();
    m_palette = new VqPodcastRecordingPalette(m_controller.get(), window());
}

void tst_VqPodcastRecordingPalette::cleanup()
{
    m_controller.reset();
    VqApplication::mainWindow = nullptr;
    // The palette goes with its parent window, so m_palette must not be used from here until
    // init() sets it again.
    m_window.reset();
}

// Minutes are padded to three places and seconds to two, which keeps the text six characters wide.
// Part seconds are cut, not rounded: 59999 ms is 59.999 s and shows 0:59.
void tst_VqPodcastRecordingPalette::timeShowsMinutesAndSeconds_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(0) << QStringLiteral("  0:00");
    QTest::newRow("a minute and 5 s") << qint64(65000) << QStringLiteral("  1:05");
    QTest::newRow("just under a minute") << qint64(59999) << QStringLiteral("  0:59");
    QTest::newRow("100 minutes fill the width") << qint64(6000000) << QStringLiteral("100:00");
}

void tst_VqPodcastRecordingPalette::timeShowsMinutesAndSeconds()
{
    QFETCH(qint64, ms);
    QFETCH(QString, shown);
    // Found by its object name: if the palette names it otherwise, this is null and the test ends
    // at the check below.
    auto *label = m_palette->findChild<QLabel *>(QStringLiteral("vqPodcastTime"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("  0:00"));
    m_palette->recordingProgressChanged(ms);
    QCOMPARE(label->text(), shown);
}

// Each row plays a sequence of states and looks at its end, because a state alone does not settle
// the checks: Stopping keeps whatever Recording and Paused had set.
void tst_VqPodcastRecordingPalette::actionsFollowTheRecordingState_data()
{
    QTest::addColumn<QList<State>>("states");
    QTest::addColumn<bool>("recordChecked");
    QTest::addColumn<bool>("recordEnabled");
    QTest::addColumn<bool>("pauseChecked");
    QTest::addColumn<bool>("pauseEnabled");
    // True in the last row only: the settings stay closed from the start of a recording until it
    // has stopped.
    QTest::addColumn<bool>("settingsEnabled");
    QTest::newRow("recording") << QList<State>{State::Recording} << true << true << false << true << false;
    QTest::newRow("paused") << QList<State>{State::Recording, State::Paused} << true << true << true << true << false;
    QTest::newRow("stopping keeps the checks")
        << QList<State>{State::Recording, State::Paused, State::Stopping} << true << false << true << false << false;
    QTest::newRow("stopped again") << QList<State>{State::Recording, State::Paused, State::Stopping, State::Stopped}
                                   << false << true << false << false << true;
}

void tst_VqPodcastRecordingPalette::actionsFollowTheRecordingState()
{
    QFETCH(QList<State>, states);
    QFETCH(bool, recordChecked);
    QFETCH(bool, recordEnabled);
    QFETCH(bool, pauseChecked);
    QFETCH(bool, pauseEnabled);
    QFETCH(bool, settingsEnabled);
    for (State state : states)
        m_palette->recordingStateChanged(state);
    // The palette works on the window's own actions, so the outcome is read from the window.
    QCOMPARE(window()->actionPodcastRecord->isChecked(), recordChecked);
    QCOMPARE(window()->actionPodcastRecord->isEnabled(), recordEnabled);
    QCOMPARE(window()->actionPodcastPause->isChecked(), pauseChecked);
    QCOMPARE(window()->actionPodcastPause->isEnabled(), pauseEnabled);
    QCOMPARE(window()->actionPodcastConfig->isEnabled(), settingsEnabled);
}

// Writes the menu down as strings, a dash for a separator and a star after a checked entry, so
// that order, groups and ticks are compared in one go.
void tst_VqPodcastRecordingPalette::settingsMenuOffersInputSizeAndPublishing()
{
    auto *button = m_palette->findChild<QToolButton *>(QStringLiteral("vqButtonMenu"));
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), window()->actionPodcastConfig);
    QVERIFY(button->menu());
    // The machine's microphones follow the first two entries: they vary.
    const QList<QAction *> microphones = m_controller->audioRecordingActions().mid(2);
    QStringList entries;
    const QList<QAction *> actions = button->menu()->actions();
    for (QAction *action : actions) {
        // Compared by pointer and not by text, which needs the menu to hold the controller's own
        // action objects. A microphone named like a fixed entry is still left out.
        if (microphones.contains(action))
            continue;
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else
            entries << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
    }
    // The stars stand at the default input and at Medium because init() reset those settings.
    QCOMPARE(entries, (QStringList{QStringLiteral("No Audio Recording"), QStringLiteral("Default Audio Input *"),
                                   QStringLiteral("-"), QStringLiteral("Small"), QStringLiteral("Medium *"),
                                   QStringLiteral("Full"), QStringLiteral("-"), QStringLiteral("Publish to Intranet")}));
}

// In a meter 32 rows high the bar can fill rows 4 to 27, 24 in all. Level 128 gives 128 * 24 / 255
// = 12.05, so 12 rows, and the top is 28 - 12 = 16. Level 1 gives 0.09, so none.
void tst_VqPodcastRecordingPalette::levelBarGrowsFromTheBottom_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("top");    // first light row
    QTest::addColumn<int>("height"); // light rows
    QTest::newRow("full") << 255 << 4 << 24;
    QTest::newRow("half") << 128 << 16 << 12;
    QTest::newRow("too low for a pixel") << 1 << 28 << 0;
}

void tst_VqPodcastRecordingPalette::levelBarGrowsFromTheBottom()
{
    QFETCH(int, level);
    QFETCH(int, top);
    QFETCH(int, height);
    VqVuMeter meter;
    meter.resize(6, 32);
    meter.setLevel(uchar(level));
    QImage picture(meter.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    // DrawChildren alone leaves out the widget's window background, so rows the meter does not
    // paint keep the black fill.
    meter.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < picture.height(); ++y) {
        // Rows count downwards, so level 128 lights rows 16 to 27. With a height of 0 no row meets
        // both conditions.
        const bool lit = y >= top && y < top + height;
        // Column 3 lies in the middle of the 6 pixels. Going through all rows catches a bar that
        // is too long as well as one too short.
        QCOMPARE(picture.pixelColor(3, y), lit ? QColor(241, 241, 241) : QColor(Qt::black));
    }
}

VQ_TEST_CLASS(tst_VqPodcastRecordingPalette)
#include "tst_VqPodcastRecordingPalette.moc"
