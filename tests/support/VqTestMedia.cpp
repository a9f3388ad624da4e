/*
 * Builds a small sound file and a small video file in memory and writes each in one go through
 * VqTestFiles::writeFile(). The WAV header and samples pass through two helpers that append
 * little-endian numbers on any machine; the clip is a text header followed by identical raw
 * frames.
 */
#include "support/VqTestMedia.h"

#include "support/VqTestFiles.h"

#include <QByteArray>
#include <QtEndian>

#include <cmath>

namespace VqTestMedia {
namespace {
constexpr int sampleRate = 8000;

void appendLittleEndian32(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendLittleEndian16(QByteArray &bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}
} // namespace

bool writeToneWav(const QString &path, int durationMs)
{
    // 1000 ms give 8000 samples, or 16000 bytes. The product is formed before the division, so
    // durationMs may be at most 268435 for a 32-bit int.
    const int sampleCount = sampleRate * durationMs / 1000;
    const auto dataSize = quint32(sampleCount * 2);
    QByteArray bytes("RIFF");
    // The RIFF size leaves out the first 8 of the 44 header bytes: 16000 bytes of data give 16036.
    appendLittleEndian32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    appendLittleEndian32(bytes, 16);
    appendLittleEndian16(bytes, 1);              // PCM
    appendLittleEndian16(bytes, 1);              // mono
    appendLittleEndian32(bytes, sampleRate);
    appendLittleEndian32(bytes, sampleRate * 2); // bytes a second
    appendLittleEndian16(bytes, 2);              // bytes a frame
    appendLittleEndian16(bytes, 16);             // bits a sample
    bytes.append("data");
    appendLittleEndian32(bytes, dataSize);
    for (int i = 0; i < sampleCount; ++i) {
        const double wave = std::sin(2 * M_PI * 440 * i / sampleRate);
        // The peak is 8000 of 32767, and the cast to quint16 keeps the bits of negative samples.
        appendLittleEndian16(bytes, quint16(qint16(wave * 8000)));
    }
    return VqTestFiles::writeFile(path, bytes);
}

bool writeY4mClip(const QString &path, int width, int height, int frameCount)
{
    QByteArray bytes = QByteArray("YUV4MPEG2 W") + QByteArray::number(width) + " H" + QByteArray::number(height)
                       + " F10:1 Ip A1:1 C420jpeg\n";
    const qsizetype lumaSize = qsizetype(width) * height;
    // Two chroma planes of a quarter of the luma size each make up the second half: 160 x 120
    // gives 19200 + 9600 bytes. This needs an even width and height.
    const QByteArray frame = QByteArray(lumaSize, char(128)) + QByteArray(lumaSize / 2, char(128));
    for (int i = 0; i < frameCount; ++i)
        bytes += QByteArray("FRAME\n") + frame;
    return VqTestFiles::writeFile(path, bytes);
}

bool writeDocumentMedia(const QString &documentFolder)
{
    return writeToneWav(documentFolder + QStringLiteral("/audios/tone.wav"))
           && writeY4mClip(documentFolder + QStringLiteral("/videos/clip.y4m"));
}
} // namespace VqTestMedia
