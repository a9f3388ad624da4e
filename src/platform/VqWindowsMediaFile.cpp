/*
 * Encodes images and recorder sound with the FFmpeg libraries into one ASF file, with the state of
 * that file behind one mutex. `init` reads the profile, opens the output and its encoders and
 * writes the header; until `m_headerWritten` is set, frames and sound are turned away. Images are
 * scaled and encoded at once, while sound passes through a FIFO that cuts it into frames of the
 * encoder's size; both end in `encode`, which feeds the shared muxer. Closing drains the encoders,
 * writes the trailer and releases the objects, and only then copies the finished file once more if
 * there are chapters.
 */
#include "platform/VqWindowsMediaFile.h"

#include "foundation/VqLog.h"

#include <QByteArray>
#include <QFile>
#include <QMutexLocker>
#include <QXmlStreamReader>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {
// Both types must stay in upper case with their braces: `init` turns the profile's `majortype` to
// upper case before comparing, so that its own spelling may vary.
const QString VideoMajorType = QStringLiteral("{73646976-0000-0010-8000-00AA00389B71}");
const QString AudioMajorType = QStringLiteral("{73647561-0000-0010-8000-00AA00389B71}");
// Lets the callers' millisecond times serve as video and chapter timestamps without conversion.
constexpr AVRational MillisecondTimeBase{1, 1000};
constexpr int SampleRate = VqWaveRecorder::SampleRate;
// A gap in the sound longer than this is filled with silence; shorter ones
// are the rounding of buffer times to milliseconds.
constexpr qint64 AudioGapToleranceSamples = SampleRate / 100;

// The result of `av_strerror` needs no check, as it writes a generic text with the number even for
// a code it does not know.
QString reason(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

QString withReason(const QString &message, int error)
{
    return QStringLiteral("%1 (%2)").arg(message, reason(error));
}
} // namespace

// What the profile's video stream asks for; times in units of 100 ns.
struct VqWindowsMediaFile::VideoSettings
{
    int width = 0;
    int height = 0;
    int bitRate = 0;
    qint64 frameTime = 0;
    qint64 keyFrameSpacing = 0;
};

// What VqMediaFileWriter::create looks up in this library.
extern "C" Q_DECL_EXPORT VqMediaFileWriter *vqCreateMediaFileWriter(QObject *parent)
{
    return new VqWindowsMediaFile(parent);
}

// Opens nothing; the FFmpeg objects come into being in `init`, so a writer that never got that far
// has nothing to release.
VqWindowsMediaFile::VqWindowsMediaFile(QObject *parent)
    : VqMediaFileWriter(parent)
{
}

// `m_format` is set only between `init` and the release in `closeLocked`, so a file already closed
// is not ended twice. The locked variant is called because the mutex is not recursive and `close`
// would wait for itself.
VqWindowsMediaFile::~VqWindowsMediaFile()
{
    QMutexLocker locker(&m_mutex);
    if (m_format)
        closeLocked();
}

// Read only by `init`. A change while a file is open does not touch that file, since the sound
// path asks for `m_audioStream` and not for this flag.
void VqWindowsMediaFile::setAudioStreamEnabled(bool enabled)
{
    QMutexLocker locker(&m_mutex);
    m_audioStreamEnabled = enabled;
}

// Holds the mutex throughout, and the helpers it calls rely on that. The steps are ordered so that
// an unusable profile is rejected before the path is touched, and so that the header comes last:
// the muxer has to know its streams by then. Every failure goes through `failInit`, which undoes
// whatever was opened so far.
bool VqWindowsMediaFile::init(const QString &videoFileName, const QString &profileData, int framesPerSecond,
                              int width, int height, int bitsPerPixel)
{
    Q_UNUSED(width)
    Q_UNUSED(height)
    Q_UNUSED(bitsPerPixel) // frames of any format and size are converted to the profile's
    QMutexLocker locker(&m_mutex);
    m_framesPerSecond = framesPerSecond;
    m_videoFileName = videoFileName;
    m_audioSamplesQueued = 0;
    m_audioSamplesEncoded = 0;
    // Below zero, so that a first frame at 0 ms still counts as later than the last one.
    m_lastVideoTimestampMs = -1;
    m_endMs = 0;

    VideoSettings video;
    int audioBitRate = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    // Tells whether the latest `streamconfig` was the video one. The media elements that follow it
    // are taken only then, so that those of another stream cannot overwrite the video settings.
    bool streamIsVideo = false;
    QXmlStreamReader reader(profileData);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing or malformed attribute yields 0, which the range check after the loop rejects
        // for the size, bit rate and frame time of the video. A key frame spacing or audio bit
        // rate of 0 is let through and leads to a default later.
        const auto number = [&attributes](const char *name) {
            return attributes.value(QLatin1String(name)).toLongLong();
        };
        const QStringView element = reader.name();
        if (element == u"streamconfig") {
            const QString type = attributes.value(QLatin1String("majortype")).toString().toUpper();
            streamIsVideo = type == VideoMajorType;
            if (streamIsVideo) {
                hasVideo = true;
                video.bitRate = int(number("bitrate"));
            } else if (type == AudioMajorType) {
                hasAudio = true;
                audioBitRate = int(number("bitrate"));
            }
        } else if (streamIsVideo && element == u"videomediaprops") {
            video.keyFrameSpacing = number("maxkeyframespacing");
        } else if (streamIsVideo && element == u"videoinfoheader") {
            video.frameTime = number("avgtimeperframe");
        } else if (streamIsVideo && element == u"bitmapinfoheader") {
            video.width = int(number("biwidth"));
            // Bitmap headers may carry a negative height to mark rows stored from the top down;
            // only the size counts here.
            video.height = int(qAbs(number("biheight")));
        }
    }
    if (profileData.isEmpty() || reader.hasError())
        return failInit(QStringLiteral("Unable to load WMProfileManager custom profile"));
    if (!hasVideo)
        return failInit(QStringLiteral("Profile does not accept video input"));
    // The profile must have an audio stream even when sound is switched off.
    if (!hasAudio)
        return failInit(QStringLiteral("Profile does not accept audio input"));
    if (video.width <= 0 || video.height <= 0 || video.bitRate <= 0 || video.frameTime <= 0)
        return failInit(QStringLiteral("Unable to load WMProfileManager custom profile"));

    const QByteArray path = QFile::encodeName(videoFileName);
    // The container is named outright, so the extension of the file name has no say in it.
    if (avformat_alloc_output_context2(&m_format, nullptr, "asf", path.constData()) < 0 || !m_format)
        return failInit(QStringLiteral("Unable to create WMMediaWriter Object"));
    const int opened = avio_open(&m_format->pb, path.constData(), AVIO_FLAG_WRITE);
    if (opened < 0)
        return failInit(withReason(QStringLiteral("Unable to set the output filename"), opened));
    // From here on a failure may delete the file. Before this point `closeLocked` must leave the
    // path alone, since a file from earlier may lie there.
    m_fileCreated = true;
    if (!openVideoStream(video))
        return false;
    if (m_audioStreamEnabled && !openAudioStream(audioBitRate))
        return false;
    m_packet = av_packet_alloc();
    if (!m_packet)
        return failInit(QStringLiteral("Unable to initialize video frame writing"));
    const int header = avformat_write_header(m_format, nullptr);
    if (header < 0)
        return failInit(withReason(QStringLiteral("Unable to initialize video frame writing"), header));
    // Opens the gate for `appendVideoFrame` and `appendAudioBuffer`. It also tells `closeLocked`
    // that encoders and packet all exist and that a trailer is due.
    m_headerWritten = true;
    return true;
}

// Creates the stream, the opened WMV2 encoder and the one reusable picture that all images are
// scaled into. The stream belongs to `m_format`, the encoder and picture to this object. A failure
// has already been cleaned up by `failInit` when this returns false, so the caller just passes it
// on.
bool VqWindowsMediaFile::openVideoStream(const VideoSettings &settings)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    m_videoStream = avformat_new_stream(m_format, nullptr);
    m_videoCodec = codec ? avcodec_alloc_context3(codec) : nullptr;
    m_videoFrame = av_frame_alloc();
    if (!m_videoStream || !m_videoCodec || !m_videoFrame)
        return failInit(QStringLiteral("Unable to set the  video media type"));
    // Frames per second are the 10,000,000 units of a second divided by the frame time: 400000
    // gives 25/1. `init` has made sure that the divisor is above zero.
    AVRational frameRate{};
    av_reduce(&frameRate.num, &frameRate.den, 10000000, settings.frameTime, INT_MAX);
    m_videoCodec->width = settings.width;
    m_videoCodec->height = settings.height;
    m_videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    m_videoCodec->bit_rate = settings.bitRate;
    m_videoCodec->time_base = MillisecondTimeBase;
    m_videoCodec->framerate = frameRate;
    // Turns a time into a count of frames: a spacing of 80000000 with a frame time of 400000 makes
    // 200 frames between key frames. A spacing shorter than one frame is raised to 1, and without
    // a spacing the encoder keeps its default.
    if (settings.keyFrameSpacing > 0)
        m_videoCodec->gop_size = int(std::max<qint64>(1, settings.keyFrameSpacing / settings.frameTime));
    // Has to be set before the encoder is opened, because opening decides whether its setup data
    // goes into the container's header or into the packets.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(m_videoCodec, codec, nullptr);
    if (opened < 0)
        return failInit(withReason(QStringLiteral("Unable to set the  video media type"), opened));
    // Copied only after opening, when the encoder has filled in its setup data, which the muxer
    // writes to the header.
    if (avcodec_parameters_from_context(m_videoStream->codecpar, m_videoCodec) < 0)
        return failInit(QStringLiteral("Unable to set the input properties for WMMediaWriter"));
    m_videoStream->time_base = MillisecondTimeBase;
    m_videoStream->avg_frame_rate = frameRate;
    m_videoFrame->format = m_videoCodec->pix_fmt;
    m_videoFrame->width = settings.width;
    m_videoFrame->height = settings.height;
    if (av_frame_get_buffer(m_videoFrame, 0) < 0)
        return failInit(QStringLiteral("Unable to set the  video media type"));
    return true;
}

// Builds the sound path: S16 interleaved input, the converter to planar float, the FIFO, one
// reusable frame and the WMAv2 encoder. The encoder is opened first because only then is its
// `frame_size` known, from which the frame and the FIFO are sized.
bool VqWindowsMediaFile::openAudioStream(int bitRate)
{
    const QString message = QStringLiteral("Unable to set the input properties for WMMediaWriter");
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    m_audioStream = avformat_new_stream(m_format, nullptr);
    m_audioCodec = codec ? avcodec_alloc_context3(codec) : nullptr;
    m_audioFrame = av_frame_alloc();
    if (!m_audioStream || !m_audioCodec || !m_audioFrame)
        return failInit(message);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    m_audioCodec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_audioCodec->sample_rate = SampleRate;
    av_channel_layout_copy(&m_audioCodec->ch_layout, &stereo);
    // A profile without a usable audio bit rate still gets sound, at 128 kbit/s.
    m_audioCodec->bit_rate = bitRate > 0 ? bitRate : 128000;
    // One tick per sample, so that `encodeQueuedAudio` can use its sample count directly as
    // timestamp.
    m_audioCodec->time_base = AVRational{1, SampleRate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        m_audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int opened = avcodec_open2(m_audioCodec, codec, nullptr);
    if (opened < 0)
        return failInit(withReason(message, opened));
    if (avcodec_parameters_from_context(m_audioStream->codecpar, m_audioCodec) < 0)
        return failInit(message);
    m_audioStream->time_base = m_audioCodec->time_base;

    m_audioFrame->format = m_audioCodec->sample_fmt;
    m_audioFrame->nb_samples = m_audioCodec->frame_size;
    m_audioFrame->sample_rate = SampleRate;
    av_channel_layout_copy(&m_audioFrame->ch_layout, &stereo);
    if (av_frame_get_buffer(m_audioFrame, 0) < 0)
        return failInit(message);
    // Four frames are only the initial room; the FIFO grows by itself when more is written.
    m_audioFifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, VqWaveRecorder::Channels, m_audioCodec->frame_size * 4);
    if (!m_audioFifo)
        return failInit(message);
    // Rate and channels are the same on both sides, so only the sample format changes and as many
    // samples come out as go in.
    if (swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLTP, SampleRate, &stereo, AV_SAMPLE_FMT_S16,
                            SampleRate, 0, nullptr) < 0
        || swr_init(m_resampler) < 0)
        return failInit(message);
    // The recorder's buffers hold 100 ms; room for them is made once here.
    if (!ensureConversionCapacity(VqWaveRecorder::BufferBytes / 4))
        return failInit(message);
    return true;
}

// The message is set first, and closing does not replace it: without a written header
// `closeLocked` finds no error of its own. It does remove a file that `init` had created. Needs
// the mutex held.
bool VqWindowsMediaFile::failInit(const QString &message)
{
    setLastErrorMessage(message);
    closeLocked();
    return false;
}

// Moves the time onto the frame grid, scales the image into the shared picture and encodes it
// before returning. `m_lastVideoTimestampMs` and `m_endMs` advance only after encoding succeeded,
// so a frame that failed does not use up its slot.
bool VqWindowsMediaFile::appendVideoFrame(const QImage &image, long timestampMs)
{
    QMutexLocker locker(&m_mutex);
    if (!m_headerWritten) {
        setLastErrorMessage(QStringLiteral("Unable to write video frame"));
        return false;
    }
    // Frames go on the grid of the profile's frame rate, which players read
    // the rate from; one in the slot of the last frame takes the next slot,
    // so that the picture of a pause or a stop is not lost.
    const AVRational frameRate = m_videoCodec->framerate;
    const qint64 periodMs = av_rescale(1, 1000 * qint64(frameRate.den), frameRate.num);
    // Rounded down: a frame moved on to the next slot then shows at most one
    // period after its time.
    qint64 frameIndex = av_rescale_rnd(timestampMs, frameRate.num, 1000 * qint64(frameRate.den), AV_ROUND_DOWN);
    // At 25 frames per second the period is 40 ms: a frame at 1010 ms falls into slot 25 and is
    // written with the time 1000 ms.
    qint64 frameMs = av_rescale(frameIndex, 1000 * qint64(frameRate.den), frameRate.num);
    if (frameMs <= m_lastVideoTimestampMs) {
        frameIndex = av_rescale_rnd(m_lastVideoTimestampMs, frameRate.num, 1000 * qint64(frameRate.den),
                                    AV_ROUND_DOWN) + 1;
        frameMs = av_rescale(frameIndex, 1000 * qint64(frameRate.den), frameRate.num);
    }
    // The encoder may still hold a reference to the last picture; this gives the frame a buffer of
    // its own in that case, so that scaling does not change a picture in use.
    if (av_frame_make_writable(m_videoFrame) < 0) {
        setLastErrorMessage(QStringLiteral("Unable to allocate memory for new video frame"));
        return false;
    }
    // Both formats have the 32-bit pixel layout of `AV_PIX_FMT_RGB32` and need no copy; alpha is
    // lost in YUV420P anyway.
    const bool native = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const QImage source = native ? image : image.convertToFormat(QImage::Format_RGB32);
    // Keeps the scaler while the image size stays the same and otherwise replaces it. The old one
    // may be freed by this call, so the result must be stored even when it is null.
    m_scaler = sws_getCachedContext(m_scaler, source.width(), source.height(), AV_PIX_FMT_RGB32,
                                    m_videoFrame->width, m_videoFrame->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                    nullptr, nullptr, nullptr);
    if (!m_scaler || source.isNull()) {
        setLastErrorMessage(QStringLiteral("Unable to lock video frame buffer"));
        return false;
    }
    const quint8 *planes[1] = {source.constBits()};
    const int strides[1] = {int(source.bytesPerLine())};
    sws_scale(m_scaler, planes, strides, 0, source.height(), m_videoFrame->data, m_videoFrame->linesize);
    m_videoFrame->pts = frameMs;
    const int written = encode(m_videoCodec, m_videoStream, m_videoFrame);
    if (written < 0) {
        setLastErrorMessage(withReason(QStringLiteral("Unable to write video frame"), written));
        return false;
    }
    m_lastVideoTimestampMs = frameMs;
    m_endMs = std::max<qint64>(m_endMs, frameMs + periodMs);
    m_lastErrorMessage.clear();
    return true;
}

// Places the sound by counting samples: a buffer is put right behind what is queued, and its time
// only serves to detect a gap. The data is converted into `m_convertedAudio` during the call,
// which matters because the buffer is valid no longer than that. Failures are reported through
// `lastErrorMessage` alone.
void VqWindowsMediaFile::appendAudioBuffer(const VqWaveRecorder::Buffer *buffer, long timestampMs)
{
    QMutexLocker locker(&m_mutex);
    if (!m_headerWritten || !m_audioStream || !buffer || buffer->bytesRecorded <= 0)
        return;
    // Two channels of two bytes each make 4 bytes per sample time, so a full buffer of 17640 bytes
    // holds 4410.
    const int samples = int(buffer->bytesRecorded / 4);
    const qint64 startSample = av_rescale(timestampMs, SampleRate, 1000);
    // With 39690 samples queued (900 ms), a buffer at 1000 ms starts at sample 44100 and gets 4410
    // samples of silence before it; with 43900 queued the difference of 200 is within the
    // tolerance of 441 and is ignored. The silence must be queued before the conversion, as both
    // use `m_convertedAudio`.
    if (startSample > m_audioSamplesQueued + AudioGapToleranceSamples
        && !queueAudioSilence(startSample - m_audioSamplesQueued)) {
        setLastErrorMessage(QStringLiteral("Unable to allocate memory for new audio frame"));
        return;
    }
    if (!ensureConversionCapacity(samples)) {
        setLastErrorMessage(QStringLiteral("Unable to allocate memory for new audio frame"));
        return;
    }
    const quint8 *input[1] = {reinterpret_cast<const quint8 *>(buffer->data)};
    const int converted = swr_convert(m_resampler, m_convertedAudio, m_convertedCapacity, input, samples);
    if (converted < 0
        || av_audio_fifo_write(m_audioFifo, reinterpret_cast<void **>(m_convertedAudio), converted) < converted) {
        setLastErrorMessage(QStringLiteral("Unable to lock audio frame buffer"));
        return;
    }
    m_audioSamplesQueued += converted;
    const int written = encodeQueuedAudio(false);
    if (written < 0) {
        setLastErrorMessage(withReason(QStringLiteral("Unable to write audio buffer"), written));
        return;
    }
    // Counts what is queued, including the rest still waiting in the FIFO, because closing writes
    // that too.
    m_endMs = std::max<qint64>(m_endMs, av_rescale(m_audioSamplesQueued, 1000, SampleRate));
    m_lastErrorMessage.clear();
}

// Grows the conversion buffer and never shrinks it. The old samples are dropped, not copied, so it
// must be called before anything is converted.
bool VqWindowsMediaFile::ensureConversionCapacity(int samples)
{
    if (samples <= m_convertedCapacity)
        return true;
    // The planes of all channels lie in one block that starts at the first pointer, and the
    // pointer array is a second allocation: hence two frees, the block first.
    if (m_convertedAudio) {
        av_freep(&m_convertedAudio[0]);
        av_freep(&m_convertedAudio);
    }
    // Reset before allocating, so that after a failure the capacity does not describe memory that
    // is gone and the next call tries again.
    m_convertedCapacity = 0;
    if (av_samples_alloc_array_and_samples(&m_convertedAudio, nullptr, VqWaveRecorder::Channels, samples,
                                           AV_SAMPLE_FMT_FLTP, 0)
        < 0)
        return false;
    m_convertedCapacity = samples;
    return true;
}

// Writes the gap in pieces no larger than the conversion buffer: 10000 samples at a capacity of
// 4410 go out as 4410, 4410 and 1180. Each piece is counted as soon as it is in the FIFO, so if
// encoding then fails, the next buffer finds only the remaining gap.
bool VqWindowsMediaFile::queueAudioSilence(qint64 samples)
{
    while (samples > 0) {
        const int chunk = int(std::min<qint64>(samples, m_convertedCapacity));
        av_samples_set_silence(m_convertedAudio, 0, chunk, VqWaveRecorder::Channels, AV_SAMPLE_FMT_FLTP);
        if (av_audio_fifo_write(m_audioFifo, reinterpret_cast<void **>(m_convertedAudio), chunk) < chunk)
            return false;
        m_audioSamplesQueued += chunk;
        samples -= chunk;
        // Encoded as it comes, so that a long gap does not pile up in memory.
        if (encodeQueuedAudio(false) < 0)
            return false;
    }
    return true;
}

// Takes whole encoder frames from the FIFO and leaves the rest for the next call. With a frame
// size of 2048, for instance, 4410 queued samples give two frames and leave 314; with `flush`
// those go out as well, followed by 1734 samples of silence. Returns 0 or a negative FFmpeg error.
int VqWindowsMediaFile::encodeQueuedAudio(bool flush)
{
    const int frameSize = m_audioCodec->frame_size;
    while (av_audio_fifo_size(m_audioFifo) >= frameSize || (flush && av_audio_fifo_size(m_audioFifo) > 0)) {
        const int error = av_frame_make_writable(m_audioFrame);
        if (error < 0)
            return error;
        const int read = av_audio_fifo_read(m_audioFifo, reinterpret_cast<void **>(m_audioFrame->data), frameSize);
        if (read < frameSize) // the encoder takes whole frames only: the last one ends in silence
            av_samples_set_silence(m_audioFrame->data, read, frameSize - read, VqWaveRecorder::Channels,
                                   AV_SAMPLE_FMT_FLTP);
        // Gaps were filled with silence on the way in, so the number of samples encoded so far is
        // also the time of this frame.
        m_audioFrame->pts = m_audioSamplesEncoded;
        m_audioSamplesEncoded += frameSize;
        const int written = encode(m_audioCodec, m_audioStream, m_audioFrame);
        if (written < 0)
            return written;
    }
    return 0;
}

// Sends one frame and writes every packet the encoder has ready, so that it can accept the next
// frame. A null frame begins draining: the loop then runs until the encoder reports its end, after
// which it takes no more frames. Needing more input and having reached the end both count as
// success.
int VqWindowsMediaFile::encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame)
{
    int result = avcodec_send_frame(codec, frame);
    while (result >= 0) {
        result = avcodec_receive_packet(codec, m_packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        // The muxer may have chosen another time base for the stream when the header was written,
        // so times are converted from the encoder's to the stream's.
        av_packet_rescale_ts(m_packet, codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        // Takes over the packet's data and leaves `m_packet` blank for the next round. Packets of
        // the two streams are held back until they can be written in order of time.
        result = av_interleaved_write_frame(m_format, m_packet);
    }
    return result;
}

// Only collects the chapter; the list is written when the file is closed. Its order is that of the
// calls, and `storeChapters` relies on it for the ends.
void VqWindowsMediaFile::appendChapter(const QString &name, long timestampMs)
{
    QMutexLocker locker(&m_mutex);
    m_chapters.append(MarkerInfo{name, qint32(timestampMs)});
}

bool VqWindowsMediaFile::close()
{
    QMutexLocker locker(&m_mutex);
    return closeLocked();
}

// Ends the file with the mutex held, also after an `init` that stopped halfway. With nothing open
// it does nothing and returns true. The first error is kept and skips the remaining encoding
// steps, but the output is closed and the objects are released in any case.
bool VqWindowsMediaFile::closeLocked()
{
    bool ok = true;
    int error = 0;
    if (m_headerWritten) {
        if (m_audioStream) {
            // The rest in the FIFO has to reach the encoder before the null frame, which ends its
            // input.
            error = encodeQueuedAudio(true);
            if (error >= 0)
                error = encode(m_audioCodec, m_audioStream, nullptr);
        }
        if (error >= 0)
            error = encode(m_videoCodec, m_videoStream, nullptr);
        if (error >= 0)
            error = av_write_trailer(m_format);
        // The I/O context remembers a failed write, so this finds one that the trailer call did
        // not report.
        if (error >= 0 && m_format->pb->error < 0)
            error = m_format->pb->error;
        ok = error >= 0;
    }
    // Closed here because freeing `m_format` does not close its output. An error on closing counts
    // too, as the last buffered bytes may be written only now.
    if (m_format && m_format->pb) {
        const int closed = avio_closep(&m_format->pb);
        if (ok && closed < 0) {
            ok = false;
            error = closed;
        }
    }
    if (!ok)
        setLastErrorMessage(withReason(QStringLiteral("Unable to end writing the file"), error));
    releaseFFmpegObjects();
    // Runs after the output is closed, since the complete file is read back from disk. Its failure
    // does not change the result: the file is whole without chapters.
    if (ok && m_headerWritten && !m_chapters.isEmpty())
        storeChapters();
    if ((!ok || !m_headerWritten) && m_fileCreated)
        QFile::remove(m_videoFileName);
    // The flags and the chapter list are reset last because the steps above still read them.
    m_fileCreated = false;
    m_headerWritten = false;
    m_chapters.clear();
    return ok;
}

// Copies the encoded packets unchanged into a second file beside the first, without encoding
// again. Each step runs only while `error` is not negative, so every failure ends in the same
// cleanup, and the original is replaced only by a copy that was completed and closed.
void VqWindowsMediaFile::storeChapters()
{
    // The muxer keeps chapters in the file's header, whose size must be known
    // before the first sample: the finished file is copied once more behind a
    // header that holds them, as a header editor would rewrite it. A failure
    // leaves the file as it is, without chapters.
    const QByteArray path = QFile::encodeName(m_videoFileName);
    const QByteArray copyPath = path + ".chapters";
    AVFormatContext *input = nullptr;
    AVFormatContext *output = nullptr;
    AVPacket *packet = av_packet_alloc();
    int error = packet ? avformat_open_input(&input, path.constData(), nullptr, nullptr) : AVERROR(ENOMEM);
    if (error >= 0)
        error = avformat_alloc_output_context2(&output, nullptr, "asf", copyPath.constData());
    for (unsigned i = 0; error >= 0 && i < input->nb_streams; ++i) {
        AVStream *stream = avformat_new_stream(output, nullptr);
        error = stream ? avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) : AVERROR(ENOMEM);
        if (error >= 0)
            stream->time_base = input->streams[i]->time_base;
    }
    for (int i = 0; error >= 0 && i < m_chapters.size(); ++i) {
        auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
        if (!chapter) {
            error = AVERROR(ENOMEM);
            break;
        }
        const qint64 start = m_chapters.at(i).timestamp;
        // A chapter lasts until the next one begins, the last until the end of the recording:
        // chapters at 0 and 5000 with `m_endMs` 12000 become 0 to 5000 and 5000 to 12000. Where
        // the next one has an earlier time, the maximum below gives the chapter a length of zero
        // instead of a negative one.
        const qint64 end = i + 1 < m_chapters.size() ? m_chapters.at(i + 1).timestamp : m_endMs;
        chapter->id = i + 1;
        chapter->time_base = MillisecondTimeBase;
        chapter->start = start;
        chapter->end = std::max(start, end);
        av_dict_set(&chapter->metadata, "title", m_chapters.at(i).name.toUtf8().constData(), 0);
        // The output context owns the chapter from here and frees it together with its title.
        av_dynarray_add(&output->chapters, reinterpret_cast<int *>(&output->nb_chapters), chapter);
    }
    if (error >= 0)
        error = avio_open(&output->pb, copyPath.constData(), AVIO_FLAG_WRITE);
    if (error >= 0)
        error = avformat_write_header(output, nullptr);
    bool headerWritten = error >= 0;
    while (error >= 0) {
        error = av_read_frame(input, packet);
        if (error == AVERROR_EOF) {
            error = 0;
            break;
        }
        if (error < 0)
            break;
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        // The byte position belongs to the input file and means nothing in the copy.
        packet->pos = -1;
        error = av_interleaved_write_frame(output, packet);
    }
    // Due even after a failed copy, because the trailer call also frees what the muxer set up with
    // the header. Its own error counts only if there was none before.
    if (headerWritten) {
        const int trailer = av_write_trailer(output);
        if (error >= 0)
            error = trailer;
    }
    if (output && output->pb) {
        const int closed = avio_closep(&output->pb);
        if (error >= 0)
            error = closed;
    }
    avformat_free_context(output);
    avformat_close_input(&input);
    av_packet_free(&packet);
    // Reached only after both files are closed; `errno` is read at once, before another call can
    // change it.
    if (error >= 0 && std::rename(copyPath.constData(), path.constData()) != 0)
        error = AVERROR(errno);
    if (error < 0) {
        QFile::remove(QFile::decodeName(copyPath));
        qCWarning(lcPlatform).noquote() << withReason(QStringLiteral("Unable to store the chapters"), error);
    }
}

// Can follow an `init` that stopped at any step, since the free functions accept null and reset
// most of the pointers themselves. The others are cleared by hand, because later calls take a null
// `m_format` or `m_audioStream` as a sign that there is no file or no sound.
void VqWindowsMediaFile::releaseFFmpegObjects()
{
    avcodec_free_context(&m_videoCodec);
    avcodec_free_context(&m_audioCodec);
    av_frame_free(&m_videoFrame);
    av_frame_free(&m_audioFrame);
    av_packet_free(&m_packet);
    if (m_audioFifo) {
        av_audio_fifo_free(m_audioFifo);
        m_audioFifo = nullptr;
    }
    if (m_convertedAudio) {
        av_freep(&m_convertedAudio[0]);
        av_freep(&m_convertedAudio);
    }
    m_convertedCapacity = 0;
    swr_free(&m_resampler);
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    avformat_free_context(m_format); // frees the streams and chapters with it
    m_format = nullptr;
    // Already freed with `m_format`, so they are only cleared.
    m_videoStream = nullptr;
    m_audioStream = nullptr;
}

// Returns a copy taken under the lock, since sound may set the message on another thread. A frame
// or buffer that succeeds clears it, so ask right after the failure.
QString VqWindowsMediaFile::lastErrorMessage() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastErrorMessage;
}

// Expects the caller to hold `m_mutex` and must not lock it again. The message also goes to the
// log, where it stays after a later success has cleared it here.
void VqWindowsMediaFile::setLastErrorMessage(const QString &message)
{
    m_lastErrorMessage = message;
    qCWarning(lcPlatform).noquote() << message;
}
