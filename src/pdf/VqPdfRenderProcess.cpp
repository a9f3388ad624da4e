#include "pdf/VqPdfRenderProcess.h"

#include "pdf/VqProcessorTimeAllowance.h"
#include "pdf/VqPdfRenderReaper.h"
#include "pdf/XPDFRenderer.h"

#include "foundation/VqLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

extern char **environ;

namespace {
using Server = VqPdfRenderServer;

// How often a wait for the process looks at its stop flag and its processor time.
constexpr int stopCheckMs = 20;

std::atomic<qint64> memoryBudget{qint64(1) << 30};

QMutex programMutex;
QByteArray programOverride; // under programMutex

// The render program lies beside the library this code is part of, unless set.
QByteArray programPath()
{
    static const QByteArray besideLibrary = [] {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void *>(&VqPdfRenderProcess::memoryBudgetBytes), &self) || !self.dli_fname)
            return QByteArray();
        return QFile::encodeName(QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + QLatin1Char('/')
                                 + QLatin1String(Server::programName));
    }();
    QMutexLocker lock(&programMutex);
    return programOverride.isEmpty() ? besideLibrary : programOverride;
}

// A copy of fd above the ones the process is given, so that no one of them
// is overwritten before it is passed on.
int raised(int fd)
{
    return fcntl(fd, F_DUPFD_CLOEXEC, 10);
}

void closeIfOpen(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// What a QImage of pixels mapped from a memory file frees.
struct Mapping
{
    void *address;
    size_t bytes;
};

void unmap(void *mapping)
{
    const std::unique_ptr<Mapping> owned(static_cast<Mapping *>(mapping));
    munmap(owned->address, owned->bytes);
}
} // namespace

VqPdfRenderProcess::VqPdfRenderProcess(int documentFd, QImage::Format format)
    : m_documentFd(documentFd)
    , m_format(format)
    , m_reaper(VqPdfRenderReaper::shared())
{
}

VqPdfRenderProcess::~VqPdfRenderProcess()
{
    resume();
    end();
}

VqPdfRenderProcess::Result VqPdfRenderProcess::render(const Server::Request &request, const QSize &size,
                                                      const std::atomic<bool> *stop)
{
    resume();
    // Each rendering's own: the image mapped from it stays as it is while the process renders on.
    int pixels = memfd_create("veltro-pdf-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const auto closePixels = qScopeGuard([&pixels] { closeIfOpen(&pixels); });
    if (pixels < 0)
        return {Outcome::MemoryShort, QImage()};
    // A process that ended between renderings (memory ran short) is started
    // again, and given the processor time it takes to start and open its
    // document before the rendering's.
    qint64 allowanceMs = qint64(request.timeLimitMs) + graceMs;
    if (!send(Server::Message::Render, &request, pixels)) {
        end();
        if (!start() || !send(Server::Message::Render, &request, pixels)) {
            end();
            return {};
        }
        allowanceMs += startMs;
    }
    bool ended = false;
    const std::optional<Server::Reply> reply = receive(allowanceMs, stop, &ended);
    if (!reply) {
        end();
        return {ended ? Outcome::Failed : Outcome::Unfinished, QImage()};
    }
    Result result;
    switch (reply->outcome) {
    case Server::Outcome::Rendered:
        result.outcome = accepted(*reply, pixels, size, &result.image);
        break;
    case Server::Outcome::TimedOut:
        result.outcome = Outcome::TimedOut;
        break;
    case Server::Outcome::Stopped:
        result.outcome = Outcome::Stopped;
        break;
    case Server::Outcome::NotOpened:
        result.outcome = Outcome::NotOpened;
        break;
    case Server::Outcome::Failed:
        // The process ends after a failure.
        result.outcome = Outcome::Failed;
        break;
    }
    // A process that answers what it was not asked is not asked again.
    if (result.outcome == Outcome::Failed || result.outcome == Outcome::WrongAnswer)
        end();
    else
        rest();
    return result;
}

VqPdfRenderProcess::Outcome VqPdfRenderProcess::accepted(const Server::Reply &reply, int pixels, const QSize &size,
                                                         QImage *image) const
{
    // poppler draws on a single pixel a page whose bitmap it could not allocate.
    if (reply.width == 1 && reply.height == 1 && size != QSize(1, 1))
        return Outcome::MemoryShort;
    const qint64 bytesPerLine = qint64(size.width()) * (m_format == QImage::Format_RGB32 ? 4 : 3);
    const qint64 bytes = bytesPerLine * size.height();
    struct stat file = {};
    // Sealed before its size is read: the process can neither shrink the
    // file under the mapping nor change the pixels once they are taken.
    if (QSize(reply.width, reply.height) != size || reply.bytesPerLine != bytesPerLine
        || fcntl(pixels, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0
        || fstat(pixels, &file) != 0 || file.st_size < bytes)
        return Outcome::WrongAnswer;
    // Mapped, not copied; its pages read in at once rather than one fault at a time as the image is drawn.
    void *address = mmap(nullptr, size_t(bytes), PROT_READ, MAP_SHARED | MAP_POPULATE, pixels, 0);
    if (address == MAP_FAILED)
        return Outcome::MemoryShort;
    auto mapping = std::make_unique<Mapping>(Mapping{address, size_t(bytes)});
    // Read-only: a painter that writes into the image copies it first.
    *image = QImage(static_cast<const uchar *>(address), size.width(), size.height(), bytesPerLine, m_format, unmap,
                    mapping.get());
    if (image->isNull()) {
        munmap(address, size_t(bytes));
        return Outcome::MemoryShort;
    }
    mapping.release(); // the image's now
    return Outcome::Rendered;
}

bool VqPdfRenderProcess::start()
{
    const QByteArray program = programPath();
    int sockets[2];
    if (program.isEmpty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    m_channel = sockets[0];
    int given[] = {raised(sockets[1]), raised(m_documentFd)};
    close(sockets[1]);
    const QByteArray fonts = QFile::encodeName(XPDFRenderer::baseFontsFolder());
    const QByteArray pixelFormat = m_format == QImage::Format_RGB32 ? "wide" : "narrow";
    const QByteArray budget = QByteArray::number(memoryBudget.load());
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(fonts.constData()),
                         const_cast<char *>(pixelFormat.constData()), const_cast<char *>(budget.constData()), nullptr};
    const bool allGiven = std::all_of(std::begin(given), std::end(given), [](int fd) { return fd >= 0; });
    bool started = false;
    posix_spawn_file_actions_t actions;
    if (allGiven && posix_spawn_file_actions_init(&actions) == 0) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, given[0], Server::channelFd);
        posix_spawn_file_actions_adddup2(&actions, given[1], Server::documentFd);
        started = posix_spawn(&m_pid, program.constData(), &actions, nullptr, arguments, environ) == 0
               && clock_getcpuclockid(m_pid, &m_processorClock) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int &fd : given)
        closeIfOpen(&fd);
    if (!started) {
        m_pid = 0;
        end();
        qCWarning(lcPdf).noquote() << QStringLiteral("The PDF render program %1 could not be started")
                                          .arg(QFile::decodeName(program));
    }
    return started;
}

qint64 VqPdfRenderProcess::memoryBudgetBytes()
{
    return memoryBudget.load();
}

void VqPdfRenderProcess::setMemoryBudgetBytes(qint64 bytes)
{
    memoryBudget = bytes;
}

void VqPdfRenderProcess::setProgramPath(const QString &path)
{
    QMutexLocker lock(&programMutex);
    programOverride = QFile::encodeName(path);
}

void VqPdfRenderProcess::end()
{
    VqPdfRenderReaper::end({m_pid, m_channel});
    m_pid = 0;
    m_channel = -1;
    m_partial.clear();
}

void VqPdfRenderProcess::resume()
{
    if (m_restKey == 0)
        return;
    const std::optional<VqPdfRenderReaper::Process> process = m_reaper->reclaim(std::exchange(m_restKey, 0));
    m_pid = process ? process->pid : 0;
    m_channel = process ? process->channel : -1;
}

void VqPdfRenderProcess::rest()
{
    if (m_pid <= 0)
        return;
    m_restKey = m_reaper->hold({m_pid, m_channel});
    m_pid = 0;
    m_channel = -1;
}

bool VqPdfRenderProcess::send(Server::Message message, const Server::Request *request, int fd)
{
    if (m_channel < 0)
        return false;
    QByteArray bytes(1, char(message));
    if (request)
        bytes.append(reinterpret_cast<const char *>(request), sizeof *request);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    for (qsizetype sent = 0; sent < bytes.size();) {
        iovec part{bytes.data() + sent, size_t(bytes.size() - sent)};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        // The file goes with the message's first byte.
        if (fd >= 0 && sent == 0) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr *file = CMSG_FIRSTHDR(&header);
            file->cmsg_level = SOL_SOCKET;
            file->cmsg_type = SCM_RIGHTS;
            file->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(file), &fd, sizeof fd);
        }
        const ssize_t n = sendmsg(m_channel, &header, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<Server::Reply> VqPdfRenderProcess::receive(qint64 allowanceMs, const std::atomic<bool> *stop,
                                                         bool *ended)
{
    bool stopSent = false;
    // Counted in the processor time the process gets: on a busy machine a
    // rendering may wait long for it, and a stop for poppler's next abort check.
    VqProcessorTimeAllowance allowance(m_processorClock, allowanceMs);
    std::optional<VqProcessorTimeAllowance> grace; // once a stop was sent
    while (m_partial.size() < qsizetype(sizeof(Server::Reply))) {
        if (!stopSent && stop && stop->load()) {
            stopSent = true;
            if (!send(Server::Message::Stop)) {
                *ended = true;
                return std::nullopt;
            }
            grace.emplace(m_processorClock, graceMs);
        }
        if (allowance.isSpent() || (grace && grace->isSpent()))
            return std::nullopt;
        pollfd channel{m_channel, POLLIN, 0};
        const int ready = poll(&channel, 1, stopCheckMs);
        if (ready < 0 && errno != EINTR) {
            *ended = true;
            return std::nullopt;
        }
        if (ready <= 0)
            continue;
        char buffer[sizeof(Server::Reply)];
        const ssize_t n = recv(m_channel, buffer, sizeof buffer - size_t(m_partial.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *ended = true;
            return std::nullopt;
        }
        m_partial.append(buffer, n);
    }
    Server::Reply reply;
    std::copy_n(m_partial.constData(), sizeof reply, reinterpret_cast<char *>(&reply));
    m_partial.clear();
    return reply;
}
