/*
 * Runs the interactive board: it keeps the page being shown, the views that show it and the ways
 * content reaches it. A page change goes through setActiveDocumentScene(), which stores the view
 * state, loads the target, saves the page left and lets showLoadedScene() bring document, views,
 * settings and thumbnails in line. Dropped and pasted addresses pass downloadURL(), and
 * downloadFinished() then picks an add method by MIME kind. The active scene, its index and the
 * system scale factor are shared by nearly everything here; the zoom the user sees is the view's
 * scale divided by that factor. A board built with a main window needs init() before use.
 */
#include "board/VqBoardController.h"

#include "board/VqBoardKeyRouter.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPageSizeUndoCommand.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqGraphicsWidgetItem.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqAssetPaths.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqMimeDataGraphicsItem.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPictureDecoder.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "foundation/VqTextUtils.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "gui/VqLeftPalette.h"
#include "gui/VqMessageWindow.h"
#include "gui/VqResources.h"
#include "gui/VqToolWidget.h"
#include "gui/VqToolbarButtonGroup.h"

#include "keyboard/VqKeyboardPalette.h"

#include "library/VqFeaturesController.h"
#include "library/VqFeaturesMimeData.h"
#include "library/VqFeaturesWidget.h"

#include "podcast/VqPodcastController.h"

#include "adaptors/VqDocumentManager.h"

#include "tools/VqToolsManager.h"

#include "web/VqDownloadManager.h"
#include "web/VqEmbedController.h"
#include "web/VqEmbedParser.h"
#include "web/VqWebController.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMargins>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSize>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QTransform>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

// A board without a main window: no view, tool bar or startup document is made, so methods that
// may run on such a board test the window, the views and the palettes for null before using them.
VqBoardController::VqBoardController(QObject *parent)
    : VqDocumentContainer(parent)
{
    colorPaletteChanged();
    // Without main window there is no colour tool bar to relay the palette's changes.
    connect(VqDrawingController::instance(), &VqDrawingController::colorPaletteChanged, this,
            &VqBoardController::colorPaletteChanged);
}

VqBoardController::~VqBoardController()
{
    // The clipboard's copies are page items with players of their own: they go
    // with the board, while the application and its media backend still stand.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The cast above fails once the application object is gone or when it is no GUI
        // application; the clipboard may not be asked for in either case.
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The clipboard is cleared just when it still holds the board's own MIME data, so content
        // another program has put there since stays. Clearing it deletes the MIME data and,
        // through VqClipboardItemsOwner, the copied items.
        if (dynamic_cast<const VqMimeDataGraphicsItem *>(clipboard->mimeData()))
            clipboard->clear();
    }
}

double VqBoardController::systemScaleFactor() const
{
    return m_systemScaleFactor;
}

// Stores the number alone; the view's transform stays as it is. With a view at scale 3, going from
// factor 1.5 to 3 therefore turns currentZoom() from 2 into 1 until a caller such as
// restoreViewState() scales the view anew.
void VqBoardController::setSystemScaleFactor(double factor)
{
    m_systemScaleFactor = factor;
}

// The zoom as the user understands it, where 1 is the page fitted to the view. It is read from the
// view itself, so a view scaled by 3 with a system factor of 1.5 reports 2. Without a view the
// value last given to setCurrentZoom() stands in.
double VqBoardController::currentZoom() const
{
    if (m_controlView)
        return m_controlView->transform().m11() / m_systemScaleFactor;
    return m_currentZoom;
}

void VqBoardController::setCurrentZoom(double zoom)
{
    if (qFuzzyCompare(zoom, m_currentZoom))
        return;
    // Neither the view nor its transform is touched. While a control view is set, currentZoom()
    // does not read this value, but the listeners of zoomChanged() are told all the same.
    m_currentZoom = zoom;
    emit zoomChanged(zoom);
}

QGraphicsView *VqBoardController::controlView() const
{
    return m_controlView;
}

void VqBoardController::setControlView(QGraphicsView *view)
{
    m_controlView = view;
    // The snap connection has the view as its receiver, so a new view needs a new connection and a
    // null view ends the old one.
    showSnapsOfActiveScene();
}

QGraphicsView *VqBoardController::displayView() const
{
    return m_displayView;
}

void VqBoardController::setDisplayView(QGraphicsView *view)
{
    m_displayView = view;
}

QWidget *VqBoardController::controlContainer() const
{
    return m_controlContainer;
}

void VqBoardController::setControlContainer(QWidget *container)
{
    m_controlContainer = container;
}

// Gives the control view a cursor that shows angle with one decimal and a degree sign in a small
// rounded box. The offset moves the box away from the pointer: the cursor picture grows around the
// centred box and the hot spot moves inside it.
void VqBoardController::setCursorFromAngle(double angle, const QPoint &offset)
{
    if (!m_controlView)
        return;
    const QSize box(45, 30);
    const int cornerRadius = 6;
    QSize area = box;
    // Qt takes a hot spot of -1, -1 as the middle of the pixmap, which fits as long as no offset
    // is wanted.
    QPoint hotSpot(-1, -1); // the cursor's centre
    if (!offset.isNull()) {
        // The picture must reach at least offset pixels on both sides of its centre to have room
        // for the hot spot. An offset of (50, 0) gives an area of 100 by 30 and a hot spot of (0,
        // 15), so the box's centre shows 50 pixels to the right of the pointer.
        area = QSize(std::max(box.width(), 2 * std::abs(offset.x())), std::max(box.height(), 2 * std::abs(offset.y())));
        // A negative offset would put the pointer one pixel past the cursor's edge.
        hotSpot = QPoint(std::min(area.width() / 2 - offset.x(), area.width() - 1),
                         std::min(area.height() / 2 - offset.y(), area.height() - 1));
    }
    const QPoint boxOrigin(qRound((area.width() - box.width()) / 2.0), qRound((area.height() - box.height()) / 2.0));

    // Only the box shows; the rest of the area only carries the hot spot.
    QBitmap mask(area);
    // In a mask color0 pixels are transparent and color1 pixels opaque: everything starts hidden
    // and the rounded box below is then uncovered.
    mask.fill(Qt::color0);
    QPainter maskPainter(&mask);
    maskPainter.setPen(Qt::NoPen);
    maskPainter.setBrush(Qt::color1);
    maskPainter.drawRoundedRect(QRect(boxOrigin, box - QSize(1, 1)), cornerRadius, cornerRadius);
    maskPainter.end();

    QPixmap pixmap(area);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::black);
    painter.drawRoundedRect(QRect(boxOrigin + QPoint(1, 1), box - QSize(2, 2)), cornerRadius, cornerRadius);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    painter.setFont(font);
    painter.drawText(QRect(boxOrigin + QPoint(1, 1), box), Qt::AlignCenter,
                     QString::number(angle, 'f', 1) + QChar(0x00B0));
    painter.end();
    // Both painters have ended by now. QPixmap leaves the effect of setMask() undefined while the
    // pixmap is still being painted on.
    pixmap.setMask(mask);
    // The cursor belongs on the viewport, the child widget of a QGraphicsView that lies under the
    // mouse.
    m_controlView->viewport()->setCursor(QCursor(pixmap, hotSpot.x(), hotSpot.y()));
}

namespace {
// Where a copy lands, relative to its source, in scene units.
const QPointF duplicateOffset(20, 20);

bool isMedia(const QGraphicsItem *item)
{
    return dynamic_cast<const VqGraphicsMediaItem *>(item) != nullptr;
}

/// The pixmap in the image format named by extension; PNG when Qt cannot
/// write that format (GIF, for one), so that a copy never loses its picture.
QByteArray imageData(const QPixmap &pixmap, const QString &extension)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!extension.isEmpty() && pixmap.save(&buffer, qPrintable(extension)))
        return data;
    // A failed save may have left bytes behind and moved the buffer on. Emptying the array and
    // rewinding makes the PNG start at position 0.
    data.clear();
    buffer.seek(0);
    pixmap.save(&buffer, "PNG");
    return data;
}

bool isImage(const QGraphicsItem *item)
{
    return item->type() == VqItemType::Pixmap || item->type() == VqItemType::Svg;
}

/// The encoded picture a copy of picture stores: its file's bytes, or for a
/// picture made on the page its pixmap as imageData() of extension gives it.
QByteArray pictureData(const VqGraphicsPixmapItem &picture, const QString &extension)
{
    const QByteArray fileData = picture.fileData();
    return fileData.isEmpty() ? imageData(picture.pixmap(), extension) : fileData;
}

/// A new picture or SVG image (isImage()) on page made from source's content,
/// with its own uuid and file and one undo step; null when the file cannot be
/// stored (the page tells the user).
QGraphicsItem *insertedImageCopy(VqGraphicsScene &page, const QGraphicsItem *source)
{
    if (const auto *pixmap = dynamic_cast<const VqGraphicsPixmapItem *>(source))
        return page.addImage(pictureData(*pixmap, QStringLiteral("png")), nullptr);
    // The static cast rests on the caller having tested isImage(): an item that passed it and is
    // no pixmap item has the SVG type.
    const auto *svg = static_cast<const VqGraphicsSvgItem *>(source);
    return page.addSvg(svg->sourceUrl(), QPointF(), svg->fileData());
}

/// Writes the image file a copy of a picture or SVG image needs under its new
/// uuid; true for other items and without a document folder.
bool storeImageFile(const QGraphicsItem *source, const QUuid &copyUuid, const QString &documentFolder)
{
    QByteArray data;
    QString extension;
    if (const auto *pixmap = dynamic_cast<const VqGraphicsPixmapItem *>(source)) {
        data = pictureData(*pixmap, QStringLiteral("png"));
        QByteArray format;
        // The extension follows the format found in the bytes and not the "png" asked for above,
        // because pictureData() prefers the item's own file, which may hold another format.
        VqPictureDecoder::declaredSize(data, &format);
        extension = VqItemFiles::imageExtension(QString::fromLatin1(format));
    } else if (const auto *svg = dynamic_cast<const VqGraphicsSvgItem *>(source)) {
        data = svg->fileData();
        extension = QStringLiteral("svg");
    }
    // An empty extension means that the item is neither picture nor SVG, or that no extension is
    // known for its format. Nothing is written then, and the copy goes ahead without a file.
    if (extension.isEmpty() || documentFolder.isEmpty())
        return true;
    QString error;
    if (VqItemFiles::writeImageFile(documentFolder, copyUuid, extension, data, &error))
        return true;
    qCWarning(lcBoard) << "cannot store the image of a copy in" << documentFolder << ":" << error;
    return false;
}

// Declared ahead because groupCopy() and independentCopy() call each other: a group can have
// groups among its members, and these are copied to any depth.
QGraphicsItem *independentCopy(QGraphicsItem *source, const QString &documentFolder);

/// A new group, in no scene, of independent copies of source's members, with
/// source's parameters.
VqGraphicsGroupContainerItem *groupCopy(const VqGraphicsGroupContainerItem *source, const QString &documentFolder)
{
    // Members join while the copy is untransformed at the origin, so that they
    // keep their coordinates in the group; the group's placement follows.
    auto *copy = new VqGraphicsGroupContainerItem;
    const QList<QGraphicsItem *> members = source->childItems();
    for (QGraphicsItem *member : members) {
        // A member that cannot be copied, such as a media item or a picture whose file could not
        // be written, is left out; the group's copy still comes back with the other members.
        if (QGraphicsItem *memberCopy = independentCopy(member, documentFolder))
            copy->addToGroup(memberCopy);
    }
    source->copyParametersTo(copy);
    return copy;
}

/// A copy of source in no scene that shares nothing with it: a new uuid, its
/// own image file in documentFolder, source's z value; a group's members are
/// copied the same way. Null for media and items that are no VqItem, and when
/// the image file cannot be written.
QGraphicsItem *independentCopy(QGraphicsItem *source, const QString &documentFolder)
{
    auto *boardItem = dynamic_cast<VqItem *>(source);
    if (!boardItem || isMedia(source))
        return nullptr;
    // Groups go their own way, because their members need uuids and image files of their own,
    // which groupCopy() gets by calling back into this function for each member.
    if (source->type() == VqItemType::GroupContainer)
        return groupCopy(static_cast<VqGraphicsGroupContainerItem *>(source), documentFolder);
    VqItem *copy = boardItem->deepCopy();
    auto *copyItem = dynamic_cast<QGraphicsItem *>(copy);
    // deepCopy() returns a VqItem, which need not be a graphics item; such a copy cannot go on a
    // page and is deleted here.
    if (!copyItem) {
        delete copy;
        return nullptr;
    }
    // The new uuid must be set before storeImageFile(), since the image file is stored under it.
    copy->setUuid(QUuid::createUuid());
    if (!storeImageFile(source, copy->uuid(), documentFolder)) {
        delete copy;
        return nullptr;
    }
    // The stored z value is read instead of the item's present one, which differs while the item
    // is selected.
    VqGraphicsItem::assignZValue(copyItem, source->data(VqItemDataKey::StoredZValue).toReal());
    return copyItem;
}

/// Puts copy (made by independentCopy()) on page beside source with one undo step.
void addCopy(const std::shared_ptr<VqGraphicsScene> &page, const QGraphicsItem *source, QGraphicsItem *copy)
{
    // Groups enter through the page's addGroup(), and the function ends there, so the undo command
    // below is not pushed on top for them.
    if (copy->type() == VqItemType::GroupContainer) {
        page->addGroup(static_cast<VqGraphicsGroupContainerItem *>(copy));
        return;
    }
    // A copy of a tool must count as a tool as well. Otherwise isToolItem() would not know it, and
    // cut and copy would treat it as ordinary content.
    if (page->isToolItem(source))
        page->registerTool(copy);
    page->addItem(copy);
    // The null pointer takes the place of the item that gives way: a copy replaces nothing.
    page->pushUndoCommand(new VqGraphicsItemUndoCommand(page, nullptr, copy));
}
} // namespace

// Copies item onto the active page, 20 units right of and below it. Pictures and widgets named by
// a source URL go through downloadFinished() like new content; groups, texts and items without a
// usable source go to placedCopy(). Null comes back when nothing was copied and also for media,
// whose copy downloadURL() takes care of.
VqItem *VqBoardController::duplicateItem(VqItem *item)
{
    auto *source = dynamic_cast<QGraphicsItem *>(item);
    if (!source || !m_activeScene)
        return nullptr;
    const QPointF position = source->pos() + duplicateOffset;
    const QSize size = source->boundingRect().size().toSize();
    // Deselected first: a selected item sits at the selected z level, and its
    // copy takes its own z value.
    source->setSelected(false);

    const QUrl sourceUrl = item->sourceUrl();
    const QString sourcePath = sourceUrl.isLocalFile() ? sourceUrl.toLocalFile() : sourceUrl.toString();
    const QString mimeType = sourcePath.isEmpty() ? QString() : VqFileSystemUtils::mimeTypeFromFileName(sourcePath);
    // A group is put down as Unknown whatever source URL it carries, so that the switch sends it
    // to placedCopy() and its members are copied rather than a file loaded.
    const VqMimeKind kind = source->type() == VqItemType::GroupContainer ? VqMimeKind::Unknown
                                                                          : VqFileSystemUtils::mimeTypeKind(mimeType);
    QByteArray data;
    QUrl contentUrl;
    switch (kind) {
    case VqMimeKind::Video:
    case VqMimeKind::Audio:
        // The copy arrives later, as any media file does.
        if (isMedia(source))
            downloadURL(static_cast<VqGraphicsMediaItem *>(source)->mediaFileUrl(), sourcePath, position, size);
        // Null is returned although a copy may be on its way: the caller has no item to hold, and
        // the steps after the switch are skipped.
        return nullptr;
    case VqMimeKind::RasterImage:
        if (const auto *pixmap = dynamic_cast<const VqGraphicsPixmapItem *>(source))
            data = pictureData(*pixmap, VqFileSystemUtils::extension(sourceUrl.toString()));
        break;
    case VqMimeKind::VectorImage:
        if (const auto *svg = dynamic_cast<const VqGraphicsSvgItem *>(source))
            data = svg->fileData();
        // An SVG keeps its true source here while its bytes travel in data, so the copy does not
        // depend on the source being readable.
        contentUrl = sourceUrl;
        break;
    case VqMimeKind::AppleWidget:
    case VqMimeKind::W3CWidget:
        if (const auto *widget = dynamic_cast<const VqGraphicsWidgetItem *>(source))
            contentUrl = widget->widgetUrl();
        break;
    default:
        // Also the way for an item with an empty source URL: it has no MIME type to choose by, for
        // example a picture made on the page.
        return placedCopy(source);
    }
    // The path is wrapped as a file URL even when it is a remote address. downloadFinished() then
    // sees local content and shows no "Download finished" message; the true source URL is put back
    // on the copy below.
    VqItem *copy = downloadFinished(true, QUrl::fromLocalFile(sourcePath), contentUrl, mimeType, data, position,
                                    size, false, false);
    auto *copyItem = dynamic_cast<QGraphicsItem *>(copy);
    if (!copyItem)
        return nullptr;
    copy->setSourceUrl(sourceUrl);
    item->copyParametersTo(copy);
    // The position comes after copyParametersTo(), so the offset holds whatever placement the
    // parameters may bring along.
    copyItem->setPos(position);
    copyItem->setSelected(true);
    return copy;
}

// Copies an item from its own content, without going by its source URL. Pictures and SVGs are
// inserted anew by the page, which sees to uuid, file and undo step; the rest is built by
// independentCopy() outside the page and then put on it by addCopy().
VqItem *VqBoardController::placedCopy(QGraphicsItem *source)
{
    QGraphicsItem *copy = nullptr;
    if (isImage(source)) {
        copy = insertedImageCopy(*m_activeScene, source);
        if (copy)
            dynamic_cast<const VqItem *>(source)->copyParametersTo(dynamic_cast<VqItem *>(copy));
    } else {
        copy = independentCopy(source, m_activeScene->documentFolder());
        if (copy)
            addCopy(m_activeScene, source, copy);
    }
    if (!copy)
        return nullptr;
    copy->setPos(source->pos() + duplicateOffset);
    copy->setSelected(true);
    return dynamic_cast<VqItem *>(copy);
}

// The signal goes out each time caching is switched on, also when it was on before; switching it
// off is silent.
void VqBoardController::setCacheEnabled(bool enabled)
{
    m_cacheEnabled = enabled;
    if (enabled)
        emit cacheEnabled();
}

bool VqBoardController::isCacheEnabled() const
{
    return m_cacheEnabled;
}

void VqBoardController::notifyActiveSceneChanged()
{
    emit activeSceneChanged();
}

std::shared_ptr<VqGraphicsScene> VqBoardController::activeScene() const
{
    return m_activeScene;
}

int VqBoardController::activeSceneIndex() const
{
    return m_activeSceneIndex;
}

// Sets page and index without loading, saving or touching the views; setActiveDocumentScene() is
// the full page change. The index is taken over even when the page stays the same, since a page
// can get a new number by a move. A null scene gives index -1.
void VqBoardController::setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex)
{
    m_activeSceneIndex = scene ? pageIndex : -1;
    if (scene == m_activeScene)
        return;
    m_activeScene = scene;
    showSnapsOfActiveScene();
    emit activeSceneChanged();
}

void VqBoardController::showSnapsOfActiveScene()
{
    // The old connection goes first, so that a page no longer shown cannot move the indicator and
    // two calls in a row do not connect twice.
    disconnect(m_snapIndicatorConnection);
    auto *view = qobject_cast<VqBoardView *>(m_controlView.data());
    if (!view || !m_activeScene)
        return;
    // The view is the receiver, so Qt drops the connection when the view is destroyed and the
    // captured pointer is not used after that.
    m_snapIndicatorConnection = connect(m_activeScene.get(), &VqGraphicsScene::rectSnapped, view,
                                        [view](Qt::Corner corner, const QPointF &scenePoint) {
                                            view->updateSnapIndicator(corner, scenePoint, 0);
                                        });
}

// Changes the active page's size without an undo step of its own; changeActivePageSize() pushes
// one before it calls this. False means that there is no page or that the size is the present one,
// and then nothing was touched.
bool VqBoardController::changePageSize(const QSize &size)
{
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return false;
    m_activeScene->setNominalSize(size);
    // Must come before the new scale factor, because the zoom is stored as the view's scale
    // divided by the old one. A view at 2 with factor 1 stores zoom 2; if the new page size gives
    // factor 0.5, the view is restored at scale 1 and the user still sees zoom 2.
    saveViewState();
    updateSystemScaleFactor();
    updatePageSizeState();
    adjustDisplayViews();
    m_activeScene->setDocumentUpdated();
    VqSettings::instance()->boardDefaultPageSize->set(size);
    return true;
}

void VqBoardController::setColorIndex(int index)
{
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setColorIndex(index);
    const auto toolIs = [drawing](VqStylusTool tool) { return drawing->stylusTool() == int(tool); };
    // A colour can be used by the marker, line and text tools and is tolerated by the selector;
    // with another tool, such as an eraser, choosing a colour switches to the pen. The lambda asks
    // for the tool afresh, so the tests below see the switch.
    if (!toolIs(VqStylusTool::Marker) && !toolIs(VqStylusTool::Line) && !toolIs(VqStylusTool::Text)
        && !toolIs(VqStylusTool::Selector))
        drawing->setStylusTool(int(VqStylusTool::Pen));
    // The settings hold index now: their current colours are the ones at index.
    VqSettings *settings = VqSettings::instance();
    // With the marker, the index changes the marker colours alone: the cached pen colours stay and
    // penColorChanged() is not sent.
    if (toolIs(VqStylusTool::Marker)) {
        m_markerColorOnDarkBackground = settings->markerColor(true);
        m_markerColorOnLightBackground = settings->markerColor(false);
        return;
    }
    m_penColorOnDarkBackground = settings->penColor(true);
    m_penColorOnLightBackground = settings->penColor(false);
    const VqApplicationController *application = VqApplication::applicationController;
    // On the board, picking a colour with the selector means going back to drawing. In the other
    // modes, or without an application controller, the selector stays.
    if (toolIs(VqStylusTool::Selector) && application
        && application->displayMode() == int(VqApplicationController::MainMode::Board))
        drawing->setStylusTool(int(VqStylusTool::Pen));
    emit penColorChanged();
}

// Reads the pen and marker colours for dark and light backgrounds back from the settings. Colours
// put in by the setters below are overwritten by this, and no penColorChanged() is sent.
void VqBoardController::colorPaletteChanged()
{
    VqSettings *settings = VqSettings::instance();
    m_penColorOnDarkBackground = settings->penColor(true);
    m_penColorOnLightBackground = settings->penColor(false);
    m_markerColorOnDarkBackground = settings->markerColor(true);
    m_markerColorOnLightBackground = settings->markerColor(false);
}

QColor VqBoardController::penColorOnDarkBackground() const
{
    return m_penColorOnDarkBackground;
}

QColor VqBoardController::penColorOnLightBackground() const
{
    return m_penColorOnLightBackground;
}

QColor VqBoardController::markerColorOnDarkBackground() const
{
    return m_markerColorOnDarkBackground;
}

QColor VqBoardController::markerColorOnLightBackground() const
{
    return m_markerColorOnLightBackground;
}

// Changes the cached colour alone; the settings keep theirs. Equal colours send no signal, so a
// listener that sets the colour back does not start a loop.
void VqBoardController::setPenColorOnDarkBackground(const QColor &color)
{
    if (color == m_penColorOnDarkBackground)
        return;
    m_penColorOnDarkBackground = color;
    emit penColorChanged();
}

void VqBoardController::setPenColorOnLightBackground(const QColor &color)
{
    if (color == m_penColorOnLightBackground)
        return;
    m_penColorOnLightBackground = color;
    emit penColorChanged();
}

// Unlike the pen setters this sends no signal; users of the marker colour see the change the next
// time they ask for it.
void VqBoardController::setMarkerColorOnDarkBackground(const QColor &color)
{
    m_markerColorOnDarkBackground = color;
}

void VqBoardController::setMarkerColorOnLightBackground(const QColor &color)
{
    m_markerColorOnLightBackground = color;
}

void VqBoardController::notifyDisplayMetadata(const QMap<QString, QString> &metadata)
{
    emit displayMetadata(metadata);
}

// Freezing switches a widget's web content off, thawing switches it on again. Null and items of
// another type are ignored, which lets callers pass whatever a page holds.
void VqBoardController::freezeW3CWidget(QGraphicsItem *item, bool freeze)
{
    if (item && item->type() == VqItemType::Widget)
        static_cast<VqGraphicsWidgetItem *>(item)->setWebActive(!freeze);
}

// Takes a widget off its page and, when that page is the one on the board, shows a copy of it in a
// window of its own above the control view. moveToolWidgetToScene() is the way back.
void VqBoardController::moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item)
{
    const std::shared_ptr<VqGraphicsScene> page = item ? item->sharedScene() : nullptr;
    if (!page)
        return;
    // The copy for the window and the original leaving the page are no steps of their own.
    page->setUndoEnabled(false);
    // The guard covers each way out below, among them the early return without a window; a page
    // left with undo disabled would record no further steps.
    const auto enableUndo = qScopeGuard([page] { page->setUndoEnabled(true); });
    VqToolWidget *window = nullptr;
    // Without the board's view there is no window to pin into: the widget only leaves its page.
    // The window's widget is a copy in no page: placing it on the page would
    // send a tool-only widget here again.
    if (page == m_activeScene && m_controlView) {
        auto *copy = static_cast<VqGraphicsWidgetItem *>(item->deepCopy());
        // The page keeps the original among its owned items, so the copy needs an identity of its
        // own.
        copy->setUuid(QUuid::createUuid());
        window = new VqToolWidget(copy, m_controlView);
    }
    // Still the page's: deleted with it.
    item->remove(false);
    page->addToOwnedItems(item);
    if (!window)
        return;
    // The removed item still exists, as the page owns it, and can still tell where it was.
    // mapFromScene() gives viewport coordinates; mapTo() turns them into the view's own, in which
    // its child window is placed.
    const QPoint viewPoint = m_controlView->mapFromScene(item->sceneBoundingRect().center());
    window->centerOn(m_controlView->viewport()->mapTo(m_controlView, viewPoint));
    window->show();
}

void VqBoardController::moveToolWidgetToScene(VqToolWidget *toolWidget)
{
    VqGraphicsWidgetItem *item = toolWidget->graphicsWidget();
    if (!item || !m_activeScene || !m_controlView)
        return;
    // A transform left from the item's time in the window would distort it on the page, so it
    // starts without one.
    item->setTransform(QTransform());
    const QPoint windowCentre = toolWidget->mapToGlobal(QPoint(toolWidget->width() / 2, toolWidget->height() / 2));
    // The window's centre goes by way of global to viewport coordinates and from there to the
    // scene, so the widget lands on the page where the window was seen.
    const QPointF scenePos = m_controlView->mapToScene(m_controlView->viewport()->mapFromGlobal(windowCentre));
    item->setWebActive(true);
    // The page gets the item before the window is removed, so the item has its new place when the
    // window goes.
    m_activeScene->addGraphicsWidget(item, scenePos);
    toolWidget->remove();
}

void VqBoardController::removeTool(VqToolWidget *toolWidget)
{
    // The item is deleted at the end of the function, after toolWidget->remove(), so the window
    // still finds its item alive while it is being removed.
    std::unique_ptr<VqGraphicsWidgetItem> item(toolWidget->graphicsWidget());
    toolWidget->remove();
}

namespace {
// The largest zoom the user can reach.
constexpr double maxZoom = 9.0;
// Where the message window sits from the container's corner, in pixels.
constexpr int paletteMargin = 10;

/// Shows the wait cursor until the guard it returns goes.
auto waitCursor()
{
    // Qt keeps override cursors on a stack and each guard takes one off, so nested use, as when
    // deleteSceneAt() calls setActiveDocumentScene(), stays balanced. The caller must hold the
    // returned guard in a variable: a discarded one restores the cursor at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

/// The refused-zoom bell; false for the callers that report the refusal.
bool refuse()
{
    QApplication::beep();
    return false;
}

/// What the library's favourites hold for a document shown on the board.
QUrl favoriteUrl(const std::shared_ptr<VqDocumentProxy> &document)
{
    // keepAsFavoriteOfTheRun() adds and discardUnusedStartupDocument() removes by this URL, so
    // both have to build it in the same way. openDocumentContent() later reads the document's
    // folder name out of this form.
    return QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/metadata.rdf"));
}
} // namespace

// The central widget is the parent and thus deletes the board. Only colours and the zoom step are
// read here; views, tool bars, connections and the startup document wait for init().
VqBoardController::VqBoardController(VqMainWindow *mainWindow)
    : VqDocumentContainer(mainWindow->centralWidget())
    , m_mainWindow(mainWindow)
    , m_zoomFactor(VqSettings::instance()->boardZoomFactor->get().toDouble())
{
    colorPaletteChanged();
}

// Second stage of construction, to be run once: a repeated call would make the views and tool bar
// groups again and connect the signals twice. Views and tool bars come before the startup
// document, so that its first page is shown in views that exist.
void VqBoardController::init()
{
    setupViews();
    setupToolBars();
    if (undoStack()) {
        connect(undoStack(), &QUndoStack::canUndoChanged, this, &VqBoardController::undoRedoStateChange);
        connect(undoStack(), &QUndoStack::canRedoChanged, this, &VqBoardController::undoRedoStateChange);
    }
    VqDrawingController *drawing = VqDrawingController::instance();
    connect(drawing, &VqDrawingController::stylusToolChanged, this, &VqBoardController::stylusToolChanged);
    if (qApp)
        connect(qApp, &QGuiApplication::lastWindowClosed, this, &VqBoardController::lastWindowClosed);

    VqPersistenceManager *repository = VqPersistenceManager::instance();
    connect(repository, &VqPersistenceManager::documentSceneDuplicated, this,
            &VqBoardController::documentSceneDuplicated);
    connect(repository, &VqPersistenceManager::documentSceneMoved, this, &VqBoardController::documentSceneMoved);
    connect(repository, &VqPersistenceManager::documentSceneDeleted, this, &VqBoardController::documentSceneDeleted);
    connect(VqDocumentManager::instance(), &VqDocumentManager::pagesMade, this,
            &VqBoardController::documentPagesMade);
    // The program starts on a fresh document. Its first page is remembered so that the document
    // can be thrown away again if it stays empty; see isStartupDocumentUnused().
    if (const auto document = repository->createNewDocument(QString(), QString(), true, QString(), 0, false))
        m_startupScene = setActiveDocumentScene(document, 0);

    VqDownloadManager *downloads = VqDownloadManager::instance();
    // downloadURL() hands remote addresses to the download manager and returns. Their data comes
    // back through this signal with position and background flag, and then takes the same way as
    // local content.
    connect(downloads, &VqDownloadManager::addDownloadedFileToBoard, this,
            [this](bool success, const QUrl &sourceUrl, const QUrl &contentUrl, const QString &contentType,
                   const QByteArray &data, QPointF pos, QSize size, bool isBackground) {
                downloadFinished(success, sourceUrl, contentUrl, contentType, data, pos, size, isBackground);
            });
    connect(downloads, &VqDownloadManager::downloadModalFinished, this, &VqBoardController::onDownloadModalFinished);

    if (VqApplication::displayManager) {
        connect(VqApplication::displayManager, &VqDisplayManager::screenRolesAssigned, this,
                &VqBoardController::updateBackgroundGridSize);
    }
    // The stack signals changes alone, so the undo and redo actions get their first state here;
    // the argument is not read.
    undoRedoStateChange(true);
}

// Builds the control view inside the main window and the display view as a window of its own. The
// board and its pages work with both, but just the control view takes input.
void VqBoardController::setupViews()
{
    auto *container = new QWidget(m_mainWindow->centralWidget());
    container->setObjectName(QStringLiteral("vqBoardControlContainer"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *controlView = new VqBoardView(this, container, true, false);
    controlView->setObjectName(QStringLiteral("ControlView"));
    controlView->setInteractive(true);
    controlView->setMouseTracking(true);
    controlView->grabGesture(Qt::SwipeGesture);
    // zoom(), centerOn() and restoreViewState() work out the page's place themselves. Another
    // anchor would let QGraphicsView shift the page on each change of the transform as well.
    controlView->setTransformationAnchor(QGraphicsView::NoAnchor);
    new VqBoardKeyRouter(controlView);
    connect(controlView, &VqBoardView::resized, this, &VqBoardController::boardViewResized);
    layout->addWidget(controlView);
    setControlView(controlView);
    setControlContainer(container);
    m_mainWindow->addBoardWidget(container);

    // The audience sees the background, object, drawing and tool layers, never the controls.
    m_ownedDisplayView = std::make_unique<VqBoardView>(this, int(VqItemLayer::Background), int(VqItemLayer::Tool),
                                                       nullptr, false, false);
    // This view has no parent widget, so the unique pointer is its owner; setDisplayView() below
    // stores where to find it without taking it over.
    m_ownedDisplayView->setInteractive(false);
    m_ownedDisplayView->setTransformationAnchor(QGraphicsView::NoAnchor);
    setDisplayView(m_ownedDisplayView.get());

    m_paletteManager = new VqBoardPaletteManager(container, this);
    m_messageWindow = new VqMessageWindow(container);
    // Placed by the board, which keeps it clear of the left dock, rather than snapped to the left edge.
    m_messageWindow->setUserPositioned(true);
    m_messageWindow->hide();
    // activeSceneChanged() is not sent when the same scene gets a new number, which is why
    // showLoadedScene() calls showPageNumber() itself in that case.
    connect(this, &VqBoardController::activeSceneChanged, m_paletteManager,
            &VqBoardPaletteManager::activeSceneChanged);
}

void VqBoardController::setupToolBars()
{
    setupToolBarGroups();
    VqApplication::addToolbarSpacer(m_mainWindow->boardToolBar, m_mainWindow->actionBoard, -1);
    VqApplication::attachMainMenu(m_mainWindow->actionMenu);
    m_mainWindow->actionBoard->setVisible(false);
    m_mainWindow->webToolBar->hide();
    m_mainWindow->documentToolBar->hide();
    connectActions();
    // For each action the full text is stored beside one cut to 48 pixels with an ellipsis.
    // adaptToolbarsToWidth() switches between the two, and the full text could not be had back
    // from a shortened action.
    const QFontMetrics metrics(m_mainWindow->font());
    for (const QToolBar *toolBar : m_mainWindow->modeToolBars()) {
        const QList<QAction *> actions = toolBar->actions();
        for (QAction *action : actions)
            m_actionTexts.insert(action, {action->text(), metrics.elidedText(action->text(), Qt::ElideRight, 48)});
    }
    if (VqApplication::app)
        VqApplication::app->toolBarDisplayTextChanged(VqSettings::instance()->appToolBarDisplayText->get());
}

// Groups are inserted before the backgrounds action, so they stand in the tool bar in the order in
// which they are added. The group follows the display text setting from then on and takes its
// present value once at the start.
VqToolbarButtonGroup *VqBoardController::addToolBarGroup(const QList<QAction *> &actions, int currentIndex)
{
    QToolBar *toolBar = m_mainWindow->boardToolBar;
    auto *group = new VqToolbarButtonGroup(toolBar, actions, QString());
    toolBar->insertWidget(m_mainWindow->actionBackgrounds, group);
    VqSetting *displayText = VqSettings::instance()->appToolBarDisplayText;
    connect(displayText, &VqSetting::changed, group, &VqToolbarButtonGroup::displayText);
    group->displayText(displayText->get());
    group->setCurrentIndex(currentIndex);
    return group;
}

void VqBoardController::setupToolBarGroups()
{
    const VqMainWindow *w = m_mainWindow;
    VqDrawingController *drawing = VqDrawingController::instance();
    VqSettings *settings = VqSettings::instance();

    auto *colors = addToolBarGroup({w->actionColor0, w->actionColor1, w->actionColor2, w->actionColor3,
                                    w->actionColor4},
                                   settings->penColorIndex());
    colors->setLabel(tr("Color"));
    // A click on a colour runs in a circle: activated() calls setColorIndex(), the drawing
    // controller then reports the new index, and that sets the group's button and reloads the
    // cached colours. An index set elsewhere enters at the second step and reaches the group just
    // the same.
    connect(colors, &VqToolbarButtonGroup::activated, this, &VqBoardController::setColorIndex);
    connect(drawing, &VqDrawingController::colorIndexChanged, colors, &VqToolbarButtonGroup::setCurrentIndex);
    // One signal sets off the other: a new index means other current colours, so whoever listens
    // for palette changes need not listen for the index too.
    connect(drawing, &VqDrawingController::colorIndexChanged, drawing, &VqDrawingController::colorPaletteChanged);
    connect(drawing, &VqDrawingController::colorPaletteChanged, colors, &VqToolbarButtonGroup::colorPaletteChanged);
    connect(drawing, &VqDrawingController::colorPaletteChanged, this, &VqBoardController::colorPaletteChanged);
    colors->colorPaletteChanged();

    auto *lineWidths = addToolBarGroup({w->actionLineSmall, w->actionLineMedium, w->actionLineLarge},
                                       settings->penWidthIndex());
    connect(lineWidths, &VqToolbarButtonGroup::activated, drawing, &VqDrawingController::setLineWidthIndex);
    connect(drawing, &VqDrawingController::lineWidthIndexChanged, lineWidths,
            &VqToolbarButtonGroup::setCurrentIndex);

    auto *eraserWidths = addToolBarGroup({w->actionEraserSmall, w->actionEraserMedium, w->actionEraserLarge},
                                         settings->eraserWidthIndex());
    connect(eraserWidths, &VqToolbarButtonGroup::activated, drawing, &VqDrawingController::setEraserWidthIndex);

    m_mainWindow->boardToolBar->insertSeparator(m_mainWindow->actionBackgrounds);
}

void VqBoardController::connectActions()
{
    const VqMainWindow *w = m_mainWindow;
    connect(w->actionNewPage, &QAction::triggered, this, qOverload<>(&VqBoardController::addScene));
    connect(w->actionDuplicatePage, &QAction::triggered, this, &VqBoardController::duplicateScene);
    connect(w->actionClearPage, &QAction::triggered, this, &VqBoardController::clearScene);
    connect(w->actionEraseItems, &QAction::triggered, this, &VqBoardController::clearSceneItems);
    connect(w->actionEraseAnnotations, &QAction::triggered, this, &VqBoardController::clearSceneAnnotation);
    connect(w->actionEraseBackground, &QAction::triggered, this, &VqBoardController::clearSceneBackground);
    // Without an application undo stack the undo and redo actions get no stack slots; the other
    // connections are made regardless.
    if (undoStack()) {
        connect(w->actionUndo, &QAction::triggered, undoStack(), &QUndoStack::undo);
        connect(w->actionRedo, &QAction::triggered, undoStack(), &QUndoStack::redo);
    }
    // Qt calls slots in the order of their connection, so a redo is carried out first and the
    // page's widgets are woken after it.
    connect(w->actionRedo, &QAction::triggered, this, &VqBoardController::startScript);
    connect(w->actionBack, &QAction::triggered, this, &VqBoardController::previousScene);
    connect(w->actionForward, &QAction::triggered, this, &VqBoardController::nextScene);
    // Connected before blackout(), so the widgets are frozen by the time the screen goes dark.
    connect(w->actionSleep, &QAction::triggered, this, &VqBoardController::stopScript);
    connect(w->actionSleep, &QAction::triggered, this, &VqBoardController::blackout);
    connect(w->actionVirtualKeyboard, &QAction::triggered, this, &VqBoardController::showKeyboard);
    connect(w->actionImportPage, &QAction::triggered, this, &VqBoardController::importPage);
    connect(w->actionAdd, &QAction::triggered, this, &VqBoardController::addItem);
}

// Active page and navigation

std::shared_ptr<VqGraphicsScene> VqBoardController::setActiveDocumentScene(
    const std::shared_ptr<VqDocumentProxy> &document, int sceneIndex, bool forceReload, bool onImport)
{
    // The page left is saved on import too: autosave and the exit save only
    // ever write the page shown, so its edits would be lost with the cache.
    Q_UNUSED(onImport)
    if (!document)
        return nullptr;
    const auto restoreCursor = waitCursor();
    // Must read the view while it still shows the page being left, as the state is stored in that
    // page.
    saveViewState();
    int index = sceneIndex;
    // An index past the end means the last page: 7 in a document of 5 pages becomes 4. A document
    // that reports no pages leaves the index to the loader.
    if (document->pageCount() > 0 && index >= document->pageCount())
        index = document->pageCount() - 1;
    // The target is loaded before anything is given up. When that fails, the old page stays active
    // with its undo history, and the caller gets null.
    const auto target = VqPersistenceManager::instance()->loadDocumentScene(document, index, true);
    if (!target) {
        qCWarning(lcBoard).noquote() << "could not load document scene : '" + document->persistencePath()
                                            + "', page index : " + QString::number(sceneIndex);
        return nullptr;
    }
    if (m_activeScene) {
        // The save comes before m_activeScene and m_activeSceneIndex change, because it reads
        // both. The widgets of the page left are then frozen, so they do not go on running out of
        // sight; showLoadedScene() wakes those of the new page.
        persistCurrentScene(false, false);
        freezeW3CWidgets(true);
    }
    // Undo does not reach across a page change: the steps belong to items of the page left.
    clearUndoStack();
    showLoadedScene(document, target, index, forceReload);
    return target;
}

std::shared_ptr<VqGraphicsScene> VqBoardController::setActiveDocumentScene(int sceneIndex)
{
    return setActiveDocumentScene(selectedDocument(), sceneIndex);
}

void VqBoardController::showLoadedScene(const std::shared_ptr<VqDocumentProxy> &document,
                                        const std::shared_ptr<VqGraphicsScene> &scene, int index, bool forceReload)
{
    // Both comparisons must be made before the members are overwritten below; afterwards nothing
    // would seem to have changed.
    const bool documentChanged = selectedDocument() != document;
    const bool sceneChanged = scene != m_activeScene;
    m_activeScene = scene;
    m_activeSceneIndex = index;
    setDocument(document, forceReload);

    // The views show the page before its view state comes back: scroll values need the scene.
    disconnect(m_selectionFrameConnection);
    if (m_controlView) {
        m_controlView->setScene(scene.get());
        if (undoStack()) {
            // Undoing or redoing can move or resize selected items without the selection changing,
            // so the frame is refreshed on each step of the stack. The scene is the receiver: the
            // connection dies with it, and it is dropped above when another page comes.
            m_selectionFrameConnection = connect(undoStack(), &QUndoStack::indexChanged, scene.get(),
                                                 &VqGraphicsScene::updateSelectionFrameWrapper);
        }
    }
    if (m_displayView)
        m_displayView->setScene(scene.get());
    // Fits the new page to the view and, through restoreViewState(), brings back the zoom and
    // place this page was left with.
    updateSystemScaleFactor();
    document->setDefaultDocumentSize(scene->nominalSize());
    updatePageSizeState();
    adjustDisplayViews();

    VqSettings *settings = VqSettings::instance();
    // The settings follow the page and not the other way round, so that they and the background
    // actions describe the page on show.
    settings->setDarkBackground(scene->isDarkBackground());
    settings->setPageBackground(scene->pageBackground());
    freezeW3CWidgets(false);
    selectionChanged();
    updateBackgroundActionsState(scene->isDarkBackground(), scene->pageBackground());
    // The text colour last used belongs to the document in which it was picked; another document
    // starts with black.
    if (documentChanged)
        VqGraphicsTextItem::lastUsedTextColor = Qt::black;
    showSnapsOfActiveScene();
    if (sceneChanged)
        emit activeSceneChanged();
    else if (m_paletteManager)
        m_paletteManager->showPageNumber(); // a moved page is the same scene under a new number
    // openDocumentContent() goes back to this page when the document is opened again from the
    // library.
    document->setLastVisitedSceneIndex(index);
    keepAsFavoriteOfTheRun(document);
    // Only a companion someone holds shows its thumbnails: making one would read every thumbnail for nothing.
    if (const std::shared_ptr<VqDocument> companion = VqDocument::findDocument(document))
        companion->thumbnailScene()->selectThumbnail(index, true, true);
}

void VqBoardController::keepAsFavoriteOfTheRun(const std::shared_ptr<VqDocumentProxy> &document)
{
    VqFeaturesWidget *library = m_paletteManager ? m_paletteManager->featuresWidget() : nullptr;
    if (!library)
        return;
    VqFeaturesController *favorites = library->featuresController();
    const QString folderName = document->documentFolderName();
    // A document already among the lasting favourites or those of this run is not added again, and
    // no companion is made or kept for it here either.
    if (favorites->isDocumentInFavorites(folderName) || favorites->isDocumentInSessionFavorites(folderName))
        return;
    favorites->addToFavorite(favoriteUrl(document), document->name(), true);
    // The list holds shared pointers and so keeps the companion alive while the document is
    // listed. discardUnusedStartupDocument() takes its entry out again.
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(document);
    if (!m_keptDocuments.contains(companion))
        m_keptDocuments.append(companion);
}

// Stores in the page where the view stands: the scene point at the viewport's centre, the zoom
// without the system factor and the scroll values. restoreViewState() reads it back, even after
// the window has changed size.
void VqBoardController::saveViewState()
{
    // Before its first resize the view has neither its size nor its scene
    // rectangle: where it shows the page then says nothing.
    if (!m_activeScene || !m_controlView || m_controlView->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    VqGraphicsScene::ViewState state;
    const QRectF viewport(m_controlView->viewport()->rect());
    // For a viewport of 800 by 600 this is the scene point lying under (400, 300).
    state.scenePoint = m_controlView->viewportTransform().inverted().map(viewport.center());
    // Dividing by the system factor makes the stored zoom independent of the window: a view at 1.5
    // with factor 1.5 stores 1, the fitted page.
    state.zoomFactor = m_controlView->transform().m11() / m_systemScaleFactor;
    state.horizontalScroll = m_controlView->horizontalScrollBar()->value();
    state.verticalScroll = m_controlView->verticalScrollBar()->value();
    m_activeScene->setViewState(state);
}

void VqBoardController::restoreViewState()
{
    if (!m_activeScene || !m_controlView)
        return;
    const VqGraphicsScene::ViewState state = m_activeScene->viewState();
    const double scale = state.zoomFactor * m_systemScaleFactor;
    // With a pure scale the scroll bars alone place the page: they put the
    // stored point (the page's middle on a page never shown) at the viewport's
    // centre. Rounding, unlike QGraphicsView::centerOn's truncation, brings a
    // saved point back to the same pixel however often the page is left.
    const QTransform scaling = QTransform::fromScale(scale, scale);
    m_controlView->setTransform(scaling);
    const QRectF viewport(m_controlView->viewport()->rect());
    // Example: zoom 2 with factor 0.5 gives scale 1. The stored point (100, 50) in a viewport of
    // 800 by 600 then needs the scroll values -300 and -250 to lie in the middle. The scroll
    // values in the state itself are not read here.
    const QPointF scroll = scaling.map(state.scenePoint) - viewport.center();
    m_controlView->horizontalScrollBar()->setValue(qRound(scroll.x()));
    m_controlView->verticalScrollBar()->setValue(qRound(scroll.y()));
    adjustDisplayViews();
}

// Sets the actions for going back, going forward and erasing from the present page. It must be
// called after each change of page, page count or content, because nothing here watches for them.
void VqBoardController::updateActionsState()
{
    if (!m_mainWindow)
        return;
    const auto document = selectedDocument();
    m_mainWindow->actionBack->setEnabled(document && m_activeSceneIndex > 0);
    // On the last page that exists, forward stays enabled while the document has pages still to be
    // made; nextScene() completes them before it moves.
    m_mainWindow->actionForward->setEnabled(document && (m_activeSceneIndex < document->pageCount() - 1
                                                         || VqPersistenceManager::instance()->hasPagesToCome(document)));
    m_mainWindow->actionErase->setEnabled(m_activeScene && !m_activeScene->isEmpty());
}

// Checks the action that fits the page's size. The comparison is exact, so a size that differs by
// one pixel from the wide or the regular one counts as custom.
void VqBoardController::updatePageSizeState()
{
    if (!m_mainWindow || !m_activeScene)
        return;
    const QMap<VqDocumentSizeRatio, QSize> &sizes = VqSettings::instance()->documentSizes;
    const QSize size = m_activeScene->nominalSize();
    if (size == sizes.value(VqDocumentSizeRatio::Ratio16_9))
        m_mainWindow->actionWidePageSize->setChecked(true);
    else if (size == sizes.value(VqDocumentSizeRatio::Ratio4_3))
        m_mainWindow->actionRegularPageSize->setChecked(true);
    else
        m_mainWindow->actionCustomPageSize->setChecked(true);
}

void VqBoardController::clearUndoStack()
{
    if (undoStack())
        undoStack()->clear();
}

void VqBoardController::stampSelectedDocument() const
{
    if (const auto document = selectedDocument()) {
        document->setMetaData(VqSettings::documentUpdatedAtKey,
                              VqTextUtils::utcIsoDateTime(QDateTime::currentDateTimeUtc()));
    }
}

void VqBoardController::addScene()
{
    const auto document = selectedDocument();
    if (!document)
        return;
    const auto restoreCursor = waitCursor();
    saveViewState();
    // The page on show is saved while its index still holds, and at once. The new page then goes
    // in directly behind it: with page 2 active it becomes page 3 and is shown.
    persistCurrentScene(false, true);
    VqDocument::getDocument(document)->createPage(m_activeSceneIndex + 1, true);
    stampSelectedDocument();
    setActiveDocumentScene(m_activeSceneIndex + 1);
    VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
}

void VqBoardController::addScene(std::shared_ptr<VqDocumentProxy> proxy, int sceneIndex, bool replaceActiveIfEmpty)
{
    // When the page cannot be loaded, the board and its document stay as they are.
    if (const auto scene = VqPersistenceManager::instance()->loadDocumentScene(proxy, sceneIndex, true))
        addScene(scene, replaceActiveIfEmpty);
}

void VqBoardController::addScene(std::shared_ptr<VqGraphicsScene> scene, bool replaceActiveIfEmpty)
{
    const auto document = selectedDocument();
    if (!scene || !document)
        return;
    // The document gets a copy, so the page passed in stays where it is and the two share no later
    // edits.
    const auto copy = scene->sceneDeepCopy();
    // A page from another document refers to files in that document's folder. They are copied here
    // before the page is stored in its new home.
    if (scene->document() && scene->document() != document)
        VqAssetPaths::copyDependencies(scene->fileDependencies(), scene->document()->persistencePath(), document->persistencePath(), true);
    const std::shared_ptr<VqDocument> pages = VqDocument::getDocument(document);
    // The page shown is saved before anything moves: after the insertion its
    // index belongs to the copy.
    persistCurrentScene(false, true);
    // An empty page is replaced by inserting first and deleting afterwards: with the empty page at
    // index 2 the copy takes 2, the empty one moves to 3, and 3 is deleted. The other order would
    // not work for a document with a single page, which deleteSceneAt() refuses to delete from.
    if (replaceActiveIfEmpty && m_activeScene && m_activeScene->isEmpty()) {
        pages->insertPage(copy, m_activeSceneIndex, true);
        setActiveDocumentScene(m_activeSceneIndex);
        deleteSceneAt(m_activeSceneIndex + 1);
    } else {
        pages->insertPage(copy, m_activeSceneIndex + 1, true);
        setActiveDocumentScene(m_activeSceneIndex + 1);
    }
    stampSelectedDocument();
}

void VqBoardController::duplicateScene()
{
    // Another mode may be in front with the action still reachable; the page on the hidden board
    // is not duplicated then.
    if (isBoardInFront())
        duplicateSceneAt(m_activeSceneIndex);
}

void VqBoardController::importPage()
{
    const auto document = selectedDocument();
    if (!document || !VqApplication::documentController)
        return;
    // Taken before the import, the page count is the index of the first page to come: a document
    // with 4 pages shows page index 4 afterwards.
    const int firstImported = document->pageCount();
    if (VqApplication::documentController->importFileIntoDocument(document))
        setActiveDocumentScene(document, firstImported, true, false);
}

// Puts a copy of the page behind it and shows the copy. The page on show is saved first, since its
// number can move when index lies before it.
void VqBoardController::duplicateSceneAt(int index)
{
    const auto restoreCursor = waitCursor();
    persistCurrentScene(false, true);
    duplicatePage(index);
    stampSelectedDocument();
    setActiveDocumentScene(index + 1);
}

void VqBoardController::deleteSceneAt(int index)
{
    const auto document = selectedDocument();
    // The last page left cannot be deleted, so a document keeps at least one.
    if (!document || document->pageCount() < 2)
        return;
    // The page going away is never written.
    m_deletingSceneIndex = index;
    // persistCurrentScene() skips the page marked here. The guard takes the mark back on both ways
    // out; if it stayed, whatever page later had this index would no longer be saved.
    const auto endDeleting = qScopeGuard([this] { m_deletingSceneIndex = -1; });
    const auto restoreCursor = waitCursor();
    // Saves the active page when another one is being deleted; when the active page itself goes,
    // the mark above turns this into nothing.
    persistCurrentScene(false, false);
    VqApplication::showMessage(tr("Deleting page %1").arg(index + 1), true);
    if (!VqDocument::getDocument(document)->deletePages({index})) {
        // Declined or failed: nothing changed, so nothing is written or announced.
        VqApplication::showMessage(QString());
        return;
    }
    stampSelectedDocument();
    VqPersistenceManager::instance()->persistDocumentMetadata(document, true);
    // The page that moved up takes the place of the deleted one. If the last went, say index 4 of
    // 5, four pages are left and index 3 is shown.
    setActiveDocumentScene(std::min(index, document->pageCount() - 1));
    VqApplication::showMessage(tr("Page %1 deleted").arg(index + 1));
}

void VqBoardController::clearScene()
{
    if (!m_activeScene)
        return;
    // The widgets stop running before they are taken off the page. Clearing annotations has no
    // such step, as that removes strokes and leaves widgets alone.
    freezeW3CWidgets(true);
    m_activeScene->clearContent(VqGraphicsScene::ClearMode::ItemsAndStrokes);
    updateActionsState();
}

void VqBoardController::clearSceneItems()
{
    if (!m_activeScene)
        return;
    freezeW3CWidgets(true);
    m_activeScene->clearContent(VqGraphicsScene::ClearMode::Items);
    updateActionsState();
}

void VqBoardController::clearSceneAnnotation()
{
    if (!m_activeScene)
        return;
    m_activeScene->clearContent(VqGraphicsScene::ClearMode::Strokes);
    updateActionsState();
}

void VqBoardController::clearSceneBackground()
{
    if (!m_activeScene)
        return;
    m_activeScene->clearContent(VqGraphicsScene::ClearMode::Background);
    updateActionsState();
}

// The one way for the moves by a button: moves says whether the target exists. The actions are
// refreshed even when it does not, so a button that was enabled by mistake is put right.
void VqBoardController::navigateTo(int index, bool moves)
{
    if (moves)
        setActiveDocumentScene(index);
    updateActionsState();
}

void VqBoardController::previousScene()
{
    navigateTo(m_activeSceneIndex - 1, m_activeSceneIndex > 0);
}

void VqBoardController::nextScene()
{
    const auto document = selectedDocument();
    // The page after the last one made yet is still to come.
    if (document && m_activeSceneIndex == document->pageCount() - 1)
        VqPersistenceManager::instance()->completePages(document);
    // The count is read after completePages(), so pages made just now can be gone to.
    navigateTo(m_activeSceneIndex + 1, document && m_activeSceneIndex < document->pageCount() - 1);
}

void VqBoardController::firstScene()
{
    navigateTo(0, m_activeSceneIndex > 0);
}

void VqBoardController::lastScene()
{
    const auto document = selectedDocument();
    if (document)
        VqPersistenceManager::instance()->completePages(document);
    // Without a document the last index is -1, which is not above the active index, so no move is
    // tried.
    const int last = document ? document->pageCount() - 1 : -1;
    navigateTo(last, m_activeSceneIndex < last);
}

// Pages were added to a document behind the board's back. The page on show stays; just the forward
// action and the page number depend on the count.
void VqBoardController::documentPagesMade(std::shared_ptr<VqDocumentProxy> document)
{
    if (document != selectedDocument())
        return;
    updateActionsState();
    if (m_paletteManager)
        m_paletteManager->showPageNumber();
}

void VqBoardController::show()
{
    uncheckLibraryAction();
    // While the board was hidden, page changes were noted in m_pendingSceneIndex, where -1 means
    // none. The note is used once; without one the active page is loaded again, which also picks
    // up changes made to it in the meantime.
    const int index = m_pendingSceneIndex < 0 ? m_activeSceneIndex : m_pendingSceneIndex;
    m_pendingSceneIndex = -1;
    setActiveDocumentScene(index);
}

void VqBoardController::hide()
{
    uncheckLibraryAction();
}

void VqBoardController::showDocumentsDialog()
{
    // Brings the page's edits into the document before another place lists or opens it.
    if (selectedDocument())
        persistCurrentScene(false, false);
    uncheckLibraryAction();
}

void VqBoardController::libraryDialogClosed(int ret)
{
    Q_UNUSED(ret)
    uncheckLibraryAction();
}

void VqBoardController::uncheckLibraryAction()
{
    if (m_mainWindow)
        m_mainWindow->actionLibrary->setChecked(false);
}

bool VqBoardController::isBoardInFront() const
{
    const VqApplicationController *application = VqApplication::applicationController;
    // A board without an application controller counts as in front, so that it follows page
    // changes directly.
    return !application || application->displayMode() == int(VqApplicationController::MainMode::Board);
}

// In front the page is shown at once. A hidden board does not load it but leaves the index for
// show(), where a later change replaces an earlier one.
void VqBoardController::followPageChange(int index)
{
    if (isBoardInFront())
        setActiveDocumentScene(index);
    else
        m_pendingSceneIndex = index;
}

void VqBoardController::documentSceneDuplicated(std::shared_ptr<VqDocumentProxy> proxy, int index)
{
    if (proxy != selectedDocument())
        return;
    // In front the copy itself is shown. Hidden, the board keeps its page: a copy put in at or
    // before it pushes it up by one, so active 3 and index 2 give 4, while a copy behind it
    // changes nothing.
    if (isBoardInFront())
        setActiveDocumentScene(index);
    else if (index <= m_activeSceneIndex)
        m_pendingSceneIndex = m_activeSceneIndex + 1;
}

void VqBoardController::documentSceneMoved(std::shared_ptr<VqDocumentProxy> proxy, int fromIndex, int toIndex)
{
    if (proxy != selectedDocument())
        return;
    // Follows the active page through the move. With page 3 active, moving 1 to 4 makes it 2,
    // moving 5 to 2 makes it 4, and moving 3 itself to 0 makes it 0. A move that lies wholly
    // before or behind it leaves the index and loads nothing.
    const int active = m_activeSceneIndex;
    int index = active;
    if (fromIndex == active)
        index = toIndex;
    else if (fromIndex < active && active <= toIndex)
        index = active - 1;
    else if (toIndex <= active && active < fromIndex)
        index = active + 1;
    if (index != active)
        followPageChange(index);
}

void VqBoardController::documentSceneDeleted(std::shared_ptr<VqDocumentProxy> proxy, int index)
{
    if (proxy != selectedDocument())
        return;
    const int active = m_activeSceneIndex;
    // The page count is already the new one. If page 4, the last of 5, was active and is deleted,
    // the count is 4, equal to the index, and page 3 follows. Deleting an active page in the
    // middle keeps the index, under which the next page now stands.
    const bool lastPageGone = index == active && index == proxy->pageCount() && index > 0;
    followPageChange(index < active || lastPageGone ? active - 1 : active);
}

// The active page is loaded again whichever page the signal names.
void VqBoardController::documentSceneChanged(std::shared_ptr<VqDocumentProxy> proxy, int pIndex)
{
    Q_UNUSED(pIndex)
    if (proxy == selectedDocument())
        setActiveDocumentScene(m_activeSceneIndex);
}

void VqBoardController::selectionChanged()
{
    updateActionsState();
    emit pageSelectionChanged(m_activeSceneIndex);
}

// One slot serves both signals of the stack. It asks the stack for both states instead of trusting
// the argument, which would mean undo from one signal and redo from the other.
void VqBoardController::undoRedoStateChange(bool canUndo)
{
    Q_UNUSED(canUndo)
    if (m_mainWindow && undoStack()) {
        m_mainWindow->actionUndo->setEnabled(undoStack()->canUndo());
        m_mainWindow->actionRedo->setEnabled(undoStack()->canRedo());
    }
    updateActionsState();
}

// Zoom, pan, page size, background and cursors

void VqBoardController::updateSystemScaleFactor()
{
    // Without a page there is nothing to fit; 1 keeps the divisions by this factor elsewhere
    // meaningful.
    if (!m_activeScene) {
        m_systemScaleFactor = 1.0;
        return;
    }
    const QSize pageSize = m_activeScene->nominalSize();
    if (m_controlView && !pageSize.isEmpty()) {
        const auto fit = [&](double heightPx) {
            return std::min(double(m_controlView->width()) / pageSize.width(), heightPx / pageSize.height());
        };
        // Works in two passes, because whether the palette covers the page depends on the page's
        // scale. A view of 1200 by 800 and a page of 1000 by 1000 first give 0.8; if the palette
        // takes 60 pixels, the second pass gives (800 - 120) / 1000 = 0.68. Without a palette in
        // the way both passes give the same.
        m_systemScaleFactor = fit(m_controlView->height());
        // The page stays centred: it gives up the palette's band at the top too.
        m_systemScaleFactor = fit(m_controlView->height() - 2 * stylusPaletteBandPx(m_systemScaleFactor));
    }
    // The view still has its old scale; this applies the new factor to the zoom stored in the
    // page, so callers that want to keep the present zoom call saveViewState() beforehand.
    restoreViewState();
    if (m_controlView)
        m_activeScene->setBackgroundZoomFactor(m_controlView->transform().m11());
}

// How many pixels at the bottom of the view the stylus palette takes from the page at the given
// scale, and 0 when it does not touch it. It needs an active page and a control view, which its
// caller has checked.
int VqBoardController::stylusPaletteBandPx(double scale) const
{
    const QGraphicsItem *background = m_activeScene->backgroundObject();
    const QRect palette = m_paletteManager ? m_paletteManager->stylusPaletteRect(m_controlView) : QRect();
    // A palette whose middle lies in the upper half of the view is no bottom band, and without a
    // background there is no page area it could cover.
    if (!background || palette.isEmpty() || palette.center().y() < m_controlView->height() / 2)
        return 0;
    // The page is centred on the scene's origin.
    const QRectF shown = background->sceneBoundingRect();
    // At scale 0.8 in a view of 1200 by 800, a background of 1000 by 1000 covers 200 to 1000
    // across and the full height. A palette whose top is at 740 meets it and yields a band of 60.
    const QPointF centre(m_controlView->width() / 2.0, m_controlView->height() / 2.0);
    const QRectF shownPx(centre + shown.topLeft() * scale, shown.size() * scale);
    return shownPx.intersects(palette) ? m_controlView->height() - palette.top() : 0;
}

void VqBoardController::zoom(double ratio, QPointF scenePoint)
{
    if (!m_controlView)
        return;
    const double scale = m_controlView->transform().m11();
    // Example for the limit: view scale 12, system factor 1.5 and ratio 1.25 would give zoom 10.
    // It becomes 9, and the step shrinks to 9 * 1.5 / 12 = 1.125, which brings the view to 13.5,
    // nine times the factor.
    double newZoom = ratio * scale / m_systemScaleFactor;
    double step = ratio;
    if (newZoom > maxZoom) {
        newZoom = maxZoom;
        step = maxZoom * m_systemScaleFactor / scale;
    }
    // Scaling about the origin, then moving back, keeps scenePoint in place.
    const double offset = (1 - step) / step;
    // With step 2 and a point at x = 100 the offset is -0.5 and the page moves by -50 units: (100
    // - 50) * 2 is 100 again. The translation is in scene units and comes after the scaling, as
    // the offset is worked out for this order.
    m_controlView->scale(step, step);
    m_controlView->translate(scenePoint.x() * offset, scenePoint.y() * offset);
    emit zoomChanged(newZoom);
    adjustDisplayViews();
    emit controlViewportChanged();
    if (m_activeScene)
        m_activeScene->setBackgroundZoomFactor(m_controlView->transform().m11());
}

bool VqBoardController::zoomIn(QPointF scenePoint)
{
    // The limit is on the zoom the user sees, whatever the screen's scale factor.
    if (currentZoom() > maxZoom || qFuzzyCompare(currentZoom(), maxZoom))
        return refuse();
    // A step that would pass the limit is cut short inside zoom(), so the last step may be smaller
    // than the others.
    zoom(m_zoomFactor, scenePoint);
    return true;
}

bool VqBoardController::zoomOut(QPointF scenePoint)
{
    // Zooming out ends when the whole page is in view, so there is no fixed lowest zoom; it
    // depends on where the page lies as well as on its scale.
    if (!m_controlView || pageFitsControlView())
        return refuse();
    zoom(1 / m_zoomFactor, scenePoint);
    return true;
}

// The view's scene rectangle is ten times the viewport, so its scroll bars
// always have a range: whether the page fits is read from the page itself.
// Without a page there is nothing to bring into view.
bool VqBoardController::pageFitsControlView() const
{
    if (!m_activeScene)
        return true;
    const QSize size = m_activeScene->nominalSize();
    // Pages are centred on the scene's origin: one of 1600 by 900 starts at (-800, -450). The
    // control view must exist here, which zoomOut() checks before it asks.
    const QRectF page(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height());
    const QRect shown = m_controlView->mapFromScene(page).boundingRect();
    // One pixel of slack on each side absorbs the rounding to whole pixels; without it a page
    // fitted exactly to the view could count as too large.
    return m_controlView->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown);
}

// Back to zoom 1: the view gets the bare system factor, and the page is then centred and its state
// saved by centerRestore().
void VqBoardController::zoomRestore()
{
    if (m_controlView)
        m_controlView->setTransform(QTransform::fromScale(m_systemScaleFactor, m_systemScaleFactor));
    centerRestore();
    emit zoomChanged(1.0);
    emit controlViewportChanged();
    if (m_activeScene && m_controlView)
        m_activeScene->setBackgroundZoomFactor(m_controlView->transform().m11());
}

void VqBoardController::centerRestore()
{
    // Two things place the page, the translation in the transform and the scroll bars. centerOn()
    // takes the translation out and the view's own centerOn() sets the scroll bars; with either
    // left over the page would not be in the middle.
    centerOn(QPointF(0, 0));
    if (m_controlView)
        m_controlView->centerOn(0, 0);
    saveViewState();
    adjustDisplayViews();
}

// Rebuilds the transform from its scale alone, dropping earlier translations, and moves scenePoint
// to the origin: at scale 2 the point (100, 50) maps to ((100 - 100) * 2, (50 - 50) * 2). The
// scroll bars are left as they are.
void VqBoardController::centerOn(QPointF scenePoint)
{
    if (!m_controlView)
        return;
    const QTransform current = m_controlView->transform();
    QTransform centred;
    centred.scale(current.m11(), current.m22());
    centred.translate(-scenePoint.x(), -scenePoint.y());
    m_controlView->setTransform(centred);
    adjustDisplayViews();
}

void VqBoardController::handScroll(double dx, double dy)
{
    if (!m_controlView)
        return;
    // The mouse moves in pixels but translate() counts in scene units. At a view scale of 1.5 a
    // drag of 30 pixels becomes 20 units, so the page stays under the hand.
    const double factor = 1 / (m_systemScaleFactor * currentZoom());
    m_controlView->translate(dx * factor, dy * factor);
    adjustDisplayViews();
    emit controlViewportChanged();
}

// A double click undoes what its tool does: either zoom tool goes back to zoom 1 and the middle,
// the hand goes back to the middle and keeps the zoom.
void VqBoardController::stylusToolDoubleClicked(int tool)
{
    if (tool == int(VqStylusTool::ZoomIn) || tool == int(VqStylusTool::ZoomOut))
        zoomRestore();
    else if (tool == int(VqStylusTool::Hand))
        centerRestore();
}

void VqBoardController::adjustDisplayViews()
{
    if (VqApplicationController *application = VqApplication::applicationController) {
        application->adjustDisplayView();
        application->adjustPreviousViews(m_activeSceneIndex, selectedDocument());
    }
}

// Brings everything that depends on the view's size up to date. The scale factor comes first among
// the page's steps, because centring, the letterbox and the magnifier work on the page as it is
// then shown.
void VqBoardController::boardViewResized()
{
    placeMessageWindow();
    if (m_messageWindow)
        m_messageWindow->adjustSizeToContents(true);
    updateSystemScaleFactor();
    if (m_controlView)
        m_controlView->centerOn(0, 0);
    // The audience's view matters just when a display screen is there; the letterbox then gives
    // the control view the display's shape.
    if (m_displayView && VqApplication::displayManager && VqApplication::displayManager->hasDisplay()) {
        adjustDisplayViews();
        m_displayView->centerOn(0, 0);
        setLetterboxMargins(m_displayView->geometry());
    }
    if (m_activeScene)
        m_activeScene->moveMagnifier();
    if (m_paletteManager)
        m_paletteManager->containerResized();
}

// Sets the background of the active page and in the settings. Asking for the background it already
// has does nothing, and backgroundChanged() is not sent.
void VqBoardController::changeBackground(bool isDark, VqPageBackground pageBackground)
{
    if (!m_activeScene
        || (isDark == m_activeScene->isDarkBackground() && pageBackground == m_activeScene->pageBackground()))
        return;
    VqSettings *settings = VqSettings::instance();
    settings->setDarkBackground(isDark);
    settings->setPageBackground(pageBackground);
    m_activeScene->setBackground(isDark, pageBackground);
    emit backgroundChanged();
}

void VqBoardController::updateBackgroundActionsState(bool isDark, VqPageBackground pageBackground)
{
    if (!m_mainWindow)
        return;
    const VqMainWindow *w = m_mainWindow;
    QAction *action = isDark ? w->actionPlainDarkBackground : w->actionPlainLightBackground;
    if (pageBackground == VqPageBackground::Crossed) {
        action = isDark ? w->actionCrossedDarkBackground : w->actionCrossedLightBackground;
    } else if (pageBackground == VqPageBackground::Ruled) {
        // The page says no more than that it is ruled; which kind of ruling is meant comes from
        // the settings. A dark ruled page with that setting on checks the Seyes dark action.
        if (VqSettings::instance()->isSeyesRuledBackground())
            action = isDark ? w->actionSeyesRuledDarkBackground : w->actionSeyesRuledLightBackground;
        else
            action = isDark ? w->actionRuledDarkBackground : w->actionRuledLightBackground;
    }
    action->setChecked(true);
}

void VqBoardController::updateBackgroundGridSize()
{
    const VqDisplayManager *screens = VqApplication::displayManager;
    if (!m_activeScene || !screens)
        return;
    using Role = VqDisplayManager::ScreenRole;
    // 25.4 as the single-precision constant the grid has always been computed with.
    const double millimetresPerInch = double(25.4f);
    // A tenfold of the dots per millimetre is a centimetre on the control screen, brought from
    // screen to page units by the heights. With 96 dpi and equal heights this is 37.8, cut to 37;
    // a page half as high as the screen gets 18.
    const double grid = m_activeScene->nominalSize().height() / double(screens->screenSize(Role::Control).height())
                        * 10 * screens->logicalDpi(Role::Control) / millimetresPerInch;
    // A role without a screen has no height: its grid would be no step at all
    // (or none an int holds), and every page made afterwards would take it.
    if (!(grid >= 1 && grid <= std::numeric_limits<int>::max())) {
        // The test above is written as a negation so that NaN is refused too, for which both
        // comparisons are false. The former grid then stays in use everywhere.
        qCWarning(lcBoard) << "No background grid size for a control screen of" << screens->screenSize(Role::Control)
                           << "; the grid stays" << VqSettings::currentGridSize;
        return;
    }
    VqSettings::currentGridSize = int(grid);
    VqSettings::defaultGridSize = int(grid);
    m_activeScene->setBackgroundGridSize(int(grid));
}

void VqBoardController::setToolCursor(int tool)
{
    if (m_activeScene)
        m_activeScene->setToolCursor(tool);
    if (auto *view = qobject_cast<VqBoardView *>(m_controlView.data()))
        view->setToolCursor(tool);
}

// Saving, autosave, modes and closing

void VqBoardController::persistCurrentScene(bool isAutomaticBackup, bool forceImmediateSaving)
{
    const auto document = selectedDocument();
    // The last condition leaves out the page deleteSceneAt() is deleting. The mark is -1 at other
    // times, which the test for a negative index has already ruled out.
    if (!document || !m_activeScene || m_activeSceneIndex < 0 || m_activeSceneIndex == m_deletingSceneIndex)
        return;
    m_activeScene->saveWidgetSnapshots();
    // A page without changes is not written, but its widgets' snapshots above are refreshed
    // regardless.
    if (m_activeScene->isModified()) {
        VqDocument::getDocument(document)->persistPage(m_activeScene, m_activeSceneIndex, isAutomaticBackup,
                                                       forceImmediateSaving);
    }
}

// The save run by the autosave timer. It is marked as an automatic backup and not forced; an
// unmodified page writes nothing, though the messages still appear when asked for.
void VqBoardController::saveData(SaveFlags flags)
{
    const bool showMessages = flags.testFlag(SaveFlag::ShowMessages);
    if (showMessages)
        VqApplication::showMessage(tr("Saving document..."));
    if (m_activeScene && m_activeScene->isModified())
        persistCurrentScene(true, false);
    if (showMessages)
        VqApplication::showMessage(tr("Document has just been saved..."));
}

// The interval in milliseconds, as QTimer wants it: 5 minutes give 300000. Zero means no autosave.
int VqBoardController::autosaveInterval()
{
    return VqSettings::instance()->boardAutoSaveIntervalInMinutes->get().toInt() * 60000;
}

void VqBoardController::appMainModeChanged(VqApplicationController::MainMode mode)
{
    const int interval = autosaveInterval();
    if (interval == 0)
        return;
    // Made at the first mode change with an autosave interval and kept from then on. Each return
    // to the board restarts the full interval and picks up a changed setting.
    if (!m_autosaveTimer) {
        m_autosaveTimer = new QTimer(this);
        m_autosaveTimer->setObjectName(QStringLiteral("AutosaveTimer"));
        connect(m_autosaveTimer, &QTimer::timeout, this, &VqBoardController::autosaveTimeout);
    }
    if (mode == VqApplicationController::MainMode::Board)
        m_autosaveTimer->start(interval);
    else
        m_autosaveTimer->stop();
}

void VqBoardController::autosaveTimeout()
{
    // The timer is stopped outside board mode; this test covers a timeout that still comes while
    // the mode changes.
    if (!isBoardInFront())
        return;
    saveData(SaveFlag::ShowMessages);
    VqSettings::instance()->save();
}

void VqBoardController::closing()
{
    // Order matters: the page is saved first, then the undo steps go, and after them the files
    // that just those steps could have needed.
    lastWindowClosed();
    clearUndoStack();
    // No undo brings a deleted item back now: the files no page names go.
    VqPersistenceManager::instance()->pruneEditedDocuments();
    showKeyboard(false);
}

bool VqBoardController::isStartupDocumentUnused() const
{
    if (!m_startupScene)
        return false;
    const auto document = m_startupScene->document();
    // A single page: content on a page added later leaves the first one empty
    // and, within the same second, the dates equal.
    return document && document->pageCount() == 1 && m_startupScene->isEmpty()
           && document->lastUpdate() == document->documentDate();
}

void VqBoardController::discardUnusedStartupDocument()
{
    if (m_activeScene == m_startupScene || !isStartupDocumentUnused())
        return;
    // This local pointer keeps the document alive while the board lets go of the scene and the
    // companion; discardDocument() needs it at the end.
    const std::shared_ptr<VqDocumentProxy> document = m_startupScene->document();
    m_startupScene.reset();
    m_keptDocuments.removeAll(VqDocument::findDocument(document));
    VqFeaturesWidget *library = m_paletteManager ? m_paletteManager->featuresWidget() : nullptr;
    if (library)
        library->featuresController()->removeFromFavorite(favoriteUrl(document), true);
    VqPersistenceManager::instance()->discardDocument(document);
}

void VqBoardController::lastWindowClosed()
{
    // Both closing() and the application's lastWindowClosed() signal lead here, and the work must
    // be done once: a second pass would try to delete or save the document again.
    if (m_shutdownDone)
        return;
    m_shutdownDone = true;
    // An untouched startup document is deleted. If it was also the one on show, there is nothing
    // left to save; if another document is open, that one is saved below.
    const bool startupShown = m_activeScene == m_startupScene;
    if (isStartupDocumentUnused()) {
        VqPersistenceManager::instance()->deleteDocument(m_startupScene->document());
        if (startupShown)
            return;
    }
    persistCurrentScene(false, false);
    if (const auto document = selectedDocument())
        VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
}

void VqBoardController::stylusToolChanged(int tool)
{
    setToolCursor(tool);
    if (!VqPlatformUtils::hasVirtualKeyboard() || !m_paletteManager || !m_paletteManager->keyboardPalette())
        return;
    // The keyboard makes sense for selecting and typing. Another tool closes it by triggering its
    // action rather than hiding the palette, so the button's state goes along.
    const bool keepsKeyboard = tool == int(VqStylusTool::Selector) || tool == int(VqStylusTool::Text);
    if (!keepsKeyboard && m_paletteManager->keyboardPalette()->isShown() && m_mainWindow)
        m_mainWindow->actionVirtualKeyboard->trigger();
}

void VqBoardController::showKeyboard(bool show)
{
    // The selector is set before the keyboard opens. Set afterwards from a drawing tool, the
    // change would run through stylusToolChanged() with the keyboard already open.
    if (show)
        VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    if (VqSettings::instance()->appUseSystemOnScreenKeyboard->get().toBool()
        && VqPlatformUtils::hasSystemOnScreenKeyboard())
        VqPlatformUtils::showSystemOnScreenKeyboard(show);
    else if (m_paletteManager)
        m_paletteManager->showVirtualKeyboard(show);
}

void VqBoardController::setDisabled(bool disable)
{
    if (m_mainWindow)
        m_mainWindow->boardToolBar->setDisabled(disable);
    if (m_controlView)
        m_controlView->setDisabled(disable);
}

// Unpacks a zipped widget and returns the folder as a URL ending in package.wgt or package.wdgt.
// Each failure, from a full disk to a broken archive, gives an empty URL.
QUrl VqBoardController::expandDownloadedPackage(const QByteArray &data, const QString &extension)
{
    QTemporaryFile archive;
    if (!archive.open() || archive.write(data) != data.size() || !archive.flush())
        return QUrl();
    // Closing releases the file for the unpacker; it stays on disk until the QTemporaryFile goes
    // at the end of the function.
    archive.close();
    // The package goes inside a private folder of its own, so that it is
    // removed at exit with that folder and no other user can put anything
    // in its place.
    const QString folder = VqFileSystemUtils::createTempDir(VqFileSystemUtils::defaultTempDirName(), true);
    if (folder.isEmpty())
        return QUrl();
    const QString packagePath = folder + QStringLiteral("/package.") + extension;
    if (!VqFileSystemUtils::expandZipToDir(archive, packagePath))
        return QUrl();
    return QUrl::fromLocalFile(packagePath);
}

void VqBoardController::adaptToolbarsToWidth()
{
    if (!m_mainWindow)
        return;
    const int width = m_mainWindow->width();
    // The two limits are separate: above 1280 pixels the icons are large, and above 1024 the texts
    // are whole. A window 1100 wide has small icons with full texts; one exactly 1024 wide has
    // both reduced.
    const QSize iconSize = width > 1280 ? QSize(48, 32) : QSize(24, 24);
    for (QToolBar *toolBar : m_mainWindow->modeToolBars())
        toolBar->setIconSize(iconSize);
    for (auto text = m_actionTexts.cbegin(); text != m_actionTexts.cend(); ++text) {
        text.key()->setText(width > 1024 ? text.value().first : text.value().second);
        // The tool tip gets the full text at every width, so a shortened button can still be read.
        text.key()->setToolTip(text.value().first);
    }
}

void VqBoardController::blackout()
{
    if (VqApplication::applicationController)
        VqApplication::applicationController->blackout();
}

void VqBoardController::togglePodcast(bool checked)
{
    VqPodcastController::instance()->toggleRecordingPalette(checked);
}

void VqBoardController::startScript()
{
    freezeW3CWidgets(false);
}

void VqBoardController::stopScript()
{
    freezeW3CWidgets(true);
}

void VqBoardController::setupLayout()
{
    if (m_paletteManager)
        m_paletteManager->setupLayout();
}

VqBoardPaletteManager *VqBoardController::paletteManager() const
{
    return m_paletteManager;
}

void VqBoardController::setWidePageSize(bool checked)
{
    Q_UNUSED(checked)
    changeActivePageSize(VqSettings::instance()->documentSizes.value(VqDocumentSizeRatio::Ratio16_9));
}

void VqBoardController::setRegularPageSize(bool checked)
{
    Q_UNUSED(checked)
    changeActivePageSize(VqSettings::instance()->documentSizes.value(VqDocumentSizeRatio::Ratio4_3));
}

void VqBoardController::changeActivePageSize(const QSize &size)
{
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return;
    // The command skips its first redo; changePageSize() below makes the change.
    if (undoStack())
        undoStack()->push(new VqPageSizeUndoCommand(m_activeScene, m_activeScene->nominalSize(), size));
    // Comes after the push, because the command needs the old size and nominalSize() already
    // returns the new one after this call.
    changePageSize(size);
}

// Reaches widgets inside groups as well, since QGraphicsScene::items() lists child items along
// with the top-level ones.
void VqBoardController::freezeW3CWidgets(bool freeze)
{
    if (!m_activeScene)
        return;
    const QList<QGraphicsItem *> items = m_activeScene->items();
    for (QGraphicsItem *item : items)
        freezeW3CWidget(item, freeze);
}

QList<VqItem *> VqBoardController::clipboardCandidates() const
{
    QList<VqItem *> items;
    if (!m_activeScene)
        return items;
    for (QGraphicsItem *selected : m_activeScene->selectedItems()) {
        auto *item = dynamic_cast<VqItem *>(selected);
        // Tools such as the ruler belong to the board and not to the page's content, so they are
        // not offered for copying.
        if (item && !m_activeScene->isToolItem(selected))
            items.append(item);
    }
    return items;
}

namespace {
/// Deep copies of items: the clipboard's own, so no paste ever reaches an item
/// deleted since (its page left, or undone away). Copies without a page.
QList<VqItem *> clipboardCopies(const QList<VqItem *> &items)
{
    QList<VqItem *> copies;
    for (VqItem *item : items) {
        if (VqItem *copy = item->deepCopy())
            copies.append(copy);
    }
    return copies;
}

/// Owns the clipboard's copies on behalf of its MIME data, so they go when
/// the clipboard's content is replaced.
class VqClipboardItemsOwner final : public QObject
{
public:
    VqClipboardItemsOwner(const QList<VqItem *> &items, QObject *mimeData)
        : QObject(mimeData)
        , m_items(items)
    {
    }
    ~VqClipboardItemsOwner() override
    {
        // Each copy is deleted as a QGraphicsItem, the class whose destructor also takes care of
        // the item's children. A copy that is none casts to null, and deleting null does nothing.
        for (VqItem *item : std::as_const(m_items))
            delete dynamic_cast<QGraphicsItem *>(item);
    }
    Q_DISABLE_COPY_MOVE(VqClipboardItemsOwner)

private:
    QList<VqItem *> m_items;
};

void putOnClipboard(const QList<VqItem *> &copies)
{
    auto *data = new VqMimeDataGraphicsItem(copies);
    // Not stored anywhere: as a child of the MIME data it is deleted with it, and the copies with
    // it.
    new VqClipboardItemsOwner(copies, data);
    // The format has no bytes, but its presence marks the data as board items; processMimeData()
    // tests for it and takes the items from the object itself.
    data->setData(VqApplication::mimeTypePageItem, QByteArray());
    // The clipboard takes over the MIME data and deletes it when other content replaces it.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

qreal storedZValue(const VqItem *item)
{
    const auto *graphicsItem = dynamic_cast<const QGraphicsItem *>(item);
    return graphicsItem ? graphicsItem->data(VqItemDataKey::StoredZValue).toReal() : 0;
}

/// The URL as it may go into the log: no user, password or query tokens.
QString loggableUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).left(255);
}

bool isToolScheme(const QUrl &url)
{
    // QUrl turns schemes into lower case, so an exact comparison with this spelling would not
    // match.
    return url.scheme().compare(QLatin1String("Veltrotool"), Qt::CaseInsensitive) == 0;
}

bool isLocal(const QUrl &url)
{
    // A bare path has no scheme and counts as local; downloadURL() turns it into a file URL before
    // use.
    return url.scheme().isEmpty() || url.scheme() == QLatin1String("file");
}
} // namespace

bool VqBoardController::isRemoteOrData(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("data");
}

void VqBoardController::cut()
{
    if (!m_activeScene)
        return;
    QList<VqItem *> cutItems;
    const QList<QGraphicsItem *> selected = m_activeScene->selectedItems();
    for (QGraphicsItem *item : selected) {
        // Deselected before the copy is made, as in duplicateItem(), so that the copy does not
        // take over the z level of a selected item.
        item->setSelected(false);
        auto *boardItem = dynamic_cast<VqItem *>(item);
        auto *removable = dynamic_cast<VqGraphicsItem *>(item);
        if (!boardItem || !removable || m_activeScene->isToolItem(item))
            continue;
        // An item leaves the page only after its copy exists; one that cannot be copied stays
        // where it is.
        if (VqItem *copy = boardItem->deepCopy()) {
            cutItems.append(copy);
            removable->remove(true);
        }
    }
    // With nothing cut, the clipboard keeps its content and the document its date.
    if (cutItems.isEmpty())
        return;
    putOnClipboard(cutItems);
    stampSelectedDocument();
}

void VqBoardController::copy()
{
    const QList<VqItem *> items = clipboardCandidates();
    if (!items.isEmpty())
        putOnClipboard(clipboardCopies(items));
}

void VqBoardController::paste()
{
    QPointF centre;
    if (m_controlView) {
        const QRect rect = m_controlView->rect();
        centre = m_controlView->mapToScene(QPoint(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2));
    }
    QRandomGenerator *random = QRandomGenerator::global();
    // Shifts the target by up to 200 units sideways and 100 up or down, so that pastes in a row
    // seldom hide each other. Board items do not use this point: duplicateItem() places them 20
    // units from their source.
    const QPointF scatter(random->bounded(32767) / 32767.0 * 400 - 200, random->bounded(32767) / 32767.0 * 200 - 100);
    processMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard), centre + scatter);
    stampSelectedDocument();
}

void VqBoardController::grabScene(const QRectF &sceneRect)
{
    // Twice the fitted scale gives a sharper picture, and passing 1 / scale on undoes the
    // enlargement. With factor 1.5 the scale is 3: a band of 100 by 50 units becomes 300 by 150
    // pixels and is shown at a third, again 100 by 50.
    const double scale = 2 * m_systemScaleFactor;
    const QSize size = (sceneRect.size() * scale).toSize();
    // A band without area captures nothing, so nothing is offered.
    if (!m_activeScene || size.isEmpty())
        return;
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and where the page paints nothing they would show.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::LosslessImageRendering);
    // Render target and cache are switched for this one rendering and set back below; a page left
    // in the offscreen state would go on drawing for the picture instead of the screen.
    m_activeScene->setRenderTarget(VqGraphicsScene::RenderTarget::Offscreen);
    m_activeScene->setRenderingQuality(VqItem::RenderingQuality::Exact, VqItem::CacheBehavior::CacheDisabled);
    m_activeScene->render(&painter, QRectF(), sceneRect, Qt::KeepAspectRatio);
    m_activeScene->setRenderTarget(VqGraphicsScene::RenderTarget::Screen);
    m_activeScene->setRenderingQuality(VqItem::RenderingQuality::Exact, VqItem::CacheBehavior::CacheEnabled);
    painter.end();
    if (m_paletteManager)
        m_paletteManager->addItem(QPixmap::fromImage(image), QPointF(0, 0), 1 / scale);
    stampSelectedDocument();
}

// Tries the data's forms from the richest to the plainest: board items, HTML that names a source,
// URLs, a picture, then text. The first one that fits ends the search, so a picture copied in a
// browser with its HTML is fetched from its address.
void VqBoardController::processMimeData(const QMimeData *data, const QPointF &scenePos)
{
    if (!data || !m_activeScene)
        return;
    if (const auto *boardItems = qobject_cast<const VqMimeDataGraphicsItem *>(data);
        boardItems && data->hasFormat(VqApplication::mimeTypePageItem)) {
        QList<VqItem *> items = boardItems->items();
        // Copies are added from the lowest z value to the highest, so the pasted items overlap as
        // their sources did. The stable sort leaves items of equal height in their order.
        std::stable_sort(items.begin(), items.end(),
                         [](const VqItem *a, const VqItem *b) { return storedZValue(a) < storedZValue(b); });
        for (VqItem *item : std::as_const(items))
            duplicateItem(item);
        return;
    }
    if (data->hasHtml()) {
        const QString source = VqApplication::sourceUrlFromHtml(data->html());
        if (!source.isEmpty()) {
            // An address out of web content: never a local file.
            downloadURL(QUrl(source, QUrl::TolerantMode), QString(), scenePos, QSize(), false, false, false);
            return;
        }
    }
    if (data->hasUrls()) {
        const bool fromLibrary = qobject_cast<const VqFeaturesMimeData *>(data) != nullptr;
        const QList<QUrl> urls = data->urls();
        // Several files are laid out in steps of 15 units: the first at the point itself, the
        // third 30 units right of and below it.
        for (int i = 0; i < urls.size(); ++i)
            downloadURL(urls.at(i), QString(), scenePos + QPointF(15 * i, 15 * i), QSize(), false, fromLibrary);
        return;
    }
    // A picture that yields no bytes is not the end: the data may still have usable text.
    if (data->hasImage() && addMimePicture(*data, scenePos))
        return;
    QString text = data->text();
    text.remove(QChar(0));
    if (text.isEmpty())
        return;
    if (text.startsWith(QLatin1String("http"))) {
        // Pasted text, like HTML, names no local file.
        downloadURL(QUrl(text, QUrl::TolerantMode), QString(), scenePos, QSize(), false, false, false);
        return;
    }
    // A selected text item gets its content replaced by the pasted text. Just the first selected
    // item is looked at; if it is no text, a new text item is made.
    const QList<QGraphicsItem *> selected = m_activeScene->selectedItems();
    VqGraphicsTextItem *textItem = nullptr;
    if (!selected.isEmpty() && selected.first()->type() == VqItemType::Text)
        textItem = dynamic_cast<VqGraphicsTextItem *>(selected.first());
    if (!textItem)
        textItem = m_activeScene->addTextHtml(QString(), scenePos);
    if (textItem)
        textItem->setHtml(text);
}

// Prefers the bytes the source offers in an image format, which keeps the original encoding and
// lets an SVG stay one. If there are none, the decoded picture is stored as PNG. False means that
// no picture could be got.
bool VqBoardController::addMimePicture(const QMimeData &data, const QPointF &scenePos)
{
    VqMimeKind kind = VqMimeKind::RasterImage;
    QByteArray bytes;
    const QStringList formats = data.formats();
    for (const QString &format : formats) {
        const VqMimeKind formatKind = VqFileSystemUtils::mimeTypeKind(format);
        if (formatKind == VqMimeKind::RasterImage || formatKind == VqMimeKind::VectorImage) {
            kind = formatKind;
            bytes = data.data(format);
            break;
        }
    }
    if (bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        qvariant_cast<QImage>(data.imageData()).save(&buffer, "PNG");
    }
    if (kind == VqMimeKind::VectorImage) {
        m_activeScene->addSvg(QUrl(), scenePos, bytes);
        return true;
    }
    if (bytes.isEmpty())
        return false;
    m_activeScene->addImage(bytes, nullptr, scenePos);
    return true;
}

namespace {
/// Margins that give a control screen of controlSize, whose board area is
/// boardArea, the shape of displayRect; none for equal shapes.
QMargins letterboxMarginsFor(const QSize &controlSize, const QSize &boardArea, int windowHeight,
                             const QRect &displayRect)
{
    // The board's height as it would be if the window filled the screen. With a screen of 1920 by
    // 1080, a window 1080 high and a board area of 1920 by 1000 it is 1000.
    const double availableHeight = boardArea.height() + (controlSize.height() - windowHeight);
    const double controlAspect = controlSize.width() / availableHeight;
    const double displayAspect = double(displayRect.width()) / displayRect.height();
    if (controlAspect > displayAspect) {
        // In that example the aspect is 1.92. A display of 1024 by 768 needs a width of 1333 at
        // this height, so (1920 - 1333) / 2 leaves 293 pixels on each side.
        const int side = std::max(
            0, int((boardArea.width() - displayRect.width() * availableHeight / displayRect.height()) / 2));
        return QMargins(side, 0, side, 0);
    }
    if (controlAspect < displayAspect) {
        // The other case: a screen of 1280 by 1024 with a board area of 1280 by 944 and a display
        // of 1920 by 1080. The display's shape needs a height of 720, so 112 pixels stay free
        // above and below.
        const int top = std::max(
            0, int((boardArea.height() - double(displayRect.height()) * controlSize.width() / displayRect.width()) / 2));
        return QMargins(0, top, 0, top);
    }
    return QMargins();
}
} // namespace

void VqBoardController::setLetterboxMargins(const QRect &displayRect)
{
    auto *view = qobject_cast<VqBoardView *>(m_controlView.data());
    if (!view)
        return;
    const QSize controlSize = VqApplication::displayManager
        ? VqApplication::displayManager->screenSize(VqDisplayManager::ScreenRole::Control)
        : QSize();
    // Without a control screen there is no shape to match.
    if (displayRect.isNull() || displayRect.isEmpty() || controlSize.isEmpty()) {
        // Old margins must be taken off explicitly. The test above also keeps zero heights away
        // from the divisions in letterboxMarginsFor().
        view->setLetterboxMargins(QMargins());
        return;
    }
    const QWidget *boardArea = m_mainWindow->centralWidget();
    view->setLetterboxMargins(
        letterboxMarginsFor(controlSize, boardArea->size(), m_mainWindow->height(), displayRect));
}

void VqBoardController::showMessage(const QString &message, bool showSpinningWheel)
{
    if (!m_messageWindow)
        return;
    placeMessageWindow();
    m_messageWindow->showMessage(message, showSpinningWheel);
}

// Puts the message window in the container's lower left corner, right of the dock and above the
// stylus palette where the two would overlap. It uses the window's present height, so it is run
// again before each message and on each resize.
void VqBoardController::placeMessageWindow()
{
    if (!m_messageWindow || !m_controlContainer)
        return;
    // The page navigator's footer, its page counter and clock, lies in the
    // bottom-left corner too and would cover the message's first words; the
    // stylus palette often lies along the bottom right of the dock.
    int left = paletteMargin;
    int bottom = m_controlContainer->height() - paletteMargin;
    if (m_paletteManager) {
        // A dock with another parent has coordinates that mean nothing here, and a hidden one is
        // not in the way. The rectangle includes the dock's tabs; a right edge at 199 puts the
        // message at 10 + 199 + 1 = 210.
        const VqLeftPalette *dock = m_paletteManager->leftPalette();
        if (dock && dock->parentWidget() == m_controlContainer && dock->isVisibleTo(m_controlContainer))
            left += dock->geometry().united(dock->tabPaletteRect()).right() + 1;
        const QRect stylus = m_paletteManager->stylusPaletteRect(m_controlContainer);
        // Example: in a container 800 high the message would end at 790, and with a height of 40
        // begin at 750. A stylus palette from 740 to 790 overlaps it, so its lower edge goes to
        // 730 and its top to 690.
        const int top = bottom - m_messageWindow->height();
        if (!stylus.isEmpty() && stylus.right() >= left && stylus.bottom() >= top && stylus.top() <= bottom)
            bottom = stylus.top() - paletteMargin;
    }
    m_messageWindow->move(left, bottom - m_messageWindow->height());
}

void VqBoardController::hideMessage()
{
    if (m_messageWindow)
        m_messageWindow->hideMessage();
}

// Brings the content at url onto the board. Tools and local files are handled before it returns;
// http, https and data addresses are queued and arrive later through downloadFinished(). Callers
// that take the address from pasted HTML or text pass false for fromUser.
void VqBoardController::downloadURL(const QUrl &url, const QString &contentSourceUrl, QPointF pPos,
                                    QSize pSize, bool isBackground, bool internalData, bool fromUser)
{
    Q_UNUSED(contentSourceUrl)
    qCDebug(lcBoard) << "something has been dropped on the board! Url is: " << loggableUrl(url);
    // Web content and scripts may name any address: only the user's own
    // drops and dialogs reach local files.
    if (!fromUser && !isToolScheme(url) && !isRemoteOrData(url)) {
        qCWarning(lcBoard) << "refusing an address named by outside content:" << loggableUrl(url);
        return;
    }
    const bool placedNow = isToolScheme(url) || isLocal(url);
    // The picture's addition and the background swap are one step for the user.
    QUndoStack *undoStack = VqApplication::undoStack;
    // A macro can enclose just what happens during this call. A queued download is added long
    // after it, so it gets no macro here.
    const bool backgroundStep = isBackground && placedNow && m_activeScene && undoStack;
    QGraphicsItem *formerBackground = backgroundStep ? m_activeScene->backgroundObject() : nullptr;
    if (backgroundStep)
        undoStack->beginMacro(tr("Change background"));
    // Runs on leaving the function, after the picture is on the page. The swap is recorded only if
    // the background did change, and the macro is closed in either case; an open one would swallow
    // the user's later steps.
    const auto endBackgroundStep = qScopeGuard([&] {
        if (!backgroundStep)
            return;
        if (QGraphicsItem *background = m_activeScene->backgroundObject(); background != formerBackground)
            m_activeScene->pushUndoCommand(new VqGraphicsItemUndoCommand(m_activeScene, formerBackground, background));
        undoStack->endMacro();
    });

    if (isToolScheme(url)) {
        downloadFinished(true, url, QUrl(), QStringLiteral("application/Veltro-tool"), QByteArray(), pPos, pSize,
                         isBackground, false);
    } else if (isLocal(url)) {
        const QUrl fileUrl = url.scheme().isEmpty() ? QUrl::fromLocalFile(url.toString()) : url;
        QFile file(fileUrl.toLocalFile());
        // A file that cannot be opened gives empty bytes, and the same holds for a folder such as
        // an unpacked widget package. The add methods take empty data as the sign to work from the
        // URL instead.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        downloadFinished(true, fileUrl, QUrl(), VqFileSystemUtils::mimeTypeFromFileName(fileUrl.toLocalFile()), bytes,
                         pPos, pSize, isBackground, internalData);
    } else {
        sDownloadFileDesc download;
        // A data URL holds the content itself and has no file name, so the download gets a fixed
        // name.
        download.name = url.scheme() == QLatin1String("data") ? QStringLiteral("Local data")
                                                               : url.fileName(QUrl::FullyDecoded);
        download.target = eTargetBoard;
        download.sourceUrl = url.toString();
        download.modal = true;
        download.pos = pPos;
        download.size = pSize;
        download.isBackground = isBackground;
        VqDownloadManager::instance()->addFileToDownload(download);
    }
}

void VqBoardController::onDownloadModalFinished()
{
}

// The common end of all ways in: local files, downloads, duplicates and tools. It sorts the
// content by MIME type and returns the new item, or null when the content failed, was unknown or
// makes no item to hand back, as with a PDF, a tool, a document or a web page.
VqItem *VqBoardController::downloadFinished(bool pSuccess, QUrl sourceUrl, QUrl contentUrl, QString pHeader,
                                            QByteArray pData, QPointF pPos, QSize pSize, bool isBackground,
                                            bool internalData)
{
    Q_UNUSED(pSize)
    Q_UNUSED(internalData)
    const QString contentType =
        (pHeader.isEmpty() ? VqFileSystemUtils::mimeTypeFromFileName(sourceUrl.toString()) : pHeader)
            .section(QLatin1Char(';'), 0, 0);
    // Parameters behind the semicolon have been cut off, so "text/html; charset=utf-8" is looked
    // up as "text/html". An empty header was replaced by a type guessed from the address.
    const VqMimeKind kind = VqFileSystemUtils::mimeTypeKind(contentType);
    if (!pSuccess) {
        VqApplication::showMessage(tr("Downloading content %1 failed").arg(sourceUrl.toString()));
        return nullptr;
    }
    if (!m_activeScene)
        return nullptr;
    m_activeScene->deselectAllItems();
    // The message about a finished download is meant for content that came over the network;
    // files, tools and data URLs were there already.
    const bool downloaded =
        !isLocal(sourceUrl) && !isToolScheme(sourceUrl) && sourceUrl.scheme() != QLatin1String("data");
    const bool isPicture = kind == VqMimeKind::RasterImage || kind == VqMimeKind::VectorImage;
    if (downloaded && !isPicture)
        VqApplication::showMessage(tr("Download finished"));

    switch (kind) {
    case VqMimeKind::RasterImage:
    case VqMimeKind::VectorImage: {
        // A picture the page refuses has told the user why; no "Download finished" over that.
        VqItem *picture = addPicture(kind, sourceUrl, pData, pPos, isBackground);
        if (picture && downloaded)
            VqApplication::showMessage(tr("Download finished"));
        return picture;
    }
    case VqMimeKind::Video:
    case VqMimeKind::Audio:
        return addMediaContent(kind, sourceUrl, contentUrl, pData, pPos);
    case VqMimeKind::Pdf:
        addPdfContent(sourceUrl, pData);
        return nullptr;
    case VqMimeKind::Tool:
        if (!placeTool(sourceUrl, pPos))
            VqApplication::showMessage(tr("Unknown tool type %1").arg(sourceUrl.toString()));
        return nullptr;
    case VqMimeKind::Document:
        openDocumentContent(sourceUrl);
        return nullptr;
    case VqMimeKind::AppleWidget:
    case VqMimeKind::W3CWidget:
        return addWidgetContent(kind, sourceUrl, contentUrl, pData, pPos, isBackground);
    case VqMimeKind::Html:
        showEmbedDialog(sourceUrl, pData);
        return nullptr;
    case VqMimeKind::Flash:
        return addFlashContent(sourceUrl, contentType, pSize, pPos);
    case VqMimeKind::Unknown:
        break;
    }
    VqApplication::showMessage(tr("Unknown content type %1").arg(pHeader));
    qCWarning(lcBoard) << "ignoring mime type" << pHeader;
    return nullptr;
}

VqItem *VqBoardController::addPicture(VqMimeKind kind, const QUrl &sourceUrl, QByteArray data, const QPointF &pos,
                                      bool isBackground)
{
    QGraphicsItem *picture = nullptr;
    if (kind == VqMimeKind::RasterImage) {
        // Empty data means that the picture has to be read from its own file. If that fails too,
        // the empty data goes on to addImage().
        if (data.isEmpty()) {
            QFile file(sourceUrl.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                data = file.readAll();
        }
        VqGraphicsPixmapItem *pixmap = m_activeScene->addImage(data, nullptr, pos);
        // A data URL is the whole picture again: the item keeps only its digest.
        if (pixmap) {
            pixmap->setSourceUrl(sourceUrl.scheme() == QLatin1String("data")
                                     ? QUrl(QStringLiteral("md5:")
                                            + QString::fromLatin1(QCryptographicHash::hash(
                                                                      sourceUrl.toString().toLatin1(),
                                                                      QCryptographicHash::Md5)
                                                                      .toBase64()))
                                     : sourceUrl);
        }
        picture = pixmap;
    } else {
        VqGraphicsSvgItem *svg = m_activeScene->addSvg(sourceUrl, pos, data);
        if (svg)
            svg->setSourceUrl(sourceUrl);
        picture = svg;
    }
    if (!picture)
        return nullptr;
    if (isBackground) {
        m_activeScene->setAsBackgroundObject(picture, true, false);
    } else {
        // A picture put on the page is fitted to it and the selector is chosen, so the user can
        // move it at once. A background keeps the current tool, as there is nothing to move.
        m_activeScene->scaleToFitDocumentSize(picture, true, 100, false);
        VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    }
    return dynamic_cast<VqItem *>(picture);
}

VqItem *VqBoardController::addWidgetContent(VqMimeKind kind, const QUrl &sourceUrl, const QUrl &contentUrl,
                                            const QByteArray &data, const QPointF &pos, bool isBackground)
{
    const bool isApple = kind == VqMimeKind::AppleWidget;
    // A duplicate names the document's own copy: the package it came from may be gone.
    const QUrl packageUrl = contentUrl.isEmpty() ? sourceUrl : contentUrl;
    // Data present means a zipped package, from a download or a local file; it is unpacked first.
    // Without data the URL names a package folder that can be used as it is.
    const QUrl widgetUrl = data.isEmpty()
                               ? packageUrl
                               : expandDownloadedPackage(data, isApple ? QStringLiteral("wdgt") : QStringLiteral("wgt"));
    VqGraphicsWidgetItem *widget = nullptr;
    if (isApple) {
        widget = static_cast<VqGraphicsWidgetItem *>(m_activeScene->addAppleWidget(widgetUrl, pos));
        if (widget)
            widget->setSourceUrl(sourceUrl);
    } else {
        // addW3cWidget() sets the source URL itself, together with the copy in the document's
        // folder.
        widget = addW3cWidget(widgetUrl, pos);
    }
    if (!widget)
        return nullptr;
    if (isBackground)
        m_activeScene->setAsBackgroundObject(widget, true, false);
    else
        VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    return widget;
}

QString VqBoardController::addItemFilter()
{
    // Each extension adds a blank and a pattern, so png and svg would give " *.png *.svg" between
    // the brackets of the filter.
    QString patterns;
    for (const QString &extension : std::as_const(VqSettings::imageFileExtensions))
        patterns += QStringLiteral(" *.") + extension;
    return tr("All Supported (%1)").arg(patterns);
}

void VqBoardController::addItem()
{
    VqSetting *lastFolder = VqSettings::instance()->libraryLastImportToLibraryPath;
    const QString path =
        VqAnswerProvider::openFileName(m_controlContainer, tr("Add Item"), lastFolder->get().toString(), addItemFilter());
    if (path.isEmpty())
        return;
    if (m_paletteManager)
        m_paletteManager->addItem(QUrl::fromLocalFile(path));
    // The folder is remembered after a choice; a cancelled dialog returned above and leaves the
    // former one.
    lastFolder->set(QFileInfo(path).absolutePath());
}

// Copies the widget's package into the document and puts the widget on the page from that copy, so
// the page does not depend on where the package came from. Null when there is no page or document
// or when the copying fails.
VqGraphicsWidgetItem *VqBoardController::addW3cWidget(const QUrl &pUrl, QPointF pos)
{
    const auto document = selectedDocument();
    if (!m_activeScene || !document)
        return nullptr;
    // The uuid is made before the copy, because package, item and snapshot are tied together by
    // it.
    const QUuid uuid = QUuid::createUuid();
    QString destination;
    if (!VqPersistenceManager::instance()->addWidgetToDocument(document, pUrl.toLocalFile(), uuid, destination))
        return nullptr;
    auto *widget =
        static_cast<VqGraphicsWidgetItem *>(m_activeScene->addW3CWidget(QUrl::fromLocalFile(destination), pos));
    if (widget) {
        widget->setUuid(uuid);
        widget->setDocumentWidgetUrl(QUrl::fromLocalFile(destination));
        widget->setSourceUrl(pUrl);
        widget->setSnapshotUrl(QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/widgets/")
                                                   + VqTextUtils::uuidWithoutBraces(uuid) + QStringLiteral(".png")));
    }
    return widget;
}

VqItem *VqBoardController::addFlashContent(const QUrl &sourceUrl, const QString &contentType, QSize size,
                                           const QPointF &pos)
{
    const QString source = sourceUrl.toString();
    // A local file is passed to the wrapper as a plain path, other addresses as they are.
    const QString address = source.startsWith(QLatin1String("file://")) || source.startsWith(QLatin1Char('/'))
                                ? sourceUrl.toLocalFile()
                                : source;
    // A size without width or height is replaced by four fifths of the page: 1280 by 960 gives
    // 1024 by 768.
    if (size.width() < 1 || size.height() < 1)
        size = (QSizeF(m_activeScene->nominalSize()) * 0.8).toSize();
    const QString wrapper = VqGraphicsW3CWidgetItem::createPluginWrapper(address, contentType, size, QString());
    emit npapiWidgetCreated(wrapper);
    // The signal has gone out even then: an empty string tells its listeners that no wrapper was
    // made.
    if (wrapper.isEmpty())
        return nullptr;
    auto *widget = m_activeScene->addW3CWidget(QUrl::fromLocalFile(wrapper), pos);
    if (!widget)
        return nullptr;
    widget->setUuid(QUuid::createUuid());
    widget->setSourceUrl(QUrl::fromLocalFile(wrapper));
    widget->setSnapshotUrl(widget->widgetUrl());
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    return widget;
}

// Puts a film or sound on the page. Without data the item plays from its source and nothing is
// copied; with data the bytes are first stored in the document's folder under the new uuid.
VqItem *VqBoardController::addMediaContent(VqMimeKind kind, const QUrl &sourceUrl, const QUrl &contentUrl,
                                           const QByteArray &data, const QPointF &pos)
{
    const bool isVideo = kind == VqMimeKind::Video;
    const QUuid uuid = QUuid::createUuid();
    VqGraphicsMediaItem *media = nullptr;
    if (data.isEmpty()) {
        // The last argument says to use the source as it is. addMediaFile() gives the item a uuid
        // and source URL as well; both are set again below, so this path and the other end alike.
        media = isVideo ? addVideo(sourceUrl, false, pos, true) : addAudio(sourceUrl, false, pos, true);
    } else {
        QString destination;
        if (!VqPersistenceManager::instance()->addFileToDocument(selectedDocument(), sourceUrl.toString(),
                                                                 isVideo ? QStringLiteral("videos")
                                                                         : QStringLiteral("audios"),
                                                                 uuid, destination, &data)) {
            VqApplication::showMessage(tr("Add file operation failed: file copying error"));
            return nullptr;
        }
        media = m_activeScene->addMedia(QUrl::fromLocalFile(destination), false, pos);
    }
    if (media) {
        media->setSourceUrl(contentUrl.isEmpty() ? sourceUrl : contentUrl);
        media->setUuid(uuid);
        // The media item hears of each page change while it exists, since its being on show
        // depends on the active page.
        connect(this, &VqBoardController::activeSceneChanged, media, &VqGraphicsMediaItem::activeSceneChanged);
    }
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    return media;
}

VqGraphicsMediaItem *VqBoardController::addVideo(const QUrl &pUrl, bool startPlay, QPointF pos, bool bUseSource)
{
    return addMediaFile(QStringLiteral("videos"), pUrl, startPlay, pos, bUseSource);
}

VqGraphicsMediaItem *VqBoardController::addAudio(const QUrl &pUrl, bool startPlay, QPointF pos, bool bUseSource)
{
    return addMediaFile(QStringLiteral("audios"), pUrl, startPlay, pos, bUseSource);
}

// With bUseSource the item plays from pUrl itself. Otherwise the file is copied into the
// document's folder first, and the item still remembers pUrl as its source. A failed copy tells
// the user and gives null.
VqGraphicsMediaItem *VqBoardController::addMediaFile(const QString &subFolder, const QUrl &pUrl, bool startPlay,
                                                     const QPointF &pos, bool bUseSource)
{
    if (!m_activeScene)
        return nullptr;
    const QUuid uuid = QUuid::createUuid();
    QUrl mediaUrl = pUrl;
    if (!bUseSource) {
        QString destination;
        if (!VqPersistenceManager::instance()->addFileToDocument(selectedDocument(), pUrl.toLocalFile(), subFolder,
                                                                 uuid, destination)) {
            VqApplication::showMessage(tr("Add file operation failed: file copying error"));
            return nullptr;
        }
        mediaUrl = QUrl::fromLocalFile(destination);
    }
    VqGraphicsMediaItem *media = m_activeScene->addMedia(mediaUrl, startPlay, pos);
    stampSelectedDocument();
    if (media) {
        media->setUuid(uuid);
        media->setSourceUrl(pUrl);
    }
    return media;
}

void VqBoardController::addPdfContent(const QUrl &sourceUrl, const QByteArray &data)
{
    qCDebug(lcBoard) << "pdf data length: " << data.size() << "sourceurl : " << loggableUrl(sourceUrl);
    const QString source = sourceUrl.toString();
    int added = 0;
    if (!source.isEmpty() && (source.startsWith(QLatin1String("file://")) || source.startsWith(QLatin1Char('/')))) {
        // A local PDF is read from its own path and the data is not used; data is written to a
        // temporary file just when the source is no local file.
        added = VqDocumentManager::instance()->addFilesToDocument(selectedDocument(),
                                                                  {sourceUrl.isLocalFile() ? sourceUrl.toLocalFile()
                                                                                           : source});
    } else if (!data.isEmpty()) {
        // In the temp folder: the working folder may be "/" or read-only.
        QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/XXXXXX.pdf"));
        if (pdf.open() && pdf.write(data) == data.size() && pdf.flush())
            added = VqDocumentManager::instance()->addFilesToDocument(selectedDocument(), {pdf.fileName()});
    }
    // Zero pages added means that the import failed or was given up; the document's date stays
    // untouched then.
    if (added > 0) {
        stampSelectedDocument();
        updateActionsState();
    }
}

void VqBoardController::showEmbedDialog(const QUrl &sourceUrl, const QByteArray &html)
{
    if (!m_embedController)
        m_embedController = new VqEmbedController(m_controlView);
    // Static, so the expression is compiled once. It matches a plain lower-case title tag without
    // attributes; other pages are called "Untitled".
    static const QRegularExpression titleExpression(QStringLiteral("<title>([^<]*)</title>"));
    const QString text = QString::fromUtf8(html);
    const QRegularExpressionMatch title = titleExpression.match(text);
    m_embedController->pageTitleChanged(title.hasMatch() ? title.captured(1) : tr("Untitled"));
    m_embedController->pageUrlChanged(sourceUrl);
    m_embedController->showEmbedDialog();

    // The dialog is already open at this point and gets its list when the parser reports. The
    // parser itself sends the signal, so it is removed with deleteLater() and not deleted in the
    // middle of its own call.
    auto *parser = new VqEmbedParser(this, "VqEmbedParser");
    connect(parser, &VqEmbedParser::parseResult, this, [this, parser] {
        if (m_embedController)
            m_embedController->updateEmbeddedContentList(parser->embeddedContent());
        parser->deleteLater();
    });
    parser->parse(text);
}

VqEmbedController *VqBoardController::embedController() const
{
    return m_embedController;
}

void VqBoardController::openDocumentContent(const QUrl &sourceUrl)
{
    // Takes the last part but one of the address, the document's folder: a path ending in
    // "/abc/metadata.rdf" gives "abc". This is the form favoriteUrl() builds.
    const QString folderName = sourceUrl.toString().section(QLatin1Char('/'), -2, -2);
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    const auto document = tree ? tree->findDocumentByFolderName(folderName) : nullptr;
    if (document)
        setActiveDocumentScene(document, document->lastVisitedSceneIndex());
    else
        VqApplication::showMessage(tr("Could not find document."));
}

// Puts the tool named by url on the active page and switches to the selector. False for an unknown
// id, with page and stylus tool left alone. The cache takes no position, as it covers the page.
bool VqBoardController::placeTool(const QUrl &url, const QPointF &pos)
{
    // Compared as URLs: QUrl lower-cases the scheme and host of the ids.
    const auto is = [&url](const VqToolsManager::ToolInfo &tool) { return QUrl(tool.id) == url; };
    const VqToolsManager *tools = VqToolsManager::instance();
    VqGraphicsScene &page = *m_activeScene;
    if (is(tools->compass)) {
        page.addCompass(pos);
    } else if (is(tools->ruler)) {
        page.addRuler(pos);
    } else if (is(tools->axes)) {
        page.addAxes(pos);
    } else if (is(tools->protractor)) {
        page.addProtractor(pos);
    } else if (is(tools->triangle)) {
        page.addTriangle(pos);
    } else if (is(tools->cache)) {
        page.addCache();
    } else if (is(tools->magnifier)) {
        // The magnifier is placed in the container's pixels and not in scene units, so it starts
        // in the middle of the board and pos is not used.
        VqGraphicsScene::MagnifierParams params;
        if (m_controlContainer) {
            params.x = m_controlContainer->width() / 2;
            params.y = m_controlContainer->height() / 2;
        }
        page.addMagnifier(params);
    } else if (is(tools->mask)) {
        page.addCurtain(pos);
    } else {
        return false;
    }
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    return true;
}

int VqBoardController::storedHorizontalScroll() const
{
    const VqApplicationController *controller = VqApplication::applicationController;
    return controller ? controller->storedHorizontalScroll() : 0;
}

int VqBoardController::storedVerticalScroll() const
{
    const VqApplicationController *controller = VqApplication::applicationController;
    return controller ? controller->storedVerticalScroll() : 0;
}

// Items of another kind are ignored, so a caller need not know what it holds.
void VqBoardController::moveWebWidgetToControlView(QGraphicsItem *item)
{
    if (auto *widgetItem = dynamic_cast<VqGraphicsWidgetItem *>(item))
        moveGraphicsWidgetToControlView(widgetItem);
}

bool VqBoardController::openWebPage(const QUrl &url)
{
    // Only web pages: a page file may carry any URL, and file: or script URLs must not be opened.
    if (!VqWebController::isWebUrl(url) || !VqApplication::applicationController || !VqApplication::webController)
        return false;
    // loadUrl() switches to the web mode itself: switching here too would also
    // open the home page when pages go to the system's browser.
    VqApplication::webController->loadUrl(url);
    return true;
}

// The stylus state lives in the drawing controller. This method and the next ones pass it through,
// so the board keeps no second copy that could differ.
int VqBoardController::stylusTool() const
{
    return VqDrawingController::instance()->stylusTool();
}

void VqBoardController::setStylusTool(int tool)
{
    VqDrawingController::instance()->setStylusTool(tool);
}

bool VqBoardController::isDrawingTool(int tool) const
{
    return VqDrawingController::instance()->isDrawingTool(tool);
}

double VqBoardController::currentToolWidth() const
{
    return VqDrawingController::instance()->currentToolWidth();
}

VqAbstractDrawRuler *VqBoardController::activeRuler() const
{
    return VqDrawingController::instance()->activeRuler();
}

void VqBoardController::setActiveRuler(VqAbstractDrawRuler *ruler)
{
    VqDrawingController::instance()->setActiveRuler(ruler);
}

// Null when the application has no undo stack; callers in this class test the result before using
// it.
QUndoStack *VqBoardController::undoStack() const
{
    return VqApplication::undoStack;
}

bool VqBoardController::isSnapping() const
{
    const VqMainWindow *window = VqApplication::mainWindow;
    return window && window->actionSnap->isChecked();
}

// Three things must hold: a display manager exists, the use of several screens is switched on, and
// a display screen is there.
bool VqBoardController::hasDisplayScreen() const
{
    const VqDisplayManager *displays = VqApplication::displayManager;
    return displays && displays->useMultiScreen() && displays->hasDisplay();
}

QCursor VqBoardController::penCursor() const
{
    return VqResources::instance()->penCursor;
}

QCursor VqBoardController::rotateCursor() const
{
    return VqResources::instance()->rotateCursor;
}

QCursor VqBoardController::drawLineRulerCursor() const
{
    return VqResources::instance()->drawLineRulerCursor;
}

QStringList VqBoardController::customFontList() const
{
    return VqResources::instance()->customFontList();
}

// The receiver is the connection's context, so the slot is no longer called once it is destroyed.
// The returned handle lets the caller disconnect earlier; the other on...Changed() methods work
// the same way.
QMetaObject::Connection VqBoardController::onZoomChanged(QObject *receiver, std::function<void(double)> slot)
{
    return connect(this, &VqBoardController::zoomChanged, receiver, std::move(slot));
}

QMetaObject::Connection VqBoardController::onActiveSceneChanged(QObject *receiver, std::function<void()> slot)
{
    return connect(this, &VqBoardController::activeSceneChanged, receiver, std::move(slot));
}

// Connects to the drawing controller's signal directly and not to the board, so it reports tool
// changes from whatever place they come.
QMetaObject::Connection VqBoardController::onStylusToolChanged(QObject *receiver,
                                                               std::function<void(int, int)> slot)
{
    return connect(VqDrawingController::instance(), &VqDrawingController::stylusToolChanged, receiver,
                   std::move(slot));
}

QMetaObject::Connection VqBoardController::onLineWidthIndexChanged(QObject *receiver, std::function<void(int)> slot)
{
    return connect(VqDrawingController::instance(), &VqDrawingController::lineWidthIndexChanged, receiver,
                   std::move(slot));
}

void VqBoardController::showApplicationMessage(const QString &message, bool showSpinningWheel)
{
    VqApplication::showMessage(message, showSpinningWheel);
}

QMetaObject::Connection VqBoardController::onPenColorChanged(QObject *receiver, std::function<void()> slot)
{
    return connect(this, &VqBoardController::penColorChanged, receiver, std::move(slot));
}

// Shows the indicator with a given angle, where the connection made by showSnapsOfActiveScene()
// passes 0. With a control view that is no VqBoardView nothing is shown.
void VqBoardController::showSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg)
{
    if (auto *view = qobject_cast<VqBoardView *>(m_controlView.data()))
        view->updateSnapIndicator(corner, scenePoint, angleDeg);
}

// An empty optional means that no answer provider is installed, which a caller can tell apart from
// an answer that is itself an empty value. The current font goes along as text.
std::optional<QVariant> VqBoardController::fontDialogAnswer(const QFont &current) const
{
    VqAnswerProvider *answers = VqAnswerProvider::installed();
    if (!answers)
        return std::nullopt;
    return answers->answer(VqAnswerProvider::BoxKind::FontDialog, QString(), current.toString());
}

std::optional<QVariant> VqBoardController::colorDialogAnswer(const QString &title, const QColor &current) const
{
    VqAnswerProvider *answers = VqAnswerProvider::installed();
    if (!answers)
        return std::nullopt;
    // QColor::name() gives the colour as #rrggbb, so the provider does not learn of any
    // transparency.
    return answers->answer(VqAnswerProvider::BoxKind::ColorDialog, title, current.name());
}
