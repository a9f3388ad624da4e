/*
 * Feeds images, chapters and microphone sound to one media file writer. start opens the microphone
 * before the writer, because whether the microphone works decides whether the writer gets an audio
 * stream; stop ends them in the same order, recorder first. Sound buffers arrive through direct
 * signal connections on the recorder's thread and go both to the writer and to a peak calculation
 * for the level signal. The two QPointer members tell the other methods what is active: null means
 * no recorder or no writer.
 */
#include "podcast/VqWindowsMediaVideoEncoder.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "platform/VqMediaFileWriter.h"

#include <QLoggingCategory>
#include <QSize>

#include <algorithm>
#include <cstdlib>

VqWindowsMediaVideoEncoder::VqWindowsMediaVideoEncoder(QObject *parent)
    : VqAbstractVideoEncoder(parent)
{
}

VqWindowsMediaVideoEncoder::~VqWindowsMediaVideoEncoder()
{
    // The recorder's thread must not reach a writer or an encoder that is gone.
    releaseWaveRecorder();
}

QString VqWindowsMediaVideoEncoder::filledProfile() const
{
    // The frame time is in units of 100 ns.
    const int framesPerSecond = std::max(1, this->framesPerSecond());
    // At 25 frames per second the frame time becomes 400000, at 30 it is cut to 333333. The lower
    // bound of 1 above keeps a rate of zero from dividing by zero.
    return VqFileSystemUtils::readTextFile(QStringLiteral(":/podcast/Veltro.prx"))
        .replace(QLatin1String("{in.videoWidth}"), QString::number(videoSize().width()))
        .replace(QLatin1String("{in.videoHeight}"), QString::number(videoSize().height()))
        .replace(QLatin1String("{in.bitsPerSecond}"), QString::number(videoBitsPerSecond()))
        .replace(QLatin1String("{in.nanoSecondsPerFrame}"), QString::number(10000000 / framesPerSecond));
}

bool VqWindowsMediaVideoEncoder::start()
{
    const QString profile = filledProfile();
    qCDebug(lcPodcast).noquote() << profile;

    if (m_recordAudio) {
        m_waveRecorder = new VqWaveRecorder(this);
        if (!m_waveRecorder->init(audioRecordingDevice()) || !m_waveRecorder->start()) {
            // The recording goes on without sound; the recorder has logged why,
            // and the user, who asked for sound, is told.
            releaseWaveRecorder();
            // Cleared before the writer is set up, so that it is not told to expect a sound stream
            // that nobody will fill.
            m_recordAudio = false;
            Q_EMIT encodingStatus(tr("No microphone available: recording video only"));
        }
    }

    m_fileWriter = VqMediaFileWriter::create(this);
    if (!m_fileWriter) {
        m_lastErrorMessage = tr("The podcast writer could not be loaded");
        releaseWaveRecorder();
        return false;
    }
    m_fileWriter->setAudioStreamEnabled(m_recordAudio);
    if (!m_fileWriter->init(videoFileName(), profile, framesPerSecond(), videoSize().width(),
                            videoSize().height(), 32)) {
        // The message is copied while the writer still exists, and the pointer is cleared at once
        // because deleteLater leaves it set until the event loop runs.
        m_lastErrorMessage = m_fileWriter->lastErrorMessage();
        m_fileWriter->deleteLater();
        m_fileWriter = nullptr;
        releaseWaveRecorder();
        return false;
    }

    if (m_recordAudio) {
        connectSoundToWriter();
        // A direct connection handles the buffer during the signal; a queued one would carry only
        // the pointer, to be read at some later time.
        connect(m_waveRecorder, &VqWaveRecorder::newWaveBuffer, this,
                &VqWindowsMediaVideoEncoder::processAudioBuffer, Qt::DirectConnection);
    }
    m_recording = true;
    return true;
}

bool VqWindowsMediaVideoEncoder::releaseWaveRecorder(QString *reason)
{
    if (!m_waveRecorder)
        return true;
    // Stopped before it is cut off, so that the sound of the last moments
    // reaches a writer that is still open.
    m_waveRecorder->stop();
    // A null receiver would match every receiver in Qt's disconnect, hence the check.
    if (m_fileWriter)
        disconnect(m_waveRecorder, nullptr, m_fileWriter, nullptr);
    disconnect(m_waveRecorder, nullptr, this, nullptr);
    const bool closed = m_waveRecorder->close();
    // Read after close, so that a failure to close is included, and before the recorder is given
    // up. Without a recorder the caller's text stays untouched.
    if (reason)
        *reason = m_waveRecorder->lastErrorMessage();
    m_waveRecorder->deleteLater();
    m_waveRecorder = nullptr;
    return closed;
}

void VqWindowsMediaVideoEncoder::connectSoundToWriter()
{
    // The handle is kept so that setRecordAudio can cut this link alone and leave the level
    // connection in place.
    m_soundToWriter = connect(m_waveRecorder, &VqWaveRecorder::newWaveBuffer, m_fileWriter,
                              &VqMediaFileWriter::appendAudioBuffer, Qt::DirectConnection);
}

bool VqWindowsMediaVideoEncoder::stop()
{
    QString message;
    bool recorderOk = true;
    if (m_waveRecorder) {
        recorderOk = releaseWaveRecorder(&message);
        Q_EMIT audioLevelChanged(0);
    }
    bool writerOk = true;
    if (m_fileWriter) {
        writerOk = m_fileWriter->close();
        // The first reason stays: a later empty one would hide it.
        if (message.isEmpty())
            message = m_fileWriter->lastErrorMessage();
        m_fileWriter->deleteLater();
        m_fileWriter = nullptr;
    }
    // The message and both flags are settled before encodingFinished goes out, so a directly
    // connected slot that asks for lastErrorMessage gets the final text.
    m_lastErrorMessage = message;
    const bool ok = recorderOk && writerOk;
    m_recording = false;
    m_paused = false;
    Q_EMIT encodingFinished(ok);
    return ok;
}

bool VqWindowsMediaVideoEncoder::pause()
{
    if (m_paused || !m_recording)
        return true;
    bool ok = true;
    if (m_waveRecorder) {
        ok = m_waveRecorder->stop();
        Q_EMIT audioLevelChanged(0);
    }
    // Set even when the microphone did not stop: the result reports on the sound, while frames are
    // dropped either way.
    m_paused = true;
    return ok;
}

bool VqWindowsMediaVideoEncoder::unpause()
{
    if (!m_paused || !m_recording)
        return true;
    bool ok = true;
    if (m_waveRecorder)
        ok = m_waveRecorder->start();
    m_paused = false;
    return ok;
}

bool VqWindowsMediaVideoEncoder::canPause() const
{
    return true;
}

void VqWindowsMediaVideoEncoder::newPixmap(const QImage &image, long timestampMs)
{
    if (!m_fileWriter || m_paused)
        return;
    // A rejected frame is logged and the recording continues.
    if (!m_fileWriter->appendVideoFrame(image, timestampMs))
        qCWarning(lcPodcast).noquote() << "Error adding new video frame" << m_fileWriter->lastErrorMessage();
}

void VqWindowsMediaVideoEncoder::newChapter(const QString &label, long timestampMs)
{
    if (m_fileWriter)
        m_fileWriter->appendChapter(label, timestampMs);
}

QString VqWindowsMediaVideoEncoder::videoFileExtension() const
{
    return QStringLiteral("wmv");
}

QString VqWindowsMediaVideoEncoder::lastErrorMessage() const
{
    return m_lastErrorMessage;
}

void VqWindowsMediaVideoEncoder::setRecordAudio(bool recordAudio)
{
    if (recordAudio == m_recordAudio)
        return;
    // Without a running recorder and writer this flag is the whole effect, and start reads it.
    // During a recording the recorder keeps running and only its link to the writer is made or
    // cut.
    m_recordAudio = recordAudio;
    if (!m_waveRecorder || !m_fileWriter)
        return;
    if (recordAudio) {
        connectSoundToWriter();
    } else {
        disconnect(m_soundToWriter);
        Q_EMIT audioLevelChanged(0);
    }
}

void VqWindowsMediaVideoEncoder::processAudioBuffer(const VqWaveRecorder::Buffer *buffer, long)
{
    if (!m_recordAudio || !buffer)
        return;
    const auto *samples = reinterpret_cast<const qint16 *>(buffer->data);
    int level = 0;
    // Two bytes make one 16-bit sample. A sample of -6400 gives level 50, and one of -100 gives 0.
    for (qint64 i = 0; i < buffer->bytesRecorded / 2; ++i)
        level = std::max(level, std::abs(samples[i] / 128)); // truncated toward zero, as the meter's scale
    // The lowest sample, -32768, gives 256, which would wrap to 0 in a uchar without this limit.
    const auto capped = uchar(std::min(level, 255));
    if (capped != m_lastAudioLevel) {
        m_lastAudioLevel = capped;
        Q_EMIT audioLevelChanged(capped);
    }
}
