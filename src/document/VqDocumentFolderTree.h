#pragma once
#include <QAbstractItemModel>
#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <memory>

class VqDocumentProxy;

/// The user's folder tree that the repository files its documents into, as an
/// item model: folders and documents are its rows, a document row holds the
/// document's record. Its folders are those of "folders.xml". Made by the
/// repository context for the persistence manager. GUI thread.
class VqDocumentFolderTree : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentFolderTree)
public:
    explicit VqDocumentFolderTree(QObject *parent = nullptr);
    ~VqDocumentFolderTree() override;

    virtual QPersistentModelIndex trashIndex() const = 0;
    /// True for folders, the fixed ones and the root (the invalid index) included.
    virtual bool isFolder(const QModelIndex &index) const = 0;
    /// The stable name of index's folder or document, as folder paths,
    /// "folders.xml" and name clashes use it.
    virtual QString nodeName(const QModelIndex &index) const = 0;
    /// The record of a document index; empty for folders and the invalid index.
    virtual std::shared_ptr<VqDocumentProxy> proxyForIndex(const QModelIndex &index) const = 0;
    /// The first document (depth first) of the same folder as document; invalid when none.
    virtual QModelIndex indexForProxy(const std::shared_ptr<VqDocumentProxy> &document) const = 0;

    /// The names of parent's children in row order; with prefixFolders each
    /// folder's name follows "folder - ", so that it never equals a document's
    /// name. Empty for a document index.
    virtual QStringList childNames(const QModelIndex &parent, bool prefixFolders) const = 0;
    /// base, or base followed by a blank and the first number from 1 that no
    /// child of parent (folder or document) is named.
    virtual QString uniqueChildName(const QString &base, const QModelIndex &parent) const = 0;

    /// The folder of a "/"-separated path, empty parts skipped, created where
    /// missing. An empty path gives "MyDocuments"; a first part other than
    /// "MyDocuments", "_Trash:" and "Models" is taken below "MyDocuments".
    /// Invalid when a folder cannot be inserted.
    virtual QModelIndex findOrCreateFolder(const QString &path) = 0;
    /// The folder of a "/"-separated path below folder, empty parts skipped,
    /// created where missing: folder itself for no parts. Invalid when folder
    /// is the invalid index or a document.
    virtual QModelIndex findOrCreateSubfolder(const QString &path, const QModelIndex &folder) = 0;
    /// Files document under parent, or with an invalid parent under the folder
    /// its "Subject" names, in sorted place. Nothing for an empty record, an
    /// empty "Lesson" or a parent that is no folder.
    virtual void addDocument(const std::shared_ptr<VqDocumentProxy> &document,
                             const QModelIndex &parent = QModelIndex()) = 0;
    /// Files each document where addDocument() under findOrCreateFolder() of
    /// its "Subject" would, one after another, in time n log n for n
    /// documents; each row is announced on its own, in the order of the rows.
    /// Returns the documents whose folder could not be made; empty records are skipped.
    virtual QList<std::shared_ptr<VqDocumentProxy>>
    addDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents) = 0;
};
