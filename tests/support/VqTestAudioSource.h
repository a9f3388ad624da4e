#pragma once
#include <QElapsedTimer>
#include <QIODevice>
#include <QTimer>
#include <QtGlobal>

#include <functional>

/// A microphone stand-in: 16-bit stereo PCM at 44100 Hz, a square wave of
/// 441 Hz swinging between +peak and -peak, made in real time as it is read
/// or as fast as a clock of the test's says. Make it on the thread that reads
/// it (a recorder's source factory does).
class VqTestAudioSource final : public QIODevice
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqTestAudioSource)
public:
    /// Milliseconds of sound made so far; read on the source's thread.
    using SoundClock = std::function<qint64()>;

    explicit VqTestAudioSource(qint16 peak, QObject *parent = nullptr);
    VqTestAudioSource(qint16 peak, SoundClock soundMadeMs, QObject *parent = nullptr);

    bool isSequential() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    qint64 framesMade() const;

    qint16 m_peak;
    QElapsedTimer m_clock;
    SoundClock m_soundMadeMs;
    QTimer m_readyTimer;
    qint64 m_framesRead = 0;
};
