#pragma once
#include <QSize>
#include <QtGlobal>

/// The decoded pixels that pictures may take: a picture gets its full
/// resolution while it fits in what is left of the budget; past it, a
/// resolution reduced to reducedPixels (its file stays whole).
class VqPictureBudget final
{
public:
    /// What one page holds in memory.
    static const qint64 pagePixels;
    /// What one import creates over all its pages.
    static const qint64 importPixels;
    /// A picture past the budget.
    static const qint64 reducedPixels;

    explicit VqPictureBudget(qint64 limitPixels);

    /// The pixels of a picture of size.
    static qint64 pixelsOf(const QSize &size);

    /// The size to decode a picture of fullSize (upright) at: fullSize when it
    /// fits in what is left, else fullSize scaled down, aspect kept, to
    /// reducedPixels at most. An invalid fullSize (a size known only once
    /// decoded) is granted as it is.
    QSize granted(const QSize &fullSize) const;
    /// Counts a picture decoded at size.
    void spend(const QSize &size);

private:
    qint64 m_limitPixels;
    qint64 m_spentPixels = 0;
};
