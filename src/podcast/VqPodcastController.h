#pragma once
#include "app/VqApplicationController.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>

class QAction;
class QEvent;
class QRegion;
class QTimerEvent;
class VqAbstractVideoEncoder;
class VqPodcastRecordingPalette;
class WebView;

/// Podcast recording: the recording palette, the state machine of a
/// recording, the encoder's set-up and the frames and chapter marks it is fed.
/// The program's controller is created on first use as a child of the
/// application object; tests make their own.
///
/// Frames come from scene painting when the board's control view is recorded
/// (only changed scene rectangles are rendered again), else from grabbing the
/// web view or the control screen ten times a second. Timestamps are
/// milliseconds of recording, pauses excluded.
class VqPodcastController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPodcastController)
public:
    enum class RecordingState { Stopped = 0, Recording = 1, Paused = 2, Stopping = 3 };
    Q_ENUM(RecordingState)

    /// Makes the encoder of one recording with parent as its parent; null when
    /// no encoder can be made.
    using EncoderFactory = std::function<VqAbstractVideoEncoder *(QObject *parent)>;
    /// Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    static VqPodcastController *instance();
    /// Follows the application controller, the web controller and the
    /// application object that exist now.
    explicit VqPodcastController(QObject *parent = nullptr);
    ~VqPodcastController() override;

    /// The program's encoder, made by the factory that the program installs.
    static VqAbstractVideoEncoder *createProgramEncoder(QObject *parent);
    /// Replaces createProgramEncoder for the recordings to come.
    void setEncoderFactory(EncoderFactory factory);
    /// Replaces the QElapsedTimer the recording times are read from.
    void setClock(Clock clock);

    /// The frame size for a view of viewSize recorded into at most requested:
    /// the view's aspect kept, each side rounded down to a multiple of 4.
    static QSize fittedVideoSize(const QSize &viewSize, const QSize &requested);

    RecordingState recordingState() const;
    /// The size and bit rate of the current or last recording.
    QSize videoSize() const;
    int videoBitsPerSecond() const;
    /// Null until the first toggle; a child of the main window.
    VqPodcastRecordingPalette *recordingPalette() const;
    /// Milliseconds recorded so far, pauses excluded.
    qint64 elapsedRecordingMs() const;

    /// The names of the microphones, in the system's order.
    virtual QStringList audioInputDevices() const;
    /// The palette's menu entries; each list is made on the first call.
    QList<QAction *> audioRecordingActions();
    QList<QAction *> videoSizeActions();
    QList<QAction *> podcastPublicationActions();

    /// Chooses the widget whose picture is recorded (not owned); null records nothing.
    virtual void setCaptureWidget(QWidget *widget);

public Q_SLOTS:
    void start();
    void stop();
    void pause();
    void unpause();
    /// Shows (checked) or hides the recording palette, made on first use.
    void toggleRecordingPalette(bool checked);
    /// The record action: starts when stopped and record is set, else stops.
    void recordToggled(bool record);
    /// The pause action: pauses while recording and pause is set, else resumes.
    void pauseToggled(bool pause);

Q_SIGNALS:
    void recordingStateChanged(VqPodcastController::RecordingState state);
    /// Every 100 ms while recording.
    void recordingProgressChanged(qint64 ms);
    /// A recording that is to be published was written to fileName.
    void podcastPublishRequested(const QString &fileName, qint64 durationMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    /// Asks for the published video's description and posts it.
    void publishPodcast(const QString &fileName, qint64 durationMs);
    void processScreenGrabingTimerEvent();
    void processScenePaintEvent();
    void sceneChanged(const QList<QRectF> &region);
    void viewportPainted(const QRegion &region);
    void sceneBackgroundChanged();
    void activeSceneChanged();
    void applicationMainModeChanged(VqApplicationController::MainMode pMode);
    void applicationDesktopMode(bool displayed);
    void webActiveWebPageChanged(WebView *pWebView);
    void encodingStatus(const QString &pStatus);
    void encodingFinished(bool ok);
    void applicationAboutToQuit();
    void groupActionTriggered(QAction *action);
    void actionToggled(bool checked);
    void updateActionState();

private:
    void setRecordingState(RecordingState state);
    /// The capture of the mode shown now, set up anew.
    void selectCaptureWidgetOfCurrentMode();
    QString nextRecordingFileName(const QString &extension) const;
    QString recordingDirectory() const;
    void widgetSizeChanged(const QSizeF &size);
    void startNextChapter();
    void sendLatestPixmapToEncoder();
    void setSceneConnections(bool connected);
    /// Whether the frames are painted from the board's scene.
    bool boardViewCaptured() const;
    void stopTimer(int &timerId);
    void uncheckRecordAction();

    QPointer<VqAbstractVideoEncoder> m_videoEncoder;
    QElapsedTimer m_clockTimer;
    Clock m_clock;
    EncoderFactory m_encoderFactory;
    qint64 m_recordStartMs = 0;
    QList<QRectF> m_sceneRepaintRegions;
    bool m_latestCaptureInitialized = false;
    bool m_noFrameSinceChapter = true;
    QImage m_latestCapture; // the one frame image, reused for the whole recording
    const int m_videoFramesPerSecond = 10;
    QSize m_videoSize{1024, 768};
    int m_videoBitsPerSecond = 1700000;
    QPointer<QWidget> m_captureWidget;
    bool m_isDesktopMode = false;
    /// The captured board view's viewport, whose repaints are the frames' changes.
    QPointer<QWidget> m_paintedViewport;
    QTransform m_viewToVideoTransform;
    int m_screenGrabingTimerId = 0;
    int m_recordingProgressTimerId = 0;
    int m_partNumber = 0;
    QPointer<VqPodcastRecordingPalette> m_recordingPalette;
    RecordingState m_recordingState = RecordingState::Stopped;
    bool m_applicationIsClosing = false;
    bool m_sceneConnected = false;
    qint64 m_pauseStartMs = 0;
    qint64 m_timeInPauseMs = 0;
    QAction *m_defaultAudioInputDeviceAction = nullptr;
    QAction *m_noAudioInputDeviceAction = nullptr;
    QList<QAction *> m_audioInputDevicesActions;
    QList<QAction *> m_videoSizesActions;
    QAction *m_smallVideoSizeAction = nullptr;
    QAction *m_mediumVideoSizeAction = nullptr;
    QAction *m_fullVideoSizeAction = nullptr;
    QList<QAction *> m_podcastPublicationActions;
    QAction *m_intranetPublicationAction = nullptr;
    QString m_podcastRecordingPath;
};
