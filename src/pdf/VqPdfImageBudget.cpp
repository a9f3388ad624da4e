/*
 * Limits the memory of cached page images by dropping those drawn longest ago. The list runs from
 * the least to the most recently drawn image, and m_usedBytes is the sum of its entries; each
 * change to the list must keep both in step.
 */
#include "pdf/VqPdfImageBudget.h"

#include "foundation/VqPlatformUtils.h"

VqPdfImageBudget::VqPdfImageBudget(qint64 limitBytes)
    : m_limitBytes(limitBytes)
{
}

void VqPdfImageBudget::setLimitBytes(qint64 limitBytes)
{
    // Drops nothing by itself; the new limit counts from the next makeRoom().
    m_limitBytes = limitBytes;
}

qint64 VqPdfImageBudget::limitBytes() const
{
    return m_limitBytes;
}

qint64 VqPdfImageBudget::usedBytes() const
{
    return m_usedBytes;
}

void VqPdfImageBudget::makeRoom(qint64 bytes)
{
    // The newest image stays: dropping what was just rendered or drawn would only have it rendered again.
    qsizetype index = 0;
    // Images in view are passed over, so the total can stay above the limit. With a limit of 24
    // and three images of 10, the first in view, the second is dropped and 20 remain. After a drop
    // the next image moves into index, which therefore stays.
    while (m_usedBytes + bytes > m_limitBytes && index < m_images.size() - 1) {
        if (m_images.at(index).image->isInView())
            ++index;
        else
            dropAt(index);
    }
}

void VqPdfImageBudget::add(Image *image, qint64 bytes)
{
    m_images.append({image, bytes});
    m_usedBytes += bytes;
    makeRoom(0);
}

void VqPdfImageBudget::markDrawn(Image *image)
{
    const qsizetype index = indexOf(image);
    if (index < 0)
        return;
    m_images.move(index, m_images.size() - 1);
    // Images that were in view at the last call may have left it since and can go now.
    makeRoom(0);
}

void VqPdfImageBudget::remove(Image *image)
{
    const qsizetype index = indexOf(image);
    if (index < 0)
        return;
    // Unlike drop(), this only forgets the image and does not call its drop().
    m_usedBytes -= m_images.at(index).bytes;
    m_images.remove(index);
}

void VqPdfImageBudget::drop(Image *image)
{
    const qsizetype index = indexOf(image);
    if (index >= 0)
        dropAt(index);
}

void VqPdfImageBudget::dropAt(qsizetype index)
{
    // The entry is gone before the image's drop() runs, so a call to remove() from there would
    // find nothing to subtract twice.
    const Counted dropped = m_images.takeAt(index);
    m_usedBytes -= dropped.bytes;
    dropped.image->drop();
    // Images up to tens of megabytes come from the heap, which keeps them resident once freed.
    VqPlatformUtils::releaseFreedMemorySoon();
}

qsizetype VqPdfImageBudget::indexOf(const Image *image) const
{
    for (qsizetype index = 0; index < m_images.size(); ++index) {
        if (m_images.at(index).image == image)
            return index;
    }
    return -1;
}
