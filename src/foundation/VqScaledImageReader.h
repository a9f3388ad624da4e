#pragma once

#include <QImage>
#include <QSize>

class QImageReader;

/// Reads pictures no larger than they are shown.
class VqScaledImageReader final
{
public:
    /// The reader's picture scaled down, aspect kept, to fit within bound
    /// (upright when the reader turns pictures by their orientation tag).
    /// Decoders that can (JPEG) decode straight at the smaller size, which
    /// spares both the time and the memory of the whole picture. An SVG is
    /// read as VqSvgSanitizer makes it.
    static QImage readScaledDown(QImageReader &reader, const QSize &bound);
};
