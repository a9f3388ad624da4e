// The documents tree's changes as the repository's metadata files show them.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QTest>

#include <memory>

namespace VqDocumentTreeOnDiskTest {
VqDocumentTreeModel *tree()
{
    return VqDocumentTreeModel::repositoryTree();
}

// Removes the folder with all it holds and makes it again, empty. A failed removal skips mkpath
// and gives false.
bool clearRepository()
{
    QDir repository(VqSettings::userDocumentDirectory());
    return repository.removeRecursively() && QDir().mkpath(repository.path());
}

// The record a new start would read from the document's folder.
std::shared_ptr<VqDocumentProxy> reread(const std::shared_ptr<VqDocumentProxy> &document)
{
    // Only the path is taken over from document, so a change made in memory alone does not show in
    // the result.
    return std::make_shared<VqDocumentProxy>(document->persistencePath());
}
} // namespace VqDocumentTreeOnDiskTest

using namespace VqDocumentTreeOnDiskTest;

// Each test changes documents through the shared tree and the persistence manager, then compares
// what a second record reads from the same folder.
class tst_VqDocumentTreeOnDisk final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void renameFolder_rewritesSubjectBelowIt();
    void duplicateInPlace_addsNumberAndNewFolder();
};

void tst_VqDocumentTreeOnDisk::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(clearRepository());
}

void tst_VqDocumentTreeOnDisk::cleanup()
{
    // Comes before the clearing: writes still queued go out now and cannot put files back into the
    // emptied repository.
    VqPersistenceManager::destroy();
    // The other tests of this program scan the repository: they find nothing of these.
    QVERIFY(clearRepository());
}

void tst_VqDocumentTreeOnDisk::renameFolder_rewritesSubjectBelowIt()
{
    const auto document = VqPersistenceManager::instance()->createDocument("MyDocuments/A/S", "Lesson");
    QVERIFY(document);

    // Renames the upper folder, not the one holding the document, so the middle of the path has to
    // change: MyDocuments/A/S becomes MyDocuments/B/S.
    QVERIFY(tree()->setData(tree()->findOrCreateFolder("A"), "B"));
    VqPersistenceManager::destroy(); // writes what is queued

    QCOMPARE(reread(document)->groupName(), QStringLiteral("MyDocuments/B/S"));
    QCOMPARE(reread(document)->name(), QStringLiteral("Lesson"));
}

void tst_VqDocumentTreeOnDisk::duplicateInPlace_addsNumberAndNewFolder()
{
    const auto document = VqPersistenceManager::instance()->createDocument("Maths", "Lesson");
    QVERIFY(document);
    const QModelIndex original = tree()->indexForProxy(document);
    const QStringList foldersBefore = VqTestFiles::namesIn(VqSettings::userDocumentDirectory());

    // A persistent index follows its row if the model moves it later.
    const QPersistentModelIndex copy
        = tree()->copySubtree(original, original.parent(), VqDocumentTreeModel::CopyMode::DuplicateDocuments);

    QVERIFY(copy.isValid());
    const std::shared_ptr<VqDocumentProxy> duplicate = tree()->proxyForIndex(copy);
    QCOMPARE(copy.data().toString(), QStringLiteral("Lesson 1"));
    QVERIFY(duplicate->persistencePath() != document->persistencePath());
    QCOMPARE(VqTestFiles::namesIn(VqSettings::userDocumentDirectory()).size(), foldersBefore.size() + 1);
    // Read before the manager is destroyed, so the duplicate's update date must already be on disk
    // when copySubtree returns.
    QVERIFY(reread(duplicate)->allMetaData().contains(VqSettings::documentUpdatedAtKey));
    VqPersistenceManager::destroy();
    // The original is named Lesson too; in the same folder its duplicate gets the number 1.
    QCOMPARE(reread(duplicate)->name(), QStringLiteral("Lesson 1"));
    QCOMPARE(reread(duplicate)->groupName(), QStringLiteral("MyDocuments/Maths"));
}

VQ_TEST_CLASS(tst_VqDocumentTreeOnDisk)
#include "tst_VqDocumentTreeOnDisk.moc"
