#pragma once
#include <QByteArray>
#include <QPixmap>
#include <QString>

/// A picture as a page shows it (VqPagePictures): its pixmap, which the items
/// showing the same bytes share, and the bytes its file keeps whole.
struct VqPicture
{
    QByteArray bytes;     ///< the encoded picture
    QString format;       ///< the image reader's name of it, "png" for a PNG
    QPixmap pixmap;       ///< null when the bytes do not decode or declare a picture too large
    bool reduced = false; ///< below its own resolution: the pixmap's device pixel ratio is below 1
};
