#pragma once
#include "pdf/VqPdfRenderServer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include <ctime>

#include <sys/types.h>

class VqPdfRenderReaper;

/// A process of the PDF render program (VqPdfRenderServer) that renders the
/// pages of one document, and the program's hold on it: a rendering that
/// does not end within its time limit and a grace ends with its process,
/// whatever poppler does. The process starts at the first rendering, again
/// at the one after a rendering that ended it, and ends with this object;
/// one that dies while idle is reaped at once (VqPdfRenderReaper). Its
/// address space is bounded (memoryBudgetBytes()), and a process whose
/// program is gone ends by itself. Its answers are checked before use, and
/// the pixels of a rendering are not copied: the image maps the memory file
/// the process wrote them to, one that no answer can shrink, which serves
/// the next rendering again once the image is gone (while the process rests
/// no longer than VqPdfRenderReaper::restMs). Used by one thread at a time.
class VqPdfRenderProcess final
{
    Q_DISABLE_COPY_MOVE(VqPdfRenderProcess)
public:
    /// documentFd: the PDF, read from its start; not owned, open while this
    /// object lives. format: Format_RGB32 or Format_RGB888.
    VqPdfRenderProcess(int documentFd, QImage::Format format);
    ~VqPdfRenderProcess();

    enum class Outcome {
        Rendered,    ///< image holds the page
        TimedOut,    ///< the time limit stopped poppler
        Stopped,     ///< stop was set
        Failed,      ///< poppler failed, or the process could not start or ended
        NotOpened,   ///< the process could not open the document, or it has no such page
        Unfinished,  ///< poppler went on past the time limit and grace: the process was ended
        MemoryShort, ///< poppler, or this program, could not allocate the image
        WrongAnswer, ///< the process answered another image than asked for: it was ended
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QImage image; ///< read-only, its pixels owned; null unless Rendered
    };
    /// Renders as request says an image of size pixels. The time limit counts
    /// the processor time the process takes for the rendering; stop, when set,
    /// ends the rendering early. Blocks until the rendering ends, or the
    /// process is ended.
    Result render(const VqPdfRenderServer::Request &request, const QSize &size,
                  const std::atomic<bool> *stop = nullptr);

    /// The processor time a rendering past its time limit, or stopped, may
    /// take to end before its process is ended: poppler asks its abort
    /// callback every few operators.
    static constexpr int graceMs = 1000;
    /// The processor time a process may take to start and open its document.
    static constexpr int startMs = 5000;

    /// The address space a process may take beyond what it holds once
    /// started, 1 GB until set: far more than a page the program shows needs,
    /// and a bound on one that would take all memory. Any thread; holds for
    /// the processes started after.
    static qint64 memoryBudgetBytes();
    static void setMemoryBudgetBytes(qint64 bytes);
    /// The render program the processes started after run, for tests; the
    /// one beside the PDF library for an empty path. Any thread.
    static void setProgramPath(const QString &path);

private:
    class PixelFile;

    /// The memory file for an image of size: the spare when free and as
    /// large, else a new one; null when none could be made.
    std::shared_ptr<PixelFile> pixelFile(const QSize &size);
    /// The bytes of a row of the image format, as the process writes it.
    qint64 bytesPerLine(int width) const;
    bool start();
    /// Ends the process, at once.
    void end();
    /// Takes back the process from the reaper, unless it was ended meanwhile.
    void resume();
    /// Hands the process to the reaper until the next rendering.
    void rest();
    /// Sends message, with the request and file descriptor fd when given.
    bool send(VqPdfRenderServer::Message message, const VqPdfRenderServer::Request *request = nullptr,
              int fd = -1);
    /// The process's next reply: none when it ended (*ended set), or when it
    /// took allowanceMs of processor time since the call without replying
    /// (VqProcessorTimeAllowance). A stop is passed on as it comes, and
    /// graceMs more at most are then given.
    std::optional<VqPdfRenderServer::Reply> receive(qint64 allowanceMs, const std::atomic<bool> *stop, bool *ended);
    /// How a rendering's answer of reply, an image of size in pixels, holds
    /// up: Rendered with *image mapped from the file, or why it is refused.
    Outcome accepted(const VqPdfRenderServer::Reply &reply, const std::shared_ptr<PixelFile> &pixels,
                     const QSize &size, QImage *image) const;

    const int m_documentFd;
    const QImage::Format m_format;
    const std::shared_ptr<VqPdfRenderReaper> m_reaper;
    pid_t m_pid = 0;      // 0: no process, or one the reaper holds
    clockid_t m_processorClock = {}; // the process's processor time
    int m_channel = -1;   // the socket to the process
    quint64 m_restKey = 0; // the reaper's key to the idle process; 0: none
    std::shared_ptr<PixelFile> m_spare; // the last rendering's, unless the reaper holds it
    QByteArray m_partial; // the part of a reply received so far
};
