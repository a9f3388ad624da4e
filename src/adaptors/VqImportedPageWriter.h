#pragma once
#include <QImage>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class QTransform;
class VqDocumentProxy;
class VqGraphicsScene;

/// Writes the page file and the thumbnail of each imported page on worker
/// threads, several pages at a time, each file atomically: the page file as
/// VqPersistenceManager::pageFileToWrite() makes it (made on a worker for a
/// page handed over), the thumbnail as VqThumbnailAdaptor::persistScene()
/// draws it. For a page that
/// shows nothing but a PDF page as its background, the GUI thread draws the
/// thumbnail without the PDF page, and the workers render that, each with a
/// poppler document of its own opened on the PDF's bytes. A handed-over page
/// whose items all draw on any thread gets its thumbnail from its worker;
/// other thumbnails are drawn whole at once. A page file that cannot be written leaves its page
/// modified and tells the user why. thumbnailWritten() tells, from within
/// write() and waitForWritten(), each page whose files were written (or failed
/// to be) since they last told. Destruction waits until every queued page is
/// written. GUI thread.
class VqImportedPageWriter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqImportedPageWriter)
public:
    /// The thumbnails told written are at most shownWidthPx wide (see
    /// VqThumbnailScene::narrowedTo()).
    explicit VqImportedPageWriter(int shownWidthPx, QObject *parent = nullptr);
    ~VqImportedPageWriter() override;

    /// Who may touch a page while its files are written.
    enum class PageUse {
        Kept,       ///< the GUI thread: the page file is made there, at once
        HandedOver, ///< the writer alone until thumbnailWritten() tells of it: the page file is made on a
                    ///< worker. A page with widgets or media is kept, as they live on the GUI thread.
    };

    /// Writes the files of page, page pageIndex of document, as the page is
    /// now. A handed-over page goes to a worker's thread and back; the caller
    /// holds it meanwhile but touches it only once told written.
    void write(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &page,
               int pageIndex, PageUse use = PageUse::Kept);
    /// Blocks until a queued page is written or timeoutMs have passed; tells
    /// of those written.
    void waitForWritten(int timeoutMs);
    /// The pages queued and not told written yet.
    int pendingCount() const;
    /// Whether the workers have enough to do: more pages queued now would
    /// only wait, holding their pictures.
    bool isFull() const;
    /// What the user was last told of the PDF pages drawn plain, as they took
    /// too long to render: the page when one was, how many when more were;
    /// empty when none was.
    QString plainPdfPageNotice() const;

Q_SIGNALS:
    /// picture: the thumbnail as written, without the file's compression; null when it could not be written.
    void thumbnailWritten(int pageIndex, const QImage &picture);

private:
    struct Background;
    struct Job;
    struct Written;
    class Queue;
    class Worker;

    /// The job of page but for its thumbnail; its page file made at once when page is kept.
    Job newJob(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &page,
               int pageIndex, PageUse use);
    /// page's thumbnail without its PDF page.
    QImage backgroundPicture(VqGraphicsScene &page, const QTransform &sceneToPicture);
    void finishJob(Written &written);

    std::unique_ptr<Background> m_background; // the last drawn
    std::unique_ptr<Queue> m_queue;
    const int m_shownWidthPx;
    const size_t m_maxWorkers;                      // one a core
    std::vector<std::unique_ptr<Worker>> m_workers; // started as jobs are queued
    size_t m_lastWorker = 0;                        // given the last handed-over page
    bool m_holdsPoppler = false;                    // from the first PDF page until the workers are done
    int m_pending = 0;
    int m_plainPdfPages = 0;
    QString m_plainPdfPageNotice;
};
