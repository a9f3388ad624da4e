#include "document/VqRepositoryContext.h"

#include "document/VqDocumentFolderTree.h"
#include "document/VqPageThumbnails.h"

#include <QList>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace {
// Accepts each call and keeps nothing; the scene is the one thing a caller must expect to be null.
class NoPageThumbnails final : public VqPageThumbnails
{
public:
    VqThumbnailScene *thumbnailScene() override { return nullptr; }
    void loadThumbnails(int) override {}
    void insertThumbnail(int) override {}
    void deleteThumbnail(int, bool) override {}
    void moveThumbnail(int, int) override {}
    void reloadThumbnail(int) override {}
    void renumberThumbnails(int, int) override {}
    void arrangeThumbnails(int, int) override {}
    void selectThumbnail(int, bool, bool) override {}
};

// With no documents mode there is no tree to file into: every folder is
// invalid, so documents stay unfiled.
class NoFolderTree final : public VqDocumentFolderTree
{
public:
    explicit NoFolderTree(QObject *parent)
        : VqDocumentFolderTree(parent)
    {
    }

    // Invalid indexes and zero rows agree with each other, so a view or loop over this model ends
    // at once.
    QModelIndex index(int, int, const QModelIndex &) const override { return {}; }
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &) const override { return 0; }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &, int) const override { return {}; }

    QPersistentModelIndex trashIndex() const override { return {}; }
    bool isFolder(const QModelIndex &) const override { return false; }
    QString nodeName(const QModelIndex &) const override { return {}; }
    std::shared_ptr<VqDocumentProxy> proxyForIndex(const QModelIndex &) const override { return nullptr; }
    QModelIndex indexForProxy(const std::shared_ptr<VqDocumentProxy> &) const override { return {}; }
    QStringList childNames(const QModelIndex &, bool) const override { return {}; }
    // base can come back unchanged: childNames() is empty, so there is no name to clash with.
    QString uniqueChildName(const QString &base, const QModelIndex &) const override { return base; }
    QModelIndex findOrCreateFolder(const QString &) override { return {}; }
    QModelIndex findOrCreateSubfolder(const QString &, const QModelIndex &) override { return {}; }
    void addDocument(const std::shared_ptr<VqDocumentProxy> &, const QModelIndex &) override {}
    QList<std::shared_ptr<VqDocumentProxy>>
    addDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents) override
    {
        // The list comes back whole and in order, none of it having been filed.
        return documents;
    }
};
} // namespace

VqRepositoryContext::~VqRepositoryContext() = default;

void VqRepositoryContext::showCurrentProgress(const QString &message)
{
    // The context is asked for at each call, not bound when the callback is handed out.
    current().showProgressMessage(message);
}

VqDocumentFolderTree *VqRepositoryContext::createFolderTree(QObject *parent)
{
    // The raw pointer is owned by parent; a caller passing null has to delete the tree itself.
    return new NoFolderTree(parent);
}

std::unique_ptr<VqPageThumbnails> VqRepositoryContext::createPageThumbnails(VqDocument *)
{
    return std::make_unique<NoPageThumbnails>();
}

bool VqRepositoryContext::askYesNo(const QString &, const QString &, const QPixmap &)
{
    // No is the answer that lets an action depending on consent be turned down.
    return false;
}

VqRepositoryContext::NameClashAnswer VqRepositoryContext::askAboutNameClash(const QString &, const QStringList &,
                                                                            bool)
{
    // The default answer has all three flags false and an empty name: this document is not filed
    // under name, and nothing is decided for later clashes.
    return {};
}
