// The documents tree as the user sees it: its order, selection, and the
// renaming of folders and documents in place.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "documents/VqDocumentTreeItemDelegate.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"
#include "documents/VqDocumentTreeView.h"
#include "documents/VqSortFilterProxyModel.h"
#include "documents/VqValidator.h"

#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>

#include <memory>

namespace {
// Renames write the documents' metadata files: their folders are real ones in dir.
std::shared_ptr<VqDocumentProxy> treeDocument(const QTemporaryDir &dir, const QString &name, const QString &subject)
{
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(dir.filePath(QStringLiteral("repository/") + name));
    QDir().mkpath(document->persistencePath());
    document->setMetaData(VqSettings::documentNameKey, name);
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    return document;
}
} // namespace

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

private:
    QModelIndex viewIndex(const QModelIndex &treeIndex, int column = 0) const;
    QStringList viewNames(const QModelIndex &treeParent) const;

    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<VqDocumentTreeModel> m_tree;
    std::unique_ptr<VqSortFilterProxyModel> m_proxy;
    std::unique_ptr<VqDocumentTreeView> m_view;
};

void tst_VqDocumentTreeView::init()
{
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
    m_view->setItemDelegate(new VqDocumentTreeItemDelegate(m_view.get()));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void tst_VqDocumentTreeView::cleanup()
{
    m_view.reset();
    m_proxy.reset();
    m_tree.reset();
    VqPersistenceManager::destroy(); // writes what is queued while the folders exist
    m_documents.reset();
}

QModelIndex tst_VqDocumentTreeView::viewIndex(const QModelIndex &treeIndex, int column) const
{
    return m_proxy->mapFromSource(treeIndex.siblingAtColumn(column));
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
    QTest::newRow("a sibling folder's name") << folder << "Maths" << QValidator::Intermediate;
    QTest::newRow("a sibling document's name") << document << "Notes" << QValidator::Intermediate;
    QTest::newRow("another letter case") << folder << "maths" << QValidator::Acceptable;
    QTest::newRow("a document taking a folder's name") << document << "Maths" << QValidator::Acceptable;
    QTest::newRow("the rename marker inside") << folder << "Ma+!##sths" << QValidator::Intermediate;
    QTest::newRow("folder slash beside its dashed form") << folder << "A/B" << QValidator::Intermediate;
    QTest::newRow("document slash beside a dashed document") << document << "Notes/1" << QValidator::Acceptable;
    QTest::newRow("the empty text") << folder << "" << QValidator::Acceptable;
}

void tst_VqDocumentTreeView::validate_refusesASiblingsNameOfTheSameKind()
{
    QFETCH(VqDocumentTreeNode::NodeType, type);
    QFETCH(QString, text);
    QFETCH(QValidator::State, expected);
    using NodeType = VqDocumentTreeNode::NodeType;
    VqDocumentTreeNode maths(NodeType::Folder, QStringLiteral("Maths"));
    VqDocumentTreeNode dashed(NodeType::Folder, QStringLiteral("A-B"));
    VqDocumentTreeNode notes(NodeType::Document, QStringLiteral("Notes"));
    VqDocumentTreeNode dashedNotes(NodeType::Document, QStringLiteral("Notes-1"));
    const VqValidator validator({&maths, &dashed, &notes, &dashedNotes}, type);

    int position = 0;
    QCOMPARE(validator.validate(text, position), expected);
}

void tst_VqDocumentTreeView::editor_writesOnlyAFreeName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("subject");
    QTest::newRow("a sibling folder's name")
        << "Physics" << "background-color: #FFB3C8;" << QStringList{"Maths", "Physics"} << "Maths";
    QTest::newRow("a free name with a slash")
        << "Chem/Bio" << "background-color: #FFFFFF;" << QStringList{"Chem-Bio", "Physics"} << "MyDocuments/Chem-Bio";
}

void tst_VqDocumentTreeView::editor_writesOnlyAFreeName()
{
    QFETCH(QString, typed);
    QFETCH(QString, style);
    QFETCH(QStringList, folders);
    QFETCH(QString, subject);
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths"));
    m_tree->addDocument(lesson);
    m_tree->findOrCreateFolder(QStringLiteral("Physics"));
    const QModelIndex maths = m_tree->findOrCreateFolder(QStringLiteral("Maths"));

    m_view->setSelectedAndExpanded(maths, true, true);
    auto *editor = qobject_cast<QLineEdit *>(m_view->indexWidget(viewIndex(maths)));
    QVERIFY(editor);
    QCOMPARE(editor->selectedText(), QStringLiteral("Maths"));
    QTest::keyClicks(editor, typed);
    QCOMPARE(editor->styleSheet(), style);
    QTest::keyClick(editor, Qt::Key_Return);

    QCOMPARE(viewNames(m_tree->myDocumentsIndex()), folders);
    QCOMPARE(lesson->groupName(), subject);
}

void tst_VqDocumentTreeView::setSelectedAndExpanded_selectsRevealsAndEdits()
{
    const auto lesson = treeDocument(*m_documents, QStringLiteral("Lesson"), QStringLiteral("Maths/Algebra"));
    m_tree->addDocument(lesson);
    const QModelIndex document = m_tree->indexForProxy(lesson);
    const QModelIndexList ancestors{document.parent(), document.parent().parent(), m_tree->myDocumentsIndex()};
    QItemSelectionModel *selection = m_view->selectionModel();
    m_view->expandAll();

    m_view->setSelectedAndExpanded(document, false);
    QCOMPARE(m_view->currentIndex(), viewIndex(document));
    QVERIFY(!selection->isRowSelected(viewIndex(document).row(), viewIndex(document.parent())));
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

    QCOMPARE(viewNames(QModelIndex()), (QStringList{"My documents", "Trash"}));
    QCOMPARE(viewNames(m_tree->myDocumentsIndex()), folders);
}

void tst_VqDocumentTreeView::editKey_opensEditorOnlyOnEditableNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    QTest::newRow("a folder's name") << "Maths" << 0 << true;
    QTest::newRow("a folder's creation date") << "Maths" << 1 << false;
    QTest::newRow("a folder's last update") << "Maths" << 2 << false;
    QTest::newRow("My documents") << "" << 0 << false;
    QTest::newRow("the trash") << "_Trash:" << 0 << false;
    QTest::newRow("a folder in the trash") << "_Trash:/Old" << 0 << false;
}

void tst_VqDocumentTreeView::editKey_opensEditorOnlyOnEditableNames()
{
    QFETCH(QString, folder);
    QFETCH(int, column);
    QFETCH(bool, editable);
    const QModelIndex index = viewIndex(m_tree->findOrCreateFolder(folder), column);
    m_view->expandAll();
    m_view->setCurrentIndex(index);

    QTest::keyClick(m_view.get(), Qt::Key_F2);

    QCOMPARE(m_view->findChild<QLineEdit *>() != nullptr, editable);
}

VQ_TEST_CLASS(tst_VqDocumentTreeView)
#include "tst_VqDocumentTreeView.moc"
