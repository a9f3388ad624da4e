// Page saves queued on the background writer while the GUI thread's event
// loop runs, each page file read back. Long: its own CTest entry.
#include "document/VqWorkerOnThread.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceWorker.h"

#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetWriter.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPolygonF>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

#ifdef __SANITIZE_ADDRESS__
// About eight times slower under the sanitizers: a tenth of the saves keeps
// the run well within the test function's time limit.
constexpr int savedPages = 100;
#else
constexpr int savedPages = 1000;
#endif
constexpr int polygonsPerPage = 4000;
constexpr int polygonsPerStroke = 20;
constexpr int livePages = 4;
constexpr int drawnPolygonsPerStroke = 100;
constexpr std::size_t keptDrawnStrokes = 100;
constexpr int generousWaitMs = 60000;

// One stroke of pressure polygons in a strokes group of its own, polygon i
// starting at (i, y).
VqGraphicsStrokesGroup *strokeOfPolygons(int first, int count, qreal y)
{
    auto *stroke = new VqGraphicsStroke(nullptr); // owned by its polygons
    auto *group = new VqGraphicsStrokesGroup;
    for (int i = first; i < first + count; ++i) {
        const QPointF start(i, y);
        auto *polygon = new VqGraphicsPolygonItem(
            QPolygonF({start, start + QPointF(3, 0.5), start + QPointF(3, 2.5), start + QPointF(0, 2)}));
        polygon->setColor(Qt::darkBlue);
        polygon->setColorOnLightBackground(Qt::darkBlue);
        polygon->setColorOnDarkBackground(Qt::cyan);
        polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
        polygon->setStroke(stroke);
        polygon->setStrokesGroup(group);
        group->addToGroup(polygon);
    }
    return group;
}

// Ink as the page holds it once drawn, each stroke in a strokes group of its
// own. Polygon i of page p starts at (i, p), so a file tells which polygon of
// which page each element is. The groups carry item data that the page file
// keeps: stored z values in the reverse of their order, some locked, some
// hidden on the audience's screen.
std::shared_ptr<VqGraphicsScene> pageOfPolygons(const VqTemporaryDocument &document, int pageNumber)
{
    std::shared_ptr<VqGraphicsScene> page = document.newPage(false);
    for (int first = 0; first < polygonsPerPage; first += polygonsPerStroke) {
        VqGraphicsStrokesGroup *group = strokeOfPolygons(first, polygonsPerStroke, pageNumber);
        const int strokeNumber = first / polygonsPerStroke;
        VqGraphicsItem::assignZValue(group, polygonsPerPage - first);
        group->setData(VqItemDataKey::Locked, strokeNumber % 3 == 0);
        group->setData(VqItemDataKey::HiddenOnDisplay, strokeNumber % 5 == 0);
        page->addItem(group);
    }
    return page;
}

// A teacher drawing on another page while the saves run: on each turn of the
// GUI thread's event loop a stroke is drawn there and, once enough are, the
// oldest one deleted, each adding and removing entries of the table where Qt
// keeps the item data of every item of the program.
class DrawingOnAnotherPage final
{
public:
    explicit DrawingOnAnotherPage(const VqTemporaryDocument &document)
        : m_page(document.newPage(false))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { drawStroke(); });
        m_timer.start();
    }
    Q_DISABLE_COPY_MOVE(DrawingOnAnotherPage)

private:
    void drawStroke()
    {
        QGraphicsItem *group = strokeOfPolygons(0, drawnPolygonsPerStroke, m_strokeCount);
        m_page->addItem(group);
        m_strokes.push_back(group);
        ++m_strokeCount;
        if (m_strokes.size() <= keptDrawnStrokes)
            return;
        m_page->removeItem(m_strokes.front(), true);
        m_strokes.pop_front();
    }

    std::shared_ptr<VqGraphicsScene> m_page;
    std::deque<QGraphicsItem *> m_strokes; // owned by m_page, oldest first
    int m_strokeCount = 0;
    QTimer m_timer;
};

// The "points" of every "polygon" element, in file order: which polygons a
// page file holds, and in which order, whatever uuids the copy gave them.
QList<QByteArray> polygonPointsIn(const QByteArray &file)
{
    static const QByteArray start("<polygon points=\"");
    QList<QByteArray> points;
    for (qsizetype at = file.indexOf(start); at >= 0; at = file.indexOf(start, at)) {
        at += start.size();
        points.append(file.mid(at, file.indexOf('"', at) - at));
    }
    return points;
}

} // namespace

class tst_VqPageSaveStress final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void queuedSaves_writeEveryPolygonOnceInOrder();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTestRepositoryContext> m_repository;
};

void tst_VqPageSaveStress::initTestCase()
{
    // The page writer logs a line for each stroke: millions here.
    QLoggingCategory::setFilterRules(QStringLiteral("vq.formats.debug=false"));
}

void tst_VqPageSaveStress::cleanupTestCase()
{
    QLoggingCategory::setFilterRules(QString());
}

void tst_VqPageSaveStress::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_repository = std::make_unique<VqTestRepositoryContext>();
}

void tst_VqPageSaveStress::cleanup()
{
    m_repository.reset();
    m_env.reset();
}

// Each save is queued while the worker is idle, and the GUI thread's event
// loop turns at once, so whatever the GUI thread still does to the new copy
// meets the worker listing it; meanwhile strokes are drawn and deleted on
// another page. Every file must hold the polygons that the page writer writes
// for the live page on the GUI thread, in the same order, and be byte for byte
// what it writes on the GUI thread for the copy, once handed back.
void tst_VqPageSaveStress::queuedSaves_writeEveryPolygonOnceInOrder()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    std::vector<std::shared_ptr<VqGraphicsScene>> pages;
    std::vector<QList<QByteArray>> expectedPolygons;
    const VqPageFileSettings settings = VqPageFileSettings::forDocument(*document.proxy());
    for (int p = 0; p < livePages; ++p) {
        pages.push_back(pageOfPolygons(document, p));
        const std::optional<QByteArray> svg = VqSvgSubsetWriter(document.proxy(), pages.back(), 0, settings).pageSvg();
        QVERIFY(svg);
        expectedPolygons.push_back(polygonPointsIn(*svg));
        QCOMPARE(expectedPolygons.back().size(), qsizetype(polygonsPerPage));
    }

    // The copies stay alive until the worker reports them, and go on this
    // thread, as the repository keeps them; the worker stops before they go.
    std::map<VqGraphicsScene *, std::shared_ptr<VqGraphicsScene>> copiesBeingSaved;
    QObject repository;
    VqWorkerOnThread writer;
    connect(&writer.worker(), &VqPersistenceWorker::scenePersisted, &repository,
            [&copiesBeingSaved](VqGraphicsScene *copy) { copiesBeingSaved.erase(copy); });
    QSignalSpy persisted(&writer.worker(), &VqPersistenceWorker::scenePersisted);
    writer.start();
    const DrawingOnAnotherPage drawing(document);

    for (int save = 0; save < savedPages; ++save) {
        const std::shared_ptr<VqGraphicsScene> &page = pages.at(save % livePages);
        const std::shared_ptr<VqGraphicsScene> copy = page->sceneDeepCopy();
        copiesBeingSaved.emplace(copy.get(), copy);
        writer.worker().saveScene(document.proxy(), copy, save, page);
        QVERIFY(persisted.count() > save || persisted.wait(generousWaitMs));
        // Handed back through this thread's event queue, posted before the spy heard of it.
        QCoreApplication::sendPostedEvents(&repository, QEvent::MetaCall);
        QVERIFY(copiesBeingSaved.count(copy.get()) == 0);

        QFile file(VqSvgSubsetAdaptor::pageFilePath(document.path(), save));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QByteArray written = file.readAll();
        const QList<QByteArray> writtenPolygons = polygonPointsIn(written);
        QVERIFY2(writtenPolygons == expectedPolygons.at(save % livePages),
                 qPrintable(QStringLiteral("page file %1 holds %2 polygons, %3 expected in the live page's order")
                                .arg(save)
                                .arg(writtenPolygons.size())
                                .arg(polygonsPerPage)));
        const std::optional<QByteArray> copyOnThisThread =
            VqSvgSubsetWriter(document.proxy(), copy, save, settings).pageSvg();
        QVERIFY2(written == copyOnThisThread,
                 qPrintable(QStringLiteral("page file %1 differs from its copy written on the GUI thread").arg(save)));
        QVERIFY(file.remove()); // a thousand such files would fill a small disk
    }

    QVERIFY(writer.stopAndWait());
}

VQ_TEST_SCENARIO(tst_VqPageSaveStress)
#include "tst_VqPageSaveStress.moc"
