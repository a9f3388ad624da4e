#pragma once
#include "web/VqDownloadManager.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>

class VqDocumentProxy;
class VqPersistenceManager;

/// Copies a local file into a document on a thread of its own: videos into
/// "videos", sounds into "audios", anything else into the document folder,
/// each as "{uuid}.<suffix>".
class VqAsyncLocalFileDownloader final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAsyncLocalFileDownloader)
public:
    /// The copy goes into the document the board has selected now.
    VqAsyncLocalFileDownloader(sDownloadFileDesc desc, QObject *parent);
    /// Waits for the copy to end.
    ~VqAsyncLocalFileDownloader() override;

    /// Starts the copy and returns this thread.
    VqAsyncLocalFileDownloader *startThread();
    /// A copy cancelled before it ends leaves no file and reports nothing.
    void cancel();

Q_SIGNALS:
    /// sourceUrl names the copy in the document, contentUrl the original file;
    /// no content type and no bytes.
    void signal_asyncCopyFinished(int id, bool pSuccess, QUrl sourceUrl, QUrl contentUrl,
                                  QString pContentTypeHeader, QByteArray pData, QPointF pPos, QSize pSize,
                                  bool isBackground);

protected:
    void run() override;

private:
    /// Copies the file into the document; whether it was.
    bool copy();

    sDownloadFileDesc m_desc;
    // Both taken on the GUI thread.
    std::shared_ptr<VqDocumentProxy> m_document;
    VqPersistenceManager *m_persistence;
    std::atomic_bool m_cancelled{false};
    QString m_destinationPath;
};
