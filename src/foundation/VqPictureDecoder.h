#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QString;

/// Decodes the pictures that come from outside the program (dropped, pasted,
/// imported, kept in documents and in the library), so that one picture shows
/// the same wherever it is read. An SVG is decoded as VqSvgSanitizer makes it.
class VqPictureDecoder final
{
public:
    /// The picture encoded in bytes, upright by its orientation tag and, when
    /// bound is valid, scaled down to fit within it, aspect kept. Null when the
    /// bytes do not decode or declare a picture larger than
    /// QImageReader::allocationLimit() allows. *format, when given, receives
    /// the image reader's name of the format ("png"; empty when unknown);
    /// *read the bytes decoded: an SVG's sanitized ones (empty when refused).
    static QImage decode(const QByteArray &bytes, const QSize &bound = QSize(), QByteArray *format = nullptr,
                         QByteArray *read = nullptr);
    /// A longer picture file is not read: as much as QImageReader's default
    /// allocation limit lets one picture take decoded.
    static constexpr qint64 maximumFileBytes = qint64(256) << 20;

    /// decode() of the file at path, read as its suffix names it first; null
    /// when the file cannot be read, is not a regular file or holds more than
    /// maximumFileBytes.
    static QImage decodeFile(const QString &path, const QSize &bound = QSize());
    /// The upright size of the picture bytes encode, as their header declares
    /// it, without decoding them; invalid when the header tells none. *format
    /// as for decode().
    static QSize declaredSize(const QByteArray &bytes, QByteArray *format = nullptr);
};
