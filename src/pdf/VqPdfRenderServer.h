#pragma once
#include <QtGlobal>

/// The program that renders PDF pages for VqPdfRenderProcess, one document a
/// process, so that a page poppler does not finish, or that takes all memory,
/// ends with the process instead of staying in the program's. It reads the
/// document from documentFd, serves one rendering at a time and writes each
/// image's pixels to the memory file that came with its request, made for
/// their size, which it keeps no longer. It ends when the channel closes.
class VqPdfRenderServer final
{
public:
    VqPdfRenderServer() = delete;

    /// The file descriptors the process is given.
    static constexpr int channelFd = 3;  ///< a stream socket: requests and stops in, replies out
    static constexpr int documentFd = 4; ///< the PDF, read from its start

    /// What the program sends.
    enum class Message : char {
        Render = 'R', ///< a Request follows; the message brings the memory file for the pixels
        Stop = 'S',   ///< ends the rendering under way at poppler's next abort check
    };
    struct Request
    {
        qint32 page = 1;
        double xDpi = 72;
        double yDpi = 72;
        qint32 sliceX = 0; ///< the part of the page in device pixels; all of it for a null width
        qint32 sliceY = 0;
        qint32 sliceWidth = 0;
        qint32 sliceHeight = 0;
        qint32 timeLimitMs = 0; ///< processor time
    };

    /// What the process answers: Ready once it started and read the
    /// document, then how each rendering ended.
    enum class Outcome : qint32 {
        Ready,
        Rendered,  ///< the pixels are in the request's memory file, rows of bytesPerLine from offset 0
        TimedOut,  ///< the time limit stopped poppler
        Stopped,   ///< a stop ended it
        Failed,    ///< poppler threw (memory ran short); the process ends after telling
        NotOpened, ///< the document does not open
    };
    struct Reply
    {
        Outcome outcome = Outcome::Failed;
        qint32 width = 0;
        qint32 height = 0;
        qint32 bytesPerLine = 0;
    };

    /// The program's name beside the PDF library.
    static constexpr const char *programName = "veltro-pdf-render";

    /// The next message on the channel, in the process. A Render message
    /// fills request and *pixelsFd, the memory file that came with it, which
    /// the caller then owns. False when the channel closed or broke the protocol.
    static bool receive(Message *message, Request *request, int *pixelsFd);
    /// Sends reply on the channel, in the process; false when the program is gone.
    static bool send(const Reply &reply);

    /// Serves the channel. Arguments: the base fonts folder (may be empty),
    /// "wide" for 32-bit pixels (QImage::Format_RGB32) or "narrow" for RGB888,
    /// and the address space the process may take beyond what it holds once started, in bytes.
    static int exec(int argc, char *argv[]);
};
