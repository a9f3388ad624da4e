#include "tools/VqDevicePixelCache.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <cmath>

namespace VqDevicePixelCacheFile {
// Pictures above this share of the cache would push out everything else.
constexpr int largestCacheShare = 4;
constexpr double metresPerInch = 0.0254;

bool cachable(const QPainter *painter, const QWidget *widget)
{
    // A picture held for one print or export would only cost memory, and a
    // vector or GPU device deserves the item's own drawing. Qt does not stroke
    // a slanted line alike at places a whole pixel apart, so only pictures of
    // an item along the device's axes look as if drawn in place.
    const qreal ratio = painter->device()->devicePixelRatio();
    const QTransform &transform = painter->worldTransform();
    return widget && painter->paintEngine()->type() == QPaintEngine::Raster && painter->opacity() == 1
        && painter->compositionMode() == QPainter::CompositionMode_SourceOver && ratio == std::floor(ratio)
        && transform.type() <= QTransform::TxScale && transform.isInvertible();
}

QString number(qreal value)
{
    return QString::number(value, 'g', 17);
}

QString cacheKey(const QPainter *painter, const QRect &deviceRect, const QString &state)
{
    const QTransform t = painter->worldTransform();
    const QPaintDevice *device = painter->device();
    return QStringLiteral("VqDevicePixelCache|%1|%2 %3 %4 %5 %6 %7 %8 %9 %10|%11 %12 %13 %14|%15 %16 %17|%18")
        .arg(state, number(t.m11()), number(t.m12()), number(t.m13()), number(t.m21()), number(t.m22()),
             number(t.m23()), number(t.m31()), number(t.m32()), number(t.m33()))
        .arg(deviceRect.x())
        .arg(deviceRect.y())
        .arg(deviceRect.width())
        .arg(deviceRect.height())
        .arg(number(device->devicePixelRatio()))
        .arg(device->logicalDpiX())
        .arg(device->logicalDpiY())
        .arg(int(painter->renderHints()));
}

// The item drawn as painter would draw it, moved by whole pixels so that
// deviceRect starts at the picture's origin; fonts sized for painter's device.
QPixmap picture(const QPainter *painter, const QRect &deviceRect, const std::function<void(QPainter *)> &paintItem)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device->devicePixelRatio();
    QImage image(deviceRect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(qRound(device->logicalDpiX() / metresPerInch));
    image.setDotsPerMeterY(qRound(device->logicalDpiY() / metresPerInch));
    image.fill(Qt::transparent);
    QPainter imagePainter(&image);
    imagePainter.setRenderHints(painter->renderHints());
    imagePainter.setWorldTransform(painter->worldTransform()
                                   * QTransform::fromTranslate(-deviceRect.x(), -deviceRect.y()));
    paintItem(&imagePainter);
    imagePainter.end();
    return QPixmap::fromImage(std::move(image));
}
} // namespace VqDevicePixelCacheFile

void VqDevicePixelCache::paint(QPainter *painter, const QWidget *widget, const QRectF &itemBounds,
                               const QString &state, const std::function<void(QPainter *)> &paintItem)
{
    using namespace VqDevicePixelCacheFile;
    if (!cachable(painter, widget)) {
        paintItem(painter);
        return;
    }
    // Antialiasing reaches a pixel beyond the item's bounds.
    const QRect deviceRect =
        painter->worldTransform().mapRect(itemBounds).toAlignedRect().adjusted(-1, -1, 1, 1) & painter->viewport();
    if (deviceRect.isEmpty())
        return;
    const qreal ratio = painter->device()->devicePixelRatio();
    const qint64 pictureKb = qint64(deviceRect.width() * ratio) * qint64(deviceRect.height() * ratio) * 4 / 1024;
    if (pictureKb > QPixmapCache::cacheLimit() / largestCacheShare) {
        paintItem(painter);
        return;
    }
    const QString key = cacheKey(painter, deviceRect, state);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = picture(painter, deviceRect, paintItem);
        QPixmapCache::insert(key, pixmap);
    }
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(deviceRect.topLeft(), pixmap);
    painter->restore();
}
