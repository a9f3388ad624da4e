#pragma once
#include "podcast/VqAbstractVideoEncoder.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

/// An encoder for the podcast controller's tests: it writes an empty file at
/// start, and notes what it is told in a record that outlives it (the
/// controller deletes its encoder after each recording).
class VqTestVideoEncoder final : public VqAbstractVideoEncoder
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqTestVideoEncoder)
public:
    struct Frame {
        QImage image; // a copy
        long timestampMs;
    };
    struct Chapter {
        QString label;
        long timestampMs;
    };
    /// What the test sets and what the encoders it makes were told.
    struct Record {
        bool startSucceeds = true;
        bool finishesOk = true;
        QString errorMessage;
        /// "start", "stop", "pause", "unpause", in order.
        QStringList calls;
        /// The parameters at start.
        bool recordAudio = false;
        QString audioDevice;
        int framesPerSecond = 0;
        QSize videoSize;
        int bitsPerSecond = 0;
        QString fileName;
        QStringList fileNames; // of every start
        QList<Frame> frames;
        QList<Chapter> chapters;
    };

    /// record is not owned and must outlive the encoder.
    VqTestVideoEncoder(Record *record, QObject *parent);
    ~VqTestVideoEncoder() override;

    bool start() override;
    /// Emits encodingFinished with the record's finishesOk before returning.
    bool stop() override;
    bool pause() override;
    bool unpause() override;
    bool canPause() const override;
    void newPixmap(const QImage &image, long timestampMs) override;
    void newChapter(const QString &label, long timestampMs) override;
    QString videoFileExtension() const override;
    QString lastErrorMessage() const override;
    void setRecordAudio(bool recordAudio) override;

private:
    Record *m_record;
    bool m_recordAudio = true;
};
