#pragma once
#include "podcast/VqAbstractVideoEncoder.h"

#include "platform/VqWaveRecorder.h"

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class VqMediaFileWriter;

/// Writes a recording to a Windows Media file (".wmv") with the microphone's
/// sound: the profile resource filled with the recording's size, bit rate
/// and frame rate sets up the writer, and the recorder's sound goes straight
/// to it on the recorder's thread. Without a usable microphone, or with
/// sound switched off, the file holds video only; a microphone missing at
/// `start` is reported through `encodingStatus`.
class VqWindowsMediaVideoEncoder final : public VqAbstractVideoEncoder
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWindowsMediaVideoEncoder)
public:
    explicit VqWindowsMediaVideoEncoder(QObject *parent = nullptr);
    ~VqWindowsMediaVideoEncoder() override;

    bool start() override;
    bool stop() override;
    /// Stops the microphone; frames are dropped until `unpause`, chapters kept.
    bool pause() override;
    bool unpause() override;
    bool canPause() const override;
    void newPixmap(const QImage &image, long timestampMs) override;
    void newChapter(const QString &label, long timestampMs) override;
    QString videoFileExtension() const override;
    QString lastErrorMessage() const override;
    void setRecordAudio(bool recordAudio) override;

private Q_SLOTS:
    /// Runs on the recorder's thread: the level of one buffer for the meter.
    void processAudioBuffer(const VqWaveRecorder::Buffer *buffer, long timestampMs);

private:
    QString filledProfile() const;
    /// Stops, closes and releases the recorder; false when it did not close,
    /// with its reason in reason.
    bool releaseWaveRecorder(QString *reason = nullptr);
    void connectSoundToWriter();

    QPointer<VqMediaFileWriter> m_fileWriter;
    QPointer<VqWaveRecorder> m_waveRecorder;
    QString m_lastErrorMessage;
    std::atomic<bool> m_recordAudio{true}; // read on the recorder's thread
    bool m_paused = false;
    uchar m_lastAudioLevel = 0; // the recorder's thread only
    bool m_recording = false;
    QMetaObject::Connection m_soundToWriter;
};
