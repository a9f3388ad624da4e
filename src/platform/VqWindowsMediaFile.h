#pragma once
#include "platform/VqMediaFileWriter.h"
#include "platform/VqWaveRecorder.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QtGlobal>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

/// Writes one podcast file: an ASF container (".wmv") with WMV2 video and,
/// unless switched off, WMAv2 sound at 44100 Hz stereo, as a Windows Media
/// profile describes them. Frames and sound come with millisecond times of
/// recording; chapters are stored when the file is closed. Sound may arrive
/// on another thread than the rest: every call is serialised. A file that
/// could not be completed is removed.
class VqWindowsMediaFile final : public VqMediaFileWriter
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWindowsMediaFile)
public:
    struct MarkerInfo
    {
        QString name;
        qint32 timestamp = 0; // ms
    };

    explicit VqWindowsMediaFile(QObject *parent = nullptr);
    /// Closes the file when it is still open.
    ~VqWindowsMediaFile() override;

    /// Whether `init` gives the file a sound stream (default true); without
    /// one, sound buffers are ignored.
    void setAudioStreamEnabled(bool enabled) override;
    /// profileData: the filled profile text, whose video stream gives the
    /// size, bit rate and frame time. False, with the reason in
    /// `lastErrorMessage`, when the file cannot be begun; nothing stays open.
    bool init(const QString &videoFileName, const QString &profileData, int framesPerSecond, int width,
              int height, int bitsPerPixel) override;
    /// Any image format and size; times are put on the frame rate's grid, a
    /// frame not after the last one on the next slot. A failed frame is
    /// dropped and the file stays open.
    bool appendVideoFrame(const QImage &image, long timestampMs) override;
    void appendChapter(const QString &name, long timestampMs) override;
    /// Ends the file; false, with the reason, when it could not be completed.
    bool close() override;
    QString lastErrorMessage() const override;

public Q_SLOTS:
    /// Sound in the recorder's format; a gap before timestampMs is filled with silence.
    void appendAudioBuffer(const VqWaveRecorder::Buffer *buffer, long timestampMs) override;

private:
    struct VideoSettings;
    void setLastErrorMessage(const QString &message);
    bool failInit(const QString &message);
    bool openVideoStream(const VideoSettings &settings);
    bool openAudioStream(int bitRate);
    int encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame);
    int encodeQueuedAudio(bool flush);
    bool queueAudioSilence(qint64 samples);
    bool ensureConversionCapacity(int samples);
    bool closeLocked();
    void storeChapters();
    void releaseFFmpegObjects();

    mutable QMutex m_mutex;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_videoCodec = nullptr;
    AVCodecContext *m_audioCodec = nullptr;
    AVStream *m_videoStream = nullptr;
    AVStream *m_audioStream = nullptr;
    SwsContext *m_scaler = nullptr;
    SwrContext *m_resampler = nullptr;
    AVFrame *m_videoFrame = nullptr;
    AVFrame *m_audioFrame = nullptr;
    AVPacket *m_packet = nullptr;
    AVAudioFifo *m_audioFifo = nullptr;
    quint8 **m_convertedAudio = nullptr; // planar samples, m_convertedCapacity per channel
    int m_convertedCapacity = 0;
    qint64 m_audioSamplesQueued = 0;  // time, in samples, of the next sound to queue
    qint64 m_audioSamplesEncoded = 0; // time, in samples, of the next sound to encode
    qint64 m_lastVideoTimestampMs = -1;
    qint64 m_endMs = 0; // end of what was written, where the last chapter ends
    bool m_headerWritten = false;
    bool m_fileCreated = false;
    bool m_audioStreamEnabled = true;
    int m_framesPerSecond = -1;
    QString m_lastErrorMessage;
    QList<MarkerInfo> m_chapters;
    QString m_videoFileName;
};
