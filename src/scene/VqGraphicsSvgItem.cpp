/*
 * Shows an SVG drawing as a board item and can turn it into pixels. Both constructors pass their
 * bytes through setDrawing(), which keeps the sanitized result and renders from that same result,
 * so fileData() and the picture agree. Copies are built from these kept bytes, without going back
 * to the file. The raster made by rasterPixmap() serves both toPixmapItem() and the picture for
 * dragging. Presses and moves go to the delegate first and reach Qt's item only when it declines
 * them.
 */
#include "scene/VqGraphicsSvgItem.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqItemFiles.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSvgSanitizer.h"

#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>

namespace {

const QString svgExtension = QStringLiteral("svg");
constexpr qreal cacheSizeFactor = 9.0;

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened looks the same to the caller as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

VqGraphicsSvgItem::VqGraphicsSvgItem(const QString &fileName, QGraphicsItem *parent)
    : QGraphicsSvgItem(parent)
{
    // Loaded before setUp(), which derives the cache limit from the bounding rectangle.
    setDrawing(fileBytes(fileName));
    setUp();
}

VqGraphicsSvgItem::VqGraphicsSvgItem(const QByteArray &bytes, QGraphicsItem *parent)
    : QGraphicsSvgItem(parent)
{
    setUp();
    setDrawing(bytes);
}

void VqGraphicsSvgItem::setDrawing(const QByteArray &bytes)
{
    // Refused input becomes empty bytes, so there is always a renderer, if only one with nothing
    // to draw.
    m_fileData = VqSvgSanitizer::sanitized(bytes).value_or(QByteArray());
    // Qt's item does not own a shared renderer; having this item as parent is what deletes it in
    // the end.
    setSharedRenderer(new QSvgRenderer(m_fileData, this));
}

VqGraphicsSvgItem::~VqGraphicsSvgItem() = default;

void VqGraphicsSvgItem::setUp()
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    auto *itemDelegate = new VqGraphicsItemDelegate(this, nullptr,
                                                    Flag::CommonFlags | Flag::Rotatable | Flag::RespectRatio);
    // Needed before setFlag() below, since Qt then calls itemChange(), which uses the delegate.
    setDelegate(itemDelegate);
    itemDelegate->setFlags(itemDelegate->flags() | Flag::Flippable);
    setFlag(ItemSendsGeometryChanges, true);
    setCacheMode(DeviceCoordinateCache);
    // Measures the drawing loaded at this moment: 100 by 50 gives a limit of 900 by 450.
    const QSize naturalSize = boundingRect().size().toSize();
    setMaximumCacheSize(QSize(qRound(naturalSize.width() * cacheSizeFactor),
                              qRound(naturalSize.height() * cacheSizeFactor)));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    setData(VqItemDataKey::BackgroundCapable, true);
    setUuid(QUuid::createUuid());
}

QByteArray VqGraphicsSvgItem::fileData() const
{
    return m_fileData;
}

VqGraphicsPixmapItem *VqGraphicsSvgItem::toPixmapItem() const
{
    auto *raster = new VqGraphicsPixmapItem;
    raster->setPixmap(rasterPixmap());
    copyPlacement(this, raster, {VqItemDataKey::LayerKind});
    // The raster gets its own z value from the page that takes it.
    raster->setZValue(0);
    return raster;
}

QPixmap VqGraphicsSvgItem::rasterPixmap() const
{
    // The size is that of the view box, whatever the item's scale: a view box of 200 by 100 gives
    // 200 by 100 pixels.
    QImage image(renderer()->viewBox().size(), QImage::Format_ARGB32);
    // A null image cannot be painted on, so an empty view box ends here.
    if (image.isNull())
        return QPixmap();
    // A new image holds whatever the memory held: clear it where the SVG paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer()->render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

void VqGraphicsSvgItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

void VqGraphicsSvgItem::setRenderingQuality(RenderingQuality quality)
{
    VqItem::setRenderingQuality(quality);
    // Without the cache, each repaint renders the SVG anew through the painter; with it, Qt can
    // reuse the stored pixels.
    setCacheMode(quality == RenderingQuality::Exact ? NoCache : DeviceCoordinateCache);
}

VqItem *VqGraphicsSvgItem::deepCopy()
{
    auto *copy = new VqGraphicsSvgItem(m_fileData);
    // Replaces the new uuid from the constructor. Both items now name the same image file, so
    // deleteSourceFile() on either one removes it for both.
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsSvgItem::copyParametersTo(VqItem *copy) const
{
    auto *svgCopy = dynamic_cast<VqGraphicsSvgItem *>(copy);
    if (!svgCopy)
        return;
    copyPlacement(this, svgCopy,
                  {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                   VqItemDataKey::StoredZValue});
    svgCopy->setSourceUrl(sourceUrl());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsSvgItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsSvgItem::deleteSourceFile(const QString &documentFolder)
{
    // The path follows from the current uuid, so a call to setUuid() also changes which file is
    // deleted here.
    if (!documentFolder.isEmpty())
        VqFileSystemUtils::deleteFile(VqItemFiles::imageFilePath(documentFolder, uuid(), svgExtension));
}

void VqGraphicsSvgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QStyleOptionGraphicsItem unselected(*option);
    // Keeps Qt from drawing its selection outline; the delegate gets the original option and
    // paints its marks on top.
    unselected.state &= ~QStyle::State_Selected;
    QGraphicsSvgItem::paint(painter, &unselected, widget);
    delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsSvgItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The drawing is rendered on every press, even if no drag follows, because the delegate needs
    // the data and the picture before it handles the event.
    const QPixmap raster = rasterPixmap();
    auto *mimeData = new QMimeData;
    mimeData->setImageData(raster.toImage());
    delegate()->setMimeData(mimeData);
    delegate()->setDragPixmap(dragPicture(raster));
    if (!delegate()->mousePressEvent(event))
        QGraphicsSvgItem::mousePressEvent(event);
}

void VqGraphicsSvgItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // When the delegate takes the move, Qt's own dragging of the item does not run as well.
    if (!delegate()->mouseMoveEvent(event))
        QGraphicsSvgItem::mouseMoveEvent(event);
}

void VqGraphicsSvgItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Unlike a press or a move, the release always reaches both, the delegate first.
    delegate()->mouseReleaseEvent(event);
    QGraphicsSvgItem::mouseReleaseEvent(event);
}

QVariant VqGraphicsSvgItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // The base class receives the value as the delegate returns it, not the one Qt proposed.
    return QGraphicsSvgItem::itemChange(change, delegate()->itemChange(change, value));
}
