#include "scene/VqPictureBudget.h"

#include <cmath>

// 100 megapixels are 400 MB of pixmaps: four 5,000 x 5,000 pictures, or
// eight 12-megapixel photos, at full resolution on one page, with room left
// under 1 GB for the program and the decoding of the next pictures: a page of
// 30 distinct 5,000 x 5,000 pictures peaks near 600 MB resident when read,
// 20 distinct JPEGs of that size near 850 MB when imported (bench_picture_budget).
const qint64 VqPictureBudget::pagePixels = 100'000'000;
// An import's pages are written and let go one at a time; what it decodes in
// all stays within four pages' worth.
const qint64 VqPictureBudget::importPixels = 4 * pagePixels;
// 1.56 megapixels (1,250 x 1,250) still fill a full HD board at its page
// zoom, and 64 of them take no more than one page's budget.
const qint64 VqPictureBudget::reducedPixels = pagePixels / 64;

VqPictureBudget::VqPictureBudget(qint64 limitPixels)
    : m_limitPixels(limitPixels)
{
}

qint64 VqPictureBudget::pixelsOf(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

QSize VqPictureBudget::granted(const QSize &fullSize) const
{
    const qint64 full = pixelsOf(fullSize);
    if (!fullSize.isValid() || full <= reducedPixels || m_spentPixels + full <= m_limitPixels)
        return fullSize;
    const double scale = std::sqrt(double(reducedPixels) / full);
    return QSize(qMax(1, int(fullSize.width() * scale)), qMax(1, int(fullSize.height() * scale)));
}

void VqPictureBudget::spend(const QSize &size)
{
    if (size.isValid())
        m_spentPixels += pixelsOf(size);
}
