/*
 * Records what the application shows into a video file. A recording goes from Stopped to
 * Recording, perhaps Paused, then Stopping, and back to Stopped when the encoder reports its end.
 * Frames are drawn into one shared image, m_latestCapture: for the board from the areas its
 * viewport repaints, for web pages and the desktop from a timer that grabs the picture. They reach
 * the encoder stamped with the recording time, pauses excluded. A change of mode, page or scene
 * selects the source anew and may open a chapter. Actions restored from the settings decide video
 * size, audio input and publishing.
 */
#include "podcast/VqPodcastController.h"

#include "podcast/VqAbstractVideoEncoder.h"
#include "podcast/VqIntranetPodcastPublisher.h"
#include "podcast/VqPodcastRecordingPalette.h"
#include "podcast/VqWindowsMediaVideoEncoder.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardView.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "web/VqWebController.h"
#include "web/WebView.h"

#include <QAction>
#include <QActionGroup>
#include <QAudioDevice>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QRegion>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
// A QPointer turns null when the parent deletes the controller, so instance() does not hand out a
// dangling pointer.
QPointer<VqPodcastController> s_instance;

constexpr int progressIntervalMs = 100;
constexpr int paletteMargin = 10;

// Null while there is no board controller; callers have to allow for that.
QGraphicsView *controlView()
{
    return VqApplication::boardController ? VqApplication::boardController->controlView() : nullptr;
}

VqApplicationController::MainMode currentMainMode()
{
    if (!VqApplication::applicationController)
        return VqApplicationController::MainMode::Board;
    return VqApplicationController::MainMode(VqApplication::applicationController->displayMode());
}

// The actions are created on first request, so a null one simply counts as unchecked.
bool isChecked(const QAction *action)
{
    return action && action->isChecked();
}
} // namespace

VqPodcastController *VqPodcastController::instance()
{
    if (!s_instance) {
        QObject *parent = VqApplication::staticParent ? VqApplication::staticParent : QCoreApplication::instance();
        s_instance = new VqPodcastController(parent);
    }
    return s_instance;
}

VqPodcastController::VqPodcastController(QObject *parent)
    : QObject(parent)
    , m_encoderFactory(&VqPodcastController::createProgramEncoder)
{
    m_clockTimer.start();
    // Only differences between two readings are used, so it does not matter where this clock has
    // its zero.
    m_clock = [this] { return m_clockTimer.elapsed(); };
    // Only the controllers that exist now get connected. One created later is not listened to, so
    // the first call of instance() has to come after them.
    if (VqApplication::applicationController) {
        connect(VqApplication::applicationController, &VqApplicationController::mainModeChanged, this,
                &VqPodcastController::applicationMainModeChanged);
        connect(VqApplication::applicationController, &VqApplicationController::desktopMode, this,
                &VqPodcastController::applicationDesktopMode);
    }
    if (VqApplication::webController)
        connect(VqApplication::webController, &VqWebController::activeWebPageChanged, this,
                &VqPodcastController::webActiveWebPageChanged);
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::lastWindowClosed, this, &VqPodcastController::applicationAboutToQuit);
    // The slot opens a modal dialog inside the emit in encodingFinished. Until the user answers,
    // the state stays at Stopping and start() refuses a new recording.
    connect(this, &VqPodcastController::podcastPublishRequested, this, &VqPodcastController::publishPodcast);
}

VqPodcastController::~VqPodcastController()
{
    // The palette is the main window's child and may outlive the controller.
    delete m_recordingPalette;
}

VqAbstractVideoEncoder *VqPodcastController::createProgramEncoder(QObject *parent)
{
    return new VqWindowsMediaVideoEncoder(parent);
}

void VqPodcastController::publishPodcast(const QString &fileName, qint64 durationMs)
{
    // The publisher releases itself once the user cancelled or the server answered.
    auto *publisher = new VqIntranetPodcastPublisher(this);
    publisher->publishVideo(fileName, long(durationMs));
}

// With an empty factory, start() reports that no encoder is available.
void VqPodcastController::setEncoderFactory(EncoderFactory factory)
{
    m_encoderFactory = std::move(factory);
}

// The start and pause times are readings of the current clock, so replace it before a recording
// and not during one.
void VqPodcastController::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// Shrinks or enlarges the view's size to fit the requested one with its proportions kept, then
// cuts both sides down to multiples of four. A view of 1366 by 768 and a request of 1024 by 768
// give 1024 by 575, then 1024 by 572. An empty view size returns the request untouched.
QSize VqPodcastController::fittedVideoSize(const QSize &viewSize, const QSize &requested)
{
    if (viewSize.isEmpty())
        return requested;
    QSize size = viewSize.scaled(requested, Qt::KeepAspectRatio);
    size.rwidth() -= size.width() % 4;
    size.rheight() -= size.height() % 4;
    return size;
}

VqPodcastController::RecordingState VqPodcastController::recordingState() const
{
    return m_recordingState;
}

QSize VqPodcastController::videoSize() const
{
    return m_videoSize;
}

int VqPodcastController::videoBitsPerSecond() const
{
    return m_videoBitsPerSecond;
}

VqPodcastRecordingPalette *VqPodcastController::recordingPalette() const
{
    return m_recordingPalette;
}

qint64 VqPodcastController::elapsedRecordingMs() const
{
    const qint64 now = m_clock();
    // A pause going on counts as paused already, so a frame sent while
    // paused (the stop of a paused recording) keeps the time the pause began.
    const qint64 pausedNow = m_recordingState == RecordingState::Paused ? now - m_pauseStartMs : 0;
    // Started at 1000, paused from 3000 to 5000 and asked at 9000, this gives 6000. Asked at 4000,
    // in the middle of that pause, it gives 2000, and it stays there until the pause ends.
    return now - m_recordStartMs - m_timeInPauseMs - pausedNow;
}

QStringList VqPodcastController::audioInputDevices() const
{
    QStringList names;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &input : inputs)
        names.append(input.description());
    return names;
}

// Builds the list once and then returns the same actions, so an input device plugged in later does
// not appear in it.
QList<QAction *> VqPodcastController::audioRecordingActions()
{
    if (!m_audioInputDevicesActions.isEmpty())
        return m_audioInputDevicesActions;
    const QString chosen = VqSettings::instance()->podcastAudioRecordingDevice->get().toString();
    m_defaultAudioInputDeviceAction = new QAction(tr("Default Audio Input"), this);
    m_noAudioInputDeviceAction = new QAction(tr("No Audio Recording"), this);
    m_audioInputDevicesActions << m_noAudioInputDeviceAction << m_defaultAudioInputDeviceAction;
    // A stored device that is not connected now falls back to the default input, as no action
    // below matches its name.
    QAction *checked = chosen == QLatin1String("None") ? m_noAudioInputDeviceAction : m_defaultAudioInputDeviceAction;
    const QStringList devices = audioInputDevices();
    for (const QString &device : devices) {
        auto *action = new QAction(device, this);
        m_audioInputDevicesActions.append(action);
        if (device == chosen)
            checked = action;
    }
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction *action : std::as_const(m_audioInputDevicesActions)) {
        action->setCheckable(true);
        group->addAction(action);
    }
    // setChecked emits toggled but not triggered, so restoring the choice does not write the
    // settings. The name of an absent device thus survives until updateActionState next runs.
    checked->setChecked(true);
    connect(group, &QActionGroup::triggered, this, &VqPodcastController::groupActionTriggered);
    return m_audioInputDevicesActions;
}

QList<QAction *> VqPodcastController::videoSizeActions()
{
    if (!m_videoSizesActions.isEmpty())
        return m_videoSizesActions;
    m_smallVideoSizeAction = new QAction(tr("Small"), this);
    m_mediumVideoSizeAction = new QAction(tr("Medium"), this);
    m_fullVideoSizeAction = new QAction(tr("Full"), this);
    m_videoSizesActions << m_smallVideoSizeAction << m_mediumVideoSizeAction << m_fullVideoSizeAction;
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (QAction *action : std::as_const(m_videoSizesActions)) {
        action->setCheckable(true);
        group->addAction(action);
    }
    // Any value other than Small and Full selects Medium. updateActionState relies on this: it
    // does not store Medium by name but resets the setting.
    const QString size = VqSettings::instance()->podcastVideoSize->get().toString();
    if (size == QLatin1String("Small"))
        m_smallVideoSizeAction->setChecked(true);
    else if (size == QLatin1String("Full"))
        m_fullVideoSizeAction->setChecked(true);
    else
        m_mediumVideoSizeAction->setChecked(true);
    connect(group, &QActionGroup::triggered, this, &VqPodcastController::groupActionTriggered);
    return m_videoSizesActions;
}

QList<QAction *> VqPodcastController::podcastPublicationActions()
{
    if (!m_podcastPublicationActions.isEmpty())
        return m_podcastPublicationActions;
    m_intranetPublicationAction = new QAction(tr("Publish to Intranet"), this);
    m_intranetPublicationAction->setCheckable(true);
    // Set before the connection below, which listens to toggled; otherwise restoring the choice
    // would already run updateActionState.
    m_intranetPublicationAction->setChecked(
        VqSettings::instance()->intranetPodcastPublishToIntranet->get().toBool());
    connect(m_intranetPublicationAction, &QAction::toggled, this, &VqPodcastController::actionToggled);
    m_podcastPublicationActions << m_intranetPublicationAction;
    return m_podcastPublicationActions;
}

void VqPodcastController::groupActionTriggered(QAction *)
{
    updateActionState();
}

void VqPodcastController::actionToggled(bool)
{
    updateActionState();
}

// Saves the choices of all three menus together from the checked states, whichever action was
// used.
void VqPodcastController::updateActionState()
{
    VqSettings *settings = VqSettings::instance();
    if (isChecked(m_smallVideoSizeAction))
        settings->podcastVideoSize->set(QStringLiteral("Small"));
    else if (isChecked(m_fullVideoSizeAction))
        settings->podcastVideoSize->set(QStringLiteral("Full"));
    else
        settings->podcastVideoSize->reset();

    // This value remains if none of the audio actions is checked.
    settings->podcastAudioRecordingDevice->reset();
    if (isChecked(m_defaultAudioInputDeviceAction)) {
        settings->podcastAudioRecordingDevice->set(QStringLiteral("Default"));
    } else if (isChecked(m_noAudioInputDeviceAction)) {
        settings->podcastAudioRecordingDevice->set(QStringLiteral("None"));
    } else {
        // Neither fixed entry is checked, so the checked one is a device. Its text is the device
        // description, which audioRecordingActions compares with the setting when it builds the
        // list.
        const auto device = std::find_if(m_audioInputDevicesActions.cbegin(), m_audioInputDevicesActions.cend(),
                                         [](const QAction *action) { return action->isChecked(); });
        if (device != m_audioInputDevicesActions.cend())
            settings->podcastAudioRecordingDevice->set((*device)->text());
    }

    settings->intranetPodcastPublishToIntranet->set(isChecked(m_intranetPublicationAction));
}

// The palette is created on the first call that finds a main window. The record and pause actions
// are connected here too, so they do not reach this controller before that call.
void VqPodcastController::toggleRecordingPalette(bool checked)
{
    VqMainWindow *window = VqApplication::mainWindow;
    if (!m_recordingPalette && window) {
        m_recordingPalette = new VqPodcastRecordingPalette(this, window);
        m_recordingPalette->adjustSizeToContents(true);
        m_recordingPalette->setUserPositioned(true);
        if (QGraphicsView *view = controlView()) {
            // Centres the palette at three quarters of the view's width, just above its lower
            // edge. In a view of 1000 by 700, a palette of 200 by 40 goes to x 750 - 100 = 650 and
            // y 700 - 40 - 10 = 650.
            const QPoint inView(int(0.75 * view->width() - m_recordingPalette->width() / 2),
                                view->height() - m_recordingPalette->height() - paletteMargin);
            m_recordingPalette->move(view->mapTo(window, inView));
        }
        // triggered does not fire for setChecked, so uncheckRecordAction can reset the button
        // after a failed start without a stop request coming back. The pause action uses toggled,
        // which program changes emit as well.
        connect(window->actionPodcastRecord, &QAction::triggered, this, &VqPodcastController::recordToggled);
        connect(window->actionPodcastPause, &QAction::toggled, this, &VqPodcastController::pauseToggled);
        connect(this, &VqPodcastController::recordingStateChanged, m_recordingPalette,
                &VqPodcastRecordingPalette::recordingStateChanged);
        connect(this, &VqPodcastController::recordingProgressChanged, m_recordingPalette,
                &VqPodcastRecordingPalette::recordingProgressChanged);
    }
    if (m_recordingPalette)
        m_recordingPalette->setVisible(checked);
}

// Whatever is not a valid start counts as a stop, which in turn does nothing unless a recording
// runs or is paused.
void VqPodcastController::recordToggled(bool record)
{
    if (m_recordingState == RecordingState::Stopped && record)
        start();
    else
        stop();
}

void VqPodcastController::pauseToggled(bool pause)
{
    if (m_recordingState == RecordingState::Recording && pause)
        this->pause();
    else
        unpause();
}

// The order matters throughout: video size, frame image, capture source, encoder, file name,
// clock, and the state last. The encoder gets its parameters before its own start, and a failure
// on the way leaves the state at Stopped.
void VqPodcastController::start()
{
    if (m_recordingState != RecordingState::Stopped)
        return;

    m_latestCaptureInitialized = false;
    QSize requested(1024, 768);
    const int baseBitsPerSecond = VqSettings::instance()->podcastWindowsMediaBitsPerSecond->get().toInt();
    QGraphicsView *view = controlView();
    const QSize viewSize = view ? view->size() : requested;
    // Called for its effect: it creates the actions if no menu has asked for them yet, so that one
    // of the three is checked below.
    videoSizeActions();
    // Small and Medium record at a quarter and a half of the configured rate: 4000000 becomes
    // 1000000 or 2000000. Medium keeps the 1024 by 768 set above.
    if (isChecked(m_smallVideoSizeAction)) {
        requested = QSize(640, 480);
        m_videoBitsPerSecond = baseBitsPerSecond / 4;
    } else if (isChecked(m_mediumVideoSizeAction)) {
        m_videoBitsPerSecond = baseBitsPerSecond / 2;
    } else if (isChecked(m_fullVideoSizeAction)) {
        requested = viewSize;
        m_videoBitsPerSecond = baseBitsPerSecond;
    }
    // Full passes through here as well, so a view of 1366 by 767 is recorded at 1364 by 764.
    m_videoSize = fittedVideoSize(viewSize, requested);

    // An encoder left by a start that failed goes now; until then no chapter
    // may reach it from the capture set-up below.
    if (m_videoEncoder)
        m_videoEncoder->deleteLater();
    m_videoEncoder = nullptr;
    // No frame exists yet, so the first picture of the recording does not open a chapter of its
    // own.
    m_noFrameSinceChapter = true;
    // Needed before the source is selected, because setCaptureWidget clears this image and derives
    // its transform from m_videoSize.
    m_latestCapture = QImage(m_videoSize, QImage::Format_RGB32);
    m_latestCapture.fill(0);
    // The state is still Stopped, so the board is not painted yet; the first frame follows at the
    // end of this method.
    selectCaptureWidgetOfCurrentMode();

    m_videoEncoder = m_encoderFactory ? m_encoderFactory(this) : nullptr;
    if (!m_videoEncoder) {
        VqApplication::showMessage(tr("No Podcast encoder available ..."), false);
        uncheckRecordAction();
        return;
    }
    connect(m_videoEncoder, &VqAbstractVideoEncoder::encodingStatus, this, &VqPodcastController::encodingStatus);
    connect(m_videoEncoder, &VqAbstractVideoEncoder::encodingFinished, this, &VqPodcastController::encodingFinished);
    if (m_recordingPalette)
        connect(m_videoEncoder, &VqAbstractVideoEncoder::audioLevelChanged, m_recordingPalette,
                &VqPodcastRecordingPalette::audioLevelChanged);

    // Creates the audio actions if need be, so the choice stored in the settings applies even if
    // the menu was not opened.
    audioRecordingActions();
    m_videoEncoder->setRecordAudio(!isChecked(m_noAudioInputDeviceAction));
    QString device;
    if (!isChecked(m_noAudioInputDeviceAction) && !isChecked(m_defaultAudioInputDeviceAction)) {
        const auto chosen = std::find_if(m_audioInputDevicesActions.cbegin(), m_audioInputDevicesActions.cend(),
                                         [](const QAction *action) { return action->isChecked(); });
        if (chosen != m_audioInputDevicesActions.cend())
            device = (*chosen)->text();
    }
    m_videoEncoder->setAudioRecordingDevice(device);
    m_videoEncoder->setFramesPerSecond(m_videoFramesPerSecond);
    m_videoEncoder->setVideoSize(m_videoSize);
    m_videoEncoder->setVideoBitsPerSecond(m_videoBitsPerSecond);

    // startNextChapter counts up before it names a mark, so the first one is Part 1.
    m_partNumber = 0;
    m_timeInPauseMs = 0;
    // Must precede nextRecordingFileName, which builds its path from this member. encodingFinished
    // later names the same folder to the user.
    m_podcastRecordingPath = recordingDirectory();
    qCDebug(lcPodcast) << "mPodcastRecordingPath: " << m_podcastRecordingPath;
    m_videoEncoder->setVideoFileName(nextRecordingFileName(m_videoEncoder->videoFileExtension()));

    // Read before the encoder starts, so a frame sent from now on has a valid time base.
    m_recordStartMs = m_clock();
    // On failure the state has not left Stopped, so just the record button needs resetting. The
    // encoder stays until encodingFinished or the next start releases it.
    if (!m_videoEncoder->start()) {
        VqApplication::showMessage(tr("Failed to start encoder ..."), false);
        uncheckRecordAction();
        return;
    }
    // Started only now: a start that failed leaves no timer behind.
    m_recordingProgressTimerId = startTimer(progressIntervalMs, Qt::CoarseTimer);
    setRecordingState(RecordingState::Recording);
    // Sends the first frame at once instead of waiting for a repaint or a timer. The board path
    // ignores calls outside Recording, so this has to follow the state change.
    if (boardViewCaptured())
        processScenePaintEvent();
    else
        processScreenGrabingTimerEvent();
}

void VqPodcastController::pause()
{
    if (!m_videoEncoder || m_recordingState != RecordingState::Recording || !m_videoEncoder->canPause())
        return;
    // Sent before the encoder pauses, so the part before the pause ends with the current picture.
    sendLatestPixmapToEncoder();
    // Read before the encoder is asked, so the time it needs to pause counts as pause. The value
    // is kept only if the encoder agrees.
    const qint64 pauseStart = m_clock();
    if (m_videoEncoder->pause()) {
        m_pauseStartMs = pauseStart;
        setRecordingState(RecordingState::Paused);
    }
}

void VqPodcastController::unpause()
{
    if (!m_videoEncoder || m_recordingState != RecordingState::Paused || !m_videoEncoder->canPause()
        || !m_videoEncoder->unpause())
        return;
    // Adding the pause and leaving Paused belong together: between the two steps
    // elapsedRecordingMs would subtract the same pause twice. Paused at 3000 and resumed at 5000,
    // the recording goes on from where it stood at 3000.
    m_timeInPauseMs += m_clock() - m_pauseStartMs;
    setRecordingState(RecordingState::Recording);
    sendLatestPixmapToEncoder();
}

void VqPodcastController::stop()
{
    if ((m_recordingState == RecordingState::Recording || m_recordingState == RecordingState::Paused)
        && m_videoEncoder) {
        stopTimer(m_screenGrabingTimerId);
        stopTimer(m_recordingProgressTimerId);
        // Sent before the state changes, because elapsedRecordingMs leaves out a pause still going
        // on only while the state is Paused.
        sendLatestPixmapToEncoder();
        // Set before the encoder stops, since encodingFinished may arrive within that call and set
        // Stopped. In the opposite order the state would end at Stopping and block the next start.
        setRecordingState(RecordingState::Stopping);
        m_videoEncoder->stop();
    }
}

void VqPodcastController::timerEvent(QTimerEvent *event)
{
    // The timers keep running during a pause; their events are dropped here, so neither frames nor
    // progress go out.
    if (m_recordingState != RecordingState::Recording)
        return;
    if (event->timerId() == m_screenGrabingTimerId)
        processScreenGrabingTimerEvent();
    else if (event->timerId() == m_recordingProgressTimerId)
        emit recordingProgressChanged(elapsedRecordingMs());
}

void VqPodcastController::setRecordingState(RecordingState state)
{
    if (state == m_recordingState)
        return;
    // Changed before the signal, so a slot that asks recordingState() gets the new value.
    m_recordingState = state;
    emit recordingStateChanged(state);
}

void VqPodcastController::encodingStatus(const QString &pStatus)
{
    VqApplication::showMessage(pStatus, true);
}

void VqPodcastController::encodingFinished(bool ok)
{
    // A second report for the same recording ends here, as the first one cleared the pointer.
    if (!m_videoEncoder)
        return;
    if (!ok) {
        const QString error = m_videoEncoder->lastErrorMessage();
        qCWarning(lcPodcast).noquote() << error;
        VqApplication::showMessage(tr("Podcast recording error (%1)").arg(error), false);
    } else if (!m_applicationIsClosing) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Compared as QDir and not as text, so a different spelling of the same path still counts
        // as the desktop.
        const QString place = QDir(m_podcastRecordingPath) == QDir(desktop)
                                  ? tr("on your desktop ...")
                                  : tr("in folder %1").arg(m_podcastRecordingPath);
        VqApplication::showMessage(tr("Podcast created %1").arg(place), false);
        // Emitted while the encoder is still held, as the file name comes from it. When the
        // application is closing, the recording is neither announced nor published.
        if (isChecked(m_intranetPublicationAction))
            emit podcastPublishRequested(m_videoEncoder->videoFileName(), elapsedRecordingMs());
    }
    // Not deleted directly: this slot can run inside the encoder's own stop().
    m_videoEncoder->deleteLater();
    // Cleared before the state changes. Otherwise a slot that starts the next recording as soon as
    // it sees Stopped would have its new encoder wiped here.
    m_videoEncoder = nullptr;
    setRecordingState(RecordingState::Stopped);
}

// Connected to the closing of the last window. The flag comes before the stop, because
// encodingFinished, which reads it, may run within that call.
void VqPodcastController::applicationAboutToQuit()
{
    m_applicationIsClosing = true;
    if (m_recordingState == RecordingState::Recording || m_recordingState == RecordingState::Paused)
        stop();
}

QString VqPodcastController::recordingDirectory() const
{
    // The desktop folder may be missing on Linux and cannot always be made.
    const QString folder = VqSettings::podcastRecordingDirectory();
    // mkpath creates missing parent folders too. If the path names an ordinary file, or cannot be
    // created, the home folder is used.
    if (!folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder)))
        return folder;
    return QDir::homePath();
}

QString VqPodcastController::nextRecordingFileName(const QString &extension) const
{
    QString baseName;
    // Recordings meant for the intranet carry the local time to the second and the computer's
    // name; the others share one translated name.
    if (isChecked(m_intranetPublicationAction))
        baseName = QStringLiteral("Podcast-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))
                   + QLatin1Char('-') + VqPlatformUtils::computerName();
    else
        baseName = tr("Veltro Cast");
    const QString path = m_podcastRecordingPath + QLatin1Char('/') + baseName + QLatin1Char('.') + extension;
    return VqFileSystemUtils::nextAvailableFileName(path, QStringLiteral(" "));
}

void VqPodcastController::uncheckRecordAction()
{
    if (VqApplication::mainWindow)
        VqApplication::mainWindow->actionPodcastRecord->setChecked(false);
}

void VqPodcastController::stopTimer(int &timerId)
{
    // Qt does not give out 0 as a timer id, so it stands for no timer here and a repeated call
    // does no harm.
    if (timerId)
        QObject::killTimer(timerId);
    timerId = 0;
}

// Frame capture

void VqPodcastController::selectCaptureWidgetOfCurrentMode()
{
    // Each recording sets its capture up anew: the transform for its video
    // size, and the grab timer that the last stop killed.
    setCaptureWidget(nullptr);
    // The desktop takes precedence over the main mode, which may still be the board or the web
    // underneath.
    if (VqApplication::applicationController && VqApplication::applicationController->isShowingDesktop())
        applicationDesktopMode(true);
    else
        applicationMainModeChanged(currentMainMode());
}

void VqPodcastController::applicationMainModeChanged(VqApplicationController::MainMode pMode)
{
    // setCaptureWidget reads this flag to choose between painting the scene and grabbing, so it
    // must be set first.
    m_isDesktopMode = false;
    if (pMode == VqApplicationController::MainMode::Internet)
        setCaptureWidget(VqApplication::webController ? VqApplication::webController->sourceWidget() : nullptr);
    else
        setCaptureWidget(controlView());
}

void VqPodcastController::applicationDesktopMode(bool displayed)
{
    m_isDesktopMode = displayed;
    // The desktop widget supplies the size and the resize events; the picture itself comes from
    // grabScreen. Hiding the desktop returns to the source of the current main mode.
    if (displayed)
        setCaptureWidget(VqApplication::displayManager
                             ? VqApplication::displayManager->widget(VqDisplayManager::ScreenRole::Desktop)
                             : nullptr);
    else
        applicationMainModeChanged(currentMainMode());
}

void VqPodcastController::webActiveWebPageChanged(WebView *pWebView)
{
    // In the other modes the page is not on show. Entering the Internet mode picks up the current
    // one through sourceWidget.
    if (currentMainMode() == VqApplicationController::MainMode::Internet)
        setCaptureWidget(pWebView);
}

void VqPodcastController::setCaptureWidget(QWidget *widget)
{
    // The same widget keeps its filter, timer and transform, so a repeated mode signal opens no
    // chapter.
    if (widget == m_captureWidget)
        return;
    // Everything tied to the old source is undone while the members still point to it; afterwards
    // its filters could not be found.
    stopTimer(m_screenGrabingTimerId);
    if (m_captureWidget)
        m_captureWidget->removeEventFilter(this);
    if (m_paintedViewport)
        m_paintedViewport->removeEventFilter(this);
    m_paintedViewport = nullptr;

    // With a null widget the set-up ends a few lines below: the image stays black and no grab
    // timer starts.
    m_captureWidget = widget;
    m_latestCaptureInitialized = false;
    m_viewToVideoTransform.reset();
    m_latestCapture.fill(0);
    if (!widget)
        return;

    // Computes the transform before activeSceneChanged, which may already paint a frame through
    // it.
    widgetSizeChanged(widget->size());
    if (auto *view = qobject_cast<VqBoardView *>(widget); view && !m_isDesktopMode) {
        // What the view repaints is what changed: connecting to the scene's
        // change signal instead would switch every view of the scene to
        // Qt's older update path, on which the board view stops repainting
        // a stroke being drawn.
        m_paintedViewport = view->viewport();
        // Paint events of a scroll area arrive at its viewport, not at the view, so the viewport
        // needs a filter besides the one on the widget.
        m_paintedViewport->installEventFilter(this);
        setSceneConnections(true);
        activeSceneChanged();
    } else {
        // These sources do not report what changed. They are grabbed at the frame rate instead: 10
        // frames a second mean one every 100 ms.
        setSceneConnections(false);
        startNextChapter();
        if (m_isDesktopMode || currentMainMode() == VqApplicationController::MainMode::Internet)
            m_screenGrabingTimerId = startTimer(1000 / m_videoFramesPerSecond, Qt::CoarseTimer);
    }
    widget->installEventFilter(this);
}

void VqPodcastController::setSceneConnections(bool connected)
{
    VqBoardController *board = VqApplication::boardController;
    if (!board || connected == m_sceneConnected)
        return;
    // Remembered because connecting twice would run each slot twice per signal.
    m_sceneConnected = connected;
    if (connected) {
        connect(board, &VqBoardController::activeSceneChanged, this, &VqPodcastController::activeSceneChanged);
        // A viewport change is treated like a scene change: the whole frame is drawn again and a
        // new chapter may start.
        connect(board, &VqBoardController::controlViewportChanged, this, &VqPodcastController::activeSceneChanged);
        connect(board, &VqBoardController::backgroundChanged, this, &VqPodcastController::sceneBackgroundChanged);
    } else {
        disconnect(board, &VqBoardController::activeSceneChanged, this, &VqPodcastController::activeSceneChanged);
        disconnect(board, &VqBoardController::controlViewportChanged, this,
                   &VqPodcastController::activeSceneChanged);
        disconnect(board, &VqBoardController::backgroundChanged, this, &VqPodcastController::sceneBackgroundChanged);
    }
}

bool VqPodcastController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches. The event is handed on afterwards, so the widget still paints or
    // resizes itself.
    if (m_recordingState == RecordingState::Recording) {
        if (watched == m_paintedViewport && event->type() == QEvent::Paint)
            viewportPainted(static_cast<QPaintEvent *>(event)->region());
        else if (watched == m_captureWidget && event->type() == QEvent::Resize)
            widgetSizeChanged(static_cast<QResizeEvent *>(event)->size());
    }
    return QObject::eventFilter(watched, event);
}

bool VqPodcastController::boardViewCaptured() const
{
    // The viewport is set just for a board view outside desktop mode, so this also tells whether
    // frames come from repaints or from the timer.
    return m_paintedViewport != nullptr;
}

void VqPodcastController::viewportPainted(const QRegion &region)
{
    auto *view = qobject_cast<VqBoardView *>(m_captureWidget.data());
    if (!view)
        return;
    QList<QRectF> sceneRects;
    // mapToScene returns a polygon, as the view may be transformed; its bounding rectangle covers
    // the whole painted part.
    for (const QRect &painted : region)
        sceneRects.append(view->mapToScene(painted).boundingRect());
    sceneChanged(sceneRects);
}

void VqPodcastController::widgetSizeChanged(const QSizeF &size)
{
    qCDebug(lcPodcast) << "widgetSizeChanged to" << size << "video" << m_videoSize;
    // The transform is about to change, so the old picture no longer fits and the next frame has
    // to be drawn in full.
    m_latestCaptureInitialized = false;
    m_viewToVideoTransform.reset();
    if (size.isEmpty())
        return;
    // The smaller ratio makes the whole widget fit, centred between black bars. A widget of 1280
    // by 720 in a video of 640 by 480 gives min(0.5, 0.67) = 0.5 and a picture 360 high, so dy is
    // 60.
    const qreal scale = std::min(m_videoSize.width() / size.width(), m_videoSize.height() / size.height());
    const int dx = int((m_videoSize.width() - size.width() * scale) / 2);
    const int dy = int((m_videoSize.height() - size.height() * scale) / 2);
    m_viewToVideoTransform.scale(scale, scale);
    // This shift is applied to points before the scaling, so the offsets are divided by the scale:
    // 60 / 0.5 = 120 widget pixels come out as 60 in the video.
    m_viewToVideoTransform.translate(dx / scale, dy / scale);
}

void VqPodcastController::processScreenGrabingTimerEvent()
{
    QPixmap picture;
    if (m_isDesktopMode) {
        if (VqApplication::displayManager)
            picture = VqApplication::displayManager->grabScreen(VqDisplayManager::ScreenRole::Control,
                                                                QRect(0, 0, -1, -1));
    } else if (m_captureWidget) {
        picture = QPixmap(m_captureWidget->size());
        m_captureWidget->render(&picture, QPoint(), QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }

    QPainter painter(&m_latestCapture);
    // Cleared just once per source or size. Later grabs cover the same rectangle, and the bars
    // around it stay black.
    if (!m_latestCaptureInitialized) {
        m_latestCapture.fill(0);
        m_latestCaptureInitialized = true;
    }
    if (!picture.isNull()) {
        const QRectF target = m_viewToVideoTransform.mapRect(QRectF(picture.rect()));
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QPixmap scaled = picture.scaled(int(target.width()), int(target.height()), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation);
        painter.drawPixmap(QPoint(int(target.left()), int(target.top())), scaled);
    }
    painter.end();
    // Sent even if nothing could be grabbed; the encoder then gets the previous picture with a new
    // time.
    sendLatestPixmapToEncoder();
}

void VqPodcastController::sceneChanged(const QList<QRectF> &region)
{
    if (m_recordingState != RecordingState::Recording)
        return;
    const bool wasEmpty = m_sceneRepaintRegions.isEmpty();
    auto *view = qobject_cast<VqBoardView *>(m_captureWidget.data());
    if (!view)
        return;
    const QRectF visible = view->mapToScene(QRect(0, 0, view->width(), view->height())).boundingRect();
    // Cut to the visible part, so changes outside the view do not enlarge the area to repaint.
    for (const QRectF &rect : region)
        m_sceneRepaintRegions.append(rect.intersected(visible));
    // The first change of a batch starts the timer and later ones merely join the list. At 10
    // frames a second, a stroke's many repaints within 100 ms thus become one frame.
    if (wasEmpty && !m_sceneRepaintRegions.isEmpty())
        QTimer::singleShot(int(1000.0 / m_videoFramesPerSecond), this, &VqPodcastController::processScenePaintEvent);
}

void VqPodcastController::processScenePaintEvent()
{
    auto *view = qobject_cast<VqBoardView *>(m_captureWidget.data());
    if (m_recordingState != RecordingState::Recording || !view)
        return;
    const std::shared_ptr<VqGraphicsScene> scene = view->scene();
    const bool dark = scene && scene->isDarkBackground();
    const QColor background = dark ? Qt::black : Qt::white;

    QRectF rect;
    // A valid frame is updated only within one rectangle around all the changes; otherwise the
    // whole visible part is drawn. Emptying the list in either case lets sceneChanged schedule the
    // next frame.
    if (m_latestCaptureInitialized) {
        for (const QRectF &changed : std::as_const(m_sceneRepaintRegions))
            rect |= changed;
        m_sceneRepaintRegions.clear();
    } else {
        m_sceneRepaintRegions.clear();
        rect = view->mapToScene(QRect(0, 0, view->width(), view->height())).boundingRect();
        m_latestCapture.fill(background);
        m_latestCaptureInitialized = true;
    }
    // Changes that were cut away completely leave a null rectangle, and then no frame is sent.
    if (rect.isNull() || !scene)
        return;

    QPainter painter(&m_latestCapture);
    // The two transforms combine so that a scene point goes to view pixels first and to the video
    // second. A point at 200, 100 in the view, with scale 0.5 and a vertical offset of 60, lands
    // at 100, 110. The painter then works in scene units.
    painter.setTransform(m_viewToVideoTransform);
    painter.setTransform(view->viewportTransform(), true);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Antialiased edges reach a little past the changed area; a margin of one unit redraws them as
    // well.
    rect.adjust(-1, -1, 1, 1);
    // The clip protects the rest of the frame, which is reused. The fill removes what stood here
    // before, such as an item that has moved away.
    painter.setClipRect(rect, Qt::ReplaceClip);
    painter.fillRect(rect, background);
    // The view paints the same scene, so the target must return to Screen right after this
    // rendering.
    scene->setRenderTarget(VqGraphicsScene::RenderTarget::Recording);
    // Source and target are the same rectangle, so nothing is scaled here; the painter's transform
    // does that.
    scene->render(&painter, rect, rect, Qt::KeepAspectRatio);
    scene->setRenderTarget(VqGraphicsScene::RenderTarget::Screen);
    painter.end();
    sendLatestPixmapToEncoder();
}

void VqPodcastController::sceneBackgroundChanged()
{
    // The background fills the whole frame, so repainting just the changed areas would leave the
    // old colour elsewhere.
    if (qobject_cast<VqBoardView *>(m_captureWidget.data()))
        m_latestCaptureInitialized = false;
    processScenePaintEvent();
}

void VqPodcastController::activeSceneChanged()
{
    m_latestCaptureInitialized = false;
    // Marked before painting, so that the first frame of the new scene belongs to the new chapter.
    startNextChapter();
    processScenePaintEvent();
}

void VqPodcastController::startNextChapter()
{
    // Marks belong to a recording that runs: a finished encoder may still
    // wait for its deletion.
    const bool recording = m_recordingState == RecordingState::Recording || m_recordingState == RecordingState::Paused;
    // Without a frame since the last mark, that chapter would be empty; two quick changes of
    // source therefore give one mark.
    if (!m_videoEncoder || !recording || m_noFrameSinceChapter)
        return;
    ++m_partNumber;
    m_videoEncoder->newChapter(tr("Part %1").arg(m_partNumber), long(elapsedRecordingMs()));
    m_noFrameSinceChapter = true;
    qCDebug(lcPodcast) << "Start chapter" << m_partNumber;
}

void VqPodcastController::sendLatestPixmapToEncoder()
{
    // The encoder receives the complete image, even when just a small part of it was repainted.
    if (m_videoEncoder)
        m_videoEncoder->newPixmap(m_latestCapture, long(elapsedRecordingMs()));
    // From now on the next change of source may open a chapter.
    m_noFrameSinceChapter = false;
}
