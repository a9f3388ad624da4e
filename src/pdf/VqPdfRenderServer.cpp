#include "pdf/VqPdfRenderServer.h"

#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/VqPopplerParameters.h"

#include <QString>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <malloc.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
using Server = VqPdfRenderServer;

// The program is gone, or talks nonsense: nothing is left to serve. No
// clean-up: a rendering may still be inside poppler on the other thread.
[[noreturn]] void endNow()
{
    _exit(0);
}

void sendOrEnd(const Server::Reply &reply)
{
    if (!Server::send(reply))
        endNow();
}

Server::Reply told(Server::Outcome outcome)
{
    Server::Reply reply;
    reply.outcome = outcome;
    return reply;
}

// Reads size bytes from the channel; *fd (when given, and -1 before) takes a
// file descriptor that comes with them, and any other that comes is closed.
bool receiveBytes(void *data, size_t size, int *fd)
{
    char *bytes = static_cast<char *>(data);
    for (size_t received = 0; received < size;) {
        iovec part{bytes + received, size - received};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(Server::channelFd, &header, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        for (cmsghdr *entry = CMSG_FIRSTHDR(&header); entry; entry = CMSG_NXTHDR(&header, entry)) {
            if (entry->cmsg_level != SOL_SOCKET || entry->cmsg_type != SCM_RIGHTS)
                continue;
            const size_t count = (entry->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t index = 0; index < count; ++index) {
                int given = -1;
                std::memcpy(&given, CMSG_DATA(entry) + index * sizeof(int), sizeof given);
                if (fd && *fd < 0)
                    *fd = given;
                else
                    close(given);
            }
        }
        received += size_t(n);
    }
    return true;
}

// Past the budget poppler's allocations fail, and the rendering with them:
// what one page may take cannot reach the machine's memory.
void limitAddressSpace(rlim_t budgetBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of shadow memory up front: no limit holds it.
    Q_UNUSED(budgetBytes)
#else
    // What the process holds now, its libraries mostly, in kB.
    rlim_t heldKb = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmSize: %lu", &heldKb) == 1)
                break;
        }
        std::fclose(status);
    }
    const rlimit limit{heldKb * 1024 + budgetBytes, heldKb * 1024 + budgetBytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

// A page's bitmap is freed after each rendering; the next one takes the same
// memory again rather than pages fresh from the system, each of which costs
// a fault, until the process is idle.
void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// How long the process waits for a rendering before it gives its memory back.
constexpr std::chrono::milliseconds idleAfter(1000);

// Into the file the program made for them, at the size it asked for.
bool writePixels(SplashBitmap &bitmap, int file)
{
    const off_t size = off_t(bitmap.getRowSize()) * bitmap.getHeight();
    const char *pixels = reinterpret_cast<const char *>(bitmap.getDataPtr());
    for (off_t written = 0; written < size;) {
        const ssize_t n = pwrite(file, pixels + written, size_t(size - written), written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// A rendering asked for, with the memory file its pixels go to.
struct Job
{
    Server::Request request;
    int pixelsFd = -1;
};

// The requests the channel brings, taken one at a time; a stop reaches the
// rendering under way at once.
class Channel final
{
public:
    Channel()
        : m_reader([this] { read(); })
    {
        m_reader.detach();
    }

    // The next job; none when none came within wait.
    std::optional<Job> next(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_requested.wait_for(lock, wait, [this] { return m_job.has_value(); }))
            return std::nullopt;
        return std::exchange(m_job, std::nullopt);
    }

    const std::atomic<bool> &stop() const { return m_stop; }

private:
    void read()
    {
        for (;;) {
            Server::Message message;
            Job job;
            if (!Server::receive(&message, &job.request, &job.pixelsFd))
                endNow();
            if (message == Server::Message::Stop) {
                m_stop = true;
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            // A stop that came after the rendering it was for ended is for no one.
            m_stop = false;
            if (m_job)
                close(m_job->pixelsFd);
            m_job = job;
            m_requested.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_requested;
    std::optional<Job> m_job; // under m_mutex
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

class Renderer final
{
public:
    explicit Renderer(bool wide)
        : m_mode(wide ? splashModeXBGR8 : splashModeRGB8)
        , m_document(std::make_unique<GooString>("/proc/self/fd/" + std::to_string(Server::documentFd)))
    {
    }

    // Renders into the memory file pixelsFd.
    Server::Reply render(const Server::Request &request, const std::atomic<bool> &stop, int pixelsFd)
    {
        if (!m_document.isOk() || request.page < 1 || request.page > m_document.getNumPages())
            return told(Server::Outcome::NotOpened);
        VqPdfRenderDeadline::setTimeLimitMs(request.timeLimitMs);
        VqPdfRenderDeadline deadline(&stop);
        SplashOutputDev &device = outputDevice();
        if (request.sliceWidth <= 0) {
            m_document.displayPage(&device, request.page, request.xDpi, request.yDpi, 0, false, true, false,
                                   VqPdfRenderDeadline::abortCheck, &deadline);
        } else {
            m_document.displayPageSlice(&device, request.page, request.xDpi, request.yDpi, 0, false, true, false,
                                        request.sliceX, request.sliceY, request.sliceWidth, request.sliceHeight,
                                        VqPdfRenderDeadline::abortCheck, &deadline);
        }
        // Taken, and freed with the rendering: the bitmap the device puts in its
        // place shows the device's colour mode, which poppler leaves changed
        // after some soft masks in Type 3 glyphs. Its next page would come in
        // another pixel format, and its colours packed for that.
        const std::unique_ptr<SplashBitmap> bitmap(device.takeBitmap());
        if (device.getBitmap()->getMode() != m_mode)
            m_device.reset();
        if (deadline.hasExpired())
            return told(Server::Outcome::TimedOut);
        if (stop)
            return told(Server::Outcome::Stopped);
        if (!writePixels(*bitmap, pixelsFd))
            return told(Server::Outcome::Failed);
        Server::Reply rendered = told(Server::Outcome::Rendered);
        rendered.width = bitmap->getWidth();
        rendered.height = bitmap->getHeight();
        rendered.bytesPerLine = bitmap->getRowSize();
        return rendered;
    }

private:
    // Made at the first rendering, and kept: it keeps the fonts it loaded for the renderings after.
    SplashOutputDev &outputDevice()
    {
        if (!m_device) {
            SplashColor white = {255, 255, 255};
            m_device = std::make_unique<SplashOutputDev>(m_mode, m_mode == splashModeXBGR8 ? 4 : 1, false, white,
                                                         true, splashThinLineDefault, false);
            m_device->startDoc(&m_document);
        }
        return *m_device;
    }

    const SplashColorMode m_mode;
    PDFDoc m_document;
    std::unique_ptr<SplashOutputDev> m_device;
};
} // namespace

bool VqPdfRenderServer::receive(Message *message, Request *request, int *pixelsFd)
{
    *pixelsFd = -1;
    if (!receiveBytes(message, sizeof *message, pixelsFd))
        return false;
    if (*message == Message::Stop && *pixelsFd < 0)
        return true;
    if (*message == Message::Render && *pixelsFd >= 0 && receiveBytes(request, sizeof *request, nullptr))
        return true;
    if (*pixelsFd >= 0)
        close(*pixelsFd);
    *pixelsFd = -1;
    return false;
}

bool VqPdfRenderServer::send(const Reply &reply)
{
    const char *bytes = reinterpret_cast<const char *>(&reply);
    for (size_t sent = 0; sent < sizeof reply;) {
        const ssize_t n = ::send(channelFd, bytes + sent, sizeof reply - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

int VqPdfRenderServer::exec(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    limitAddressSpace(std::strtoull(argv[3], nullptr, 10));
    keepFreedMemory();
    VqPopplerParameters::ensure(QString::fromLocal8Bit(argv[1]));
    Renderer renderer(std::strcmp(argv[2], "wide") == 0);
    Channel channel;
    sendOrEnd(told(Outcome::Ready));
    for (;;) {
        std::optional<Job> next = channel.next(idleAfter);
        if (!next) {
            // Idle: the memory the renderings took goes back to the system.
            malloc_trim(0);
            while (!next)
                next = channel.next(std::chrono::hours(1));
        }
        const Job job = *next;
        Reply reply;
        try {
            reply = renderer.render(job.request, channel.stop(), job.pixelsFd);
        } catch (...) {
            // poppler's state is not to be trusted after a throw: a fresh process takes the next rendering.
            sendOrEnd(told(Outcome::Failed));
            endNow();
        }
        // The program has the pixels from here on.
        close(job.pixelsFd);
        sendOrEnd(reply);
    }
}
