#pragma once
#include "formats/VqSvgSubsetAdaptor.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QUrl>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;

/// The page thumbnails "page%1.thumbnail.jpg" beside the page files: JPEG
/// pictures thumbnailWidth pixels wide with the page's proportions, the page
/// drawn as for an off-screen image (the drawing tools of its tool set left
/// out) over black (dark page) or white. Static functions only; each runs on
/// the caller's thread and blocks while pages are loaded and drawn. Messages
/// are translated in the context "VqThumbnailAdaptor".
class VqThumbnailAdaptor final
{
    Q_DECLARE_TR_FUNCTIONS(VqThumbnailAdaptor)
public:
    VqThumbnailAdaptor() = delete;

    /// The width of every thumbnail, the program's largest thumbnail width.
    static constexpr int thumbnailWidth = 400;

    /// documentFolder + "/page%1.thumbnail.jpg", %1 the index with at least three digits.
    static QString thumbnailPath(const QString &documentFolder, int pageIndex);
    /// The local-file URL of thumbnailPath(); the file need not exist.
    static QUrl thumbnailUrl(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);

    /// Writes the page's thumbnail from scene when the scene is modified, when
    /// overrideModified, or when the file is missing; otherwise the file is left
    /// untouched. Height = thumbnailWidth / (nominal width / nominal height),
    /// truncated, at least 1; a page whose nominal size has a non-positive
    /// dimension is drawn at 4:3. The source is normalizedSceneRect() for that
    /// ratio, drawn with Qt::KeepAspectRatio, render target Offscreen and exact
    /// rendering without cached pages, both put back to Screen and fast
    /// rendering with cached pages afterwards. Written atomically as "JPG" at
    /// the default quality (VqDocumentFileWriter). The scene's modified flag is
    /// left as it was. False when a needed write failed (nothing reported).
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, bool overrideModified);
    /// GUI thread. When the page's thumbnail is missing, first
    /// generateMissingThumbnails() for the whole document; then the file's
    /// picture, or a null pixmap.
    static QPixmap get(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                       const VqSvgSubsetAdaptor::MessageCallback &showMessage = {});
    /// GUI thread. When the thumbnail is missing, loads only that page
    /// (VqSvgSubsetAdaptor::loadScene) and writes its thumbnail; then the
    /// file's picture, or a null pixmap.
    static QPixmap getOrRender(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                               const VqSvgSubsetAdaptor::MessageCallback &showMessage = {});
    /// GUI thread. Loads every page (0 .. pageCount - 1) whose thumbnail is
    /// missing and writes its thumbnail; pages that do not load get none. In a
    /// document of 6 pages or more it hands showMessage "Generating preview
    /// thumbnails ..." before the first one made and "%1 thumbnails generated
    /// ..." after every missing one once at least one was made; the page
    /// loader's messages go there too.
    static void generateMissingThumbnails(const std::shared_ptr<VqDocumentProxy> &document,
                                          const VqSvgSubsetAdaptor::MessageCallback &showMessage = {});
};
