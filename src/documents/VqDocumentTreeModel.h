#pragma once
#include <QAbstractItemModel>
#include <QPersistentModelIndex>
#include <QStringList>

#include <memory>

class VqDocumentProxy;
class VqDocumentTreeNode;

/// The folder and document tree of the documents mode, held by the persistence
/// manager. Its top folders are "MyDocuments" (row 0), "_Trash:" (row 1) and,
/// once something is filed there, "Models". Folders exist only here and in
/// "folders.xml"; a document node holds the document's record. GUI thread.
class VqDocumentTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeModel)
public:
    static const QString myDocumentsFolderName; ///< "MyDocuments", shown as "My documents"
    static const QString modelsFolderName;      ///< "Models"

    explicit VqDocumentTreeModel(QObject *parent = nullptr);
    ~VqDocumentTreeModel() override;

    QPersistentModelIndex myDocumentsIndex() const;
    QPersistentModelIndex trashIndex() const;

    /// The node of a valid index; the root for an invalid one.
    VqDocumentTreeNode *nodeFromIndex(const QModelIndex &index) const;
    /// True for folders, the fixed ones and the root (the invalid index) included.
    bool isFolder(const QModelIndex &index) const;
    /// The record of a document index; empty for folders and the invalid index.
    std::shared_ptr<VqDocumentProxy> proxyForIndex(const QModelIndex &index) const;
    /// The names of parent's children in row order; with prefixFolders each
    /// folder's name follows "folder - ", so that it never equals a document's
    /// name. Empty for a document index.
    QStringList childNames(const QModelIndex &parent, bool prefixFolders) const;
    /// base, or base followed by a blank and the first number from 1 that no
    /// child of parent (folder or document) is named.
    QString uniqueChildName(const QString &base, const QModelIndex &parent) const;
    /// The first document below "MyDocuments" (depth first, the trash left
    /// out) whose folder's last path component is folderName; empty when none.
    std::shared_ptr<VqDocumentProxy> findDocumentByFolderName(const QString &folderName) const;

    /// The folder of a "/"-separated path, empty parts skipped, created where
    /// missing. An empty path gives "MyDocuments"; a first part other than
    /// "MyDocuments", "_Trash:" and "Models" is taken below "MyDocuments".
    /// Invalid when a folder cannot be inserted.
    QModelIndex findOrCreateFolder(const QString &path);
    /// Appends a row for document to parent, or with an invalid parent to the
    /// folder its "Subject" names. Nothing for an empty record, an empty
    /// "Lesson" or a parent that is no folder.
    void addDocument(const std::shared_ptr<VqDocumentProxy> &document, const QModelIndex &parent = QModelIndex());

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    /// The display text of column 0: the node's name, "My documents" and "Trash"
    /// for the fixed folders.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    /// Deletes the rows' nodes with everything below them; false for rows out of range.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    /// Appends node under the folder parent (the root for an invalid index) and
    /// returns its index; invalid, with node dropped, when parent is no folder.
    QModelIndex addNode(std::unique_ptr<VqDocumentTreeNode> node, const QModelIndex &parent);
    QModelIndex childFolder(const QModelIndex &parent, const QString &name) const;
    QModelIndex indexOfNode(VqDocumentTreeNode *node) const;
    std::shared_ptr<VqDocumentProxy> findDocumentByFolderName(VqDocumentTreeNode *folder,
                                                              const QString &folderName) const;

    std::unique_ptr<VqDocumentTreeNode> m_root;
    QPersistentModelIndex m_myDocumentsIndex;
    QPersistentModelIndex m_trashIndex;
};
