#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

class QAudioSource;
class QIODevice;
class QThread;

/// Records the microphone as 16-bit stereo PCM at 44100 Hz on a thread of its
/// own and hands every 100 ms of sound on through `newWaveBuffer`, emitted on
/// that thread. Use: `init`, `start`, `stop`/`start` for each pause, `stop`,
/// `close`. A recorder that is released while open closes itself first.
class VqWaveRecorder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWaveRecorder)
public:
    /// One piece of sound, interleaved signed 16-bit samples; valid only
    /// during the emission that carries it.
    struct Buffer
    {
        const char *data = nullptr;
        qint64 bytesRecorded = 0;
    };

    /// Makes an open, readable device of PCM in the recorder's format; called
    /// on the recorder's thread, the recorder owns the result.
    using SourceFactory = std::function<QIODevice *()>;

    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    static constexpr int BufferCount = 6;
    static constexpr int BufferDurationMs = 100;
    static constexpr int BufferBytes = BufferDurationMs * 176400 / 1000;

    explicit VqWaveRecorder(QObject *parent = nullptr);
    ~VqWaveRecorder() override;

    /// Opens the input whose description is deviceName, the default input for
    /// an empty or unknown name. False, with the reason in
    /// `lastErrorMessage`, when there is none or it takes no such sound.
    bool init(const QString &deviceName);
    /// Starts or resumes capture; sound times go on from where the last stop
    /// left them.
    bool start();
    /// Suspends capture; the sound taken so far is handed on first.
    bool stop();
    /// Ends capture and releases the input and the buffers.
    bool close();
    QString lastErrorMessage() const;

    /// Descriptions of the audio inputs, in the system's order.
    static QStringList waveInDevices();
    /// Sound comes from the factory's devices instead of the audio inputs
    /// (tests); an empty factory restores the inputs.
    static void setSourceFactory(SourceFactory factory);

Q_SIGNALS:
    /// timestampMs: recording time at which the buffer begins.
    void newWaveBuffer(const VqWaveRecorder::Buffer *buffer, long timestampMs);

private:
    void setLastErrorMessage(const QString &message);
    // The rest runs on the recorder's thread.
    void openSource(const QString &deviceName, bool *ok);
    void readAvailable();
    void readAndHandOn();
    void handOnCurrentBuffer();
    void dropAvailable();

    mutable QMutex m_messageMutex;
    QString m_lastErrorMessage;
    QThread *m_thread = nullptr;
    QObject *m_threadContext = nullptr; // lives on m_thread; runs the work there
    QAudioSource *m_audioSource = nullptr; // null with a factory's source
    QIODevice *m_source = nullptr;
    std::array<QByteArray, BufferCount> m_buffers;
    Buffer m_handedOn;
    int m_currentBuffer = 0;
    qint64 m_bufferFill = 0;
    bool m_recording = false;
    bool m_started = false; // set by the first start after init
    bool m_soundPlaced = false; // the first buffer since init got its time
    QElapsedTimer m_sinceInit;
    qint64 m_recordedSamples = 0;
};
