/*
 * Works through two parallel lists, one request at a time. download() loads them and calls
 * downloadNext(), which starts a request and returns. The reply's signals then drive readyRead()
 * and finished(), and finished() calls downloadNext() again until a list runs out. m_success
 * gathers failures over the whole run, so a failed URL lets the later ones proceed but makes the
 * closing signal report false.
 */
#include "web/VqHttpFileDownloader.h"

#include "foundation/VqLog.h"
#include "web/VqHttpGet.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqReplyBounds.h"

#include <QFile>
#include <QIODevice>
#include <QMetaEnum>
#include <QNetworkRequest>
#include <QString>

namespace {
bool isWebUrl(const QUrl &url)
{
    // QUrl keeps schemes in lower case, so this comparison also accepts "HTTP". A URL without a
    // scheme is refused.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
} // namespace

VqHttpFileDownloader::VqHttpFileDownloader(QObject *parent)
    : QObject(parent)
{
}

VqHttpFileDownloader::~VqHttpFileDownloader()
{
    abandonCurrent();
}

void VqHttpFileDownloader::download(const QList<QUrl> &urls, const QList<QFile *> &files)
{
    abandonCurrent();
    m_urls = urls;
    m_files = files;
    m_success = true;
    downloadNext();
}

void VqHttpFileDownloader::abandonCurrent()
{
    if (m_reply) {
        // Comes before abort(), which emits finished() at once: still connected, that signal would
        // start the next download from here.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_currentFile) {
        m_currentFile->close();
        m_currentFile = nullptr;
    }
}

void VqHttpFileDownloader::downloadNext()
{
    while (!m_urls.isEmpty() && !m_files.isEmpty()) {
        const QUrl url = m_urls.takeFirst();
        QFile *file = m_files.takeFirst();
        // Opened before the address is checked, so that a refused address still leaves its file
        // truncated.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCCritical(lcWeb).noquote().nospace() << "cannot open " << file->fileName() << " for writing ...";
            // Nothing further is downloaded; the caller still learns that the
            // download ended, and that it failed.
            m_urls.clear();
            m_files.clear();
            emit finished(false);
            return;
        }
        // The network manager would read a file: URL from this computer.
        if (!isWebUrl(url)) {
            qCDebug(lcWeb) << "VqHttpFileDownloader: not a web address:" << url;
            m_success = false;
            file->close();
            continue;
        }
        m_currentFile = file;
        m_reply = VqNetworkAccessManager::instance()->get(QNetworkRequest(url));
        const VqHttpGet::Limits limits = VqHttpGet::limits();
        // This request sets no transfer timeout, so the rate window is what ends a silent server.
        m_bounds = new VqReplyBounds(m_reply, {maximumFileBytes, limits.rateWindowMs, limits.minimumBytesPerWindow});
        // The name finished is both a signal with a bool and this slot without one; qOverload<>()
        // picks the slot.
        connect(m_reply, &QNetworkReply::finished, this, qOverload<>(&VqHttpFileDownloader::finished));
        connect(m_reply, &QNetworkReply::errorOccurred, this, &VqHttpFileDownloader::error);
        connect(m_reply, &QNetworkReply::downloadProgress, this, &VqHttpFileDownloader::downloadProgress);
        connect(m_reply, &QNetworkReply::readyRead, this, &VqHttpFileDownloader::readyRead);
        return;
    }
    emit finished(m_success);
}

void VqHttpFileDownloader::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    Q_UNUSED(bytesReceived)
    Q_UNUSED(bytesTotal)
}

void VqHttpFileDownloader::error(QNetworkReply::NetworkError code)
{
    qCDebug(lcWeb).nospace() << "VqHttpFileDownloader::error : code="
                             << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    if (code != QNetworkReply::NoError)
        m_success = false;
}

void VqHttpFileDownloader::readyRead()
{
    // The pointer is a reliable mark: an ended reply is only queued for deletion, so the next one
    // cannot have its address yet.
    const QNetworkReply *reply = m_reply;
    const QByteArray data = m_bounds->read();
    // A refused body has ended the download, and maybe started the next, within read().
    if (reply != m_reply)
        return;
    // A full disk makes a failed download, not a short file reported as whole.
    if (m_currentFile->write(data) != data.size())
        m_success = false;
}

void VqHttpFileDownloader::finished()
{
    // Takes the bytes that arrived after the last readyRead signal. This read can itself refuse
    // the body, so the refusal is looked at afterwards.
    readyRead();
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (!m_currentFile->flush() || !m_bounds->refusal().isEmpty())
        m_success = false;
    m_currentFile->close();
    m_currentFile = nullptr;
    m_reply->deleteLater();
    m_reply = nullptr;
    // Comes last, as it sets m_reply and m_currentFile anew for the next pair.
    downloadNext();
}
