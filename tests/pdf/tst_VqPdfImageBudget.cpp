#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"

#include "pdf/GraphicsPDFItem.h"
#include "pdf/PDFRenderer.h"
#include "foundation/VqImageBudget.h"

#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>
#include <vector>

namespace VqPdfImageBudgetTest {

constexpr int screenDpi = 96;
// The black square on every page, in points; its centre at 96 dpi in scene units.
const QRectF squarePt(72, 144, 144, 144);
const QPoint squareCentre(192, 288);
// Its top-left and bottom-right corners in scene units.
const QPointF squareTopLeft(96, 192);
const QPointF squareBottomRight(288, 384);

class PageItem final : public GraphicsPDFItem
{
public:
    using GraphicsPDFItem::GraphicsPDFItem;

protected:
    void requestRepaint() override { update(); }
};

// Whether the item, painted at scale 1 into a picture, shows its page from a
// cached image; the "Processing..." placeholder is white where the square is.
bool drawnFromCache(GraphicsPDFItem &item)
{
    QImage image(item.boundingRect().size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.exposedRect = item.boundingRect();
    item.paint(&painter, &option, nullptr);
    painter.end();
    return qGray(image.pixel(squareCentre)) < 128;
}

// Paints the item at scale 1 and waits until the level that asks for is rendered.
bool levelRendered(GraphicsPDFItem &item)
{
    QSignalSpy levelsReady(item.renderer(), &PDFRenderer::signalUpdateParent);
    drawnFromCache(item);
    return levelsReady.wait(30000);
}

// The budget the PDF renderers' cached page images share: past it the least
// recently drawn images go first, never one that a view shows.
class tst_VqPdfImageBudget final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pastTheBudget_leastRecentlyDrawnImageGoes_data();
    void pastTheBudget_leastRecentlyDrawnImageGoes();
    void pageInView_keepsItsImageUntilItLeavesTheView();
    void lastItemOfPage_takesItsImagesAlong();
    void pageZoomedPastTheBudget_holdsThePartShownSharp();

private:
    /// Items on pages 1 .. pageCount of a new PDF with the square on every page.
    bool makePages(int pageCount);
    /// Lets the budget hold imageCount page images at scale 1, as many as the one it counts now.
    void limitToImages(double imageCount);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::unique_ptr<PageItem>> m_pages; // page n at index n - 1
    qint64 m_defaultLimit = 0;
};

void tst_VqPdfImageBudget::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    PDFRenderer::setFactory({});
    m_defaultLimit = PDFRenderer::imageBudget().limitBytes();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_VqPdfImageBudget::cleanup()
{
    m_pages.clear();
    // The renderer went with its last page: none of its images is counted any more.
    QCOMPARE(PDFRenderer::imageBudget().usedBytes(), 0);
    PDFRenderer::imageBudget().setLimitBytes(m_defaultLimit);
    m_dir.reset();
}

bool tst_VqPdfImageBudget::makePages(int pageCount)
{
    const QString path = m_dir->filePath(QStringLiteral("squares.pdf"));
    if (!VqTestPdf::writePdf(path, pageCount, [](QPainter &painter, int) { painter.fillRect(squarePt, Qt::black); }))
        return false;
    PDFRenderer *renderer = PDFRenderer::rendererForUuid(QUuid::createUuid(), path, true, screenDpi);
    for (int page = 1; page <= pageCount; ++page)
        m_pages.push_back(std::make_unique<PageItem>(renderer, page));
    return renderer->isValid();
}

void tst_VqPdfImageBudget::limitToImages(double imageCount)
{
    PDFRenderer::imageBudget().setLimitBytes(qint64(PDFRenderer::imageBudget().usedBytes() * imageCount));
}

void tst_VqPdfImageBudget::pastTheBudget_leastRecentlyDrawnImageGoes_data()
{
    QTest::addColumn<double>("imagesHeld");
    QTest::addColumn<QList<int>>("drawnPages"); // after page 1
    QTest::addColumn<int>("droppedPage");
    QTest::newRow("drawn once each") << 2.5 << QList<int>{2, 3} << 1;
    QTest::newRow("first drawn again") << 2.5 << QList<int>{2, 1, 3} << 2;
    QTest::newRow("all drawn again") << 3.5 << QList<int>{2, 3, 1, 3, 2, 4} << 1;
}

void tst_VqPdfImageBudget::pastTheBudget_leastRecentlyDrawnImageGoes()
{
    QFETCH(double, imagesHeld);
    QFETCH(QList<int>, drawnPages);
    QFETCH(int, droppedPage);
    QVERIFY(makePages(4));
    QVERIFY(levelRendered(*m_pages.front()));
    limitToImages(imagesHeld);

    for (int page : drawnPages) {
        PageItem &item = *m_pages.at(page - 1);
        if (!drawnFromCache(item))
            QVERIFY(levelRendered(item));
    }

    // Those kept first: drawing the dropped page again asks the budget for room.
    for (int page : drawnPages) {
        if (page != droppedPage)
            QVERIFY2(drawnFromCache(*m_pages.at(page - 1)), qPrintable(QStringLiteral("page %1").arg(page)));
    }
    QVERIFY(!drawnFromCache(*m_pages.at(droppedPage - 1)));
}

void tst_VqPdfImageBudget::pageInView_keepsItsImageUntilItLeavesTheView()
{
    QVERIFY(makePages(3));
    QGraphicsScene scene;
    scene.addItem(new PageItem(m_pages.front()->renderer(), 1));
    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy levelsReady(m_pages.front()->renderer(), &PDFRenderer::signalUpdateParent);
    view.viewport()->repaint();
    QVERIFY(levelsReady.wait(30000));
    view.viewport()->repaint(); // now from the rendered level, which the view shows
    limitToImages(1.5);

    // Page 1 is the least recently drawn, but in view: page 2 goes in its place.
    QVERIFY(levelRendered(*m_pages.at(1)));
    QVERIFY(levelRendered(*m_pages.at(2)));
    QVERIFY(drawnFromCache(*m_pages.at(2)));
    QVERIFY(drawnFromCache(*m_pages.at(0)));
    QVERIFY(!drawnFromCache(*m_pages.at(1)));

    view.setScene(nullptr);
    QVERIFY(levelRendered(*m_pages.at(1)));
    QVERIFY(!drawnFromCache(*m_pages.at(0)));
}

void tst_VqPdfImageBudget::lastItemOfPage_takesItsImagesAlong()
{
    QVERIFY(makePages(2));
    PDFRenderer *renderer = m_pages.front()->renderer();
    QVERIFY(levelRendered(*m_pages.front()));
    auto copy = std::make_unique<PageItem>(renderer, 1);

    m_pages.front().reset();
    QVERIFY(drawnFromCache(*copy));

    copy.reset();
    QCOMPARE(PDFRenderer::imageBudget().usedBytes(), 0);
    PageItem reloaded(renderer, 1);
    QVERIFY(!drawnFromCache(reloaded));
}

void tst_VqPdfImageBudget::pageZoomedPastTheBudget_holdsThePartShownSharp()
{
    QVERIFY(makePages(1));
    QGraphicsScene scene;
    scene.addItem(new PageItem(m_pages.front()->renderer(), 1));
    QGraphicsView view(&scene);
    view.resize(400, 300);
    // The whole page at scale 2.5 takes 1985 x 2807 pixels, 16 MB.
    view.scale(2.5, 2.5);
    VqImageBudget &budget = PDFRenderer::imageBudget();
    budget.setLimitBytes(4 * 1024 * 1024);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The square's corner at the middle of the view, white on one side, black on the other.
    for (const QPointF &corner : {squareTopLeft, squareBottomRight}) {
        view.centerOn(corner);
        const QPoint at = view.mapFromScene(corner);
        const QPoint inside = corner == squareTopLeft ? QPoint(2, 2) : QPoint(-3, -3);
        // Each painting asks for the part shown, once the worker is done with the one before.
        QTRY_VERIFY_WITH_TIMEOUT(qGray(view.viewport()->grab().toImage().pixel(at + inside)) < 64, 30000);

        QVERIFY2(budget.usedBytes() <= budget.limitBytes(), qPrintable(QString::number(budget.usedBytes())));
        QVERIFY(qGray(view.viewport()->grab().toImage().pixel(at - inside)) > 192);
    }
}

VQ_TEST_CLASS(tst_VqPdfImageBudget)

} // namespace VqPdfImageBudgetTest

#include "tst_VqPdfImageBudget.moc"
