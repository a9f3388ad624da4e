#pragma once
#include "podcast/VqPodcastController.h"

#include "gui/VqActionPalette.h"

class QLabel;
class VqMainWindow;
class VqVuMeter;

/// The floating bar of a podcast recording on the main window: the record
/// button, the time recorded, the microphone level and the settings button,
/// whose menu (audio input, video size, publishing) comes from controller.
/// The buttons show the main window's podcast actions.
class VqPodcastRecordingPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPodcastRecordingPalette)
public:
    /// Neither is owned; the palette floats on mainWindow and shows its actions.
    VqPodcastRecordingPalette(VqPodcastController *controller, VqMainWindow *mainWindow);
    ~VqPodcastRecordingPalette() override;

public Q_SLOTS:
    /// Checks and enables the record, pause and settings actions for state.
    void recordingStateChanged(VqPodcastController::RecordingState state);
    /// Shows ms as minutes (3 characters, blank-padded) and seconds.
    void recordingProgressChanged(qint64 ms);
    void audioLevelChanged(uchar level);

private:
    VqMainWindow *m_mainWindow; // the parent
    QLabel *m_timeLabel = nullptr;     // child
    VqVuMeter *m_levelMeter = nullptr; // child
};
