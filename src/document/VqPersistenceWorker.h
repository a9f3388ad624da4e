#pragma once
#include "formats/VqPageFileSettings.h"
#include "scene/VqItemDataSnapshot.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QWaitCondition>

#include <memory>
#include <optional>

class VqDocumentProxy;
class VqGraphicsScene;

// The signals cross threads queued: their argument types must be whole to moc.
Q_MOC_INCLUDE("formats/VqDocumentProxy.h")
Q_MOC_INCLUDE("scene/VqGraphicsScene.h")

/// Writes page files and metadata files on a thread of its own, in the order
/// the jobs were queued, so saving never blocks the GUI thread on the disk.
/// Moved to a QThread whose started() runs process(); queue jobs and stop it
/// from the GUI thread. Each job writes a private copy: a deep copy of the
/// page, or of the record for metadata.
class VqPersistenceWorker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPersistenceWorker)
public:
    enum class JobType { WriteScene = 0, WriteMetadata = 1 };

    struct PersistenceJob
    {
        JobType type = JobType::WriteScene;
        /// The live record in a page job (only its folder is read), the copy in a metadata job.
        std::shared_ptr<VqDocumentProxy> document;
        /// The copy to write; kept alive by the caller until scenePersisted(). Empty for metadata.
        std::weak_ptr<VqGraphicsScene> scene;
        int pageIndex = 0;
        /// Taken on the GUI thread when the job was queued.
        VqPageFileSettings pageFileSettings;
        /// The copy's item data, taken on the GUI thread when the job was
        /// queued: the writer thread reads it instead of Qt's item data.
        VqItemDataSnapshot itemData;
        /// The page the copy was made of: modified again when the write fails.
        std::weak_ptr<VqGraphicsScene> livePage;
    };

    explicit VqPersistenceWorker(QObject *parent = nullptr);
    ~VqPersistenceWorker() override;

    /// Queues sceneCopy (a deep copy of livePage) as page pageIndex of
    /// document, with the page file settings, the copy's item data and its
    /// size as they are now. The copy then
    /// belongs to the worker thread until it is written: the caller must not
    /// touch it, but keeps it until scenePersisted() reports it, back on the
    /// GUI thread, which releases it. A failed write marks livePage modified
    /// and shows the writer's error through the repository context's showMessage().
    /// GUI thread.
    void saveScene(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &sceneCopy,
                   int pageIndex, const std::shared_ptr<VqGraphicsScene> &livePage);
    /// Queues the metadata of documentCopy, a copy the caller no longer touches. GUI thread.
    void saveMetadata(const std::shared_ptr<VqDocumentProxy> &documentCopy);

    /// Blocks until no job of document (of any document when null) is queued
    /// or being written, so its files may be renamed, moved or deleted. Returns
    /// at once once the worker has ended; before that the worker must have been
    /// started, or this never returns. GUI thread.
    void waitUntilWritten(const std::shared_ptr<VqDocumentProxy> &document = nullptr);

public Q_SLOTS:
    /// The worker loop; returns only when the worker stops. Worker thread,
    /// inside its event loop (queued from QThread::started()): Qt finishes
    /// moving objects to a thread whose loop has not started only when it
    /// starts, by when the page copies moved there and back are long freed.
    void process();
    /// Asks the worker to end once every job queued before is written. GUI thread.
    void applicationWillClose();

Q_SIGNALS:
    /// Emitted once, as the last act of process().
    void finished();
    /// A page or metadata file could not be written: the writer's reason.
    void error(const QString &string);
    /// A page job is done, whether its file could be written or not.
    void scenePersisted(VqGraphicsScene *scene);
    void metadataPersisted(std::shared_ptr<VqDocumentProxy> proxy);

private:
    void enqueue(PersistenceJob job);
    /// A copy of the oldest job, left queued while it is written; none once only the stop request is left.
    std::optional<PersistenceJob> oldestJob();
    void finishOldestJob();
    bool hasPendingJob(const std::shared_ptr<VqDocumentProxy> &document) const;
    void writeScene(const PersistenceJob &job);
    void writeMetadata(const PersistenceJob &job);

    // One permit per queued job and one per stop request.
    QSemaphore m_jobPermits;
    mutable QMutex m_queueMutex;
    QWaitCondition m_jobFinished; // with m_queueMutex
    QList<PersistenceJob> m_jobs; // first in, first out; the first stays queued while it is written
    bool m_ended = false;
};
