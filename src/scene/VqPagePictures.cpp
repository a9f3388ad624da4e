#include "scene/VqPagePictures.h"

#include "scene/VqPictureCache.h"

#include "foundation/VqPictureDecoder.h"
#include "foundation/VqWorkerGuard.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Each decoding in flight may hold a whole picture before it is scaled down:
// four of 5,000 x 5,000 take 400 MB beside the page's own budget, and decode
// four times as fast as one (bench_picture_budget).
constexpr int decodersAtOnce = 4;

QImage scaledTo(const QImage &picture, const QSize &size)
{
    if (picture.isNull() || !size.isValid() || size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// In the layout of a pixmap of it, so that making the pixmap copies nothing.
QImage decodedForPixmap(const QByteArray &bytes, const QSize &bound)
{
    return VqWorkerGuard::run(
        "picture decoding",
        [&] {
            QImage picture = VqPictureDecoder::decode(bytes, bound);
            picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            return picture;
        },
        [](const QString &) { return QImage(); });
}
} // namespace

VqPagePictures::VqPagePictures(const QList<QPixmap> &shown, VqPictureBudget *importBudget)
    : m_pageBudget(VqPictureBudget::pagePixels)
    , m_importBudget(importBudget)
{
    m_decoders.setMaxThreadCount(decodersAtOnce);
    for (const QPixmap &pixmap : shown)
        count(pixmap);
}

VqPagePictures::~VqPagePictures()
{
    m_decoders.clear();
    m_decoders.waitForDone();
}

void VqPagePictures::prefetchFile(const QString &path)
{
    if (m_files.contains(path))
        return;
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // One picture under many names is read once for each, but kept once.
    m_files.insert(path, bytes.isEmpty() ? bytes : planned(bytes, nullptr).bytes);
}

void VqPagePictures::prefetch(const QByteArray &bytes)
{
    planned(bytes, nullptr);
}

VqPicture VqPagePictures::fileAt(const QString &path)
{
    prefetchFile(path);
    const QByteArray bytes = m_files.value(path);
    return bytes.isEmpty() ? VqPicture() : pictureOf(planned(bytes, nullptr));
}

VqPicture VqPagePictures::of(const QByteArray &bytes)
{
    return pictureOf(planned(bytes, nullptr));
}

VqPicture VqPagePictures::of(const QByteArray &bytes, const QImage &decoded, const QString &format)
{
    return pictureOf(planned(bytes, &decoded, format));
}

bool VqPagePictures::hasReduced() const
{
    return m_reduced;
}

VqPagePictures::Slot &VqPagePictures::planned(const QByteArray &bytes, const QImage *decoded, const QString &format)
{
    auto known = m_slots.find(bytes);
    if (known != m_slots.end())
        return *known;
    Slot slot;
    slot.bytes = bytes;
    if (decoded) {
        // Read already: the picture tells its size, unless it did not decode.
        slot.format = format;
        if (!decoded->isNull())
            slot.fullSize = decoded->size();
    } else {
        QByteArray declaredFormat;
        slot.fullSize = VqPictureDecoder::declaredSize(bytes, &declaredFormat);
        slot.format = QString::fromLatin1(declaredFormat);
    }
    const QSize size = granted(slot.fullSize);
    const QPixmap cached = VqPictureCache::shared().find(bytes);
    // A picture cached at a higher resolution than granted costs nothing more.
    if (!cached.isNull() && VqPictureBudget::pixelsOf(cached.size()) >= VqPictureBudget::pixelsOf(size)) {
        slot.pixmap = cached;
        count(cached);
    } else if (decoded) {
        if (!decoded->isNull()) {
            spend(size);
            slot.pixmap = shownPixmap(bytes, scaledTo(*decoded, size), slot.fullSize);
        }
    } else {
        spend(size);
        const QSize bound = size == slot.fullSize ? QSize() : size;
        slot.decoding = QtConcurrent::run(&m_decoders, decodedForPixmap, bytes, bound);
    }
    return *m_slots.insert(bytes, slot);
}

QSize VqPagePictures::granted(const QSize &fullSize) const
{
    const QSize size = m_pageBudget.granted(fullSize);
    if (!m_importBudget)
        return size;
    const QSize importSize = m_importBudget->granted(fullSize);
    return VqPictureBudget::pixelsOf(importSize) < VqPictureBudget::pixelsOf(size) ? importSize : size;
}

void VqPagePictures::spend(const QSize &size)
{
    m_pageBudget.spend(size);
    if (m_importBudget)
        m_importBudget->spend(size);
}

VqPicture VqPagePictures::pictureOf(Slot &slot)
{
    if (slot.decoding.isValid()) {
        // Taken, not copied: the future's copy would make the pixmap's own a copy.
        slot.pixmap = shownPixmap(slot.bytes, slot.decoding.takeResult(), slot.fullSize);
        slot.decoding = QFuture<QImage>();
        // Its size was not known before.
        if (!slot.fullSize.isValid())
            spend(slot.pixmap.size());
    }
    const bool reduced = !slot.pixmap.isNull() && slot.pixmap.devicePixelRatio() < 1;
    m_reduced = m_reduced || reduced;
    return {slot.bytes, slot.format, slot.pixmap, reduced};
}

QPixmap VqPagePictures::shownPixmap(const QByteArray &bytes, QImage image, const QSize &fullSize)
{
    if (image.isNull())
        return QPixmap();
    // A reduced picture keeps the size of the whole one on the page.
    if (fullSize.isValid() && image.width() < fullSize.width())
        image.setDevicePixelRatio(double(image.width()) / fullSize.width());
    const QPixmap pixmap = QPixmap::fromImage(std::move(image));
    VqPictureCache::shared().insert(bytes, pixmap);
    // Its pixels were spent when it was planned.
    m_counted.insert(pixmap.cacheKey());
    return pixmap;
}

void VqPagePictures::count(const QPixmap &pixmap)
{
    if (pixmap.isNull() || m_counted.contains(pixmap.cacheKey()))
        return;
    m_counted.insert(pixmap.cacheKey());
    m_pageBudget.spend(pixmap.size());
}
