#pragma once

#include <QByteArray>

#include <optional>

class QBuffer;
class QImage;
class QImageReader;
class QString;

/// SVG from outside made fit for QtSvg, which expands the entities of a
/// document type with no bound on the total and reads any file an <image>
/// names by its path (absolute, or relative to the working or the SVG's
/// folder) each time it draws. Every SVG the program did not make passes here
/// before QtSvg sees it, as a picture item or through an image reader.
class VqSvgSanitizer final
{
public:
    VqSvgSanitizer() = delete;

    /// svg, plain or gzip-compressed, as QtSvg may read it: uncompressed, its
    /// <image> elements that name anything but a data: URL left out (a
    /// malformed one is left as it is: QtSvg draws nothing of it). Nothing when
    /// its internal subset refers to entities, when it does not inflate, or
    /// when its text, entities expanded, passes a bound proportional to its size.
    static std::optional<QByteArray> sanitized(const QByteArray &svg);
    /// The bytes of a picture of any format, for an image reader: an SVG's
    /// sanitized() ones (empty when it is refused), any other's unchanged.
    static QByteArray pictureBytes(const QByteArray &picture);
    /// When reader would read an SVG, makes it read the sanitized() bytes from
    /// svg instead (none when the SVG is refused, so that the reading fails).
    /// svg must outlive the reading.
    static void sanitizeReading(QImageReader &reader, QBuffer &svg);
    /// The picture in the file at path as QImage reads it, an SVG as
    /// sanitized() makes it; null when it cannot be read.
    static QImage readPicture(const QString &path);
};
