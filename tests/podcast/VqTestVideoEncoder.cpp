/*
 * Stands in for a real encoder by writing each call, frame and chapter into a record owned by the
 * test. The same record steers it: startSucceeds, finishesOk and errorMessage are read at the
 * moment of the call, so a test sets them beforehand.
 */
#include "podcast/VqTestVideoEncoder.h"

#include <QFile>

VqTestVideoEncoder::VqTestVideoEncoder(Record *record, QObject *parent)
    : VqAbstractVideoEncoder(parent)
    , m_record(record)
{
}

VqTestVideoEncoder::~VqTestVideoEncoder() = default;

bool VqTestVideoEncoder::start()
{
    m_record->calls.append(QStringLiteral("start"));
    m_record->recordAudio = m_recordAudio;
    m_record->audioDevice = audioRecordingDevice();
    m_record->framesPerSecond = framesPerSecond();
    m_record->videoSize = videoSize();
    m_record->bitsPerSecond = videoBitsPerSecond();
    m_record->fileName = videoFileName();
    if (!m_record->startSucceeds)
        return false;
    // A refused start sets fileName but adds nothing to fileNames and creates no file.
    m_record->fileNames.append(videoFileName());
    QFile file(videoFileName());
    return file.open(QIODevice::WriteOnly);
}

bool VqTestVideoEncoder::stop()
{
    m_record->calls.append(QStringLiteral("stop"));
    // Slots connected directly run before stop returns.
    emit encodingFinished(m_record->finishesOk);
    return m_record->finishesOk;
}

bool VqTestVideoEncoder::pause()
{
    m_record->calls.append(QStringLiteral("pause"));
    return true;
}

bool VqTestVideoEncoder::unpause()
{
    m_record->calls.append(QStringLiteral("unpause"));
    return true;
}

bool VqTestVideoEncoder::canPause() const
{
    return true;
}

void VqTestVideoEncoder::newPixmap(const QImage &image, long timestampMs)
{
    // The deep copy keeps the frame unchanged if the caller goes on painting into its image.
    m_record->frames.append({image.copy(), timestampMs});
}

void VqTestVideoEncoder::newChapter(const QString &label, long timestampMs)
{
    m_record->chapters.append({label, timestampMs});
}

QString VqTestVideoEncoder::videoFileExtension() const
{
    return QStringLiteral("wmv");
}

QString VqTestVideoEncoder::lastErrorMessage() const
{
    return m_record->errorMessage;
}

void VqTestVideoEncoder::setRecordAudio(bool recordAudio)
{
    m_recordAudio = recordAudio;
}
