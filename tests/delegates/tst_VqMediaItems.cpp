// Audio and video items: sizes, playback, mute, page changes, errors, and
// their tool bar with the seek bar and its time display.
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"

#include "delegates/DelegateButton.h"
#include "delegates/DelegateMediaControl.h"
#include "delegates/MediaTimer.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsMediaItemDelegate.h"
#include "delegates/VqGraphicsToolBarItem.h"
#include "delegates/VqGraphicsVideoItem.h"

#include "scene/VqGraphicsScene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsVideoItem>
#include <QMetaObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace MediaItemsTest {
// An upper limit for each wait, not a delay: the waits return as soon as their condition holds.
constexpr int loadTimeoutMs = 20000;

// Waits until the player has the media and its duration is known. False means that no status
// change came within the time limit, or that the duration stayed 0.
bool waitForLoad(VqGraphicsMediaItem *item)
{
    const auto loaded = [item] {
        const QMediaPlayer::MediaStatus status = item->player()->mediaStatus();
        return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
    };
    QSignalSpy statusChanges(item->player(), &QMediaPlayer::mediaStatusChanged);
    while (!loaded()) {
        // Each status change wakes the wait and the state is checked again, with a fresh time
        // limit. Media that fails to load stops changing its status, so it ends here after one
        // full wait.
        if (!statusChanges.wait(loadTimeoutMs))
            return false;
    }
    // The duration can arrive later than the loaded status, and the seek test divides it, so being
    // loaded isn't enough.
    return item->mediaDuration() > 0 || QTest::qWaitFor([item] { return item->mediaDuration() > 0; },
                                                        loadTimeoutMs);
}

/// A seek bar 200 x 26, laid out, on a tool bar 26 high; no media item.
struct LaidOutControl
{
    // The null stands for the media item, which lets the geometry be tested without a player.
    LaidOutControl()
        : bar(0, 0, 300, 26)
        , control(nullptr, &bar)
    {
        // With a pen, the bounding rectangle grows by half its width on every side; without one,
        // the bar is exactly 26 high.
        bar.setPen(Qt::NoPen);
        control.setRect(0, 0, 200, 26);
        // The layout is worked out from the rectangle, so this has to come after setRect().
        control.updateLayout();
    }

    // The control is given the bar's address, so the bar must be made first and destroyed last.
    // The order of these two members ensures that.
    QGraphicsRectItem bar;
    DelegateMediaControl control;
};

// Playback states change asynchronously, so tests wait here after a command instead of comparing
// at once.
bool waitForState(VqGraphicsMediaItem *item, QMediaPlayer::PlaybackState state)
{
    return QTest::qWaitFor([item, state] { return item->playbackState() == state; }, loadTimeoutMs);
}
} // namespace MediaItemsTest

using namespace MediaItemsTest;

// Playback tests run real media files from a temporary document through the item's player and wait
// for its answers. Tests of the seek bar and time display need only geometry and use
// LaidOutControl or a bare MediaTimer, with expected numbers that follow from a 200 x 26 control.
class tst_VqMediaItems : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newItem_isOfItsFilesKindAtThatKindsSize_data();
    void newItem_isOfItsFilesKindAtThatKindsSize();
    void togglePlayPause_followsTheState_data();
    void togglePlayPause_followsTheState();
    void mute_reachesItemsMadeAfterwards();
    void pageChange_pausesTheClip();
    void hiddenOnDisplay_mutesUnlessUserMuted_data();
    void hiddenOnDisplay_mutesUnlessUserMuted();
    void missingFile_reportsItToTheUser();
    void toolBar_seekControlTakesWhatTheButtonsLeave();
    void videoToolBar_hidesByItsTimerWhilePlaying();
    void seek_movesThePlayerUnderThePointer();
    void seek_withoutDurationOnlyReportsUse();
    void timer_layoutFromItsRectangle();
    void control_knobAndTimeDisplay_data();
    void control_knobAndTimeDisplay();
    void timer_numDigitsClamped_data();
    void timer_numDigitsClamped();

private:
    VqGraphicsMediaItem *onPage(const QString &relativePath);

    // Declared in the order they are built, so even without cleanup() they would be destroyed page
    // first and environment last.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqMediaItems::init()
{
    // The pattern matches every warning. A test that expects one has to announce it with
    // ignoreMessage() first, as timer_numDigitsClamped does.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    // A failed check here keeps Qt Test from running the test function, so the tests can rely on a
    // valid document and page.
    QVERIFY(m_document->isValid());
    QVERIFY(VqTestMedia::writeDocumentMedia(m_document->path()));
    m_page = m_document->newPage();
    // The page must be the active one for pageChange_pausesTheClip to have something to switch
    // away from.
    m_env->context().setActiveScene(m_page);
}

void tst_VqMediaItems::cleanup()
{
    // The page goes before the document it came from, and the environment goes last. After a
    // failed init() some of these are still null, which reset() accepts.
    m_page.reset();
    m_document.reset();
    m_env.reset();
}

// The path is relative to the document's folder, and the file has to be there already.
VqGraphicsMediaItem *tst_VqMediaItems::onPage(const QString &relativePath)
{
    return m_page->addMedia(QUrl::fromLocalFile(m_document->filePath(relativePath)), false, QPointF());
}

void tst_VqMediaItems::newItem_isOfItsFilesKindAtThatKindsSize_data()
{
    QTest::addColumn<QString>("media"); // one of the document's media files
    QTest::addColumn<QString>("file");  // where the item's copy of it lies
    QTest::addColumn<int>("type");
    QTest::addColumn<QSizeF>("size");
    // The kind follows from the file, not from its folder: a WAV file under "videos" is still
    // audio, at 320 x 26. The 160 x 120 clip is raised to the video minimum of 320 x 240.
    QTest::newRow("audio") << "audios/tone.wav" << "audios/tone.wav" << VqItemType::Audio << QSizeF(320, 26);
    QTest::newRow("audio in a folder named videos")
        << "audios/tone.wav" << "videos/lessons/tone.wav" << VqItemType::Audio << QSizeF(320, 26);
    QTest::newRow("audio in the videos folder") << "audios/tone.wav" << "videos/tone.wav" << VqItemType::Audio
                                                << QSizeF(320, 26);
    QTest::newRow("160 x 120 video: at least the minimum") << "videos/clip.y4m" << "videos/clip.y4m"
                                                            << VqItemType::Video << QSizeF(320, 240);
}

void tst_VqMediaItems::newItem_isOfItsFilesKindAtThatKindsSize()
{
    QFETCH(QString, media);
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QSizeF, size);
    const QString path = m_document->filePath(file);
    // Only rows with a different target copy the file. QFile::copy() never overwrites, so copying
    // a file onto itself would fail.
    if (file != media) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile::copy(m_document->filePath(media), path));
    }
    VqGraphicsMediaItem *item = onPage(file);
    QVERIFY(item);
    QVERIFY(waitForLoad(item));
    // The native size comes from the video surface and may arrive after loading. The item's size
    // is compared only once it is known, so a late change can't slip past.
    if (auto *video = dynamic_cast<VqGraphicsVideoItem *>(item))
        QTRY_COMPARE_WITH_TIMEOUT(video->videoSurface()->nativeSize(), QSizeF(160, 120), loadTimeoutMs);
    QCOMPARE(item->type(), type);
    QCOMPARE(item->size(), size);
}

void tst_VqMediaItems::togglePlayPause_followsTheState_data()
{
    QTest::addColumn<QMediaPlayer::PlaybackState>("before");
    QTest::addColumn<QMediaPlayer::PlaybackState>("after");
    // Only pausing marks the page as modified, since the position is then part of what the page
    // keeps; starting and resuming don't.
    QTest::addColumn<bool>("pageModified");
    QTest::newRow("stopped: plays") << QMediaPlayer::StoppedState << QMediaPlayer::PlayingState << false;
    QTest::newRow("playing: pauses, the page keeps the position")
        << QMediaPlayer::PlayingState << QMediaPlayer::PausedState << true;
    QTest::newRow("paused in the middle: resumes") << QMediaPlayer::PausedState << QMediaPlayer::PlayingState
                                                   << false;
}

void tst_VqMediaItems::togglePlayPause_followsTheState()
{
    QFETCH(QMediaPlayer::PlaybackState, before);
    QFETCH(QMediaPlayer::PlaybackState, after);
    QFETCH(bool, pageModified);
    VqGraphicsMediaItem *item = onPage(QStringLiteral("audios/tone.wav"));
    QVERIFY(waitForLoad(item));
    // Gives every row the same starting point; the wanted state is then reached step by step, with
    // paused only by way of playing.
    item->stop();
    if (before != QMediaPlayer::StoppedState) {
        item->play();
        QVERIFY(waitForState(item, QMediaPlayer::PlayingState));
    }
    if (before == QMediaPlayer::PausedState)
        item->pause();
    QVERIFY(waitForState(item, before));
    // Must come after the setup: the pause in the "paused" row modifies the page itself and would
    // spoil that row's expected false.
    m_page->setModified(false);

    item->togglePlayPause();

    QVERIFY(waitForState(item, after));
    QCOMPARE(m_page->isModified(), pageModified);
    QCOMPARE(item->isStopped(), false);
    item->stop();
}

void tst_VqMediaItems::mute_reachesItemsMadeAfterwards()
{
    VqGraphicsMediaItem *first = onPage(QStringLiteral("audios/tone.wav"));
    first->setMute(true);
    VqGraphicsMediaItem *muted = onPage(QStringLiteral("videos/clip.y4m"));
    first->toggleMute();
    VqGraphicsMediaItem *unmuted = onPage(QStringLiteral("audios/tone.wav"));

    // The mute state set on one item is the starting value for items made later, of either kind.
    // Existing items keep their own: the video stays muted after the first item is switched back.
    QVERIFY(muted->isMuted());
    QVERIFY(!unmuted->isMuted());
    QVERIFY(!first->isMuted());
}

void tst_VqMediaItems::pageChange_pausesTheClip()
{
    VqGraphicsMediaItem *item = onPage(QStringLiteral("audios/tone.wav"));
    QVERIFY(waitForLoad(item));
    item->play();
    QVERIFY(waitForState(item, QMediaPlayer::PlayingState));

    // m_page still holds the old page, so the item lives on and can be checked after the switch.
    m_env->context().setActiveScene(m_document->newPage());

    QVERIFY(waitForState(item, QMediaPlayer::PausedState));
}

void tst_VqMediaItems::hiddenOnDisplay_mutesUnlessUserMuted_data()
{
    QTest::addColumn<bool>("userMuted");
    QTest::newRow("not muted by the user: sound again once shown") << false;
    QTest::newRow("muted by the user: stays muted") << true;
}

void tst_VqMediaItems::hiddenOnDisplay_mutesUnlessUserMuted()
{
    QFETCH(bool, userMuted);
    VqGraphicsMediaItem *item = onPage(QStringLiteral("audios/tone.wav"));
    item->setMute(userMuted);

    // Hiding mutes the item whatever the user chose, and showing it again must return to that
    // choice instead of simply switching the sound on.
    item->delegate()->showHide(false);
    QVERIFY(item->isMuted());
    item->delegate()->showHide(true);
    QCOMPARE(item->isMuted(), userMuted);
    // The choice passes on to items made later, so it is switched off again before the test ends.
    item->setMute(false);
}

void tst_VqMediaItems::missingFile_reportsItToTheUser()
{
    VqGraphicsMediaItem *item = VqGraphicsMediaItem::createMediaItem(
        QUrl::fromLocalFile(m_document->filePath(QStringLiteral("audios/missing.wav"))), nullptr);
    m_page->addItem(item);

    // The error is reported asynchronously, so the message is polled for and must match word for
    // word.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->context().lastMessage(),
                              QStringLiteral("Media resource couldn't be resolved"), loadTimeoutMs);
}

void tst_VqMediaItems::toolBar_seekControlTakesWhatTheButtonsLeave()
{
    VqGraphicsMediaItem *item = onPage(QStringLiteral("audios/tone.wav"));
    auto *delegate = item->mediaDelegate();
    const QList<DelegateButton *> buttons = {delegate->playPauseButton(), delegate->stopButton(),
                                             delegate->muteButton()};
    for (const DelegateButton *button : buttons)
        QCOMPARE(button->boundingRect().width(), 20.0);

    // The audio item is 320 wide; three buttons of 20 leave 260, and the control takes 254 of
    // them.
    QCOMPARE(delegate->mediaControl()->rect().width(), 254.0);
    QCOMPARE(delegate->toolBarItem()->pos(), QPointF(0, 0));
    QVERIFY(delegate->toolBarItem()->isVisible());
    QVERIFY(!delegate->toolBarShowTimer()); // an audio bar never hides itself
}

void tst_VqMediaItems::videoToolBar_hidesByItsTimerWhilePlaying()
{
    VqGraphicsMediaItem *video = onPage(QStringLiteral("videos/clip.y4m"));
    QVERIFY(waitForLoad(video));
    auto *delegate = video->mediaDelegate();
    QTimer *timer = delegate->toolBarShowTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 5000);
    // A repeating timer doesn't end by itself, so the delegate has to stop it when the bar is to
    // stay.
    QVERIFY(!timer->isSingleShot());
    video->play();
    QVERIFY(waitForState(video, QMediaPlayer::PlayingState));
    // The playing state can be reported before the clip really moves; a position above 0 shows
    // that it does.
    QVERIFY(QTest::qWaitFor([video] { return video->mediaPosition() > 0; }, loadTimeoutMs));

    delegate->showToolBar(true);
    QVERIFY(timer->isActive());
    // Fires the timer's signal without waiting five seconds. QTimer::timeout is a private signal
    // that can't be emitted from outside, hence the call by name.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout")); // its time is up
    QVERIFY(!delegate->toolBarItem()->isVisible());

    delegate->showToolBar(false); // the end of the clip: shown, and it stays
    QVERIFY(delegate->toolBarItem()->isVisible());
    QVERIFY(!timer->isActive());
    video->stop();
}

void tst_VqMediaItems::seek_movesThePlayerUnderThePointer()
{
    VqGraphicsMediaItem *audio = onPage(QStringLiteral("audios/tone.wav"));
    DelegateMediaControl *control = audio->mediaDelegate()->mediaControl();
    QVERIFY(waitForLoad(audio));
    // A player may refuse to seek even with a known duration, so this is waited for separately.
    QVERIFY(QTest::qWaitFor([audio] { return audio->isMediaSeekable(); }, loadTimeoutMs));
    QSignalSpy used(control, &DelegateMediaControl::used);
    const QRectF track = control->seekArea();
    // The middle of the knob's course: half the clip.
    const qreal middle = track.height() / 2 + (track.width() - track.height()) / 2;

    control->seekToMousePos(QPointF(middle, track.center().y()));

    QCOMPARE(used.count(), 1);
    const qint64 half = audio->mediaDuration() / 2;
    // The control shows the new time at once, within 10 ms for rounding to whole pixels. The
    // player follows later and may land a little beside it, so it is polled with 50 ms of
    // tolerance.
    QVERIFY2(qAbs(control->currentTimeInMs() - half) <= 10, qPrintable(QString::number(control->currentTimeInMs())));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(audio->mediaPosition() - half) <= 50, loadTimeoutMs);
}

void tst_VqMediaItems::seek_withoutDurationOnlyReportsUse()
{
    LaidOutControl laidOut;
    DelegateMediaControl &control = laidOut.control;
    QSignalSpy used(&control, &DelegateMediaControl::used);

    // The point lies inside the track, which is 146 wide here, so the time stays 0 for lack of a
    // duration and not because the click missed.
    control.seekToMousePos(QPointF(100, 13));

    QCOMPARE(used.count(), 1);
    QCOMPARE(control.currentTimeInMs(), qint64(0));
}

void tst_VqMediaItems::timer_layoutFromItsRectangle()
{
    LaidOutControl laidOut;
    DelegateMediaControl &control = laidOut.control;
    const MediaTimer *timer = control.lcdTimer();

    QCOMPARE(control.lcdTimerArea().size(), QSizeF(52, 26));
    // Five digits are enough for "mm:ss"; the display widens only for an hour and more.
    QCOMPARE(timer->digitCount(), 5);
    QCOMPARE(timer->segmentLength(), 6); // unit 10
    QCOMPARE(timer->digitSpace(), 7);
    QCOMPARE(timer->xOffset(), 9);
    QCOMPARE(timer->yOffset(), 6);
    // The display sits at the right end: 148 + 52 = 200.
    QCOMPARE(timer->pos(), QPointF(148, 0));
    QCOMPARE(control.seekAreaBorder(), 1);
    // The track gets what the display leaves, less the border on both sides: 200 - 52 - 2 = 146
    // wide and 26 - 2 = 24 high. The knob's radius is half that height.
    QCOMPARE(control.seekArea(), QRectF(0, 1, 146, 24));
    QCOMPARE(control.knobRadius(), 12.0);
}

void tst_VqMediaItems::control_knobAndTimeDisplay_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("knobX");
    // Without a duration the display holds five blanks and not "00:00".
    QTest::newRow("duration unknown, no tick yet: blanks, knob at the left end")
        << qint64(0) << qint64(0) << "     " << 12;
    // Half the time puts the knob halfway along its course: 12 + 122 / 2 = 73.
    QTest::newRow("45 s of 90 s") << qint64(90000) << qint64(45000) << "00:45" << 12 + (146 - 24) / 2;
    // The display takes 78 of the 200: the track is 120 long.
    QTest::newRow("an hour and more: hours too, knob at the right end")
        << qint64(3723000) << qint64(3723000) << "01:02:03" << 120 - 12;
}

void tst_VqMediaItems::control_knobAndTimeDisplay()
{
    QFETCH(qint64, total);
    QFETCH(qint64, current);
    QFETCH(QString, shown);
    QFETCH(int, knobX);
    LaidOutControl laidOut;
    DelegateMediaControl &control = laidOut.control;

    // The total comes first, because it decides how many digits are shown and so how long the
    // knob's course is.
    control.totalTimeChanged(total);
    if (total > 0)
        control.updateTicker(current);

    QCOMPARE(control.lcdTimer()->digitString(), shown);
    QCOMPARE(control.knobCentreX(), knobX);
}

void tst_VqMediaItems::timer_numDigitsClamped_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("used");
    QTest::addColumn<QString>("warning");
    // Values outside 0 to 99 are clamped with a warning; an empty text means that no warning may
    // come.
    QTest::newRow("150") << 150 << 99 << "QLCDNumber::setNumDigits: Max 99 digits allowed";
    QTest::newRow("-1") << -1 << 0 << "QLCDNumber::setNumDigits: Min 0 digits allowed";
    QTest::newRow("5 keeps the right end") << 5 << 5 << "";
}

void tst_VqMediaItems::timer_numDigitsClamped()
{
    QFETCH(int, asked);
    QFETCH(int, used);
    QFETCH(QString, warning);
    MediaTimer timer(nullptr);
    timer.display(QStringLiteral("01:02:03"));
    // Has to be announced before the call. Qt Test also fails a test whose announced message never
    // arrives, so clamping silently wouldn't pass.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    timer.setNumDigits(asked);

    QCOMPARE(timer.digitCount(), used);
    // The text stays aligned to the right: 99 digits put 91 blanks in front of it, 5 digits keep
    // "02:03", and 0 digits leave nothing.
    QCOMPARE(timer.digitString(), QStringLiteral("01:02:03").rightJustified(used).right(used));
}

VQ_TEST_CLASS(tst_VqMediaItems)
#include "tst_VqMediaItems.moc"
