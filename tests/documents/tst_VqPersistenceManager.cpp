// The document repository: the start-up scan, the folder tree file, name
// clashes without the documents view, new document folders and the loss of
// the repository folder.
#include "document/VqRepositoryDocuments.h"
#include "support/VqPipeRelease.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRepositoryContext.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "document/VqDocumentFolderTree.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QSignalSpy>
#include <QTest>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <memory>

using VqRepositoryDocuments::documentNamesIn;
using VqRepositoryDocuments::emptyRepository;
using VqRepositoryDocuments::repositoryFolders;
using VqRepositoryDocuments::repositoryPath;
using VqRepositoryDocuments::writeRepositoryDocument;

namespace {
// The scan lists folders by modification time; minutesAgo sets it apart from the others.
void setFolderAge(const QString &folderName, int minutesAgo)
{
    // encodeName turns the QString into the bytes the platform uses for file names, so the path
    // names the same folder that Qt wrote.
    const std::filesystem::path folder(QFile::encodeName(repositoryPath() + QLatin1Char('/') + folderName).toStdString());
    // Writing into a folder can renew its modification time, so call this after the folder's files
    // are written. Explicit times keep folders made within the same instant from tying.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now()
                                                 - std::chrono::minutes(minutesAgo));
}

// Every folder of the tree as its path from the top, depth first.
QStringList folderPaths(const VqDocumentFolderTree *tree, const QModelIndex &parent = QModelIndex(),
                        const QString &parentPath = QString())
{
    // A row that is not a folder is skipped together with anything below it, so documents do not
    // appear in the result. A folder's path comes before the paths of its subfolders.
    QStringList paths;
    for (int row = 0; row < tree->rowCount(parent); ++row) {
        const QModelIndex child = tree->index(row, 0, parent);
        if (!tree->isFolder(child))
            continue;
        // The row number indexes the name list, so childNames must give one name per row in row
        // order, documents included.
        const QString path = parentPath + tree->childNames(parent, false).at(row);
        paths << path << folderPaths(tree, child, path + QLatin1Char('/'));
    }
    return paths;
}

// Returns the first progress dialog among the top-level widgets, or null if there is none. Hidden
// windows are in that list too, so a dialog that the scan has closed but not destroyed is still
// found.
QProgressDialog *scanProgressDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<QProgressDialog *>(window))
            return dialog;
    }
    return nullptr;
}
} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for its namesake.
// QTest runs init() and cleanup() around each row, so every row starts with an emptied repository
// and has to bring up the manager itself. The manager is created by the first instance() or
// repositoryTree() call, and files meant for the scan must be on disk before that.
class tst_VqPersistenceManager final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void scan_showsFolderCountAndClosesItsProgress_data();
    void scan_showsFolderCountAndClosesItsProgress();
    void scan_filesDocumentsInFolderOrder();
    void scan_namesDocumentsWithoutNameOrPages_data();
    void scan_namesDocumentsWithoutNameOrPages();
    void scan_filesDocumentsBySubject();
    void scan_warnsOfABrokenDocumentOnTheGuiThread();
    void scan_pipeForAFile_neitherWaitsNorLosesTheDocument_data();
    void scan_pipeForAFile_neitherWaitsNorLosesTheDocument();
    void instance_askedForDuringItsScan_isTheSameManager();
    void saveFolderTree_writesFoldersOnly();
    void folderTree_readsBackAfterRestart();
    void folderTree_unknownTopFolderLandsInMyDocuments();
    void folderTree_truncatedFileChangesNothing();
    void folderTree_largeTreeReadsBack_data();
    void folderTree_largeTreeReadsBack();
    void nameClash_withoutDocumentsView_takesNextFreeName();
    void generateUniqueDocumentPath_neverReturnsExistingFolder();
    void repositoryLoss_warnsAndChangesNothingOnDisk();
    void persistDocumentMetadata_isOnDiskNowOrOnceTheManagerIsGone_data();
    void persistDocumentMetadata_isOnDiskNowOrOnceTheManagerIsGone();
};

void tst_VqPersistenceManager::init()
{
    // QTest drops this pattern after each test function, so it is set here again. A warning that
    // matches fails the test unless ignoreMessage has announced it beforehand, and an announced
    // message that does not arrive fails it as well.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(emptyRepository());
}

void tst_VqPersistenceManager::cleanup()
{
    // Some tests have already destroyed the manager themselves, so destroy() must accept being
    // called when no manager is left. Without it the next test would get this one's tree instead
    // of a fresh scan.
    VqPersistenceManager::destroy();
}

void tst_VqPersistenceManager::scan_showsFolderCountAndClosesItsProgress_data()
{
    QTest::addColumn<int>("folderCount");
    QTest::newRow("empty repository") << 0;
    QTest::newRow("three documents") << 3;
}

void tst_VqPersistenceManager::scan_showsFolderCountAndClosesItsProgress()
{
    QFETCH(int, folderCount);
    for (int number = 0; number < folderCount; ++number)
        QVERIFY(writeRepositoryDocument(QStringLiteral("document %1").arg(number), QStringLiteral("D%1").arg(number)));
    // Neither a hidden folder nor a file is a document.
    QVERIFY(writeRepositoryDocument(QStringLiteral(".hidden"), QStringLiteral("Hidden")));
    // With three documents the repository now holds five entries, yet the label must say 3.
    QVERIFY(VqTestFiles::writeFile(repositoryPath() + QStringLiteral("/notes.txt"), "notes"));

    // The first request for the tree runs the scan, which has to be complete when the call
    // returns: the checks below do not wait for anything.
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();

    const QProgressDialog *progress = scanProgressDialog();
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QStringLiteral("Retrieving all your documents (found : %1)").arg(folderCount));
    // The dialog still exists after the scan but must no longer be on screen.
    QVERIFY(!progress->isVisible());
    QCOMPARE(tree->childNames(QModelIndex(), false), (QStringList{"MyDocuments", "_Trash:"}));
    // Documents written without a subject land directly in "MyDocuments", so its row count equals
    // the folder count.
    QCOMPARE(tree->rowCount(tree->myDocumentsIndex()), folderCount);
}

// The ages are 10, 9, 8 and 7 minutes for c, a, d and b, so the oldest comes first. That order
// differs from both the folder names' and the document names' alphabetical order, so neither sort
// could pass by accident.
void tst_VqPersistenceManager::scan_filesDocumentsInFolderOrder()
{
    const QStringList folders{"c", "a", "d", "b"};
    const QStringList names{"Same", "Other", "Same", "Last"};
    for (int i = 0; i < folders.size(); ++i) {
        QVERIFY(writeRepositoryDocument(folders.at(i), names.at(i)));
        setFolderAge(folders.at(i), 10 - i);
    }

    // "Same" has to appear twice: the scan keeps clashing names as they are, unlike
    // createDocumentProxies in the name clash test.
    QCOMPARE(documentNamesIn(QString()), names);
}

void tst_VqPersistenceManager::scan_namesDocumentsWithoutNameOrPages_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QStringList>("expectedWarnings");

    // The folder on disk is called "... 10-11-12.345"; the name shown to the user drops the
    // milliseconds.
    const QString folderPart = QStringLiteral("Veltro Document 2024-05-06 10-11-12");
    const QString noName = QStringLiteral("Could not find a document name: ");
    const QString noPages = QStringLiteral("No pages found - ");
    QTest::newRow("named with pages") << "Maths" << "4.8.0" << 2 << "Maths" << QStringList();
    QTest::newRow("no name") << "" << "4.8.0" << 1 << "Retrieved - " + folderPart << QStringList{noName};
    // A document without pages counts as broken when its version is 4.8.0 or absent. With 4.9.0,
    // in the last row, the same page count of 0 is accepted: the title stays and no warning is
    // given.
    QTest::newRow("no pages, version 4.8.0") << "Maths" << "4.8.0" << 0 << "Broken - " + folderPart
                                             << QStringList{noPages};
    QTest::newRow("no pages, no version") << "Maths" << QString() << 0 << "Broken - " + folderPart
                                          << QStringList{noPages};
    // Both faults are warned of, but the "Broken" prefix wins over "Retrieved" in the name.
    QTest::newRow("no name, no pages") << "" << "4.8.0" << 0 << "Broken - " + folderPart
                                       << QStringList{noName, noPages};
    QTest::newRow("no pages, version 4.9.0") << "Maths" << "4.9.0" << 0 << "Maths" << QStringList();
}

void tst_VqPersistenceManager::scan_namesDocumentsWithoutNameOrPages()
{
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(int, pageCount);
    QFETCH(QString, expectedName);
    QFETCH(QStringList, expectedWarnings);
    const QString folderName = QStringLiteral("Veltro Document 2024-05-06 10-11-12.345");
    QVERIFY(writeRepositoryDocument(folderName, title, version, pageCount));
    // The expectations must be in place before the scan starts. Each pattern also asks for the
    // folder name, so the warning has to say which document it means; escaping keeps the dot
    // before 345 literal.
    for (const QString &warning : std::as_const(expectedWarnings)) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning) + ".*"
                                                              + QRegularExpression::escape(folderName)));
    }

    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();

    QCOMPARE(tree->childNames(tree->myDocumentsIndex(), false), QStringList{expectedName});
    const std::shared_ptr<VqDocumentProxy> record = tree->proxyForIndex(tree->index(0, 0, tree->myDocumentsIndex()));
    QCOMPARE(record->pageCount(), pageCount);
    // Whatever name is displayed, the record must still point at the full folder name,
    // milliseconds included.
    QCOMPARE(record->persistencePath(), repositoryPath() + QLatin1Char('/') + folderName);
}

void tst_VqPersistenceManager::scan_filesDocumentsBySubject()
{
    QVERIFY(writeRepositoryDocument("one", "Algebra", "4.8.0", 1, "MyDocuments/Maths"));
    QVERIFY(writeRepositoryDocument("two", "Old", "4.8.0", 1, "_Trash:/Maths"));
    // A subject without a known top folder is taken as lying below "MyDocuments", and the trailing
    // slash adds no level: "Maths/" ends up in "MyDocuments/Maths" next to "Algebra".
    QVERIFY(writeRepositoryDocument("three", "Loose", "4.8.0", 1, "Maths/"));
    // The ages fix the order within the shared folder: "Algebra" at 3 minutes comes before "Loose"
    // at 1 minute.
    setFolderAge("one", 3);
    setFolderAge("two", 2);
    setFolderAge("three", 1);

    QCOMPARE(documentNamesIn("MyDocuments/Maths"), (QStringList{"Algebra", "Loose"}));
    QCOMPARE(documentNamesIn("_Trash:/Maths"), QStringList{"Old"});
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    QCOMPARE(tree->findDocumentByFolderName("three")->name(), QStringLiteral("Loose"));
    // The lookup by folder name leaves out documents in the trash, although "two" was filed there
    // just above.
    QVERIFY(!tree->findDocumentByFolderName("two"));
}

void tst_VqPersistenceManager::scan_warnsOfABrokenDocumentOnTheGuiThread()
{
    QVERIFY(writeRepositoryDocument(QStringLiteral("broken"), QStringLiteral("Maths"), QStringLiteral("4.8.0"), 0));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No pages found - .*/broken$")));
    // Qt takes the message handler as a plain function pointer, so the lambda cannot capture
    // anything and both variables have to be static.
    static QThread *warnedFrom = nullptr;
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (message.startsWith(QStringLiteral("No pages found - ")))
            warnedFrom = QThread::currentThread();
        // Passing the message on to the earlier handler lets QTest see it; otherwise the
        // ignoreMessage expectation above would count as not met.
        previous(type, context, message);
    });
    // The handler is put back even when a check below returns early, so later tests do not run
    // through it.
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previous); });

    VqPersistenceManager::instance();

    // The test itself runs on the GUI thread, so the current thread is the one to compare with. If
    // the warning had not come, warnedFrom would still be null and the comparison would fail.
    QCOMPARE(warnedFrom, QThread::currentThread());
}

void tst_VqPersistenceManager::scan_pipeForAFile_neitherWaitsNorLosesTheDocument_data()
{
    QTest::addColumn<QString>("pipe"); // relative to the repository
    QTest::addColumn<QString>("documentName");
    QTest::addColumn<QStringList>("warnings");
    // With its metadata unreadable, the document is kept under a name made from its folder. In the
    // next row only the folder tree file is unreadable, so the document keeps its own name.
    QTest::newRow("metadata.rdf") << "lesson/metadata.rdf" << "Retrieved - lesson"
                                  << QStringList{"^Cannot open file .*/lesson/metadata\\.rdf for reading: not a regular file$",
                                                 "^Could not find a document name: .*/lesson$"};
    QTest::newRow("folders.xml") << "folders.xml" << "Fractions"
                                 << QStringList{"^Error reading .*/folders\\.xml \nError: not a regular file$"};
}

void tst_VqPersistenceManager::scan_pipeForAFile_neitherWaitsNorLosesTheDocument()
{
    QFETCH(QString, pipe);
    QFETCH(QString, documentName);
    QFETCH(QStringList, warnings);
    QVERIFY(writeRepositoryDocument(QStringLiteral("lesson"), QStringLiteral("Fractions")));
    const QString path = repositoryPath() + QLatin1Char('/') + pipe;
    // "metadata.rdf" was written with the document and is removed here. "folders.xml" does not
    // exist yet, so remove() returns false and the second condition lets the row go on.
    QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
    QVERIFY(VqTestFiles::makeNotABoundedFile(path, VqTestFiles::NotABoundedFile::Pipe, 0));
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    // Opening a pipe for reading normally blocks until someone opens it for writing. The release
    // object must exist before the scan so that finish() can tell afterwards whether the scan was
    // stuck on the pipe.
    VqPipeRelease release(path);

    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();

    QVERIFY2(!release.finish(), "the start waited for a writer");
    // An unreadable folder tree file leaves just the two standard top folders.
    QCOMPARE(folderPaths(tree), (QStringList{"MyDocuments", "_Trash:"}));
    QCOMPARE(tree->childNames(tree->myDocumentsIndex(), false), QStringList{documentName});
}

void tst_VqPersistenceManager::instance_askedForDuringItsScan_isTheSameManager()
{
    // Queued before the first call: the scan's progress dialog runs it.
    VqPersistenceManager *askedDuringScan = nullptr;
    // The queued call runs when events are processed, that is, inside the instance() call below
    // while the manager is still being set up. If the scan processed no events, askedDuringScan
    // would stay null and the comparison would fail.
    QMetaObject::invokeMethod(
        qApp, [&askedDuringScan] { askedDuringScan = VqPersistenceManager::instance(); }, Qt::QueuedConnection);

    VqPersistenceManager *manager = VqPersistenceManager::instance();

    QCOMPARE(askedDuringScan, manager);
}

void tst_VqPersistenceManager::saveFolderTree_writesFoldersOnly()
{
    // The subject alone creates "Lessons/Maths" during the scan, and the document inside it must
    // not show up in the file.
    QVERIFY(writeRepositoryDocument("document", "Algebra", "4.8.0", 1, "Lessons/Maths"));
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    manager->documentTreeModel()->findOrCreateFolder("Art"); // folders keep their names' order
    manager->documentTreeModel()->findOrCreateFolder("_Trash:/Old/Older");

    manager->saveFolderTree();

    // The comparison is exact, so indentation, order and the short form of childless folders are
    // all part of the format. "Art" precedes "Lessons" although it was added later.
    QCOMPARE(QString::fromUtf8(VqTestFiles::readFile(repositoryPath() + "/folders.xml")),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<content>\n"
                            "    <folder name=\"MyDocuments\">\n"
                            "        <folder name=\"Art\"/>\n"
                            "        <folder name=\"Lessons\">\n"
                            "            <folder name=\"Maths\"/>\n"
                            "        </folder>\n"
                            "    </folder>\n"
                            "    <folder name=\"_Trash:\">\n"
                            "        <folder name=\"Old\">\n"
                            "            <folder name=\"Older\"/>\n"
                            "        </folder>\n"
                            "    </folder>\n"
                            "</content>\n"));
}

void tst_VqPersistenceManager::folderTree_readsBackAfterRestart()
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    for (const QString &path : {"Empty", "Lessons/Maths/Algebra", "Lessons/Art", "_Trash:/Old/Older", "Models/Quiz"})
        QVERIFY(manager->documentTreeModel()->findOrCreateFolder(path).isValid());
    // The paths are copied as strings because the manager's tree is not to be used once destroy()
    // has run.
    const QStringList before = folderPaths(manager->documentTreeModel());
    manager->saveFolderTree();
    VqPersistenceManager::destroy();

    const QStringList after = folderPaths(VqPersistenceManager::instance()->documentTreeModel());

    // Comparing whole lists checks the order as well as the presence of the folders. The lines
    // below guard against both lists lacking the same folder.
    QCOMPARE(after, before);
    QVERIFY(after.contains("MyDocuments/Empty"));
    QVERIFY(after.contains("_Trash:/Old/Older"));
    // "Models" is a known top folder, so it stays at the top instead of moving below
    // "MyDocuments".
    QVERIFY(after.contains("Models/Quiz"));
}

void tst_VqPersistenceManager::folderTree_unknownTopFolderLandsInMyDocuments()
{
    QVERIFY(VqTestFiles::writeFile(repositoryPath() + "/folders.xml",
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<content>\n"
                                   "    <folder name=\"Foo\">\n"
                                   "        <folder name=\"Bar\"/>\n"
                                   "    </folder>\n"
                                   "    <folder>\n"
                                   "        <folder name=\"Unnamed parent\"/>\n"
                                   "    </folder>\n"
                                   "    <other name=\"Other\"/>\n"
                                   "</content>\n"));

    const QStringList folders = folderPaths(VqPersistenceManager::instance()->documentTreeModel());

    // "Foo" moves below "MyDocuments" with its subfolder. The folder without a name is dropped
    // along with its child, and the element that is not a folder is ignored.
    QCOMPARE(folders, (QStringList{"MyDocuments", "MyDocuments/Foo", "MyDocuments/Foo/Bar", "_Trash:"}));
}

void tst_VqPersistenceManager::folderTree_truncatedFileChangesNothing()
{
    VqDocumentFolderTree *tree = VqPersistenceManager::instance()->documentTreeModel();
    QVERIFY(tree->findOrCreateFolder("Art").isValid());
    QVERIFY(tree->findOrCreateFolder("Lessons/Maths").isValid());
    VqPersistenceManager::instance()->saveFolderTree();
    VqPersistenceManager::destroy();
    const QString path = repositoryPath() + "/folders.xml";
    // The cut falls inside the name attribute of the "Maths" folder, so the parser has met "Art"
    // completely and "Lessons" partly before it fails.
    const QByteArray written = VqTestFiles::readFile(path);
    // Cut after "Art" and "Lessons" began: the file breaks off before their ends.
    QVERIFY(VqTestFiles::writeFile(path, written.left(written.indexOf("Maths"))));
    // This message is a debug message, so failOnWarning would not notice its absence; the
    // expectation makes it compulsory.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(
        "^Error reading content of  .*/folders.xml \nError: .* Line: \\d+ Column: \\d+$"));

    tree = VqPersistenceManager::instance()->documentTreeModel();

    // "Art" could have been read before the error, yet it must not appear: the file is applied as
    // a whole or not at all.
    QCOMPARE(folderPaths(tree), (QStringList{"MyDocuments", "_Trash:"}));
}

void tst_VqPersistenceManager::folderTree_largeTreeReadsBack_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("width");
    // The deep row strains recursion and searches from the top, the wide row walks along siblings.
    // They make 3,001 and 40,001 folders.
    QTest::newRow("3,000 nested folders") << 3000 << 1;
    QTest::newRow("40,000 sibling folders") << 1 << 40000;
}

// A chain of depth folders below "My documents" whose last one holds width
// folders, made in a scrambled order. Reading it back must cost time linear
// in the file: a search from the top for each folder or a walk along its
// siblings makes this test take minutes.
void tst_VqPersistenceManager::folderTree_largeTreeReadsBack()
{
    QFETCH(int, depth);
    QFETCH(int, width);
    VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    QStringList chain;
    for (int level = 0; level < depth; ++level)
        chain.append(QStringLiteral("Level %1").arg(level));
    const QModelIndex bottom = tree->findOrCreateFolder(chain.join(QLatin1Char('/')));
    QStringList siblings;
    // Padding to five digits makes the alphabetical order equal to the numerical one, so siblings
    // can serve as the expected order later: "Folder 00002" comes before "Folder 00010".
    for (int number = 0; number < width; ++number)
        siblings.append(QStringLiteral("Folder %1").arg(number, 5, 10, QLatin1Char('0')));
    // For width 40000 the picks run 0, 7919, 15838, 23757, 31676, 39595, then 47514 % 40000 =
    // 7514. Each folder is hit once as long as width is not a multiple of 7919.
    for (int number = 0; number < width; ++number) // 7919 is prime: each folder once
        QVERIFY(tree->addFolder(siblings.at(int(qint64(number) * 7919 % width)), bottom).isValid());
    VqPersistenceManager::instance()->saveFolderTree();
    VqPersistenceManager::destroy();

    tree = VqDocumentTreeModel::repositoryTree();

    // Going down one level at a time, each folder of the chain must have exactly one child, which
    // shows that nothing was duplicated or moved to another level.
    QModelIndex folder = tree->myDocumentsIndex();
    for (const QString &name : std::as_const(chain)) {
        QCOMPARE(tree->childNames(folder, false), QStringList{name});
        folder = tree->index(0, 0, folder);
    }
    QCOMPARE(tree->childNames(folder, false), siblings);
}

void tst_VqPersistenceManager::nameClash_withoutDocumentsView_takesNextFreeName()
{
    // The manager scans the still empty repository first, so the three documents reach the tree
    // through createDocumentProxies and not through the scan.
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    QVERIFY(writeRepositoryDocument("first", "Same", "4.8.0", 1, "Maths"));
    QVERIFY(writeRepositoryDocument("second", "Same", "4.8.0", 1, "Maths"));
    QVERIFY(writeRepositoryDocument("third", "Same", "4.8.0", 1, "Maths"));

    manager->createDocumentProxies(repositoryFolders({"first", "second", "third"}), true);

    // The first document keeps its name, and the others take the lowest free number in the order
    // in which the folders were passed.
    QCOMPARE(documentNamesIn("Maths"), (QStringList{"Same", "Same 1", "Same 2"}));
    // The names are read from disk while the manager is still alive, so the new names must have
    // been written by now and not just changed in the tree.
    const QStringList storedNames{VqMetadataDcSubsetAdaptor::load(repositoryPath() + "/first").value("Lesson").toString(),
                                  VqMetadataDcSubsetAdaptor::load(repositoryPath() + "/second").value("Lesson").toString(),
                                  VqMetadataDcSubsetAdaptor::load(repositoryPath() + "/third").value("Lesson").toString()};
    QCOMPARE(storedNames, (QStringList{"Same", "Same 1", "Same 2"}));
}

void tst_VqPersistenceManager::generateUniqueDocumentPath_neverReturnsExistingFolder()
{
    // The optional last part allows a counter after the milliseconds, as in "10-11-12.345-1", for
    // paths asked for within the same millisecond.
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(repositoryPath())
                                  + QStringLiteral("/Veltro Document \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.\\d{3}(-\\d+)?$"));

    for (int document = 0; document < 50; ++document) {
        const QString path = VqPersistenceManager::generateUniqueDocumentPath();
        QVERIFY2(form.match(path).hasMatch(), qPrintable(path));
        // mkdir() fails on a folder that exists, so a repeated path is caught right here. Creating
        // the folder also makes the name taken for the next round.
        QVERIFY2(QDir().mkdir(path), qPrintable(path));
    }

    QCOMPARE(QDir(repositoryPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 50);
}

void tst_VqPersistenceManager::repositoryLoss_warnsAndChangesNothingOnDisk()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // The manager is created while the repository still exists; the loss must happen under a
    // running manager.
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    const auto outsideDocument = std::make_shared<VqDocumentProxy>();
    // The document lies outside the repository, so its folder survives the removal below and shows
    // whether deleteDocument touched it.
    outsideDocument->setPersistencePath(elsewhere.path());
    VqTestRepositoryContext repository;
    QVERIFY(QDir(repositoryPath()).removeRecursively());
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("document repository lost"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^deleting dir with path: "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^repository gone, folder tree not saved"));

    QVERIFY(!manager->deleteDocument(outsideDocument));
    manager->saveFolderTree();

    QVERIFY(QFileInfo(elsewhere.path()).isDir());
    // Saving the folder tree must not bring the missing repository folder back.
    QVERIFY(!QFileInfo::exists(repositoryPath()));
    const QList<VqTestRepositoryContext::AskedBox> asked = repository.askedBoxes();
    // Two operations run into the loss, but the user is asked only once.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, VqTestRepositoryContext::BoxKind::Warning);
    QCOMPARE(asked.first().title, QStringLiteral("Document Repository Loss"));
    QVERIFY(asked.first().text.contains(QStringLiteral("'%1'").arg(QDir::toNativeSeparators(repositoryPath()))));
}

void tst_VqPersistenceManager::persistDocumentMetadata_isOnDiskNowOrOnceTheManagerIsGone_data()
{
    QTest::addColumn<bool>("forceImmediateSaving");
    QTest::newRow("written now") << true;
    QTest::newRow("queued for the writer") << false;
}

void tst_VqPersistenceManager::persistDocumentMetadata_isOnDiskNowOrOnceTheManagerIsGone()
{
    QFETCH(bool, forceImmediateSaving);
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    // The spy must be connected before the call, because an immediate save emits its signal before
    // returning.
    QSignalSpy changed(manager, &VqPersistenceManager::documentMetadataChanged);
    const auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(repositoryPath() + "/document");
    QVERIFY(QDir().mkpath(document->persistencePath()));
    document->setMetaData(VqSettings::documentNameKey, "Algebra");

    QCOMPARE(manager->persistDocumentMetadata(document, forceImmediateSaving), document);
    // A queued save has not announced anything yet at this point.
    QCOMPARE(changed.size(), forceImmediateSaving ? 1 : 0);
    // destroy() must finish the queued writes before it returns, since the file is read straight
    // afterwards. The document itself outlives the manager through the shared pointer.
    if (!forceImmediateSaving)
        VqPersistenceManager::destroy();

    QCOMPARE(VqMetadataDcSubsetAdaptor::load(document->persistencePath()).value("Lesson").toString(),
             QStringLiteral("Algebra"));
}

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included below
// it.
VQ_TEST_CLASS(tst_VqPersistenceManager)
#include "tst_VqPersistenceManager.moc"
