// The documents tree as the user sees it: its order, selection, the renaming
// of folders and documents in place, and what is dragged into it.
#include "support/VqMarkedPages.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeItemDelegate.h"
#include "documents/VqDocumentTreeMimeData.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"
#include "documents/VqDocumentTreeView.h"
#include "documents/VqSortFilterProxyModel.h"
#include "documents/VqValidator.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqMimeDataItem.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqSettings.h"

#include <QAbstractItemDelegate>
#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QMimeData>
#include <QModelIndex>
#include <QPoint>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QValidator>

#include <iterator>
#include <memory>

namespace {
// Renames write the documents' metadata files: their folders are real ones in dir.
std::shared_ptr<VqDocumentProxy> treeDocument(const QTemporaryDir &dir, const QString &name, const QString &subject)
{
    auto document = std::make_shared<VqDocumentProxy>();
    // The folder is named after the document, so two documents of one name in one test would share
    // a folder.
    document->setPersistencePath(dir.filePath(QStringLiteral("repository/") + name));
    QDir().mkpath(document->persistencePath());
    document->setMetaData(VqSettings::documentNameKey, name);
    // An empty subject puts the document directly under My documents.
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    return document;
}

// A document in dir's folder of that relative path, with one page per entry of
// media, page n marked firstMarker + n: it holds the video of that file name in
// the document's "videos" folder, or nothing for "".
std::shared_ptr<VqDocumentProxy> pageDocument(const QTemporaryDir &dir, const QString &folder, const QString &subject,
                                              const QStringList &media, int firstMarker = 0)
{
    // Gives null as soon as a step fails, so callers check the result before they use it.
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(dir.filePath(folder));
    if (!QDir().mkpath(document->persistencePath()))
        return nullptr;
    // The name is the last part of the path: "repository/lessons/Target" gives "Target".
    document->setMetaData(VqSettings::documentNameKey, QFileInfo(folder).fileName());
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    for (int page = 0; page < media.size(); ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
        // The page's size carries its marker, which lets a page be recognised after it has been
        // copied. With firstMarker 10, page 0 gets the size for 10.
        scene->setNominalSize(VqMarkedPages::pageSize(firstMarker + page));
        const QString clip = document->persistencePath() + QStringLiteral("/videos/") + media.at(page);
        // The clip is written before the scene refers to it. An empty entry skips both steps and
        // leaves the page without media.
        if (!media.at(page).isEmpty()
            && (!VqTestMedia::writeY4mClip(clip) || !scene->addMedia(QUrl::fromLocalFile(clip), false, {})))
            return nullptr;
        if (!VqSvgSubsetAdaptor::persistScene(document, scene, page))
            return nullptr;
    }
    // Set once all pages are stored; a failure above returns before this point.
    document->setPageCount(int(media.size()));
    return document;
}

// Every file below folder, by path relative to it, with its size.
QMap<QString, qint64> filesBelow(const QString &folder)
{
    // The map is sorted by path, so two snapshots can be compared as a whole. A file that is
    // added, missing or of another size makes them differ; changed content of equal size does not.
    QMap<QString, qint64> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.insert(QDir(folder).relativeFilePath(it.filePath()), it.fileInfo().size());
    }
    return files;
}
} // namespace

// The tests share a chain built anew by init: the tree model, the sorting proxy over it and the
// view over the proxy. Tests name rows by tree indexes, and the helpers map these to proxy indexes
// before they reach the view. Documents live in a temporary folder; what a test expects on disk is
// read after the persistence manager is destroyed, which writes the queue.
class tst_VqDocumentTreeView final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void validate_refusesASiblingsNameOfTheSameKind_data();
    void validate_refusesASiblingsNameOfTheSameKind();
    void editor_writesOnlyAFreeName_data();
    void editor_writesOnlyAFreeName();
    void setSelectedAndExpanded_selectsRevealsAndEdits();
    void sort_keepsMyDocumentsAboveTheTrash_data();
    void sort_keepsMyDocumentsAboveTheTrash();
    void editKey_opensEditorOnlyOnEditableNames_data();
    void editKey_opensEditorOnlyOnEditableNames();
    void mimeData_keepsOnlyValidIndexes();
    void dropMimeData_movesSharedCopiesDuplicated_data();
    void dropMimeData_movesSharedCopiesDuplicated();
    void drop_movesIntoTheFolderUnderIt_data();
    void drop_movesIntoTheFolderUnderIt();
    void drop_ontoTheTrashHandsTheSelectionToIt_data();
    void drop_ontoTheTrashHandsTheSelectionToIt();
    void dragPages_acceptedOnlyOverADocumentOfMyDocuments_data();
    void dragPages_acceptedOnlyOverADocumentOfMyDocuments();
    void dropPages_appendsTheReadablePagesWithTheirFiles_data();
    void dropPages_appendsTheReadablePagesWithTheirFiles();
    void dropPages_copiesNoFileOutsideEitherDocument_data();
    void dropPages_copiesNoFileOutsideEitherDocument();

private:
    QModelIndex viewIndex(const QModelIndex &treeIndex, int column = 0) const;
    /// Where the row of a tree index shows in the view's viewport.
    QPoint positionOf(const QModelIndex &treeIndex) const;
    /// Drags data over the view's viewport to position and drops it there;
    /// whether the drop was reported to the drag source as done.
    bool dropOnto(const QPoint &position, QMimeData *data);
    /// Selects the rows of the tree indexes, as the user does before dragging.
    void selectRows(const QModelIndexList &treeIndexes);
    QStringList viewNames(const QModelIndex &treeParent) const;

    // Each member relies on the ones declared before it. As members are destroyed in reverse
    // order, the view would go first even if cleanup did not run.
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<VqDocumentTreeModel> m_tree;
    std::unique_ptr<VqSortFilterProxyModel> m_proxy;
    std::unique_ptr<VqDocumentTreeView> m_view;
};

void tst_VqDocumentTreeView::init()
{
    // An unexpected warning fails the test. Tests that provoke one on purpose announce it with
    // ignoreMessage before the step that causes it.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_documents = std::make_unique<QTemporaryDir>();
    QVERIFY(m_documents->isValid());
    // Made on first use, it loads the repository behind a modal progress
    // dialog, whose event loop would close an editor in the middle of a commit.
    VqPersistenceManager::instance();
    m_tree = std::make_unique<VqDocumentTreeModel>();
    m_proxy = std::make_unique<VqSortFilterProxyModel>();
    m_proxy->setSourceModel(m_tree.get());
    m_view = std::make_unique<VqDocumentTreeView>();
    m_view->setModel(m_proxy.get());
    // setItemDelegate does not take ownership, so the view is handed to the delegate as its
    // parent.
    m_view->setItemDelegate(new VqDocumentTreeItemDelegate(m_view.get()));
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->resize(600, 600);
    m_view->show();
    // Row positions, key presses and editors in the tests rely on a view that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_VqDocumentTreeView::cleanup()
{
    // The view goes before the proxy it shows, and the proxy before its source model.
    m_view.reset();
    m_proxy.reset();
    m_tree.reset();
    VqPersistenceManager::destroy(); // writes what is queued while the folders exist
    m_documents.reset();
}

QModelIndex tst_VqDocumentTreeView::viewIndex(const QModelIndex &treeIndex, int column) const
{
    // The column is chosen in the tree first, then mapped. An invalid index stays invalid and so
    // stands for the root, which viewNames uses to list the top rows.
    return m_proxy->mapFromSource(treeIndex.siblingAtColumn(column));
}

QPoint tst_VqDocumentTreeView::positionOf(const QModelIndex &treeIndex) const
{
    // A row below a collapsed parent has an empty rectangle, so everything is expanded before the
    // centre is taken. Expanding also shifts rows: a position taken earlier may no longer hit its
    // row.
    m_view->expandAll();
    return m_view->visualRect(viewIndex(treeIndex)).center();
}

bool tst_VqDocumentTreeView::dropOnto(const QPoint &position, QMimeData *data)
{
    // Both actions are offered, so the view itself decides what the drop does. An item view that
    // starts a drag removes its selected rows once a move is reported as done; the tests here
    // therefore expect false even where the drop changed the tree.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QWidget *viewport = m_view->viewport();
    // Enter, move and drop follow in the order Qt delivers them, and go to the viewport because
    // item views receive drag events there.
    QDragEnterEvent enter(position, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(position, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(position, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // Both conditions are needed: an accepted event can still carry the ignore action, which tells
    // the source that nothing was done.
    return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
}

void tst_VqDocumentTreeView::selectRows(const QModelIndexList &treeIndexes)
{
    // Without this, rows selected earlier would join the drag, since the loop only adds to the
    // selection.
    m_view->clearSelection();
    for (const QModelIndex &index : treeIndexes)
        m_view->selectionModel()->select(viewIndex(index), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The names the view shows under treeParent, in the view's order.
QStringList tst_VqDocumentTreeView::viewNames(const QModelIndex &treeParent) const
{
    const QModelIndex parent = viewIndex(treeParent);
    QStringList names;
    for (int row = 0; row < m_proxy->rowCount(parent); ++row)
        names.append(m_proxy->index(row, 0, parent).data().toString());
    return names;
}

void tst_VqDocumentTreeView::validate_refusesASiblingsNameOfTheSameKind_data()
{
    QTest::addColumn<VqDocumentTreeNode::NodeType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QValidator::State>("expected");
    const auto folder = VqDocumentTreeNode::NodeType::Folder;
    const auto document = VqDocumentTreeNode::NodeType::Document;
    // Intermediate means the text may be typed but not committed. The siblings are the folders
    // Maths and A-B and the documents Notes and Notes-1.
    QTest::newRow("a sibling folder's name") << folder << "Maths" << QValidator::Intermediate;
    QTest::newRow("a sibling document's name") << document << "Notes" << QValidator::Intermediate;
    // Names are compared with their letter case, so "maths" is free beside "Maths".
    QTest::newRow("another letter case") << folder << "maths" << QValidator::Acceptable;
    QTest::newRow("a document taking a folder's name") << document << "Maths" << QValidator::Acceptable;
    // With "+!##s" taken out, the text reads "Maths", a sibling folder's name, so it is refused.
    QTest::newRow("the rename marker inside") << folder << "Ma+!##sths" << QValidator::Intermediate;
    // For a folder the slash counts as a dash: "A/B" meets the sibling "A-B".
    QTest::newRow("folder slash beside its dashed form") << folder << "A/B" << QValidator::Intermediate;
    // For a document the slash is kept, so "Notes/1" differs from the sibling "Notes-1".
    QTest::newRow("document slash beside a dashed document") << document << "Notes/1" << QValidator::Acceptable;
    QTest::newRow("the empty text") << folder << "" << QValidator::Acceptable;
}

void tst_VqDocumentTreeView::validate_refusesASiblingsNameOfTheSameKind()
{
    QFETCH(VqDocumentTreeNode::NodeType, type);
    QFETCH(QString, text);
    QFETCH(QValidator::State, expected);
    using NodeType = VqDocumentTreeNode::NodeType;
    // The validator is given pointers to these nodes. They are declared before it and so outlive
    // it.
    VqDocumentTreeNode maths(NodeType::Folder, QStringLiteral("Maths"));
    VqDocumentTreeNode dashed(NodeType::Folder, QStringLiteral("A-B"));
    VqDocumentTreeNode notes(NodeType::Document, QStringLiteral("Notes"));
    VqDocumentTreeNode dashedNotes(NodeType::Document, QStringLiteral("Notes-1"));
    const VqValidator validator({&maths, &dashed, &notes, &dashedNotes}, type);

    // validate takes the cursor position by reference and needs a variable.
    int position = 0;
    QCOMPARE(validator.validate(text, position), expected);
}

void tst_VqDocumentTreeView::editor_writesOnlyAFreeName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("shown"); // under My documents, folders first
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("amongSiblings"); // what the delegate's name check says of typed
    // The refused name leaves Lesson's subject at "Maths", exactly as it was set, which shows that
    // nothing was written.
    QTest::newRow("a sibling folder's name")
        << "Physics" << "background-color: #FFB3C8;" << QStringList{"Maths", "Physics", "Notes"} << "Maths" << true;
    // An item's own name is no clash. The commit goes through although the name stays the same:
    // the subject turns from "Maths" into "MyDocuments/Maths".
    QTest::newRow("its own name")
        << "Maths" << "background-color: #FFFFFF;" << QStringList{"Maths", "Physics", "Notes"}
        << "MyDocuments/Maths" << false;
    // The two checks differ here. The editor compares only with folders and accepts "Notes", while
    // the delegate's name check counts siblings of both kinds and says it is taken.
    QTest::newRow("a sibling document's name")
        << "Notes" << "background-color: #FFFFFF;" << QStringList{"Notes", "Physics", "Notes"}
        << "MyDocuments/Notes" << true;
    // The slash becomes a dash when the name is written; otherwise it would read as a further
    // level in the subject path.
    QTest::newRow("a free name with a slash") << "Chem/Bio" << "background-color: #FFFFFF;"
                                              << QStringList{"Chem-Bio", "Physics", "Notes"}
                                              << "MyDocuments/Chem-Bio" << false;
}

void tst_VqDocumentTreeView::editor_writesOnlyAFreeName()
{
    QFETCH(QString, typed);
    QFETCH(QString, style);
    QFETCH(QStringList, shown);
    QFETCH(QString, subject);
    QFETCH(bool, amongSiblings);
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths"));
    m_tree->addDocument(lesson);
    m_tree->addDocument(treeDocument(*m_documents, QStringLiteral("Notes"), QString()));
    m_tree->findOrCreateFolder(QStringLiteral("Physics"));
    const QModelIndex maths = m_tree->findOrCreateFolder(QStringLiteral("Maths"));
    QAbstractItemDelegate *delegate = m_view->itemDelegate();
    // Calls the delegate's check by name through the meta-object system. If the call cannot be
    // made, free stays false.
    const auto nameIsFree = [delegate](const QString &name) {
        bool free = false;
        QMetaObject::invokeMethod(delegate, "validateString", Q_RETURN_ARG(bool, free), Q_ARG(QString, name));
        return free;
    };

    // The last argument opens the editor, which indexWidget then hands out for the same row.
    m_view->setSelectedAndExpanded(maths, true, true);
    auto *editor = qobject_cast<QLineEdit *>(m_view->indexWidget(viewIndex(maths)));
    QVERIFY(editor);
    // The whole old name is selected, so the keys typed next replace it rather than extend it.
    QCOMPARE(editor->selectedText(), QStringLiteral("Maths"));
    // Asked while the editor of Maths is open, so the siblings compared are Physics and Notes.
    QCOMPARE(nameIsFree(typed), !amongSiblings);
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->styleSheet(), style);
    // Return commits only text that the validator accepts; "Physics" stays in the editor and the
    // folder remains Maths.
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(viewNames(m_tree->myDocumentsIndex()), shown);
    QCOMPARE(lesson->groupName(), subject);
    // The next editor checks against its own item's siblings: Lesson has none.
    m_view->setSelectedAndExpanded(m_tree->indexForProxy(lesson), true, true);
    QVERIFY(nameIsFree(typed));
}

void tst_VqDocumentTreeView::setSelectedAndExpanded_selectsRevealsAndEdits()
{
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths/Algebra"));
    m_tree->addDocument(lesson);
    const QModelIndex document = m_tree->indexForProxy(lesson);
    // From the inside out: Algebra, Maths and My documents. The tree itself does not change below,
    // so these plain indexes stay valid.
    const QModelIndexList ancestors{document.parent(), document.parent().parent(), m_tree->myDocumentsIndex()};
    QItemSelectionModel *selection = m_view->selectionModel();
    m_view->expandAll();

    // With false, the row becomes current without being selected; the two states are checked
    // apart.
    m_view->setSelectedAndExpanded(document, false);
    QCOMPARE(m_view->currentIndex(), viewIndex(document));
    QVERIFY(!selection->isRowSelected(viewIndex(document).row(), viewIndex(document.parent())));
    // Closes the branch again, so that the ancestors found open below were opened by the next
    // call.
    m_view->collapseAll();

    m_view->setSelectedAndExpanded(document, true, true);
    QCOMPARE(m_view->currentIndex(), viewIndex(document));
    QVERIFY(selection->isRowSelected(viewIndex(document).row(), viewIndex(document.parent())));
    for (const QModelIndex &ancestor : ancestors)
        QVERIFY(m_view->isExpanded(viewIndex(ancestor)));
    auto *editor = qobject_cast<QLineEdit *>(m_view->indexWidget(viewIndex(document)));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("Lesson"));
}

void tst_VqDocumentTreeView::sort_keepsMyDocumentsAboveTheTrash_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("folders");
    // Letter case does not count: by character code "Beta" would come before "alpha", yet
    // ascending order puts "alpha" first.
    QTest::newRow("ascending") << Qt::AscendingOrder << QStringList{"alpha", "Beta"};
    QTest::newRow("descending") << Qt::DescendingOrder << QStringList{"Beta", "alpha"};
}

void tst_VqDocumentTreeView::sort_keepsMyDocumentsAboveTheTrash()
{
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, folders);
    m_tree->findOrCreateFolder(QStringLiteral("Beta"));
    m_tree->findOrCreateFolder(QStringLiteral("alpha"));

    m_view->sortByColumn(0, order);

    // Holds for both orders. A plain descending sort by name would put Trash above My documents.
    QCOMPARE(viewNames(QModelIndex()), (QStringList{"My documents", "Trash"}));
    QCOMPARE(viewNames(m_tree->myDocumentsIndex()), folders);
}

void tst_VqDocumentTreeView::editKey_opensEditorOnlyOnEditableNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    // Of the rows here only this one is editable: the name column of an ordinary folder outside
    // the trash.
    QTest::newRow("a folder's name") << "Maths" << 0 << true;
    QTest::newRow("a folder's creation date") << "Maths" << 1 << false;
    QTest::newRow("a folder's last update") << "Maths" << 2 << false;
    // The empty path leads to My documents itself, whose name is fixed.
    QTest::newRow("My documents") << "" << 0 << false;
    QTest::newRow("the trash") << "_Trash:" << 0 << false;
    QTest::newRow("a folder in the trash") << "_Trash:/Old" << 0 << false;
}

void tst_VqDocumentTreeView::editKey_opensEditorOnlyOnEditableNames()
{
    QFETCH(QString, folder);
    QFETCH(int, column);
    QFETCH(bool, editable);
    // Creates the folder if the tree has none at that path, then takes the cell in the wanted
    // column.
    const QModelIndex index = viewIndex(m_tree->findOrCreateFolder(folder), column);
    m_view->expandAll();
    // The edit key acts on the current cell, so the column under test has to be current, not just
    // its row.
    m_view->setCurrentIndex(index);

    QTest::keyClick(m_view.get(), Qt::Key_F2);

    // The editor is a child of the viewport, not of the view itself; findChild searches all levels
    // and reaches it.
    QCOMPARE(m_view->findChild<QLineEdit *>() != nullptr, editable);
}

void tst_VqDocumentTreeView::mimeData_keepsOnlyValidIndexes()
{
    const QModelIndex maths = m_tree->findOrCreateFolder(QStringLiteral("Maths"));

    // The caller owns the returned object. The null index is put in beside a real one to show that
    // only it is dropped.
    const std::unique_ptr<QMimeData> data(m_tree->mimeData({QModelIndex(), maths}));

    // The indexes travel inside the object rather than as a format, so the receiver gets them by
    // casting. The list of types below has no entry for them.
    const auto *treeData = qobject_cast<const VqDocumentTreeMimeData *>(data.get());
    QVERIFY(treeData);
    QCOMPARE(treeData->indexes(), QList<QModelIndex>{maths});
    QVERIFY(data->hasUrls());
    QCOMPARE(m_tree->mimeTypes(),
             (QStringList{"text/uri-list", "image/png", "image/tiff", "image/gif", "image/jpeg"}));
}

void tst_VqDocumentTreeView::dropMimeData_movesSharedCopiesDuplicated_data()
{
    QTest::addColumn<Qt::DropAction>("action");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("sameRecord");
    // sameRecord is not looked at in this row, as the test returns once it has seen that nothing
    // was added.
    QTest::newRow("the ignore action") << Qt::IgnoreAction << false << false;
    QTest::newRow("a move shares the record") << Qt::MoveAction << true << true;
    QTest::newRow("a copy duplicates the document") << Qt::CopyAction << true << false;
}

void tst_VqDocumentTreeView::dropMimeData_movesSharedCopiesDuplicated()
{
    QFETCH(Qt::DropAction, action);
    QFETCH(bool, done);
    QFETCH(bool, sameRecord);
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths"));
    // treeDocument makes only an empty folder. This writes the metadata file that the check for
    // metadata.rdf finds there after a move.
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(lesson));
    m_tree->addDocument(lesson);
    const QModelIndex physics = m_tree->findOrCreateFolder(QStringLiteral("Physics"));
    const std::unique_ptr<QMimeData> data(m_tree->mimeData({m_tree->indexForProxy(lesson)}));

    // Row and column -1 mean a drop on the parent itself rather than between two of its rows.
    QCOMPARE(m_tree->dropMimeData(data.get(), action, -1, -1, physics), done);

    QCOMPARE(m_tree->rowCount(physics), done ? 1 : 0);
    if (!done)
        return;
    const auto copy = m_tree->proxyForIndex(m_tree->index(0, 0, physics));
    // Must come before the guard, which uses copy when it runs.
    QVERIFY(copy);
    // A duplicate goes into the repository, which the next tests would read.
    const auto removeDuplicate = qScopeGuard([&copy, &lesson] {
        if (copy != lesson) {
            // Queued writes go out before the folder is removed, so they cannot bring it back. As
            // a guard this also runs when a comparison below ends the test early.
            VqPersistenceManager::destroy();
            QDir(copy->persistencePath()).removeRecursively();
        }
    });
    // Compares the pointers: after a move the tree holds the very same record, after a copy
    // another one with its own folder.
    QCOMPARE(copy == lesson, sameRecord);
    QCOMPARE(copy->persistencePath() == lesson->persistencePath(), sameRecord);
    QVERIFY(QFileInfo(copy->persistencePath() + QStringLiteral("/metadata.rdf")).isFile());
    QCOMPARE(copy->groupName(), QStringLiteral("MyDocuments/Physics"));
}

void tst_VqDocumentTreeView::drop_movesIntoTheFolderUnderIt_data()
{
    QTest::addColumn<QString>("dragged"); // a document's name or a folder's path
    QTest::addColumn<QString>("target");  // the same; "": empty space
    QTest::addColumn<QString>("subject"); // Lesson's, on disk
    QTest::newRow("a document onto a folder") << "Lesson" << "Physics" << "MyDocuments/Physics";
    // A document cannot hold others, so the drop goes to the folder that Notes lies in.
    QTest::newRow("a document onto a document") << "Lesson" << "Notes" << "MyDocuments/Physics";
    // The folder moves with everything below it: Lesson keeps the end "Maths/Algebra" and gets
    // "MyDocuments/Physics" in front.
    QTest::newRow("a folder onto a folder") << "Maths" << "Physics" << "MyDocuments/Physics/Maths/Algebra";
    QTest::newRow("a folder onto My documents") << "Maths/Algebra" << "/MyDocuments" << "MyDocuments/Algebra";
    // A folder cannot go into its own branch. The subject keeps the form it was given, without
    // "MyDocuments/", which shows that nothing was rewritten.
    QTest::newRow("a folder onto its own sub-folder") << "Maths" << "Maths/Algebra" << "Maths/Algebra";
    QTest::newRow("a document onto empty space") << "Lesson" << "" << "Maths/Algebra";
}

void tst_VqDocumentTreeView::drop_movesIntoTheFolderUnderIt()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, subject);
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths/Algebra"));
    const auto notes = treeDocument(*m_documents, QStringLiteral("Notes"), QStringLiteral("Physics"));
    // In the rows where nothing moves, the check on disk at the end still needs a file to read.
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(lesson));
    m_tree->addDocuments({lesson, notes});
    // The folders named in the table exist once both documents are in the tree, so the lookup adds
    // no rows and source stays valid while destination is found.
    const auto treeIndex = [this, &lesson, &notes](const QString &name) {
        if (name == QLatin1String("Lesson") || name == QLatin1String("Notes"))
            return m_tree->indexForProxy(name == QLatin1String("Lesson") ? lesson : notes);
        return name.isEmpty() ? QModelIndex() : m_tree->findOrCreateFolder(name);
    };
    const QModelIndex source = treeIndex(dragged);
    const QModelIndex destination = treeIndex(target);
    // Near the bottom of the viewport, well below the few rows, there is no index under the
    // pointer.
    const QPoint position = destination.isValid() ? positionOf(destination)
                                                  : QPoint(5, m_view->viewport()->height() - 5);
    // The selection and the dragged data name the same row, as in a drag begun by the user.
    selectRows({source});
    const std::unique_ptr<QMimeData> data(m_tree->mimeData({source}));

    QVERIFY(!dropOnto(position, data.get()));

    // First the record in memory, then the file, once the queue has been written.
    QCOMPARE(lesson->groupName(), subject);
    VqPersistenceManager::destroy(); // writes the metadata queued
    QCOMPARE(VqMetadataDcSubsetAdaptor::load(lesson->persistencePath()).value(VqSettings::documentGroupNameKey),
             QVariant(subject));
}

void tst_VqDocumentTreeView::drop_ontoTheTrashHandsTheSelectionToIt_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("the trash") << "_Trash:";
    QTest::newRow("a folder in the trash") << "_Trash:/Old";
}

void tst_VqDocumentTreeView::drop_ontoTheTrashHandsTheSelectionToIt()
{
    QFETCH(QString, target);
    VqTestMainWindow mainWindow;
    VqDocumentController documents(mainWindow.window());
    // This global pointer refers to a local object. The guard below is declared after that object
    // and so runs before it is destroyed, also when a check fails.
    VqApplication::documentController = &documents;
    const auto forget = qScopeGuard([] { VqApplication::documentController = nullptr; });
    VqAnswerProvider answers(true);
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths"));
    QVERIFY(VqMetadataDcSubsetAdaptor::persist(lesson));
    m_tree->addDocument(lesson);
    // "_Trash:/Old" is not there yet and is created, so the drop lands on a folder inside the
    // trash.
    const QModelIndex destination = m_tree->findOrCreateFolder(target);
    selectRows({m_tree->indexForProxy(lesson)});
    const std::unique_ptr<QMimeData> data(m_tree->mimeData({m_tree->indexForProxy(lesson)}));

    QVERIFY(!dropOnto(positionOf(destination), data.get()));

    // The index is looked up again, because the move gave the document another row and parent.
    QVERIFY(m_tree->isInTrash(m_tree->indexForProxy(lesson)));
    VqPersistenceManager::destroy();
    const QString subject
        = VqMetadataDcSubsetAdaptor::load(lesson->persistencePath()).value(VqSettings::documentGroupNameKey).toString();
    QCOMPARE(subject, lesson->groupName());
    // Equality alone would also hold had both stayed at "Maths"; this shows that the new subject
    // lies in the trash.
    QVERIFY2(subject.contains(QLatin1String("_Trash:")), qPrintable(subject));
}

void tst_VqDocumentTreeView::dragPages_acceptedOnlyOverADocumentOfMyDocuments_data()
{
    QTest::addColumn<QString>("over"); // a document's name, a folder's path, "": empty space
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a document of My documents") << "Notes" << true;
    QTest::newRow("a folder") << "Physics" << false;
    QTest::newRow("a document in the trash") << "Old" << false;
    QTest::newRow("empty space") << "" << false;
}

void tst_VqDocumentTreeView::dragPages_acceptedOnlyOverADocumentOfMyDocuments()
{
    QFETCH(QString, over);
    QFETCH(bool, accepted);
    const auto notes = treeDocument(*m_documents, QStringLiteral("Notes"), QStringLiteral("Physics"));
    // This subject places the document directly in the trash.
    const auto old = treeDocument(*m_documents, QStringLiteral("Old"), QStringLiteral("_Trash:"));
    m_tree->addDocuments({notes, old});
    QModelIndex target;
    if (over == QLatin1String("Notes") || over == QLatin1String("Old"))
        target = m_tree->indexForProxy(over == QLatin1String("Notes") ? notes : old);
    else if (!over.isEmpty())
        target = m_tree->findOrCreateFolder(over);
    const QPoint position = target.isValid() ? positionOf(target) : QPoint(5, m_view->viewport()->height() - 5);
    // The dragged page is from Notes in each row, so acceptance depends only on what lies under
    // the pointer. In the first row that is the page's own document.
    VqMimeData pages({VqMimeDataItem(notes, 0)});
    const QColor highlight(0x66, 0x82, 0xB5);
    // Reads the background from the tree model at each call, so it can be asked before and after
    // the drag leaves. Over empty space there is no row to colour and it gives false.
    const auto highlighted = [this, &target, &highlight] {
        return target.isValid() && target.data(Qt::BackgroundRole).value<QBrush>().color() == highlight;
    };

    QDragEnterEvent enter(position, Qt::CopyAction, &pages, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &enter);
    QDragMoveEvent move(position, Qt::CopyAction, &pages, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view->viewport(), &move);

    // The move event is checked, not the enter event, since the answer depends on the position
    // within the view.
    QCOMPARE(move.isAccepted(), accepted);
    QCOMPARE(highlighted(), accepted);
    // A drag that leaves without dropping must take the colour off again, or the row would stay
    // marked.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(m_view->viewport(), &leave);
    QVERIFY(!highlighted());
}

void tst_VqDocumentTreeView::dropPages_appendsTheReadablePagesWithTheirFiles_data()
{
    QTest::addColumn<QList<int>>("dragged");
    QTest::addColumn<QList<int>>("targetPages"); // markers; the target's own page is 10
    QTest::addColumn<QStringList>("videos");     // in the target afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unreadable");
    // Page 1 is dragged before page 0 and lands in that order behind the target's own page. The
    // videos are listed by name, so the drag's order does not show there.
    QTest::newRow("two pages, in the drag's order") << QList<int>{1, 0} << QList<int>{10, 1, 0}
                                                    << QStringList{"clip.y4m", "film.y4m"} << "2 pages copied" << false;
    // The source has only pages 0 and 1. Page 5 is skipped, the count is 1, and only the clip of
    // page 0 comes along.
    QTest::newRow("a page that cannot be read is not counted")
        << QList<int>{0, 5} << QList<int>{10, 0} << QStringList{"clip.y4m"} << "1 pages copied" << true;
}

void tst_VqDocumentTreeView::dropPages_appendsTheReadablePagesWithTheirFiles()
{
    QFETCH(QList<int>, dragged);
    QFETCH(QList<int>, targetPages);
    QFETCH(QStringList, videos);
    QFETCH(QString, message);
    QFETCH(bool, unreadable);
    VqSceneTestEnvironment environment;
    const auto source = pageDocument(*m_documents, QStringLiteral("repository/Source"), QStringLiteral("Maths"),
                                     {QStringLiteral("clip.y4m"), QStringLiteral("film.y4m")});
    // Marker 10 keeps the target's own page apart from the source's pages 0 and 1. It has no
    // video, so each one found later was copied.
    const auto target
        = pageDocument(*m_documents, QStringLiteral("repository/Target"), QStringLiteral("Physics"), {""}, 10);
    QVERIFY(source && target);
    m_tree->addDocuments({source, target});
    QList<VqMimeDataItem> items;
    for (const int page : dragged)
        items.append(VqMimeDataItem(source, page));
    VqMimeData pages(items);
    // An announced warning does not fail the test, but its absence does, so it is expected only in
    // the row with the missing page.
    if (unreadable)
        QTest::ignoreMessage(QtWarningMsg, "error parsing file Premature end of document.");

    QVERIFY(!dropOnto(positionOf(m_tree->indexForProxy(target)), &pages));

    QCOMPARE(environment.applicationController().lastMessage(), message);
    // The count in memory is already right here, before the queued pages are written.
    QCOMPARE(target->pageCount(), targetPages.size());
    VqPersistenceManager::destroy(); // writes the pages queued
    QCOMPARE(VqMarkedPages::pagesOnDisk(target), targetPages);
    QCOMPARE(QDir(target->persistencePath() + QStringLiteral("/videos")).entryList(QDir::Files), videos);
}

void tst_VqDocumentTreeView::dropPages_copiesNoFileOutsideEitherDocument_data()
{
    QTest::addColumn<QString>("video");     // the file name the page names
    QTest::addColumn<QString>("reference"); // what it names once decoded
    // Undecoded, this is one plain file name. Decoded, it climbs two levels: repository/x from
    // Source, but repository/lessons/x from Target.
    QTest::newRow("../../x") << "..%2F..%2Fx" << "videos/../../x";
    // Here the dots are encoded as well. The decoded name climbs one level, out of "videos", and
    // leads to the file x in the document's own folder.
    QTest::newRow("%2E%2E/x") << "%2E%2E%2Fx" << "videos/../x";
}

void tst_VqDocumentTreeView::dropPages_copiesNoFileOutsideEitherDocument()
{
    QFETCH(QString, video);
    QFETCH(QString, reference);
    VqSceneTestEnvironment environment;
    // The target lies deeper, so that one name leads to different places from the two.
    const auto source
        = pageDocument(*m_documents, QStringLiteral("repository/Source"), QStringLiteral("Maths"), {video});
    const auto target = pageDocument(*m_documents, QStringLiteral("repository/lessons/Target"),
                                     QStringLiteral("Physics"), {""}, 10);
    QVERIFY(source && target);
    m_tree->addDocuments({source, target});
    // What the decoded names would reach, from either document.
    for (const QString &planted : {source->persistencePath() + QStringLiteral("/x"),
                                   m_documents->filePath(QStringLiteral("repository/x"))})
        QVERIFY(VqTestMedia::writeY4mClip(planted));
    // Taken after the clips are planted at both places the source's names lead to, so they count
    // as present before. Without them there would be nothing to copy and the comparison would
    // prove little.
    const QMap<QString, qint64> before = filesBelow(m_documents->path());
    VqMimeData pages({VqMimeDataItem(source, 0)});
    // The reference is escaped because its dots would match any character, and the end mark makes
    // sure nothing follows it in the message.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("outside its document, not copied: ")
                                            + QRegularExpression::escape(reference) + QLatin1Char('$')));

    QVERIFY(!dropOnto(positionOf(m_tree->indexForProxy(target)), &pages));

    // The page itself is still copied and counted; only its file is left behind.
    QCOMPARE(environment.applicationController().lastMessage(), QStringLiteral("1 pages copied"));
    VqPersistenceManager::destroy();
    QCOMPARE(VqMarkedPages::pagesOnDisk(target), (QList<int>{10, 0}));
    QMap<QString, qint64> after = filesBelow(m_documents->path());
    // In the same relative form as the map's keys. The final slash keeps a folder whose name
    // merely begins with "Target" from matching.
    const QString targetFolder
        = QDir(m_documents->path()).relativeFilePath(target->persistencePath()) + QLatin1Char('/');
    for (auto file = after.begin(); file != after.end();) {
        // Only the new page's own files may appear, and only in the target.
        const QString name = file.key().mid(targetFolder.size());
        // A new "page" file directly in the target's folder passes. A path with a further slash,
        // such as "videos/x", does not, nor does a file elsewhere, for which name is a meaningless
        // piece that the first condition discards.
        const bool pageFile = file.key().startsWith(targetFolder) && !name.contains(QLatin1Char('/'))
                              && name.startsWith(QLatin1String("page"));
        // erase returns the next entry, so the loop steps forward by hand. Files that existed
        // before are kept, and the comparison below still notices if one changed its size.
        file = pageFile && !before.contains(file.key()) ? after.erase(file) : std::next(file);
    }
    QCOMPARE(after, before);
}

VQ_TEST_CLASS(tst_VqDocumentTreeView)
#include "tst_VqDocumentTreeView.moc"
