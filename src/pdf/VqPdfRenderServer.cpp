#include "pdf/VqPdfRenderServer.h"

#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/VqPopplerParameters.h"

#include <QString>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using Server = VqPdfRenderServer;

// The program is gone, or talks nonsense: nothing is left to serve. No
// clean-up: a rendering may still be inside poppler on the other thread.
[[noreturn]] void endNow()
{
    _exit(0);
}

void send(const Server::Reply &reply)
{
    const char *bytes = reinterpret_cast<const char *>(&reply);
    for (size_t sent = 0; sent < sizeof reply;) {
        const ssize_t n = ::send(Server::channelFd, bytes + sent, sizeof reply - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            endNow();
        sent += size_t(n);
    }
}

Server::Reply told(Server::Outcome outcome)
{
    Server::Reply reply;
    reply.outcome = outcome;
    return reply;
}

bool receive(void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    for (size_t received = 0; received < size;) {
        const ssize_t n = ::recv(Server::channelFd, bytes + received, size - received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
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

bool writePixels(const SplashBitmap &bitmap)
{
    const off_t size = off_t(bitmap.getRowSize()) * bitmap.getHeight();
    // Truncated first: pages of a larger image before go back to the system.
    if (ftruncate(Server::pixelsFd, 0) != 0 || ftruncate(Server::pixelsFd, size) != 0)
        return false;
    const char *pixels = reinterpret_cast<const char *>(const_cast<SplashBitmap &>(bitmap).getDataPtr());
    for (off_t written = 0; written < size;) {
        const ssize_t n = pwrite(Server::pixelsFd, pixels + written, size_t(size - written), written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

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

    Server::Request next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_requested.wait(lock, [this] { return m_request.has_value(); });
        const Server::Request request = *m_request;
        m_request.reset();
        return request;
    }

    const std::atomic<bool> &stop() const { return m_stop; }

private:
    void read()
    {
        for (;;) {
            Server::Message message;
            if (!receive(&message, sizeof message))
                endNow();
            if (message == Server::Message::Stop) {
                m_stop = true;
                continue;
            }
            Server::Request request;
            if (message != Server::Message::Render || !receive(&request, sizeof request))
                endNow();
            std::lock_guard<std::mutex> lock(m_mutex);
            // A stop that came after the rendering it was for ended is for no one.
            m_stop = false;
            m_request = request;
            m_requested.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_requested;
    std::optional<Server::Request> m_request; // under m_mutex
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
};

class Renderer final
{
public:
    explicit Renderer(bool wide)
        : m_wide(wide)
        , m_document(std::make_unique<GooString>("/proc/self/fd/" + std::to_string(Server::documentFd)))
    {
    }

    Server::Reply render(const Server::Request &request, const std::atomic<bool> &stop)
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
        if (deadline.hasExpired())
            return told(Server::Outcome::TimedOut);
        if (stop)
            return told(Server::Outcome::Stopped);
        SplashBitmap &bitmap = *device.getBitmap();
        if (!writePixels(bitmap))
            return told(Server::Outcome::Failed);
        Server::Reply rendered = told(Server::Outcome::Rendered);
        rendered.width = bitmap.getWidth();
        rendered.height = bitmap.getHeight();
        rendered.bytesPerLine = bitmap.getRowSize();
        return rendered;
    }

private:
    // Made at the first rendering, and kept: it keeps the fonts it loaded for the renderings after.
    SplashOutputDev &outputDevice()
    {
        if (!m_device) {
            SplashColor white = {255, 255, 255};
            m_device = std::make_unique<SplashOutputDev>(m_wide ? splashModeXBGR8 : splashModeRGB8, m_wide ? 4 : 1,
                                                         false, white, true, splashThinLineDefault, false);
            m_device->startDoc(&m_document);
        }
        return *m_device;
    }

    const bool m_wide;
    PDFDoc m_document;
    std::unique_ptr<SplashOutputDev> m_device;
};
} // namespace

int VqPdfRenderServer::exec(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    limitAddressSpace(std::strtoull(argv[3], nullptr, 10));
    VqPopplerParameters::ensure(QString::fromLocal8Bit(argv[1]));
    Renderer renderer(std::strcmp(argv[2], "wide") == 0);
    Channel channel;
    for (;;) {
        const Request request = channel.next();
        send(told(Outcome::Started));
        Reply reply;
        try {
            reply = renderer.render(request, channel.stop());
        } catch (...) {
            // poppler's state is not to be trusted after a throw: a fresh process takes the next rendering.
            send(told(Outcome::Failed));
            endNow();
        }
        send(reply);
    }
}
