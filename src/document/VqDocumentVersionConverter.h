#pragma once
#include <QObject>

#include <memory>

class VqDocumentProxy;
class VqToc;

/// Turns a document folder of the newer layout ("Version" 4.9.0 or higher:
/// page files numbered by stable ids, their order in "toc.json") into this
/// program's layout (page files numbered by position, "Version" 4.8.0, no
/// "toc.json"), after asking the user over the main window. GUI thread.
class VqDocumentVersionConverter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentVersionConverter)
public:
    enum class Result {
        Declined = 0,    ///< the user said no; nothing changed
        Converted = 1,
        Failed = 2,      ///< "toc.json" unreadable, or a file could not be moved or copied
        NothingToDo = 3, ///< no document, or one below 4.9.0
    };

    explicit VqDocumentVersionConverter(std::shared_ptr<VqDocumentProxy> document);
    ~VqDocumentVersionConverter() override;

    /// Blocks while the question is open and the files are moved. After a
    /// failure, "Version" stays and "toc.json" names the page files as they
    /// then are, so that a later conversion picks up there; the user is told.
    Result convert();

private:
    bool userAgrees() const;
    /// Page files and thumbnails to the numbers of their positions; the table
    /// follows every move made. False at the first move that fails.
    bool renamePages(VqToc &toc);
    /// Gives the image files of the pages' picture items copies named after
    /// the items. Paths that lead out of the folder's "images" are skipped.
    bool convertAssets(const VqToc &toc);
    bool renamePage(int fromNumber, int toNumber);
    bool copyImageFile(const QString &relativePath, const QString &itemUuid);
    bool finish(int pageCount);
    void reportFailure() const;

    std::shared_ptr<VqDocumentProxy> m_document;
    QString m_failure; // what stopped the conversion, for the user
};
