#pragma once
#include <QList>
#include <QString>

#include <memory>

class VqDocument;
class VqDocumentProxy;
class VqEventLoopTurns;
class VqGraphicsItem;
class VqImportedPageWriter;
class VqPageBasedImportAdaptor;

/// The pages a page-based adaptor makes of one file at the end of a document:
/// the file copied into the document, the adaptor's items, and one page per
/// item in the adaptor's order, each page's file and thumbnail written on the
/// writer's threads. The pages are made all at once or a few at a time, the
/// event loop running in between. Destruction waits for the writes under way
/// and deletes the items not made into pages. GUI thread.
class VqPageImport final
{
public:
    /// adaptor is not owned.
    VqPageImport(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document);
    ~VqPageImport();
    Q_DISABLE_COPY_MOVE(VqPageImport)

    /// Copies the file at path into the document and takes the adaptor's
    /// items, the event loop turning meanwhile; false, with the copy removed,
    /// when no page comes of it. Into a document without pages it then shows
    /// "Creating %1 pages. Please wait...".
    bool start(const QString &path, VqEventLoopTurns &turns);
    /// Why start() failed, in words for the user.
    QString failureReason() const;
    bool hasPagesToMake() const;
    /// "Creating %1 pages. Please wait..." with the busy indicator.
    void showCreatingPages() const;
    /// Makes the next page at the document's end and queues its files; into a
    /// document that had pages it shows "Inserting page %1 of %2".
    void makeNextPage();
    /// Makes pages for up to sliceMs without waiting longer for the writer.
    void makePagesFor(int sliceMs);
    /// Makes every page left, waiting for the writer when it has enough.
    void makeRemainingPages(VqEventLoopTurns &turns);
    /// Whether pages wait to be written.
    bool isWriting() const;
    /// Tells of the pages written, waiting up to timeoutMs when none is yet.
    void collectWritten(int timeoutMs);
    /// Once every page is made: waits for the writes, queues the metadata, and
    /// into a document that had pages shows "Import of file %1 successful.".
    void finish(VqEventLoopTurns &turns);
    /// message, followed by what the user was told of a PDF page drawn plain
    /// during the import: the import's last message does not hide that.
    QString withPlainPageNotice(const QString &message) const;

private:
    VqPageBasedImportAdaptor *m_adaptor;
    std::shared_ptr<VqDocumentProxy> m_document;
    std::shared_ptr<VqDocument> m_companion; // its thumbnails fill while the pages are made
    std::unique_ptr<VqImportedPageWriter> m_writer;
    QString m_path;
    QString m_failureReason;
    QList<VqGraphicsItem *> m_items; // owned until placed on their pages
    int m_nextItem = 0;
    bool m_intoNewDocument = false;
};
