#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringView>
#include <QTransform>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QDomDocument;
class QXmlStreamReader;
class VqDocumentProxy;
class VqGraphicsScene;
class VqSvgReaderContext;
struct VqPageFileSettings;

/// The page file format's entry points for the rest of the program: a page
/// (document + page index) is read from its file "page%1.svg" in the document
/// folder at once or token by token, written, and its page uuid rewritten.
/// Static functions only; the reading is VqSvgSubsetReader's, the writing
/// VqSvgSubsetWriter's.
///
/// A page file is an SVG 1.1 document whose own attributes lie in the document
/// namespace (VqSettings::documentNamespaceUri), or in the legacy namespace for
/// files older than 4.2.0. Both URIs are fixed for good: every stored page
/// depends on them.
class VqSvgSubsetAdaptor final
{
    Q_DECLARE_TR_FUNCTIONS(VqSvgSubsetAdaptor)
public:
    VqSvgSubsetAdaptor() = delete;

    static const QString svgNamespaceUri;            ///< the default namespace of page files
    static const QString xlinkNamespaceUri;          ///< prefix "xlink": "href" of images and PDF pages
    static const QString xhtmlNamespaceUri;          ///< prefix "xhtml": widgets' "iframe"
    /// "http://schemas.kestrix.net/orbelle/document": the own attributes of
    /// files of versions below 4.2.0. Read only, never written.
    static const QString legacyDocumentNamespaceUri;

    /// A page file longer than this, or one that is no regular file (a
    /// device, a pipe), cannot be read: far more than the most crowded page.
    static constexpr qint64 maximumPageFileBytes = qint64(128) << 20;

    /// documentFolder + "/page%1.svg", %1 the index with at least three digits.
    static QString pageFilePath(const QString &documentFolder, int pageIndex);

    /// Receives a translated progress message for the user; the caller decides
    /// where it shows (the board's message window, say).
    using MessageCallback = std::function<void(const QString &message)>;

    /// The page read whole from its file, its progress handed to showMessage
    /// when given. Null for a missing file and, with a warning, for one that
    /// cannot be read; a damaged file gives the page as far as it could be
    /// read. GUI thread.
    static std::shared_ptr<VqGraphicsScene> loadScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                      int pageIndex, const MessageCallback &showMessage = {});
    /// The page file's bytes; empty for a missing file and, with a warning, for
    /// one that cannot be opened.
    static QByteArray readPageFile(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// Calls atStartElement with the stream at each start element of the page
    /// file at path, read as loadScene() reads it. False, after the calls for
    /// what was read, when loadScene() would give no page or only part of one:
    /// the file is missing or cannot be read (with a warning), is refused,
    /// breaks off or holds no "svg" element.
    static bool readPageElements(const QString &path,
                                 const std::function<void(const QXmlStreamReader &xml)> &atStartElement);
    /// The page built from bytes, NUL characters dropped; null when they hold
    /// no root "svg" element. The page records undo and is not modified. GUI
    /// thread.
    static std::shared_ptr<VqGraphicsScene> loadSceneFromData(const std::shared_ptr<VqDocumentProxy> &document,
                                                              const QByteArray &bytes);
    /// A context that builds the page one XML token per step (the page cache's
    /// timer), the same page loadScene() builds. Never null.
    static std::shared_ptr<VqSvgReaderContext> createReaderContext(const std::shared_ptr<VqDocumentProxy> &document,
                                                                   int pageIndex);

    /// persistScene() with the document's settings as they are now. GUI
    /// thread. A null document or scene: false with *errorMessage.
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                             QString *errorMessage = nullptr);
    /// Replaces the page file with scene, atomically. Any thread, scene being
    /// the caller's own (a deep copy on the writer thread) and settings taken on
    /// the GUI thread. False with *errorMessage when the file could not be
    /// replaced; the old file then stays whole. True with *errorMessage set
    /// when the page was written without a part the user must be told of once
    /// (a PDF file that could not be written). Neither the scene's modified
    /// flag nor the document changes: keeping the page modified and telling the
    /// user are the caller's.
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                             const VqPageFileSettings &settings, QString *errorMessage = nullptr);
    /// The bytes persistScene() writes, for a caller that writes the file
    /// itself; any thread, as persistScene(). Nullopt with *errorMessage for a
    /// null document or scene; bytes with *errorMessage set as persistScene()
    /// sets it on success.
    static std::optional<QByteArray> pageFileContent(const std::shared_ptr<VqDocumentProxy> &document,
                                                     const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                                     const VqPageFileSettings &settings,
                                                     QString *errorMessage = nullptr);

    /// Gives the page stored in the file a new uuid, atomically, changing no
    /// other byte of the file. False for a missing file, and with a warning for
    /// a file without root or page uuid, which stays untouched.
    static bool setSceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                             const QUuid &uuid, QString *errorMessage = nullptr);

    /// The page uuid on the file's root, in the document or the legacy
    /// namespace; null when the file is missing, unreadable (with a warning),
    /// or has no root or page uuid.
    static QUuid sceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// The page file as a namespace-aware DOM document; an empty document of
    /// type "page" when the file is missing, unreadable (with a warning) or not
    /// well-formed.
    static QDomDocument loadSceneDocument(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// Rewrites a page of a version before 4.4.0 (no version means 4.1) in the
    /// current form; other pages and files without root are left alone. False
    /// with *errorMessage only when the page could not be written, the old
    /// file then whole. GUI thread.
    static bool upgradeScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                             QString *errorMessage = nullptr);
    /// Replaces the PDF page items of every page of document by raster images
    /// stored in the document, and writes the pages that changed. False with
    /// *errorMessage when a picture or a page could not be written; the other
    /// pages are still converted. GUI thread.
    static bool convertPdfObjectsToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                          QString *errorMessage = nullptr);
    /// As convertPdfObjectsToImages(), for the SVG image items.
    static bool convertSvgImagesToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                         QString *errorMessage = nullptr);

    /// 10000 x major + 100 x minor + patch of a "4.8.0"-style text, pieces
    /// that are no number counting 0, kept within an int; 40100 (4.1.0), the
    /// oldest format, for an empty text.
    static int fileVersionNumber(QStringView versionText);
    /// The legacy namespace below 40200, else VqSettings::documentNamespaceUri.
    static QString namespaceUriForVersion(int fileVersionNumber);

    /// "matrix(m11, m12, m21, m22, dx, dy)", each entry in the short form.
    static QString transformToMatrixText(const QTransform &transform);
    /// The transform of a "matrix(...)" text; identity for fewer than six
    /// numbers, and 0 for a piece that is no number.
    static QTransform transformFromMatrixText(QStringView text);

    /// bytes as they are when the text a reader decodes of them holds no NUL
    /// character, which XML cannot carry; else that text without them, in UTF-8.
    static QByteArray withoutNullCharacters(const QByteArray &bytes);
};
