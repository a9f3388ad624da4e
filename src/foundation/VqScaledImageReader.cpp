#include "foundation/VqScaledImageReader.h"

#include "foundation/VqSvgSanitizer.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>

namespace {
QSize fittedSize(const QSize &size, const QSize &bound)
{
    if (size.width() <= bound.width() && size.height() <= bound.height())
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
} // namespace

QImage VqScaledImageReader::readScaledDown(QImageReader &reader, const QSize &bound)
{
    QBuffer svg; // what reader reads of an SVG
    VqSvgSanitizer::sanitizeReading(reader, svg);
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The scaled size applies before the orientation tag turns the picture.
        const bool turned = reader.autoTransform()
            && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize fitted = fittedSize(upright, bound);
        if (fitted != upright)
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    const QImage picture = reader.read();
    // The reader outlives svg.
    if (reader.device() == &svg)
        reader.setDevice(nullptr);
    // Readers that cannot tell the size before reading.
    const QSize fitted = fittedSize(picture.size(), bound);
    return fitted == picture.size() ? picture : picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
