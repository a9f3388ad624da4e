#pragma once
#include "pdf/VqPdfRenderServer.h"

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <optional>

#include <sys/types.h>

class QDeadlineTimer;

/// A process of the PDF render program (VqPdfRenderServer) that renders the
/// pages of one document, and the program's hold on it: a rendering that
/// does not end within its time limit and a grace ends with its process,
/// whatever poppler does. The process starts at the first rendering, again
/// at the one after a rendering that ended it, and ends with this object. Its
/// address space is bounded (memoryBudgetBytes()), and a process whose
/// program is gone ends by itself. Used by one thread at a time.
class VqPdfRenderProcess final
{
    Q_DISABLE_COPY_MOVE(VqPdfRenderProcess)
public:
    /// documentFd: the PDF, read from its start; not owned, open while this
    /// object lives. format: Format_RGB32 or Format_RGB888.
    VqPdfRenderProcess(int documentFd, QImage::Format format);
    ~VqPdfRenderProcess();

    enum class Outcome {
        Rendered,   ///< image holds the page
        TimedOut,   ///< the time limit stopped poppler
        Stopped,    ///< stop was set
        Failed,     ///< poppler failed, or the process could not start or ended
        NotOpened,  ///< the process could not open the document, or it has no such page
        Unfinished, ///< poppler went on past the time limit and grace: the process was ended
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QImage image; ///< its pixels owned; null unless Rendered
    };
    /// Renders as request says. The time limit counts from when the process
    /// takes the request; stop, when set, ends the rendering early. Blocks
    /// until the rendering ends, or the process is ended.
    Result render(const VqPdfRenderServer::Request &request, const std::atomic<bool> *stop = nullptr);

    /// The processor time a rendering past its time limit, or stopped, may
    /// take to end before its process is ended: poppler asks its abort
    /// callback every few operators.
    static constexpr int graceMs = 1000;
    /// The processor time a process may take to start and open its document.
    static constexpr int startMs = 5000;
    /// How many times those processor times may go by on the clock, for a
    /// process the machine gives little time.
    static constexpr int graceSpread = 10;

    /// The address space a process may take beyond what it holds once
    /// started, 1 GB until set: far more than a page the program shows needs,
    /// and a bound on one that would take all memory. Any thread; holds for
    /// the processes started after.
    static qint64 memoryBudgetBytes();
    static void setMemoryBudgetBytes(qint64 bytes);

private:
    bool start();
    /// Ends the process, at once.
    void end();
    bool send(VqPdfRenderServer::Message message, const VqPdfRenderServer::Request *request = nullptr);
    /// The process's next reply: none when it ended (*ended set), or when it
    /// did not come by dueAt, or after stop was set when stopStartsGrace, and
    /// the process took graceProcessorMs more since without replying. A stop
    /// is passed on as it comes.
    std::optional<VqPdfRenderServer::Reply> receive(QDeadlineTimer dueAt, int graceProcessorMs,
                                                    const std::atomic<bool> *stop, bool stopStartsGrace, bool *ended);
    /// The processor time the process took so far; the largest number when it cannot be read.
    qint64 processorMs() const;
    /// The pixels of a rendering, read from the memory file.
    QImage pixels(const VqPdfRenderServer::Reply &reply) const;

    const int m_documentFd;
    const QImage::Format m_format;
    pid_t m_pid = 0;     // 0: no process
    int m_channel = -1;  // the socket to the process
    int m_pixels = -1;   // the memory file the process writes each rendering's pixels to
    QByteArray m_partial; // the part of a reply received so far
};
