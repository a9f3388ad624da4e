#pragma once
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringView>
#include <QTransform>
#include <QUuid>

#include <functional>
#include <memory>

class QDomDocument;
class VqDocumentProxy;
class VqGraphicsScene;
class VqSvgReaderContext;
struct VqPageFileSettings;

/// The page file format's entry points for the rest of the program: a page
/// (document + page index) is read from its file "page%1.svg" in the document
/// folder at once or token by token, written, and its page uuid rewritten.
/// Static functions only; the reading is VqSvgSubsetReader's, the writing
/// VqSvgSubsetWriter's. Messages are translated in the context "VqSvgSubsetAdaptor".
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

    /// documentFolder + "/page%1.svg", %1 the index with at least three digits.
    static QString pageFilePath(const QString &documentFolder, int pageIndex);

    /// Receives a translated progress message for the user; the caller decides
    /// where it shows (the board's message window, say).
    using MessageCallback = std::function<void(const QString &message)>;

    /// Hands "Loading scene (%1/%2)" (index + 1, the document's page count)
    /// to showMessage when given, then reads the page file whole
    /// (readPageFile) and builds its page (loadSceneFromData). Null for a
    /// missing file (no message) and for one that cannot be read (the warning
    /// "Cannot open file <path> for reading ..."). A damaged file gives the
    /// page as far as it could be read. GUI thread.
    static std::shared_ptr<VqGraphicsScene> loadScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                      int pageIndex, const MessageCallback &showMessage = {});
    /// The page file's bytes; empty for a missing file (no message) or one that
    /// cannot be opened (the warning of loadScene()).
    static QByteArray readPageFile(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// The page built from bytes with its NUL characters removed
    /// (withoutNullCharacters); null when they hold no root "svg" element (empty
    /// data, other XML). The page records undo and is not modified. GUI thread.
    static std::shared_ptr<VqGraphicsScene> loadSceneFromData(const std::shared_ptr<VqDocumentProxy> &document,
                                                              const QByteArray &bytes);
    /// A context that builds the page one XML token per step (the page cache's
    /// timer); over readPageFile() with NUL characters removed as well, so it
    /// builds the same page as loadScene(). Never null.
    static std::shared_ptr<VqSvgReaderContext> createReaderContext(const std::shared_ptr<VqDocumentProxy> &document,
                                                                   int pageIndex);

    /// GUI thread: persistScene() with VqPageFileSettings::forDocument(*document).
    /// A null document or scene: false with *errorMessage, nothing written.
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                             QString *errorMessage = nullptr);
    /// Writes scene to its page file atomically (VqDocumentFileWriter), with
    /// the values settings took on the GUI thread; any thread, scene being the
    /// caller's own (a deep copy on the writer thread). True when the file was
    /// replaced; false with *errorMessage when it could not be, the old file
    /// then whole. Neither the scene's modified flag nor the document is
    /// changed: keeping the page modified and telling the user are the caller's.
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                             const VqPageFileSettings &settings, QString *errorMessage = nullptr);

    /// Gives the page stored in the file a new uuid: only the root element's
    /// "uuid" attribute changes, every other byte of the file stays as it was
    /// (braces in the old value go; the new one is written without). Rewritten
    /// atomically (VqDocumentFileWriter::rewrite). A missing file: false, no
    /// message. A file whose root has no "uuid" in its attribute namespace, or
    /// that has no root: the warning "Cannot read UUID from file <path> to set
    /// new UUID", file untouched, false.
    static bool setSceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                             const QUuid &uuid, QString *errorMessage = nullptr);

    /// The uuid on the page file's root "svg": "uuid" in the document
    /// namespace, else in the legacy one; null when the file is missing, has
    /// no root or no such uuid, and for one that cannot be read (the warning of
    /// loadScene()).
    static QUuid sceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// The page file parsed with namespace processing into a DOM document; an
    /// empty document of type "page" for a missing file, for a parse error and
    /// for a file that cannot be read (the warning of loadScene()).
    static QDomDocument loadSceneDocument(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// Brings a page of a version before 4.4.0 (its root's document-namespace
    /// "version" starts with "4.1", "4.2" or "4.3"; "4.1" when absent) to the
    /// current form: loaded, marked modified and persisted. Other versions and
    /// a missing or rootless file are left alone. False with *errorMessage only
    /// when the page could not be written (the old file then whole). GUI thread.
    static bool upgradeScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                             QString *errorMessage = nullptr);
    /// Each page of document (VqDocumentProxy::pageCount) holding PDF page
    /// items gets raster image items in their place (their pictures stored as
    /// "images/{uuid}.png", which the page file refers to) and is written
    /// again; pages without such items are not written. False with
    /// *errorMessage when a picture or a page could not be written; the other
    /// pages are still converted. GUI thread.
    static bool convertPdfObjectsToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                          QString *errorMessage = nullptr);
    /// As convertPdfObjectsToImages(), for the SVG image items.
    static bool convertSvgImagesToImages(const std::shared_ptr<VqDocumentProxy> &document,
                                         QString *errorMessage = nullptr);

    /// 10000 x major + 100 x minor + patch of a "4.8.0"-style text, pieces
    /// that are no number counting 0; 40100 (4.1.0) for an empty text.
    static int fileVersionNumber(QStringView versionText);
    /// The legacy namespace below 40200, else VqSettings::documentNamespaceUri.
    static QString namespaceUriForVersion(int fileVersionNumber);

    /// "matrix(m11, m12, m21, m22, dx, dy)", each entry in the short form.
    static QString transformToMatrixText(const QTransform &transform);
    /// Every "matrix(" and ")" removed, split at ","; fewer than six pieces
    /// give the identity; else the first six pieces as numbers (0 for one that
    /// is none; VqPageFileNumbers::toReal).
    static QTransform transformFromMatrixText(QStringView text);

    /// bytes read as UTF-8 without NUL characters (stripNullCharacters), as UTF-8.
    static QByteArray withoutNullCharacters(const QByteArray &bytes);
};
