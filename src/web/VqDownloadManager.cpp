#include "web/VqDownloadManager.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
VqDownloadManager *s_instance = nullptr;
} // namespace

VqDownloadManager::VqDownloadManager(QObject *parent)
    : QObject(parent)
{
    // Connected first, so every other receiver of a queued download already
    // finds it started while a slot was free.
    connect(this, &VqDownloadManager::fileAddedToDownload, this, &VqDownloadManager::onUpdateDownloadLists);
}

VqDownloadManager *VqDownloadManager::instance()
{
    if (!s_instance)
        s_instance = new VqDownloadManager(QCoreApplication::instance());
    return s_instance;
}

int VqDownloadManager::addFileToDownload(sDownloadFileDesc download)
{
    download.id = ++m_lastId;
    if (download.modal) {
        const auto firstOther = std::find_if(m_pendingDownloads.begin(), m_pendingDownloads.end(),
                                             [](const sDownloadFileDesc &queued) { return !queued.modal; });
        m_pendingDownloads.insert(firstOther, download);
    } else {
        m_pendingDownloads.append(download);
    }
    emit fileAddedToDownload();
    return download.id;
}

QList<sDownloadFileDesc> VqDownloadManager::currentDownloads() const
{
    return m_currentDownloads;
}

QList<sDownloadFileDesc> VqDownloadManager::pendingDownloads() const
{
    return m_pendingDownloads;
}

void VqDownloadManager::downloadProgressed(int id, qint64 received, qint64 total)
{
    const int index = indexOf(m_currentDownloads, id);
    if (index < 0)
        return;
    sDownloadFileDesc &download = m_currentDownloads[index];
    download.currentSize = std::max<qint64>(received, 0);
    download.totalSize = std::max<qint64>(total, 0);
    emit downloadUpdated(id, download.currentSize, download.totalSize);
}

void VqDownloadManager::downloadEnded(int id)
{
    const int index = indexOf(m_currentDownloads, id);
    if (index < 0)
        return;
    m_currentDownloads.removeAt(index);
    onUpdateDownloadLists();
    emit downloadFinished(id);
    emitAllFinishedWhenEmpty();
}

void VqDownloadManager::downloadDelivered(int id, bool success, const QUrl &contentUrl,
                                          const QString &contentType, const QByteArray &data)
{
    const int index = indexOf(m_currentDownloads, id);
    if (index < 0)
        return;
    const sDownloadFileDesc download = m_currentDownloads.at(index);
    if (download.destination == sDownloadFileDesc::Destination::Board) {
        emit addDownloadedFileToBoard(success, QUrl(download.srcUrl), contentUrl, contentType, data, download.pos,
                                      download.size, download.isBackground);
    }
    downloadEnded(id);
    if (download.modal && !hasModalDownload())
        emit downloadModalFinished();
}

bool VqDownloadManager::hasModalDownload() const
{
    const auto isModal = [](const sDownloadFileDesc &download) { return download.modal; };
    return std::any_of(m_currentDownloads.cbegin(), m_currentDownloads.cend(), isModal)
           || std::any_of(m_pendingDownloads.cbegin(), m_pendingDownloads.cend(), isModal);
}

void VqDownloadManager::cancelDownload(int id)
{
    if (m_currentDownloads.isEmpty())
        return;
    const int running = indexOf(m_currentDownloads, id);
    if (running >= 0)
        m_currentDownloads.removeAt(running);
    else if (const int queued = indexOf(m_pendingDownloads, id); queued >= 0)
        m_pendingDownloads.removeAt(queued);
    onUpdateDownloadLists();
    emitAllFinishedWhenEmpty();
}

void VqDownloadManager::cancelDownloads()
{
    m_currentDownloads.clear();
    m_pendingDownloads.clear();
    m_lastId = 0;
    emit cancelAllDownloads();
}

void VqDownloadManager::onUpdateDownloadLists()
{
    while (m_currentDownloads.size() < maxRunningDownloads && !m_pendingDownloads.isEmpty())
        m_currentDownloads.append(m_pendingDownloads.takeFirst());
}

int VqDownloadManager::indexOf(const QList<sDownloadFileDesc> &list, int id)
{
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [id](const sDownloadFileDesc &download) { return download.id == id; });
    return found == list.cend() ? -1 : int(found - list.cbegin());
}

void VqDownloadManager::emitAllFinishedWhenEmpty()
{
    if (m_currentDownloads.isEmpty() && m_pendingDownloads.isEmpty())
        emit allDownloadsFinished();
}
