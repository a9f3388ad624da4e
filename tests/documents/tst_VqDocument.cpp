// The companion of an open document (one per record, its page operations
// and their confirmation) and the selected document of a document container.
#include "document/VqAssetPageFiles.h"

#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "document/VqDocument.h"
#include "document/VqDocumentContainer.h"
#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "scene/VqGraphicsScene.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "app/VqAnswerProvider.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>
#include <QSignalSpy>

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {
// Builds a record over the given folder by hand, without the persistence manager: it writes
// pageCount page files, then sets path, count and name on a new proxy. Gives null as soon as one
// page cannot be written, so callers must check the result before they use it.
std::shared_ptr<VqDocumentProxy> companionTestDocument(const QString &folder, int pageCount)
{
    for (int index = 0; index < pageCount; ++index) {
        if (!VqAssetPageFiles::writePage(folder, index, QString()))
            return nullptr;
    }
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(folder);
    document->setPageCount(pageCount);
    // The expected questions of deletePages_declinedQuestionChangesNothing_data() quote this name,
    // so the two must change together.
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Fractions"));
    return document;
}
} // namespace

class tst_VqDocument final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void getDocument_givesOneCompanionPerRecord();
    void findDocument_forgetsCompanionNobodyHolds();
    void deletePages_declinedQuestionChangesNothing_data();
    void deletePages_declinedQuestionChangesNothing();
    void deletePages_emptyListAsksNothing();
    void deletePages_afterYesRemovesPagesFromTheLast();
    void pageOperation_keepsFilesThumbnailsAndListenersInStep_data();
    void pageOperation_keepsFilesThumbnailsAndListenersInStep();
    void moveSceneToIndex_movesThePageAndWritesTheMetadataNow();
    void setDocument_emitsDocumentSetForAnotherRecordOrReload();
    void thumbnails_holdTheFilesPictureOrTheDrawnOneNarrowed_data();
    void thumbnails_holdTheFilesPictureOrTheDrawnOneNarrowed();
};

void tst_VqDocument::init()
{
    // QTest drops these patterns after each test function, so they are set here, before each case,
    // rather than once for the whole class.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

// A companion belongs to the record object, not to the folder: two records over the same folder
// get two companions, while asking twice with one record gives the same pointer.
void tst_VqDocument::getDocument_givesOneCompanionPerRecord()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 2);
    const std::shared_ptr<VqDocumentProxy> sameFolder = companionTestDocument(folder.path(), 2);
    QVERIFY(record && sameFolder);

    // This pointer has to stay in scope for the checks below, because findDocument() no longer
    // finds a companion that nobody holds.
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);

    QVERIFY(companion);
    QCOMPARE(VqDocument::getDocument(record), companion);
    QCOMPARE(VqDocument::findDocument(record), companion);
    QVERIFY(VqDocument::getDocument(sameFolder) != companion);
    // Nothing here fills the thumbnail scene; the entries for both pages are there once the
    // companion has been made.
    QCOMPARE(companion->thumbnailScene()->thumbnailCount(), 2);
    QVERIFY(!VqDocument::getDocument(nullptr));
}

void tst_VqDocument::findDocument_forgetsCompanionNobodyHolds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 1);
    QVERIFY(record);
    // The returned pointer is a temporary that dies at the end of this statement. Kept in a
    // variable, it would hold the companion alive and the check below would fail.
    VqDocument::getDocument(record);

    QVERIFY(!VqDocument::findDocument(record));
}

void tst_VqDocument::deletePages_declinedQuestionChangesNothing_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The list holds indexes from 0, but the user reads page numbers from 1: index 4 is asked
    // about as page 5.
    QTest::newRow("one page") << QList<int>{4} << "Remove page 5"
                              << "You are about to remove page 5 of the document \"Fractions\". Are you sure ?";
    // With several pages the question gives their number instead of naming them, so the mixed
    // order of the indexes does not show in the text.
    QTest::newRow("three pages") << QList<int>{7, 2, 4} << "Moving 3 pages of the document \"Fractions\" to trash"
                                 << "You are about to move 3 pages of the document \"Fractions\" to trash. Are you sure ?";
}

void tst_VqDocument::deletePages_declinedQuestionChangesNothing()
{
    QFETCH(QList<int>, indexes);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 8);
    QVERIFY(record);
    // Taken before the companion is made, so a file written while making it would show up as a
    // difference too.
    const QStringList filesBefore = VqTestFiles::treeWithContents(folder.path());
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    // Must exist before deletePages() asks: it gives the answer no and keeps a list of the boxes
    // that were shown.
    VqAnswerProvider answers(false);

    QVERIFY(!companion->deletePages(indexes));

    // One question covers the whole list; three pages do not lead to three boxes.
    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().title, title);
    QCOMPARE(answers.askedBoxes().first().text, text);
    QCOMPARE(VqTestFiles::treeWithContents(folder.path()), filesBefore);
    QCOMPARE(companion->thumbnailScene()->thumbnailCount(), 8);
    QCOMPARE(record->pageCount(), 8);
    // The helper never sets this key, so finding it here would mean that the declined deletion had
    // still stamped the record.
    QVERIFY(!record->allMetaData().contains(VqSettings::documentUpdatedAtKey));
}

void tst_VqDocument::deletePages_emptyListAsksNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 1);
    QVERIFY(record);
    VqDocumentContainer container;
    // The container's deletePages() takes no document; it works on the selected one, so the record
    // has to be selected first.
    container.setDocument(record);
    // Set to say yes, so a question asked by mistake would be confirmed and also be recorded in
    // askedBoxes().
    VqAnswerProvider answers(true);

    QVERIFY(!container.deletePages({}));

    QVERIFY(answers.askedBoxes().isEmpty());
}

void tst_VqDocument::deletePages_afterYesRemovesPagesFromTheLast()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 8);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqAnswerProvider answers(true);
    QSignalSpy deleted(VqPersistenceManager::instance(), &VqPersistenceManager::documentSceneDeleted);

    // The indexes are given out of order on purpose. Deleted as listed, removing page 2 would
    // shift the later pages down by one, and index 4 would then hit the former page 5. Going from
    // the last page to the first keeps the remaining indexes valid.
    QVERIFY(companion->deletePages({7, 2, 4}));

    QList<int> deletedIndexes;
    // Argument 1 of the signal is the index of the deleted page, in the order in which the pages
    // went.
    for (const QList<QVariant> &arguments : std::as_const(deleted))
        deletedIndexes.append(arguments.at(1).toInt());
    QCOMPARE(deletedIndexes, (QList<int>{7, 4, 2}));
    QCOMPARE(record->pageCount(), 5);
    QCOMPARE(companion->thumbnailScene()->thumbnailCount(), 5);
    // The five pages left are numbered without gaps, page000 to page004. Page 5 was not among the
    // deleted ones, yet its file name is gone because the later files moved down.
    QVERIFY(QFileInfo::exists(folder.filePath("page004.svg")));
    QVERIFY(!QFileInfo::exists(folder.filePath("page005.svg")));
    QVERIFY(record->allMetaData().contains(VqSettings::documentUpdatedAtKey));
    // Done while the temporary folder still exists, since the folder is removed when this function
    // returns.
    VqPersistenceManager::destroy();
}

void tst_VqDocument::pageOperation_keepsFilesThumbnailsAndListenersInStep_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("signalsEmitted");
    // The signal carries the index of the new page, not of its source: a copy of page 3 lands at
    // 4. Copy, insert and create are expected to send neither of the two recorded signals.
    QTest::newRow("duplicate page 3") << "duplicate" << 6 << QStringList{"duplicated 4"};
    QTest::newRow("move page 0 to 3") << "move" << 5 << QStringList{"moved 0 3"};
    QTest::newRow("copy page 1 to 3") << "copy" << 6 << QStringList();
    QTest::newRow("insert a page at 2") << "insert" << 6 << QStringList();
    QTest::newRow("create a page at 5") << "create" << 6 << QStringList();
}

void tst_VqDocument::pageOperation_keepsFilesThumbnailsAndListenersInStep()
{
    QFETCH(QString, operation);
    QFETCH(int, pageCount);
    QFETCH(QStringList, signalsEmitted);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 5);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    QStringList emitted;
    // Both lambdas hold emitted by reference, so neither signal may arrive after this function has
    // returned.
    connect(manager, &VqPersistenceManager::documentSceneDuplicated, this,
            [&emitted](const std::shared_ptr<VqDocumentProxy> &, int index) {
                emitted.append(QStringLiteral("duplicated %1").arg(index));
            });
    connect(manager, &VqPersistenceManager::documentSceneMoved, this,
            [&emitted](const std::shared_ptr<VqDocumentProxy> &, int from, int to) {
                emitted.append(QStringLiteral("moved %1 %2").arg(from).arg(to));
            });

    // The operation name from the row picks the call. The last branch takes whatever name is left,
    // so a new row needs a branch of its own above it or it would run as create.
    if (operation == QLatin1String("duplicate"))
        companion->duplicatePage(3);
    else if (operation == QLatin1String("move"))
        companion->movePage(0, 3);
    else if (operation == QLatin1String("copy"))
        companion->copyPage(1, record, 3);
    else if (operation == QLatin1String("insert"))
        companion->insertPage(VqGraphicsScene::create(record, false), 2, true);
    else
        QVERIFY(companion->createPage(5, false));
    VqPersistenceManager::destroy(); // lets the writer finish the new pages

    QCOMPARE(emitted, signalsEmitted);
    // Three separate counts have to agree after the operation: the record's, the thumbnail scene's
    // and the number of page files on disk.
    QCOMPARE(record->pageCount(), pageCount);
    QCOMPARE(companion->thumbnailScene()->thumbnailCount(), pageCount);
    QCOMPARE(VqPersistenceManager::pageFileNames(folder.path()).size(), pageCount);
}

void tst_VqDocument::moveSceneToIndex_movesThePageAndWritesTheMetadataNow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 5);
    // Page 0 is rewritten with content of its own to tell it from the other pages; with equal
    // files, the comparison after the move would prove nothing.
    QVERIFY(record && VqAssetPageFiles::writePage(folder.path(), 0, QStringLiteral("<g/>")));
    const QByteArray movedPage = VqTestFiles::readFile(folder.filePath("page000.svg"));
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    // Nothing is selected in this container: moveSceneToIndex() is handed the record to work on.
    VqDocumentContainer container;

    container.moveSceneToIndex(record, 0, 3);

    QCOMPARE(VqTestFiles::readFile(folder.filePath("page003.svg")), movedPage);
    QCOMPARE(VqPersistenceManager::pageFileNames(folder.path()).size(), 5);
    const QString updatedAt = record->metaData(VqSettings::documentUpdatedAtKey).toString();
    QVERIFY(!updatedAt.isEmpty());
    // Read from the file before destroy() gets a chance to finish queued writes, so it shows that
    // the move itself had the metadata written.
    QCOMPARE(VqMetadataDcSubsetAdaptor::load(folder.path()).value(VqSettings::documentUpdatedAtKey).toString(),
             updatedAt);
    QCOMPARE(companion->thumbnailScene()->thumbnailCount(), 5);
    VqPersistenceManager::destroy();
}

void tst_VqDocument::setDocument_emitsDocumentSetForAnotherRecordOrReload()
{
    VqDocumentContainer container;
    QSignalSpy documentSet(&container, &VqDocumentContainer::documentSet);
    const auto first = std::make_shared<VqDocumentProxy>();

    container.setDocument(first);
    QCOMPARE(documentSet.size(), 1);
    QCOMPARE(documentSet.at(0).at(0).value<std::shared_ptr<VqDocumentProxy>>(), first);
    QCOMPARE(container.selectedDocument(), first);

    // Setting the selected record again stays silent; the reload flag in the call after this one
    // makes the container announce it all the same.
    container.setDocument(first);
    QCOMPARE(documentSet.size(), 1);

    container.setDocument(first, true);
    QCOMPARE(documentSet.size(), 2);

    const auto second = std::make_shared<VqDocumentProxy>();
    // Changes the selection without the signal, so listeners to documentSet do not hear of it: the
    // count stays at 2.
    container.storeSelectedDocument(second);
    QCOMPARE(documentSet.size(), 2);
    QCOMPARE(container.selectedDocument(), second);
}

VQ_TEST_CLASS(tst_VqDocument)
#include "tst_VqDocument.moc"

// The thumbnail of a page holds its file's picture, or the one handed over as
// drawn during an import, narrowed to the shown width: wider would only hold memory.
void tst_VqDocument::thumbnails_holdTheFilesPictureOrTheDrawnOneNarrowed_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("read from the file") << true;
    QTest::newRow("shown as drawn") << false;
}

void tst_VqDocument::thumbnails_holdTheFilesPictureOrTheDrawnOneNarrowed()
{
    QFETCH(bool, fromFile);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = companionTestDocument(folder.path(), 1);
    QVERIFY(record);
    const int shownWidthPx = VqThumbnailScene::shownWidthPx();
    // Four times the shown width and half as high as wide. If the shown width were 200, the
    // picture would be 800 by 400 and the thumbnail would have to hold 200 by 100.
    QImage drawn(4 * shownWidthPx, 2 * shownWidthPx, QImage::Format_RGB32);
    drawn.fill(Qt::darkCyan);
    // Saved before the companion is made, so the picture is already there when the thumbnail scene
    // is built. The second row hands the same picture over directly as well.
    QVERIFY(drawn.save(VqThumbnailAdaptor::thumbnailPath(folder.path(), 0)));
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *thumbnails = companion->thumbnailScene();

    if (!fromFile)
        thumbnails->showThumbnail(0, drawn);

    const VqThumbnail *entry = thumbnails->thumbnail(0);
    QVERIFY(entry);
    QCOMPARE(entry->pixmap().size(), QSize(shownWidthPx, shownWidthPx / 2));
}
