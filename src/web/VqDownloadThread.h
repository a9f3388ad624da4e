#pragma once
#include <QString>
#include <QThread>

#include <atomic>

class QNetworkReply;

/// A thread that makes one GET with a network manager of its own, drops the
/// body, and reports its progress and its end under the id it was given. The
/// signals are emitted from the thread, so receivers on other threads get them
/// queued. The thread keeps running after the end until stop().
class VqDownloadThread final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadThread)
public:
    VqDownloadThread(QObject *parent, const char *name);
    /// Stops the thread and waits for it.
    ~VqDownloadThread() override;

    /// Starts the thread on url (parsed tolerantly); a download under way is
    /// stopped first, and waited for.
    void startDownload(int id, const QString &url);
    /// Ends the thread soon, abandoning the request; returns at once (wait()
    /// for the end). Any thread.
    void stop();

Q_SIGNALS:
    void downloadFinised(int id);
    /// total is -1 while unknown.
    void downloadProgress(int id, qlonglong current, qlonglong total);

protected:
    void run() override;

private Q_SLOTS:
    void onDownloadProgress(qlonglong received, qlonglong total);
    void onDownloadFinished();

private:
    void download();

    std::atomic_bool m_running{false}; // cleared from any thread by stop()
    // Written only while the thread is not running.
    int m_id = 0;
    QString m_url;
    QNetworkReply *m_reply = nullptr; // lives on and is deleted by the thread, within run()
};
