#include "pdf/XPDFRenderer.h"

#include "pdf/VqPdfPageRasterizer.h"
#include "pdf/VqPopplerParameters.h"

#include "foundation/VqImageBudget.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqWorkerGuard.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRect>
#include <QSize>
#include <QPaintDevice>
#include <QPainter>
#include <QStringDecoder>
#include <QThread>
#include <QTransform>

#include <ErrorCodes.h>
#include <Object.h>
#include <PDFDoc.h>
#include <goo/GooString.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>
#include <utility>

namespace {
constexpr std::array<double, 7> levelRatios = {0.25, 0.5, 1.25, 2.5, 4.25, 6.5, 9.25}; // 0.25 + i * i * 0.25
constexpr double levelTolerance = 0.1;
constexpr int levelCount = int(levelRatios.size());
constexpr int bytesPerPixel = 3; // RGB888 levels: a quarter smaller than 32 bits, and drawn without a copy

// The holders of poppler: renderers whose document opened, renderings left
// running and other users; the last one to go frees poppler's global
// parameters. Guarded by popplerMutex, as holders come and go on any thread.
int popplerHolders = 0;
QMutex popplerMutex;

// The level's pixels that rect (scene units, page coordinates) covers, within pagePixels.
QRect levelPixels(const QRectF &rect, double ratio, const QRect &pagePixels)
{
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toAlignedRect() & pagePixels;
}

// The part of page that the painter's device shows; a repaint of a strip of it draws from it as well.
QRectF shownPart(const QPainter *painter, const QRectF &page)
{
    const QPaintDevice *device = painter->device();
    bool invertible = false;
    const QTransform toPage = painter->worldTransform().inverted(&invertible);
    if (!invertible || !device || device->width() <= 0 || device->height() <= 0)
        return page;
    return toPage.mapRect(QRectF(0, 0, device->width(), device->height())) & page;
}

// Whether an image of a level holding held (null: the whole page) has the pixels of wanted.
bool holds(const QRect &held, const QRect &wanted)
{
    return held.isNull() || (!wanted.isNull() && held.contains(wanted));
}

int levelForZoom(double zoom)
{
    for (int level = 0; level < levelCount; ++level) {
        if (levelRatios[level] + levelTolerance >= zoom)
            return level;
    }
    return levelCount - 1;
}

// PDF text strings are UTF-16BE behind a byte order mark (as Qt writes titles); others are taken as UTF-8.
QString textString(const std::string &bytes)
{
    const QByteArray text = QByteArray::fromStdString(bytes);
    if (GooString::hasUnicodeMarker(bytes)) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return utf16(text.mid(2));
    }
    return QString::fromUtf8(text);
}

// A view paints its viewport, a widget; pictures painted elsewhere show nothing on screen.
bool isViewport(const QPaintDevice *device)
{
    return device && device->devType() == QInternal::Widget;
}

double devicePixelRatio(const QPainter *painter)
{
    return painter && painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
}

// White with "Processing..." in the middle over exposedRect, as an image of
// it at ratio would show, drawn without making one.
void drawPlaceholder(QPainter *painter, const QRectF &exposedRect, double ratio)
{
    const QRect pixels(0, 0, int(exposedRect.width() * ratio), int(exposedRect.height() * ratio));
    if (pixels.isEmpty())
        return;
    painter->save();
    painter->scale(1 / ratio, 1 / ratio);
    painter->translate(exposedRect.topLeft() * ratio);
    painter->setClipRect(pixels, Qt::IntersectClip);
    painter->fillRect(pixels, QColor(QStringLiteral("white")));
    // The font and pen a painter on an image starts with.
    QFont font;
    if (font.pixelSize() == -1)
        font.setPointSizeF(font.pointSizeF() * ratio);
    else
        font.setPixelSize(int(font.pixelSize() * ratio));
    painter->setFont(font);
    painter->setPen(QColor(Qt::black));
    const QString text = XPDFRenderer::tr("Processing...");
    const QSize textSize = QFontMetrics(font, painter->device()).size(0, text);
    // The text's top left, and yet its baseline: the text sits above the middle.
    painter->drawText(int((pixels.width() - textSize.width()) / 2), int((pixels.height() - textSize.height()) / 2),
                      text);
    painter->restore();
}
} // namespace

// One zoom level of one page; counted by the image budget while it holds an image.
struct XPDFRenderer::ZoomCacheEntry final : public VqImageBudget::Image
{
    ZoomCacheEntry(XPDFRenderer &renderer, double levelRatio)
        : owner(renderer)
        , ratio(levelRatio)
    {
    }

    // A level given up on, or one that failed, is not rendered again for the same part.
    bool needsRendering(int pageNumber, const QRect &part) const { return page != pageNumber || !holds(area, part); }
    // Whether the level shows the part of the page, from its image or plain.
    bool shows(const QRect &part) const { return (!image.isNull() || plain) && holds(area, part); }

    void release()
    {
        image = QImage();
        area = QRect();
        page = -1;
        plain = false;
    }

    bool isInView() const override { return owner.isShownInAny(page, shownIn); }
    void drop() override { owner.dropImage(*this); }

    XPDFRenderer &owner;
    QImage image; // null until rendered, or when plain; owns the rendering's pixels
    QRect area; // the level's pixels the image holds; null for the whole page
    int page = -1; // the page rendered or being rendered
    const double ratio;
    bool busy = false; // queued and not rendered yet
    bool ahead = false; // rendered for a page not shown yet
    bool plain = false; // drawn as paper: the rendering took too long, or failed
    int tookTooLong = 0; // renderings of the level that took too long, whichever page part
    // GUI thread only:
    QList<const QPaintDevice *> shownIn; // the viewports whose last painting of the page drew this level
    bool unusedAhead = false; // rendered ahead and not drawn since
    qint64 droppedUnusedAt = -1; // the view change during which the budget dropped it unused; -1 for none
};

// What one painting draws of a level, copied while the worker cannot change it.
struct XPDFRenderer::LevelPart
{
    QImage image; // null for paper
    QRect area;   // the level's pixels; null for the whole page
    double ratio = 1;
};

struct XPDFRenderer::CacheJob
{
    ZoomCacheEntry *entry = nullptr;
    int page = 0;
    QRect area; // the level's pixels to render; null for the whole page
    double dpi = 0;
    bool ahead = false; // for a page not shown yet, after those shown
};

// Renders one queued job a run, with a document and an output device of its
// own, which keep the fonts they loaded from one job to the next.
class XPDFRenderer::CacheThread final : public QThread
{
public:
    explicit CacheThread(const QByteArray &fileData)
        : m_fileData(fileData)
    {
    }

    ~CacheThread() override = default;

    QMutex mutex;         // guards jobs, rendered and every entry's image, page and busy flag
    QList<CacheJob> jobs; // oldest first
    QList<ZoomCacheEntry *> rendered; // since the GUI thread last took them
    std::atomic<bool> abort{false};

protected:
    void run() override
    {
        CacheJob job;
        {
            QMutexLocker lock(&mutex);
            if (jobs.isEmpty())
                return;
            job = jobs.takeFirst();
            job.entry->page = job.page;
        }
        // A level given up on, or one that failed, stays plain or a
        // placeholder rather than being rendered again at each painting.
        const VqPdfPageRasterizer::Rendering rendering = VqWorkerGuard::run(
            "PDF page rendering", [this, &job] { return levelImage(job); },
            [](const QString &) { return VqPdfPageRasterizer::Rendering(); });
        QMutexLocker lock(&mutex);
        job.entry->busy = false;
        // Unless the budget dropped the level's former part meanwhile.
        if (job.entry->page != job.page)
            return;
        // Paper is drawn without an image.
        job.entry->image = rendering.plain ? QImage() : rendering.image;
        job.entry->plain = rendering.plain;
        job.entry->tookTooLong += rendering.tookTooLong ? 1 : 0;
        job.entry->area = job.area;
        job.entry->ahead = job.ahead;
        rendered.append(job.entry);
    }

private:
    // The level's own pixels, which the budget counts until it drops them;
    // a null image when the bytes read differ from the file the GUI thread opened.
    VqPdfPageRasterizer::Rendering levelImage(const CacheJob &job)
    {
        // Opened on the first job; the bytes outlive the rasterizer.
        if (!m_rasterizer)
            m_rasterizer = std::make_unique<VqPdfPageRasterizer>(QString(), m_fileData, QImage::Format_RGB888);
        const double levelDpi = job.dpi * job.entry->ratio;
        return m_rasterizer->render(job.page, levelDpi, levelDpi, job.area, &abort);
    }

    const QByteArray m_fileData;
    std::unique_ptr<VqPdfPageRasterizer> m_rasterizer;
};

XPDFRenderer::XPDFRenderer(const QString &fileName, const QByteArray &fileData, QObject *parent)
    : PDFRenderer(parent)
    , m_cacheThread(std::make_unique<CacheThread>(fileData))
{
    holdPoppler();
    m_rasterizer = std::make_unique<VqPdfPageRasterizer>(fileName, fileData, QImage::Format_RGB32);
    // A PDF without a page opens, but there is nothing in it to show.
    m_valid = document().isOk() && document().getNumPages() > 0;
    if (!m_valid) {
        releasePoppler();
        qCWarning(lcPdf).noquote() << tr("an error occured while trying to open the PDF file");
        return;
    }
    for (int page = 1; page <= document().getNumPages(); ++page) {
        ZoomLevels &levels = m_zoomCache[page];
        for (double ratio : levelRatios)
            levels.push_back(std::make_unique<ZoomCacheEntry>(*this, ratio));
    }
    connect(m_cacheThread.get(), &QThread::finished, this, &XPDFRenderer::OnThreadFinished);
}

XPDFRenderer::~XPDFRenderer()
{
    disconnect(m_cacheThread.get(), &QThread::finished, this, &XPDFRenderer::OnThreadFinished);
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        m_cacheThread->jobs.clear();
    }
    // poppler stops at its next abort check, or the worker ends its render
    // process within a second; until the worker is done nothing it uses is freed.
    m_cacheThread->abort = true;
    m_cacheThread->wait();
    for (const auto &levels : m_zoomCache) {
        for (const std::unique_ptr<ZoomCacheEntry> &entry : levels.second)
            imageBudget().remove(entry.get());
    }
    m_zoomCache.clear();
    m_cacheThread.reset();
    m_rasterizer.reset();
    if (m_valid)
        releasePoppler();
}

void XPDFRenderer::holdPoppler()
{
    QMutexLocker lock(&popplerMutex);
    VqPopplerParameters::ensure(baseFontsFolder());
    ++popplerHolders;
}

QString XPDFRenderer::baseFontsFolder()
{
    return VqPlatformUtils::applicationResourcesDirectory() + QStringLiteral("/fonts");
}

void XPDFRenderer::releasePoppler()
{
    QMutexLocker lock(&popplerMutex);
    if (--popplerHolders == 0)
        VqPopplerParameters::free();
}

bool XPDFRenderer::isValid() const
{
    return m_valid;
}

bool XPDFRenderer::hasOpened() const
{
    return document().isOk();
}

bool XPDFRenderer::needsPassword() const
{
    return document().getErrorCode() == errEncrypted;
}

bool XPDFRenderer::isDamaged() const
{
    return m_rasterizer->isDamaged();
}

PDFDoc &XPDFRenderer::document() const
{
    return m_rasterizer->document();
}

int XPDFRenderer::pageCount() const
{
    return m_valid ? document().getNumPages() : 0;
}

QSizeF XPDFRenderer::pagePointSize(int pageNumber) const
{
    return m_valid ? m_rasterizer->pagePointSize(pageNumber) : QSizeF(0, 0);
}

int XPDFRenderer::pageRotation(int pageNumber) const
{
    return m_valid ? document().getPageRotate(pageNumber) : 0;
}

QString XPDFRenderer::title() const
{
    if (!m_valid)
        return QString();
    const Object info = document().getDocInfo();
    if (!info.isDict())
        return QString();
    const Object title = info.dictLookup("Title");
    return title.isString() ? textString(title.getString()->toStr()) : QString();
}

void XPDFRenderer::render(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &exposedRect)
{
    if (!m_valid)
        return;
    const auto levels = m_zoomCache.find(pageNumber);
    if (cacheAllowed && levels != m_zoomCache.end() && !levels->second.empty())
        renderCached(painter, pageNumber, exposedRect, levels->second);
    else
        drawDirect(painter, pageNumber, exposedRect);
}

double XPDFRenderer::cacheRatioForZoom(double zoom)
{
    return levelRatios[levelForZoom(zoom)];
}

const QThread *XPDFRenderer::cacheThread() const
{
    return m_cacheThread.get();
}

void XPDFRenderer::renderCached(QPainter *painter, int pageNumber, const QRectF &exposedRect,
                                const ZoomLevels &levels)
{
    const int chosen = levelForZoom(painter->worldTransform().m11() * devicePixelRatio(painter));
    const QRectF shown = shownPart(painter, QRectF(QPointF(0, 0), pageSize(pageNumber)));
    // Items are given their whole bounds as exposed unless they ask for more.
    const QRectF exposed = exposedRect.isNull() ? shown : exposedRect & shown;
    if (exposed.isEmpty())
        return;
    const QRect wanted = wantedPart(pageNumber, shown, levelRatios[chosen]);
    bool queued = false;
    QList<ZoomCacheEntry *> drawn; // the stand-in, then the chosen level's part
    QList<LevelPart> parts; // what they hold now
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        queued = requestCachedImage(pageNumber, *levels[chosen], wanted);
        // The nearest level showing the exposed part stands in, a higher one first.
        ZoomCacheEntry *standIn = nullptr;
        for (int level = chosen; level < levelCount && !standIn; ++level) {
            if (levels[level]->shows(pagePixels(pageNumber, exposed, levelRatios[level])))
                standIn = levels[level].get();
        }
        for (int level = chosen - 1; level >= 0 && !standIn; --level) {
            if (levels[level]->shows(pagePixels(pageNumber, exposed, levelRatios[level])))
                standIn = levels[level].get();
        }
        if (standIn)
            drawn.append(standIn);
        // A part of the chosen level, being rendered anew for another part, is
        // sharp where it reaches.
        ZoomCacheEntry &part = *levels[chosen];
        if (&part != standIn && (!part.image.isNull() || part.plain) && !part.area.isNull())
            drawn.append(&part);
        // The worker may put another part in place as soon as the lock is gone.
        for (const ZoomCacheEntry *entry : std::as_const(drawn))
            parts.append({entry->image, entry->area, entry->ratio});
    }

    if (drawn.isEmpty())
        drawPlaceholder(painter, exposedRect, levelRatios[chosen]);
    for (const LevelPart &part : std::as_const(parts))
        drawPart(painter, part, pageNumber);
    // The images share the bitmaps of levels the budget may drop from now on.
    parts.clear();
    noteDrawn(levels, drawn, painter->device());
    if (queued) {
        // A view asks for a level it has not got: the views changed.
        if (isViewport(painter->device()))
            ++m_viewChanges;
        startRendering(wanted.isNull() ? levelBytes(pageNumber, levelRatios[chosen])
                                       : qint64(wanted.width()) * wanted.height() * bytesPerPixel);
    }
    // The page shown is sharp: the next one is made ready for the turn to it.
    if (drawn.value(0) == levels[chosen].get() && isViewport(painter->device()))
        renderAhead(pageNumber, chosen);
}

void XPDFRenderer::drawPart(QPainter *painter, const LevelPart &part, int pageNumber) const
{
    if (!part.image.isNull()) {
        drawImage(painter, part.image, part.ratio, part.area.topLeft());
        return;
    }
    const QRectF page(QPointF(0, 0), pageSize(pageNumber));
    const QRectF area(QPointF(part.area.topLeft()) / part.ratio, QSizeF(part.area.size()) / part.ratio);
    painter->fillRect(part.area.isNull() ? page : area & page, QColor(Qt::white));
}

QRect XPDFRenderer::pagePixels(int pageNumber, const QRectF &rect, double ratio) const
{
    const QSizeF pixels = pageSize(pageNumber) * ratio;
    return levelPixels(rect, ratio, QRect(0, 0, int(std::ceil(pixels.width())), int(std::ceil(pixels.height()))));
}

QRect XPDFRenderer::wantedPart(int pageNumber, const QRectF &shown, double ratio) const
{
    if (2 * levelBytes(pageNumber, ratio) <= imageBudget().limitBytes())
        return QRect();
    return pagePixels(pageNumber, shown, ratio);
}

void XPDFRenderer::renderAhead(int shownPage, int level)
{
    const int nextPage = shownPage + 1;
    const auto levels = m_zoomCache.find(nextPage);
    // Only a page read ahead, which its item shows once turned to; its level goes with the item.
    if (levels == m_zoomCache.end() || !isPageReferenced(nextPage))
        return;
    // Only where the budget holds it beside all the views show: a level ahead
    // must not push out what they show, nor be pushed out itself and be
    // rendered again at the next painting. One the budget dropped unused waits
    // for the views to change.
    const double ratio = levelRatios[level];
    ZoomCacheEntry &entry = *levels->second[level];
    if (imageBudget().inViewBytes() + levelBytes(nextPage, ratio) > imageBudget().limitBytes()
        || entry.droppedUnusedAt == m_viewChanges)
        return;
    bool queued = false;
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        // Levels rendered but not counted yet are missing from what is in view: the painting after they are asks again.
        if (m_cacheThread->rendered.isEmpty())
            queued = requestCachedImage(nextPage, entry, QRect(), true);
    }
    if (queued)
        startRendering(levelBytes(nextPage, ratio));
}

void XPDFRenderer::startRendering(qint64 bytes)
{
    imageBudget().makeRoom(bytes);
    m_cacheThread->start(QThread::InheritPriority);
}

void XPDFRenderer::drawImage(QPainter *painter, const QImage &image, double ratio, const QPointF &at)
{
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform(transform).scale(1 / ratio, 1 / ratio));
    painter->drawImage(at, image);
    painter->setWorldTransform(transform);
}

void XPDFRenderer::noteDrawn(const ZoomLevels &levels, const QList<ZoomCacheEntry *> &drawn,
                             const QPaintDevice *device)
{
    if (isViewport(device)) {
        if (!drawn.isEmpty() && !drawn.first()->shownIn.contains(device))
            qCDebug(lcPdf) << "page" << drawn.first()->page << "shown from its image at ratio" << drawn.first()->ratio;
        for (const std::unique_ptr<ZoomCacheEntry> &level : levels)
            level->shownIn.removeAll(device);
        for (ZoomCacheEntry *entry : drawn) {
            entry->shownIn.append(device);
            entry->unusedAhead = false;
        }
        retryLevelsLeftPlain();
    }
    imageBudget().markDrawn(QList<VqImageBudget::Image *>(drawn.cbegin(), drawn.cend()));
}

bool XPDFRenderer::isShownInAny(int pageNumber, const QList<const QPaintDevice *> &viewports) const
{
    return std::any_of(viewports.cbegin(), viewports.cend(),
                       [this, pageNumber](const QPaintDevice *viewport) { return isPageShownIn(pageNumber, viewport); });
}

void XPDFRenderer::retryLevelsLeftPlain()
{
    QList<ZoomCacheEntry *> left;
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        m_plainForTime.removeIf([&left](ZoomCacheEntry *entry) {
            // Dropped meanwhile.
            if (!entry->plain)
                return true;
            if (entry->shownIn.isEmpty() || entry->isInView())
                return false;
            left.append(entry);
            return true;
        });
    }
    for (ZoomCacheEntry *entry : std::as_const(left))
        dropImage(*entry);
}

void XPDFRenderer::pageReleased(int pageNumber)
{
    const auto levels = m_zoomCache.find(pageNumber);
    if (levels == m_zoomCache.end())
        return;
    for (const std::unique_ptr<ZoomCacheEntry> &entry : levels->second) {
        imageBudget().drop(entry.get());
        // Paper too, and a rendering under way, which the budget does not count.
        dropImage(*entry);
    }
}

void XPDFRenderer::dropImage(ZoomCacheEntry &entry)
{
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        entry.release();
    }
    entry.shownIn.clear();
    if (std::exchange(entry.unusedAhead, false))
        entry.droppedUnusedAt = m_viewChanges;
}

qint64 XPDFRenderer::levelBytes(int pageNumber, double ratio) const
{
    const QSizeF pixels = pageSize(pageNumber) * ratio;
    return qint64(std::ceil(pixels.width())) * qint64(std::ceil(pixels.height())) * bytesPerPixel;
}

bool XPDFRenderer::requestCachedImage(int pageNumber, ZoomCacheEntry &entry, const QRect &area, bool ahead)
{
    if (!entry.needsRendering(pageNumber, area) || entry.busy)
        return false;
    // Tried once more after it took too long: it stays plain.
    if (entry.tookTooLong >= 2) {
        entry.page = pageNumber;
        entry.area = area;
        entry.plain = true;
        return false;
    }
    entry.busy = true;
    QList<CacheJob> &jobs = m_cacheThread->jobs;
    // A page shown goes before the pages rendered ahead.
    const auto at = ahead ? jobs.end()
                          : std::find_if(jobs.begin(), jobs.end(), [](const CacheJob &job) { return job.ahead; });
    jobs.insert(at, {&entry, pageNumber, area, double(dpi()), ahead});
    return true;
}

void XPDFRenderer::drawDirect(QPainter *painter, int pageNumber, const QRectF &exposedRect)
{
    const QTransform transform = painter->worldTransform();
    const QImage image = renderDirect(pageNumber, transform.m11(), transform.m22(), exposedRect);
    // At device resolution: rotation or shear of the painter is not applied.
    painter->resetTransform();
    painter->drawImage(QPointF(transform.dx(), transform.dy()) + m_slice, image);
    painter->setWorldTransform(transform);
}

QImage XPDFRenderer::renderDirect(int pageNumber, double xScale, double yScale, const QRectF &exposedRect)
{
    QRect slice;
    if (exposedRect.isNull()) {
        m_slice = QPointF(0, 0);
    } else {
        m_slice = QPointF(exposedRect.x() * xScale, exposedRect.y() * yScale);
        // At least a pixel: a null slice stands for the whole page.
        slice = QRect(int(m_slice.x()), int(m_slice.y()), std::max(1, int(exposedRect.width() * xScale)),
                      std::max(1, int(exposedRect.height() * yScale)));
    }
    return m_rasterizer->render(pageNumber, dpi() * xScale, dpi() * yScale, slice).image;
}

void XPDFRenderer::OnThreadFinished()
{
    QList<ZoomCacheEntry *> rendered;
    bool jobsWait = false;
    {
        QMutexLocker lock(&m_cacheThread->mutex);
        rendered.swap(m_cacheThread->rendered);
        jobsWait = !m_cacheThread->jobs.isEmpty();
    }
    // Counted on this thread, which alone drops images; the worker leaves rendered levels alone.
    for (ZoomCacheEntry *entry : std::as_const(rendered)) {
        // A part rendered anew replaces the one counted.
        imageBudget().remove(entry);
        entry->unusedAhead = entry->ahead;
        if (entry->plain) {
            // Tried once more when its page is shown anew.
            if (entry->tookTooLong == 1 && !m_plainForTime.contains(entry))
                m_plainForTime.append(entry);
        } else if (entry->ahead) {
            imageBudget().addAhead(entry, entry->image.sizeInBytes());
        } else {
            imageBudget().add(entry, entry->image.sizeInBytes());
        }
    }
    emit signalUpdateParent();
    if (jobsWait)
        m_cacheThread->start(QThread::InheritPriority);
}
