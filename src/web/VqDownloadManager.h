#pragma once
#include <QObject>

/// The download queue. Only its instance and the end-of-downloads signal
/// exist so far.
class VqDownloadManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadManager)
public:
    /// The one manager, created on first use as a child of the application object.
    static VqDownloadManager *instance();

Q_SIGNALS:
    /// The last download ended and no download is queued.
    void allDownloadsFinished();

private:
    explicit VqDownloadManager(QObject *parent);
    ~VqDownloadManager() override;
};
