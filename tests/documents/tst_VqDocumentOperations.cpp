// Whole-document operations of the repository: creating, duplicating and
// deleting documents, adding pages, files and widgets to them, and the checks
// of what a document holds.
#include "document/VqAssetPageFiles.h"

#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "document/VqDocumentFolderTree.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace {
// The folder in which the manager keeps its documents. init() deletes it with all its contents, so
// the settings must point at a folder made for tests.
QString operationsRepository()
{
    return VqSettings::userDocumentDirectory();
}

QStringList operationsDocumentFolders()
{
    return QDir(operationsRepository()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

// A document of pageCount pages with thumbnails and metadata in folder, each
// page marked by its index.
std::shared_ptr<VqDocumentProxy> writtenDocument(const QString &folder, int pageCount)
{
    // mkpath() also succeeds on a folder that exists, so pages can be written into the folder of a
    // document the manager has made.
    if (!QDir().mkpath(folder))
        return nullptr;
    for (int index = 0; index < pageCount; ++index) {
        if (!VqAssetPageFiles::writePage(folder, index, QStringLiteral("<g id=\"page%1\"/>").arg(index))
            || !VqTestFiles::writeFile(VqThumbnailAdaptor::thumbnailPath(folder, index)))
            return nullptr;
    }
    // The proxy is built after the files and told its page count by hand. A count of 0 skips the
    // loop above: the folder gets metadata alone, and a page that the test wrote itself is left as
    // it is.
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(folder);
    document->setPageCount(pageCount);
    return VqMetadataDcSubsetAdaptor::persist(document) ? document : nullptr;
}

QSet<QUuid> pageUuids(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Being a set, it drops repeats: two pages sharing a uuid give a size of 1, which is how the
    // test of duplicateDocument() notices them.
    QSet<QUuid> uuids;
    for (int index = 0; index < document->pageCount(); ++index)
        uuids.insert(VqSvgSubsetAdaptor::sceneUuid(document, index));
    return uuids;
}

QString storedName(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Reads the metadata back from disk and not from the proxy, so the caller must first make sure
    // that it has been written, by destroy() or persistDocumentMetadata().
    return VqMetadataDcSubsetAdaptor::load(document->persistencePath()).value(VqSettings::documentNameKey).toString();
}
} // namespace

// Runs the persistence manager against real folders on disk. init() empties the repository and
// cleanup() ends the manager, so that documents of one test don't reach the next. Some tests let
// the manager create the document in the repository; others build one in a temporary folder with
// writtenDocument() and hand its proxy to the manager. Results are checked both in the proxies and
// in the files.
class tst_VqDocumentOperations final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createDocument_filesItUnderItsGroupWithItsFolder_data();
    void createDocument_filesItUnderItsGroupWithItsFolder();
    void createDocument_fiftyInALoopGetFiftyFolders();
    void createDocumentFromDir_clashWithoutDocumentsView_keepsCallersFolderUnderFreeName();
    void duplicateDocument_makesIndependentCopyWithNewIdentities();
    void deleteDocument_removesItsFolder();
    void addDirectoryContentToDocument_appendsPagesAfterTheLast();
    void addFileToDocument_storesUnderUuidOnce();
    void addFileToDocument_refusesSubFolderOutsideDocument_data();
    void addFileToDocument_refusesSubFolderOutsideDocument();
    void contentChecks_needAnEntryInTheSubFolder_data();
    void contentChecks_needAnEntryInTheSubFolder();
    void cleanupUnreferencedFiles_prunesOnlyUnnamedUuids();
    void normalizeGroupPath_putsPathsBelowATopFolder_data();
    void normalizeGroupPath_putsPathsBelowATopFolder();
};

void tst_VqDocumentOperations::init()
{
    // Set again for each test, as Qt Test drops the patterns when a test function ends. A warning
    // that a test expects must be announced with ignoreMessage() first, or it fails the test.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QDir repository(operationsRepository());
    QVERIFY(repository.removeRecursively() && QDir().mkpath(repository.path()));
}

void tst_VqDocumentOperations::cleanup()
{
    VqPersistenceManager::destroy();
}

void tst_VqDocumentOperations::createDocument_filesItUnderItsGroupWithItsFolder_data()
{
    QTest::addColumn<bool>("withEmptyPage");
    QTest::newRow("with an empty page") << true;
    QTest::newRow("without pages") << false;
}

void tst_VqDocumentOperations::createDocument_filesItUnderItsGroupWithItsFolder()
{
    QFETCH(bool, withEmptyPage);
    VqPersistenceManager *manager = VqPersistenceManager::instance();

    const std::shared_ptr<VqDocumentProxy> document = manager->createDocument("Maths", "Fractions", withEmptyPage);

    QVERIFY(document);
    QCOMPARE(document->metaData(VqSettings::documentVersionKey).toString(), QStringLiteral("4.8.0"));
    QCOMPARE(document->metaData(VqSettings::documentDateKey), document->metaData(VqSettings::documentUpdatedAtKey));
    VqDocumentFolderTree *tree = manager->documentTreeModel();
    // findOrCreateFolder() would make an absent folder, so getting one proves nothing; the child
    // name shows that the document was filed there.
    QCOMPARE(tree->childNames(tree->findOrCreateFolder("Maths"), false), QStringList{"Fractions"});

    VqPersistenceManager::destroy(); // the background writer finishes its queue first
    QVERIFY(QFileInfo(document->persistencePath()).isDir());
    // One check serves both rows: the file of page 0 must exist when an empty page was asked for
    // and be missing otherwise.
    QCOMPARE(QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 0)), withEmptyPage);
    QCOMPARE(storedName(document), QStringLiteral("Fractions"));
}

void tst_VqDocumentOperations::createDocument_fiftyInALoopGetFiftyFolders()
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    for (int number = 0; number < 50; ++number)
        QVERIFY(manager->createDocument(QString(), QStringLiteral("D%1").arg(number), false));

    // Two documents given the same folder would bring the count below 50. It is taken while the
    // manager still runs, so a folder must exist as soon as createDocument() returns.
    QCOMPARE(operationsDocumentFolders().size(), 50);
}

void tst_VqDocumentOperations::createDocumentFromDir_clashWithoutDocumentsView_keepsCallersFolderUnderFreeName()
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    QVERIFY(manager->createDocument("Maths", "Same", false));
    const QString folder = operationsRepository() + QStringLiteral("/imported");
    QVERIFY(writtenDocument(folder, 2));

    const std::shared_ptr<VqDocumentProxy> imported
        = manager->createDocumentFromDir(folder, "Maths", "Same", false, false, true);

    QVERIFY(imported);
    QCOMPARE(imported->name(), QStringLiteral("Same 1"));
    QCOMPARE(imported->pageCount(), 2);
    // Page 1 is the second and last page; finding it under the caller's path shows that the folder
    // was not renamed along with the document.
    QVERIFY(QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, 1)));
}

void tst_VqDocumentOperations::duplicateDocument_makesIndependentCopyWithNewIdentities()
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> source = manager->createDocument("Maths", "Fractions", false);
    QVERIFY(source);
    // Writes two pages straight into the folder of the new document. The proxy made for this is
    // only tested for null, so source has to be told its page count itself.
    QVERIFY(writtenDocument(source->persistencePath(), 2));
    source->setPageCount(2);
    // A random uuid for page 1 makes sure that the two source pages differ from each other.
    QVERIFY(VqSvgSubsetAdaptor::setSceneUuid(source, 1, QUuid::createUuid()));
    QVERIFY(VqTestFiles::writeFile(source->persistencePath() + QStringLiteral("/images/picture.png")));

    const std::shared_ptr<VqDocumentProxy> copy = manager->duplicateDocument(source);
    QVERIFY(copy);
    // storedName() reads the file, so the copy's metadata is written out first.
    QVERIFY(manager->persistDocumentMetadata(copy, true));

    QCOMPARE(storedName(copy), QStringLiteral("Fractions (copy)"));
    QCOMPARE(copy->pageCount(), 2);
    QVERIFY(copy->uuid() != source->uuid());
    QVERIFY(copy->persistencePath() != source->persistencePath());
    QVERIFY(!pageUuids(copy).intersects(pageUuids(source)));
    // Sharing no uuid with the source is not enough: had both copied pages received one and the
    // same new uuid, the set would hold 1 entry.
    QCOMPARE(pageUuids(copy).size(), 2);
    // Deleting the source's picture shows that the copy has a file of its own.
    QVERIFY(VqFileSystemUtils::deleteFile(source->persistencePath() + QStringLiteral("/images/picture.png")));
    QVERIFY(QFileInfo::exists(copy->persistencePath() + QStringLiteral("/images/picture.png")));
}

void tst_VqDocumentOperations::deleteDocument_removesItsFolder()
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> document = manager->createDocument("Maths", "Fractions");
    QVERIFY(document);
    // The expected text holds the document's path. Qt Test also fails the test if the announced
    // warning never comes, so the message is required and not just allowed.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("deleting dir with path: " + document->persistencePath()));

    QVERIFY(manager->deleteDocument(document));

    QVERIFY(!QFileInfo::exists(document->persistencePath()));
    QCOMPARE(operationsDocumentFolders(), QStringList());
}

void tst_VqDocumentOperations::addDirectoryContentToDocument_appendsPagesAfterTheLast()
{
    QTemporaryDir target;
    QTemporaryDir source;
    QVERIFY(target.isValid() && source.isValid());
    const std::shared_ptr<VqDocumentProxy> document = writtenDocument(target.path(), 3);
    QVERIFY(document);
    QVERIFY(writtenDocument(source.path(), 2));
    QVERIFY(VqTestFiles::writeFile(source.filePath("videos/{clip}.mp4"), "video"));
    // Writes the same two pages again to get a proxy for the source folder; the uuids are read
    // after that, so they are those on disk when the content is added.
    const QSet<QUuid> sourceUuids = pageUuids(writtenDocument(source.path(), 2));

    QVERIFY(VqPersistenceManager::instance()->addDirectoryContentToDocument(source.path(), document));

    QCOMPARE(document->pageCount(), 5);
    for (const QString &name : {"page003.svg", "page004.svg", "page003.thumbnail.jpg", "page004.thumbnail.jpg"})
        QVERIFY2(QFileInfo::exists(target.filePath(name)), qPrintable(name));
    QVERIFY(!QFileInfo::exists(target.filePath("page005.svg")));
    // The target holds pages 0 to 2, so source page 1, marked page1, must land on 3 + 1 = 4. This
    // shows that the order was kept.
    QVERIFY(VqTestFiles::readFile(target.filePath("page004.svg")).contains("id=\"page1\""));
    // Page 3 came from source page 0 and must not have kept a uuid of the source.
    QVERIFY(!sourceUuids.contains(VqSvgSubsetAdaptor::sceneUuid(document, 3)));
    QCOMPARE(VqTestFiles::readFile(target.filePath("videos/{clip}.mp4")), QByteArray("video"));
}

void tst_VqDocumentOperations::addFileToDocument_storesUnderUuidOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> document = writtenDocument(folder.path(), 0);
    QVERIFY(document);
    const QUuid uuid = QUuid::createUuid();
    const QByteArray data("sound");
    QString destination;

    // The path need not name a real file: with data given, the bytes come from there and the path
    // supplies the .mp3 ending.
    QVERIFY(VqPersistenceManager::instance()->addFileToDocument(document, "/nowhere/clip.mp3", "audios", uuid,
                                                               destination, &data));
    QCOMPARE(destination, folder.path() + "/audios/" + uuid.toString(QUuid::WithBraces) + ".mp3");
    QCOMPARE(VqTestFiles::readFile(destination), data);

    const QByteArray other("other");
    // A uuid already stored is refused even for other bytes. destination still has to name the
    // first file, since the next check reads through it.
    QVERIFY(!VqPersistenceManager::instance()->addFileToDocument(document, "/nowhere/clip.mp3", "audios", uuid,
                                                                destination, &other));
    QCOMPARE(VqTestFiles::readFile(destination), data);
}

void tst_VqDocumentOperations::addFileToDocument_refusesSubFolderOutsideDocument_data()
{
    QTest::addColumn<QString>("subFolder");
    QTest::newRow("parent folder") << "..";
    QTest::newRow("sibling through parent") << "../elsewhere";
    QTest::newRow("absolute") << "/tmp";
}

void tst_VqDocumentOperations::addFileToDocument_refusesSubFolderOutsideDocument()
{
    QFETCH(QString, subFolder);
    QTemporaryDir outer;
    QVERIFY(outer.isValid());
    // The document sits one level down in outer, so a file escaping through .. would show up in
    // outer, and ../elsewhere as a second folder there.
    const std::shared_ptr<VqDocumentProxy> document = writtenDocument(outer.filePath("document"), 0);
    QVERIFY(document);
    const QByteArray data("x");
    QString destination;

    QVERIFY(!VqPersistenceManager::instance()->addFileToDocument(document, "clip.mp3", subFolder, QUuid::createUuid(),
                                                                destination, &data));
    QCOMPARE(VqTestFiles::namesIn(outer.path()), QStringList{"document"});
    // A refusal must come before anything is made: a sub-folder left inside the document would
    // show up here beside the metadata.
    QCOMPARE(VqTestFiles::namesIn(outer.filePath("document")), QStringList{"metadata.rdf"});
}

void tst_VqDocumentOperations::contentChecks_needAnEntryInTheSubFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no sub-folders") << QString() << false;
    QTest::newRow("empty sub-folders") << "" << false;
    QTest::newRow("an entry in each") << "{a}" << true;
}

void tst_VqDocumentOperations::contentChecks_needAnEntryInTheSubFolder()
{
    QFETCH(QString, entry);
    QFETCH(bool, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &subFolder : {"videos", "audios", "widgets"}) {
        // An empty string is not null: it passes this test and makes the sub-folder, but fails the
        // next one and puts nothing inside. {a} passes both, and a null string neither.
        if (!entry.isNull())
            QVERIFY(QDir().mkpath(folder.filePath(subFolder)));
        if (!entry.isEmpty())
            QVERIFY(QDir().mkpath(folder.filePath(subFolder + "/" + entry)));
    }
    const std::shared_ptr<VqDocumentProxy> document = writtenDocument(folder.path(), 0);
    QVERIFY(document);
    VqPersistenceManager *manager = VqPersistenceManager::instance();

    QCOMPARE(manager->hasVideos(document), expected);
    QCOMPARE(manager->hasAudios(document), expected);
    QCOMPARE(manager->hasWidgets(document), expected);
}

void tst_VqDocumentOperations::cleanupUnreferencedFiles_prunesOnlyUnnamedUuids()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString named = VqAssetPageFiles::newIdentifier();
    const QString unnamed = VqAssetPageFiles::newIdentifier();
    // The page mentions only the first identifier, once under objects and once under images;
    // nothing points to the files that bear the other.
    QVERIFY(VqAssetPageFiles::writePage(
        folder.path(), 0, QStringLiteral("<g vq:src=\"objects/%1.pdf\"/><image xlink:href=\"images/%1.png\"/>").arg(named)));
    for (const QString &file : {"objects/" + named + ".pdf", "objects/" + unnamed + ".pdf", "images/" + named + ".png",
                                "images/" + unnamed + ".png"})
        QVERIFY(VqTestFiles::writeFile(folder.filePath(file)));
    // A page count of 0 keeps writtenDocument() from writing page 0 again, which would wipe out
    // the two references just put into it.
    const std::shared_ptr<VqDocumentProxy> document = writtenDocument(folder.path(), 0);
    QVERIFY(document);
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Deleting unreferenced file objects/" + unnamed + ".pdf"));
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Deleting unreferenced file images/" + unnamed + ".png"));

    VqPersistenceManager::instance()->cleanupUnreferencedFiles(document);

    QCOMPARE(VqTestFiles::namesIn(folder.filePath("objects")), QStringList{named + ".pdf"});
    QCOMPARE(VqTestFiles::namesIn(folder.filePath("images")), QStringList{named + ".png"});
}

void tst_VqDocumentOperations::normalizeGroupPath_putsPathsBelowATopFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "MyDocuments/UntitledDocuments";
    QTest::newRow("trash kept") << "_Trash:/Old" << "_Trash:/Old";
    // Empty parts between and after slashes are dropped. Maths is no top folder, so the path is
    // put below MyDocuments, while _Trash: and Models stay first in the rows around it.
    QTest::newRow("other first part") << "/Maths//Algebra/" << "MyDocuments/Maths/Algebra";
    QTest::newRow("models kept") << "Models/A" << "Models/A";
}

void tst_VqDocumentOperations::normalizeGroupPath_putsPathsBelowATopFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(VqPersistenceManager::normalizeGroupPath(path), expected);
}

VQ_TEST_CLASS(tst_VqDocumentOperations)
#include "tst_VqDocumentOperations.moc"
