#pragma once

#include <QByteArray>

#include <optional>


/// SVG from outside made fit for QtSvg, which expands the entities of a
/// document type with no bound on the total and reads any file an <image>
/// names by its path (absolute, or relative to the working or the SVG's
/// folder) each time it draws. Every SVG the program did not make passes here
/// before QtSvg sees it, as a picture item or through VqPictureDecoder.
class VqSvgSanitizer final
{
public:
    VqSvgSanitizer() = delete;

    /// svg, plain or gzip-compressed, as QtSvg may read it: uncompressed, its
    /// <image> elements that name anything but a data: URL left out. Nothing
    /// when it does not inflate, when VqXmlDocumentTypeGuard refuses it (an
    /// internal subset may declare entities but not refer to any), when it is
    /// not well-formed to its root's end, or when its text, entities
    /// expanded, passes a bound proportional to its size.
    static std::optional<QByteArray> sanitized(const QByteArray &svg);
    /// The bytes of a picture of any format, for an image reader told to try
    /// formatHint first ("" for none): an SVG's sanitized() ones (empty when
    /// it is refused), any other's unchanged.
    static QByteArray pictureBytes(const QByteArray &picture, const QByteArray &formatHint = QByteArray());
};
