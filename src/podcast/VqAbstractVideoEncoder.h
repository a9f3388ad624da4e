#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

/// What the podcast controller drives to write a recording: it takes the
/// recording's parameters, frames and chapter marks with their timestamps
/// (milliseconds of recording, pauses excluded) and reports the end of
/// encoding, status texts and the microphone level.
class VqAbstractVideoEncoder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAbstractVideoEncoder)
public:
    explicit VqAbstractVideoEncoder(QObject *parent = nullptr);
    ~VqAbstractVideoEncoder() override;

    virtual bool start() = 0;
    /// Closes the file; `encodingFinished` follows, before or after return.
    virtual bool stop() = 0;
    virtual bool pause();
    virtual bool unpause();
    virtual bool canPause() const;

    /// The controller keeps drawing on `image` after the call: an encoder
    /// uses or copies it before returning.
    virtual void newPixmap(const QImage &image, long timestampMs) = 0;
    virtual void newChapter(const QString &label, long timestampMs);

    /// Without the dot.
    virtual QString videoFileExtension() const = 0;

    virtual void setVideoFileName(const QString &fileName);
    virtual QString videoFileName() const;
    virtual void setVideoSize(const QSize &size);
    virtual QSize videoSize() const;
    virtual int videoBitsPerSecond() const;
    virtual void setVideoBitsPerSecond(int bitsPerSecond);
    virtual QString lastErrorMessage() const = 0;
    /// An empty name means the system's default input.
    virtual void setAudioRecordingDevice(QString device);
    virtual QString audioRecordingDevice() const;
    virtual void setRecordAudio(bool recordAudio) = 0;

    int framesPerSecond() const;
    void setFramesPerSecond(int framesPerSecond);

Q_SIGNALS:
    void encodingStatus(QString status);
    /// False when the file was not completed; the reason is in `lastErrorMessage`.
    void encodingFinished(bool ok);
    /// 0 (silence or no audio) to 255; may come from another thread.
    void audioLevelChanged(uchar level);

private:
    int m_framesPerSecond = 10;
    QString m_videoFileName;
    QSize m_videoSize{640, 480};
    int m_videoBitsPerSecond = 1700000;
    QString m_audioRecordingDevice;
};
