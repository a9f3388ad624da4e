#include "scene/VqPictureCache.h"

#include "foundation/VqPlatformUtils.h"

#include <algorithm>
#include <vector>

namespace {
// Room for a 32-megapixel photo between the readings of two pages that show
// it (a page read for its thumbnail, then for the board); more would mostly
// stay resident for nothing.
constexpr qint64 sharedIdleLimitBytes = 128 * 1024 * 1024;

qint64 bytesOf(const QPixmap &pixmap)
{
    return qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

// Only the cache holds it.
bool isIdle(const QPixmap &pixmap)
{
    return pixmap.isDetached();
}
} // namespace

VqPictureCache::VqPictureCache(qint64 idleLimitBytes)
    : m_idleLimitBytes(idleLimitBytes)
{
}

VqPictureCache &VqPictureCache::shared()
{
    static VqPictureCache cache(sharedIdleLimitBytes);
    return cache;
}

QPixmap VqPictureCache::find(const QByteArray &bytes)
{
    const auto entry = m_entries.find(bytes);
    if (entry == m_entries.end())
        return QPixmap();
    entry->lastUse = ++m_uses;
    return entry->pixmap;
}

void VqPictureCache::insert(const QByteArray &bytes, const QPixmap &pixmap)
{
    m_entries.insert(bytes, {pixmap, ++m_uses});
    dropIdlePastLimit();
}

void VqPictureCache::dropIdlePastLimit()
{
    struct Idle
    {
        QByteArray key;
        quint64 lastUse;
        qint64 bytes;
    };
    std::vector<Idle> idle;
    qint64 idleTotal = 0;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        if (isIdle(entry->pixmap)) {
            idle.push_back({entry.key(), entry->lastUse, bytesOf(entry->pixmap)});
            idleTotal += idle.back().bytes;
        }
    }
    if (idleTotal <= m_idleLimitBytes)
        return;
    std::sort(idle.begin(), idle.end(), [](const Idle &a, const Idle &b) { return a.lastUse < b.lastUse; });
    for (const Idle &entry : idle) {
        if (idleTotal <= m_idleLimitBytes)
            break;
        idleTotal -= entry.bytes;
        m_entries.remove(entry.key);
    }
    // Pictures of tens of megabytes come from the heap, which keeps them resident once freed.
    VqPlatformUtils::releaseFreedMemorySoon();
}
