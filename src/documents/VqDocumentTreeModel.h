#pragma once
#include "document/VqDocumentFolderTree.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QList>
#include <QModelIndexList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>

#include <memory>

class QMimeData;
class VqDocumentProxy;
class VqDocumentTreeNode;
class VqFeaturesController;

/// The folder and document tree of the documents mode, the persistence
/// manager's folder tree in the program. Its top folders are "MyDocuments"
/// (row 0), "_Trash:" (row 1) and, once something is filed there, "Models".
/// Folders exist only here and in "folders.xml"; a document node holds the
/// document's record. Three columns: the name, the creation date and the last
/// update. GUI thread.
class VqDocumentTreeModel final : public VqDocumentFolderTree
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeModel)
public:
    enum Column { NameColumn = 0, CreationDateColumn = 1, UpdateDateColumn = 2 };
    enum Role { NodeRole = Qt::UserRole + 1, CreationDateRole, UpdateDateRole };
    /// How copySubtree() copies documents.
    enum class CopyMode { ShareRecords = 0, DuplicateDocuments = 1 };

    static const QString myDocumentsFolderName; ///< "MyDocuments", shown as "My documents"
    static const QString modelsFolderName;      ///< "Models"
    /// Joins folder names while a folder rename walks down its subtree; no name may hold it.
    static const QString renameMarker;

    explicit VqDocumentTreeModel(QObject *parent = nullptr);
    ~VqDocumentTreeModel() override;

    /// The tree of VqPersistenceManager::instance(); null when its repository
    /// context made a folder tree of another kind.
    static VqDocumentTreeModel *repositoryTree();

    QPersistentModelIndex myDocumentsIndex() const;
    QPersistentModelIndex trashIndex() const override;

    /// The node of a valid index; the root for an invalid one.
    VqDocumentTreeNode *nodeFromIndex(const QModelIndex &index) const;
    bool isFolder(const QModelIndex &index) const override;
    bool isDocument(const QModelIndex &index) const;
    QString nodeName(const QModelIndex &index) const override;
    std::shared_ptr<VqDocumentProxy> proxyForIndex(const QModelIndex &index) const override;
    /// Column 0 of node's row; invalid for no node or one outside the tree.
    QModelIndex indexForNode(const VqDocumentTreeNode *node) const;
    QModelIndex indexForProxy(const std::shared_ptr<VqDocumentProxy> &document) const override;
    /// Marks document's node as the current document; kept when no node holds it.
    void setCurrentDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// The index of a page drag's target document; invalid: none.
    void setHighlightedIndex(const QModelIndex &index);

    /// Whether ancestor lies above index; an index is not its own descendant.
    bool isDescendantOf(const QModelIndex &index, const QModelIndex &ancestor) const;
    bool isInTrash(const QModelIndex &index) const;
    bool isInMyDocuments(const QModelIndex &index) const;
    /// A valid index that is neither the trash nor in it.
    bool isOutsideTrash(const QModelIndex &index) const;
    /// The fixed folders, and the invalid index.
    bool isConstant(const QModelIndex &index) const;
    /// The fixed folders only.
    bool isTopLevelIndex(const QModelIndex &index) const;
    /// Whether a document lies anywhere below folder.
    bool containsDocuments(const QModelIndex &folder) const;
    QList<VqDocumentTreeNode *> childNodes(const QModelIndex &index) const;

    QStringList childNames(const QModelIndex &parent, bool prefixFolders) const override;
    QString uniqueChildName(const QString &base, const QModelIndex &parent) const override;
    /// base, or base followed by a blank and the first number from 1 that is not in names.
    static QString firstFreeName(const QString &base, const QStringList &names);
    /// The first document below "MyDocuments" (depth first, the trash left
    /// out) whose folder's last path component is folderName; empty when none.
    std::shared_ptr<VqDocumentProxy> findDocumentByFolderName(const QString &folderName) const;
    /// The names above index, from its top folder down to its parent, joined
    /// by "/"; empty for a top folder.
    QString parentPathForIndex(const QModelIndex &index) const;
    /// parentPathForIndex() + "/" + the node's name: "/MyDocuments" for My documents.
    QString pathForIndex(const QModelIndex &index) const;

    QModelIndex findOrCreateFolder(const QString &path) override;
    QModelIndex findOrCreateSubfolder(const QString &path, const QModelIndex &folder) override;
    void addDocument(const std::shared_ptr<VqDocumentProxy> &document,
                     const QModelIndex &parent = QModelIndex()) override;
    QList<std::shared_ptr<VqDocumentProxy>>
    addDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents) override;
    /// A new folder under parent in sorted place; invalid for an empty name or an invalid parent.
    QModelIndex addFolder(const QString &name, const QModelIndex &parent);
    /// Renames index's node (a text holding the rename marker is a folder
    /// path handed down the subtree) and writes the documents' metadata.
    void renameIndex(const QModelIndex &index, const QString &text);
    /// Moves each node into destination's folder (a document stands for its
    /// folder) under a free name; a node already there, or an ancestor of the
    /// destination, stays.
    void moveIndexes(const QModelIndexList &indexes, const QModelIndex &destination);
    void moveIndex(const QModelIndex &index, const QModelIndex &destination);
    /// Copies source with its subtree under destination; DuplicateDocuments
    /// copies each document's folder on disk. Invalid when destination is no
    /// folder or lies in source's subtree, or a document cannot be duplicated.
    QPersistentModelIndex copySubtree(const QModelIndex &source, const QModelIndex &destination, CopyMode mode);

    /// "date" gives creationDateOfNode(), "UpdatedAt" lastUpdateOfNode(), any other key a null date.
    QDateTime dateOfNode(const VqDocumentTreeNode *node, const QString &metadataKey) const;
    /// A document's "date"; a folder's oldest below it; null for an empty folder.
    QDateTime creationDateOfNode(const VqDocumentTreeNode *node) const;
    QDateTime lastUpdateOfNode(const VqDocumentTreeNode *node) const;

    /// The library's favourites, which follow renamed documents; not owned, may be null.
    void setFeaturesController(VqFeaturesController *controller);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// The edit role renames through renameIndex(), a folder's "/" becoming
    /// "-"; false for an empty text or an invalid index.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    /// Deletes the rows' nodes with everything below them, each child's
    /// removal announced; false for rows out of range.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    /// A new VqDocumentTreeMimeData of the valid indexes, owned by the caller.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    /// Pages (VqMimeData) are appended to the document in the row above row;
    /// tree data is copied under parent, sharing the records for a move and
    /// duplicating the documents otherwise. False for the ignore action and
    /// for data or a target it cannot use.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

Q_SIGNALS:
    void indexChanged(const QModelIndex &newIndex, const QModelIndex &oldIndex);
    void currentIndexMoved(const QModelIndex &newIndex, const QModelIndex &previous);

private:
    /// Inserts node under the folder parent (sorted: in sorted place, else
    /// last) and returns its index; invalid, node dropped, when parent is no
    /// folder. Only "Models" may be new at the top.
    QModelIndex addNode(std::unique_ptr<VqDocumentTreeNode> node, const QModelIndex &parent, bool sorted);
    int sortedInsertPosition(const VqDocumentTreeNode *node, VqDocumentTreeNode *parent) const;
    bool childrenInOrder(VqDocumentTreeNode *folder) const;
    QModelIndex childFolder(const QModelIndex &parent, const QString &name) const;
    QModelIndex findOrCreateFolders(const QStringList &names, QModelIndex folder);
    QModelIndex findIndexOfNode(const QModelIndex &parent, const VqDocumentTreeNode *node) const;
    VqDocumentTreeNode *findNodeByProxy(const VqDocumentTreeNode *folder,
                                        const std::shared_ptr<VqDocumentProxy> &document) const;
    std::shared_ptr<VqDocumentProxy> findDocumentByFolderName(VqDocumentTreeNode *folder,
                                                              const QString &folderName) const;
    void updateMovedMetadata(VqDocumentTreeNode *node);
    void keepFavorite(const std::shared_ptr<VqDocumentProxy> &document) const;
    QVariant decoration(const VqDocumentTreeNode *node) const;
    QDateTime aggregatedDate(const VqDocumentTreeNode *node, QDateTime (VqDocumentProxy::*date)() const) const;

    std::unique_ptr<VqDocumentTreeNode> m_root;
    VqDocumentTreeNode *m_currentNode = nullptr; // not owned
    QPersistentModelIndex m_myDocumentsIndex;
    QPersistentModelIndex m_trashIndex;
    QModelIndex m_highlightedIndex;
    QPointer<VqFeaturesController> m_featuresController;
};
