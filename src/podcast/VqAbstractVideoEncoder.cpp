/*
 * Supplies what encoders share: it keeps the recording parameters in memory for a concrete encoder
 * to read, and gives pausing and chapter marks defaults that do nothing, so an encoder without
 * those abilities need not implement them.
 */
#include "podcast/VqAbstractVideoEncoder.h"

VqAbstractVideoEncoder::VqAbstractVideoEncoder(QObject *parent)
    : QObject(parent)
{
}

VqAbstractVideoEncoder::~VqAbstractVideoEncoder() = default;

// Reports failure, so the controller keeps its state at Recording.
bool VqAbstractVideoEncoder::pause()
{
    return false;
}

bool VqAbstractVideoEncoder::unpause()
{
    return false;
}

// The controller asks this before it pauses or resumes, so an encoder that overrides pause and
// unpause must override this too.
bool VqAbstractVideoEncoder::canPause() const
{
    return false;
}

void VqAbstractVideoEncoder::newChapter(const QString &, long)
{
}

void VqAbstractVideoEncoder::setVideoFileName(const QString &fileName)
{
    m_videoFileName = fileName;
}

QString VqAbstractVideoEncoder::videoFileName() const
{
    return m_videoFileName;
}

void VqAbstractVideoEncoder::setVideoSize(const QSize &size)
{
    m_videoSize = size;
}

QSize VqAbstractVideoEncoder::videoSize() const
{
    return m_videoSize;
}

int VqAbstractVideoEncoder::videoBitsPerSecond() const
{
    return m_videoBitsPerSecond;
}

void VqAbstractVideoEncoder::setVideoBitsPerSecond(int bitsPerSecond)
{
    m_videoBitsPerSecond = bitsPerSecond;
}

void VqAbstractVideoEncoder::setAudioRecordingDevice(QString device)
{
    m_audioRecordingDevice = device;
}

QString VqAbstractVideoEncoder::audioRecordingDevice() const
{
    return m_audioRecordingDevice;
}

int VqAbstractVideoEncoder::framesPerSecond() const
{
    return m_framesPerSecond;
}

void VqAbstractVideoEncoder::setFramesPerSecond(int framesPerSecond)
{
    m_framesPerSecond = framesPerSecond;
}
