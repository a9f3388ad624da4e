#include "pdf/VqPdfRenderProcess.h"

#include "pdf/VqProcessorTimeAllowance.h"
#include "pdf/VqPdfRenderReaper.h"
#include "pdf/XPDFRenderer.h"

#include "foundation/VqLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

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

// Lets go of the pixel file an image showed.
void releasePixelFile(void *held)
{
    delete static_cast<std::shared_ptr<void> *>(held);
}
} // namespace

// A memory file the process writes a rendering's pixels to, mapped read-only
// here. Sealed at its size before the process sees it, so no answer can shrink
// it under the mapping.
class VqPdfRenderProcess::PixelFile final
{
    Q_DISABLE_COPY_MOVE(PixelFile)
public:
    explicit PixelFile(qint64 bytes)
        : m_bytes(size_t(bytes))
        , m_fd(memfd_create("veltro-pdf-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING))
    {
        if (m_fd < 0 || ftruncate(m_fd, off_t(bytes)) != 0
            || fcntl(m_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
            return;
        m_address = mmap(nullptr, m_bytes, PROT_READ, MAP_SHARED, m_fd, 0);
        if (m_address == MAP_FAILED)
            m_address = nullptr;
    }

    ~PixelFile()
    {
        if (m_address)
            munmap(m_address, m_bytes);
        if (m_fd >= 0)
            close(m_fd);
    }

    bool isMapped() const { return m_address != nullptr; }
    size_t bytes() const { return m_bytes; }
    int fd() const { return m_fd; }
    const uchar *pixels() const { return static_cast<const uchar *>(m_address); }

private:
    const size_t m_bytes;
    const int m_fd;
    void *m_address = nullptr;
};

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
    std::shared_ptr<PixelFile> pixels = pixelFile(size);
    if (!pixels)
        return {Outcome::MemoryShort, QImage()};
    // A process that ended between renderings (memory ran short) is started again.
    if (!send(Server::Message::Render, &request, pixels->fd())) {
        end();
        if (!start() || !send(Server::Message::Render, &request, pixels->fd())) {
            end();
            return {};
        }
    }
    bool ended = false;
    const std::optional<Server::Reply> reply = receive(qint64(request.timeLimitMs) + graceMs, stop, &ended);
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
    case Server::Outcome::Ready:
    case Server::Outcome::Failed:
        // The process ends after a failure.
        result.outcome = Outcome::Failed;
        break;
    }
    // A process that answers what it was not asked is not asked again.
    if (result.outcome == Outcome::Failed || result.outcome == Outcome::WrongAnswer) {
        end();
    } else {
        m_spare = std::move(pixels);
        rest();
    }
    return result;
}

std::shared_ptr<VqPdfRenderProcess::PixelFile> VqPdfRenderProcess::pixelFile(const QSize &size)
{
    const qint64 bytes = bytesPerLine(size.width()) * size.height();
    // The last one again, unless its image is still shown: its pages are ready, which fresh ones are not.
    if (m_spare && m_spare.use_count() == 1 && m_spare->bytes() == size_t(bytes))
        return std::exchange(m_spare, nullptr);
    m_spare.reset();
    auto file = std::make_shared<PixelFile>(bytes);
    return file->isMapped() ? file : nullptr;
}

qint64 VqPdfRenderProcess::bytesPerLine(int width) const
{
    return qint64(width) * (m_format == QImage::Format_RGB32 ? 4 : 3);
}

VqPdfRenderProcess::Outcome VqPdfRenderProcess::accepted(const Server::Reply &reply,
                                                         const std::shared_ptr<PixelFile> &pixels, const QSize &size,
                                                         QImage *image) const
{
    // poppler draws on a single pixel a page whose bitmap it could not allocate.
    if (reply.width == 1 && reply.height == 1 && size != QSize(1, 1))
        return Outcome::MemoryShort;
    // The file holds that much: it was made for the size asked.
    if (QSize(reply.width, reply.height) != size || reply.bytesPerLine != bytesPerLine(size.width()))
        return Outcome::WrongAnswer;
    // Read-only, and not copied: a painter that would write into the image copies it first.
    auto held = std::make_unique<std::shared_ptr<void>>(pixels);
    *image = QImage(pixels->pixels(), size.width(), size.height(), reply.bytesPerLine, m_format, releasePixelFile,
                    held.get());
    if (image->isNull())
        return Outcome::MemoryShort;
    held.release(); // the image's now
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
        started = posix_spawn(&m_pid, program.constData(), &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    for (int &fd : given)
        closeIfOpen(&fd);
    if (!started) {
        m_pid = 0;
        end();
        qCWarning(lcPdf).noquote() << QStringLiteral("The PDF render program %1 could not be started")
                                          .arg(QFile::decodeName(program));
        return false;
    }
    // Its start is not counted in the time of its first rendering.
    bool ended = false;
    const std::optional<Server::Reply> ready = clock_getcpuclockid(m_pid, &m_processorClock) == 0
                                                   ? receive(startMs, nullptr, &ended)
                                                   : std::nullopt;
    if (!ready || ready->outcome != Server::Outcome::Ready) {
        end();
        return false;
    }
    return true;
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
    VqPdfRenderReaper::end(m_pid, m_channel);
    m_pid = 0;
    m_channel = -1;
    m_partial.clear();
    m_spare.reset();
}

void VqPdfRenderProcess::resume()
{
    if (m_restKey == 0)
        return;
    const std::optional<VqPdfRenderReaper::Process> process = m_reaper->reclaim(std::exchange(m_restKey, 0));
    m_pid = process ? process->pid : 0;
    m_channel = process ? process->channel : -1;
    m_spare = process ? std::static_pointer_cast<PixelFile>(process->spare) : nullptr;
}

void VqPdfRenderProcess::rest()
{
    if (m_pid <= 0)
        return;
    m_restKey = m_reaper->hold({m_pid, m_channel, std::move(m_spare)});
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
