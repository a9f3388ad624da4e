#pragma once
#include <QObject>

/// Podcast recording: the recording palette and what it records. Created on
/// first use as a child of the application object.
class VqPodcastController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPodcastController)
public:
    static VqPodcastController *instance();
    ~VqPodcastController() override;

public Q_SLOTS:
    /// Shows (checked) or hides the recording palette; nothing until it exists.
    void toggleRecordingPalette(bool checked);

private:
    explicit VqPodcastController(QObject *parent);
};
