// Podcast recording of a 1600x900 board view at Medium: 300 frames, a stroke
// added before each, through the podcast controller and the program's encoder
// with a test microphone, against a bare loop in the same run that grabs the
// same view with QWidget::grab and encodes it with bare swscale, libavcodec
// (WMV2) and libavformat calls into ASF at 1024x576. Per frame within 1.5
// times the bare loop and under 100 ms.
//
// Run it with its own settings folders: tests/isolated build/bench/bench_podcast
#include "bench/VqBenchSupport.h"

#include "podcast/VqPodcastFixture.h"
#include "support/VqTestAudioSource.h"

#include "platform/VqWaveRecorder.h"
#include "podcast/VqPodcastController.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "scene/VqGraphicsScene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>

namespace {
constexpr int frames = 300;
constexpr double allowedRatio = 1.5;
constexpr double allowedFrameMs = 100;
const QSize videoSize(1024, 576);

// Start points step through 35 columns and 11 rows. The two counts share no factor, so the first
// 385 indexes give different points and no two of a loop's 300 strokes start alike. Index 36 gives
// column 1 and row 3, which is (-660, -190).
void addStroke(VqBoardController &board, int index)
{
    const auto page = board.activeScene();
    const QPointF start(-700 + (index % 35) * 40, -400 + (index % 11) * 70);
    page->inputDevicePress(start);
    page->inputDeviceMove(start + QPointF(100, 50));
    page->inputDeviceMove(start + QPointF(200, 0));
    page->inputDeviceRelease();
    // The scene reports its change on the next turn of the event loop.
    QCoreApplication::processEvents();
}

/// The frames without the program: grab, scale and convert, encode, mux.
class BareRecording final
{
public:
    explicit BareRecording(const QString &path)
    {
        // The container is named outright, so the extension of path does not choose it.
        avformat_alloc_output_context2(&m_format, nullptr, "asf", path.toLocal8Bit().constData());
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        m_stream = avformat_new_stream(m_format, nullptr);
        m_codec = avcodec_alloc_context3(codec);
        m_codec->width = videoSize.width();
        m_codec->height = videoSize.height();
        m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
        m_codec->bit_rate = 850000;
        // One tick is a millisecond, so record() can use its timestamp as the pts unchanged. The
        // frame rate of 10 matches the 100 ms steps of the loops.
        m_codec->time_base = AVRational{1, 1000};
        m_codec->framerate = AVRational{10, 1};
        m_codec->gop_size = 40;
        // Such containers keep the codec's setup data in the file header instead of the packets.
        // The flag only works when set before the codec is opened.
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Parameters are copied after opening, because opening may fill in setup data that the
        // stream header needs.
        m_ok = avcodec_open2(m_codec, codec, nullptr) >= 0
               && avcodec_parameters_from_context(m_stream->codecpar, m_codec) >= 0;
        // This is only a request: avformat_write_header may pick another time base for the stream,
        // which is why encode() rescales each packet.
        m_stream->time_base = m_codec->time_base;
        m_frame = av_frame_alloc();
        m_frame->format = AV_PIX_FMT_YUV420P;
        m_frame->width = videoSize.width();
        m_frame->height = videoSize.height();
        m_packet = av_packet_alloc();
        // The frame's format and size must be set before its buffer is allocated, and the file
        // opened before the header is written. The first failure skips the remaining steps and
        // leaves m_ok false.
        m_ok = m_ok && av_frame_get_buffer(m_frame, 0) >= 0
               && avio_open(&m_format->pb, path.toLocal8Bit().constData(), AVIO_FLAG_WRITE) >= 0
               && avformat_write_header(m_format, nullptr) >= 0;
    }
    // The order matters: the encoder's held packets come out first, then the trailer is written
    // while the file is still open, and only then are the contexts freed. In main this runs after
    // bareMs is computed, so it is not timed.
    ~BareRecording()
    {
        encode(nullptr);
        av_write_trailer(m_format);
        avio_closep(&m_format->pb);
        sws_freeContext(m_scaler);
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_codec);
        avformat_free_context(m_format);
    }
    Q_DISABLE_COPY_MOVE(BareRecording)

    bool isOk() const { return m_ok; }

    void record(QWidget *view, qint64 timestampMs)
    {
        // Format_RGB32 has the pixel layout of AV_PIX_FMT_RGB32, so the scaler can read the
        // image's memory directly.
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The same context comes back while the sizes and formats stay the same, so the scaler is
        // set up only for the first frame of a steady view.
        m_scaler = sws_getCachedContext(m_scaler, image.width(), image.height(), AV_PIX_FMT_RGB32, videoSize.width(),
                                        videoSize.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                        nullptr);
        // The encoder may still hold a reference to the previous picture's buffer; writing into it
        // then would alter that picture.
        av_frame_make_writable(m_frame);
        const quint8 *planes[1] = {image.constBits()};
        const int strides[1] = {int(image.bytesPerLine())};
        sws_scale(m_scaler, planes, strides, 0, image.height(), m_frame->data, m_frame->linesize);
        m_frame->pts = timestampMs;
        encode(m_frame);
    }

private:
    // Sends one frame and writes whatever packets are ready, which may be none. A null frame puts
    // the encoder in draining mode, so the loop then runs until its last packet.
    void encode(AVFrame *frame)
    {
        if (avcodec_send_frame(m_codec, frame) < 0)
            return;
        while (avcodec_receive_packet(m_codec, m_packet) >= 0) {
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // This call takes over the packet's data and leaves the packet blank, ready for the
            // next receive.
            av_interleaved_write_frame(m_format, m_packet);
        }
    }

    AVFormatContext *m_format = nullptr;
    // Owned by m_format and released with it, so the destructor does not free it separately.
    AVStream *m_stream = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scaler = nullptr;
    bool m_ok = false;
};
} // namespace

int main(int argc, char **argv)
{
    const auto app = VqBenchSupport::application(argc, argv);
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    // Set before the fixture is built and cleared after its block ends, so the test source is in
    // place for the whole recording.
    VqWaveRecorder::setSourceFactory([] { return new VqTestAudioSource(8000); });

    double programMs = 0;
    double bareMs = 0;
    qint64 programFileBytes = 0;
    {
        VqPodcastFixture fixture(VqPodcastFixture::Encoder::Program);
        if (!fixture.isReady() || !fixture.resizeControlView(QSize(1600, 900))) {
            std::fprintf(stderr, "The board view cannot be shown at 1600x900\n");
            return 1;
        }
        VqBoardController &board = fixture.board().board();
        VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
        VqPodcastController &controller = fixture.controller();
        // Frame times a frame period apart, however fast the frames come.
        qint64 nowMs = 0;
        controller.setClock([&nowMs] { return nowMs; });

        fixture.pressRecord();
        if (controller.recordingState() != VqPodcastController::RecordingState::Recording) {
            std::fprintf(stderr, "The recording does not start\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < frames; ++i) {
            // The first frame is stamped 100 ms and the last 30000 ms, whatever time the loop
            // really takes.
            nowMs += 100;
            addStroke(board, i);
            // What the controller's frame timer runs, without its wait.
            QMetaObject::invokeMethod(&controller, "processScenePaintEvent", Qt::DirectConnection);
        }
        // Mean milliseconds per frame, stroke and event handling included, as in the bare loop: 6
        // s in all would give 20 ms. It is taken before the second press, so ending the recording
        // is not counted.
        programMs = double(clock.nsecsElapsed()) / 1e6 / frames;
        fixture.pressRecord();
        programFileBytes = QFileInfo(VqPodcastFixture::podcastFolder() + QStringLiteral("/Veltro Cast.wmv")).size();

        BareRecording bare(root.filePath(QStringLiteral("bare.wmv")));
        if (!bare.isOk()) {
            std::fprintf(stderr, "The bare recording cannot be set up\n");
            return 1;
        }
        QGraphicsView *view = board.controlView();
        clock.restart();
        for (int i = 0; i < frames; ++i) {
            addStroke(board, i);
            bare.record(view, qint64(i) * 100);
        }
        bareMs = double(clock.nsecsElapsed()) / 1e6 / frames;
    }
    VqWaveRecorder::setSourceFactory({});

    std::printf("podcast frame (1600x900 view at Medium, %d frames, file %lld bytes): %.2f ms\n", frames,
                static_cast<long long>(programFileBytes), programMs);
    const double ratio = programMs / bareMs;
    const bool withinRatio = ratio <= allowedRatio;
    std::printf("bare grab + swscale + WMV2 + ASF frame: %.2f ms, ratio %.2f (bound %.1f): %s\n", bareMs, ratio,
                allowedRatio, withinRatio ? "ok" : "TOO SLOW");
    const bool fastEnough = programMs < allowedFrameMs;
    std::printf("under %.0f ms per frame: %s\n", allowedFrameMs, fastEnough ? "yes" : "NO");
    // Both bounds must hold: 28 ms against a bare 20 ms is a ratio of 1.40 and passes, while 120
    // ms against 100 ms keeps the ratio but fails the frame limit.
    return withinRatio && fastEnough ? 0 : 1;
}
