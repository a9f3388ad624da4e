// The repository's page operations, checked on the page files they leave.
#include "document/VqAssetPageFiles.h"

#include "support/VqMarkedPages.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTestFiles.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "document/VqDocumentFolderTree.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "scene/VqGraphicsScene.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include <QColor>
#include <QDir>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QPointF>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace {
// Runs page operations on a real repository folder and judges them by the page files, the cached
// scenes and the messages they leave. Each case starts with a new five-page document whose page
// widths carry the page's first number, so an order reads back as a list such as 1, 2, 3, 0, 4.
// init writes that document before starting the manager, then works with the proxy from the tree.
// Saves can be queued for a writer thread, so cases poll up to this limit or destroy the manager,
// which finishes the queue, before reading those files.
constexpr int pageWriteWaitMs = 30000;

QString pagesRepositoryPath()
{
    return VqSettings::userDocumentDirectory();
}

// A document of pageCount empty pages, each with its page file and thumbnail,
// page n marked n (VqMarkedPages).
std::shared_ptr<VqDocumentProxy> writePagedDocument(const QString &folderName, int pageCount)
{
    const auto document = VqPageTestEnvironment::makeDocument(pagesRepositoryPath() + QLatin1Char('/') + folderName);
    document->setMetaData(VqSettings::documentNameKey, folderName);
    // The folder and its metadata come first because the page files are written into it. A failure
    // here or at a later page returns null and leaves behind what was already written.
    if (!QDir().mkpath(document->persistencePath()) || !VqMetadataDcSubsetAdaptor::persist(document))
        return nullptr;
    for (int page = 0; page < pageCount; ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
        scene->setNominalSize(VqMarkedPages::pageSize(page));
        if (!VqSvgSubsetAdaptor::persistScene(document, scene, page)
            || !VqThumbnailAdaptor::persistScene(document, scene, page, true))
            return nullptr;
    }
    // Set on this proxy once every page is on disk. init drops the returned proxy and checks the
    // count on the one the tree holds.
    document->setPageCount(pageCount);
    return document;
}

QList<QUuid> pageUuidsOnDisk(const std::shared_ptr<VqDocumentProxy> &document)
{
    QList<QUuid> uuids;
    // Counting stops at the first missing number, so a gap hides the pages behind it: with
    // page001.svg gone, a five-page document yields one uuid. The cases that need more certainty
    // also compare the file names.
    for (int page = 0; QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), page)); ++page)
        uuids.append(VqSvgSubsetAdaptor::sceneUuid(document, page));
    return uuids;
}

// Every file whose name starts with "page", temporary ones included.
QStringList pageFilesIn(const QString &folder)
{
    return VqTestFiles::namesIn(folder).filter(QRegularExpression(QStringLiteral("^page")));
}

// Two names per page, numbered from zero with three digits: one page gives page000.svg and
// page000.thumbnail.jpg. Comparing the whole list catches a missing thumbnail as well as a
// leftover temporary or surplus page file.
QStringList expectedPageFiles(int pageCount)
{
    QStringList names;
    for (int page = 0; page < pageCount; ++page) {
        const QString number = QStringLiteral("%1").arg(page, 3, 10, QLatin1Char('0'));
        names << QStringLiteral("page%1.svg").arg(number) << QStringLiteral("page%1.thumbnail.jpg").arg(number);
    }
    names.sort();
    return names;
}

// Adds the clip at clipPath to page and pauses it at positionMs; null when the player cannot.
VqGraphicsMediaItem *clipPausedAt(VqGraphicsScene &page, const QString &clipPath, qint64 positionMs)
{
    VqGraphicsMediaItem *clip = page.addMedia(QUrl::fromLocalFile(clipPath), false, QPointF());
    // Loaded alone is not enough: the duration has to be known and to lie beyond the wanted
    // position. The lambda dereferences clip, which is fine because the null check below comes
    // before the wait that first calls it.
    const auto loaded = [clip, positionMs] {
        const QMediaPlayer::MediaStatus status = clip->player()->mediaStatus();
        return (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
               && clip->mediaDuration() > positionMs;
    };
    if (!clip || !QTest::qWaitFor(loaded, pageWriteWaitMs))
        return nullptr;
    clip->play();
    clip->pause();
    if (!QTest::qWaitFor([clip] { return clip->isPaused(); }, pageWriteWaitMs))
        return nullptr;
    // The seek waits until the clip reports that it is paused, and the clip is returned only once
    // the position reads back exactly. Players change state asynchronously, so saving any earlier
    // could catch another position.
    clip->setMediaPos(positionMs);
    return QTest::qWaitFor([clip, positionMs] { return clip->mediaPosition() == positionMs; }, pageWriteWaitMs)
               ? clip
               : nullptr;
}

// A W3C widget package folder with a start page.
bool writeWidgetPackage(const QString &folder)
{
    return VqTestFiles::writeFile(folder + QStringLiteral("/config.xml"),
                                  "<widget xmlns=\"http://www.w3.org/ns/widgets\"><name>Clock</name>"
                                  "<content src=\"clock.html\"/></widget>")
           && VqTestFiles::writeFile(folder + QStringLiteral("/clock.html"), "<html/>");
}

// Gives the first widget found among the page's items, or null when there is none. It does not
// check for a second one, so a caller has to use it on pages holding a single widget.
VqGraphicsWidgetItem *onlyWidget(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (auto *widget = dynamic_cast<VqGraphicsWidgetItem *>(item))
            return widget;
    }
    return nullptr;
}

// The package folder and snapshot that a widget of uuid has in the document folder.
QStringList widgetFiles(const QString &documentFolder, const QUuid &uuid)
{
    // The two names spell the uuid differently: the package folder has it in braces, the snapshot
    // without. Callers rely on the order, taking first() for the package's config.xml and last()
    // for the picture.
    const QString widgets = documentFolder + QStringLiteral("/widgets/");
    return {widgets + uuid.toString() + QStringLiteral(".wgt/config.xml"),
            widgets + uuid.toString(QUuid::WithoutBraces) + QStringLiteral(".png")};
}

QString subjectOnDisk(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Read afresh from the metadata file and not from the proxy, so the comparison shows what was
    // saved, not what is held in memory.
    return VqMetadataDcSubsetAdaptor::load(document->persistencePath()).value(VqSettings::documentGroupNameKey).toString();
}
} // namespace

class tst_VqPersistenceManagerPages final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void moveSceneToIndex_renumbersPageFiles_data();
    void moveSceneToIndex_renumbersPageFiles();
    void moveSceneToIndex_queuedSaveLandsInTheMovedPage();
    void pageOperation_writesTheModifiedBoardPageFirst_data();
    void pageOperation_writesTheModifiedBoardPageFirst();
    void deleteDocumentScenes_movesPagesToATrashDocument();
    void deleteDocumentScenes_everyPage_movesTheDocumentToTheTrash();
    void deleteDocumentScenes_unreadablePage_goesToTheTrashAsItIs();
    void deleteDocumentScenes_copiesOnlyItemFilesInsideTheDocument_data();
    void deleteDocumentScenes_copiesOnlyItemFilesInsideTheDocument();
    void pageOperation_repositoryGone_stopsAndTellsTheUserOnce_data();
    void pageOperation_repositoryGone_stopsAndTellsTheUserOnce();
    void duplicateDocumentScene_lastPage_appendsACopyWithANewUuid();
    void duplicateDocumentScene_mediaCopyNamesItsOwnFile();
    void duplicateDocumentScene_widgetCopyHasItsOwnPackageAndSnapshot();
    void reassignDocumentScenes_movesCachedPagesToTheNewRecord();
    void copyDocumentScene_withinOneDocument_onlyBehindTheSource_data();
    void copyDocumentScene_withinOneDocument_onlyBehindTheSource();
    void copyDocumentScene_appendsPagesOfAnotherDocument();
    void persistDocumentScene_unwritableFile_keepsPageModifiedAndTellsTheUser_data();
    void persistDocumentScene_unwritableFile_keepsPageModifiedAndTellsTheUser();
    void persistDocumentScene_pausedClip_keepsItsPosition_data();
    void persistDocumentScene_pausedClip_keepsItsPosition();
    void loadDocumentScene_keepsAtMostPageCacheSizePages();
    void persistDocumentScene_unchangedPage_keepsItsUuid_data();
    void persistDocumentScene_unchangedPage_keepsItsUuid();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTestRepositoryContext> m_repository;
    // Not owned. The singleton ends with destroy(), after which this pointer must not be used;
    // cases that destroy it early work on files and shared pointers from then on.
    VqPersistenceManager *m_manager = nullptr;
    std::shared_ptr<VqDocumentProxy> m_document; // five pages, filed in the tree
};

void tst_VqPersistenceManagerPages::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqPersistenceManagerPages::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_repository = std::make_unique<VqTestRepositoryContext>();
    // The maker has to be in place before instance() below, because the cases look documents up
    // through VqDocumentTreeModel::repositoryTree().
    m_repository->setFolderTreeMaker([](QObject *parent) { return new VqDocumentTreeModel(parent); });
    QDir repository(pagesRepositoryPath());
    // Whatever an earlier case left is removed, then the empty folder is made again. Removing also
    // succeeds when the folder does not exist, so the first case passes here too.
    QVERIFY(repository.removeRecursively() && QDir().mkpath(repository.path()));
    // Written before the manager starts, so that the manager finds the document in the repository
    // and files it in its tree.
    QVERIFY(writePagedDocument(QStringLiteral("fixture"), 5));
    m_manager = VqPersistenceManager::instance();
    // The operations have to work on the tree's own proxy: the trash cases compare it by identity
    // with what the tree holds afterwards.
    m_document = VqDocumentTreeModel::repositoryTree()->findDocumentByFolderName(QStringLiteral("fixture"));
    QVERIFY(m_document);
    QCOMPARE(m_document->pageCount(), 5);
}

void tst_VqPersistenceManagerPages::cleanup()
{
    // The manager goes first, while the repository context and the environment it works in still
    // exist; those two follow in the reverse of the order init made them. A case that has already
    // destroyed the manager passes through here a second time.
    VqPersistenceManager::destroy();
    m_manager = nullptr;
    m_document.reset();
    m_repository.reset();
    m_env.reset();
    // One case lowers the cache size. Resetting it here, not in that case, restores it even when a
    // check there fails and returns early.
    VqSettings::instance()->appPageCacheSize->reset();
}

void tst_VqPersistenceManagerPages::moveSceneToIndex_renumbersPageFiles_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("pages");
    // The target is the index the page has after the move: taking 0 out of 0, 1, 2, 3, 4 leaves 1,
    // 2, 3, 4, and putting it in at index 3 gives 1, 2, 3, 0, 4.
    QTest::newRow("first to fourth") << 0 << 3 << QList<int>{1, 2, 3, 0, 4};
    QTest::newRow("fourth to first") << 3 << 0 << QList<int>{3, 0, 1, 2, 4};
    QTest::newRow("onto itself") << 2 << 2 << QList<int>{0, 1, 2, 3, 4};
}

void tst_VqPersistenceManagerPages::moveSceneToIndex_renumbersPageFiles()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, pages);

    m_manager->moveSceneToIndex(m_document, from, to);

    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), pages);
    // Renumbering has to carry the thumbnails along and leave no temporary names behind; the order
    // read from the page files alone would show neither.
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(5));
    QCOMPARE(m_document->pageCount(), 5);
}

void tst_VqPersistenceManagerPages::moveSceneToIndex_queuedSaveLandsInTheMovedPage()
{
    const std::shared_ptr<VqGraphicsScene> page = m_manager->loadDocumentScene(m_document, 2, false);
    QVERIFY(page);
    // A width of 1234 reads back as mark 234, which no fixture page has, so the saved change can
    // be told from the old page file.
    page->setNominalSize(QSize(1234, 567));
    // The last argument leaves the save to the writer thread, so it may still be waiting when the
    // move below starts.
    m_manager->persistDocumentScene(m_document, page, 2, false, false);

    m_manager->moveSceneToIndex(m_document, 2, 0);

    // The queued save has to follow its page to index 0. Written to the old index 2 after the
    // move, it would overwrite former page 1 and give 2, 0, 234, 3, 4.
    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), (QList<int>{234, 0, 1, 3, 4}));
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(5));
}

void tst_VqPersistenceManagerPages::pageOperation_writesTheModifiedBoardPageFirst_data()
{
    QTest::addColumn<bool>("duplicate");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("move") << false << 2 << true << QList<int>{234, 0, 1, 3, 4};
    // The copy has to be taken after the changed page is written: both the source at index 4 and
    // its copy at index 5 then show 234.
    QTest::newRow("duplicate") << true << 4 << true << QList<int>{0, 1, 2, 3, 234, 234};
    // The page on the board has the new size here too, but its modified flag is off. The old file
    // is moved and still reads 2, so it is the flag that decides whether the page is written
    // first.
    QTest::newRow("move, page unmodified") << false << 2 << false << QList<int>{2, 0, 1, 3, 4};
}

void tst_VqPersistenceManagerPages::pageOperation_writesTheModifiedBoardPageFirst()
{
    QFETCH(bool, duplicate);
    QFETCH(int, pageIndex);
    QFETCH(bool, modified);
    QFETCH(QList<int>, pages);
    const std::shared_ptr<VqGraphicsScene> page = m_manager->loadDocumentScene(m_document, pageIndex, false);
    QVERIFY(page);
    page->setNominalSize(QSize(1234, 567));
    // Set after the size, so that the row's value holds whatever the size change did to the flag.
    page->setModified(modified);
    m_env->context().setActiveScene(page);
    // The page is both the active scene and the board's page at this index. The operation saves
    // the open page on its own account; the case never calls persistDocumentScene.
    m_repository->setBoardPage(page, pageIndex);

    if (duplicate)
        m_manager->duplicateDocumentScene(m_document, pageIndex);
    else
        m_manager->moveSceneToIndex(m_document, pageIndex, 0);

    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), pages);
    QVERIFY(!page->isModified());
}

void tst_VqPersistenceManagerPages::deleteDocumentScenes_movesPagesToATrashDocument()
{
    // The indices are given out of order on purpose. The trash document keeps the order of the
    // request, 2 then 0, while the pages that stay close up as 1, 3, 4.
    QVERIFY(m_manager->deleteDocumentScenes(m_document, {2, 0}));

    QCOMPARE(m_document->pageCount(), 3);
    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), (QList<int>{1, 3, 4}));
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(3));
    const VqDocumentFolderTree *tree = m_manager->documentTreeModel();
    QCOMPARE(tree->rowCount(tree->trashIndex()), 1);
    // The shared pointer keeps the trash document's proxy alive past the destroy() below, which
    // the tree pointer must not be used after.
    const std::shared_ptr<VqDocumentProxy> trash = tree->proxyForIndex(tree->index(0, 0, tree->trashIndex()));
    QCOMPARE(trash->pageCount(), 2);
    VqPersistenceManager::destroy(); // lets the writer finish the trash pages

    QCOMPARE(VqMarkedPages::pagesOnDisk(trash), (QList<int>{2, 0}));
    QCOMPARE(pageFilesIn(trash->persistencePath()), expectedPageFiles(2));
    QCOMPARE(subjectOnDisk(trash), QStringLiteral("_Trash:"));
    // The trash document takes over the name of the document its pages came from.
    QCOMPARE(VqMetadataDcSubsetAdaptor::load(trash->persistencePath()).value("Lesson").toString(),
             QStringLiteral("fixture"));
}

void tst_VqPersistenceManagerPages::deleteDocumentScenes_everyPage_movesTheDocumentToTheTrash()
{
    // Index 3 is listed twice: six entries but five different pages. The request must still count
    // as the whole document, which comparing the number of entries with the page count would miss.
    QVERIFY(m_manager->deleteDocumentScenes(m_document, {4, 3, 3, 2, 1, 0}));

    // With every page chosen, no trash document is made and no page is moved. The document keeps
    // its folder and its page order, and its group in the metadata changes to the trash.
    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(5));
    QCOMPARE(subjectOnDisk(m_document), QStringLiteral("_Trash:"));
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    QCOMPARE(tree->rowCount(tree->myDocumentsIndex()), 0);
    QCOMPARE(tree->rowCount(tree->trashIndex()), 1);
    // The trash entry is the very same proxy, so holders of the document keep a valid one.
    QCOMPARE(tree->proxyForIndex(tree->index(0, 0, tree->trashIndex())), m_document);
}

void tst_VqPersistenceManagerPages::deleteDocumentScenes_unreadablePage_goesToTheTrashAsItIs()
{
    const QString unreadablePage = VqSvgSubsetAdaptor::pageFilePath(m_document->persistencePath(), 1);
    const QByteArray unreadable("<svg><not a page");
    // Markup that cannot be parsed as a page. Deleting must still carry it over, so the file has
    // to be taken as bytes and not loaded and saved again.
    QVERIFY(VqTestFiles::writeFile(unreadablePage, unreadable));

    QVERIFY(m_manager->deleteDocumentScenes(m_document, {1, 3}));

    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), (QList<int>{0, 2, 4}));
    const VqDocumentFolderTree *tree = m_manager->documentTreeModel();
    const std::shared_ptr<VqDocumentProxy> trash = tree->proxyForIndex(tree->index(0, 0, tree->trashIndex()));
    QVERIFY(trash);
    QCOMPARE(trash->pageCount(), 2);
    VqPersistenceManager::destroy(); // lets the writer finish the trash pages
    // The trash pages follow the request {1, 3}: the unreadable file becomes page 0, byte for
    // byte, and the former page 3 becomes page 1.
    QCOMPARE(VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(trash->persistencePath(), 0)), unreadable);
    // Page 1 is loaded by itself because page 0 does not parse. Its width is the marker base plus
    // 3, which proves it is the former page 3.
    const std::shared_ptr<VqGraphicsScene> readablePage = VqSvgSubsetAdaptor::loadScene(trash, 1);
    QVERIFY(readablePage);
    QCOMPARE(readablePage->nominalSize().width(), VqMarkedPages::markerWidth + 3);
    QCOMPARE(pageFilesIn(trash->persistencePath()), expectedPageFiles(2));
}

void tst_VqPersistenceManagerPages::deleteDocumentScenes_copiesOnlyItemFilesInsideTheDocument_data()
{
    QTest::addColumn<bool>("imagesLinkedOutside");
    QTest::newRow("pictures inside the document") << false;
    QTest::newRow("pictures folder linked outside") << true;
}

void tst_VqPersistenceManagerPages::deleteDocumentScenes_copiesOnlyItemFilesInsideTheDocument()
{
    QFETCH(bool, imagesLinkedOutside);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString images = m_document->persistencePath() + QStringLiteral("/images");
    const QString imagesFolder = imagesLinkedOutside ? outside.path() : images;
    // In the linked row the document's images folder is a symbolic link to a temporary folder. The
    // path looks as if it were inside the document, but the file it leads to is not.
    QVERIFY(imagesLinkedOutside ? QFile::link(outside.path(), images) : QDir().mkpath(images));
    const QString identifier = VqAssetPageFiles::newIdentifier();
    const QString pictureName = identifier + QStringLiteral(".svg");
    QVERIFY(VqTestFiles::writeFile(imagesFolder + QLatin1Char('/') + pictureName,
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"));
    // The reference leaves out the first character of the identifier and takes the 36 after it,
    // the length of a uuid without braces, while the file name uses the identifier whole.
    QVERIFY(VqAssetPageFiles::writePage(
        m_document->persistencePath(), 1,
        QStringLiteral("<image xlink:href=\"images/%1\" x=\"0\" y=\"0\" width=\"4\" height=\"4\" vq:uuid=\"%2\"/>")
            .arg(pictureName, identifier.mid(1, 36))));
    // The refusal is a warning that init would turn into a failure, so it is announced here, in
    // the linked row alone: Qt Test also fails a case whose expected message never comes. The name
    // is escaped because it may hold characters special to a regular expression.
    if (imagesLinkedOutside) {
        const QString reference = QStringLiteral("outside the document.*: images/") + QRegularExpression::escape(pictureName);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^refused file reference ") + reference));
    }

    QVERIFY(m_manager->deleteDocumentScenes(m_document, {1}));

    const VqDocumentFolderTree *tree = m_manager->documentTreeModel();
    const std::shared_ptr<VqDocumentProxy> trash = tree->proxyForIndex(tree->index(0, 0, tree->trashIndex()));
    QVERIFY(trash);
    // The picture is looked for as soon as the call returns, without destroying the manager first,
    // so copying item files must not be left to the writer queue.
    QCOMPARE(QFileInfo::exists(trash->persistencePath() + QStringLiteral("/images/") + pictureName),
             !imagesLinkedOutside);
    // The original picture stays where it was in both rows, whether or not it was copied.
    QVERIFY(QFileInfo::exists(imagesFolder + QLatin1Char('/') + pictureName));
}

void tst_VqPersistenceManagerPages::pageOperation_repositoryGone_stopsAndTellsTheUserOnce_data()
{
    QTest::addColumn<QString>("operation");
    // The names select the branch in the test. "save" has no comparison of its own there and falls
    // to the last else, so a new name without a branch would silently test saving.
    for (const char *operation : {"move", "delete", "duplicate", "copy", "create", "insert", "save", "watch"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

void tst_VqPersistenceManagerPages::pageOperation_repositoryGone_stopsAndTellsTheUserOnce()
{
    QFETCH(QString, operation);
    // Made while the folder still exists; the insert and save rows and the repeated save after the
    // operation need a page at hand once the repository is gone.
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(m_document, false);
    QVERIFY(QDir(pagesRepositoryPath()).removeRecursively());
    // Besides silencing the message this demands it: the case fails if the loss is never logged.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^document repository lost")));

    if (operation == QLatin1String("move"))
        m_manager->moveSceneToIndex(m_document, 0, 3);
    else if (operation == QLatin1String("delete"))
        QVERIFY(!m_manager->deleteDocumentScenes(m_document, {2, 0}));
    else if (operation == QLatin1String("duplicate"))
        m_manager->duplicateDocumentScene(m_document, 4);
    else if (operation == QLatin1String("copy"))
        m_manager->copyDocumentScene(m_document, 1, m_document, 3);
    else if (operation == QLatin1String("create"))
        QVERIFY(!m_manager->createDocumentSceneAt(m_document, 2, false));
    else if (operation == QLatin1String("insert"))
        m_manager->insertDocumentSceneAt(m_document, page, 2, true);
    else if (operation == QLatin1String("watch"))
        QVERIFY(QMetaObject::invokeMethod(m_manager, "documentRepositoryChanged",
                                          Q_ARG(QString, pagesRepositoryPath())));
    else
        m_manager->persistDocumentScene(m_document, page, 2, false, true);
    // The quit asked for saves the open page and the watch reports the folder again.
    m_manager->persistDocumentScene(m_document, page, 2, false, true);
    // Invoked by name, the slot runs at once in this thread, so the case need not wait for the
    // file system to report the loss.
    QVERIFY(QMetaObject::invokeMethod(m_manager, "documentRepositoryChanged", Q_ARG(QString, pagesRepositoryPath())));

    QCOMPARE(m_document->pageCount(), 5);
    // No save may bring the folder back. A repository created anew for one page would look like an
    // empty but healthy one.
    QVERIFY(!QFileInfo::exists(pagesRepositoryPath()));
    const QList<VqTestRepositoryContext::AskedBox> asked = m_repository->askedBoxes();
    // The loss is met by the operation, the repeated save and the repeated watch report, yet a
    // single box is shown.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().title, QStringLiteral("Document Repository Loss"));
}

void tst_VqPersistenceManagerPages::duplicateDocumentScene_lastPage_appendsACopyWithANewUuid()
{
    // The last page is the boundary case: the copy goes to index 5, one past the last existing
    // page, with nothing behind it to renumber.
    m_manager->duplicateDocumentScene(m_document, 4);

    QCOMPARE(m_document->pageCount(), 6);
    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), (QList<int>{0, 1, 2, 3, 4, 4}));
    const QList<QUuid> uuids = pageUuidsOnDisk(m_document);
    // A set drops duplicates, so a size of 6 means that all six uuids differ and the copy did not
    // keep its source's.
    QCOMPARE(QSet<QUuid>(uuids.cbegin(), uuids.cend()).size(), 6);
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(6));
}

void tst_VqPersistenceManagerPages::duplicateDocumentScene_mediaCopyNamesItsOwnFile()
{
    const QString tone = m_document->persistencePath() + QStringLiteral("/audios/tone.wav");
    QVERIFY(VqTestMedia::writeToneWav(tone));
    // Loaded and saved through the adaptor, past the manager, so the clip is in the page file
    // before the manager is asked to duplicate it.
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(m_document, 4);
    QVERIFY(page->addMedia(QUrl::fromLocalFile(tone), false, QPointF()));
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, page, 4));

    m_manager->duplicateDocumentScene(m_document, 4);

    const std::shared_ptr<VqGraphicsScene> copy = VqSvgSubsetAdaptor::loadScene(m_document, 5);
    const QList<QGraphicsItem *> items = copy->items();
    // The cast result serves as the predicate: a null pointer counts as false, so the search stops
    // at the first media item.
    const auto media = std::find_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return dynamic_cast<const VqGraphicsMediaItem *>(item);
    });
    QVERIFY(media != items.cend());
    const QString copiedFile = dynamic_cast<const VqGraphicsMediaItem *>(*media)->mediaFileUrl().toLocalFile();
    // A shared file would tie the pages together, as removing the clip from one could take it from
    // the other. The copy therefore has to name another file, and both files have to exist.
    QVERIFY(copiedFile != tone);
    QVERIFY(QFileInfo(copiedFile).isFile());
    QVERIFY(QFileInfo(tone).isFile());
}

void tst_VqPersistenceManagerPages::duplicateDocumentScene_widgetCopyHasItsOwnPackageAndSnapshot()
{
    QTemporaryDir library;
    QVERIFY(library.isValid());
    // The package lies outside the document, so the files checked further down can be there only
    // if adding and saving the widget brought them in.
    const QString libraryPackage = library.filePath(QStringLiteral("clock.wgt"));
    QVERIFY(writeWidgetPackage(libraryPackage));
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(m_document, 4);
    auto *widget =
        static_cast<VqGraphicsWidgetItem *>(page->addW3CWidget(QUrl::fromLocalFile(libraryPackage), QPointF()));
    QVERIFY(widget);
    QImage snapshot(200, 150, QImage::Format_ARGB32);
    // A plain red picture marks this snapshot; finding red in the copy's file shows that it was
    // copied and not drawn anew.
    snapshot.fill(Qt::red);
    widget->setSnapshot(snapshot, false);
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, page, 4));
    const QString folder = m_document->persistencePath();

    m_manager->duplicateDocumentScene(m_document, 4);

    const std::shared_ptr<VqGraphicsScene> source = VqSvgSubsetAdaptor::loadScene(m_document, 4);
    const std::shared_ptr<VqGraphicsScene> copy = VqSvgSubsetAdaptor::loadScene(m_document, 5);
    QVERIFY(onlyWidget(*source) && onlyWidget(*copy));
    const QUuid sourceUuid = onlyWidget(*source)->uuid();
    const QUuid copyUuid = onlyWidget(*copy)->uuid();
    // Saving and loading keep the widget's uuid, which is what makes it usable for finding the
    // source's files. The copy needs a new one, or both widgets would share the same two paths.
    QCOMPARE(sourceUuid, widget->uuid());
    QVERIFY(copyUuid != sourceUuid);
    QCOMPARE(onlyWidget(*copy)->packageFolder(), QFileInfo(widgetFiles(folder, copyUuid).first()).path());
    for (const QString &file : widgetFiles(folder, sourceUuid) + widgetFiles(folder, copyUuid))
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    QCOMPARE(QImage(widgetFiles(folder, copyUuid).last()).pixelColor(0, 0), QColor(Qt::red));

    // Deleting the source's files is the real test of separation: its config.xml and snapshot must
    // go, while those under the copy's uuid remain.
    onlyWidget(*source)->deleteSourceFile(folder);

    for (const QString &file : widgetFiles(folder, sourceUuid))
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    for (const QString &file : widgetFiles(folder, copyUuid))
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
}

void tst_VqPersistenceManagerPages::reassignDocumentScenes_movesCachedPagesToTheNewRecord()
{
    const std::shared_ptr<VqGraphicsScene> page = m_manager->loadDocumentScene(m_document, 1, false);
    QVERIFY(page);
    const std::shared_ptr<VqDocumentProxy> reopened
        = VqPageTestEnvironment::makeDocument(m_document->persistencePath());
    // The second proxy stands for the same folder but does not come from the tree, so its page
    // count is set by hand.
    reopened->setPageCount(5);

    // The new record comes first and the old one second; swapped, the pages would be moved away
    // from the record that is to keep them.
    m_manager->reassignDocumentScenes(reopened, m_document);

    QVERIFY(!m_manager->isSceneCached(m_document, 1));
    // The same scene object has to come back, not a page loaded again from its file, as unsaved
    // changes would be lost that way. The scene's own document pointer has to follow as well.
    QCOMPARE(m_manager->cachedDocumentScene(reopened, 1), page);
    QCOMPARE(page->document(), reopened);
}

void tst_VqPersistenceManagerPages::copyDocumentScene_withinOneDocument_onlyBehindTheSource_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<int>>("pages");
    // The copy lands at the target index and pushes the rest back: page 1 put in at index 3 of 0,
    // 1, 2, 3, 4 gives 0, 1, 2, 1, 3, 4.
    QTest::newRow("second to fourth") << 1 << 3 << QList<int>{0, 1, 2, 1, 3, 4};
    // A target in front of the source is turned down without a change: no page file is added and
    // the count stays at 5.
    QTest::newRow("fourth to second, refused") << 3 << 1 << QList<int>{0, 1, 2, 3, 4};
}

void tst_VqPersistenceManagerPages::copyDocumentScene_withinOneDocument_onlyBehindTheSource()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, pages);

    m_manager->copyDocumentScene(m_document, from, m_document, to);

    QCOMPARE(VqMarkedPages::pagesOnDisk(m_document), pages);
    const QList<QUuid> uuids = pageUuidsOnDisk(m_document);
    QCOMPARE(QSet<QUuid>(uuids.cbegin(), uuids.cend()).size(), int(pages.size()));
    QCOMPARE(m_document->pageCount(), int(pages.size()));
    QCOMPARE(pageFilesIn(m_document->persistencePath()), expectedPageFiles(int(pages.size())));
}

void tst_VqPersistenceManagerPages::copyDocumentScene_appendsPagesOfAnotherDocument()
{
    const std::shared_ptr<VqDocumentProxy> target = writePagedDocument(QStringLiteral("target"), 3);
    QVERIFY(target);
    // Taken before the deletion below, which keeps these two pages; the copies are compared with
    // them at the end.
    const QList<QUuid> sourceUuids = pageUuidsOnDisk(m_document).mid(0, 2);
    QVERIFY(m_manager->deleteDocumentScenes(m_document, {4, 3, 2}));

    // Characters 4 to 6 of a name are its number, so page001.svg gives 1. The target's page count
    // is read again in each round, which appends the copies at index 3 and then 4.
    for (const QString &pageFile : VqPersistenceManager::pageFileNames(m_document->persistencePath()))
        m_manager->copyDocumentScene(m_document, pageFile.mid(4, 3).toInt(), target, target->pageCount());

    QCOMPARE(target->pageCount(), 5);
    QCOMPARE(VqMarkedPages::pagesOnDisk(target), (QList<int>{0, 1, 2, 0, 1}));
    QCOMPARE(pageFilesIn(target->persistencePath()), expectedPageFiles(5));
    const QList<QUuid> targetUuids = pageUuidsOnDisk(target);
    QCOMPARE(QSet<QUuid>(targetUuids.cbegin(), targetUuids.cend()).size(), 5);
    // Uniqueness within the target would not show a uuid carried over from the other document, so
    // the two source uuids are looked for separately.
    QVERIFY(!targetUuids.contains(sourceUuids.at(0)) && !targetUuids.contains(sourceUuids.at(1)));
}

void tst_VqPersistenceManagerPages::persistDocumentScene_unwritableFile_keepsPageModifiedAndTellsTheUser_data()
{
    QTest::addColumn<bool>("forceImmediateSaving");
    QTest::newRow("written now") << true;
    QTest::newRow("queued for the writer") << false;
}

void tst_VqPersistenceManagerPages::persistDocumentScene_unwritableFile_keepsPageModifiedAndTellsTheUser()
{
    QFETCH(bool, forceImmediateSaving);
    const std::shared_ptr<VqGraphicsScene> page = m_manager->loadDocumentScene(m_document, 1, false);
    QVERIFY(page);
    // Tests run as root, which may write anywhere: a folder stands in the page file's way.
    const QString pagePath = VqSvgSubsetAdaptor::pageFilePath(m_document->persistencePath(), 1);
    QVERIFY(QFile::remove(pagePath) && QDir().mkpath(pagePath));
    page->setModified(true);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^cannot open .*page001\\.svg for writing")));
    // When queued, the failure is logged twice, by the failed open and by the writer thread.
    // Written now, the second message never comes, and expecting it would fail the row.
    if (!forceImmediateSaving)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^An error occured in the peristence thread ")));

    m_manager->persistDocumentScene(m_document, page, 1, false, forceImmediateSaving);

    // A queued write fails later and in another thread. These checks keep the event loop running
    // until the result has come back, instead of looking once.
    QTRY_VERIFY_WITH_TIMEOUT(page->isModified(), pageWriteWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_repository->lastMessage().contains(pagePath), pageWriteWaitMs);
    // The obstacle must still be a folder: saving may not clear away what stands at the page's
    // path.
    QVERIFY(QFileInfo(pagePath).isDir());
}

void tst_VqPersistenceManagerPages::persistDocumentScene_pausedClip_keepsItsPosition_data()
{
    QTest::addColumn<bool>("forceImmediateSaving");
    QTest::newRow("written now") << true;
    QTest::newRow("queued for the writer") << false;
}

// The writer works on a copy of the page whose player is new: the copy still
// writes where the clip was paused.
void tst_VqPersistenceManagerPages::persistDocumentScene_pausedClip_keepsItsPosition()
{
    QFETCH(bool, forceImmediateSaving);
    const QString clipPath = m_document->persistencePath() + QStringLiteral("/videos/clip.y4m");
    QVERIFY(VqTestMedia::writeY4mClip(clipPath));
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(m_document, 1);
    // 500 is well away from the start, so a new player's position of 0 cannot pass for the saved
    // one.
    VqGraphicsMediaItem *clip = clipPausedAt(*page, clipPath, 500);
    QVERIFY(clip);

    m_manager->persistDocumentScene(m_document, page, 1, false, forceImmediateSaving);
    VqPersistenceManager::destroy(); // the worker writes every queued page before it ends
    m_manager = nullptr;

    const QByteArray file = VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(m_document->persistencePath(), 1));
    // The position is written as a plain number next to a path relative to the document folder, so
    // both are checked as one piece of text.
    QVERIFY2(file.contains("vq:position=\"500\" xlink:href=\"videos/clip.y4m\""), file.constData());
    // Saving must leave the open page alone: its clip is still paused after either way of writing.
    QVERIFY(clip->isPaused());
    clip->stop();
}

void tst_VqPersistenceManagerPages::loadDocumentScene_keepsAtMostPageCacheSizePages()
{
    // Set before the first load, so the limit holds for all four pages loaded below.
    VqSettings::instance()->appPageCacheSize->set(3);

    for (int page = 0; page < 4; ++page)
        QVERIFY(m_manager->loadDocumentScene(m_document, page, false));

    const QList<bool> cached{m_manager->isSceneCached(m_document, 0), m_manager->isSceneCached(m_document, 1),
                             m_manager->isSceneCached(m_document, 2), m_manager->isSceneCached(m_document, 3)};
    // Four pages are loaded with room for three: loading page 3 pushes out page 0, the one loaded
    // longest ago, and the other three stay cached.
    QCOMPARE(cached, (QList<bool>{false, true, true, true}));
}

void tst_VqPersistenceManagerPages::persistDocumentScene_unchangedPage_keepsItsUuid_data()
{
    QTest::addColumn<bool>("forceImmediateSaving");
    QTest::newRow("written now") << true;
    QTest::newRow("queued for the writer") << false;
}

void tst_VqPersistenceManagerPages::persistDocumentScene_unchangedPage_keepsItsUuid()
{
    QFETCH(bool, forceImmediateSaving);
    // Read from disk before the page is loaded, so a new uuid given on loading would show up as
    // well as one given on saving.
    const QList<QUuid> uuids = pageUuidsOnDisk(m_document);
    const std::shared_ptr<VqGraphicsScene> page = m_manager->loadDocumentScene(m_document, 1, true);
    QVERIFY(page);

    m_manager->persistDocumentScene(m_document, page, 1, false, forceImmediateSaving);
    VqPersistenceManager::destroy(); // lets the writer finish

    // Both sides are compared: the open page and the files have to agree on the old uuid, and the
    // other four pages must not have changed theirs.
    QCOMPARE(page->uuid(), uuids.at(1));
    QCOMPARE(pageUuidsOnDisk(m_document), uuids);
}

VQ_TEST_CLASS(tst_VqPersistenceManagerPages)
#include "tst_VqPersistenceManagerPages.moc"
