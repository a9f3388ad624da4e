/*
 * Checks the poppler renderer mostly through the page items that use it. Painting an item at a
 * scale asks for a zoom level; if that level is missing, a worker thread renders it while a
 * placeholder or another level is drawn, and signalUpdateParent tells when to paint again. The
 * tests follow this path by painting, waiting for the signal and painting once more, then compare
 * the bounds of the dark pixels with the place of a known black square. Image budget and time
 * limit are static and shared by the renderers, so scope guards restore them.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"

#include "pdf/GraphicsPDFItem.h"
#include "pdf/PDFRenderer.h"
#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/XPDFRenderer.h"

#include "foundation/VqImageBudget.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPageSize>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace XPDFRendererTest {

// The black square on page 1 of squarePdf(), in points, and at 96 dpi in scene units.
const QRectF squarePt(72, 144, 144, 144);
// At 96 dpi a point is 96 / 72 scene units: 72 becomes 96 and 144 becomes 192.
const QRectF squareScene(96, 192, 192, 192);
constexpr int screenDpi = 96;

// Both texts must match the renderer's warnings letter for letter, spelling included, for
// QTest::ignoreMessage to take them.
const char *openFailure = "an error occured while trying to open the PDF file";
const char *leftUnfinished = "PDF page 1 could not be drawn: poppler does not stop rendering it; it is shown plain";

// What the tests allow a renderer's destruction, far more than the second a
// rendering that does not stop is given.
constexpr qint64 destructionBoundMs = 20000;

// The time limit the tests give a page's rendering: far beyond what the square's
// page takes, and far below what the first page of slowFirstPagePdf() would.
constexpr int renderTimeLimitMs = 250;
// So many squares make a page that is slow but does end, unlike that of unfinishedFirstPagePdf():
// given enough time it is drawn.
constexpr int slowPageSquares = 150000;
// A time limit no rendering here reaches, however busy the machine.
constexpr int unreachedTimeLimitMs = 3600 * 1000;

// Counts repaint requests and does not act on them, so a finished rendering repaints nothing by
// itself. The tests decide when the next painting happens and can count what it starts.
class RepaintCountingItem final : public GraphicsPDFItem
{
public:
    using GraphicsPDFItem::GraphicsPDFItem;
    int repaintRequests = 0;

protected:
    void requestRepaint() override { ++repaintRequests; }
};

// The item painted at scale into an image filled with background that reaches
// from the origin to the exposed part's far corner (the item's for a null rect).
QImage painted(GraphicsPDFItem &item, double scale, const QRectF &exposedRect,
               const QColor &background = QColor(Qt::white))
{
    // The image starts at the origin even for a part: exposing (150, 250) 100 x 100 at scale 1
    // gives 250 x 350 pixels, so positions in it are scene positions times scale. Size is rounded
    // up to hold a last, partly covered row or column.
    const QRectF extent = exposedRect.isNull() ? item.boundingRect() : exposedRect;
    const QSizeF size = QSizeF(extent.right(), extent.bottom()) * scale;
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.scale(scale, scale);
    QStyleOptionGraphicsItem option;
    // Handed on as given, a null rectangle too, since how the item takes that is part of what is
    // tested.
    option.exposedRect = exposedRect;
    item.paint(&painter, &option, nullptr);
    return image;
}

// Whether area's edges lie within tolerance pixels of expected's.
bool covers(const QRect &area, const QRectF &expected, double tolerance)
{
    // Edges are compared as QRectF, whose right() is left + width. QRect::right() is one less: 287
    // instead of 288 for a square from 96 that is 192 wide.
    const QRectF pixels(area.x(), area.y(), area.width(), area.height());
    return std::abs(pixels.left() - expected.left()) <= tolerance
        && std::abs(pixels.top() - expected.top()) <= tolerance
        && std::abs(pixels.right() - expected.right()) <= tolerance
        && std::abs(pixels.bottom() - expected.bottom()) <= tolerance;
}

QByteArray describe(const QRect &area, const QRectF &expected)
{
    return QStringLiteral("dark area (%1, %2) %3 x %4, expected (%5, %6) %7 x %8")
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
        .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height())
        .toUtf8();
}

// Paints item at scale and waits until the zoom level that asks for is rendered.
bool levelRendered(GraphicsPDFItem &item, double scale)
{
    // The spy is there before the painting that starts the worker. Use this only for a level still
    // missing: a painting that starts no rendering gives no signal, and the result is false after
    // 30 s.
    QSignalSpy levelsReady(item.renderer(), &PDFRenderer::signalUpdateParent);
    painted(item, scale, item.boundingRect());
    return levelsReady.wait(30000);
}

bool isWhite(const QImage &image, const QPoint &at)
{
    return image.pixelColor(at) == QColor(Qt::white);
}

// Counts the renderings of a renderer's worker, as it tells of each on the GUI thread.
class RenderingCount final
{
public:
    // The renderer is the context of the connection, so the lambda runs on the renderer's thread
    // and the counter needs no lock. The lambda holds this object's address and the connection
    // lasts as long as the renderer: keep the count alive while renderings may still be told of.
    // The renderer must be an XPDFRenderer, or the cast gives null.
    explicit RenderingCount(const PDFRenderer *renderer)
        : m_renderer(renderer)
        , m_worker(qobject_cast<const XPDFRenderer *>(renderer)->cacheThread())
    {
        QObject::connect(renderer, &PDFRenderer::signalUpdateParent, renderer, [this] { ++m_rendered; });
    }
    int rendered() const { return m_rendered; }
    const PDFRenderer *renderer() const { return m_renderer; }
    const QThread *worker() const { return m_worker; }

private:
    const PDFRenderer *m_renderer;
    const QThread *m_worker;
    int m_rendered = 0;
};

// Repaints the view after each rendering until a repaint starts none; false
// when the renderings counted pass bound first.
bool cameToRest(QGraphicsView &view, const RenderingCount &renderings, int bound)
{
    // One round repaints, then either waits for the rendering under way or makes sure that none is
    // left. The bound is compared with the count since renderings was created, not since this
    // call, so a test that calls this several times needs a bound for all of its renderings
    // together.
    for (;;) {
        view.viewport()->repaint();
        if (renderings.worker()->isRunning()) {
            // The signal reaches this thread through its event queue, so it cannot slip by between
            // the check of the worker and the creation of the spy.
            QSignalSpy rendered(renderings.renderer(), &PDFRenderer::signalUpdateParent);
            if (renderings.rendered() > bound || !rendered.wait(30000))
                return false;
            continue;
        }
        // A rendering that ended meanwhile is told of, and may start the next.
        const int renderedBefore = renderings.rendered();
        // Delivers queued signals without waiting for new ones. If the count moves, a level has
        // arrived that the last repaint did not have, and the view is repainted before it is
        // called at rest.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (renderings.rendered() == renderedBefore && !renderings.worker()->isRunning())
            return true;
    }
}

// A picture that a painter draws images into through an engine of its own,
// which, once armed, waits for the worker to end its rendering before the
// first image it draws: the worker puts another part of a level in place
// while the painting draws the part it had.
class WaitingPicture final : public QPaintDevice
{
public:
    WaitingPicture(const QSize &size, const QThread *worker)
        : m_picture(size, QImage::Format_RGB32)
        , m_engine(m_picture, worker)
    {
        // A new QImage holds arbitrary pixels; white keeps what is not painted out of the dark
        // area.
        m_picture.fill(Qt::white);
    }
    ~WaitingPicture() override = default;

    // QPainter needs an engine it can change, while this function is const. The device keeps
    // ownership, so the engine lives as long as the picture.
    QPaintEngine *paintEngine() const override { return const_cast<Engine *>(&m_engine); }
    void armWait() { m_engine.armWait(); }
    const QImage &picture() const { return m_picture; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_picture.width();
        case PdmHeight:
            return m_picture.height();
        case PdmWidthMM:
            // Pixels to millimetres in whole numbers: 300 pixels at 96 dpi give 300 * 254 / 960 =
            // 79.
            return m_picture.width() * 254 / (10 * screenDpi);
        case PdmHeightMM:
            return m_picture.height() * 254 / (10 * screenDpi);
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // The same resolution the renderers are made with, so scale 1 on this device is scale
            // 1 for the item.
            return screenDpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt asks for the ratio as a scaled whole number here; the factor alone stands for a
            // ratio of 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        Engine(QImage &picture, const QThread *worker)
            : m_picture(picture)
            , m_worker(worker)
        {
        }
        void armWait() { m_wait = true; }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &part) override
        {
            // Pixmaps take the same way as images, so the armed wait holds for whichever the item
            // draws.
            drawImage(rect, pixmap.toImage(), part, Qt::AutoColor);
        }
        void drawImage(const QRectF &rect, const QImage &image, const QRectF &part, Qt::ImageConversionFlags) override
        {
            // The exchange disarms the wait, so only the first image after armWait() is held up.
            // The wait blocks this thread without running its event loop: signals of the worker
            // stay queued until the painting is over. With no rendering under way it returns at
            // once. The cast is there because wait() is not const.
            if (std::exchange(m_wait, false))
                const_cast<QThread *>(m_worker)->wait();
            QPainter painter(&m_picture);
            painter.setTransform(m_transform);
            painter.drawImage(rect, image, part);
        }
        Type type() const override { return User; }

    private:
        QImage &m_picture;
        const QThread *m_worker;
        QTransform m_transform;
        bool m_wait = false;
    };

    // Declared before m_engine, whose constructor takes a reference to it.
    QImage m_picture;
    Engine m_engine;
};

// Paints the item's page onto device at scale 1, device showing the page from topLeft (scene units).
void paintShowing(GraphicsPDFItem &item, QPaintDevice &device, const QPointF &topLeft)
{
    QPainter painter(&device);
    // With topLeft (50, 150) that scene point lands on the device's pixel (0, 0). The whole page
    // is still given as exposed below; what is shown is limited by the device's size alone.
    painter.translate(-topLeft);
    QStyleOptionGraphicsItem option;
    option.exposedRect = item.boundingRect();
    item.paint(&painter, &option, nullptr);
}

} // namespace XPDFRendererTest

using namespace XPDFRendererTest;

// The poppler renderer behind PDF page items: sharing, page queries, the
// zoom-level cache and its worker thread.
class tst_XPDFRenderer final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void itemsOfOneFile_shareRendererUntilTheLastGoes();
    void unreadableFile_givesRegisteredInvalidRenderer_data();
    void unreadableFile_givesRegisteredInvalidRenderer();
    void pageGeometry_data();
    void pageGeometry();
    void title_comesFromDocumentInformation_data();
    void title_comesFromDocumentInformation();
    void cacheRatioForZoom_data();
    void cacheRatioForZoom();
    void firstPaint_showsPlaceholderUntilLevelIsRendered();
    void zoomingIn_showsLowerLevelUntilHigherArrives();
    void pageShownSharp_rendersTheNextPageAheadWhenLoadedAndWithinBudget_data();
    void pageShownSharp_rendersTheNextPageAheadWhenLoadedAndWithinBudget();
    void cacheOff_rendersExposedPartAtOnce_data();
    void cacheOff_rendersExposedPartAtOnce();
    void cachedPage_afterPartialDirectRendering_staysInPlace();
    void guiThreadRenders_whileWorkerRenders();
    void fileChangedAfterReading_keepsPlaceholder();
    void destroyedWhileWorkerRenders_stopsItFirst_data();
    void destroyedWhileWorkerRenders_stopsItFirst();
    void renderingPastTheTimeLimit_givesPlainPage_data();
    void renderingPastTheTimeLimit_givesPlainPage();
    void pagePlainForTime_isTriedOnceMoreWhenShownAgain_data();
    void pagePlainForTime_isTriedOnceMoreWhenShownAgain();
    void stillView_comesToRest_data();
    void stillView_comesToRest();
    void pageReadAheadDroppedUnused_isNotRenderedAgainInAStillView();
    void partRenderedAnewWhileDrawn_staysAtItsPlace();

private:
    PDFRenderer *rendererFor(const QString &path);
    /// Three pages of running text of pageSize side by side in a new view at
    /// scale 1.2, not shown yet, the first two in view; the third's item in
    /// none, as a page read ahead. Their renderer.
    const PDFRenderer *twoPagesOfThree(const QPageSize &pageSize);
    /// An item on page 1 of a PDF with the black square; null when the PDF could not be written.
    std::unique_ptr<RepaintCountingItem> squareItem();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<RepaintCountingItem>> m_pages; // of twoPagesOfThree()
    std::unique_ptr<QGraphicsScene> m_scene;
    std::unique_ptr<QGraphicsView> m_view;
};

void tst_XPDFRenderer::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // With no factory set, rendererForUuid() gives an XPDFRenderer, which the casts in the tests
    // rely on.
    PDFRenderer::setFactory({});
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_XPDFRenderer::cleanup()
{
    // The order matters: the view goes before the scene it shows, and the items leave the scene
    // before it is destroyed, since a QGraphicsScene deletes the items it still holds and m_pages
    // would delete them again. The renderer goes with the last item.
    m_view.reset();
    // The scene does not own the items.
    for (const std::unique_ptr<RepaintCountingItem> &page : m_pages) {
        // The third page is in no scene, and its scene() is null.
        if (page->scene())
            page->scene()->removeItem(page.get());
    }
    m_scene.reset();
    m_pages.clear();
    m_dir.reset();
}

// Gives null when the PDF could not be written, before any item or view is made, so callers check
// the result first. The items, scene and view stay in the fixture until cleanup().
const PDFRenderer *tst_XPDFRenderer::twoPagesOfThree(const QPageSize &pageSize)
{
    const QString path = m_dir->filePath(QStringLiteral("pages.pdf"));
    const auto drawPage = [](QPainter &painter, int pageIndex) {
        VqTestPdf::drawRunningText(painter, pageIndex, 30, 17);
    };
    if (!VqTestPdf::writePdf(path, 3, pageSize, drawPage))
        return nullptr;
    PDFRenderer *renderer = rendererFor(path);
    m_scene = std::make_unique<QGraphicsScene>();
    for (int page = 1; page <= 3; ++page)
        m_pages.push_back(std::make_unique<RepaintCountingItem>(renderer, page));
    const QSizeF size = m_pages.front()->boundingRect().size();
    // 20 scene units between the pages. Only these two are added to the scene below; the third has
    // an item, and so counts as loaded, but no place.
    m_pages.at(1)->setPos(size.width() + 20, 0);
    m_scene->addItem(m_pages.at(0).get());
    m_scene->addItem(m_pages.at(1).get());
    m_view = std::make_unique<QGraphicsView>(m_scene.get());
    m_view->scale(1.2, 1.2);
    // Large enough for both pages whole, so the view need not scroll: A4 pages are 793.33 units
    // wide, which gives (1586.67 + 60) * 1.2 = 1976 pixels for a scene that takes 1928.
    m_view->resize(int((2 * size.width() + 60) * 1.2), int((size.height() + 40) * 1.2));
    return renderer;
}

PDFRenderer *tst_XPDFRenderer::rendererFor(const QString &path)
{
    // A new UUID with each call means a renderer of its own, not shared with one made earlier for
    // the same path. Put an item on it: the renderer is deleted when its last item goes.
    return PDFRenderer::rendererForUuid(QUuid::createUuid(), path, true, screenDpi);
}

// The returned item is the renderer's only one at first, so resetting it destroys the renderer
// too. Page 2 holds a line of text near its top, by which tests tell it from page 1.
std::unique_ptr<RepaintCountingItem> tst_XPDFRenderer::squareItem()
{
    const QString path = m_dir->filePath(QStringLiteral("square.pdf"));
    const bool written = VqTestPdf::writePdf(path, 2, [](QPainter &painter, int pageIndex) {
        if (pageIndex == 0)
            painter.fillRect(squarePt, Qt::black);
        else
            painter.drawText(QPointF(72, 72), QStringLiteral("second page"));
    });
    return written ? std::make_unique<RepaintCountingItem>(rendererFor(path), 1) : nullptr;
}

void tst_XPDFRenderer::itemsOfOneFile_shareRendererUntilTheLastGoes()
{
    const QString path = m_dir->filePath(QStringLiteral("text.pdf"));
    QVERIFY(VqTestPdf::writeTextPdf(path, 3));
    const QUuid uuid = QUuid::createUuid();

    // QPointer turns null when the renderer is deleted, which is how the end of its life is seen
    // below.
    QPointer<PDFRenderer> renderer = PDFRenderer::rendererForUuid(uuid, path, true, screenDpi);
    QVERIFY(qobject_cast<XPDFRenderer *>(renderer));
    auto first = std::make_unique<RepaintCountingItem>(renderer, 1);
    auto third = std::make_unique<RepaintCountingItem>(PDFRenderer::rendererForUuid(uuid, path, false, screenDpi), 3);

    QCOMPARE(third->renderer(), renderer.data());
    QVERIFY(renderer->isValid());
    QCOMPARE(renderer->pageCount(), 3);
    QCOMPARE(renderer->fileData(), VqTestFiles::readFile(path));
    QCOMPARE(third->fileUuid(), uuid);

    // Two items hold the renderer. It outlives the first, and its deletion and the removal of its
    // registry entry happen within the destruction of the second, with no event loop in between.
    first.reset();
    QVERIFY(renderer);
    QCOMPARE(PDFRenderer::registry().value(uuid), renderer.data());

    third.reset();
    QVERIFY(renderer.isNull());
    QVERIFY(!PDFRenderer::registry().contains(uuid));
}

void tst_XPDFRenderer::unreadableFile_givesRegisteredInvalidRenderer_data()
{
    // No value means that no file is written; an empty array means a file without a byte.
    QTest::addColumn<std::optional<QByteArray>>("content");
    QTest::newRow("missing file") << std::optional<QByteArray>();
    QTest::newRow("not a PDF") << std::optional<QByteArray>("just some words");
    QTest::newRow("empty file") << std::optional<QByteArray>(QByteArray());
    QTest::newRow("PDF without a page") << std::optional<QByteArray>(VqTestPdf::pdfWithoutPages());
}

void tst_XPDFRenderer::unreadableFile_givesRegisteredInvalidRenderer()
{
    QFETCH(std::optional<QByteArray>, content);
    const QString path = m_dir->filePath(QStringLiteral("broken.pdf"));
    if (content)
        QVERIFY(VqTestFiles::writeFile(path, *content));
    const QUuid uuid = QUuid::createUuid();

    // Announced once although the renderer is asked for twice: the second request must find the
    // registered one, as opening the file again would warn again and fail the test.
    QTest::ignoreMessage(QtWarningMsg, openFailure);
    QPointer<PDFRenderer> renderer = PDFRenderer::rendererForUuid(uuid, path, true, screenDpi);
    QVERIFY(renderer);
    QCOMPARE(PDFRenderer::rendererForUuid(uuid, path, false, screenDpi), renderer.data());
    QCOMPARE(PDFRenderer::registry().value(uuid), renderer.data());

    QVERIFY(!renderer->isValid());
    QCOMPARE(renderer->pageCount(), 0);
    QCOMPARE(renderer->pagePointSize(1), QSizeF(0, 0));
    QCOMPARE(renderer->pageSize(1), QSizeF(0, 0));
    QCOMPARE(renderer->pageRotation(1), 0);
    QCOMPARE(renderer->title(), QString());

    // Even an invalid renderer lives by its items, so this one is needed to have it deleted at the
    // end. Its bounds are a null rectangle.
    auto item = std::make_unique<RepaintCountingItem>(renderer, 1);
    QCOMPARE(item->boundingRect(), QRectF());
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.exposedRect = QRectF(0, 0, 10, 10);
    QTest::ignoreMessage(QtWarningMsg, "GraphicsPDFItem::paint: Invalid renderer");
    // The item warns and draws nothing; calling the renderer directly draws nothing either, but
    // without a warning. The green left at (5, 5) shows both.
    item->paint(&painter, &option, nullptr);
    renderer->render(&painter, 1, false, QRectF());
    painter.end();
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::green));

    item.reset();
    QVERIFY(renderer.isNull());
}

void tst_XPDFRenderer::pageGeometry_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<QSizeF>("pointSize");
    QTest::addColumn<QSizeF>("sceneSize");
    QTest::addColumn<int>("rotation");
    // 595 x 842 points times 96 / 72 are 793.33 x 1122.67 scene units; a turn by 90 degrees swaps
    // the two.
    QTest::newRow("upright A4") << false << QSizeF(595, 842) << QSizeF(793.33, 1122.67) << 0;
    QTest::newRow("A4 turned by /Rotate 90") << true << QSizeF(842, 595) << QSizeF(1122.67, 793.33) << 90;
}

void tst_XPDFRenderer::pageGeometry()
{
    QFETCH(bool, turned);
    QFETCH(QSizeF, pointSize);
    QFETCH(QSizeF, sceneSize);
    QFETCH(int, rotation);
    const QString path = m_dir->filePath(QStringLiteral("page.pdf"));
    QVERIFY(VqTestPdf::writeTextPdf(path, 2));
    // The file is rewritten before the renderer reads it. Only page 1 is turned, so page 2 shows
    // that rotation and size are kept page by page.
    if (turned) {
        const QByteArray turnedPdf = VqTestPdf::withFirstPageTurned(VqTestFiles::readFile(path));
        QVERIFY(!turnedPdf.isEmpty());
        QVERIFY(VqTestFiles::writeFile(path, turnedPdf));
    }

    const RepaintCountingItem item(rendererFor(path), 1);

    QCOMPARE(item.renderer()->pageRotation(1), rotation);
    QCOMPARE(item.pagePointSize(), pointSize);
    QCOMPARE(item.renderer()->pageRotation(2), 0);
    QCOMPARE(item.renderer()->pagePointSize(2), QSizeF(595, 842));
    const QRectF bounds = item.boundingRect();
    QCOMPARE(bounds.topLeft(), QPointF(0, 0));
    // The expected sizes are rounded to two decimals, hence the tolerance.
    QVERIFY2(std::abs(bounds.width() - sceneSize.width()) < 0.01, QByteArray::number(bounds.width()));
    QVERIFY2(std::abs(bounds.height() - sceneSize.height()) < 0.01, QByteArray::number(bounds.height()));
    // A page the document lacks.
    QCOMPARE(item.renderer()->pagePointSize(3), QSizeF(0, 0));
}

void tst_XPDFRenderer::title_comesFromDocumentInformation_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringLiteral("Fractions");
    QTest::newRow("accents and a dash") << QStringLiteral("Leçon 3 – fractions");
    QTest::newRow("none") << QString();
}

void tst_XPDFRenderer::title_comesFromDocumentInformation()
{
    QFETCH(QString, title);
    const QString path = m_dir->filePath(QStringLiteral("titled.pdf"));
    QVERIFY(VqTestPdf::writeTextPdf(path, 1, title));

    const RepaintCountingItem item(rendererFor(path), 1);

    QCOMPARE(item.renderer()->title(), title);
}

void tst_XPDFRenderer::cacheRatioForZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ratio");
    // The level taken is the lowest whose ratio plus 0.1 reaches the zoom: 0.35 still takes 0.25
    // and 0.6 still takes 0.5, while 1.0 is past 0.6 and takes 1.25. A zoom past the last level
    // takes that one.
    QTest::newRow("0.35") << 0.35 << 0.25;
    QTest::newRow("0.6") << 0.6 << 0.5;
    QTest::newRow("1.0") << 1.0 << 1.25;
    QTest::newRow("1.35, the level's ratio + 0.1") << 1.35 << 1.25;
    QTest::newRow("1.36, just above") << 1.36 << 2.5;
    QTest::newRow("12, beyond the last level") << 12.0 << 9.25;
}

void tst_XPDFRenderer::cacheRatioForZoom()
{
    QFETCH(double, zoom);
    QFETCH(double, ratio);
    QCOMPARE(XPDFRenderer::cacheRatioForZoom(zoom), ratio);
}

void tst_XPDFRenderer::firstPaint_showsPlaceholderUntilLevelIsRendered()
{
    const std::unique_ptr<RepaintCountingItem> item = squareItem();
    QVERIFY(item);
    QSignalSpy levelsReady(item->renderer(), &PDFRenderer::signalUpdateParent);
    const QRectF page = item->boundingRect();

    // On green, white at both ends of the page shows that the placeholder paints paper itself and
    // does not rely on what lies beneath.
    const QImage placeholder = painted(*item, 1, page, Qt::green);
    QVERIFY(isWhite(placeholder, QPoint(0, 0)));
    // Three pixels in from the corner, as the page's 793.33 x 1122.67 units cover the image's last
    // column and row only in part.
    QVERIFY(isWhite(placeholder, QPoint(placeholder.width() - 3, placeholder.height() - 3)));
    QVERIFY(isWhite(placeholder, squareScene.center().toPoint()));
    // "Processing..." stands above the middle.
    QVERIFY(!VqTestPdf::darkArea(placeholder.copy(0, 0, placeholder.width(), placeholder.height() / 2)).isNull());

    QVERIFY(levelsReady.wait(30000));
    // One finished level asks for one repaint; only the painting after it shows the page.
    QCOMPARE(item->repaintRequests, 1);
    const QRect square = VqTestPdf::darkArea(painted(*item, 1, page));
    QVERIFY2(covers(square, squareScene, 1), describe(square, squareScene));
}

void tst_XPDFRenderer::zoomingIn_showsLowerLevelUntilHigherArrives()
{
    const std::unique_ptr<RepaintCountingItem> item = squareItem();
    QVERIFY(item);
    QVERIFY(levelRendered(*item, 1));
    QSignalSpy levelsReady(item->renderer(), &PDFRenderer::signalUpdateParent);

    // At zoom 2 the 2.5 level is asked for; the 1.25 level stands in, scaled up.
    const QRectF doubled(squareScene.topLeft() * 2, squareScene.size() * 2);
    // The 1.25 level is stretched by 2 / 1.25 = 1.6, which blurs its edges, so two pixels are
    // allowed here and one for the level made for this zoom. The square is expected at (192, 384),
    // 384 wide.
    const QRect standIn = VqTestPdf::darkArea(painted(*item, 2, item->boundingRect()));
    QVERIFY2(covers(standIn, doubled, 2), describe(standIn, doubled));

    QVERIFY(levelsReady.wait(30000));
    const QRect sharp = VqTestPdf::darkArea(painted(*item, 2, item->boundingRect()));
    QVERIFY2(covers(sharp, doubled, 1), describe(sharp, doubled));
}

void tst_XPDFRenderer::pageShownSharp_rendersTheNextPageAheadWhenLoadedAndWithinBudget_data()
{
    QTest::addColumn<bool>("nextLoaded");
    QTest::addColumn<double>("budgetLevels"); // how many levels of a page the image budget holds
    QTest::addColumn<bool>("ahead");
    QTest::newRow("the next page read ahead") << true << 8.0 << true;
    QTest::newRow("the next page not loaded") << false << 8.0 << false;
    // A level takes 992 * 1404 * 3 = 4178304 bytes. Twice that just holds the page shown and the
    // next one; one and a half times, 6267456 bytes, leaves too little beside the page shown.
    QTest::newRow("a budget for both pages") << true << 2.0 << true;
    QTest::newRow("a budget for one page and a half") << true << 1.5 << false;
}

void tst_XPDFRenderer::pageShownSharp_rendersTheNextPageAheadWhenLoadedAndWithinBudget()
{
    QFETCH(bool, nextLoaded);
    QFETCH(double, budgetLevels);
    QFETCH(bool, ahead);
    std::unique_ptr<RepaintCountingItem> shown = squareItem();
    QVERIFY(shown);
    PDFRenderer *renderer = shown->renderer();
    VqImageBudget &budget = PDFRenderer::imageBudget();
    const auto restoreLimit = qScopeGuard([&budget, limit = budget.limitBytes()] { budget.setLimitBytes(limit); });
    // The level at scale 1 of an A4 page: 1.25 times 794 x 1123 scene units, 3 bytes a pixel.
    budget.setLimitBytes(qint64(budgetLevels * 992 * 1404 * 3));
    const QThread *worker = qobject_cast<XPDFRenderer *>(renderer)->cacheThread();
    // An item of page 2 in no view, as a page read ahead has.
    std::unique_ptr<RepaintCountingItem> next
        = nextLoaded ? std::make_unique<RepaintCountingItem>(renderer, 2) : nullptr;
    QGraphicsScene scene;
    scene.addItem(shown.get());
    // Declared after the scene, so it runs before the scene is destroyed, which would otherwise
    // delete an item that shown also deletes.
    const auto leaveScene = qScopeGuard([&] { scene.removeItem(shown.get()); });
    QGraphicsView view(&scene);
    view.resize(900, 1200);
    QSignalSpy levelsReady(renderer, &PDFRenderer::signalUpdateParent);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // This is the rendering of page 1 itself. Nothing is rendered ahead for a page that is still a
    // placeholder; that starts with the repaint below.
    QVERIFY(levelsReady.wait(30000));

    // Drawn from its own level now: the page after it is rendered meanwhile.
    view.viewport()->repaint();

    QCOMPARE(worker->isRunning(), ahead);
    if (ahead) {
        QVERIFY(levelsReady.wait(30000));
        // Shown at once, not as a placeholder: the text at the top of page 2.
        const QRect text = VqTestPdf::darkArea(painted(*next, 1, next->boundingRect()));
        // The text's baseline lies at 72 pt, which is 96 scene units, so its dark pixels begin
        // above 100. The rectangle given to describe() only serves the message.
        QVERIFY2(!text.isNull() && text.top() < 100, describe(text, QRectF(96, 80, 0, 0)));
    }
}

void tst_XPDFRenderer::cacheOff_rendersExposedPartAtOnce_data()
{
    QTest::addColumn<QRectF>("exposed");
    QTest::addColumn<QRectF>("darkArea");
    QTest::newRow("whole page") << QRectF() << squareScene;
    QTest::newRow("the item's bounds") << QRectF(0, 0, 793.33, 1122.67) << squareScene;
    QTest::newRow("a part inside the square") << QRectF(150, 250, 100, 100) << QRectF(150, 250, 100, 100);
    // The part from (250, 350) meets the square up to its corner at (288, 384): 38 x 34 units are
    // dark.
    QTest::newRow("a part across its corner") << QRectF(250, 350, 200, 200) << QRectF(250, 350, 38, 34);
}

void tst_XPDFRenderer::cacheOff_rendersExposedPartAtOnce()
{
    QFETCH(QRectF, exposed);
    QFETCH(QRectF, darkArea);
    const std::unique_ptr<RepaintCountingItem> item = squareItem();
    QVERIFY(item);
    item->setCacheAllowed(false);
    QSignalSpy levelsReady(item->renderer(), &PDFRenderer::signalUpdateParent);

    // With the cache off the rendering happens inside paint(), so the first painting already has
    // the page and nothing is waited for.
    const QRect square = VqTestPdf::darkArea(painted(*item, 1, exposed));

    QVERIFY2(covers(square, darkArea, 1), describe(square, darkArea));
    // A signal from the worker would still be queued, so the events are handled before the count
    // is read.
    QCoreApplication::processEvents();
    QCOMPARE(levelsReady.count(), 0);
}

void tst_XPDFRenderer::cachedPage_afterPartialDirectRendering_staysInPlace()
{
    const std::unique_ptr<RepaintCountingItem> cached = squareItem();
    QVERIFY(cached);
    RepaintCountingItem direct(cached->renderer(), 1);
    direct.setCacheAllowed(false);
    QVERIFY(levelRendered(*cached, 1));

    // Both items use one renderer. The part rendered for this one has its own offset and size,
    // which must not carry over to the whole page drawn from the cache next.
    painted(direct, 1, QRectF(150, 250, 100, 100));
    const QRect square = VqTestPdf::darkArea(painted(*cached, 1, cached->boundingRect()));

    QVERIFY2(covers(square, squareScene, 1), describe(square, squareScene));
}

void tst_XPDFRenderer::guiThreadRenders_whileWorkerRenders()
{
    const QString path = m_dir->filePath(QStringLiteral("slow.pdf"));
    QVERIFY(VqTestFiles::writeFile(path, VqTestPdf::slowFirstPagePdf(slowPageSquares)));
    const auto restoreTimeLimit = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
    });
    // The slow page must still be rendering when the checks are done, and the time limit must not
    // end it before that.
    VqPdfRenderDeadline::setTimeLimitMs(unreachedTimeLimitMs);
    // Destroyed last: its renderer then stops the worker.
    RepaintCountingItem cached(rendererFor(path), 1);
    RepaintCountingItem direct(cached.renderer(), 2);
    direct.setCacheAllowed(false);
    const QThread *worker = qobject_cast<XPDFRenderer *>(cached.renderer())->cacheThread();
    const QRectF page = direct.boundingRect();
    // Taken while the worker is idle, to compare with the same page rendered while it is busy.
    const QImage reference = painted(direct, 1, page);
    const QString title = direct.renderer()->title();

    // The worker takes the slow page 1, far more work than what the GUI thread renders meanwhile.
    painted(cached, 1, QRectF(0, 0, 10, 10));
    QVERIFY(worker->isRunning());
    // Rendering, title and page size are all asked for while the worker is busy. One lock held for
    // a whole rendering would make these calls wait for page 1, and the last check would find the
    // worker done.
    QCOMPARE(painted(direct, 1, page), reference);
    QCOMPARE(direct.renderer()->title(), title);
    QCOMPARE(direct.pagePointSize(), QSizeF(595, 842));

    // Its rendering did not end before the GUI thread's did: both went on at once.
    QVERIFY(worker->isRunning());
}

void tst_XPDFRenderer::fileChangedAfterReading_keepsPlaceholder()
{
    const QString path = m_dir->filePath(QStringLiteral("text.pdf"));
    QVERIFY(VqTestPdf::writeTextPdf(path, 1));
    // The worker renders from the bytes read, here no longer a PDF.
    auto *renderer = new XPDFRenderer(path, QByteArray("replaced"));
    RepaintCountingItem item(renderer, 1);
    // The page count and sizes come from the file at path, which is intact; only the bytes handed
    // over cannot be rendered.
    QVERIFY(renderer->isValid());

    QSignalSpy workerDone(renderer, &PDFRenderer::signalUpdateParent);
    const QImage placeholder = painted(item, 1, item.boundingRect());
    // The signal comes even though the worker had nothing to show, so a painting that waits for it
    // is not left hanging. The page then stays a placeholder and is not taken for an empty page.
    QVERIFY(workerDone.wait(30000));

    QCOMPARE(painted(item, 1, item.boundingRect()), placeholder);
}

void tst_XPDFRenderer::destroyedWhileWorkerRenders_stopsItFirst_data()
{
    QTest::addColumn<bool>("unfinished");
    QTest::newRow("a heavy page") << false;
    QTest::newRow("a page poppler does not finish") << true;
}

void tst_XPDFRenderer::destroyedWhileWorkerRenders_stopsItFirst()
{
    QFETCH(bool, unfinished);
    const QString path = m_dir->filePath(QStringLiteral("heavy.pdf"));
    if (unfinished) {
        QVERIFY(VqTestFiles::writeFile(path, VqTestPdf::unfinishedFirstPagePdf()));
    } else {
        QVERIFY(VqTestPdf::writePdf(path, 1, [](QPainter &painter, int) {
            painter.setPen(Qt::NoPen);
            // The steps of 7 and 13 spread the ellipses over the page, x from 20 to 559 and y from
            // 20 to 799 points, inside an A4 page.
            for (int i = 0; i < 40000; ++i) {
                painter.setBrush(QColor::fromHsv(i % 360, 200, 200));
                painter.drawEllipse(QRectF(20 + (i * 7) % 540, 20 + (i * 13) % 780, 12, 9));
            }
        }));
    }
    auto item = std::make_unique<RepaintCountingItem>(rendererFor(path), 1);
    QPointer<PDFRenderer> renderer = item->renderer();
    const QThread *worker = qobject_cast<XPDFRenderer *>(renderer)->cacheThread();
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    // Direct connections run the lambdas on the thread that emits, here the worker. Queued ones
    // would need this thread's event loop, which does not run while the destructor waits, and
    // finished would still be false afterwards. As two threads use the flags, they are atomic.
    connect(worker, &QThread::started, worker, [&started] { started = true; }, Qt::DirectConnection);
    connect(worker, &QThread::finished, worker, [&finished] { finished = true; }, Qt::DirectConnection);

    painted(*item, 1, item->boundingRect());
    // Destruction must meet a worker that has started, or nothing would have to be stopped.
    QTRY_VERIFY(started);
    // Only the page poppler does not finish is reported; for the heavy page a warning on
    // destruction would fail the test.
    if (unfinished)
        QTest::ignoreMessage(QtWarningMsg, leftUnfinished);
    QElapsedTimer destruction;
    destruction.start();
    item.reset();

    QVERIFY(renderer.isNull());
    // Read right after the reset: true means that the worker ended within the destruction, before
    // the renderer's memory was given up.
    QVERIFY(finished);
    QVERIFY2(destruction.elapsed() < destructionBoundMs, QByteArray::number(destruction.elapsed()));
}

void tst_XPDFRenderer::renderingPastTheTimeLimit_givesPlainPage_data()
{
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<bool>("cacheAllowed");
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<QString>("warning"); // empty: the page is drawn
    const QByteArray slow = VqTestPdf::slowFirstPagePdf(slowPageSquares);
    // The 250 in the text is renderTimeLimitMs; changing the constant means changing this text and
    // the one in pagePlainForTime_isTriedOnceMoreWhenShownAgain().
    const QString tooLong = QStringLiteral("PDF page 1 took longer than 250 ms to render; it is shown plain");
    QTest::newRow("slow page, rendered at once") << slow << false << 1 << tooLong;
    QTest::newRow("slow page, from the cache") << slow << true << 1 << tooLong;
    // Page 2 of the same PDF under the same limit: the limit is met page by page, and a warning
    // here would fail the test.
    QTest::newRow("ordinary page, rendered at once") << slow << false << 2 << QString();
    QTest::newRow("ordinary page, from the cache") << slow << true << 2 << QString();
    const QByteArray unfinished = VqTestPdf::unfinishedFirstPagePdf();
    QTest::newRow("page poppler does not finish, rendered at once")
        << unfinished << false << 1 << QString::fromLatin1(leftUnfinished);
    QTest::newRow("page poppler does not finish, from the cache")
        << unfinished << true << 1 << QString::fromLatin1(leftUnfinished);
}

void tst_XPDFRenderer::renderingPastTheTimeLimit_givesPlainPage()
{
    QFETCH(QByteArray, pdf);
    QFETCH(bool, cacheAllowed);
    QFETCH(int, pageNumber);
    QFETCH(QString, warning);
    const bool plain = !warning.isEmpty();
    const QString path = m_dir->filePath(QStringLiteral("slow.pdf"));
    QVERIFY(VqTestFiles::writeFile(path, pdf));
    RepaintCountingItem item(rendererFor(path), pageNumber);
    item.setCacheAllowed(cacheAllowed);
    const auto restoreTimeLimit = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
    });
    VqPdfRenderDeadline::setTimeLimitMs(renderTimeLimitMs);
    // One warning is allowed for. From the cache the page is painted twice, so the second painting
    // must use the plain page and not render again.
    if (plain)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    if (cacheAllowed)
        QVERIFY(levelRendered(item, 1));
    const QImage page = painted(item, 1, item.boundingRect(), Qt::yellow);

    if (plain) {
        // Paper over the whole page, over the yellow beneath.
        QVERIFY(isWhite(page, QPoint(0, 0)));
        QVERIFY(isWhite(page, QPoint(page.width() - 3, page.height() - 3)));
        // No dark pixel at all also rules out the placeholder with its text: the page is settled
        // as plain, not still awaited.
        QCOMPARE(VqTestPdf::darkArea(page), QRect());
        // The renderer goes on with the other pages, also after poppler did not stop: in a process anew.
        RepaintCountingItem second(item.renderer(), 2);
        // Rendered the same way as page 1, at once or from the cache, so both ways are shown to go
        // on after a page was given up.
        second.setCacheAllowed(cacheAllowed);
        if (cacheAllowed)
            QVERIFY(levelRendered(second, 1));
        const QRect square = VqTestPdf::darkArea(painted(second, 1, second.boundingRect()));
        QVERIFY2(covers(square, squareScene, 1), describe(square, squareScene));
    } else {
        const QRect square = VqTestPdf::darkArea(page);
        QVERIFY2(covers(square, squareScene, 1), describe(square, squareScene));
    }
}

void tst_XPDFRenderer::pagePlainForTime_isTriedOnceMoreWhenShownAgain_data()
{
    QTest::addColumn<bool>("inTimeAgain");
    QTest::newRow("drawn in time when tried again") << true;
    QTest::newRow("too long again: not tried a third time") << false;
}

void tst_XPDFRenderer::pagePlainForTime_isTriedOnceMoreWhenShownAgain()
{
    QFETCH(bool, inTimeAgain);
    const QString path = m_dir->filePath(QStringLiteral("slow.pdf"));
    QVERIFY(VqTestFiles::writeFile(path, VqTestPdf::slowFirstPagePdf(slowPageSquares)));
    RepaintCountingItem slow(rendererFor(path), 1);
    RepaintCountingItem other(slow.renderer(), 2);
    const RenderingCount renderings(slow.renderer());
    // Setting another scene on the one view stands for turning pages: the item of the scene left
    // behind is in no view then.
    QGraphicsScene slowPage;
    QGraphicsScene otherPage;
    slowPage.addItem(&slow);
    otherPage.addItem(&other);
    // The scenes are declared after the items and so destroyed first; without this they would
    // delete items that live on the stack.
    const auto leaveScenes = qScopeGuard([&] {
        slowPage.removeItem(&slow);
        otherPage.removeItem(&other);
    });
    QGraphicsView view(&slowPage);
    view.resize(900, 1200);
    const auto restoreTimeLimit = qScopeGuard([limitMs = VqPdfRenderDeadline::timeLimitMs()] {
        VqPdfRenderDeadline::setTimeLimitMs(limitMs);
    });
    VqPdfRenderDeadline::setTimeLimitMs(renderTimeLimitMs);
    const char *tooLong = "PDF page 1 took longer than 250 ms to render; it is shown plain";
    QTest::ignoreMessage(QtWarningMsg, tooLong);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(cameToRest(view, renderings, 4));
    // Still plain once the view is at rest: repainting a page that stays in view does not try it
    // again.
    QCOMPARE(VqTestPdf::darkArea(painted(slow, 1, slow.boundingRect())), QRect());

    // Turned to the other page and back.
    view.setScene(&otherPage);
    QVERIFY(cameToRest(view, renderings, 4));
    // Taken only when the other page is at rest, so that renderings of page 2 are not counted with
    // the second try.
    const int renderingsBefore = renderings.rendered();
    // Either the limit is lifted and the second try succeeds without a warning, or it stays and
    // the same warning is due once more.
    if (inTimeAgain)
        VqPdfRenderDeadline::setTimeLimitMs(unreachedTimeLimitMs);
    else
        QTest::ignoreMessage(QtWarningMsg, tooLong);
    view.setScene(&slowPage);
    QVERIFY(cameToRest(view, renderings, 4));

    // Exactly one more rendering, although the view was repainted several times on the way to
    // rest.
    QCOMPARE(renderings.rendered(), renderingsBefore + 1);
    QCOMPARE(VqTestPdf::darkArea(painted(slow, 1, slow.boundingRect())).isNull(), !inTimeAgain);
    // Turned away and back once more: the page drawn, or given up, is not rendered again.
    view.setScene(&otherPage);
    QVERIFY(cameToRest(view, renderings, 4));
    view.setScene(&slowPage);
    QVERIFY(cameToRest(view, renderings, 4));
    QCOMPARE(renderings.rendered(), renderingsBefore + 1);
}

void tst_XPDFRenderer::stillView_comesToRest_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("pageSize");
    QTest::addColumn<int>("budgetMb");
    QTest::addColumn<int>("renderings");
    // At scale 1.2 the 1.25 level is used, about 4.2 MB for an A4 page: 10 MB hold two pages but
    // not three, 24 MB hold three. A B3 page takes about 11.8 MB, so 24 MB hold just the two in
    // view.
    QTest::newRow("A4 pages, a budget too small for a page beside them") << QPageSize::A4 << 10 << 2;
    QTest::newRow("B3 pages, the program's budget") << QPageSize::B3 << 24 << 2;
    QTest::newRow("A4 pages, a budget for a page beside them") << QPageSize::A4 << 24 << 3;
}

void tst_XPDFRenderer::stillView_comesToRest()
{
    QFETCH(QPageSize::PageSizeId, pageSize);
    QFETCH(int, budgetMb);
    QFETCH(int, renderings);
    VqImageBudget &budget = PDFRenderer::imageBudget();
    const auto restoreLimit = qScopeGuard([&budget, limit = budget.limitBytes()] { budget.setLimitBytes(limit); });
    budget.setLimitBytes(qint64(budgetMb) * 1024 * 1024);

    const PDFRenderer *renderer = twoPagesOfThree(QPageSize(pageSize));
    QVERIFY(renderer);
    // Made before the view is shown, so the first rendering is counted too.
    const RenderingCount count(renderer);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

    // The two pages in view, then the third when it fits beside them.
    QVERIFY(cameToRest(*m_view, count, 10));
    // An exact count: one more would mean that a page was dropped and rendered again while nothing
    // in the view changed.
    QCOMPARE(count.rendered(), renderings);
}

void tst_XPDFRenderer::pageReadAheadDroppedUnused_isNotRenderedAgainInAStillView()
{
    VqImageBudget &budget = PDFRenderer::imageBudget();
    const auto restoreLimit = qScopeGuard([&budget, limit = budget.limitBytes()] { budget.setLimitBytes(limit); });
    budget.setLimitBytes(qint64(24) * 1024 * 1024);
    const PDFRenderer *renderer = twoPagesOfThree(QPageSize(QPageSize::A4));
    QVERIFY(renderer);
    const RenderingCount count(renderer);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QVERIFY(cameToRest(*m_view, count, 10));
    QCOMPARE(count.rendered(), 3);

    // Dropped for room before it was drawn, as a busier budget does.
    const qint64 limit = budget.limitBytes();
    // With the limit down to what the view shows, makeRoom(0) has to drop the rest, the third
    // page's image. The old limit then returns, so there is room for that page again and only the
    // renderer's own rule keeps it from being rendered anew.
    budget.setLimitBytes(budget.inViewBytes());
    budget.makeRoom(0);
    budget.setLimitBytes(limit);

    QVERIFY(cameToRest(*m_view, count, 10));
    QCOMPARE(count.rendered(), 3);
}

void tst_XPDFRenderer::partRenderedAnewWhileDrawn_staysAtItsPlace()
{
    const std::unique_ptr<RepaintCountingItem> item = squareItem();
    QVERIFY(item);
    // The level at scale 1 takes 992 * 1404 * 3 bytes, about 4.2 MB, which is more than half of
    // the 6 MB set below.
    VqImageBudget &budget = PDFRenderer::imageBudget();
    const auto restoreLimit = qScopeGuard([&budget, limit = budget.limitBytes()] { budget.setLimitBytes(limit); });
    // Past half of it, the level at scale 1 holds the part shown alone.
    budget.setLimitBytes(qint64(6) * 1024 * 1024);
    // The level that stands in for it.
    QVERIFY(levelRendered(*item, 0.5));
    const QThread *worker = qobject_cast<XPDFRenderer *>(item->renderer())->cacheThread();
    // Far smaller than the page of 794 x 1123 units, so the part shown can lie wholly beside the
    // square or around it.
    WaitingPicture picture(QSize(300, 300), worker);
    // The foot of the page, white: the part the level holds.
    QSignalSpy levelsReady(item->renderer(), &PDFRenderer::signalUpdateParent);
    // Shows y from 800 to 1100, while the square ends at 384. The level therefore holds a part
    // without any of the square, and drawing that part in the wrong place would leave the picture
    // white.
    paintShowing(*item, picture, QPointF(0, 800));
    QVERIFY(levelsReady.wait(30000));
    // The square: a part rendered anew.
    const QPointF square(50, 150);
    paintShowing(*item, picture, square);

    // Drawn meanwhile: the worker puts the new part in place while the stand-in is drawn.
    picture.armWait();
    // The painting before this one found the square outside the part held and set the worker to
    // render the new part. This one is held at its first image until that is done, so the level
    // changes under a painting that has already begun.
    paintShowing(*item, picture, square);

    // The square lies at (96 - 50, 192 - 150) = (46, 42) in the picture and ends at (238, 234),
    // inside its 300 x 300 pixels. Three pixels of tolerance allow for the edges of the 0.5 level,
    // drawn at twice its size.
    const QRectF shown = squareScene.translated(-square);
    const QRect dark = VqTestPdf::darkArea(picture.picture());
    QVERIFY2(covers(dark, shown, 3), describe(dark, shown));
}

VQ_TEST_CLASS(tst_XPDFRenderer)
#include "tst_XPDFRenderer.moc"
