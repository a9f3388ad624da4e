/*
 * Exercises the scene item that shows one PDF page, over a renderer double that records which page
 * was asked for, which rectangle, and whether cached images were allowed. Before each test run,
 * data rows included, init() sets up a page environment, the selector tool and a two-page
 * renderer, and cleanup() takes them down. Items share that renderer, and the last one attached
 * deletes it, so the fixture only watches it through a QPointer. The tests follow the item through
 * painting, caching, copying, conversion to a pixmap item, mouse presses and deletion. A warning
 * that a test has not announced fails it.
 */
#include "support/VqPdfRendererDouble.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

using VqTestFiles::writeFile;

namespace {

// Page numbers count from 1, so page 1 is 100 x 50 points. Page 2 has fractional sides to make
// rounding to whole pixels visible.
const QList<QSizeF> pageSizesPt = {QSizeF(100, 50), QSizeF(200.4, 100.6)};

// The scene's area from (0, 0), rendered 1:1 onto a transparent image.
QImage renderedScene(QGraphicsScene &scene, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. The tests read alpha 0 as "nothing was drawn here",
    // which holds only after this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}

// Whether the event is still accepted after item handled it.
bool sendPress(QGraphicsScene &scene, QGraphicsItem *item, Qt::MouseButton button)
{
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    event.setButton(button);
    event.setButtons(button);
    // The event starts out accepted, so a false result can only come from a handler that ignored
    // the press.
    event.setAccepted(true);
    // The press goes straight to the item without a hit test, so the event needs no position.
    scene.sendEvent(item, &event);
    return event.isAccepted();
}

} // namespace

// The PDF page item over a renderer double, and the PDF item base.
class tst_VqPdfItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newItem_isUncachedObjectOnBottomBand();
    void paint_showsPageThroughRenderer_data();
    void paint_showsPageThroughRenderer();
    void paint_withoutRendererOrOption_warnsAndDrawsNothing();
    void renderingQuality_neverCaches_data();
    void renderingQuality_neverCaches();
    void newPageImages_repaintKeepingCacheMode();
    void deepCopy_sameRendererPageAndPlace_data();
    void deepCopy_sameRendererPageAndPlace();
    void toPixmapItem_rendersWholePageAfresh_data();
    void toPixmapItem_rendersWholePageAfresh();
    void toPixmapItem_startsTransparent();
    void press_declinedByDelegate_reachesBaseClass_data();
    void press_declinedByDelegate_reachesBaseClass();
    void deleteForGood_leavesEveryFile();
    void renderer_deletedWithItsLastItem();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    // Turns null by itself when the last item deletes the renderer, which keeps cleanup() from
    // deleting it a second time.
    QPointer<VqPdfRendererDouble> m_renderer;
};

void tst_VqPdfItem::init()
{
    // A test that provokes a warning on purpose has to announce it with ignoreMessage() before the
    // call that emits it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
    m_renderer = new VqPdfRendererDouble(pageSizesPt);
}

void tst_VqPdfItem::cleanup()
{
    // A renderer no item attached to belongs to the test.
    delete m_renderer.data();
    m_env.reset();
}

void tst_VqPdfItem::newItem_isUncachedObjectOnBottomBand()
{
    // The item on the stack is the only one attached, so the renderer goes with it at the end of
    // the test and cleanup() then deletes a null pointer, which does nothing.
    VqGraphicsPDFItem item(m_renderer, 1);

    QCOMPARE(item.type(), VqItemType::PDF);
    QCOMPARE(item.delegate()->flags(), VqGraphicsItemDelegate::FeatureFlag::CommonFlags);
    QVERIFY(!VqGraphicsItem::isFlippable(&item));
    QVERIFY(!VqGraphicsItem::isRotatable(&item));
    QCOMPARE(item.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    // The kind and the stacking band are separate keys: the item is an object, yet it lies in the
    // background band. The pixmap item made by toPixmapItem() has the same kind but the ordinary
    // object band.
    QCOMPARE(item.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::BackgroundObject));
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
    // Graphics View's own item cache is off while caching still counts as allowed: the two
    // settings are independent.
    QVERIFY(item.isCacheAllowed());
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 100, 50));

    // The uuid reaches the item data only through setUuid().
    QVERIFY(!item.data(VqItemDataKey::Uuid).isValid());
    item.setUuid(item.uuid());
    QCOMPARE(VqGraphicsItem::uuidFromData(&item), item.uuid());
}

void tst_VqPdfItem::paint_showsPageThroughRenderer_data()
{
    QTest::addColumn<VqItem::CacheBehavior>("behavior");
    QTest::addColumn<bool>("cacheAllowed");
    // The behaviour set on the item has to arrive at the renderer as the matching cacheAllowed
    // value of the render call.
    QTest::newRow("cached page images allowed") << VqItem::CacheBehavior::CacheEnabled << true;
    QTest::newRow("rendered afresh") << VqItem::CacheBehavior::CacheDisabled << false;
}

void tst_VqPdfItem::paint_showsPageThroughRenderer()
{
    QFETCH(VqItem::CacheBehavior, behavior);
    QFETCH(bool, cacheAllowed);
    QGraphicsScene scene;
    auto *item = new VqGraphicsPDFItem(m_renderer, 1);
    scene.addItem(item);
    item->setPos(10, 10);
    item->setCacheBehavior(behavior);

    const QImage image = renderedScene(scene, QSize(130, 80));

    // The page covers x 10 to 109 and y 10 to 59, its position (10, 10) plus 100 x 50, so these
    // two probes are its first and last pixels. The blank probes at x 111 and y 61 leave one pixel
    // of margin beyond the edge.
    QCOMPARE(image.pixelColor(10, 10), VqPdfRendererDouble::pageColor());
    QCOMPARE(image.pixelColor(109, 59), VqPdfRendererDouble::pageColor());
    QCOMPARE(image.pixelColor(111, 30).alpha(), 0);
    QCOMPARE(image.pixelColor(50, 61).alpha(), 0);
    QVERIFY(!m_renderer->renderCalls().isEmpty());
    // Looking at the last call leaves open how many renders one paint of the scene takes.
    QCOMPARE(m_renderer->renderCalls().last().pageNumber, 1);
    QCOMPARE(m_renderer->renderCalls().last().cacheAllowed, cacheAllowed);
}

void tst_VqPdfItem::paint_withoutRendererOrOption_warnsAndDrawsNothing()
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QStyleOptionGraphicsItem option;
    VqGraphicsPDFItem item(m_renderer, 1);

    // The order gives each paint a single cause to stop: the option is null while the renderer is
    // still valid, and the renderer becomes invalid only once a real option is passed. One
    // ignoreMessage() covers one message, so the second renderer warning is announced again.
    QTest::ignoreMessage(QtWarningMsg, "GraphicsPDFItem::paint: option is null, ignoring painting");
    item.paint(&painter, nullptr, nullptr);
    m_renderer->setValid(false);
    QTest::ignoreMessage(QtWarningMsg, "GraphicsPDFItem::paint: Invalid renderer");
    item.paint(&painter, &option, nullptr);
    VqGraphicsPDFItem withoutRenderer(nullptr, 1);
    QTest::ignoreMessage(QtWarningMsg, "GraphicsPDFItem::paint: Invalid renderer");
    withoutRenderer.paint(&painter, &option, nullptr);

    // The page is drawn through the renderer, so an empty call list proves that both paints of the
    // first item returned before reaching it.
    QVERIFY(m_renderer->renderCalls().isEmpty());
    QVERIFY(withoutRenderer.boundingRect().isEmpty());
}

void tst_VqPdfItem::renderingQuality_neverCaches_data()
{
    QTest::addColumn<VqItem::RenderingQuality>("quality");
    QTest::newRow("fast") << VqItem::RenderingQuality::Fast;
    QTest::newRow("exact") << VqItem::RenderingQuality::Exact;
}

void tst_VqPdfItem::renderingQuality_neverCaches()
{
    QFETCH(VqItem::RenderingQuality, quality);
    VqGraphicsPDFItem item(m_renderer, 1);
    // Starting from a caching mode shows that NoCache comes from setRenderingQuality() and is not
    // just left over from construction.
    item.setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    item.setRenderingQuality(quality);
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
}

void tst_VqPdfItem::newPageImages_repaintKeepingCacheMode()
{
    QGraphicsScene scene;
    auto *item = new VqGraphicsPDFItem(m_renderer, 1);
    scene.addItem(item);
    item->setPos(300, 300);
    // Differs from the NoCache a new item starts with, so a reset to the default would show in the
    // last check.
    item->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    QSignalSpy changed(&scene, &QGraphicsScene::changed);
    QVERIFY(changed.wait()); // the item's arrival
    // The scene emits changed() from the event loop, not at once. Without waiting for the first
    // emission and clearing it, first() below could describe the item's arrival instead of the new
    // page images.
    changed.clear();

    m_renderer->announceNewPageImages();

    QVERIFY(changed.wait());
    // The signal's one argument is the list of changed scene areas. The area must cover the whole
    // page, 100 x 50 at (300, 300).
    const auto rects = changed.first().first().value<QList<QRectF>>();
    QVERIFY(!rects.isEmpty());
    QVERIFY(rects.first().contains(QRectF(300, 300, 100, 50)));
    QCOMPARE(item->cacheMode(), QGraphicsItem::ItemCoordinateCache);
}

void tst_VqPdfItem::deepCopy_sameRendererPageAndPlace_data()
{
    QTest::addColumn<bool>("grouped");
    QTest::newRow("on the page") << false;
    QTest::newRow("in a group") << true;
}

void tst_VqPdfItem::deepCopy_sameRendererPageAndPlace()
{
    QFETCH(bool, grouped);
    const auto page = VqGraphicsScene::create(nullptr, true);
    auto *item = new VqGraphicsPDFItem(m_renderer, 2);
    page->addItem(item);
    // Place, transform, scale and z value all differ from a new item's defaults, so a copy that
    // missed one of them fails a check below.
    item->setPos(20, 30);
    item->setTransform(QTransform().rotate(90));
    item->setScale(1.5);
    VqGraphicsItem::assignZValue(item, 4);
    // Locked and hidden are set on the source because they must not carry over: the last two
    // checks expect a copy that is neither.
    item->setData(VqItemDataKey::Locked, true);
    item->setData(VqItemDataKey::HiddenOnDisplay, true);
    item->setSourceUrl(QUrl::fromLocalFile(QStringLiteral("/documents/course.pdf")));
    VqGraphicsGroupContainerItem *group = nullptr;
    if (grouped) {
        group = new VqGraphicsGroupContainerItem;
        page->addItem(group);
        // Position and transform are later compared with the item's current values and not with
        // the literals above, so the checks hold whatever joining a group does to them.
        group->addToGroup(item);
    }

    // Declared after the page, so the copy is destroyed first. In the grouped row its parent is a
    // group on that page, which would otherwise delete the child before the smart pointer does.
    const std::unique_ptr<VqItem> copied(item->deepCopy());
    auto *copy = dynamic_cast<VqGraphicsPDFItem *>(copied.get());

    QVERIFY(copy);
    // In the ungrouped row group is null, so this also demands a copy without a parent.
    QCOMPARE(copy->parentItem(), group);
    QCOMPARE(copy->renderer(), m_renderer.data());
    QCOMPARE(copy->pageNumber(), 2);
    // A deep copy keeps the uuid, while a raster from toPixmapItem() gets one of its own.
    QCOMPARE(copy->uuid(), item->uuid());
    QCOMPARE(copy->pos(), item->pos());
    QCOMPARE(copy->transform(), item->transform());
    QCOMPARE(copy->scale(), 1.5);
    QCOMPARE(copy->zValue(), item->zValue());
    QCOMPARE(copy->data(VqItemDataKey::StoredZValue).toReal(), 4.0);
    QCOMPARE(copy->sourceUrl(), item->sourceUrl());
    QCOMPARE(copy->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(!VqGraphicsItem::isLocked(copy));
    QVERIFY(!VqGraphicsItem::isHiddenOnDisplay(copy));
}

void tst_VqPdfItem::toPixmapItem_rendersWholePageAfresh_data()
{
    QTest::addColumn<int>("pageNumber");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("rasterSize");
    // The raster size is the page size times dpi / 72, rounded per side. Page 2 at 72 dpi turns
    // 200.4 x 100.6 into 200 x 101, and page 1 at 144 dpi doubles 100 x 50 to 200 x 100.
    QTest::newRow("a scene unit per point") << 1 << 72 << QSize(100, 50);
    QTest::newRow("fractional sides round") << 2 << 72 << QSize(200, 101);
    QTest::newRow("two scene units per point") << 1 << 144 << QSize(200, 100);
}

void tst_VqPdfItem::toPixmapItem_rendersWholePageAfresh()
{
    QFETCH(int, pageNumber);
    QFETCH(int, dpi);
    QFETCH(QSize, rasterSize);
    m_renderer->setDpi(dpi);
    QGraphicsScene scene;
    auto *item = new VqGraphicsPDFItem(m_renderer, pageNumber);
    scene.addItem(item);
    item->setPos(-5, 8);
    // The doubling does not enter the expected raster size: the page is rasterised untransformed
    // and the transform is handed on to the new item.
    item->setTransform(QTransform().scale(2, 2));
    VqGraphicsItem::assignZValue(item, 3);

    const std::unique_ptr<VqGraphicsPixmapItem> raster(item->toPixmapItem());

    QCOMPARE(raster->pixmap().size(), rasterSize);
    QCOMPARE(raster->pixmap().toImage().pixelColor(rasterSize.width() / 2, rasterSize.height() / 2),
             VqPdfRendererDouble::pageColor());
    // One render is expected, with cached images refused and a null rectangle, which stands for
    // the whole page.
    QCOMPARE(m_renderer->renderCalls().size(), 1);
    QCOMPARE(m_renderer->renderCalls().first().pageNumber, pageNumber);
    QCOMPARE(m_renderer->renderCalls().first().cacheAllowed, false);
    QVERIFY(m_renderer->renderCalls().first().rect.isNull());
    // The raster is in no scene, so the caller owns it. Its z value stays 0 although the item was
    // given 3.
    QCOMPARE(raster->scene(), nullptr);
    QCOMPARE(raster->pos(), item->pos());
    QCOMPARE(raster->transform(), item->transform());
    QCOMPARE(raster->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(raster->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(raster->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(raster->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(raster->uuid() != item->uuid());
    QCOMPARE(raster->zValue(), 0.0);
}

void tst_VqPdfItem::toPixmapItem_startsTransparent()
{
    // An invalid renderer draws nothing, so the raster shows just what its pixmap was filled with
    // at the start. Its size must still be that of the page.
    m_renderer->setValid(false);
    const VqGraphicsPDFItem item(m_renderer, 1);
    {
        // Leave opaque memory behind for the raster to reuse.
        QImage opaque(100, 50, QImage::Format_ARGB32);
        // Same size as the expected raster and four bytes per pixel, which makes it likely that
        // the freed block is handed out again.
        opaque.fill(Qt::green);
    }

    const std::unique_ptr<VqGraphicsPixmapItem> raster(item.toPixmapItem());

    const QImage image = raster->pixmap().toImage();
    QCOMPARE(image.size(), QSize(100, 50));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not transparent").arg(x).arg(y)));
        }
    }
    QVERIFY(m_renderer->renderCalls().isEmpty());
}

void tst_VqPdfItem::press_declinedByDelegate_reachesBaseClass_data()
{
    QTest::addColumn<bool>("alreadySelected");
    QTest::addColumn<bool>("accepted");
    // Acceptance tells the two paths apart. An unselected item is selected by the delegate and the
    // press stays accepted; an already selected one is passed on to the base class, which ignores
    // it.
    QTest::newRow("delegate selects the item") << false << true;
    // QGraphicsItem ignores a right-button press on an item that cannot move.
    QTest::newRow("delegate declines the press") << true << false;
}

void tst_VqPdfItem::press_declinedByDelegate_reachesBaseClass()
{
    QFETCH(bool, alreadySelected);
    QFETCH(bool, accepted);
    QGraphicsScene scene;
    auto *item = new VqGraphicsPDFItem(m_renderer, 1);
    // setSelected() has no effect on an item without this flag, so it comes first. The movable
    // flag stays off, as the declined row needs.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    item->setSelected(alreadySelected);

    QCOMPARE(sendPress(scene, item, Qt::RightButton), accepted);
    QVERIFY(item->isSelected());
}

void tst_VqPdfItem::deleteForGood_leavesEveryFile()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage();
    auto *item = new VqGraphicsPDFItem(m_renderer, 1);
    page->addItem(item);
    // Taken before the removal, since the item is not to be touched after removeItem().
    const QString uuidText = item->uuid().toString();
    // The files bear the item's uuid as their name, so a deletion that looked for files by uuid
    // would hit them.
    const QStringList files = {document.filePath(QStringLiteral("objects/") + uuidText + QStringLiteral(".pdf")),
                               document.filePath(QStringLiteral("images/") + uuidText + QStringLiteral(".png")),
                               document.filePath(QStringLiteral("images/") + uuidText + QStringLiteral(".svg"))};
    for (const QString &path : files)
        QVERIFY2(writeFile(path), qPrintable(path));

    page->removeItem(item, true);

    for (const QString &path : files)
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

void tst_VqPdfItem::renderer_deletedWithItsLastItem()
{
    auto *first = new VqGraphicsPDFItem(m_renderer, 1);
    auto *copy = dynamic_cast<VqGraphicsPDFItem *>(first->deepCopy());
    QVERIFY(copy);

    delete first;
    // The copy shares the renderer, so deleting the first item must leave it alive and the copy
    // still able to report its page size.
    QVERIFY(m_renderer);
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 100, 50));
    delete copy;
    QVERIFY(!m_renderer);
}

VQ_TEST_CLASS(tst_VqPdfItem)
#include "tst_VqPdfItem.moc"
