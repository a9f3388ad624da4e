#include "web/VqDownloadThread.h"

#include "foundation/VqLog.h"
#include "foundation/VqWorkerGuard.h"
#include "web/VqNetworkAccessManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

VqDownloadThread::VqDownloadThread(QObject *parent, const char *name)
    : QThread(parent)
{
    setObjectName(QString::fromUtf8(name));
}

VqDownloadThread::~VqDownloadThread()
{
    // run() deletes the reply on the thread it lives on, so none remains after this.
    stop();
    wait();
}

void VqDownloadThread::startDownload(int id, const QString &url)
{
    if (isRunning()) {
        stop();
        wait();
    }
    m_id = id;
    m_url = url;
    m_running = true;
    start(QThread::InheritPriority);
}

void VqDownloadThread::stop()
{
    m_running = false;
    // A quit() that comes before run() reaches exec() still ends it at once.
    quit();
}

void VqDownloadThread::run()
{
    VqWorkerGuard::run(
        "download", [this] { download(); },
        [this](const QString &) {
            // The reply went with its manager.
            m_reply = nullptr;
            emit downloadFinised(m_id);
        });
}

void VqDownloadThread::download()
{
    qCDebug(lcWeb) << m_url;
    // Made here so that the manager, its sockets and the reply live on this
    // thread and are served by its event loop.
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setMaximumRedirectsAllowed(VqNetworkAccessManager::maximumRedirects);
    m_reply = manager.get(request);
    qCDebug(lcWeb) << " -- Http GET reply ---------------------- ";
    qCDebug(lcWeb) << m_reply->readAll();
    qCDebug(lcWeb) << " ---------------------------------------- ";
    // Direct: the slots run here, where the reply is; they only read the id.
    connect(m_reply, &QNetworkReply::downloadProgress, this, &VqDownloadThread::onDownloadProgress,
            Qt::DirectConnection);
    connect(m_reply, &QNetworkReply::finished, this, &VqDownloadThread::onDownloadFinished, Qt::DirectConnection);
    // Nothing uses the body: dropped as it comes, so the network layer does not hold all of it.
    connect(m_reply, &QNetworkReply::readyRead, m_reply, [reply = m_reply] { reply->skip(reply->bytesAvailable()); });

    if (m_running)
        exec();

    disconnect(m_reply, nullptr, this, nullptr);
    delete m_reply;
    m_reply = nullptr;
}

void VqDownloadThread::onDownloadProgress(qlonglong received, qlonglong total)
{
    qCDebug(lcWeb) << received << " on " << total;
    emit downloadProgress(m_id, received, total);
}

void VqDownloadThread::onDownloadFinished()
{
    emit downloadFinised(m_id);
}
