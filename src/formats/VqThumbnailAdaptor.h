#pragma once
#include "formats/VqSvgSubsetAdaptor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QTransform>
#include <QUrl>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;

/// The page thumbnails "page%1.thumbnail.jpg" beside the page files: JPEG
/// pictures thumbnailWidth pixels wide with the page's proportions, the page
/// drawn without its tools over its dark or light background. Static functions
/// only; each blocks while pages are loaded and drawn.
class VqThumbnailAdaptor final
{
    Q_DECLARE_TR_FUNCTIONS(VqThumbnailAdaptor)
public:
    VqThumbnailAdaptor() = delete;

    /// The width of every thumbnail, the program's largest thumbnail width.
    static constexpr int thumbnailWidth = 400;

    /// How a thumbnail is painted.
    static constexpr QPainter::RenderHints pictureRenderHints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform;

    /// documentFolder + "/page%1.thumbnail.jpg", %1 the index with at least three digits.
    static QString thumbnailPath(const QString &documentFolder, int pageIndex);
    /// The local-file URL of thumbnailPath(); the file need not exist.
    static QUrl thumbnailUrl(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);

    /// Writes the page's thumbnail from scene, atomically, when the scene is
    /// modified, when overrideModified, or when the file is missing. A page
    /// without a usable size is drawn at 4:3. The scene's modified flag stays;
    /// its render target and quality are set back to the screen's afterwards.
    /// False when a needed write failed (nothing reported).
    static bool persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                             const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex, bool overrideModified);
    /// The picture persistScene() writes of scene; the same without its PDF
    /// pages when withPdfPages is false. GUI thread.
    static QImage renderPicture(VqGraphicsScene &scene, bool withPdfPages = true);
    /// Where scene coordinates land in renderPicture()'s picture, in pixels.
    static QTransform sceneToPicture(VqGraphicsScene &scene);
    /// picture encoded as a thumbnail file's content; empty when it cannot be. Any thread.
    static QByteArray encodePicture(const QImage &picture);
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
    /// GUI thread. Loads every page whose thumbnail is missing and writes its
    /// thumbnail; pages that do not load get none. The progress of a long
    /// document, and the page loader's, go to showMessage when given.
    static void generateMissingThumbnails(const std::shared_ptr<VqDocumentProxy> &document,
                                          const VqSvgSubsetAdaptor::MessageCallback &showMessage = {});
    /// GUI thread. Replaces thumbnails by get() of every page, in page order
    /// (null pixmaps for pages without one), announcing the page count to
    /// showMessage first.
    static void loadAll(const std::shared_ptr<VqDocumentProxy> &document, QList<std::shared_ptr<QPixmap>> &thumbnails,
                        const VqSvgSubsetAdaptor::MessageCallback &showMessage = {});
};
