/*
 * Copies a local file into a document on a thread of its own and reports the outcome in one
 * signal. The constructor notes the target document, startThread() launches run(), and run() calls
 * copy() and then either emits the signal or, after cancel(), discards the result. copy() rewrites
 * m_desc on the worker, and the signal carries those rewritten values.
 */
#include "web/VqAsyncLocalFileDownloader.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqWorkerGuard.h"

#include <QFile>
#include <QUuid>

#include <utility>

namespace {
QString localPathOf(const QString &source)
{
    if (source.startsWith(QLatin1String("file://")))
        return QUrl(source, QUrl::TolerantMode).toLocalFile();
    return QUrl::fromLocalFile(source).toLocalFile();
}

QString subFolderFor(const QString &path)
{
    switch (VqFileSystemUtils::mimeTypeKind(VqFileSystemUtils::mimeTypeFromFileName(path))) {
    case VqMimeKind::Video:
        return QStringLiteral("videos");
    case VqMimeKind::Audio:
        return QStringLiteral("audios");
    default:
        return QString();
    }
}
} // namespace

VqAsyncLocalFileDownloader::VqAsyncLocalFileDownloader(sDownloadFileDesc desc, QObject *parent)
    : QThread(parent)
    , m_desc(std::move(desc))
    , m_persistence(VqPersistenceManager::instance())
{
    // The board's selection changes on the GUI thread; the copy must not read it.
    if (VqApplication::boardController)
        m_document = VqApplication::boardController->selectedDocument();
}

VqAsyncLocalFileDownloader::~VqAsyncLocalFileDownloader()
{
    // A QThread must not be destroyed while it runs, and run() uses the members to its end.
    wait();
}

VqAsyncLocalFileDownloader *VqAsyncLocalFileDownloader::startThread()
{
    start();
    return this;
}

void VqAsyncLocalFileDownloader::cancel()
{
    // Only raises a flag that run() reads after the copy; a copy under way continues.
    m_cancelled = true;
}

void VqAsyncLocalFileDownloader::run()
{
    const bool success = VqWorkerGuard::run(
        "file copy", [this] { return copy(); }, [](const QString &) { return false; });
    // A cancelled copy sends no signal, so nobody may rely on one arriving.
    if (m_cancelled) {
        if (success)
            QFile::remove(m_destinationPath);
        return;
    }
    emit signal_asyncCopyFinished(m_desc.id, success, QUrl::fromLocalFile(m_destinationPath),
                                  QUrl::fromLocalFile(m_desc.contentUrl), QString(), QByteArray(), m_desc.pos,
                                  m_desc.size, m_desc.isBackground);
}

bool VqAsyncLocalFileDownloader::copy()
{
    m_desc.sourceUrl = localPathOf(m_desc.sourceUrl);
    const QString subFolder = subFolderFor(m_desc.sourceUrl);
    // Filled after the conversion above, so the fallback is a local path, as fromLocalFile() in
    // run() expects.
    if (m_desc.contentUrl.isEmpty())
        m_desc.contentUrl = m_desc.sourceUrl;
    return m_persistence->addFileToDocument(m_document, m_desc.sourceUrl, subFolder, QUuid::createUuid(),
                                            m_destinationPath);
}
