#include "foundation/VqPictureDecoder.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSvgSanitizer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QRgba64>
#include <QString>
#include <QtEndian>

#include <optional>

namespace {
const QByteArray pngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
constexpr qsizetype pngChunkOverhead = 12; // length, type and CRC around the chunk's data
constexpr int pngGreyColourType = 0;
constexpr int pngRgbColourType = 2;

// Qt 6.4's PNG reader returns a 16-bit RGB PNG that names a transparent
// colour (a tRNS chunk) as RGBA64 with shifted bytes: stripes, wrong colours
// and a second distorted copy. Without the chunk it reads such a PNG right,
// so the chunk is left out of what the reader sees and its colour keyed out
// here; 16-bit grey ones, which it reads right, are keyed the same way.
struct SixteenBitKey
{
    QByteArray pngWithoutKey;
    quint16 red;
    quint16 green;
    quint16 blue;
};

quint16 sampleAt(const char *data, int index)
{
    return qFromBigEndian<quint16>(data + 2 * index);
}

// Chunks are independent of one another: dropping one needs nothing else rewritten.
std::optional<SixteenBitKey> sixteenBitKey(const QByteArray &bytes)
{
    if (!bytes.startsWith(pngSignature))
        return std::nullopt;
    int colourType = -1;
    for (qsizetype at = pngSignature.size(); at + pngChunkOverhead <= bytes.size();) {
        const char *chunk = bytes.constData() + at;
        const qsizetype length = qFromBigEndian<quint32>(chunk);
        if (length > bytes.size() - at - pngChunkOverhead)
            return std::nullopt;
        const QByteArrayView type(chunk + 4, 4);
        const char *data = chunk + 8;
        if (type == "IHDR") {
            constexpr qsizetype headerLength = 13;
            constexpr int sixteenBits = 16;
            if (length != headerLength || uchar(data[8]) != sixteenBits)
                return std::nullopt;
            colourType = uchar(data[9]);
            if (colourType != pngGreyColourType && colourType != pngRgbColourType)
                return std::nullopt;
        } else if (type == "tRNS") {
            // One 16-bit sample per channel; before the header it names nothing.
            const bool grey = colourType == pngGreyColourType;
            if (colourType < 0 || length != (grey ? 2 : 6))
                return std::nullopt;
            return SixteenBitKey{bytes.left(at) + bytes.mid(at + pngChunkOverhead + length), sampleAt(data, 0),
                                 sampleAt(data, grey ? 0 : 1), sampleAt(data, grey ? 0 : 2)};
        } else if (type == "IDAT") {
            // A tRNS chunk comes before the image data or not at all.
            return std::nullopt;
        }
        at += pngChunkOverhead + length;
    }
    return std::nullopt;
}

// In RGBA64, whose samples are the file's 16-bit ones, so the key compares exactly.
QImage keyedOut(const QImage &picture, const SixteenBitKey &key)
{
    QImage keyed = picture.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if (row[x].red() == key.red && row[x].green() == key.green && row[x].blue() == key.blue)
                row[x].setAlpha(0);
        }
    }
    return keyed;
}

bool declaresTooLarge(QImageReader &reader)
{
    const QSize declared = reader.size();
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    constexpr qint64 bytesPerPixel = 4;
    return limitBytes > 0 && declared.isValid()
        && qint64(declared.width()) * declared.height() * bytesPerPixel > limitBytes;
}

QSize fittedSize(const QSize &size, const QSize &bound)
{
    if (!bound.isValid() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return size;
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage scaledDown(const QImage &picture, const QSize &bound)
{
    const QSize fitted = fittedSize(picture.size(), bound);
    return fitted == picture.size() ? picture : picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Whether the reader's orientation tag turns its picture by a quarter.
bool isTurned(QImageReader &reader)
{
    return reader.autoTransform() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

// Decoders that can (JPEG) decode straight at the smaller size, which spares
// both the time and the memory of the whole picture.
QImage readScaledDown(QImageReader &reader, const QSize &bound)
{
    const QSize stored = reader.size();
    if (stored.isValid()) {
        // The scaled size applies before the orientation tag turns the picture.
        const bool turned = isTurned(reader);
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize fitted = fittedSize(upright, bound);
        if (fitted != upright)
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }
    // Readers that cannot tell the size before reading.
    return scaledDown(reader.read(), bound);
}

QImage decoded(const QByteArray &encoded, const QByteArray &formatHint, const QSize &bound, QByteArray *format,
               QByteArray *read = nullptr)
{
    const QByteArray bytes = VqSvgSanitizer::pictureBytes(encoded, formatHint);
    if (read)
        *read = bytes;
    const std::optional<SixteenBitKey> key = sixteenBitKey(bytes);
    QBuffer buffer;
    buffer.setData(key ? key->pngWithoutKey : bytes);
    QImageReader reader(&buffer, formatHint);
    reader.setAutoTransform(true);
    if (format)
        *format = reader.format();
    if (declaresTooLarge(reader))
        return QImage();
    // Keyed at full size: a scaled picture blends the key colour into its neighbours.
    return key ? scaledDown(keyedOut(reader.read(), *key), bound) : readScaledDown(reader, bound);
}
} // namespace

QImage VqPictureDecoder::decode(const QByteArray &bytes, const QSize &bound, QByteArray *format, QByteArray *read)
{
    return decoded(bytes, QByteArray(), bound, format, read);
}

QSize VqPictureDecoder::declaredSize(const QByteArray &bytes, QByteArray *format)
{
    QBuffer buffer;
    // An SVG's header is its whole text: read as decode() would read it.
    buffer.setData(VqSvgSanitizer::pictureBytes(bytes));
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (format)
        *format = reader.format();
    const QSize stored = reader.size();
    if (!stored.isValid())
        return QSize();
    return isTurned(reader) ? stored.transposed() : stored;
}

QImage VqPictureDecoder::decodeFile(const QString &path, const QSize &bound)
{
    const std::optional<QByteArray> bytes = VqFileSystemUtils::readBoundedFile(path, maximumFileBytes);
    if (!bytes)
        return QImage();
    return decoded(*bytes, QFileInfo(path).suffix().toLower().toLatin1(), bound, nullptr);
}
