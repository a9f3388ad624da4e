#include "document/VqPersistenceWorker.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqRepositoryContext.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqWorkerGuard.h"
#include "scene/VqGraphicsScene.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QRectF>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {
// A write that threw fails as one the writer refused, *message telling why.
bool failedWrite(QString *message, const QString &why)
{
    *message = VqPersistenceWorker::tr("Cannot save: %1").arg(why);
    return false;
}

// Runs on the GUI thread, which owns the live page and the message window: a
// page that was not written stays unsaved, so the next save tries again, and
// the user learns why, as of a failure met by a page that was written.
void reportPageWrite(std::weak_ptr<VqGraphicsScene> livePage, bool written, const QString &message)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [livePage = std::move(livePage), written, message] {
            const std::shared_ptr<VqGraphicsScene> page = livePage.lock();
            if (page && !written)
                page->setModified(true);
            VqRepositoryContext::current().showMessage(message);
        },
        Qt::QueuedConnection);
}

// Once the GUI thread has handled scenePersisted, this thread may hold the last
// reference to the copy; a page and its items must be destroyed on the thread
// they belong to. The reference is dropped inside the call: the call object
// itself may be destroyed on either thread, whichever lets go of it last.
void releaseOnGuiThread(std::shared_ptr<VqGraphicsScene> scene)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [scene = std::move(scene)]() mutable { scene.reset(); }, Qt::QueuedConnection);
}

// Does on the GUI thread what Qt would still do there to a new page: deliver
// its posted events (polishing the items) and index its items (on a zero
// timer). Left to the GUI thread's event loop, the indexing moved items
// between the index's lists while the worker listed them: a page written with
// every item twice. A page without a size of its own takes the record's when
// first asked, which the worker must not read: it is the live record.
void finishPage(VqGraphicsScene &page)
{
    QCoreApplication::sendPostedEvents(&page);
    page.items(QRectF(0, 0, 1, 1)); // a query by area brings the index up to date at once
    page.nominalSize();
}
} // namespace

VqPersistenceWorker::VqPersistenceWorker(QObject *parent)
    : QObject(parent)
{
}

VqPersistenceWorker::~VqPersistenceWorker() = default;

void VqPersistenceWorker::saveScene(const std::shared_ptr<VqDocumentProxy> &document,
                                    const std::shared_ptr<VqGraphicsScene> &sceneCopy, int pageIndex,
                                    const std::shared_ptr<VqGraphicsScene> &livePage)
{
    PersistenceJob job;
    job.type = JobType::WriteScene;
    job.document = document;
    job.scene = sceneCopy;
    job.pageIndex = pageIndex;
    // The worker thread must not read the settings or the record's resolution.
    if (document)
        job.pageFileSettings = VqPageFileSettings::forDocument(*document);
    job.livePage = livePage;
    if (sceneCopy) {
        finishPage(*sceneCopy);
        // Qt keeps every item's data in one table that this thread changes,
        // unlocked, whenever it makes or deletes an item.
        job.itemData = VqItemDataSnapshot(*sceneCopy);
    }
    enqueue(std::move(job));
}

void VqPersistenceWorker::saveMetadata(const std::shared_ptr<VqDocumentProxy> &documentCopy)
{
    // The writer falls back to the settings for a size the record lacks, and
    // the worker thread must not read them: the copy is still ours to fix.
    if (documentCopy)
        documentCopy->setMetaData(VqSettings::documentSizeKey, documentCopy->defaultDocumentSize());
    PersistenceJob job;
    job.type = JobType::WriteMetadata;
    job.document = documentCopy;
    enqueue(std::move(job));
}

void VqPersistenceWorker::enqueue(PersistenceJob job)
{
    QMutexLocker locker(&m_queueMutex);
    // From here until the worker hands it back only the worker thread touches
    // the page copy: what the GUI thread still sends it (queued signals,
    // posted events) waits in the worker thread's queue. A job queued once the
    // worker has ended is never written, and its copy stays on this thread.
    if (const std::shared_ptr<VqGraphicsScene> page = job.scene.lock(); page && !m_ended)
        page->moveWholeToThread(thread());
    m_jobs.append(std::move(job));
    m_jobPermits.release();
}

void VqPersistenceWorker::waitUntilWritten(const std::shared_ptr<VqDocumentProxy> &document)
{
    QMutexLocker locker(&m_queueMutex);
    while (!m_ended && hasPendingJob(document))
        m_jobFinished.wait(&m_queueMutex);
}

bool VqPersistenceWorker::hasPendingJob(const std::shared_ptr<VqDocumentProxy> &document) const
{
    if (!document)
        return !m_jobs.isEmpty();
    // A metadata job holds a copy of the record: the folder tells whose files a job writes.
    const QString folder = document->persistencePath();
    return std::any_of(m_jobs.cbegin(), m_jobs.cend(), [&folder](const PersistenceJob &job) {
        return job.document && job.document->persistencePath() == folder;
    });
}

void VqPersistenceWorker::process()
{
    qCDebug(lcDocument) << "process starts";
    for (;;) {
        m_jobPermits.acquire();
        const std::optional<PersistenceJob> job = oldestJob();
        if (!job)
            break;
        if (job->type == JobType::WriteScene)
            writeScene(*job);
        else
            writeMetadata(*job);
        finishOldestJob();
    }
    {
        QMutexLocker locker(&m_queueMutex);
        m_ended = true;
        m_jobFinished.wakeAll();
    }
    qCDebug(lcDocument) << "process will stop";
    emit finished();
}

void VqPersistenceWorker::applicationWillClose()
{
    qCDebug(lcDocument) << "application Will close signal received";
    // A permit with no job behind it: the worker takes it only after every job
    // queued before, finds the queue empty and ends. An exit save is never lost.
    m_jobPermits.release();
}

std::optional<VqPersistenceWorker::PersistenceJob> VqPersistenceWorker::oldestJob()
{
    QMutexLocker locker(&m_queueMutex);
    if (m_jobs.isEmpty())
        return std::nullopt;
    return m_jobs.constFirst();
}

void VqPersistenceWorker::finishOldestJob()
{
    QMutexLocker locker(&m_queueMutex);
    m_jobs.removeFirst();
    m_jobFinished.wakeAll();
}

void VqPersistenceWorker::writeScene(const PersistenceJob &job)
{
    const VqItemDataSnapshot::Installation itemData(job.itemData);
    std::shared_ptr<VqGraphicsScene> scene = job.scene.lock();
    QString message;
    const bool written = VqWorkerGuard::run(
        "page saver",
        [&] {
            return VqSvgSubsetAdaptor::persistScene(job.document, scene, job.pageIndex, job.pageFileSettings,
                                                    &message);
        },
        [&message](const QString &why) { return failedWrite(&message, why); });
    if (!written || !message.isEmpty()) {
        emit error(message);
        reportPageWrite(job.livePage, written, message);
    }
    // Back to the GUI thread, which releases it, with whatever was sent to it meanwhile.
    if (scene)
        scene->moveWholeToThread(QCoreApplication::instance()->thread());
    emit scenePersisted(scene.get());
    releaseOnGuiThread(std::move(scene));
}

void VqPersistenceWorker::writeMetadata(const PersistenceJob &job)
{
    QString message;
    const bool written = VqWorkerGuard::run(
        "metadata saver", [&] { return VqMetadataDcSubsetAdaptor::persist(job.document, &message); },
        [&message](const QString &why) { return failedWrite(&message, why); });
    if (!written)
        emit error(message);
    emit metadataPersisted(job.document);
}
