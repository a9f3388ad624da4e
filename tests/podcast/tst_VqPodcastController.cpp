// A podcast recording driven as the presenter drives it, through the record
// and pause buttons, with a test encoder: its states, what the encoder is
// told, the size and bit rate chosen, the file names and the failures.
#include "podcast/VqPodcastFixture.h"
#include "podcast/VqPublishingDialogAnswer.h"

#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "podcast/VqIntranetPodcastPublishingDialog.h"
#include "podcast/VqPodcastController.h"
#include "podcast/VqPodcastRecordingPalette.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqMainWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

using State = VqPodcastController::RecordingState;

// Each test presses the record and pause buttons on a fresh fixture, moves its clock by hand and
// compares what the test encoder noted with what the controller and window show.
class tst_VqPodcastController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void failedStartLeavesTheRecordingStopped_data();
    void failedStartLeavesTheRecordingStopped();
    void recordingRunsThroughItsStates();
    void videoSizeFitsTheControlView_data();
    void videoSizeFitsTheControlView();
    void fittedSizeKeepsTheAspectInMultiplesOfFour_data();
    void fittedSizeKeepsTheAspectInMultiplesOfFour();
    void recordingsAreNamedAfreshInThePodcastFolder();
    void publishedRecordingIsNamedAfterTimeAndComputer();
    void encoderErrorIsShown();

private:
    VqPodcastController &controller() { return m_fixture->controller(); }
    VqTestVideoEncoder::Record &record() { return m_fixture->record(); }
    QString lastMessage() { return m_fixture->board().applicationController().lastMessage(); }
    /// The id of the controller's one running timer of interval ms; 0 when none.
    int runningTimer(int intervalMs);
    // Makes a one-second recording: the first press starts it and the second stops it.
    void recordOnce();

    std::unique_ptr<VqPodcastFixture> m_fixture;
};

// The warning rule is set before the fixture so that it covers building the board and controller
// too. isReady is checked here because every test needs the board.
void tst_VqPodcastController::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqPodcastFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqPodcastController::cleanup()
{
    m_fixture.reset();
}

// Finds the timer by its interval among those running on the controller. Qt never gives a timer
// the id 0, so callers can test the result with QVERIFY.
int tst_VqPodcastController::runningTimer(int intervalMs)
{
    const auto timers = VqTestTimers::running(&controller());
    for (const auto &timer : timers) {
        if (timer.interval == intervalMs)
            return timer.timerId;
    }
    return 0;
}

void tst_VqPodcastController::recordOnce()
{
    m_fixture->pressRecord();
    m_fixture->advanceClock(1000);
    m_fixture->pressRecord();
}

// The two points where a start can fail: the factory returns no encoder, or the encoder exists and
// its start returns false. Each has its own message.
void tst_VqPodcastController::failedStartLeavesTheRecordingStopped_data()
{
    QTest::addColumn<bool>("encoderMade");
    QTest::addColumn<QString>("message");
    QTest::newRow("no encoder") << false << QStringLiteral("No Podcast encoder available ...");
    QTest::newRow("encoder does not start") << true << QStringLiteral("Failed to start encoder ...");
}

// A failed start must leave no trace: no state change is signalled, the record button is unchecked
// again, no timer runs and no frame is taken.
void tst_VqPodcastController::failedStartLeavesTheRecordingStopped()
{
    QFETCH(bool, encoderMade);
    QFETCH(QString, message);
    if (!encoderMade)
        controller().setEncoderFactory([](QObject *) { return nullptr; });
    // Matters only for the row with an encoder; without one, nothing reads the flag.
    record().startSucceeds = false;
    QSignalSpy states(&controller(), &VqPodcastController::recordingStateChanged);

    m_fixture->pressRecord();
    QCOMPARE(lastMessage(), message);
    QCOMPARE(controller().recordingState(), State::Stopped);
    QCOMPARE(states.count(), 0);
    QVERIFY(!m_fixture->board().window().actionPodcastRecord->isChecked());
    QVERIFY2(VqTestTimers::running(&controller()).isEmpty(), "a timer runs after the failed start");
    QVERIFY(record().frames.isEmpty());

    // The next press tries again.
    m_fixture->pressRecord();
    QCOMPARE(lastMessage(), message);
    QVERIFY(VqTestTimers::running(&controller()).isEmpty());
}

// Follows one recording through start, pause, resume and stop. The clock goes from 40,000 to
// 105,000 at the pause, 110,000 at the resume and 110,500 at the stop. Taking off the 40,000
// before the start and the 5,000 paused leaves 65,500 ms, the last timestamp.
void tst_VqPodcastController::recordingRunsThroughItsStates()
{
    VqMainWindow &window = m_fixture->board().window();
    QSignalSpy states(&controller(), &VqPodcastController::recordingStateChanged);
    QSignalSpy progress(&controller(), &VqPodcastController::recordingProgressChanged);
    m_fixture->advanceClock(40000); // the clock does not start at a recording's start

    m_fixture->pressRecord();
    QCOMPARE(controller().recordingState(), State::Recording);
    QCOMPARE(record().framesPerSecond, 10);
    QVERIFY(record().recordAudio);
    QCOMPARE(record().audioDevice, QString());
    // The first frame is taken during the press itself, at time 0, without waiting for a timer.
    QCOMPARE(record().frames.size(), 1);
    QCOMPARE(record().frames.first().timestampMs, 0L);
    QCOMPARE(record().frames.first().image.size(), controller().videoSize());
    QVERIFY(window.actionPodcastPause->isEnabled());
    QVERIFY(!window.actionPodcastConfig->isEnabled());

    // Fired by hand below, so that progress follows the fixture's clock and not real time.
    const int progressTimer = runningTimer(100);
    QVERIFY(progressTimer);
    m_fixture->advanceClock(65000);
    VqTestTimers::fire(&controller(), progressTimer);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.last().first().toLongLong(), 65000);
    auto *time = controller().recordingPalette()->findChild<QLabel *>(QStringLiteral("vqPodcastTime"));
    // 65,000 ms is one minute and five seconds; two spaces pad the minutes.
    QCOMPARE(time->text(), QStringLiteral("  1:05"));

    m_fixture->pressPause();
    QCOMPARE(controller().recordingState(), State::Paused);
    m_fixture->advanceClock(5000);
    // The timer id from before the pause is fired again. The progress count stays at 1, so a
    // paused recording reports nothing.
    VqTestTimers::fire(&controller(), progressTimer);
    QCOMPARE(progress.count(), 1);

    m_fixture->pressPause();
    QCOMPARE(controller().recordingState(), State::Recording);
    m_fixture->advanceClock(500);
    m_fixture->pressRecord();
    QCOMPARE(controller().recordingState(), State::Stopped);
    // Stopping and Stopped both arrive within the last press, because the test encoder emits
    // encodingFinished before its stop returns.
    QCOMPARE(states.count(), 5);
    QList<State> seen;
    for (const QList<QVariant> &change : std::as_const(states))
        seen << change.first().value<State>();
    QCOMPARE(seen, (QList<State>{State::Recording, State::Paused, State::Recording, State::Stopping, State::Stopped}));
    QCOMPARE(record().calls, (QStringList{"start", "pause", "unpause", "stop"}));
    // First frame, the frame before the pause and after it (the pause's 5 s
    // left out), and the last frame at the stop.
    QList<long> times;
    for (const auto &frame : std::as_const(record().frames))
        times << frame.timestampMs;
    QCOMPARE(times, (QList<long>{0, 65000, 65000, 65500}));
    QCOMPARE(lastMessage(), QStringLiteral("Podcast created on your desktop ..."));
    QVERIFY(!window.actionPodcastRecord->isChecked());
    QVERIFY(window.actionPodcastConfig->isEnabled());
    QVERIFY(VqTestTimers::running(&controller()).isEmpty());
}

// With a 1600x900 view, the width sets the scale: 640 gives a height of 640 * 900 / 1600 = 360,
// and 1024 gives 576. Full keeps the view's size. The bit rate falls with the choice: 425,000 for
// Small, 850,000 for Medium and 1,700,000 for Full.
void tst_VqPodcastController::videoSizeFitsTheControlView_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("bitsPerSecond");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Small") << QStringLiteral("Small") << QSize(640, 360) << 1700000 / 4 << QStringLiteral("Small");
    QTest::newRow("Medium") << QStringLiteral("Medium") << QSize(1024, 576) << 1700000 / 2 << QStringLiteral("Medium");
    QTest::newRow("Full") << QStringLiteral("Full") << QSize(1600, 900) << 1700000 << QStringLiteral("Full");
}

void tst_VqPodcastController::videoSizeFitsTheControlView()
{
    QFETCH(QString, size);
    QFETCH(QSize, frame);
    QFETCH(int, bitsPerSecond);
    QFETCH(QString, stored);
    // The expected frames are worked out from exactly this view size, so the test stops here if
    // the window cannot reach it.
    QVERIFY(m_fixture->resizeControlView(QSize(1600, 900)));
    QAction *choice = m_fixture->menuAction(size);
    QVERIFY(choice);
    // The choice must be made before recording starts, since the encoder is given its size and bit
    // rate at start. It is stored in the settings at once.
    choice->trigger();
    QCOMPARE(VqSettings::instance()->podcastVideoSize->get().toString(), stored);

    m_fixture->pressRecord();
    QCOMPARE(record().videoSize, frame);
    QCOMPARE(record().framesPerSecond, 10);
    QCOMPARE(record().bitsPerSecond, bitsPerSecond);
    // The image has to match the size announced to the encoder. The test ends with the recording
    // still running, and cleanup takes the controller down in that state.
    QCOMPARE(record().frames.first().image.size(), frame);
}

// The view is scaled to fit inside the requested box, then each side is cut to a multiple of four.
// For 1366x705 in 1024x768 the height is 1024 * 705 / 1366 = 528.5, cut to 528. A square view in
// 640x480 is bound by the height, giving 480x480. 1023x767 becomes 1020x764 (4 * 255 and 4 * 191).
void tst_VqPodcastController::fittedSizeKeepsTheAspectInMultiplesOfFour_data()
{
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("frame");
    QTest::newRow("wide view, Medium") << QSize(1600, 900) << QSize(1024, 768) << QSize(1024, 576);
    QTest::newRow("height rounded down") << QSize(1366, 705) << QSize(1024, 768) << QSize(1024, 528);
    QTest::newRow("square view, Small") << QSize(1000, 1000) << QSize(640, 480) << QSize(480, 480);
    QTest::newRow("odd full size") << QSize(1023, 767) << QSize(1023, 767) << QSize(1020, 764);
}

// fittedVideoSize is static and works on the two sizes alone, so odd views can be tried without
// resizing a window.
void tst_VqPodcastController::fittedSizeKeepsTheAspectInMultiplesOfFour()
{
    QFETCH(QSize, view);
    QFETCH(QSize, requested);
    QFETCH(QSize, frame);
    QCOMPARE(VqPodcastController::fittedVideoSize(view, requested), frame);
}

// The fixture emptied the folder, so the first recording gets the plain name. The test encoder
// creates that file at start, the name is then taken, and the second recording gets the number 1.
void tst_VqPodcastController::recordingsAreNamedAfreshInThePodcastFolder()
{
    const QString folder = VqPodcastFixture::podcastFolder();
    QVERIFY(QFileInfo(folder).isDir());
    recordOnce();
    recordOnce();
    QCOMPARE(record().fileNames, (QStringList{folder + QStringLiteral("/Veltro Cast.wmv"),
                                              folder + QStringLiteral("/Veltro Cast 1.wmv")}));
}

// With publishing switched on, the file name is built from 14 digits and the computer's name, and
// the finished recording is passed on with its path and length.
void tst_VqPodcastController::publishedRecordingIsNamedAfterTimeAndComputer()
{
    QSignalSpy published(&controller(), &VqPodcastController::podcastPublishRequested);
    m_fixture->menuAction(QStringLiteral("Publish to Intranet"))->trigger();
    QVERIFY(VqSettings::instance()->intranetPodcastPublishToIntranet->get().toBool());
    QString proposedTitle;
    // The callback only reads the proposed title and leaves the dialog open; the helper then
    // cancels it, so nothing is published.
    VqPublishingDialogAnswer::whenTheDialogShows(this, [&](VqIntranetPodcastPublishingDialog &dialog) {
        proposedTitle = dialog.title->text();
    });
    m_fixture->pressRecord();
    m_fixture->advanceClock(20000);
    // This press stops the recording and also runs the publishing dialog, so the checks below need
    // no wait. The dialog's answer must therefore be armed before it.
    m_fixture->pressRecord();

    // The computer's name is escaped because a character such as a dot would otherwise act as a
    // pattern.
    const QRegularExpression name(QStringLiteral("^Podcast-\\d{14}-%1\\.wmv$")
                                      .arg(QRegularExpression::escape(VqPlatformUtils::computerName())));
    const QString fileName = record().fileName;
    QVERIFY2(name.match(QFileInfo(fileName).fileName()).hasMatch(), qPrintable(fileName));
    QCOMPARE(published.count(), 1);
    QCOMPARE(published.first().at(0).toString(), fileName);
    QCOMPARE(published.first().at(1).toLongLong(), 20000);
    // The publisher asked for the description of that file.
    QCOMPARE(proposedTitle, QFileInfo(fileName).completeBaseName());
}

// Publishing is switched on so that the zero count at the end means something: a recording whose
// encoder reports failure is not offered for publication.
void tst_VqPodcastController::encoderErrorIsShown()
{
    QSignalSpy published(&controller(), &VqPodcastController::podcastPublishRequested);
    m_fixture->menuAction(QStringLiteral("Publish to Intranet"))->trigger();
    // Set before recording, since the encoder reads the result when it is stopped and the text
    // when it is asked for its last error.
    record().finishesOk = false;
    record().errorMessage = QStringLiteral("Unable to write video frame");
    // The controller's side logs the encoder's text as a warning; without this line, init's rule
    // would fail the test.
    QTest::ignoreMessage(QtWarningMsg, "Unable to write video frame");
    recordOnce();
    QCOMPARE(lastMessage(), QStringLiteral("Podcast recording error (Unable to write video frame)"));
    // The failure still ends in Stopped, so the controller does not hang in Stopping.
    QCOMPARE(controller().recordingState(), State::Stopped);
    QCOMPARE(published.count(), 0);
}

VQ_TEST_CLASS(tst_VqPodcastController)
#include "tst_VqPodcastController.moc"
