/*
 * Checks how a page takes in, stores and gives up items such as images, media, groups and
 * background objects. A fresh environment, temporary document and page are set up before a test
 * and torn down after it. Tests then look for the traces a call leaves: the item on the page, the
 * file in the images folder, the step on the environment's undo stack and the update stamp in the
 * document's metadata. Small helpers encode pictures in memory and read the folder and the newest
 * undo step back. Functions ending in _data supply rows, and the test of the same name runs once
 * per row.
 */
#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"

#include "document/VqDocumentProxy.h"

#include "scene/VqPageContext.h"

#include "foundation/VqStylusTool.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QImage>
#include <QPropertyAnimation>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <memory>

using VqTestFiles::readFile;
using VqTestFiles::writeFile;
using VqTestPages::updatedAtKey;
using VqTestPictures::imagePath;
using VqTestPictures::storeFailedMessage;

namespace {

// Returns the contents of an encoded image file, not raw pixels, so a test can compare them byte
// for byte with what the page stored. The buffer writes straight into the returned array; format
// is a Qt format name such as "PNG".
QByteArray encodedImage(const char *format, const QSize &size = QSize(8, 8))
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage built from a size alone has undefined pixels, so it is filled before it is encoded.
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Gives bare file names sorted by name, so comparisons don't depend on the order of the directory.
// A folder that doesn't exist yields an empty list, which lets tests check that nothing was stored
// without creating the folder first.
QStringList imageFileNames(const QString &documentFolder)
{
    return QDir(documentFolder + QStringLiteral("/images")).entryList(QDir::Files, QDir::Name);
}

// The newest step on the stack, or null if the stack is empty or that step is another kind of
// command. QUndoStack::command answers null for index -1, and the cast passes null on. The stack
// keeps ownership.
const VqGraphicsItemUndoCommand *topItemCommand(const QUndoStack &stack)
{
    return dynamic_cast<const VqGraphicsItemUndoCommand *>(stack.command(stack.count() - 1));
}

// A plain Qt item without uuid or delegate. The caller owns it until it is added to a page.
QGraphicsRectItem *borderlessItem(const QRectF &rect = QRectF(0, 0, 10, 10))
{
    auto *item = new QGraphicsRectItem(rect);
    // A pen widens the bounding rectangle by half its width on each side. Without one,
    // sceneBoundingRect equals the given rectangle exactly, which the fitting tests compare
    // against.
    item->setPen(Qt::NoPen);
    // Qt ignores setSelected on an item without this flag.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    return item;
}

} // namespace

// Runs the insertion tests, with init and cleanup around each run of a test or data row. The class
// is defined in a source file, so its moc output has to be included at the end of this same file.
class tst_VqSceneInsertion final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addAndRemove_markContentChanges();
    void addItemsAndRemoveItems_numberAnewAndRecordNothing();
    void addItem_connectsDelegateToPageZoom();
    void itemForUuid_findsMembersButNeverTheNullUuid();

    void addImage_storesBytesUnderFormatName_data();
    void addImage_storesBytesUnderFormatName();
    void addImage_placesCentreScalesAndRecordsReplacement();
    void addImage_withAnimation_startsTransparent();
    void addPixmap_storesPng();
    void addImage_unwritableFolder_addsNothingAndTellsUser();
    void imageFiles_goToThePagesOwnDocument();
    void itemFileWriter_takesTheFilesOver();
    void deleteItem_removesEveryFileOfItsUuidOnly();

    void addMedia_data();
    void addMedia();
    void addMedia_followsActivePageAndPlaysAsap();

    void createGroup_ofGroupAndImage_dissolvesOldGroup();
    void addGroup_givesUuidAndRecordsStep();

    void setAsBackgroundObject_keepsOnlyTheLastOne();
    void setAsBackgroundObject_adapted_fitsPage();
    void unsetBackgroundObject_makesItemOrdinary();
    void scaleToFitDocumentSize_data();
    void scaleToFitDocumentSize();

private:
    // Holds the page context and the undo stack that the tests read; it has to exist before the
    // tool is set and the page is made.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_documentA;
    // Belongs to m_documentA, so images added to it are stored in that document's folder.
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqSceneInsertion::init()
{
    // Qt drops these patterns after each test function, so they are set here anew. A test that
    // expects a warning has to announce it with ignoreMessage first, or it fails.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    VqPageContext::current().setStylusTool(int(VqStylusTool::Pen));
    m_documentA = std::make_unique<VqTemporaryDocument>();
    // On failure QVERIFY returns from init, so no page is requested from an invalid document.
    QVERIFY(m_documentA->isValid());
    m_page = m_documentA->newPage();
}

// The page goes first, while the environment and its document still exist. The document goes last;
// the members' own destruction order would drop it before the environment.
void tst_VqSceneInsertion::cleanup()
{
    m_page.reset();
    m_env.reset();
    m_documentA.reset();
}

// Plain adding and removing change the page's modified flag and the scene, but record no undo
// step. Code that needs such a step has to push it itself.
void tst_VqSceneInsertion::addAndRemove_markContentChanges()
{
    QVERIFY(!m_page->isModified());
    QGraphicsItem *item = borderlessItem();
    m_page->addItem(item);
    QVERIFY(m_page->isModified());
    QVERIFY(m_page->ownsItem(item));

    item->setSelected(true);
    // Cleared so that the next check sees the effect of the removal alone, not that of the earlier
    // insertion.
    m_page->setModified(false);
    m_page->removeItem(item);
    QVERIFY(m_page->isModified());
    QVERIFY(!item->scene());
    // Removal also drops the selection, so an item brought back later doesn't return selected.
    QVERIFY(!item->isSelected());
    QVERIFY(m_page->ownsItem(item)); // undo can bring it back
    QCOMPARE(m_env->undoStack().count(), 0);
}

// Inserting a set places it above what is already on the page and gives its items distinct z
// values. Removing the set takes just those items away and leaves the earlier one in place.
void tst_VqSceneInsertion::addItemsAndRemoveItems_numberAnewAndRecordNothing()
{
    auto *earlier = new VqGraphicsPolygonItem(QLineF(0, 0, 10, 0), 2);
    m_page->addItem(earlier);
    auto *plain = new VqGraphicsPolygonItem(QLineF(0, 10, 10, 10), 2);
    auto *withZ = new VqGraphicsPolygonItem(QLineF(0, 20, 10, 20), 2);
    withZ->setZValue(earlier->zValue() - 50); // a set's items take new values whatever they had
    m_page->setModified(false);

    m_page->addItems({plain, withZ});
    QVERIFY(m_page->isModified());
    for (const VqGraphicsPolygonItem *item : {plain, withZ}) {
        QCOMPARE(item->scene(), m_page.get());
        QVERIFY(m_page->ownsItem(item));
        // withZ came in 50 below the earlier item, so this fails if addItems keeps the value an
        // item brings along.
        QVERIFY(item->zValue() > earlier->zValue());
        // The value stored with the item and the one Qt stacks by have to agree after numbering.
        QCOMPARE(VqGraphicsItem::storedZValue(item), item->zValue());
    }
    QVERIFY(plain->zValue() != withZ->zValue());

    m_page->setModified(false);
    m_page->removeItems({plain, withZ});
    QVERIFY(m_page->isModified());
    for (const VqGraphicsPolygonItem *item : {plain, withZ}) {
        QVERIFY(!item->scene());
        QVERIFY(m_page->ownsItem(item)); // undo could bring them back
    }
    QCOMPARE(earlier->scene(), m_page.get());
    QCOMPARE(m_env->undoStack().count(), 0);
}

void tst_VqSceneInsertion::addItem_connectsDelegateToPageZoom()
{
    VqGraphicsPixmapItem *image = m_page->addImage(encodedImage("PNG"), nullptr);
    // The zoom changes after the image was inserted, so the delegate has to reflect a later
    // change. The ratio is the inverse of the zoom: 1 / 2.0 = 0.5.
    m_env->context().setCurrentZoom(2.0);
    QCOMPARE(image->delegate()->antiScaleRatio(), 0.5);
}

// Items without a uuid report the null uuid, so a lookup by null could match any of them; it has
// to answer null instead. Members of a group stay reachable by their own uuid, next to the group
// itself.
void tst_VqSceneInsertion::itemForUuid_findsMembersButNeverTheNullUuid()
{
    QGraphicsItem *withoutUuid = borderlessItem();
    m_page->addItem(withoutUuid);
    QCOMPARE(m_page->itemForUuid(QUuid()), nullptr);
    QCOMPARE(VqGraphicsScene::itemUuid(withoutUuid), QUuid());

    VqGraphicsPixmapItem *member = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsPixmapItem *other = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsPixmapItem *alone = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsGroupContainerItem *group = m_page->createGroup({member, other});

    QCOMPARE(m_page->itemForUuid(member->uuid()), member);
    QCOMPARE(m_page->itemForUuid(alone->uuid()), alone);
    QCOMPARE(m_page->itemForUuid(group->uuid()), group);
    QCOMPARE(m_page->itemForUuid(QUuid::createUuid()), nullptr);
}

void tst_VqSceneInsertion::addImage_storesBytesUnderFormatName_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("extension");
    // PNG data gets the plain extension. The other formats here have theirs appended to it, so
    // JPEG data is stored with the extension png.jpeg.
    QTest::newRow("png") << QByteArray("PNG") << QStringLiteral("png");
    QTest::newRow("jpeg") << QByteArray("JPEG") << QStringLiteral("png.jpeg");
    QTest::newRow("bmp") << QByteArray("BMP") << QStringLiteral("png.bmp");
}

// The given bytes have to reach the disk unchanged, in exactly one file. Decoding and encoding
// again could alter JPEG data and would show up in the comparison.
void tst_VqSceneInsertion::addImage_storesBytesUnderFormatName()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, extension);
    const QByteArray bytes = encodedImage(format.constData());

    VqGraphicsPixmapItem *image = m_page->addImage(bytes, nullptr, QPointF(), 1.0, false, true);
    QVERIFY(image);
    const QString path = imagePath(m_documentA->path(), image->uuid(), extension);
    QCOMPARE(imageFileNames(m_documentA->path()), QStringList(QFileInfo(path).fileName()));
    QCOMPARE(readFile(path), bytes);
    QCOMPARE(image->pixmap().size(), QSize(8, 8));
}

void tst_VqSceneInsertion::addImage_placesCentreScalesAndRecordsReplacement()
{
    QGraphicsItem *replaced = borderlessItem();
    m_page->addItem(replaced);
    // Emptied so that a stamp found at the end can only come from the addImage call below.
    m_documentA->proxy()->setMetaData(updatedAtKey, QString());

    VqGraphicsPixmapItem *image =
        m_page->addImage(encodedImage("PNG", QSize(40, 20)), replaced, QPointF(100, 100), 2.0);
    // The given point is the centre of the scaled image, not its corner. A 40 by 20 image at
    // factor 2 covers 80 by 40, so its corner lies at (100 - 40, 100 - 20) = (60, 80).
    QCOMPARE(image->pos(), QPointF(60, 80));
    QCOMPARE(image->transform(), QTransform::fromScale(2, 2));
    QCOMPARE(image->sceneBoundingRect().center(), QPointF(100, 100));
    QVERIFY(image->isVisible());
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QCOMPARE(image->opacity(), 1.0);

    // The plain insertion above recorded nothing, and the new image and the item it replaces share
    // one step, so a single undo covers both.
    QCOMPARE(m_env->undoStack().count(), 1);
    const VqGraphicsItemUndoCommand *command = topItemCommand(m_env->undoStack());
    QVERIFY(command);
    QCOMPARE(command->removedItems(), QSet<QGraphicsItem *>{replaced});
    QCOMPARE(command->addedItems(), QSet<QGraphicsItem *>{image});
    // addImage only records the replaced item as removed. It doesn't take it off the page, so a
    // caller has to do that itself.
    QCOMPARE(replaced->scene(), m_page.get());
    QVERIFY(!m_documentA->proxy()->metaData(updatedAtKey).toString().isEmpty());
}

void tst_VqSceneInsertion::addImage_withAnimation_startsTransparent()
{
    VqGraphicsPixmapItem *image = m_page->addImage(encodedImage("PNG"), nullptr, QPointF(), 1.0, true);
    // The animation is a child object of the image, which is how it is found here and why it dies
    // with the image.
    const auto *fadeIn = image->findChild<QPropertyAnimation *>();
    QVERIFY(fadeIn);
    QCOMPARE(fadeIn->propertyName(), QByteArray("opacity"));
    QCOMPARE(fadeIn->duration(), 1000);
    QCOMPARE(fadeIn->startValue().toDouble(), 0.0);
    QCOMPARE(fadeIn->endValue().toDouble(), 1.0);
    QCOMPARE(fadeIn->state(), QAbstractAnimation::Running);
    // The animation is already running, so the opacity is only required to be below its end value,
    // not to be exactly 0.
    QVERIFY(image->opacity() < 1.0);
}

// A writer set on the page takes the place of the page's own storing. It receives the document
// folder, uuid, extension and bytes for images and SVGs alike, and nothing appears in the images
// folder.
void tst_VqSceneInsertion::itemFileWriter_takesTheFilesOver()
{
    QStringList handedOver;
    // The writer refers to a local list, so the page must not store anything more once this test
    // has returned.
    m_page->setItemFileWriter([&handedOver](const QString &folder, const QUuid &uuid, const QString &extension,
                                            const QByteArray &data, QString *) {
        // The first arg call fills the three texts in one go and leaves the last place for the
        // byte count. Returning true reports success, so the insertion goes on.
        handedOver << QStringLiteral("%1 %2.%3 %4").arg(folder, uuid.toString(), extension).arg(data.size());
        return true;
    });
    const QByteArray png = encodedImage("PNG");
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");

    const VqGraphicsPixmapItem *image = m_page->addImage(png, nullptr);
    // The URL is empty, so the picture comes from the bytes in the third argument.
    const VqGraphicsSvgItem *picture = m_page->addSvg(QUrl(), QPointF(), svg);

    QVERIFY(image && picture);
    const QString folder = m_documentA->path();
    const QStringList expected = {
        QStringLiteral("%1 %2.png %3").arg(folder, image->uuid().toString()).arg(png.size()),
        QStringLiteral("%1 %2.svg %3").arg(folder, picture->uuid().toString()).arg(svg.size())};
    // Compared as a list, so the order of the two insertions counts as well.
    QCOMPARE(handedOver, expected);
    QVERIFY(imageFileNames(folder).isEmpty());
}

// A pixmap has no file bytes of its own, so the page encodes it as PNG. PNG is lossless, which
// allows the exact colour check; the unequal sides would reveal swapped dimensions.
void tst_VqSceneInsertion::addPixmap_storesPng()
{
    QPixmap pixmap(30, 10);
    pixmap.fill(Qt::red);

    VqGraphicsPixmapItem *image = m_page->addPixmap(pixmap, nullptr);
    QImage stored;
    QVERIFY(stored.load(imagePath(m_documentA->path(), image->uuid(), QStringLiteral("png")), "PNG"));
    QCOMPARE(stored.size(), QSize(30, 10));
    QCOMPARE(stored.pixelColor(5, 5), QColor(Qt::red));
}

void tst_VqSceneInsertion::addImage_unwritableFolder_addsNothingAndTellsUser()
{
    // Creates an ordinary file named images where the folder belongs. No folder of that name can
    // then be made, so storing fails whatever rights the user has.
    QVERIFY(writeFile(m_documentA->filePath(QStringLiteral("images"))));
    // A new page already holds items of its own, so the check compares with this snapshot rather
    // than with an empty list.
    const QList<QGraphicsItem *> before = m_page->items();

    // Exempts the expected warning from the rule set in init. The test also fails if the warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot store the image")));
    QCOMPARE(m_page->addImage(encodedImage("PNG"), nullptr), nullptr);
    QCOMPARE(m_page->items(), before);
    QCOMPARE(m_env->undoStack().count(), 0);
    QCOMPARE(m_env->context().lastMessage(), storeFailedMessage);
}

// Files are written to and deleted from the folder of the page's own document only. A file of the
// same name in another folder has to survive, and a page without a document touches no folder at
// all.
void tst_VqSceneInsertion::imageFiles_goToThePagesOwnDocument()
{
    QTemporaryDir folderB;
    QVERIFY(folderB.isValid());

    VqGraphicsPixmapItem *image = m_page->addImage(encodedImage("PNG"), nullptr);
    const QString fileInA = imagePath(m_documentA->path(), image->uuid(), QStringLiteral("png"));
    QVERIFY(QFileInfo::exists(fileInA));
    QVERIFY(imageFileNames(folderB.path()).isEmpty());

    // A copy of the page in document B keeps the image's uuid and so its file name.
    const QString fileInB = imagePath(folderB.path(), image->uuid(), QStringLiteral("png"));
    QVERIFY(writeFile(fileInB));
    // With true as second argument, removal also deletes the image's file. Both paths were worked
    // out beforehand, so the image isn't needed afterwards.
    m_page->removeItem(image, true);
    QVERIFY(!QFileInfo::exists(fileInA));
    QVERIFY(QFileInfo::exists(fileInB));

    // Without a document there is nowhere to store the bytes, yet the insertion still succeeds.
    const auto pageWithoutDocument = VqGraphicsScene::create(nullptr, true);
    VqGraphicsPixmapItem *loose = pageWithoutDocument->addImage(encodedImage("PNG"), nullptr);
    QVERIFY(loose);
    QCOMPARE(loose->scene(), pageWithoutDocument.get());
    // One step for each of the two images. Both pages record on the same stack, and the removal in
    // between adds no step.
    QCOMPARE(m_env->undoStack().count(), 2);
    QVERIFY(imageFileNames(m_documentA->path()).isEmpty());
    const QString looseInB = imagePath(folderB.path(), loose->uuid(), QStringLiteral("png"));
    QVERIFY(writeFile(looseInB));
    pageWithoutDocument->removeItem(loose, true);
    QVERIFY(QFileInfo::exists(looseInB));
}

void tst_VqSceneInsertion::deleteItem_removesEveryFileOfItsUuidOnly()
{
    // Stored with the extension png.jpeg, so the png planted below is a second file for the same
    // uuid.
    VqGraphicsPixmapItem *image = m_page->addImage(encodedImage("JPEG"), nullptr);
    // Copied now, because the lookup after the deletion must not go through the image.
    const QUuid uuid = image->uuid();
    QVERIFY(writeFile(imagePath(m_documentA->path(), uuid, QStringLiteral("png"))));
    const QString otherFile = imagePath(m_documentA->path(), QUuid::createUuid(), QStringLiteral("png"));
    QVERIFY(writeFile(otherFile));
    // The image's own file, the planted png and the file of an unrelated uuid. The deletion has to
    // take the first two and leave the third.
    QCOMPARE(imageFileNames(m_documentA->path()).size(), 3);

    QVERIFY(m_page->deleteItem(image));
    QCOMPARE(imageFileNames(m_documentA->path()), QStringList(QFileInfo(otherFile).fileName()));
    QCOMPARE(m_page->itemForUuid(uuid), nullptr);
}

// An expected type of 0 means that no item is made.
void tst_VqSceneInsertion::addMedia_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("expectedType");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("video") << QStringLiteral("videos/clip.mp4") << true << VqItemType::Video << true;
    QTest::newRow("audio") << QStringLiteral("audios/song.mp3") << true << VqItemType::Audio << true;
    // A file that exists but can't be shown yields no item and no undo step, yet the document is
    // stamped all the same. A missing file leaves no stamp.
    QTest::newRow("neither video nor audio") << QStringLiteral("misc/notes.txt") << true << 0 << true;
    QTest::newRow("missing file") << QStringLiteral("videos/gone.mp4") << false << 0 << false;
}

void tst_VqSceneInsertion::addMedia()
{
    QFETCH(QString, path);
    QFETCH(bool, fileExists);
    QFETCH(int, expectedType);
    QFETCH(bool, stamped);
    const QString file = m_documentA->filePath(path);
    if (fileExists)
        QVERIFY(writeFile(file));
    const QList<QGraphicsItem *> before = m_page->items();

    VqGraphicsMediaItem *media = m_page->addMedia(QUrl::fromLocalFile(file), false, QPointF(10, 20));
    // Checked before the early return below, so it also covers the rows that yield no item. A
    // fresh document lacks the key, so its mere presence proves a stamp.
    QCOMPARE(m_documentA->proxy()->allMetaData().contains(updatedAtKey), stamped);
    if (!expectedType) {
        QCOMPARE(media, nullptr);
        QCOMPARE(m_page->items(), before);
        QCOMPARE(m_env->undoStack().count(), 0);
        return;
    }
    QVERIFY(media);
    QCOMPARE(media->type(), expectedType);
    QCOMPARE(media->scene(), m_page.get());
    // For media the given point is the item's position itself, whereas addImage takes it as the
    // centre.
    QCOMPARE(media->pos(), QPointF(10, 20));
    QVERIFY(media->isVisible());
    QVERIFY(media->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(media->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(!media->isPlaying());
    QCOMPARE(m_env->undoStack().count(), 1);
    QCOMPARE(topItemCommand(m_env->undoStack())->addedItems(), QSet<QGraphicsItem *>{media});
}

// With true as second argument the video starts at once. It has to stop when another page becomes
// the active one, though it stays on its own page.
void tst_VqSceneInsertion::addMedia_followsActivePageAndPlaysAsap()
{
    const QString file = m_documentA->filePath(QStringLiteral("videos/clip.mp4"));
    QVERIFY(writeFile(file));

    VqGraphicsMediaItem *video = m_page->addVideo(QUrl::fromLocalFile(file), true, QPointF());
    QVERIFY(video->isPlaying());
    m_env->context().setActiveScene(VqGraphicsScene::create(nullptr, true));
    QVERIFY(!video->isPlaying());
}

// Grouping a group with another item doesn't nest them: the old group leaves the page and its
// members become direct children of the new one, next to the third image.
void tst_VqSceneInsertion::createGroup_ofGroupAndImage_dissolvesOldGroup()
{
    VqGraphicsPixmapItem *first = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsPixmapItem *second = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsPixmapItem *third = m_page->addImage(encodedImage("PNG"), nullptr);
    VqGraphicsGroupContainerItem *oldGroup = m_page->createGroup({first, second});
    const int commands = m_env->undoStack().count();
    // The insertions above have stamped the document already, so the stamp is emptied to make the
    // one from createGroup visible.
    m_documentA->proxy()->setMetaData(updatedAtKey, QString());

    VqGraphicsGroupContainerItem *group = m_page->createGroup({oldGroup, third});
    QVERIFY(!oldGroup->scene());
    const QList<QGraphicsItem *> members = group->childItems();
    // Compared as sets, since the order of the members isn't prescribed. The outer parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    QCOMPARE(QSet<QGraphicsItem *>(members.cbegin(), members.cend()), (QSet<QGraphicsItem *>{first, second, third}));
    QCOMPARE(group->scene(), m_page.get());
    QVERIFY(group->isVisible());
    QCOMPARE(m_env->undoStack().count(), commands + 2); // the old group's dissolving, then the grouping
    QVERIFY(!m_documentA->proxy()->metaData(updatedAtKey).toString().isEmpty());
}

// The group arrives without uuid and hidden, so both the uuid and the visibility checked below
// have to come from addGroup.
void tst_VqSceneInsertion::addGroup_givesUuidAndRecordsStep()
{
    auto *group = new VqGraphicsGroupContainerItem;
    group->setUuid(QUuid());
    group->hide();

    m_page->addGroup(group);
    QVERIFY(!group->uuid().isNull());
    QCOMPARE(group->scene(), m_page.get());
    QVERIFY(group->isVisible());
    QCOMPARE(m_env->undoStack().count(), 1);
    QCOMPARE(topItemCommand(m_env->undoStack())->addedItems(), QSet<QGraphicsItem *>{group});
    QVERIFY(m_documentA->proxy()->allMetaData().contains(updatedAtKey));
}

// A page has at most one background object: setting a new one takes the previous one off the
// scene. None of this is recorded as an undo step.
void tst_VqSceneInsertion::setAsBackgroundObject_keepsOnlyTheLastOne()
{
    QGraphicsItem *first = m_page->addImage(encodedImage("PNG"), nullptr);
    QGraphicsItem *second = m_page->addImage(encodedImage("PNG"), nullptr);
    const int commands = m_env->undoStack().count();

    QCOMPARE(m_page->setAsBackgroundObject(first, false, false), first);
    QCOMPARE(m_page->setAsBackgroundObject(second, false, false), second);
    QVERIFY(!first->scene());
    QCOMPARE(m_page->backgroundObject(), second);
    QVERIFY(m_page->isBackgroundObject(second));
    // Lies below -999999, the value the selection tests find for the first image on a page, so the
    // background stays under it.
    QCOMPARE(second->zValue(), -1000001.0);
    QCOMPARE(second->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::BackgroundObject));
    QCOMPARE(second->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Background));
    QVERIFY(!second->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(!second->flags().testFlag(QGraphicsItem::ItemIsMovable));
    // An item that accepts no button lets mouse presses through to whatever lies beneath it.
    QCOMPARE(second->acceptedMouseButtons(), Qt::NoButton);
    QCOMPARE(m_env->undoStack().count(), commands);

    // Passing null clears the background: the present object leaves the scene and none takes its
    // place.
    QCOMPARE(m_page->setAsBackgroundObject(nullptr, false, false), nullptr);
    QVERIFY(!second->scene());
    QCOMPARE(m_page->backgroundObject(), nullptr);
}

void tst_VqSceneInsertion::setAsBackgroundObject_adapted_fitsPage()
{
    m_page->setNominalSize(800, 600);
    QGraphicsItem *wide = borderlessItem(QRectF(0, 0, 1600, 600));

    m_page->setAsBackgroundObject(wide, true, false);
    QCOMPARE(wide->scene(), m_page.get());
    // The factors are 800 / 1600 = 0.5 and 600 / 600 = 1. The smaller one applies to both sides,
    // giving 800 by 300, centred on the scene's origin: x from -400, y from -150.
    QCOMPARE(wide->sceneBoundingRect(), QRectF(-400, -150, 800, 300));
}

// The object stays on the page and becomes selectable and movable again. It accepts the left
// button only, not every button as a new Qt item does.
void tst_VqSceneInsertion::unsetBackgroundObject_makesItemOrdinary()
{
    QGraphicsItem *image = m_page->setAsBackgroundObject(m_page->addImage(encodedImage("PNG"), nullptr), false, false);

    m_page->unsetBackgroundObject();
    QCOMPARE(m_page->backgroundObject(), nullptr);
    QCOMPARE(image->scene(), m_page.get());
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(image->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QCOMPARE(image->acceptedMouseButtons(), Qt::LeftButton);
}

void tst_VqSceneInsertion::scaleToFitDocumentSize_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::addColumn<QSizeF>("itemSize");
    QTest::addColumn<int>("margin");
    QTest::addColumn<bool>("center");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<QRectF>("expected");
    const QSize page(800, 600);
    // The test places items at (10, 10), so an expected rectangle starting there means the item
    // wasn't moved.
    QTest::newRow("smaller item stays, not even centred")
        << page << QSizeF(100, 50) << 0 << true << false << QRectF(10, 10, 100, 50);
    // The limit case: an item as large as the page counts as fitting, so it is not centred either.
    QTest::newRow("exactly the page size stays")
        << page << QSizeF(800, 600) << 0 << true << false << QRectF(10, 10, 800, 600);
    // The factors are 800 / 100 = 8 and 600 / 50 = 12. The smaller one gives 800 by 400, centred
    // on the origin.
    QTest::newRow("smaller item expanded and centred")
        << page << QSizeF(100, 50) << 0 << true << true << QRectF(-400, -200, 800, 400);
    // The factors are 800 / 1600 = 0.5 and 600 / 300 = 2, so the width decides and the result is
    // 800 by 150.
    QTest::newRow("wider item shrunk and centred")
        << page << QSizeF(1600, 300) << 0 << true << false << QRectF(-400, -75, 800, 150);
    // The margin counts on both sides, leaving 700 by 500. The factors are 700 / 1400 = 0.5 and
    // 500 / 500 = 1, so the item becomes 700 by 250 and keeps its position.
    QTest::newRow("margin, not centred")
        << page << QSizeF(1400, 500) << 50 << false << false << QRectF(10, 10, 700, 250);
    // Without a page size there is nothing to fit to, so the item stays as it is even with
    // centring and expanding on.
    QTest::newRow("page without size") << QSize() << QSizeF(1600, 300) << 0 << true << true
                                       << QRectF(10, 10, 1600, 300);
}

void tst_VqSceneInsertion::scaleToFitDocumentSize()
{
    QFETCH(QSize, pageSize);
    QFETCH(QSizeF, itemSize);
    QFETCH(int, margin);
    QFETCH(bool, center);
    QFETCH(bool, expand);
    QFETCH(QRectF, expected);
    const auto page = VqGraphicsScene::create(nullptr, true);
    // A default QSize is invalid, so in that row the page never receives a nominal size.
    if (pageSize.isValid())
        page->setNominalSize(pageSize);
    QGraphicsItem *item = borderlessItem(QRectF(QPointF(), itemSize));
    // Set away from the origin, so that an item left in place can be told from one that was moved.
    item->setPos(10, 10);
    page->addItem(item);

    QCOMPARE(page->scaleToFitDocumentSize(item, center, margin, expand), item);
    QCOMPARE(item->sceneBoundingRect(), expected);
}

VQ_TEST_CLASS(tst_VqSceneInsertion)
#include "tst_VqSceneInsertion.moc"
