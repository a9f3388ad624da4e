#pragma once
#include <QImage>
#include <QObject>

#include <cstddef>
#include <memory>
#include <vector>

class QTransform;
class VqDocumentProxy;
class VqGraphicsScene;

/// Writes page thumbnails as VqThumbnailAdaptor::persistScene() draws them,
/// keeping poppler off the GUI thread for pages that show nothing but a PDF
/// page as their background: the rest of such a page is drawn at once, and the
/// PDF page is rendered and added by worker threads, each with a poppler
/// document of its own opened on the PDF's bytes. Other pages are drawn and
/// written at once. thumbnailWritten() tells, from within write() and
/// waitForWritten(), each page whose thumbnail file was written (or failed to
/// be) since they last told. Destruction waits until every queued thumbnail is
/// written. GUI thread.
class VqPdfThumbnailWriter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPdfThumbnailWriter)
public:
    explicit VqPdfThumbnailWriter(QObject *parent = nullptr);
    ~VqPdfThumbnailWriter() override;

    /// Writes the thumbnail of page, page pageIndex of document, as the page is now.
    void write(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &page,
               int pageIndex);
    /// Blocks until a queued thumbnail is written or timeoutMs have passed;
    /// tells of those written.
    void waitForWritten(int timeoutMs);
    /// The thumbnails queued and not told written yet.
    int pendingCount() const;
    /// Whether the workers have enough to do: more thumbnails queued now would
    /// only wait, holding their pictures.
    bool isFull() const;

Q_SIGNALS:
    /// picture: the thumbnail as written, without the file's compression; null when it could not be written.
    void thumbnailWritten(int pageIndex, const QImage &picture);

private:
    struct Background;
    struct Job;
    struct Written;
    class Queue;
    class Worker;

    /// page's thumbnail without its PDF page.
    QImage backgroundPicture(VqGraphicsScene &page, const QTransform &sceneToPicture);
    void finishJob(int pageIndex, const QImage &picture);

    std::unique_ptr<Background> m_background; // the last drawn
    std::unique_ptr<Queue> m_queue;
    const size_t m_maxWorkers;                      // one a core
    std::vector<std::unique_ptr<Worker>> m_workers; // started as jobs are queued
    bool m_holdsPoppler = false;                    // from the first PDF page until the workers are done
    int m_pending = 0;
};
