// The documents tree: its fixed folders, folder paths, documents and removal.
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"

#include "documents/VqDocumentTreeModel.h"

#include "foundation/VqSettings.h"

#include <QTest>
#include <QSignalSpy>

#include <memory>

namespace {
// The subject becomes the group name, which addDocument reads as a path of folders in the tree,
// for example Maths/Algebra. The folder is the place on disk; it is only text here and need not
// exist.
std::shared_ptr<VqDocumentProxy> treeDocument(const QString &name, const QString &subject,
                                              const QString &folder = QStringLiteral("/repository/document"))
{
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(folder);
    document->setMetaData(VqSettings::documentNameKey, name);
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    return document;
}

// The names from the top of the tree down to index.
QStringList treePath(const VqDocumentTreeModel &tree, QModelIndex index)
{
    // childNames gives the internal names, such as MyDocuments, where data() would give the
    // display text "My documents". The loop ends at the invalid index, which stands for the root,
    // so the root adds no name.
    QStringList names;
    for (; index.isValid(); index = index.parent())
        names.prepend(tree.childNames(index.parent(), false).at(index.row()));
    return names;
}
} // namespace

class tst_VqDocumentTreeModel final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void newTree_hasMyDocumentsAndTrash();
    void findOrCreateFolder_placesPaths_data();
    void findOrCreateFolder_placesPaths();
    void findOrCreateFolder_findsExistingFolderAgain();
    void addDocument_withoutNameAddsNothing();
    void childNames_prefixesFoldersOnRequest();
    void findDocumentByFolderName_searchesMyDocumentsOnly();
    void removeRow_dropsTheSubtree();

private:
    // Replaced by init before each test, so folders made in one test or data row do not show up in
    // the next.
    std::unique_ptr<VqDocumentTreeModel> m_tree;
};

void tst_VqDocumentTreeModel::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_tree = std::make_unique<VqDocumentTreeModel>();
}

void tst_VqDocumentTreeModel::newTree_hasMyDocumentsAndTrash()
{
    // The parentheses around the list keep the comma inside its braces from splitting the macro's
    // arguments.
    QCOMPARE(m_tree->childNames(QModelIndex(), false), (QStringList{"MyDocuments", "_Trash:"}));
    QCOMPARE(m_tree->myDocumentsIndex().data().toString(), QStringLiteral("My documents"));
    QCOMPARE(m_tree->trashIndex().data().toString(), QStringLiteral("Trash"));
    QCOMPARE(m_tree->trashIndex().row(), 1);
    QVERIFY(m_tree->isFolder(QModelIndex()));
    // A folder has no document, so its proxy is null.
    QVERIFY(!m_tree->proxyForIndex(m_tree->trashIndex()));
}

// A path lands under MyDocuments unless its first part is _Trash: or Models; Models is not there
// in a new tree and is made at the top level. Empty parts are skipped, and letter case counts, so
// mydocuments becomes an ordinary folder.
void tst_VqDocumentTreeModel::findOrCreateFolder_placesPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expectedPath");
    QTest::newRow("empty") << "" << QStringList{"MyDocuments"};
    QTest::newRow("slash and MyDocuments") << "/MyDocuments" << QStringList{"MyDocuments"};
    QTest::newRow("relative path") << "Maths/Algebra" << QStringList{"MyDocuments", "Maths", "Algebra"};
    QTest::newRow("empty parts") << "//Maths//Algebra/" << QStringList{"MyDocuments", "Maths", "Algebra"};
    QTest::newRow("in the trash") << "_Trash:/Old" << QStringList{"_Trash:", "Old"};
    QTest::newRow("models") << "Models/Quiz" << QStringList{"Models", "Quiz"};
    QTest::newRow("case differs from MyDocuments") << "mydocuments" << QStringList{"MyDocuments", "mydocuments"};
}

void tst_VqDocumentTreeModel::findOrCreateFolder_placesPaths()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expectedPath);

    const QModelIndex folder = m_tree->findOrCreateFolder(path);

    QCOMPARE(treePath(*m_tree, folder), expectedPath);
    QVERIFY(m_tree->isFolder(folder));
}

void tst_VqDocumentTreeModel::findOrCreateFolder_findsExistingFolderAgain()
{
    const QModelIndex created = m_tree->findOrCreateFolder("Maths/Algebra");
    // Started after the first call, so that it does not count the rows of creating the folders.
    // The second call names the same folder with MyDocuments spelled out.
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    QCOMPARE(m_tree->findOrCreateFolder("MyDocuments/Maths/Algebra"), created);
    QCOMPARE(inserted.count(), 0);
}

void tst_VqDocumentTreeModel::addDocument_withoutNameAddsNothing()
{
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    m_tree->addDocument(treeDocument(QString(), "Maths"));

    QCOMPARE(inserted.count(), 0);
    // Zero rows also means that no folder Maths was made for the rejected document.
    QCOMPARE(m_tree->rowCount(m_tree->myDocumentsIndex()), 0);
}

void tst_VqDocumentTreeModel::childNames_prefixesFoldersOnRequest()
{
    m_tree->findOrCreateFolder("Maths");
    // The group name MyDocuments puts the document directly there, beside the folder Maths and not
    // inside it. The two may share a name; the prefix tells them apart.
    const auto document = treeDocument("Maths", "MyDocuments");
    m_tree->addDocument(document);

    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), true), (QStringList{"folder - Maths", "Maths"}));
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), (QStringList{"Maths", "Maths"}));
    const QModelIndex documentIndex = m_tree->index(1, 0, m_tree->myDocumentsIndex());
    QCOMPARE(m_tree->proxyForIndex(documentIndex), document);
    QVERIFY(!m_tree->isFolder(documentIndex));
    QVERIFY(m_tree->childNames(documentIndex, true).isEmpty());
    // Maths is taken, so a number is added.
    QCOMPARE(m_tree->uniqueChildName("Maths", m_tree->myDocumentsIndex()), QStringLiteral("Maths 1"));
}

void tst_VqDocumentTreeModel::findDocumentByFolderName_searchesMyDocumentsOnly()
{
    const auto nested = treeDocument("Nested", "Maths/Algebra", "/repository/nested");
    m_tree->addDocument(nested);
    m_tree->addDocument(treeDocument("Trashed", "_Trash:", "/repository/trashed"));

    QCOMPARE(m_tree->findDocumentByFolderName("nested"), nested);
    QVERIFY(!m_tree->findDocumentByFolderName("trashed"));
    // repository occurs in both paths, but not as the last part, which is the one compared.
    QVERIFY(!m_tree->findDocumentByFolderName("repository"));
}

void tst_VqDocumentTreeModel::removeRow_dropsTheSubtree()
{
    m_tree->addDocument(treeDocument("Algebra", "Maths/Algebra"));
    // Finds the folder that adding the document has already made, to learn its row.
    const QModelIndex maths = m_tree->findOrCreateFolder("Maths");
    QSignalSpy removed(m_tree.get(), &QAbstractItemModel::rowsRemoved);

    QVERIFY(m_tree->removeRow(maths.row(), m_tree->myDocumentsIndex()));

    // One signal covers the whole branch: Algebra and its document go with Maths without signals
    // of their own.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m_tree->rowCount(m_tree->myDocumentsIndex()), 0);
    // No row is left, so a further removal is refused with false.
    QVERIFY(!m_tree->removeRow(0, m_tree->myDocumentsIndex()));
}

VQ_TEST_CLASS(tst_VqDocumentTreeModel)
#include "tst_VqDocumentTreeModel.moc"
