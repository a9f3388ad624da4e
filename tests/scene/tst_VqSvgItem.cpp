/*
 * Tests the SVG item by itself and as addSvg() inserts it into a page. The item tests check
 * caching, rastering, dragging and copying; the page tests follow the picture into the document's
 * images folder, where its file is named by the item's uuid, and check the undo step and the
 * metadata that go with it. Nearly all use one picture, red on the left half and empty on the
 * right, so a pixel from each half tells painted from transparent. init() gives each test a fresh
 * environment, document and page, and cleanup() releases the page first and the document's folder
 * last.
 */
#include "scene/VqTestPictures.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "formats/VqDocumentProxy.h"

#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStringEncoder>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using VqTestFiles::readFile;
using VqTestFiles::writeFile;
using VqTestPictures::imagePath;
using VqTestPictures::storeFailedMessage;

namespace {

// The same red as the fill #ff0000 in halfPaintedSvg(), for comparison with pixelColor().
const QColor svgRed(255, 0, 0);

// A 200 x 100 view box whose left half only is painted.
QByteArray halfPaintedSvg()
{
    return QByteArrayLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100")"
                             R"( viewBox="0 0 200 100"><rect x="0" y="0" width="100" height="100")"
                             R"( fill="#ff0000"/></svg>)");
}

// Frees an opaque image of size, so that the next image of that size likely
// reuses memory that is not blank.
void leaveOpaqueMemoryBehind(const QSize &size)
{
    // Four bytes a pixel, as in a premultiplied ARGB image, so both need a block of the same
    // length: 200 x 100 x 4 = 80000 bytes. A raster that is not cleared first could then show
    // green where nothing is painted.
    QImage opaque(size, QImage::Format_ARGB32);
    opaque.fill(Qt::green);
}

// What the item paints, on a transparent image of its bounding rectangle's size.
QImage paintedImage(QGraphicsItem *item)
{
    QImage image(item->boundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    // No view fills in the option here, so both rectangles are set by hand to the whole item; a
    // smaller exposed rectangle could let the item leave parts out.
    option.rect = item->boundingRect().toRect();
    option.exposedRect = item->boundingRect();
    item->paint(&painter, &option, nullptr);
    return image;
}


} // namespace

// The SVG item and its insertion into a page (addSvg).
class tst_VqSvgItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newItem_isCachedBackgroundCapableObject_data();
    void newItem_isCachedBackgroundCapableObject();
    void unreadableFile_givesEmptyDataAndEmptyCopy();
    void toPixmapItem_rastersViewBoxInPlace();
    void toPixmapItem_startsTransparent();
    void press_dragCarriesRasterAndSmallPicture();
    void press_declinedByDelegate_reachesBaseClass_data();
    void press_declinedByDelegate_reachesBaseClass();
    void deepCopy_sharesPictureUuidAndFile();
    void renderingQuality_switchesItemCache();

    void addSvg_storesBytesAndRecordsOneStep_data();
    void addSvg_storesBytesAndRecordsOneStep();
    void addSvg_scalesBySystemScaleFactor();
    void droppedSvg_inTheEncodingItDeclares_isShown_data();
    void droppedSvg_inTheEncodingItDeclares_isShown();
    void addSvg_withoutDocument_keepsItemAndStep();
    void addSvg_unwritableFolder_addsNothingAndTellsUser();
    void svgFiles_goToThePagesOwnDocument();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_documentA;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqSvgItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    // Tests start with the Selector tool, whatever tool an earlier test chose.
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));
    m_documentA = std::make_unique<VqTemporaryDocument>();
    // A failed check in init() makes Qt Test skip the test function, so the tests can rely on the
    // folder.
    QVERIFY(m_documentA->isValid());
    m_page = m_documentA->newPage();
}

void tst_VqSvgItem::cleanup()
{
    // The order matters: the page goes while the environment still exists, and the document with
    // its folder goes after both.
    m_page.reset();
    m_env.reset();
    m_documentA.reset();
}

void tst_VqSvgItem::newItem_isCachedBackgroundCapableObject_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QSize>("cacheBound");
    // Both sides are multiplied: 200 x 9 = 1800 and 100 x 9 = 900.
    QTest::newRow("from a file: nine times its size") << true << QSize(1800, 900);
    QTest::newRow("from bytes: bound taken before the content") << false << QSize(0, 0);
}

void tst_VqSvgItem::newItem_isCachedBackgroundCapableObject()
{
    QFETCH(bool, fromFile);
    QFETCH(QSize, cacheBound);
    const QString path = m_documentA->filePath(QStringLiteral("picture.svg"));
    QVERIFY(writeFile(path, halfPaintedSvg()));

    const std::unique_ptr<VqGraphicsSvgItem> item(fromFile ? new VqGraphicsSvgItem(path)
                                                           : new VqGraphicsSvgItem(halfPaintedSvg()));

    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    QCOMPARE(item->type(), VqItemType::Svg);
    // The whole set is compared, so a feature added to the delegate shows up here as well as one
    // removed.
    QCOMPARE(item->delegate()->flags(),
             Flag::CommonFlags | Flag::Flippable | Flag::Rotatable | Flag::RespectRatio);
    QVERIFY(VqGraphicsItem::isFlippable(item.get()));
    QVERIFY(VqGraphicsItem::isRotatable(item.get()));
    QCOMPARE(item->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(item->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(item->data(VqItemDataKey::BackgroundCapable).toBool());
    QCOMPARE(VqGraphicsItem::uuidFromData(item.get()), item->uuid());
    // A new item is neither movable nor selectable. addSvg() turns both on, and tests that build
    // an item directly set the selectable flag themselves when they need it.
    QCOMPARE(item->flags(), QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(item->maximumCacheSize(), cacheBound);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 200, 100));
    QCOMPARE(item->fileData(), halfPaintedSvg());
}

void tst_VqSvgItem::unreadableFile_givesEmptyDataAndEmptyCopy()
{
    const QString missing = m_documentA->filePath(QStringLiteral("missing.svg"));
    // A missing file must also be passed over silently, since init() turns a warning into a
    // failure.
    VqGraphicsSvgItem item(missing);
    QVERIFY(item.fileData().isEmpty());

    const std::unique_ptr<VqItem> copied(item.deepCopy());
    auto *copy = dynamic_cast<VqGraphicsSvgItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(copy->boundingRect().isEmpty());
    // An empty picture gives a null pixmap; the raster item itself still exists and can be asked
    // for it.
    const std::unique_ptr<VqGraphicsPixmapItem> raster(copy->toPixmapItem());
    QVERIFY(raster->pixmap().isNull());
}

void tst_VqSvgItem::toPixmapItem_rastersViewBoxInPlace()
{
    QGraphicsScene scene;
    auto *item = new VqGraphicsSvgItem(halfPaintedSvg());
    scene.addItem(item);
    item->setPos(30, -20);
    // Place, rotation, z value and lock are all set to unusual values, so the checks below can
    // tell what the raster takes over and what it leaves.
    item->setTransform(QTransform().rotate(30));
    VqGraphicsItem::assignZValue(item, 7);
    item->setData(VqItemDataKey::Locked, true);

    const std::unique_ptr<VqGraphicsPixmapItem> raster(item->toPixmapItem());
    // The size is that of the view box, not of the rotated item's larger rectangle in the scene.
    QCOMPARE(raster->pixmap().size(), QSize(200, 100));
    QCOMPARE(raster->pixmap().toImage().pixelColor(50, 50), svgRed);
    // The raster is handed over outside the scene and belongs to the caller, hence the unique_ptr.
    QCOMPARE(raster->scene(), nullptr);
    QCOMPARE(raster->pos(), item->pos());
    QCOMPARE(raster->transform(), item->transform());
    QVERIFY(raster->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(raster->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QCOMPARE(raster->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    // The raster is a new object: it gets its own uuid and takes neither the z value 7 nor the
    // lock.
    QVERIFY(raster->uuid() != item->uuid());
    QCOMPARE(raster->zValue(), 0.0);
    QVERIFY(!VqGraphicsItem::isLocked(raster.get()));
}

void tst_VqSvgItem::toPixmapItem_startsTransparent()
{
    const VqGraphicsSvgItem item(halfPaintedSvg());
    // Called after the item is built and right before the raster, so that little else can take the
    // freed block in between.
    leaveOpaqueMemoryBehind(QSize(200, 100));
    const std::unique_ptr<VqGraphicsPixmapItem> raster(item.toPixmapItem());
    const QImage image = raster->pixmap().toImage();
    QCOMPARE(image.size(), QSize(200, 100));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            // The edge must be sharp: column 99 is fully opaque and column 100 fully clear, with
            // no blended column between them.
            if (alpha != (x < 100 ? 255 : 0))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) has alpha %3").arg(x).arg(y).arg(alpha)));
        }
    }
}

void tst_VqSvgItem::press_dragCarriesRasterAndSmallPicture()
{
    QGraphicsScene scene;
    // The widget passed with the events becomes the parent of the QDrag, which is how findChild()
    // gets hold of it below.
    QWidget view;
    auto *item = new VqGraphicsSvgItem(halfPaintedSvg());
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);

    VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::LeftButton, &view);
    VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, &view);

    // The finished drag is only deleted later, so it can still be inspected.
    const auto *drag = view.findChild<QDrag *>();
    QVERIFY(drag);
    const QImage carried = qvariant_cast<QImage>(drag->mimeData()->imageData());
    QCOMPARE(carried.size(), QSize(200, 100));
    QCOMPARE(carried.pixelColor(50, 50), svgRed);
    // Column 150 is in the empty half; the picture must reach the drop target without a
    // background.
    QCOMPARE(carried.pixelColor(150, 50).alpha(), 0);
    // The picture shown during the drag is half as wide and half as high as the one carried.
    QCOMPARE(drag->pixmap().size(), QSize(100, 50));
}

void tst_VqSvgItem::press_declinedByDelegate_reachesBaseClass_data()
{
    // The rows differ in the selection before the press. An unselected item is selected by its
    // delegate, which uses up the event; a selected one leaves the press to the base class.
    QTest::addColumn<bool>("alreadySelected");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("delegate selects the item") << false << true;
    // QGraphicsItem ignores a right-button press on an item that cannot move.
    QTest::newRow("delegate declines the press") << true << false;
}

void tst_VqSvgItem::press_declinedByDelegate_reachesBaseClass()
{
    QFETCH(bool, alreadySelected);
    QFETCH(bool, accepted);
    QGraphicsScene scene;
    auto *item = new VqGraphicsSvgItem(halfPaintedSvg());
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    item->setSelected(alreadySelected);

    // sendMouse() returns whether the event was accepted, which tells the two ways apart; the item
    // ends up selected in both.
    QCOMPARE(VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::RightButton), accepted);
    QVERIFY(item->isSelected());
}

void tst_VqSvgItem::deepCopy_sharesPictureUuidAndFile()
{
    // Inserted through the page and not built directly, because the end of the test needs the
    // stored file.
    VqGraphicsSvgItem *item = m_page->addSvg(QUrl(), QPointF(), halfPaintedSvg());
    QVERIFY(item);
    item->setPos(12, 34);
    item->setTransform(QTransform().scale(2, 1));
    VqGraphicsItem::assignZValue(item, 9);
    item->setData(VqItemDataKey::Locked, true);
    item->setData(VqItemDataKey::HiddenOnDisplay, true);
    item->setSourceUrl(QUrl::fromLocalFile(QStringLiteral("/pictures/plan.svg")));

    // Kept as a plain pointer, since the page takes the copy over further down.
    auto *copy = dynamic_cast<VqGraphicsSvgItem *>(item->deepCopy());
    QVERIFY(copy);
    QCOMPARE(copy->scene(), nullptr);
    // Unlike the copy of a strokes group or a text, this one keeps the uuid. The file name is made
    // from the uuid, so both items refer to one file.
    QCOMPARE(copy->uuid(), item->uuid());
    QCOMPARE(VqGraphicsItem::uuidFromData(copy), item->uuid());
    QCOMPARE(paintedImage(copy), paintedImage(item));
    QCOMPARE(copy->pos(), item->pos());
    QCOMPARE(copy->transform(), item->transform());
    QCOMPARE(copy->zValue(), 9.0);
    // The z value is held twice, by QGraphicsItem and in the item's data, and the copy needs both.
    QCOMPARE(copy->data(VqItemDataKey::StoredZValue).toReal(), 9.0);
    QVERIFY(VqGraphicsItem::isLocked(copy));
    QVERIFY(VqGraphicsItem::isHiddenOnDisplay(copy));
    QCOMPARE(copy->sourceUrl(), item->sourceUrl());
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsSelectable));

    // Deleting the copy for good takes the file it shares with its source.
    const QString file = imagePath(m_documentA->path(), item->uuid(), QStringLiteral("svg"));
    // Without this check, the one after the removal would also pass if no file had ever been
    // written.
    QVERIFY(QFileInfo::exists(file));
    m_page->addItem(copy);
    m_page->removeItem(copy, true);
    QVERIFY(!QFileInfo::exists(file));
}

void tst_VqSvgItem::renderingQuality_switchesItemCache()
{
    VqGraphicsSvgItem item(halfPaintedSvg());
    // A new item already uses the device cache, so Exact comes first to make the change visible;
    // Fast then has to bring the cache back.
    item.setRenderingQuality(VqItem::RenderingQuality::Exact);
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
    item.setRenderingQuality(VqItem::RenderingQuality::Fast);
    QCOMPARE(item.cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

void tst_VqSvgItem::addSvg_storesBytesAndRecordsOneStep_data()
{
    QTest::addColumn<bool>("fromUrl");
    QTest::newRow("bytes given") << false;
    QTest::newRow("file named by the URL") << true;
}

void tst_VqSvgItem::addSvg_storesBytesAndRecordsOneStep()
{
    QFETCH(bool, fromUrl);
    // The source lies outside the document's folder, so a file found in the document must have
    // been written by addSvg().
    QTemporaryDir sourceFolder;
    QVERIFY(sourceFolder.isValid());
    const QString source = sourceFolder.filePath(QStringLiteral("plan.svg"));
    QVERIFY(writeFile(source, halfPaintedSvg()));

    // The URL case passes no bytes, so the page has to read the file itself.
    VqGraphicsSvgItem *item = fromUrl ? m_page->addSvg(QUrl::fromLocalFile(source), QPointF(100, 50))
                                      : m_page->addSvg(QUrl(), QPointF(100, 50), halfPaintedSvg());

    QVERIFY(item);
    QCOMPARE(item->scene(), m_page.get());
    QCOMPARE(item->fileData(), halfPaintedSvg());
    QCOMPARE(readFile(imagePath(m_documentA->path(), item->uuid(), QStringLiteral("svg"))), halfPaintedSvg());
    // The position given is the picture's centre: (100, 50) less half of 200 x 100 puts the top
    // left corner at (0, 0).
    QCOMPARE(item->sceneBoundingRect(), QRectF(0, 0, 200, 100));
    QVERIFY(item->isVisible());
    QVERIFY(item->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(item->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(m_documentA->proxy()->allMetaData().contains(QStringLiteral("UpdatedAt")));

    QCOMPARE(m_env->undoStack().count(), 1);
    m_env->undoStack().undo();
    // The item pointer stays valid after the undo: the step takes the item out of the page without
    // deleting it, and redo puts the same object back.
    QCOMPARE(item->scene(), nullptr);
    QVERIFY(m_page->isEmpty());
    m_env->undoStack().redo();
    QCOMPARE(item->scene(), m_page.get());
}

void tst_VqSvgItem::droppedSvg_inTheEncodingItDeclares_isShown_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("title");
    // Bytes for these accented letters are not valid UTF-8, so a reader that ignored the
    // declaration would stumble over the title.
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << QStringLiteral("Café à 5 €");
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << QStringLiteral("日本語の図");
    // Here a zero byte follows each ASCII character, so the bytes contain no plain "<svg" and the
    // last check of the test does not run for this row.
    QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QStringLiteral("日本語の図");
}

// A drawing saved by a tool in the encoding of its system is added, drawn,
// and decoded as a picture.
void tst_VqSvgItem::droppedSvg_inTheEncodingItDeclares_isShown()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, title);
    // The declaration names the encoding used to produce the bytes below. The title is put before
    // the only rect, which keeps the painted picture as it was.
    const QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(encoding))
        + QString::fromLatin1(halfPaintedSvg()).replace(QStringLiteral("<rect"), "<title>" + title + "</title><rect");
    const QByteArray bytes = QStringEncoder(encoding.constData()).encode(svg);
    QTemporaryDir sourceFolder;
    QVERIFY(sourceFolder.isValid());
    const QString source = sourceFolder.filePath(QStringLiteral("plan.svg"));
    QVERIFY(writeFile(source, bytes));

    VqGraphicsSvgItem *item = m_page->addSvg(QUrl::fromLocalFile(source), QPointF(100, 50));

    QVERIFY(item);
    const std::unique_ptr<VqGraphicsPixmapItem> raster(item->toPixmapItem());
    QCOMPARE(raster->pixmap().toImage().pixelColor(50, 50), svgRed);
    // Qt's image reader, given bytes alone, knows an SVG by markup in ASCII.
    if (bytes.contains("<svg"))
        QCOMPARE(VqGraphicsScene::decodePicture(bytes).picture.pixelColor(50, 50), svgRed);
}

void tst_VqSvgItem::addSvg_scalesBySystemScaleFactor()
{
    m_env->context().setSystemScaleFactor(2);
    VqGraphicsSvgItem *item = m_page->addSvg(QUrl(), QPointF(), halfPaintedSvg());
    QVERIFY(item);
    // The item is scaled by 1 / 2 = 0.5, so the 200 x 100 picture covers 100 x 50 units of the
    // page.
    QCOMPARE(item->transform(), QTransform::fromScale(0.5, 0.5));
}

void tst_VqSvgItem::addSvg_withoutDocument_keepsItemAndStep()
{
    // A page with no document has no folder to store the picture in, yet the insertion and its
    // undo step go ahead.
    const auto page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsSvgItem *item = page->addSvg(QUrl(), QPointF(), halfPaintedSvg());
    QVERIFY(item);
    QCOMPARE(item->scene(), page.get());
    QCOMPARE(m_env->undoStack().count(), 1);
}

void tst_VqSvgItem::addSvg_unwritableFolder_addsNothingAndTellsUser()
{
    // A plain file now holds the name of the images folder, so the folder cannot be made. This
    // works whatever rights the user running the test has.
    QVERIFY(writeFile(m_documentA->filePath(QStringLiteral("images"))));

    const QRegularExpression warning(QStringLiteral("^cannot open file for writing embeded svg content .*/images/"
                                                    "\\{[-0-9a-f]+\\}\\.svg$"));
    // This does two things: it exempts the expected warning from the rule set in init(), and it
    // fails the test if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, warning);
    QCOMPARE(m_page->addSvg(QUrl(), QPointF(), halfPaintedSvg()), nullptr);
    QVERIFY(m_page->isEmpty());
    QCOMPARE(m_env->undoStack().count(), 0);
    QCOMPARE(m_env->context().lastMessage(), storeFailedMessage);
    // A failed insertion leaves no trace: no item, no undo step and no new modification time.
    QVERIFY(!m_documentA->proxy()->allMetaData().contains(QStringLiteral("UpdatedAt")));
}

void tst_VqSvgItem::svgFiles_goToThePagesOwnDocument()
{
    QTemporaryDir folderB;
    QVERIFY(folderB.isValid());

    VqGraphicsSvgItem *item = m_page->addSvg(QUrl(), QPointF(), halfPaintedSvg());
    QVERIFY(item);
    const QString fileInA = imagePath(m_documentA->path(), item->uuid(), QStringLiteral("svg"));
    QVERIFY(QFileInfo::exists(fileInA));
    QVERIFY(!QFileInfo::exists(folderB.filePath(QStringLiteral("images"))));

    // A copy of the page in document B keeps the item's uuid and so its file name.
    const QString fileInB = imagePath(folderB.path(), item->uuid(), QStringLiteral("svg"));
    // Three files that must survive, each differing from the item's file in one respect: the
    // folder, the uuid or the suffix.
    const QString otherItemsSvg = imagePath(m_documentA->path(), QUuid::createUuid(), QStringLiteral("svg"));
    const QString samePicturePng = m_documentA->filePath(QStringLiteral("images/") + item->uuid().toString()
                                                       + QStringLiteral(".png"));
    for (const QString &path : {fileInB, otherItemsSvg, samePicturePng})
        QVERIFY2(writeFile(path), qPrintable(path));

    // With no folder named, the file is left alone; it goes when the page removes the item for
    // good.
    item->deleteSourceFile(QString());
    QVERIFY(QFileInfo::exists(fileInA));

    m_page->removeItem(item, true);
    QVERIFY(!QFileInfo::exists(fileInA));
    for (const QString &path : {fileInB, otherItemsSvg, samePicturePng})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
}

VQ_TEST_CLASS(tst_VqSvgItem)
#include "tst_VqSvgItem.moc"
