#include "adaptors/VqImportedPageWriter.h"

#include "app/VqApplication.h"

#include "documents/VqThumbnailScene.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemDataSnapshot.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqDocumentFileWriter.h"
#include "foundation/VqPageBackground.h"
#include "foundation/VqWorkerGuard.h"

#include "pdf/GraphicsPDFItem.h"
#include "pdf/PDFRenderer.h"
#include "pdf/VqPdfPageRasterizer.h"
#include "pdf/XPDFRenderer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QThread>
#include <QTransform>
#include <QWaitCondition>

#include <PDFDoc.h>


#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>
#include <utility>

namespace {
// The PDF page that is all page shows but its background, or null.
const GraphicsPDFItem *pdfPageAlone(const VqGraphicsScene &page)
{
    const auto *pdf = dynamic_cast<const GraphicsPDFItem *>(page.backgroundObject());
    if (!pdf || !pdf->renderer() || !pdf->renderer()->isValid() || pdf->renderer()->fileData().isEmpty())
        return nullptr;
    const QList<QGraphicsItem *> items = page.items();
    const bool alone = std::all_of(items.cbegin(), items.cend(), [&](const QGraphicsItem *item) {
        return item == pdf || !item->isVisible() || page.isPartOfTool(item);
    });
    return alone ? pdf : nullptr;
}

// Whether item must stay on the GUI thread: widgets live there, and media play there.
bool isBoundToGuiThread(const QGraphicsItem *item)
{
    const int type = item->type();
    return type == VqItemType::Media || type == VqItemType::Video || type == VqItemType::Audio
        || dynamic_cast<const QGraphicsProxyWidget *>(item);
}

// Whether page may be handed over to a worker's thread: no item of it is bound to the GUI thread.
bool movesToAnyThread(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    return std::none_of(items.cbegin(), items.cend(), isBoundToGuiThread);
}

// Whether page draws without what the GUI thread alone may use: shared PDF
// renderers and Qt's pixmap cache (SVG items leave their cache while a
// thumbnail is drawn).
bool drawsOnAnyThread(const VqGraphicsScene &page)
{
    static const QSet<int> kinds{VqItemType::Polygon, VqItemType::StrokesGroup, VqItemType::Pixmap,
                                 VqItemType::Svg,     VqItemType::Text,         VqItemType::GroupContainer};
    const QList<QGraphicsItem *> items = page.items();
    return std::all_of(items.cbegin(), items.cend(), [&](const QGraphicsItem *item) {
        return !item->isVisible() || page.isPartOfTool(item) || kinds.contains(item->type());
    });
}
} // namespace

// What a page's background drawing depends on, besides the settings, which do
// not change while the user's input waits for an import.
struct VqImportedPageWriter::Background
{
    bool isLike(const Background &other) const
    {
        return sceneToPicture == other.sceneToPicture && pageSize == other.pageSize && dark == other.dark
            && kind == other.kind && gridSize == other.gridSize && intermediateLines == other.intermediateLines
            && zoom == other.zoom;
    }

    QTransform sceneToPicture;
    QSize pageSize;
    bool dark = false;
    VqPageBackground kind = VqPageBackground::Plain;
    int gridSize = 0;
    bool intermediateLines = false;
    double zoom = 1;
    QImage picture;
};

// A page's files to write: the page file, when it could be made, and the
// thumbnail, whole or but for its PDF page and how to add that page.
struct VqImportedPageWriter::Job
{
    int pageIndex = 0;
    std::weak_ptr<VqGraphicsScene> page; // locked on the GUI thread, or on the worker it was handed over to
    QString pageFilePath;                // empty: no page file to write
    QByteArray pageFile;                 // a handed-over page's is made by its worker
    // A handed-over page's: the worker it was moved to, its document (the
    // folder is read) and what its page file is made with.
    QThread *worker = nullptr; // null: any worker
    std::shared_ptr<VqDocumentProxy> document;
    VqPageFileSettings pageFileSettings;
    VqItemDataSnapshot itemData;
    bool drawsThumbnail = false; // a handed-over page's thumbnail, drawn by its worker
    QString thumbnailPath;
    QImage picture;
    QByteArray pdfData; // empty: the picture is whole
    int pdfPage = 1;
    QSizeF pdfPageSize; // item units
    int dpi = 96;
    QTransform itemToPicture;
};

// A page a worker wrote: why its page file was not written, and the thumbnail
// to show, null when that was not written.
struct VqImportedPageWriter::Written
{
    int pageIndex = 0;
    std::weak_ptr<VqGraphicsScene> page; // locked on the GUI thread only
    std::shared_ptr<VqDocumentProxy> document; // a handed-over page's, to finish its write with
    QString pageFileReport; // what the user must be told of a page file written
    QString pageFileError;
    QImage picture;
    int plainPdfPage = 0; // the PDF page drawn plain in the thumbnail, as it took too long; 0 for none
};

// The jobs for the workers, and what they wrote for the GUI thread.
class VqImportedPageWriter::Queue final
{
public:
    void push(Job job)
    {
        QMutexLocker lock(&m_mutex);
        const QThread *worker = job.worker;
        m_jobs.push_back(std::move(job));
        // Only a worker that can take the job is woken: waking is costly.
        if (worker)
            m_waiting[worker].wakeOne();
        else if (!m_idle.empty())
            m_waiting[m_idle.back()].wakeOne();
    }

    // The oldest job worker may take; waits for one, and gives none once the
    // queue is closed and holds none for it.
    std::optional<Job> take(const QThread *worker)
    {
        QMutexLocker lock(&m_mutex);
        const auto isFor = [worker](const Job &job) { return !job.worker || job.worker == worker; };
        auto job = std::find_if(m_jobs.begin(), m_jobs.end(), isFor);
        while (job == m_jobs.end() && !m_closed) {
            m_idle.push_back(worker);
            m_waiting[worker].wait(&m_mutex);
            m_idle.erase(std::find(m_idle.begin(), m_idle.end(), worker));
            job = std::find_if(m_jobs.begin(), m_jobs.end(), isFor);
        }
        if (job == m_jobs.end())
            return std::nullopt;
        Job taken = std::move(*job);
        m_jobs.erase(job);
        return taken;
    }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_closed = true;
        for (auto &[worker, waiting] : m_waiting)
            waiting.wakeAll();
    }

    void finish(Written written)
    {
        QMutexLocker lock(&m_mutex);
        m_written.push_back(std::move(written));
        m_jobWritten.wakeOne();
    }

    // What the workers wrote; waits up to timeoutMs for something when they wrote nothing yet.
    std::deque<Written> takeWritten(int timeoutMs)
    {
        QMutexLocker lock(&m_mutex);
        if (m_written.empty() && timeoutMs > 0)
            m_jobWritten.wait(&m_mutex, QDeadlineTimer(timeoutMs));
        return std::exchange(m_written, {});
    }

private:
    QMutex m_mutex;
    // with m_mutex: each worker's, woken for a job it may take; node-based, so never moved
    std::unordered_map<const QThread *, QWaitCondition> m_waiting;
    std::vector<const QThread *> m_idle; // the workers waiting for a job
    QWaitCondition m_jobWritten; // with m_mutex
    std::deque<Job> m_jobs;
    std::deque<Written> m_written;
    bool m_closed = false;
};

// Writes the queued pages' files, adding the PDF pages to their thumbnails,
// until the queue closes. Its PDF rasterizer serves job after job (a page
// poppler does not finish in time is drawn plain), and so does its picture when the thumbnail could not be written:
// a fresh picture's memory costs more than drawing into it.
class VqImportedPageWriter::Worker final : public QThread
{
public:
    Worker(Queue &queue, int shownWidthPx)
        : m_queue(queue)
        , m_shownWidthPx(shownWidthPx)
    {
    }

    ~Worker() override = default;
    Q_DISABLE_COPY_MOVE(Worker)

protected:
    void run() override
    {
        while (std::optional<Job> job = m_queue.take(this)) {
            m_queue.finish(VqWorkerGuard::run(
                "page writer", [this, &job] { return write(*job); },
                [&job](const QString &why) { return failed(*job, why); }));
        }
        // Made in this thread, used by it alone, and gone with it: poppler documents are not shared between threads.
        m_rasterizer.reset();
    }

private:
    Written write(Job &job)
    {
        QString pageFileReport;
        QString pageFileError;
        if (job.document)
            useHandedOverPage(job, &pageFileReport, &pageFileError);
        if (!job.pageFilePath.isEmpty() && pageFileError.isEmpty())
            VqDocumentFileWriter::write(job.pageFilePath, job.pageFile, &pageFileError);
        bool pdfPagePlain = false;
        QImage &picture = thumbnail(job, &pdfPagePlain);
        const QByteArray bytes = VqThumbnailAdaptor::encodePicture(picture);
        QImage shown;
        if (!bytes.isEmpty() && VqDocumentFileWriter::write(job.thumbnailPath, bytes))
            shown = shownPicture(picture);
        return {job.pageIndex, std::move(job.page), std::move(job.document), std::move(pageFileReport),
                std::move(pageFileError), std::move(shown), pdfPagePlain ? job.pdfPage : 0};
    }

    // The page of a job whose writing threw stays unsaved, and a handed-over one goes back.
    static Written failed(Job &job, const QString &why)
    {
        const std::shared_ptr<VqGraphicsScene> page = job.page.lock();
        if (page && page->thread() == QThread::currentThread())
            page->moveWholeToThread(QCoreApplication::instance()->thread());
        Written written;
        written.pageIndex = job.pageIndex;
        written.page = job.page;
        written.pageFileError
            = VqImportedPageWriter::tr("Page %1 could not be written: %2").arg(job.pageIndex + 1).arg(why);
        return written;
    }

    // Makes the page file and, when asked, the thumbnail of a handed-over
    // page. Item data is read from the snapshot the GUI thread took: Qt's one
    // table of it changes with every item made there meanwhile. The caller
    // holds the page on the GUI thread, so it is never let go here.
    static void useHandedOverPage(Job &job, QString *report, QString *error)
    {
        const std::shared_ptr<VqGraphicsScene> page = job.page.lock();
        const VqItemDataSnapshot::Installation itemData(job.itemData);
        if (const std::optional<QByteArray> content = VqSvgSubsetAdaptor::pageFileContent(
                job.document, page, job.pageIndex, job.pageFileSettings, report))
            job.pageFile = *content;
        else
            *error = std::exchange(*report, QString());
        if (page && job.drawsThumbnail)
            job.picture = VqThumbnailAdaptor::renderPicture(*page);
        // Back to the GUI thread, with whatever was sent to it meanwhile.
        if (page)
            page->moveWholeToThread(QCoreApplication::instance()->thread());
    }

    // The job's thumbnail, drawn whole; *pdfPagePlain tells whether its PDF page took too long and is plain.
    QImage &thumbnail(Job &job, bool *pdfPagePlain)
    {
        if (job.pdfData.isEmpty())
            return job.picture;
        startPicture(job);
        *pdfPagePlain = !drawPdfPage(job);
        return m_picture;
    }

    void startPicture(const Job &job)
    {
        if (m_picture.size() != job.picture.size() || m_picture.format() != job.picture.format())
            m_picture = QImage(job.picture.size(), job.picture.format());
        QPainter painter(&m_picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, job.picture);
    }

    // As the page's PDF item draws itself without its cache: rendered at the
    // painter's scale, placed at device resolution, in the 32-bit layout,
    // which the painter blends without converting. False when the rendering
    // took too long, or could not be drawn, and the page is drawn plain.
    bool drawPdfPage(const Job &job)
    {
        if (!m_rasterizer || job.pdfData.constData() != m_pdfData.constData()) {
            m_pdfData = job.pdfData;
            m_rasterizer = std::make_unique<VqPdfPageRasterizer>(QString(), m_pdfData, QImage::Format_RGB32);
        }
        if (!m_rasterizer->document().isOk() || job.pdfPage > m_rasterizer->document().getNumPages())
            return true;
        const double xScale = job.itemToPicture.m11();
        const double yScale = job.itemToPicture.m22();
        const QRect wholePage(0, 0, std::max(1, int(job.pdfPageSize.width() * xScale)),
                              std::max(1, int(job.pdfPageSize.height() * yScale)));
        const VqPdfPageRasterizer::Rendering pdfPage
            = m_rasterizer->render(job.pdfPage, job.dpi * xScale, job.dpi * yScale, wholePage);
        QPainter painter(&m_picture);
        painter.setRenderHints(VqThumbnailAdaptor::pictureRenderHints);
        painter.drawImage(QPointF(job.itemToPicture.dx(), job.itemToPicture.dy()), pdfPage.image);
        return !pdfPage.plain;
    }

    // The picture as drawn, not read back from the file, which would cost more
    // than drawing it; narrowed here rather than on the GUI thread.
    QImage shownPicture(QImage &picture) const
    {
        QImage shown = picture.width() > m_shownWidthPx ? VqThumbnailScene::narrowedTo(picture, m_shownWidthPx)
                                                        : std::exchange(picture, QImage());
        // The same pixels: drawn over the page's background, the picture is opaque.
        shown.reinterpretAsFormat(QImage::Format_RGB32);
        return shown;
    }

    Queue &m_queue;
    const int m_shownWidthPx;
    QByteArray m_pdfData; // what m_rasterizer reads
    std::unique_ptr<VqPdfPageRasterizer> m_rasterizer;
    QImage m_picture;
};

VqImportedPageWriter::VqImportedPageWriter(int shownWidthPx, QObject *parent)
    : QObject(parent)
    , m_queue(std::make_unique<Queue>())
    , m_shownWidthPx(std::max(1, shownWidthPx))
    , m_maxWorkers(size_t(std::max(1, QThread::idealThreadCount())))
{
}

VqImportedPageWriter::~VqImportedPageWriter()
{
    m_queue->close();
    for (const std::unique_ptr<Worker> &worker : m_workers)
        worker->wait();
    // The workers are done with poppler.
    if (m_holdsPoppler)
        XPDFRenderer::releasePoppler();
}

void VqImportedPageWriter::write(const std::shared_ptr<VqDocumentProxy> &document,
                                 const std::shared_ptr<VqGraphicsScene> &page, int pageIndex, PageUse use)
{
    waitForWritten(0);
    if (use == PageUse::HandedOver && !movesToAnyThread(*page))
        use = PageUse::Kept;
    Job job = newJob(document, page, pageIndex, use);
    if (const GraphicsPDFItem *pdf = pdfPageAlone(*page)) {
        PDFRenderer *renderer = pdf->renderer();
        // The page, and with it the renderer, may go before the workers are done.
        if (!std::exchange(m_holdsPoppler, true))
            XPDFRenderer::holdPoppler();
        const QTransform sceneToPicture = VqThumbnailAdaptor::sceneToPicture(*page);
        job.picture = backgroundPicture(*page, sceneToPicture);
        job.pdfData = renderer->fileData();
        job.pdfPage = pdf->pageNumber();
        job.pdfPageSize = pdf->boundingRect().size();
        job.dpi = renderer->dpi();
        job.itemToPicture = pdf->sceneTransform() * sceneToPicture;
    } else if (job.document && drawsOnAnyThread(*page)) {
        job.drawsThumbnail = true;
        // Drawing queries the item index, which first catches up with the
        // page's changes and stops the timer that would have done so. Stopped
        // on the worker, a timer started here would still fire here, for an
        // index long gone: the index catches up here instead.
        if (page->itemIndexMethod() != QGraphicsScene::NoIndex)
            page->items(page->sceneRect());
    } else {
        job.picture = VqThumbnailAdaptor::renderPicture(*page);
    }
    if (m_workers.size() < m_maxWorkers) {
        m_workers.push_back(std::make_unique<Worker>(*m_queue, m_shownWidthPx));
        m_workers.back()->start();
    }
    if (job.document) {
        // From here until it is back only the worker touches the page: what
        // the GUI thread still sends it waits in the worker's queue.
        job.itemData = VqItemDataSnapshot(*page);
        m_lastWorker = (m_lastWorker + 1) % m_workers.size();
        job.worker = m_workers.at(m_lastWorker).get();
        page->moveWholeToThread(job.worker);
    }
    ++m_pending;
    m_queue->push(std::move(job));
}

VqImportedPageWriter::Job VqImportedPageWriter::newJob(const std::shared_ptr<VqDocumentProxy> &document,
                                                       const std::shared_ptr<VqGraphicsScene> &page, int pageIndex,
                                                       PageUse use)
{
    Job job;
    job.pageIndex = pageIndex;
    job.page = page;
    // Made or prepared first: it gives the document its folder when it has none.
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    bool hasPageFile = false;
    if (use == PageUse::HandedOver) {
        if (const std::optional<VqPageFileSettings> settings = repository->preparePageFile(document, page)) {
            job.document = document;
            job.pageFileSettings = *settings;
            hasPageFile = true;
        }
    } else if (const std::optional<QByteArray> pageFile = repository->pageFileToWrite(document, page, pageIndex)) {
        job.pageFile = *pageFile;
        hasPageFile = true;
    }
    const QString folder = document->persistencePath();
    if (hasPageFile)
        job.pageFilePath = VqSvgSubsetAdaptor::pageFilePath(folder, pageIndex);
    job.thumbnailPath = VqThumbnailAdaptor::thumbnailPath(folder, pageIndex);
    return job;
}

// Such a page shows nothing but its PDF page over its background: pages alike
// in all that the background's drawing depends on share its picture.
QImage VqImportedPageWriter::backgroundPicture(VqGraphicsScene &page, const QTransform &sceneToPicture)
{
    const Background background{sceneToPicture,         page.nominalSize(),        page.isDarkBackground(),
                                page.pageBackground(),  page.backgroundGridSize(), page.intermediateLines(),
                                page.backgroundZoomFactor(), QImage()};
    if (!m_background || !m_background->isLike(background)) {
        m_background = std::make_unique<Background>(background);
        // Opaque: the premultiplied format the workers paint in fastest keeps every pixel.
        m_background->picture
            = VqThumbnailAdaptor::renderPicture(page, false).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return m_background->picture;
}

void VqImportedPageWriter::waitForWritten(int timeoutMs)
{
    if (m_pending == 0)
        return;
    for (Written &written : m_queue->takeWritten(timeoutMs))
        finishJob(written);
}

QString VqImportedPageWriter::plainPdfPageNotice() const
{
    return m_plainPdfPageNotice;
}

int VqImportedPageWriter::pendingCount() const
{
    return m_pending;
}

bool VqImportedPageWriter::isFull() const
{
    return size_t(m_pending) >= 2 * m_maxWorkers;
}

void VqImportedPageWriter::finishJob(Written &written)
{
    --m_pending;
    const std::shared_ptr<VqGraphicsScene> page = written.page.lock();
    if (written.document && page)
        VqPersistenceManager::instance()->finishPageFile(written.document, page, written.pageIndex,
                                                        written.pageFileReport);
    if (!written.pageFileError.isEmpty()) {
        // The page stays unsaved, so the next save tries again.
        if (page)
            page->setModified(true);
        VqApplication::showMessage(written.pageFileError);
    }
    if (written.plainPdfPage > 0) {
        ++m_plainPdfPages;
        m_plainPdfPageNotice
            = m_plainPdfPages == 1
                ? tr("Page %1 of the PDF took too long to render; it is shown plain").arg(written.plainPdfPage)
                : tr("%1 pages of the PDF took too long to render; they are shown plain").arg(m_plainPdfPages);
        VqApplication::showMessage(m_plainPdfPageNotice);
    }
    emit thumbnailWritten(written.pageIndex, written.picture);
}
