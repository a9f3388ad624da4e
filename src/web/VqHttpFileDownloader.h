#pragma once
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>

class QFile;
class VqReplyBounds;

/// Downloads URLs one after the other, each into the file at the same place of
/// a second list, through the shared network manager. Only http and https URLs
/// are requested; any other counts as a failed download and its file is left
/// empty. A body past maximumFileBytes, or slower than VqHttpGet's rate, fails.
/// GUI thread.
class VqHttpFileDownloader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqHttpFileDownloader)
public:
    /// Bytes of one file.
    static constexpr qint64 maximumFileBytes = qint64(2) << 30;

    explicit VqHttpFileDownloader(QObject *parent);
    /// Abandons a download under way and closes its file.
    ~VqHttpFileDownloader() override;

    /// Truncates and fills the files (not owned, not open; they must outlive the
    /// download), stopping at the end of the shorter list, then emits
    /// finished(). A download under way is abandoned first. A file that cannot
    /// be opened ends the whole download with finished(false).
    void download(const QList<QUrl> &urls, const QList<QFile *> &files);

Q_SIGNALS:
    /// Once per download(); success is false when any URL failed.
    void finished(bool success);

private Q_SLOTS:
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void finished();
    void readyRead();

private:
    /// Starts the next request, or reports the end when nothing is left.
    void downloadNext();
    void abandonCurrent();

    QList<QUrl> m_urls;     // still to download
    QList<QFile *> m_files; // not owned; the files of m_urls
    QNetworkReply *m_reply = nullptr;
    VqReplyBounds *m_bounds = nullptr; // the child of m_reply that reads its body
    QFile *m_currentFile = nullptr; // not owned; open while m_reply runs
    bool m_success = false;
};
