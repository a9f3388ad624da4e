#pragma once
#include <QCoreApplication>
#include <QList>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;
class VqPageThumbnails;
class VqThumbnailScene;

/// The companion of one open document: its record with its page-thumbnail
/// scene, and the page operations that keep the page files (through the
/// persistence manager), the thumbnails and the listeners of the manager's page
/// signals in step. At most one per record at a time, found through
/// getDocument(); it lives as long as some holder keeps that pointer. Page
/// indexes count from 0. GUI thread.
class VqDocument final
{
    Q_DECLARE_TR_FUNCTIONS(VqDocumentController)
public:
    /// The registered companion of document, made on first use; null for a null document.
    static std::shared_ptr<VqDocument> getDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// The registered companion of document, or null; makes none.
    static std::shared_ptr<VqDocument> findDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// Pages firstIndex..firstIndex + count - 1 of document are new: the
    /// thumbnails of its companion, when it has one, take them. The persistence
    /// manager's documentScenesAdded() reaches it, whatever road the pages came by.
    static void showAddedPages(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex, int count);

    ~VqDocument();
    Q_DISABLE_COPY_MOVE(VqDocument)

    std::shared_ptr<VqDocumentProxy> proxy() const;
    /// Owned by this companion.
    VqPageThumbnails *pageThumbnails() const;
    /// The scene of pageThumbnails(); null without an application.
    VqThumbnailScene *thumbnailScene() const;

    /// Asks the user whether to delete the pages, then moves them to the
    /// trash; whether they were deleted. An empty list asks nothing; a refusal
    /// or a failed deletion changes nothing.
    bool deletePages(QList<int> indexes);
    void duplicatePage(int index);
    void movePage(int fromIndex, int toIndex);
    /// Inserts a copy of page fromIndex as page targetIndex of target, whose
    /// thumbnails follow only when it has a companion.
    void copyPage(int fromIndex, const std::shared_ptr<VqDocumentProxy> &target, int targetIndex);
    void insertPage(const std::shared_ptr<VqGraphicsScene> &scene, int index, bool persist);
    /// A new empty page at index. Without persist neither its file nor its
    /// thumbnail is written (its thumbnail entry stays empty) until the caller
    /// stores the filled page.
    std::shared_ptr<VqGraphicsScene> createPage(int index, bool useUndoRedoStack, bool persist = true);
    void persistPage(const std::shared_ptr<VqGraphicsScene> &scene, int index, bool isAutomaticBackup,
                     bool forceImmediateSaving);

private:
    explicit VqDocument(const std::shared_ptr<VqDocumentProxy> &document);
    bool userAgreesToDelete(const QList<int> &indexes) const;
    void stampUpdated() const;

    std::shared_ptr<VqDocumentProxy> m_document;
    std::unique_ptr<VqPageThumbnails> m_thumbnails;
};
