// Name clashes of documents arriving in the repository while the documents
// mode's view exists: the user is asked.
#include "document/VqRepositoryDocuments.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "document/VqDocumentFolderTree.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentController.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QMetaType>
#include <QTest>
#include <QVariant>

#include <memory>

using VqRepositoryDocuments::documentNamesIn;
using VqRepositoryDocuments::emptyRepository;
using VqRepositoryDocuments::repositoryFolders;
using VqRepositoryDocuments::repositoryPath;
using VqRepositoryDocuments::writeRepositoryDocument;

// Puts two documents of the same name into the repository, one before and one after the
// persistence manager starts, hands the second to the manager, and checks what the queued answer
// does to the names, the trash and the metadata on disk. The main window and the controller are
// made once and serve every row. The repository contents and the manager are fresh for each row,
// because init empties the folder and cleanup destroys the manager.
class tst_VqPersistenceManagerNameClash final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void nameClash_followsTheUsersAnswer_data();
    void nameClash_followsTheUsersAnswer();

private:
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    std::unique_ptr<VqDocumentController> m_documents;
};

void tst_VqPersistenceManagerNameClash::initTestCase()
{
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    m_documents = std::make_unique<VqDocumentController>(m_mainWindow->window());
    VqApplication::documentController = m_documents.get();
    // The documents window's tree started the manager; each case starts its own
    // after writing the documents that clash.
    VqPersistenceManager::destroy();
}

void tst_VqPersistenceManagerNameClash::cleanupTestCase()
{
    // The global pointer is cleared first so that it never names a destroyed controller; the
    // controller then goes before the window it was built on.
    VqApplication::documentController = nullptr;
    m_documents.reset();
    m_mainWindow.reset();
}

void tst_VqPersistenceManagerNameClash::init()
{
    // Qt Test drops these patterns after each test function, so they have to be set here and not
    // once in initTestCase.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(emptyRepository());
}

void tst_VqPersistenceManagerNameClash::cleanup()
{
    VqPersistenceManager::destroy();
}

void tst_VqPersistenceManagerNameClash::nameClash_followsTheUsersAnswer_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<QStringList>("expectedNames");
    QTest::addColumn<QStringList>("trashedNames");
    QTest::newRow("a new name") << QVariant("Renamed") << QStringList{"Same", "Renamed"} << QStringList{};
    QTest::newRow("the same name replaces, the earlier one goes to the trash")
        << QVariant("Same") << QStringList{"Same"} << QStringList{"Same"};
    // Cancel is a bool in the variant, not a string; the last comparison of the test tells it from
    // a typed name by that type.
    QTest::newRow("cancel") << QVariant(false) << QStringList{"Same"} << QStringList{};
}

void tst_VqPersistenceManagerNameClash::nameClash_followsTheUsersAnswer()
{
    QFETCH(QVariant, answer);
    QFETCH(QStringList, expectedNames);
    QFETCH(QStringList, trashedNames);
    // The order matters: this document is on disk when the manager starts, while the second one is
    // written afterwards and so reaches the manager as an arrival.
    QVERIFY(writeRepositoryDocument("existing", "Same"));
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    QVERIFY(writeRepositoryDocument("arrived", "Same"));
    VqAnswerProvider answers;
    answers.queueAnswers({answer});

    manager->createDocumentProxies(repositoryFolders({"arrived"}), true);

    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(documentNamesIn(QString()), expectedNames);
    const VqDocumentFolderTree *tree = manager->documentTreeModel();
    QCOMPARE(tree->childNames(tree->trashIndex(), false), trashedNames);
    // Nothing is deleted for good: both folders stay, the trashed one says so in its metadata.
    QCOMPARE(QDir(repositoryPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{"arrived", "existing"}));
    if (!trashedNames.isEmpty())
        QCOMPARE(VqMetadataDcSubsetAdaptor::load(repositoryPath() + "/existing").value("Subject").toString(),
                 VqSettings::trashedDocumentGroupNamePrefix);
    // A string answer ends up as the arrived document's name. After a cancel the file still says
    // "Same", so both folders carry that name on disk although the tree lists it once.
    QCOMPARE(VqMetadataDcSubsetAdaptor::load(repositoryPath() + "/arrived").value("Lesson"),
             answer.typeId() == QMetaType::QString ? answer : QVariant("Same"));
}

VQ_TEST_CLASS(tst_VqPersistenceManagerNameClash)
#include "tst_VqPersistenceManagerNameClash.moc"
