/*
 * Encodes PNGs by hand and compares decoded pictures. keyedPng() builds a header, a transparent
 * key and unfiltered rows of samples as big-endian bytes, compresses the rows with zlib and wraps
 * each part by appendChunk(). keyedSample() supplies a picture with colours close to that key, and
 * pixelDifference() reports the first pixel in which two pictures differ.
 */
#include "support/VqTestPng.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>
#include <QRect>

#include <zlib.h>

namespace {
constexpr int pngGreyColourType = 0;
constexpr int pngRgbColourType = 2;
constexpr int keyValue = 255; // white

// Writes the lowest size bytes of value, highest first: 12 in 4 bytes becomes 00 00 00 0c.
void appendBigEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

void appendSample(QByteArray &bytes, int value, int bitDepth)
{
    // Times 257 repeats the byte in both halves, 200 (c8) becoming 51400 (c8c8), so that 0 and 255
    // land on the ends of the 16-bit range.
    if (bitDepth == 16)
        appendBigEndian(bytes, quint32(value) * 257, 2);
    else
        bytes.append(char(value));
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    // The checksum covers the type and the data but not the length, and the length counts the data
    // alone.
    const QByteArray typed = QByteArray(type) + data;
    appendBigEndian(png, quint32(data.size()), 4);
    png.append(typed);
    appendBigEndian(png, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
                    4);
}

QByteArray deflated(const QByteArray &raw)
{
    // Starts as the largest size the result can have; compress() then sets it to the size used, to
    // which the buffer is cut.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray compressed(qsizetype(size), Qt::Uninitialized);
    if (compress(reinterpret_cast<Bytef *>(compressed.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
                 uLong(raw.size()))
        != Z_OK)
        return QByteArray();
    compressed.truncate(qsizetype(size));
    return compressed;
}
} // namespace

QByteArray VqTestPng::filledPng(const QSize &size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QImage VqTestPng::keyedSample()
{
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(QRect(2, 1, 4, 3), QColor(200, 30, 40));
    painter.fillRect(QRect(6, 2, 3, 5), QColor(20, 160, 90));
    // This block and the next are one step from white in red and in blue, so a key compared
    // loosely would wrongly clear them. Grey PNGs take red alone: there the second block has 255
    // and is transparent like white.
    painter.fillRect(QRect(0, 6, 4, 2), QColor(254, 255, 255));
    painter.fillRect(QRect(9, 0, 3, 3), QColor(255, 255, 254));
    painter.end();
    // Overwrites row 4 with a run of colours, from 0, 255, 128 to 220, 35, 128 at x = 11.
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 4, qRgb(20 * x, 255 - 20 * x, 128));
    return picture;
}

QByteArray VqTestPng::keyedPng(const QImage &picture, Colour colour, int bitDepth)
{
    const bool grey = colour == Colour::Grey;
    QByteArray header;
    appendBigEndian(header, quint32(picture.width()), 4);
    appendBigEndian(header, quint32(picture.height()), 4);
    header.append(char(bitDepth));
    header.append(char(grey ? pngGreyColourType : pngRgbColourType));
    header.append(3, '\0'); // deflate, the standard filters, not interlaced

    // The tRNS chunk holds 16-bit samples whatever the bit depth.
    QByteArray key;
    // White is 00 ff per channel at 8 bits and ff ff at 16; it must equal the samples written
    // below, or nothing turns transparent.
    for (int channel = 0; channel < (grey ? 1 : 3); ++channel)
        appendBigEndian(key, bitDepth == 16 ? quint32(keyValue) * 257 : quint32(keyValue), 2);

    QByteArray raw;
    for (int y = 0; y < picture.height(); ++y) {
        // Each row starts with its filter type, so 12 RGB pixels at 16 bits take 1 + 72 = 73
        // bytes.
        raw.append('\0'); // no filter on this row
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            appendSample(raw, qRed(pixel), bitDepth);
            if (!grey) {
                appendSample(raw, qGreen(pixel), bitDepth);
                appendSample(raw, qBlue(pixel), bitDepth);
            }
        }
    }

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // PNG requires IHDR first, tRNS before the image data and IEND last.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "tRNS", key);
    appendChunk(png, "IDAT", deflated(raw));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

QString VqTestPng::pixelDifference(const QImage &a, const QImage &b)
{
    // Checked first because the loops below use one picture's size to read both.
    if (a.size() != b.size()) {
        return QStringLiteral("sizes %1 x %2 and %3 x %4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    }
    // Premultiplying turns every fully transparent pixel into 0, which makes its hidden colour
    // irrelevant.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                return QStringLiteral("at %1, %2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(first.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(second.pixel(x, y), 8, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}
