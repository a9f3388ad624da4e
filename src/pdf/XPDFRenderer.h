#pragma once
#include "pdf/PDFRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class PDFDoc;
class QPaintDevice;
class QPainter;
class QThread;
class VqPdfPageRasterizer;

/// The renderer built on poppler. Pages are rasterised at dpi() times the
/// painter's scale. With the cache allowed a page is drawn from the nearest
/// of seven zoom levels already rendered (a higher one preferred), or a white
/// "Processing..." placeholder, while a worker thread renders the level the
/// painter's zoom asks for and signalUpdateParent() announces it. Rendered
/// levels count against the image budget all renderers share
/// (imageBudget()), which drops the least recently drawn first but never a
/// level that a view shows: the one its latest painting of a page drew, while
/// the page is still shown there. A page's levels go with its last item.
/// A level whose whole page would take more than half the budget holds only
/// the part of the page the painter's device shows, rendered anew for another
/// part; meanwhile the part it holds is drawn over the nearest level's.
/// Once a view shows a page from the level it asked for, the next page's
/// level is rendered as well when an item of that page exists (a page read
/// ahead) and the budget holds it beside every level in view, after the
/// levels views wait for: a turn to it shows it at once. Until drawn, such a
/// level is the first the budget drops, and once dropped unused it is not
/// asked for again until a view asks for a level it has not got.
/// Without the cache the exposed part is rendered at once at device
/// resolution. A rendering that passes VqPdfRenderDeadline's time limit is
/// stopped, and the page or level drawn plain instead; such a level is
/// rendered once more when its page is shown again after it left every view.
/// A level whose rendering fails (VqWorkerGuard) is left unrendered.
///
/// The worker renders with a rasterizer (VqPdfPageRasterizer) of its own,
/// its document opened on the file's bytes, so no poppler object is used by
/// two threads; the fonts each rasterizer loads serve all its renderings.
/// Destruction stops a rendering under way and waits for the worker, which
/// ends a rendering poppler does not stop within the render process's grace.
/// GUI thread, but for the worker.
class XPDFRenderer final : public PDFRenderer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XPDFRenderer)
public:
    /// Opens fileName; fileData, the file's content, feeds the worker's document.
    XPDFRenderer(const QString &fileName, const QByteArray &fileData, QObject *parent = nullptr);
    ~XPDFRenderer() override;

    bool isValid() const override;
    bool hasOpened() const override;
    bool needsPassword() const override;
    bool isDamaged() const override;
    int pageCount() const override;
    QSizeF pagePointSize(int pageNumber) const override;
    int pageRotation(int pageNumber) const override;
    QString title() const override;
    void render(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &exposedRect) override;

    /// The zoom ratio of the cached images drawn for a painter at zoom (scale
    /// times device pixel ratio): the smallest level at least zoom - 0.1, else
    /// the largest.
    static double cacheRatioForZoom(double zoom);
    /// The worker that renders the zoom levels, to watch it start and finish.
    const QThread *cacheThread() const;

    /// poppler's global parameters exist from holdPoppler() until the matching
    /// releasePoppler(), for code that uses poppler without a renderer. Every
    /// thread using poppler must be done before the last release. Any thread.
    static void holdPoppler();
    static void releasePoppler();
    /// The program's own folder of poppler's base fonts, which may not exist.
    static QString baseFontsFolder();

protected:
    /// Drops the page's rendered levels; a page loaded again has them rendered anew.
    void pageReleased(int pageNumber) override;

private Q_SLOTS:
    void OnThreadFinished();

private:
    struct ZoomCacheEntry;
    struct LevelPart;
    struct CacheJob;
    class CacheThread;
    using ZoomLevels = std::vector<std::unique_ptr<ZoomCacheEntry>>;

    void renderCached(QPainter *painter, int pageNumber, const QRectF &exposedRect, const ZoomLevels &levels);
    /// Draws image, rendered at ratio times the painter's scale, at the point at of the scaled painter.
    static void drawImage(QPainter *painter, const QImage &image, double ratio, const QPointF &at);
    /// Draws a level's part of the page: its image, or paper.
    void drawPart(QPainter *painter, const LevelPart &part, int pageNumber) const;
    /// The page was painted on device with the levels drawn (none for the
    /// placeholder): the views they show the page in, and the budget's order of use.
    void noteDrawn(const ZoomLevels &levels, const QList<ZoomCacheEntry *> &drawn, const QPaintDevice *device);
    /// Whether the page is shown in one of the viewports.
    bool isShownInAny(int pageNumber, const QList<const QPaintDevice *> &viewports) const;
    /// Frees a level's image for the budget, or its paper: it is rendered anew when next drawn.
    void dropImage(ZoomCacheEntry &entry);
    /// Drops the levels drawn plain as they took too long once, whose page
    /// has left every view it was shown in: the page is tried once more when
    /// shown again.
    void retryLevelsLeftPlain();
    /// The bytes of the page's image at ratio.
    qint64 levelBytes(int pageNumber, double ratio) const;
    /// The pixels of the page's image at ratio that rect (page coordinates) covers.
    QRect pagePixels(int pageNumber, const QRectF &rect, double ratio) const;
    /// The pixels of the page's image at ratio to render: null for the whole
    /// page, or for a level past half the budget those of the part shown
    /// (page coordinates).
    QRect wantedPart(int pageNumber, const QRectF &shown, double ratio) const;
    /// Queues the rendering of the entry's area (null for the whole page)
    /// unless it is rendered or queued, after the renderings of pages shown
    /// unless ahead; whether it queued. Under the worker's mutex.
    bool requestCachedImage(int pageNumber, ZoomCacheEntry &entry, const QRect &area, bool ahead = false);
    /// Queues the level of the page after shownPage, when an item shows that
    /// page and the budget holds both levels, for a turn to it.
    void renderAhead(int shownPage, int level);
    /// Makes room for the bytes of the image just queued, and starts the worker.
    void startRendering(qint64 bytes);
    /// Renders the exposed part (all of the page for a null rect) at the
    /// given scales; the image lives until the next direct rendering.
    QImage renderDirect(int pageNumber, double xScale, double yScale, const QRectF &exposedRect);
    void drawDirect(QPainter *painter, int pageNumber, const QRectF &exposedRect);
    /// The GUI thread's document.
    PDFDoc &document() const;

    std::unique_ptr<CacheThread> m_cacheThread;
    std::map<int, ZoomLevels> m_zoomCache; // by page; the level entries never move
    std::unique_ptr<VqPdfPageRasterizer> m_rasterizer; // the GUI thread's: its document, and direct renderings
    bool m_valid = false;
    QPointF m_slice; // device pixels of the last direct rendering's top-left corner
    qint64 m_viewChanges = 0; // how many times a view asked for a level it had not got
    QList<ZoomCacheEntry *> m_plainForTime; // levels plain as they took too long once, until tried again
};
