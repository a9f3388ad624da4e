/*
 * Draws document pages into JPEG files in the document's folder and hands them out again as
 * pixmaps. For a page without a file, loadScene() supplies the scene, persistScene() has
 * renderPicture() draw it and encodePicture() compress it, and VqDocumentFileWriter stores the
 * bytes. The pixmaps returned are read back from the file, not taken from the picture just drawn,
 * so a failed write shows up as a null pixmap. Drawing and coordinate mapping share
 * pictureGeometry(), which keeps positions computed by sceneToPicture() in step with the picture.
 */
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqDocumentFileWriter.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqPictureDecoder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace {
// Below this many pages generating the missing thumbnails is quick enough to go unannounced.
constexpr int pagesForProgressMessages = 6;

// The page's width / height; 4:3 for a page whose size has no area.
double pageRatio(VqGraphicsScene &scene)
{
    const QSize size = scene.nominalSize();
    if (size.width() <= 0 || size.height() <= 0)
        return 4.0 / 3.0;
    // The cast comes before the division because an integer division would turn 1280 / 960 into 1
    // instead of 1.333.
    return static_cast<double>(size.width()) / size.height();
}

// The page's rect with the content near it, grown to the thumbnail's proportions, and the picture it is drawn into.
struct PictureGeometry
{
    QRectF source;
    QRectF target;
};

// renderPicture() and sceneToPicture() must both take their rects from here; a change made for one
// alone would shift mapped positions against the drawn page.
PictureGeometry pictureGeometry(VqGraphicsScene &scene)
{
    const double ratio = pageRatio(scene);
    // The target's height keeps its fraction: a ratio of 4:3 gives 400 x 300, a ratio of 1.5 gives
    // 400 x 266.67.
    return {scene.pictureSceneRect(ratio),
            QRectF(0, 0, VqThumbnailAdaptor::thumbnailWidth, VqThumbnailAdaptor::thumbnailWidth / ratio)};
}
} // namespace

QImage VqThumbnailAdaptor::renderPicture(VqGraphicsScene &scene, bool withPdfPages)
{
    const PictureGeometry geometry = pictureGeometry(scene);
    // The cast drops the fraction, so a target 266.67 high gets 266 pixel rows. A ratio above 400
    // would give 0 rows and with them a null image, hence the minimum of 1.
    QImage image(thumbnailWidth, std::max(1, static_cast<int>(geometry.target.height())), QImage::Format_ARGB32);
    // The whole picture: a page too flat for one pixel row leaves most of that row outside the target.
    image.fill(scene.isDarkBackground() ? Qt::black : Qt::white);

    QPainter painter(&image);
    painter.setRenderHints(pictureRenderHints);
    // Render target and quality are state of the scene, not of this call, so they are set before
    // render() and put back to the screen's values straight after it. A return added in between
    // would leave the scene in its thumbnail state.
    scene.setRenderTarget(withPdfPages ? VqGraphicsScene::RenderTarget::Offscreen
                                       : VqGraphicsScene::RenderTarget::MergeOverlay);
    scene.setRenderingQuality(VqItem::RenderingQuality::Exact, VqItem::CacheBehavior::CacheDisabled);
    scene.render(&painter, geometry.target, geometry.source, Qt::KeepAspectRatio);
    scene.setRenderTarget(VqGraphicsScene::RenderTarget::Screen);
    scene.setRenderingQuality(VqItem::RenderingQuality::Fast, VqItem::CacheBehavior::CacheEnabled);
    // Ends the painting before the image is handed out, so no active painter still refers to it.
    painter.end();
    return image;
}

QTransform VqThumbnailAdaptor::sceneToPicture(VqGraphicsScene &scene)
{
    // As QGraphicsScene::render() maps the source onto the target, keeping the aspect ratio.
    const PictureGeometry geometry = pictureGeometry(scene);
    // The smaller factor lets the whole source fit. A source of 800 x 600 on a target of 400 x 300
    // gives 0.5 both ways, and a point 100 right of and 50 below the source's corner lands at (50,
    // 25).
    const double scale = std::min(geometry.target.width() / geometry.source.width(),
                                  geometry.target.height() / geometry.source.height());
    // QTransform applies the call written last first: a point is moved to the source's origin,
    // then scaled, then moved to the target's corner.
    return QTransform()
        .translate(geometry.target.left(), geometry.target.top())
        .scale(scale, scale)
        .translate(-geometry.source.left(), -geometry.source.top());
}

QByteArray VqThumbnailAdaptor::encodePicture(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from; quality -1
    // selects Qt's default.
    QImageWriter writer(&buffer, "JPG");
    writer.setQuality(-1);
    // Bytes of a failed encoding are dropped, since persistScene() takes an empty array as the
    // sign of failure.
    return writer.write(picture) ? bytes : QByteArray();
}

namespace {
QString documentThumbnailPath(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), pageIndex);
}

bool hasThumbnail(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    // Tests only that the file exists; whether it can be decoded shows later in thumbnailPixmap().
    return QFileInfo::exists(documentThumbnailPath(document, pageIndex));
}

// A null pixmap when the file is missing or unreadable.
QPixmap thumbnailPixmap(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return QPixmap::fromImage(VqPictureDecoder::decodeFile(documentThumbnailPath(document, pageIndex)));
}
} // namespace

QString VqThumbnailAdaptor::thumbnailPath(const QString &documentFolder, int pageIndex)
{
    // Index 7 gives "/page007.thumbnail.jpg" after the folder.
    return documentFolder + VqFileSystemUtils::formatThreeDigits(QStringLiteral("/page%1.thumbnail.jpg"), pageIndex);
}

QUrl VqThumbnailAdaptor::thumbnailUrl(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return QUrl::fromLocalFile(documentThumbnailPath(document, pageIndex));
}

bool VqThumbnailAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      bool overrideModified)
{
    const QString path = documentThumbnailPath(document, pageIndex);
    if (!scene->isModified() && !overrideModified && QFileInfo::exists(path))
        return true;
    const QByteArray bytes = encodePicture(renderPicture(*scene));
    // Empty bytes stop before the write, so a failed encoding cannot replace an existing thumbnail
    // by an empty file.
    return !bytes.isEmpty() && VqDocumentFileWriter::write(path, bytes);
}

QPixmap VqThumbnailAdaptor::get(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                const VqSvgSubsetAdaptor::MessageCallback &showMessage)
{
    if (!hasThumbnail(document, pageIndex))
        generateMissingThumbnails(document, showMessage);
    return thumbnailPixmap(document, pageIndex);
}

QPixmap VqThumbnailAdaptor::getOrRender(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                        const VqSvgSubsetAdaptor::MessageCallback &showMessage)
{
    if (!hasThumbnail(document, pageIndex)) {
        if (const std::shared_ptr<VqGraphicsScene> scene =
                VqSvgSubsetAdaptor::loadScene(document, pageIndex, showMessage))
            persistScene(document, scene, pageIndex, false);
    }
    return thumbnailPixmap(document, pageIndex);
}

void VqThumbnailAdaptor::generateMissingThumbnails(const std::shared_ptr<VqDocumentProxy> &document,
                                                   const VqSvgSubsetAdaptor::MessageCallback &showMessage)
{
    const int pageCount = document->pageCount();
    // Governs only the messages made here; loadScene() receives showMessage whatever the page
    // count.
    const bool showsProgress = showMessage && pageCount >= pagesForProgressMessages;
    int made = 0;
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex) {
        if (hasThumbnail(document, pageIndex))
            continue;
        const std::shared_ptr<VqGraphicsScene> scene = VqSvgSubsetAdaptor::loadScene(document, pageIndex, showMessage);
        if (scene) {
            ++made;
            if (showsProgress && made == 1)
                showMessage(tr("Generating preview thumbnails ..."));
            persistScene(document, scene, pageIndex, false);
        }
        if (showsProgress && made > 0)
            showMessage(tr("%1 thumbnails generated ...").arg(made));
    }
}

void VqThumbnailAdaptor::loadAll(const std::shared_ptr<VqDocumentProxy> &document,
                                 QList<std::shared_ptr<QPixmap>> &thumbnails,
                                 const VqSvgSubsetAdaptor::MessageCallback &showMessage)
{
    thumbnails.clear();
    const int pageCount = document->pageCount();
    if (showMessage)
        showMessage(tr("Loading thumbnails (%1 pages)").arg(pageCount));
    // A null pixmap is appended too, so an index in the list equals the page index. The first
    // missing page makes get() fill the gaps of the whole document, not just its own.
    for (int pageIndex = 0; pageIndex < pageCount; ++pageIndex)
        thumbnails.append(std::make_shared<QPixmap>(get(document, pageIndex, showMessage)));
}
