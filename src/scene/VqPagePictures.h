#pragma once
#include "scene/VqPicture.h"
#include "scene/VqPictureBudget.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

/// The pictures a page is about to show, each at the resolution its picture
/// budget (VqPictureBudget::pagePixels) grants, and an import's as well when
/// one is given; decoded ahead on worker threads when asked for in advance,
/// and handed out as pixmaps that VqPictureCache::shared() shares with every
/// item showing the same bytes. GUI thread.
class VqPagePictures final
{
public:
    /// shown: the pixmaps the page shows already, which count towards its
    /// budget. importBudget (not owned, may be null): the import's, which the
    /// pictures decoded here spend as well.
    explicit VqPagePictures(const QList<QPixmap> &shown, VqPictureBudget *importBudget = nullptr);
    /// Drops the decodings not started; waits for the others.
    ~VqPagePictures();
    Q_DISABLE_COPY_MOVE(VqPagePictures)

    /// Starts decoding the picture in the file at path on a worker thread,
    /// unless it was asked for already or is cached at the resolution granted.
    /// Pictures asked for ahead take the budget in that order.
    void prefetchFile(const QString &path);
    /// As prefetchFile(), for the picture encoded in bytes.
    void prefetch(const QByteArray &bytes);
    /// The picture in the file at path; none for a file that cannot be read.
    VqPicture fileAt(const QString &path);
    /// The picture encoded in bytes.
    VqPicture of(const QByteArray &bytes);
    /// The picture encoded in bytes of format, which decoded (on any thread,
    /// at full resolution) gave; reduced here when the budget says so.
    VqPicture of(const QByteArray &bytes, const QImage &decoded, const QString &format);
    /// Whether a picture handed out is shown at a reduced resolution.
    bool hasReduced() const;

private:
    struct Slot
    {
        QByteArray bytes;
        QString format;
        QSize fullSize;           // upright, as declared; invalid when unknown
        QFuture<QImage> decoding; // until the pixmap is made
        QPixmap pixmap;
    };
    /// The slot of bytes, planned: the cached pixmap when it has the
    /// resolution granted; else decoded (when given: the picture of format
    /// decoded elsewhere, null when it did not decode) scaled to it; else a
    /// decoding started at that resolution.
    Slot &planned(const QByteArray &bytes, const QImage *decoded, const QString &format = QString());
    /// The granted size for a picture of fullSize, within the import's budget too.
    QSize granted(const QSize &fullSize) const;
    void spend(const QSize &size);
    /// The pixmap of slot, made of its decoding when there is one.
    VqPicture pictureOf(Slot &slot);
    /// The pixmap of image, which is fullSize scaled down or not, and enters the cache under bytes.
    QPixmap shownPixmap(const QByteArray &bytes, QImage image, const QSize &fullSize);
    /// Counts a pixmap towards the page's budget once.
    void count(const QPixmap &pixmap);

    VqPictureBudget m_pageBudget;
    VqPictureBudget *m_importBudget;
    QSet<qint64> m_counted;             // cache keys of the pixmaps the page budget counts
    QHash<QString, QByteArray> m_files; // bytes by path
    QHash<QByteArray, Slot> m_slots;
    bool m_reduced = false;
    QThreadPool m_decoders;             // last: stops before the slots go
};
