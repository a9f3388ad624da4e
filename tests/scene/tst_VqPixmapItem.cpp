/*
 * Checks a picture item through its defaults, its deep copy, the deletion of its files and its
 * handling of mouse events. The uuid ties several tests together: a copy keeps it, and image files
 * are found by it within a document folder. Mouse tests send events through a scene and then look
 * at what is left behind, a QDrag under the view or the item's selection. Items added to a scene
 * belong to it, while copies belong to the caller.
 */
#include "scene/VqTestPictures.h"
#include "support/VqTestFiles.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <memory>

using VqTestFiles::writeFile;
using VqTestPictures::imagePath;
using VqTestPictures::somePixmap;

class tst_VqPixmapItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void newItemIsBackgroundCapableObject();
    void deepCopyKeepsUuidAndParameters_data();
    void deepCopyKeepsUuidAndParameters();
    void deleteSourceFile_deletesOnlyOwnDocumentsFiles();
    void dragCarriesImageAndSmallPicture_data();
    void dragCarriesImageAndSmallPicture();
    void pressNeverReachesBaseClass_data();
    void pressNeverReachesBaseClass();
};

// failOnWarning holds only for the test function that is running, so it is set again here before
// each one and each data row.
void tst_VqPixmapItem::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqPixmapItem::newItemIsBackgroundCapableObject()
{
    const VqGraphicsPixmapItem item;

    QCOMPARE(item.type(), VqItemType::Pixmap);
    QCOMPARE(item.data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    QCOMPARE(item.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(item.data(VqItemDataKey::BackgroundCapable).toBool());
    QVERIFY(!item.uuid().isNull());
    // The uuid is reachable both from the item and from its item data, and the two must agree.
    QCOMPARE(VqGraphicsItem::uuidFromData(&item), item.uuid());
    QVERIFY(VqGraphicsItem::isFlippable(&item));
    QVERIFY(VqGraphicsItem::isRotatable(&item));
    QCOMPARE(item.transformationMode(), Qt::SmoothTransformation);
    // An exact comparison: a new item is neither movable nor selectable until something sets those
    // flags.
    QCOMPARE(item.flags(), QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(item.QObject::parent(), nullptr);
    QVERIFY(item.delegate());
}

void tst_VqPixmapItem::deepCopyKeepsUuidAndParameters_data()
{
    QTest::addColumn<bool>("lockedAndHidden");
    QTest::newRow("plain") << false;
    QTest::newRow("locked and hidden on display") << true;
}

void tst_VqPixmapItem::deepCopyKeepsUuidAndParameters()
{
    QFETCH(bool, lockedAndHidden);
    QGraphicsScene scene;
    auto *item = new VqGraphicsPixmapItem;
    scene.addItem(item);
    item->setPixmap(somePixmap(40, 30));
    item->setPos(15, -5);
    item->setTransform(QTransform().rotate(45).scale(2, 2));
    // The z value is expected in two places afterwards, as the live zValue and under StoredZValue,
    // and the copy must carry both.
    VqGraphicsItem::assignZValue(item, 12);
    item->setSourceUrl(QUrl::fromLocalFile(QStringLiteral("/pictures/boat.png")));
    item->setOpacity(0.5);
    item->setData(VqItemDataKey::Locked, lockedAndHidden);
    item->setData(VqItemDataKey::HiddenOnDisplay, lockedAndHidden);

    // The copy is in no scene, so the unique_ptr owns it; the cast pointer below only borrows it.
    const std::unique_ptr<VqItem> copied(item->deepCopy());
    auto *copy = dynamic_cast<VqGraphicsPixmapItem *>(copied.get());

    QVERIFY(copy);
    QCOMPARE(copy->uuid(), item->uuid());
    QCOMPARE(VqGraphicsItem::uuidFromData(copy), item->uuid());
    QCOMPARE(copy->scene(), nullptr);
    QCOMPARE(copy->pixmap().toImage(), item->pixmap().toImage());
    QCOMPARE(copy->pos(), item->pos());
    QCOMPARE(copy->transform(), item->transform());
    QCOMPARE(copy->zValue(), 12.0);
    QCOMPARE(copy->data(VqItemDataKey::StoredZValue).toReal(), 12.0);
    QCOMPARE(copy->sourceUrl(), item->sourceUrl());
    QCOMPARE(copy->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Object));
    // The test set neither flag on the source, so being movable and selectable comes from the
    // copying.
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QCOMPARE(VqGraphicsItem::isLocked(copy), lockedAndHidden);
    QCOMPARE(VqGraphicsItem::isHiddenOnDisplay(copy), lockedAndHidden);
    // Opacity is left out of the copy: the source has 0.5, the copy starts at the default 1.0.
    QCOMPARE(copy->opacity(), 1.0);
    // Each item needs a delegate of its own, not a pointer to the source's.
    QVERIFY(copy->delegate() != item->delegate());
}

void tst_VqPixmapItem::deleteSourceFile_deletesOnlyOwnDocumentsFiles()
{
    QTemporaryDir ownDocument;
    QTemporaryDir otherDocument;
    QVERIFY(ownDocument.isValid() && otherDocument.isValid());
    VqGraphicsPixmapItem item;
    const QUuid otherUuid = QUuid::createUuid();
    // The three other files each differ from this one in a single part of the path: the extension,
    // the item's uuid or the document. What survives therefore shows which part the deletion looks
    // at.
    const QString ownPng = imagePath(ownDocument.path(), item.uuid(), QStringLiteral("png"));
    const QString ownJpeg = imagePath(ownDocument.path(), item.uuid(), QStringLiteral("png.jpeg"));
    const QString otherItemsFile = imagePath(ownDocument.path(), otherUuid, QStringLiteral("png"));
    const QString otherDocumentsFile = imagePath(otherDocument.path(), item.uuid(), QStringLiteral("png"));
    for (const QString &path : {ownPng, ownJpeg, otherItemsFile, otherDocumentsFile})
        QVERIFY2(writeFile(path), qPrintable(path));

    // An empty document path names no document, so nothing may be deleted, not even the item's own
    // files.
    item.deleteSourceFile(QString());
    for (const QString &path : {ownPng, ownJpeg, otherItemsFile, otherDocumentsFile})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    // Both extensions go in one call, so the caller need not know in which format the picture was
    // stored.
    item.deleteSourceFile(ownDocument.path());
    QVERIFY(!QFileInfo::exists(ownPng));
    QVERIFY(!QFileInfo::exists(ownJpeg));
    QVERIFY(QFileInfo::exists(otherItemsFile));
    QVERIFY(QFileInfo::exists(otherDocumentsFile));

    // A copy names its source's files: deleting it deletes the shared file.
    const std::unique_ptr<VqItem> copy(item.deepCopy());
    dynamic_cast<VqGraphicsItem *>(copy.get())->deleteSourceFile(otherDocument.path());
    QVERIFY(!QFileInfo::exists(otherDocumentsFile));
}

void tst_VqPixmapItem::dragCarriesImageAndSmallPicture_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QSize>("pictureSize");
    // The width is brought to 100 and the height follows: 400x300 shrinks by 4 to 100x75, and
    // 250x1000 by 2.5 to 100x400. The height has no limit of 100 of its own.
    QTest::newRow("landscape") << QSize(400, 300) << QSize(100, 75);
    QTest::newRow("portrait") << QSize(250, 1000) << QSize(100, 400);
    QTest::newRow("no image") << QSize(0, 0) << QSize(0, 0);
}

void tst_VqPixmapItem::dragCarriesImageAndSmallPicture()
{
    QFETCH(QSize, imageSize);
    QFETCH(QSize, pictureSize);
    QGraphicsScene scene;
    QWidget view;
    auto *item = new VqGraphicsPixmapItem;
    // An empty size gives the item a null pixmap. The drag must still start and report an image,
    // only one of size 0x0.
    item->setPixmap(imageSize.isEmpty() ? QPixmap() : somePixmap(imageSize.width(), imageSize.height()));
    scene.addItem(item);

    // The drag is looked up below among the view's children, so the same view goes along with both
    // the press and the move.
    VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::LeftButton, &view);
    VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMouseMove, Qt::LeftButton, &view);

    // The finished drag is only deleted later, so it can still be inspected.
    const auto *drag = view.findChild<QDrag *>();
    QVERIFY(drag);
    QVERIFY(drag->mimeData()->hasImage());
    QCOMPARE(qvariant_cast<QImage>(drag->mimeData()->imageData()).size(), imageSize);
    QCOMPARE(drag->pixmap().size(), pictureSize);
    QCOMPARE(drag->pixmap().isNull(), pictureSize.isEmpty());
}

void tst_VqPixmapItem::pressNeverReachesBaseClass_data()
{
    QTest::addColumn<bool>("alreadySelected");
    QTest::newRow("delegate selects the item") << false;
    QTest::newRow("delegate declines the press") << true;
}

void tst_VqPixmapItem::pressNeverReachesBaseClass()
{
    QFETCH(bool, alreadySelected);
    QGraphicsScene scene;
    auto *item = new VqGraphicsPixmapItem;
    item->setPixmap(somePixmap(40, 30));
    // The flag must come before setSelected(), which does not select an item that lacks it.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    scene.addItem(item);
    item->setSelected(alreadySelected);

    // QGraphicsItem would ignore a right-button press on an item that cannot move.
    QVERIFY(VqPageTestEnvironment::sendMouse(scene, item, QEvent::GraphicsSceneMousePress, Qt::RightButton));
    QVERIFY(item->isSelected());
}

VQ_TEST_CLASS(tst_VqPixmapItem)
#include "tst_VqPixmapItem.moc"
