#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"
#include "document/VqDocumentProxy.h"

#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QGraphicsPixmapItem>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <QtMath>

#include <algorithm>

namespace {
const int pageIndexKey = 0;
const qreal thumbnailSpacing = 10;

// In scene units.
qreal shownWidth()
{
    return VqSettings::instance()->documentThumbnailWidth->get().toReal();
}
} // namespace

VqThumbnailScene::VqThumbnailScene(VqDocument *document)
    : m_document(document)
{
    const int pageCount = m_document->proxy()->pageCount();
    for (int index = 0; index < pageCount; ++index)
        m_thumbnails.append(newThumbnail());
    renumberThumbnails(0);
    arrangeThumbnails(0);
}

VqThumbnailScene::~VqThumbnailScene() = default;

int VqThumbnailScene::thumbnailCount() const
{
    return int(m_thumbnails.size());
}

QGraphicsPixmapItem *VqThumbnailScene::thumbnailAt(int index) const
{
    return index >= 0 && index < m_thumbnails.size() ? m_thumbnails.at(index) : nullptr;
}

int VqThumbnailScene::pageIndexOf(const QGraphicsPixmapItem *thumbnail)
{
    return thumbnail->data(pageIndexKey).toInt();
}

QGraphicsPixmapItem *VqThumbnailScene::newThumbnail()
{
    auto *thumbnail = addPixmap(QPixmap());
    thumbnail->setFlag(QGraphicsItem::ItemIsSelectable);
    return thumbnail;
}

int VqThumbnailScene::shownWidthPx()
{
    return std::max(1, qCeil(shownWidth() * qApp->devicePixelRatio()));
}

QImage VqThumbnailScene::narrowedTo(const QImage &picture, int widthPx)
{
    return picture.width() > widthPx ? picture.scaledToWidth(widthPx, Qt::SmoothTransformation) : picture;
}

void VqThumbnailScene::readPicture(QGraphicsPixmapItem *thumbnail, int pageIndex) const
{
    QImageReader reader(VqThumbnailAdaptor::thumbnailPath(m_document->proxy()->persistencePath(), pageIndex));
    // Decoded at the shown size: cheaper than decoding whole and scaling.
    const QSize size = reader.size();
    const int widthPx = shownWidthPx();
    if (size.width() > widthPx)
        reader.setScaledSize(QSize(widthPx, std::max(1, qRound(qreal(size.height()) * widthPx / size.width()))));
    thumbnail->setPixmap(QPixmap::fromImage(reader.read()));
}

void VqThumbnailScene::loadThumbnails(int fromIndex)
{
    for (int index = std::max(0, fromIndex); index < thumbnailCount(); ++index) {
        if (m_thumbnails.at(index)->pixmap().isNull())
            readPicture(m_thumbnails.at(index), index);
    }
    arrangeThumbnails(fromIndex);
}

void VqThumbnailScene::insertThumbnail(int index, const std::shared_ptr<VqGraphicsScene> &page)
{
    if (page)
        VqThumbnailAdaptor::persistScene(m_document->proxy(), page, index, false);
    const int position = std::clamp(index, 0, thumbnailCount());
    QGraphicsPixmapItem *thumbnail = newThumbnail();
    m_thumbnails.insert(position, thumbnail);
    readPicture(thumbnail, index);
    renumberThumbnails(position);
    arrangeThumbnails(position);
}

void VqThumbnailScene::deleteThumbnail(int index, bool rearrange)
{
    if (index < 0 || index >= thumbnailCount())
        return;
    delete m_thumbnails.takeAt(index);
    if (!rearrange)
        return;
    renumberThumbnails(index);
    arrangeThumbnails(index);
}

void VqThumbnailScene::moveThumbnail(int fromIndex, int toIndex)
{
    if (!thumbnailAt(fromIndex) || !thumbnailAt(toIndex))
        return;
    m_thumbnails.move(fromIndex, toIndex);
    const int first = std::min(fromIndex, toIndex);
    const int end = std::max(fromIndex, toIndex) + 1;
    renumberThumbnails(first, end);
    arrangeThumbnails(first, end);
}

void VqThumbnailScene::reloadThumbnail(int index)
{
    if (QGraphicsPixmapItem *thumbnail = thumbnailAt(index)) {
        readPicture(thumbnail, index); // decoded at the shown size, not whole and then narrowed
        arrangeThumbnails(index, index + 1);
    }
}

void VqThumbnailScene::showThumbnail(int index, const QImage &picture)
{
    if (QGraphicsPixmapItem *thumbnail = thumbnailAt(index)) {
        thumbnail->setPixmap(QPixmap::fromImage(narrowedTo(picture, shownWidthPx())));
        arrangeThumbnails(index, index + 1);
    }
}

int VqThumbnailScene::rangeEnd(int toIndex) const
{
    return toIndex < 0 ? thumbnailCount() : std::min(toIndex, thumbnailCount());
}

void VqThumbnailScene::renumberThumbnails(int fromIndex, int toIndex)
{
    for (int index = std::max(0, fromIndex); index < rangeEnd(toIndex); ++index)
        m_thumbnails.at(index)->setData(pageIndexKey, index);
}

void VqThumbnailScene::arrangeThumbnails(int fromIndex, int toIndex)
{
    // Every cell is as tall as a 4:3 page thumbnail of the configured width.
    const qreal width = shownWidth();
    const qreal pitch = width * 3 / 4 + thumbnailSpacing;
    for (int index = std::max(0, fromIndex); index < rangeEnd(toIndex); ++index) {
        QGraphicsPixmapItem *thumbnail = m_thumbnails.at(index);
        const QPixmap picture = thumbnail->pixmap();
        thumbnail->setScale(picture.isNull() ? 1.0 : width / picture.width());
        thumbnail->setPos(0, index * pitch);
    }
}

void VqThumbnailScene::selectThumbnail(int index, bool deselectOthers, bool selected)
{
    if (deselectOthers)
        clearSelection();
    if (QGraphicsPixmapItem *thumbnail = thumbnailAt(index))
        thumbnail->setSelected(selected);
}
