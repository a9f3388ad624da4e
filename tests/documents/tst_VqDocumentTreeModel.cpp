// The documents tree: its fixed folders, folder paths, order, documents,
// renames, moves, copies, dates and removal, as a Qt item model.
#include "support/VqTestRunner.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "library/VqFeaturesController.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QTest>
#include <QSignalSpy>

#include <memory>

namespace {
// Renames and moves write the documents' metadata files: their folders are real ones in here.
QString s_documentsRoot;

// Makes a document to be filed under subject, its group name. The folder goes below
// s_documentsRoot, which init() sets, so this is of use only inside a test. The default folder is
// shared by the documents that don't name one, so a test that looks documents up by folder name
// has to pass its own.
std::shared_ptr<VqDocumentProxy> treeDocument(const QString &name, const QString &subject,
                                              const QString &folder = QStringLiteral("/repository/document"),
                                              const QDateTime &created = QDateTime())
{
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(s_documentsRoot + folder);
    QDir().mkpath(document->persistencePath());
    document->setMetaData(VqSettings::documentNameKey, name);
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    // Without a valid date the key is left out altogether, which gives the undated documents that
    // sorting has to cope with.
    if (created.isValid())
        document->setMetaData(VqSettings::documentDateKey, VqTextUtils::utcIsoDateTime(created));
    return document;
}

QDateTime day(int dayOfMonth)
{
    // Fixed in UTC, so the result does not depend on the time zone of the machine; day(3) is 3
    // March 2024, 10:00.
    return QDateTime(QDate(2024, 3, dayOfMonth), QTime(10, 0), Qt::UTC);
}

// The names from the top of the tree down to index.
QStringList treePath(const VqDocumentTreeModel &tree, QModelIndex index)
{
    // Climbs from index to the top, putting each name in front. A name is read by row from the
    // parent's childNames(), so that list must be in row order. These are the stored names,
    // _Trash: and not Trash, and an invalid index gives an empty list.
    QStringList names;
    for (; index.isValid(); index = index.parent())
        names.prepend(tree.childNames(index.parent(), false).at(index.row()));
    return names;
}
} // namespace

// Exercises the tree through its model interface, with no view attached. init() gives each test a
// new tree and a temporary folder, and an item model tester follows the tree's signals, so a test
// can fail on a badly announced change even where its own checks would pass. Unless a folder was
// renamed in place, rows are expected in one order: folders by name, then undated documents, then
// dated ones from newest to oldest. Signal spies start after the preparation, so that they count
// the tested step alone.
class tst_VqDocumentTreeModel final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newTree_hasMyDocumentsAndTrash();
    void fixedFolders_showRolesAndColours_data();
    void fixedFolders_showRolesAndColours();
    void index_refusesColumnsOutsideTheThree_data();
    void index_refusesColumnsOutsideTheThree();
    void children_foldersByNameThenDocumentsNewestFirst();
    void children_filedInAnyOrder_standSorted();
    void findOrCreateFolder_findsFolderRenamedOutOfOrder();
    void addDocuments_filesAsOneAfterAnother();
    void changes_keepTheItemModelContract();
    void moveIndex_intoFolderHoldingTheNameAddsNumber();
    void moveIndex_intoOwnSubfolderDoesNothing();
    void copySubtree_intoItselfCopiesNothing();
    void renameDocument_keepsFavouriteUnderNewName();
    void rename_announcesTheRowForTheViews();
    void folderDates_takeTheOldestDocument_data();
    void folderDates_takeTheOldestDocument();
    void removeRows_announcesOnlyTheRowsItRemoves();
    void findOrCreateFolder_placesPaths_data();
    void findOrCreateFolder_placesPaths();
    void findOrCreateFolder_findsExistingFolderAgain();
    void findOrCreateSubfolder_placesPathsBelowFolder_data();
    void findOrCreateSubfolder_placesPathsBelowFolder();
    void findOrCreateSubfolder_belowNoFolderCreatesNothing();
    void addDocument_withoutNameAddsNothing();
    void childNames_prefixesFoldersOnRequest();
    void findDocumentByFolderName_searchesMyDocumentsOnly();
    void decoration_showsAPictureForEveryRowKind_data();
    void decoration_showsAPictureForEveryRowKind();

private:
    std::unique_ptr<VqDocumentTreeModel> m_tree;
    // Works on the tree without owning it, so cleanup() lets go of it first.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QTemporaryDir> m_documents;
};

void tst_VqDocumentTreeModel::init()
{
    // The pattern matches any text, so here every warning fails the test, those of the platform
    // included.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_documents = std::make_unique<QTemporaryDir>();
    QVERIFY(m_documents->isValid());
    s_documentsRoot = m_documents->path();
    m_tree = std::make_unique<VqDocumentTreeModel>();
    // Every change below is checked against Qt's item model rules as it happens.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_tree.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_VqDocumentTreeModel::cleanup()
{
    m_tester.reset();
    m_tree.reset();
    VqPersistenceManager::destroy(); // writes what is queued while the folders exist
    m_documents.reset();
}

void tst_VqDocumentTreeModel::newTree_hasMyDocumentsAndTrash()
{
    // Stored names and shown names differ: childNames() gives _Trash:, the part used in paths,
    // while data() gives Trash, the text for the views.
    QCOMPARE(m_tree->childNames(QModelIndex(), false), (QStringList{"MyDocuments", "_Trash:"}));
    QCOMPARE(m_tree->myDocumentsIndex().data().toString(), QStringLiteral("My documents"));
    QCOMPARE(m_tree->trashIndex().data().toString(), QStringLiteral("Trash"));
    QCOMPARE(m_tree->trashIndex().row(), 1);
    // The invalid index stands for the root, which counts as a folder, although addFolder() makes
    // nothing in it.
    QVERIFY(m_tree->isFolder(QModelIndex()));
    QVERIFY(!m_tree->proxyForIndex(m_tree->trashIndex()));
}

void tst_VqDocumentTreeModel::findOrCreateFolder_placesPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expectedPath");
    QTest::newRow("empty") << "" << QStringList{"MyDocuments"};
    QTest::newRow("slash and MyDocuments") << "/MyDocuments" << QStringList{"MyDocuments"};
    QTest::newRow("relative path") << "Maths/Algebra" << QStringList{"MyDocuments", "Maths", "Algebra"};
    QTest::newRow("empty parts") << "//Maths//Algebra/" << QStringList{"MyDocuments", "Maths", "Algebra"};
    QTest::newRow("in the trash") << "_Trash:/Old" << QStringList{"_Trash:", "Old"};
    // Models is created on demand beside the two fixed folders; another first part, like Maths,
    // goes below MyDocuments.
    QTest::newRow("models at the top") << "Models/Quiz" << QStringList{"Models", "Quiz"};
    // Names are compared with case, so this is not the top folder but a new one inside it.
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
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    QCOMPARE(m_tree->findOrCreateFolder("MyDocuments/Maths/Algebra"), created);
    QCOMPARE(inserted.count(), 0);
}

void tst_VqDocumentTreeModel::findOrCreateSubfolder_placesPathsBelowFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expectedPath");
    QTest::newRow("relative path") << "A/B" << QStringList{"MyDocuments", "Maths", "A", "B"};
    QTest::newRow("no parts") << "//" << QStringList{"MyDocuments", "Maths"};
    // Below a given folder the top folders' names mean nothing special: /MyDocuments becomes an
    // ordinary folder there, where findOrCreateFolder() would return the top one.
    QTest::newRow("a top folder's name") << "/MyDocuments" << QStringList{"MyDocuments", "Maths", "MyDocuments"};
}

void tst_VqDocumentTreeModel::findOrCreateSubfolder_placesPathsBelowFolder()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expectedPath);
    const QModelIndex maths = m_tree->findOrCreateFolder("Maths");

    const QModelIndex folder = m_tree->findOrCreateSubfolder(path, maths);

    QCOMPARE(treePath(*m_tree, folder), expectedPath);
    QCOMPARE(m_tree->findOrCreateSubfolder(path, maths), folder);
}

void tst_VqDocumentTreeModel::findOrCreateSubfolder_belowNoFolderCreatesNothing()
{
    m_tree->addDocument(treeDocument("Notes", "", "/repository/notes"));
    const QModelIndex document = m_tree->index(0, 0, m_tree->myDocumentsIndex());
    QVERIFY(m_tree->isDocument(document));
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    // Neither a document nor the root can take the sub-folder, and both calls must return before a
    // row is announced.
    QVERIFY(!m_tree->findOrCreateSubfolder("A", document).isValid());
    QVERIFY(!m_tree->findOrCreateSubfolder("A", QModelIndex()).isValid());

    QCOMPARE(inserted.count(), 0);
}

void tst_VqDocumentTreeModel::addDocument_withoutNameAddsNothing()
{
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    // The group Maths does not exist yet: a nameless document may not even bring its folder into
    // being.
    m_tree->addDocument(treeDocument(QString(), "Maths"));

    QCOMPARE(inserted.count(), 0);
    QCOMPARE(m_tree->rowCount(m_tree->myDocumentsIndex()), 0);
}

void tst_VqDocumentTreeModel::childNames_prefixesFoldersOnRequest()
{
    m_tree->findOrCreateFolder("Maths");
    const auto document = treeDocument("Maths", "MyDocuments");
    m_tree->addDocument(document);

    // A folder and a document may bear the same name in one place. The prefix tells them apart,
    // and the folder comes first, so the document is row 1.
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), true), (QStringList{"folder - Maths", "Maths"}));
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), (QStringList{"Maths", "Maths"}));
    const QModelIndex documentIndex = m_tree->index(1, 0, m_tree->myDocumentsIndex());
    QCOMPARE(m_tree->proxyForIndex(documentIndex), document);
    QVERIFY(!m_tree->isFolder(documentIndex));
    QVERIFY(m_tree->childNames(documentIndex, true).isEmpty());
    QCOMPARE(m_tree->uniqueChildName("Maths", m_tree->myDocumentsIndex()), QStringLiteral("Maths 1"));
}

void tst_VqDocumentTreeModel::findDocumentByFolderName_searchesMyDocumentsOnly()
{
    const auto nested = treeDocument("Nested", "Maths/Algebra", "/repository/nested");
    m_tree->addDocument(nested);
    m_tree->addDocument(treeDocument("Trashed", "_Trash:", "/repository/trashed"));

    // Only the last part of the persistence path counts, and the search goes down into
    // sub-folders: this document lies in Maths/Algebra. One in the trash is not found, nor does
    // repository match, as it is a part further up.
    QCOMPARE(m_tree->findDocumentByFolderName("nested"), nested);
    QVERIFY(!m_tree->findDocumentByFolderName("trashed"));
    QVERIFY(!m_tree->findDocumentByFolderName("repository"));
}

void tst_VqDocumentTreeModel::decoration_showsAPictureForEveryRowKind_data()
{
    QTest::addColumn<QString>("kind");

    for (const char *kind : {"top-level folder", "trash", "folder", "document", "current document", "favourite",
                             "document without pages", "document of a newer version"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void tst_VqDocumentTreeModel::decoration_showsAPictureForEveryRowKind()
{
    QFETCH(QString, kind);
    QModelIndex row;
    if (kind == QLatin1String("top-level folder")) {
        row = m_tree->myDocumentsIndex();
    } else if (kind == QLatin1String("trash")) {
        row = m_tree->trashIndex();
    } else if (kind == QLatin1String("folder")) {
        row = m_tree->findOrCreateFolder(QStringLiteral("Maths"));
    } else {
        // The remaining kinds start from one document and differ in a single property each; having
        // a page is the normal case, so only one kind goes without.
        const auto document = treeDocument("Lesson", "");
        if (kind != QLatin1String("document without pages"))
            document->incPageCount();
        if (kind == QLatin1String("favourite"))
            document->setIsInFavoriteList(true);
        if (kind == QLatin1String("document of a newer version"))
            document->setMetaData(VqSettings::documentVersionKey, QStringLiteral("99.0"));
        m_tree->addDocument(document);
        if (kind == QLatin1String("current document"))
            m_tree->setCurrentDocument(document);
        row = m_tree->indexForProxy(document);
    }
    QVERIFY(row.isValid());

    const QIcon icon = qvariant_cast<QIcon>(row.data(Qt::DecorationRole));

    // A QIcon can be non-null and still have nothing to draw, so the test asks it for a pixmap.
    QVERIFY(!icon.pixmap(QSize(16, 16)).isNull());
}

void tst_VqDocumentTreeModel::fixedFolders_showRolesAndColours_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("display");
    QTest::newRow("my documents") << 0 << "My documents";
    QTest::newRow("trash") << 1 << "Trash";
}

void tst_VqDocumentTreeModel::fixedFolders_showRolesAndColours()
{
    QFETCH(int, row);
    QFETCH(QString, display);

    const QModelIndex folder = m_tree->index(row, 0);

    QCOMPARE(folder.data().toString(), display);
    QVERIFY(folder.data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(folder.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGray));
    QCOMPARE(m_tree->index(row, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#D9DFEB"));
    QVERIFY(m_tree->isConstant(folder));
    // An exact match: drops are accepted, but these folders can be neither dragged nor edited.
    QCOMPARE(m_tree->flags(folder), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
    QCOMPARE(m_tree->pathForIndex(folder), "/" + m_tree->childNames(QModelIndex(), false).at(row));
}

void tst_VqDocumentTreeModel::index_refusesColumnsOutsideTheThree_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("valid");
    QTest::newRow("before the first") << -1 << false;
    QTest::newRow("name") << 0 << true;
    QTest::newRow("last update") << 2 << true;
    QTest::newRow("past the last") << 3 << false;
}

void tst_VqDocumentTreeModel::index_refusesColumnsOutsideTheThree()
{
    QFETCH(int, column);
    QFETCH(bool, valid);
    QCOMPARE(m_tree->index(0, column).isValid(), valid);
    QCOMPARE(m_tree->index(0, column, m_tree->myDocumentsIndex()).isValid(), false); // no rows there yet
}

void tst_VqDocumentTreeModel::children_foldersByNameThenDocumentsNewestFirst()
{
    m_tree->addDocument(treeDocument("Older", "", "/repository/older", day(1)));
    m_tree->findOrCreateFolder("C");
    m_tree->addDocument(treeDocument("Newest", "", "/repository/newest", day(9)));
    m_tree->findOrCreateFolder("A");
    m_tree->addDocument(treeDocument("Middle", "", "/repository/middle", day(5)));

    const QModelIndex b = m_tree->addFolder("B", m_tree->myDocumentsIndex());

    QCOMPARE(b.row(), 1);
    // The order of adding plays no part: folders stand by name, then documents by day 9, 5 and 1.
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false),
             (QStringList{"A", "B", "C", "Newest", "Middle", "Older"}));
    // A folder needs a name, and addFolder() makes none at the top level; an invalid index reports
    // both refusals.
    QVERIFY(!m_tree->addFolder(QString(), m_tree->myDocumentsIndex()).isValid());
    QVERIFY(!m_tree->addFolder("Top", QModelIndex()).isValid());
}

void tst_VqDocumentTreeModel::children_filedInAnyOrder_standSorted()
{
    constexpr int count = 300;
    const QDateTime first = day(1);
    QStringList folders;
    QStringList documents;
    for (int number = 0; number < count; ++number) {
        // Padding to three digits makes name order equal number order; in plain text order Folder
        // 10 would stand before Folder 2.
        folders.append(QStringLiteral("Folder %1").arg(number, 3, 10, QLatin1Char('0')));
        documents.prepend(QStringLiteral("Document %1").arg(number)); // newest first
    }
    for (int step = 0; step < count; ++step) {
        // Step 42 gives 294 and step 43 gives 301 % 300 = 1, so new rows keep landing between old
        // ones.
        const int number = step * 7 % count; // 7 and 300 are coprime: each number once
        m_tree->addFolder(folders.at(number), m_tree->myDocumentsIndex());
        // Each number is a minute newer than the one before, so the documents' order is the
        // reverse of the folders'.
        m_tree->addDocument(treeDocument(QStringLiteral("Document %1").arg(number), "", "/repository/document",
                                         first.addSecs(number * 60)));
    }

    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), folders + documents);
}

void tst_VqDocumentTreeModel::addDocuments_filesAsOneAfterAnother()
{
    // The list mixes what could upset filing many at once: equal dates, no dates, a missing name,
    // another top folder, and one group spelled as Maths, MyDocuments/Maths and /Maths/.
    const QList<std::shared_ptr<VqDocumentProxy>> documents{
        treeDocument("Tie 1", "Maths", "/repository/tie-1", day(3)),
        treeDocument("Undated 1", "Maths", "/repository/undated-1"),
        treeDocument("Old", "Maths", "/repository/old", day(1)),
        treeDocument("Elsewhere", "_Trash:/Maths", "/repository/elsewhere", day(2)),
        treeDocument("New", "MyDocuments/Maths", "/repository/new", day(9)),
        treeDocument("Tie 2", "/Maths/", "/repository/tie-2", day(3)),
        treeDocument("Undated 2", "Maths", "/repository/undated-2"),
        treeDocument("", "Maths", "/repository/unnamed", day(4)),
        treeDocument("Loose", "", "/repository/loose", day(5)),
    };
    // The reference: a second tree filled one document at a time, whose order the batch must
    // reproduce.
    VqDocumentTreeModel oneByOne;
    for (const std::shared_ptr<VqDocumentProxy> &document : documents)
        oneByOne.addDocument(document, oneByOne.findOrCreateFolder(document->groupName()));

    QVERIFY(m_tree->addDocuments(documents).isEmpty());

    for (const QString &folder : {"MyDocuments", "MyDocuments/Maths", "_Trash:/Maths"})
        QCOMPARE(m_tree->childNames(m_tree->findOrCreateFolder(folder), false),
                 oneByOne.childNames(oneByOne.findOrCreateFolder(folder), false));
    // Two trees could agree on a wrong order, so it is also written out. Undated documents come
    // first, then day 9, the two of day 3 in the order they were given, and day 1. The nameless
    // one is left out.
    QCOMPARE(m_tree->childNames(m_tree->findOrCreateFolder("Maths"), false),
             (QStringList{"Undated 1", "Undated 2", "New", "Tie 1", "Tie 2", "Old"}));
}

// Folders renamed in place may stand out of name order; a search must still find them.
void tst_VqDocumentTreeModel::findOrCreateFolder_findsFolderRenamedOutOfOrder()
{
    m_tree->findOrCreateFolder("Beta");
    m_tree->findOrCreateFolder("Delta");
    // Renaming keeps the row, so Alpha stays at 2, behind names it would sort before.
    QVERIFY(m_tree->setData(m_tree->findOrCreateFolder("Zeta"), "Alpha"));
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), (QStringList{"Beta", "Delta", "Alpha"}));
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    // A search that trusted the name order would look before Beta, miss Alpha and add a second
    // one.
    QCOMPARE(m_tree->findOrCreateFolder("Alpha").row(), 2);
    QCOMPARE(inserted.count(), 0);
    m_tree->findOrCreateFolder("Gamma");
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), (QStringList{"Beta", "Delta", "Alpha", "Gamma"}));
}

void tst_VqDocumentTreeModel::changes_keepTheItemModelContract()
{
    m_tree->addDocument(treeDocument("Algebra", "Maths/Algebra", "/repository/algebra"));
    m_tree->addDocument(treeDocument("Notes", "", "/repository/notes"));
    const QModelIndex maths = m_tree->findOrCreateFolder("Maths");
    // The copy puts a second Maths into the trash. The steps after it work on the original, and
    // the copy must keep its name when the original is renamed.
    m_tree->copySubtree(maths, m_tree->trashIndex(), VqDocumentTreeModel::CopyMode::ShareRecords);
    m_tree->moveIndex(m_tree->indexForProxy(m_tree->findDocumentByFolderName("notes")), maths);
    // A folder's name is a part of paths, so a slash in it becomes a dash: Maths/Physics is stored
    // as Maths-Physics.
    QVERIFY(m_tree->setData(m_tree->findOrCreateFolder("Maths"), "Maths/Physics"));

    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), QStringList{"Maths-Physics"});
    QCOMPARE(m_tree->childNames(m_tree->trashIndex(), false), QStringList{"Maths"});
    QVERIFY(m_tree->containsDocuments(m_tree->trashIndex()));
    QVERIFY(m_tree->removeRows(0, 1, m_tree->trashIndex()));
    QVERIFY(!m_tree->setData(m_tree->index(0, 0, m_tree->myDocumentsIndex()), QString()));
}

void tst_VqDocumentTreeModel::moveIndex_intoFolderHoldingTheNameAddsNumber()
{
    m_tree->addDocument(treeDocument("Notes", "", "/repository/old-notes", day(1)));
    const auto moved = treeDocument("Notes", "Maths", "/repository/notes", day(2));
    m_tree->addDocument(moved);

    // Row 1 is no folder but the document Notes already there; Maths is row 0. Moving onto a
    // document files the moved one beside it, in the same folder.
    m_tree->moveIndex(m_tree->indexForProxy(moved), m_tree->index(1, 0, m_tree->myDocumentsIndex()));

    // The arriving document takes the number, not the one that was there. It stands first of the
    // two because day 2 is newer than day 1.
    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), (QStringList{"Maths", "Notes 1", "Notes"}));
    QCOMPARE(moved->name(), QStringLiteral("Notes 1"));
    QCOMPARE(moved->groupName(), QStringLiteral("/MyDocuments"));
    // treeDocument() sets no update date, so finding one shows that the move put it there.
    QVERIFY(moved->allMetaData().contains(VqSettings::documentUpdatedAtKey));
}

void tst_VqDocumentTreeModel::moveIndex_intoOwnSubfolderDoesNothing()
{
    const QModelIndex inner = m_tree->findOrCreateFolder("Outer/Inner");
    QSignalSpy moved(m_tree.get(), &QAbstractItemModel::rowsMoved);

    // Moving a folder into its own sub-folder would cut both off from the root, so the call must
    // leave without announcing a move.
    m_tree->moveIndex(m_tree->findOrCreateFolder("Outer"), inner);

    QCOMPARE(moved.count(), 0);
    QVERIFY(m_tree->isDescendantOf(inner, m_tree->findOrCreateFolder("Outer")));
}

void tst_VqDocumentTreeModel::copySubtree_intoItselfCopiesNothing()
{
    const QModelIndex outer = m_tree->findOrCreateFolder("Outer");
    const QModelIndex inner = m_tree->findOrCreateFolder("Outer/Inner");
    QSignalSpy inserted(m_tree.get(), &QAbstractItemModel::rowsInserted);

    // The copy would have to contain itself. Refused are a target inside the source, the source as
    // its own target, and the root as source; the result is an invalid index.
    QVERIFY(!m_tree->copySubtree(outer, inner, VqDocumentTreeModel::CopyMode::ShareRecords).isValid());
    QVERIFY(!m_tree->copySubtree(outer, outer, VqDocumentTreeModel::CopyMode::ShareRecords).isValid());
    QVERIFY(!m_tree->copySubtree(QModelIndex(), inner, VqDocumentTreeModel::CopyMode::ShareRecords).isValid());

    QCOMPARE(inserted.count(), 0);
}

void tst_VqDocumentTreeModel::renameDocument_keepsFavouriteUnderNewName()
{
    VqFeaturesController favorites;
    m_tree->setFeaturesController(&favorites);
    const auto document = treeDocument("Draft", "", "/repository/draft");
    m_tree->addDocument(document);
    // The favourite is entered under the address of the metadata file in the document's folder.
    // After the rename the same address must still find it, with only the name changed.
    const QUrl url = QUrl::fromLocalFile(document->persistencePath() + "/metadata.rdf");
    favorites.addToFavorite(url, "Draft", true);

    QVERIFY(m_tree->setData(m_tree->indexForProxy(document), "Final/Version"));

    // Unlike a folder, a document keeps the slash in its name, and the slash must not be read as a
    // group: the group name stays empty.
    QCOMPARE(document->name(), QStringLiteral("Final/Version"));
    QCOMPARE(document->groupName(), QString());
    QVERIFY(favorites.isDocumentInSessionFavorites("draft"));
    QCOMPARE(favorites.favoriteName(url), QStringLiteral("Final/Version"));
}

void tst_VqDocumentTreeModel::rename_announcesTheRowForTheViews()
{
    const auto document = treeDocument("Draft", "", "/repository/draft");
    m_tree->addDocument(document);
    const QModelIndex row = m_tree->indexForProxy(document);
    QSignalSpy changed(m_tree.get(), &QAbstractItemModel::dataChanged);

    QVERIFY(m_tree->setData(row, "Final"));

    // One signal has to span the row from column 0 to 2; a view told of the name alone would not
    // redraw the rest.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), row.siblingAtColumn(0));
    QCOMPARE(changed.first().at(1).toModelIndex(), row.siblingAtColumn(2));
    QCOMPARE(row.data().toString(), QStringLiteral("Final"));
}

void tst_VqDocumentTreeModel::folderDates_takeTheOldestDocument_data()
{
    QTest::addColumn<QList<int>>("documentDays");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("empty folder") << QList<int>{} << QDateTime();
    QTest::newRow("one document") << QList<int>{4} << day(4);
    // The older one is added second, so taking the first document's date would give day 7 and
    // fail.
    QTest::newRow("older second") << QList<int>{7, 3} << day(3);
}

void tst_VqDocumentTreeModel::folderDates_takeTheOldestDocument()
{
    QFETCH(QList<int>, documentDays);
    QFETCH(QDateTime, expected);
    const QModelIndex folder = m_tree->findOrCreateFolder("Dated");
    for (const int documentDay : documentDays)
        m_tree->addDocument(treeDocument("D", "Dated", QStringLiteral("/repository/%1").arg(documentDay), day(documentDay)));

    QCOMPARE(folder.data(VqDocumentTreeModel::CreationDateRole).toDateTime(), expected);
    // My documents holds no document itself, so its date has to come up from the folder Dated
    // inside it.
    QCOMPARE(m_tree->creationDateOfNode(m_tree->nodeFromIndex(m_tree->myDocumentsIndex())), expected);
}

void tst_VqDocumentTreeModel::removeRows_announcesOnlyTheRowsItRemoves()
{
    m_tree->addDocument(treeDocument("Algebra", "A/Deep"));
    m_tree->findOrCreateFolder("B");
    m_tree->findOrCreateFolder("C");
    QSignalSpy removing(m_tree.get(), &QAbstractItemModel::rowsAboutToBeRemoved);

    // Rows 2 and 3 are asked for, but only A, B and C exist, at 0 to 2. The whole call is refused,
    // and C is not removed on its own.
    QVERIFY(!m_tree->removeRows(2, 2, m_tree->myDocumentsIndex()));
    QCOMPARE(removing.count(), 0);
    QVERIFY(m_tree->removeRows(0, 2, m_tree->myDocumentsIndex()));

    QCOMPARE(m_tree->childNames(m_tree->myDocumentsIndex(), false), QStringList{"C"});
    QCOMPARE(removing.count(), 3); // "Algebra" and "Deep" below, one at a time, then the rows asked for
    const QList<QVariant> outer = removing.last();
    // The signal for the rows asked for comes last, when A has nothing left below it, and covers A
    // and B at once as rows 0 to 1.
    QCOMPARE(outer.at(0).toModelIndex(), QModelIndex(m_tree->myDocumentsIndex()));
    QCOMPARE(outer.at(1).toInt(), 0);
    QCOMPARE(outer.at(2).toInt(), 1);
}

VQ_TEST_CLASS(tst_VqDocumentTreeModel)
#include "tst_VqDocumentTreeModel.moc"
