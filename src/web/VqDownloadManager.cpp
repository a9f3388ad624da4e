/*
 * Moves downloads in order from a pending list into two slots, runs each as a copy thread or an
 * HTTP transfer, and sends its result to the target by signal. Queueing emits fileAddedToDownload,
 * whose first receiver fills the free slots. The end of a transfer or copy comes through
 * onDownloadFinished(), which dispatches the result, and then updateDownload(), which removes the
 * entry, frees its slot and starts the next. The lists, slots and handles are tied together by the
 * download's id and must change together.
 */
#include "web/VqDownloadManager.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "web/VqAsyncLocalFileDownloader.h"
#include "web/VqDownloadHttpFile.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Cleared by the destructor, so it is null again whether destroy() or the application object
// deleted the manager.
VqDownloadManager *s_instance = nullptr;

int indexOf(const QList<sDownloadFileDesc> &list, int id)
{
    const auto found =
        std::find_if(list.cbegin(), list.cend(), [id](const sDownloadFileDesc &desc) { return desc.id == id; });
    return found == list.cend() ? -1 : int(found - list.cbegin());
}

bool anyModal(const QList<sDownloadFileDesc> &list)
{
    return std::any_of(list.cbegin(), list.cend(), [](const sDownloadFileDesc &desc) { return desc.modal; });
}
} // namespace

VqDownloadManager::VqDownloadManager(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("VqDownloadManager"));
    init();
    // Connected first, so every other receiver of a queued download already
    // finds it started while a slot was free.
    connect(this, &VqDownloadManager::fileAddedToDownload, this, &VqDownloadManager::onUpdateDownloadLists);
}

VqDownloadManager::~VqDownloadManager()
{
    s_instance = nullptr;
    // The transfers and copies are children: they end without results as they go.
    for (QObject *handle : std::as_const(m_handles)) {
        // Copies are cancelled before any is deleted, since each one's destructor waits for its
        // thread.
        if (auto *copy = qobject_cast<VqAsyncLocalFileDownloader *>(handle))
            copy->cancel();
    }
}

VqDownloadManager *VqDownloadManager::instance()
{
    if (!s_instance)
        s_instance = new VqDownloadManager(QCoreApplication::instance());
    return s_instance;
}

void VqDownloadManager::destroy()
{
    delete s_instance;
}

// Forgets the handles without stopping them: cancelDownloads() keeps its own copy of the map for
// that.
void VqDownloadManager::init()
{
    m_currentList.clear();
    m_pendingList.clear();
    m_handles.clear();
    m_nextId = 1;
    m_downloadSlots = {-1, -1};
}

int VqDownloadManager::addFileToDownload(sDownloadFileDesc desc)
{
    desc.id = m_nextId++;
    m_pendingList.append(desc);
    if (desc.modal) {
        prioritizeModalDownloads();
        if (VqApplication::mainWindow)
            VqApplication::mainWindow->showDownloadWidget();
    }
    // The manager's own slot runs within this emit, so the download may be running before the
    // caller knows its id.
    emit fileAddedToDownload();
    return desc.id;
}

QList<sDownloadFileDesc> VqDownloadManager::currentDownloads() const
{
    return m_currentList;
}

QList<sDownloadFileDesc> VqDownloadManager::pendingDownloads() const
{
    return m_pendingList;
}

// Keeps the order within both groups: 1, 2 modal, 3, 4 modal becomes 2, 4, 1, 3. Running downloads
// keep their slots.
void VqDownloadManager::prioritizeModalDownloads()
{
    std::stable_partition(m_pendingList.begin(), m_pendingList.end(),
                          [](const sDownloadFileDesc &desc) { return desc.modal; });
}

// Called after a download is queued and after a slot is freed. With slots {5, -1} and 6, 7
// pending, 6 takes the second slot and 7 stays queued.
void VqDownloadManager::onUpdateDownloadLists()
{
    for (int &slot : m_downloadSlots) {
        if (m_pendingList.isEmpty())
            return;
        if (slot != -1)
            continue;
        const sDownloadFileDesc desc = m_pendingList.takeFirst();
        // Listed and slotted before the start, so an end reported from within startFileDownload()
        // finds its entry and can free the slot.
        m_currentList.append(desc);
        slot = desc.id;
        startFileDownload(desc);
    }
}

void VqDownloadManager::startFileDownload(const sDownloadFileDesc &desc)
{
    if (desc.sourceUrl.startsWith(QLatin1String("file://")) || desc.sourceUrl.startsWith(QLatin1Char('/'))) {
        auto *copy = new VqAsyncLocalFileDownloader(desc, this);
        // The signal comes from the copy's thread.
        connect(copy, &VqAsyncLocalFileDownloader::signal_asyncCopyFinished, this,
                &VqDownloadManager::onDownloadFinished, Qt::QueuedConnection);
        connect(copy, &QThread::finished, copy, &QObject::deleteLater);
        // The queued connection holds the result back until control returns to the event loop, so
        // the handle is in the map before the result removes it.
        m_handles.insert(desc.id, copy->startThread());
        return;
    }
    auto *transfer = new VqDownloadHttpFile(desc.id, this);
    connect(transfer, qOverload<int, qint64, qint64>(&VqDownloadHttpFile::downloadProgress), this,
            &VqDownloadManager::onDownloadProgress);
    connect(transfer,
            qOverload<int, bool, QUrl, QUrl, QString, QByteArray, QPointF, QSize, bool>(
                &VqDownloadHttpFile::downloadFinished),
            this, &VqDownloadManager::onDownloadFinished);
    // Its result is dispatched by then; the reply and body go with it.
    connect(transfer,
            qOverload<int, bool, QUrl, QUrl, QString, QByteArray, QPointF, QSize, bool>(
                &VqDownloadHttpFile::downloadFinished),
            transfer, &QObject::deleteLater);
    // Stored before get(), so that an end reported from within get() removes the handle instead of
    // leaving a stale one.
    m_handles.insert(desc.id, transfer);
    transfer->get(QUrl::fromEncoded(desc.sourceUrl.toUtf8(), QUrl::TolerantMode), desc.pos, desc.size,
                  desc.isBackground);
}

void VqDownloadManager::onDownloadProgress(int id, qint64 received, qint64 total)
{
    updateDownload(id, received, total);
}

void VqDownloadManager::onDownloadFinished(int id, bool pSuccess, QUrl sourceUrl, QUrl contentUrl,
                                           QString pContentTypeHeader, QByteArray pData, QPointF pPos, QSize pSize,
                                           bool isBackground)
{
    // A result whose download is no longer listed goes to no target.
    if (const int index = indexOf(m_currentList, id); index >= 0) {
        // A copy, since a receiver of the signals below may change m_currentList.
        sDownloadFileDesc desc = m_currentList.at(index);
        switch (desc.target) {
        case eTargetWidget:
            desc.contentTypeHeader = pContentTypeHeader;
            emit downloadFinished(pSuccess, desc, pData);
            break;
        case eTargetBoard:
            emit addDownloadedFileToBoard(pSuccess, sourceUrl, contentUrl, pContentTypeHeader, pData, pPos, pSize,
                                          isBackground);
            break;
        default:
            emit addDownloadedFileToLibrary(pSuccess, sourceUrl, pContentTypeHeader, pData, desc.name);
            break;
        }
    }
    // Negative sizes select the branch of updateDownload() that ends the download, after failures
    // as well as successes.
    updateDownload(id, -1, -1);
}

void VqDownloadManager::updateDownload(int id, qint64 received, qint64 total)
{
    const int index = indexOf(m_currentList, id);
    if (index < 0)
        return;
    if (received >= 0 && total >= 0) {
        m_currentList[index].currentSize = received;
        m_currentList[index].totalSize = total;
        emit downloadUpdated(id, received, total);
        return;
    }
    // Entry, handle and slot go first, so that onUpdateDownloadLists() finds the slot free.
    m_currentList.removeAt(index);
    m_handles.remove(id);
    freeSlotOf(id);
    checkModalDownloads();
    onUpdateDownloadLists();
    emit downloadFinished(id);
    // Tested after the emit: a download queued by a receiver keeps the lists from being empty and
    // puts off the final signal.
    if (m_currentList.isEmpty() && m_pendingList.isEmpty())
        finishDownloads(false);
}

void VqDownloadManager::freeSlotOf(int id)
{
    std::replace(m_downloadSlots.begin(), m_downloadSlots.end(), id, -1);
}

void VqDownloadManager::checkModalDownloads()
{
    // The download window shows while a modal download waits or runs.
    if (anyModal(m_currentList) || anyModal(m_pendingList))
        return;
    if (VqApplication::mainWindow)
        VqApplication::mainWindow->hideDownloadWidget();
    // Sent again at each later end or cancellation that leaves no modal download, even when none
    // was modal, so receivers must bear repeats.
    emit downloadModalFinished();
}

void VqDownloadManager::finishDownloads(bool cancelled)
{
    if (cancelled)
        emit cancelAllDownloads();
    else
        emit allDownloadsFinished();
}

// A null handle, as cancelDownload() passes for a queued id, matches neither cast and is ignored.
void VqDownloadManager::stopHandle(QObject *handle, bool silently)
{
    if (auto *transfer = qobject_cast<VqDownloadHttpFile *>(handle)) {
        if (!silently) {
            transfer->abort();
            return;
        }
        // Deleting the transfer closes its connection without a result; later,
        // as this may run within one of its signals.
        disconnect(transfer, nullptr, this, nullptr);
        transfer->deleteLater();
    } else if (auto *copy = qobject_cast<VqAsyncLocalFileDownloader *>(handle)) {
        // A copy that has just ended may have queued its result: it must not
        // reach a later download that takes the same id.
        disconnect(copy, nullptr, this, nullptr);
        copy->cancel();
    }
}

void VqDownloadManager::cancelDownload(int id)
{
    if (m_handles.isEmpty())
        return;
    stopHandle(m_handles.take(id), false);
    const int running = indexOf(m_currentList, id);
    const int queued = indexOf(m_pendingList, id);
    // An aborted transfer reports its end from within abort(), which has removed the download.
    if (running < 0 && queued < 0)
        return;
    if (running >= 0)
        m_currentList.removeAt(running);
    else
        m_pendingList.removeAt(queued);
    freeSlotOf(id);
    checkModalDownloads();
    onUpdateDownloadLists();
    if (m_currentList.isEmpty() && m_pendingList.isEmpty())
        finishDownloads(false);
}

void VqDownloadManager::cancelDownloads()
{
    const QMap<int, QObject *> handles = m_handles;
    // Emptied before the handles are stopped, so no pending download is started in their place.
    init();
    for (QObject *handle : handles)
        stopHandle(handle, true);
    checkModalDownloads();
    finishDownloads(true);
}
