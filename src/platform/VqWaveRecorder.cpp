/*
 * Records sound on a thread of its own and hands it on in buffers through newWaveBuffer(). init()
 * starts the thread and opens the source there; start(), stop() and close() run their work on that
 * thread too and block until it is done, so the buffers and counters need no lock. Between those
 * calls readyRead drives the reading: bytes fill the current buffer, a full one is emitted with
 * its time, and the next takes over. Times come from counting samples, not from a clock, except
 * for the first buffer.
 */
#include "platform/VqWaveRecorder.h"

#include "foundation/VqLog.h"
#include "foundation/VqWorkerGuard.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {
VqWaveRecorder::SourceFactory &sourceFactory()
{
    static VqWaveRecorder::SourceFactory factory;
    return factory;
}

QAudioFormat recordingFormat()
{
    QAudioFormat format;
    format.setSampleRate(VqWaveRecorder::SampleRate);
    format.setChannelCount(VqWaveRecorder::Channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Int16 samples take two bytes per channel.
constexpr int BytesPerFrame = VqWaveRecorder::Channels * 2;
} // namespace

VqWaveRecorder::VqWaveRecorder(QObject *parent)
    : QObject(parent)
{
}

VqWaveRecorder::~VqWaveRecorder()
{
    // The thread reads into this object: it must end before the object goes.
    close();
}

bool VqWaveRecorder::init(const QString &deviceName)
{
    // A second init() ends the earlier recording first, so its thread and source are not left
    // behind.
    if (m_thread)
        close();
    for (QByteArray &buffer : m_buffers)
        buffer = QByteArray(BufferBytes, '\0');
    m_currentBuffer = 0;
    m_bufferFill = 0;
    m_recording = false;
    m_started = false;
    m_soundPlaced = false;
    m_recordedSamples = 0;
    // Time zero for the sound: the first buffer is placed by the time elapsed since here.
    m_sinceInit.start();

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("VqWaveRecorder"));
    m_threadContext = new QObject;
    m_threadContext->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    // The lambda may refer to locals because the call blocks until it has run. For the same reason
    // init(), start(), stop() and close() must not be called from the recording thread, for
    // instance in a slot connected directly to newWaveBuffer(): the thread would wait for itself.
    QMetaObject::invokeMethod(m_threadContext, [this, &deviceName, &ok] { openSource(deviceName, &ok); },
                              Qt::BlockingQueuedConnection);
    if (!ok)
        setLastErrorMessage(QStringLiteral("Cannot open wave in device "));
    return ok;
}

void VqWaveRecorder::openSource(const QString &deviceName, bool *ok)
{
    if (sourceFactory()) {
        // A factory's source replaces the audio device altogether; m_audioSource stays null, which
        // is how the other methods tell the two cases apart.
        m_source = sourceFactory()();
        *ok = m_source && m_source->isReadable();
        // With m_threadContext as the context object the reading runs on the recording thread,
        // whichever thread emits readyRead.
        if (m_source)
            QObject::connect(m_source, &QIODevice::readyRead, m_threadContext, [this] { readAvailable(); });
    } else {
        // The default input stays chosen when no name is given or no input's description matches
        // it.
        QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (!deviceName.isEmpty()) {
            const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
            for (const QAudioDevice &input : inputs) {
                if (input.description() == deviceName) {
                    device = input;
                    break;
                }
            }
        }
        if (device.isNull() || !device.isFormatSupported(recordingFormat())) {
            *ok = false;
            return;
        }
        m_audioSource = new QAudioSource(device, recordingFormat());
        *ok = true;
    }
}

bool VqWaveRecorder::start()
{
    if (!m_thread)
        return false;
    bool ok = true;
    QMetaObject::invokeMethod(m_threadContext, [this, &ok] {
        // Sound times run on across pauses; only the first start sets them to 0.
        if (!m_started) {
            m_started = true;
            m_recordedSamples = 0;
        }
        if (m_audioSource) {
            // The device is started once; after a pause it is resumed, and the connection made
            // here still serves.
            if (!m_source) {
                m_source = m_audioSource->start();
                if (m_source)
                    QObject::connect(m_source, &QIODevice::readyRead, m_threadContext, [this] { readAvailable(); });
            } else {
                m_audioSource->resume();
            }
            ok = m_source && m_audioSource->error() == QAudio::NoError;
        } else if (m_source) {
            // What a test source made during the pause was never heard.
            dropAvailable();
        }
        m_recording = ok;
    }, Qt::BlockingQueuedConnection);
    if (!ok)
        setLastErrorMessage(QStringLiteral("Cannot start wave in device "));
    return ok;
}

bool VqWaveRecorder::stop()
{
    if (!m_thread)
        return false;
    bool ok = true;
    QMetaObject::invokeMethod(m_threadContext, [this, &ok] {
        // Stopping while paused does nothing and counts as success.
        if (!m_recording)
            return;
        if (m_audioSource) {
            m_audioSource->suspend();
            ok = m_audioSource->error() == QAudio::NoError;
        }
        // The buffer being filled is handed on and used again, so that no
        // sound and no buffer is lost to a pause.
        readAvailable();
        if (m_bufferFill > 0)
            handOnCurrentBuffer();
        // Cleared only now: readAndHandOn() throws sound away when not recording, so clearing it
        // earlier would lose what the device had left.
        m_recording = false;
    }, Qt::BlockingQueuedConnection);
    if (!ok)
        setLastErrorMessage(QStringLiteral("Cannot stop wave in device "));
    return ok;
}

bool VqWaveRecorder::close()
{
    if (!m_thread)
        return true;
    bool ok = true;
    QMetaObject::invokeMethod(m_threadContext, [this, &ok] {
        m_recording = false;
        if (m_audioSource) {
            m_audioSource->stop();
            // Running out of data is no failure when closing.
            ok = m_audioSource->error() == QAudio::NoError || m_audioSource->error() == QAudio::UnderrunError;
            delete m_audioSource; // owns its device
        } else {
            delete m_source;
        }
        m_audioSource = nullptr;
        m_source = nullptr;
        // An object can only be pushed to another thread from the one it lives in, so this happens
        // here, before the thread ends and the context is deleted.
        m_threadContext->moveToThread(QCoreApplication::instance()->thread());
    }, Qt::BlockingQueuedConnection);
    // quit() ends the event loop and wait() the thread itself; deleting a QThread that still runs
    // would abort the program.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    delete m_threadContext;
    m_threadContext = nullptr;
    for (QByteArray &buffer : m_buffers)
        buffer = QByteArray();
    if (!ok)
        setLastErrorMessage(QStringLiteral("Cannot close wave in device "));
    return ok;
}

void VqWaveRecorder::readAvailable()
{
    // Sound that cannot be handed on ends the recording of sound, as a failing device would.
    VqWorkerGuard::run(
        "sound recording", [this] { readAndHandOn(); },
        [this](const QString &why) {
            m_recording = false;
            setLastErrorMessage(why);
        });
}

void VqWaveRecorder::readAndHandOn()
{
    if (!m_source)
        return;
    if (!m_recording) {
        dropAvailable();
        return;
    }
    for (;;) {
        // There is room left on every pass: a full buffer is handed on at once, which leaves less
        // than one frame in the next.
        const qint64 read = m_source->read(m_buffers[m_currentBuffer].data() + m_bufferFill, BufferBytes - m_bufferFill);
        if (read <= 0)
            break;
        m_bufferFill += read;
        if (m_bufferFill == BufferBytes)
            handOnCurrentBuffer();
    }
}

void VqWaveRecorder::handOnCurrentBuffer()
{
    // Whole sample frames only; a torn frame's bytes start the next buffer.
    const qint64 whole = m_bufferFill - m_bufferFill % BytesPerFrame;
    // Receivers get a pointer to m_handedOn, which the next hand-on overwrites, and its data
    // points into a buffer that is filled again after BufferCount - 1 further ones. A receiver
    // that needs the sound for longer must copy it.
    m_handedOn.data = m_buffers[m_currentBuffer].constData();
    m_handedOn.bytesRecorded = whole;
    if (!m_soundPlaced) {
        // A device that starts delivering late (a slow start, a busy machine)
        // began to hear when its first buffer began: the sound is placed
        // there, as the pictures taken meanwhile are.
        m_soundPlaced = true;
        const qint64 bufferMs = whole / BytesPerFrame * 1000 / SampleRate;
        // A first buffer of 200 ms handed on 1500 ms after init() is placed at about 1300 ms. The
        // result is kept from going below 0, and later buffers count on from it.
        m_recordedSamples = std::max<qint64>(0, m_sinceInit.elapsed() - bufferMs) * SampleRate / 1000;
    }
    // The time is that of the buffer's first sample, so the count grows only after the signal.
    Q_EMIT newWaveBuffer(&m_handedOn, long(m_recordedSamples * 1000 / SampleRate));
    m_recordedSamples += whole / BytesPerFrame;
    const int next = (m_currentBuffer + 1) % BufferCount;
    const qint64 rest = m_bufferFill - whole;
    if (rest > 0)
        memcpy(m_buffers[next].data(), m_buffers[m_currentBuffer].constData() + whole, size_t(rest));
    m_currentBuffer = next;
    m_bufferFill = rest;
}

void VqWaveRecorder::dropAvailable()
{
    // Reads until the source has nothing more, leaving buffers and sample count untouched.
    char scratch[4096];
    while (m_source->read(scratch, sizeof scratch) > 0) {
    }
}

QString VqWaveRecorder::lastErrorMessage() const
{
    // The message is written from the recording thread as well as by callers, hence the lock.
    QMutexLocker locker(&m_messageMutex);
    return m_lastErrorMessage;
}

void VqWaveRecorder::setLastErrorMessage(const QString &message)
{
    {
        QMutexLocker locker(&m_messageMutex);
        m_lastErrorMessage = message;
    }
    qCWarning(lcPlatform).noquote() << message;
}

QStringList VqWaveRecorder::waveInDevices()
{
    QStringList names;
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (const QAudioDevice &input : inputs) {
        qCDebug(lcPlatform).noquote() << "Audio input:" << input.description();
        // These descriptions are what init() compares its deviceName with.
        names.append(input.description());
    }
    return names;
}

void VqWaveRecorder::setSourceFactory(SourceFactory factory)
{
    // One factory serves all recorders and is looked up when a source is opened; an empty one
    // brings back the real devices.
    sourceFactory() = std::move(factory);
}
