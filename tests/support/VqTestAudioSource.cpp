/*
 * Generates a square wave on demand: a clock gives the milliseconds of sound made, framesMade()
 * turns them into frames, and readData() hands out those not yet read. m_framesRead keeps the
 * position, so the wave continues from one read to the next. The timer emits readyRead about every
 * 10 ms and needs an event loop on this thread.
 */
#include "support/VqTestAudioSource.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int SampleRate = 44100;
constexpr int BytesPerFrame = 4;
constexpr int HalfPeriodFrames = 50;
} // namespace

VqTestAudioSource::VqTestAudioSource(qint16 peak, QObject *parent)
    : VqTestAudioSource(peak, SoundClock(), parent)
{
}

VqTestAudioSource::VqTestAudioSource(qint16 peak, SoundClock soundMadeMs, QObject *parent)
    : QIODevice(parent)
    , m_peak(peak)
    , m_soundMadeMs(soundMadeMs ? std::move(soundMadeMs) : [this] { return m_clock.elapsed(); })
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_clock.start();
    m_readyTimer.setInterval(10);
    connect(&m_readyTimer, &QTimer::timeout, this, &QIODevice::readyRead);
    m_readyTimer.start();
}

bool VqTestAudioSource::isSequential() const
{
    return true;
}

qint64 VqTestAudioSource::framesMade() const
{
    // 10 ms give 441 frames; computing from the total keeps rounding errors from adding up.
    return m_soundMadeMs() * SampleRate / 1000;
}

qint64 VqTestAudioSource::bytesAvailable() const
{
    return (framesMade() - m_framesRead) * BytesPerFrame + QIODevice::bytesAvailable();
}

qint64 VqTestAudioSource::readData(char *data, qint64 maxSize)
{
    // Only whole frames are handed out: room for 10 bytes takes 2 frames, 8 bytes.
    const qint64 frames = std::min(maxSize / BytesPerFrame, framesMade() - m_framesRead);
    auto *samples = reinterpret_cast<qint16 *>(data);
    for (qint64 i = 0; i < frames; ++i) {
        // Frames 0 to 49 are +peak and 50 to 99 -peak, so 44100 / 100 gives 441 Hz.
        const qint16 value = ((m_framesRead + i) / HalfPeriodFrames) % 2 ? qint16(-m_peak) : m_peak;
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    m_framesRead += frames;
    return frames * BytesPerFrame;
}

qint64 VqTestAudioSource::writeData(const char *, qint64)
{
    return -1;
}
