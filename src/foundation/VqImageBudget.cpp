/*
 * Keeps counted images in a list, first to go at the front and newest at the end, with a running
 * byte total. Adding or drawing an image ends in makeRoom(), which drops images out of view from
 * the front until the total fits.
 */
#include "foundation/VqImageBudget.h"

#include "foundation/VqPlatformUtils.h"

VqImageBudget::VqImageBudget(qint64 limitBytes)
    : m_limitBytes(limitBytes)
{
}

// A lower limit drops nothing by itself; it takes effect at the next makeRoom().
void VqImageBudget::setLimitBytes(qint64 limitBytes)
{
    m_limitBytes = limitBytes;
}

qint64 VqImageBudget::limitBytes() const
{
    return m_limitBytes;
}

qint64 VqImageBudget::usedBytes() const
{
    return m_usedBytes;
}

qint64 VqImageBudget::inViewBytes() const
{
    qint64 bytes = 0;
    for (const Counted &counted : m_images) {
        if (counted.image->isInView())
            bytes += counted.bytes;
    }
    return bytes;
}

void VqImageBudget::makeRoom(qint64 bytes)
{
    // The newest image stays: dropping what was just rendered or drawn would only have it rendered again.
    qsizetype index = 0;
    // Images in view are skipped, so the total may stay above the limit. After a drop the next
    // image slides into index.
    while (m_usedBytes + bytes > m_limitBytes && index < m_images.size() - 1) {
        if (m_images.at(index).image->isInView())
            ++index;
        else
            dropAt(index);
    }
}

void VqImageBudget::add(Image *image, qint64 bytes)
{
    countAt(m_images.size(), image, bytes);
}

// At the front, the image is the first candidate and may be dropped before this call returns.
void VqImageBudget::addAhead(Image *image, qint64 bytes)
{
    countAt(0, image, bytes);
}

void VqImageBudget::countAt(qsizetype index, Image *image, qint64 bytes)
{
    m_images.insert(index, {image, bytes});
    m_usedBytes += bytes;
    makeRoom(0);
}

void VqImageBudget::markDrawn(Image *image)
{
    markDrawn(QList<Image *>{image});
}

void VqImageBudget::markDrawn(const QList<Image *> &images)
{
    bool moved = false;
    for (Image *image : images) {
        const qsizetype index = indexOf(image);
        if (index < 0)
            continue;
        m_images.move(index, m_images.size() - 1);
        moved = true;
    }
    // Room is made once, after all moves, so no listed image is judged by its old place.
    if (moved)
        makeRoom(0);
}

// Only stops counting the image; unlike drop(), it does not call the image's own drop().
void VqImageBudget::remove(Image *image)
{
    const qsizetype index = indexOf(image);
    if (index < 0)
        return;
    m_usedBytes -= m_images.at(index).bytes;
    m_images.remove(index);
}

void VqImageBudget::drop(Image *image)
{
    const qsizetype index = indexOf(image);
    if (index >= 0)
        dropAt(index);
}

void VqImageBudget::dropAt(qsizetype index)
{
    // The entry is taken out and its bytes subtracted before the image is told, so the books
    // already balance when its drop() runs.
    const Counted dropped = m_images.takeAt(index);
    m_usedBytes -= dropped.bytes;
    dropped.image->drop();
    // Images up to tens of megabytes come from the heap, which keeps them resident once freed.
    VqPlatformUtils::releaseFreedMemorySoon();
}

qsizetype VqImageBudget::indexOf(const Image *image) const
{
    for (qsizetype index = 0; index < m_images.size(); ++index) {
        if (m_images.at(index).image == image)
            return index;
    }
    return -1;
}
