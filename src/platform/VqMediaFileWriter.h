#pragma once
#include "platform/VqWaveRecorder.h"

#include <QImage>
#include <QObject>
#include <QString>

/// What writes one podcast file. The writer lives in a library of its own,
/// loaded on the first recording: the FFmpeg libraries it needs would
/// otherwise be loaded with the program, a good part of its start-up.
class VqMediaFileWriter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMediaFileWriter)
public:
    explicit VqMediaFileWriter(QObject *parent = nullptr);
    ~VqMediaFileWriter() override;

    /// A new writer from the media library; null, with a warning, when the
    /// library cannot be loaded.
    static VqMediaFileWriter *create(QObject *parent);

    virtual void setAudioStreamEnabled(bool enabled) = 0;
    virtual bool init(const QString &videoFileName, const QString &profileData, int framesPerSecond, int width,
                      int height, int bitsPerPixel) = 0;
    virtual bool appendVideoFrame(const QImage &image, long timestampMs) = 0;
    virtual void appendChapter(const QString &name, long timestampMs) = 0;
    virtual bool close() = 0;
    virtual QString lastErrorMessage() const = 0;

public Q_SLOTS:
    virtual void appendAudioBuffer(const VqWaveRecorder::Buffer *buffer, long timestampMs) = 0;
};
