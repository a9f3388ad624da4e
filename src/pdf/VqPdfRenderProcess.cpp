#include "pdf/VqPdfRenderProcess.h"

#include "pdf/XPDFRenderer.h"

#include "foundation/VqLog.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {
using Server = VqPdfRenderServer;

// How often a wait for the process looks at its stop flag.
constexpr int stopCheckMs = 20;

std::atomic<qint64> memoryBudget{qint64(1) << 30};

// The render program lies beside the library this code is part of.
QByteArray programPath()
{
    static const QByteArray path = [] {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<void *>(&VqPdfRenderProcess::memoryBudgetBytes), &self) || !self.dli_fname)
            return QByteArray();
        return QFile::encodeName(QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath() + QLatin1Char('/')
                                 + QLatin1String(Server::programName));
    }();
    return path;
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
} // namespace

VqPdfRenderProcess::VqPdfRenderProcess(int documentFd, QImage::Format format)
    : m_documentFd(documentFd)
    , m_format(format)
{
}

VqPdfRenderProcess::~VqPdfRenderProcess()
{
    end();
}

VqPdfRenderProcess::Result VqPdfRenderProcess::render(const Server::Request &request, const std::atomic<bool> *stop)
{
    // A process that ended between renderings (memory ran short) is started again.
    if (!send(Server::Message::Render, &request)) {
        end();
        if (!start() || !send(Server::Message::Render, &request)) {
            end();
            return {};
        }
    }
    bool ended = false;
    // A stop is passed on at once; the grace runs once the process took the request.
    const std::optional<Server::Reply> started = receive(QDeadlineTimer(0), startMs, stop, false, &ended);
    if (!started || started->outcome != Server::Outcome::Started) {
        end();
        return {ended ? Outcome::Failed : Outcome::Unfinished, QImage()};
    }
    const std::optional<Server::Reply> reply
        = receive(QDeadlineTimer(request.timeLimitMs), graceMs, stop, true, &ended);
    if (!reply) {
        end();
        return {ended ? Outcome::Failed : Outcome::Unfinished, QImage()};
    }
    switch (reply->outcome) {
    case Server::Outcome::Rendered:
        return {Outcome::Rendered, pixels(*reply)};
    case Server::Outcome::TimedOut:
        return {Outcome::TimedOut, QImage()};
    case Server::Outcome::Stopped:
        return {Outcome::Stopped, QImage()};
    case Server::Outcome::NotOpened:
        return {Outcome::NotOpened, QImage()};
    case Server::Outcome::Started:
    case Server::Outcome::Failed:
        break;
    }
    // The process ends after a failure.
    end();
    return {};
}

bool VqPdfRenderProcess::start()
{
    const QByteArray program = programPath();
    int sockets[2];
    if (program.isEmpty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    m_channel = sockets[0];
    m_pixels = memfd_create("veltro-pdf-pixels", MFD_CLOEXEC);
    int given[] = {raised(sockets[1]), raised(m_pixels), raised(m_documentFd)};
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
        posix_spawn_file_actions_adddup2(&actions, given[1], Server::pixelsFd);
        posix_spawn_file_actions_adddup2(&actions, given[2], Server::documentFd);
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

void VqPdfRenderProcess::end()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }
    closeIfOpen(&m_channel);
    closeIfOpen(&m_pixels);
    m_partial.clear();
}

bool VqPdfRenderProcess::send(Server::Message message, const Server::Request *request)
{
    if (m_channel < 0)
        return false;
    QByteArray bytes(1, char(message));
    if (request)
        bytes.append(reinterpret_cast<const char *>(request), sizeof *request);
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(m_channel, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<Server::Reply> VqPdfRenderProcess::receive(QDeadlineTimer dueAt, int graceProcessorMs,
                                                         const std::atomic<bool> *stop, bool stopStartsGrace,
                                                         bool *ended)
{
    bool stopSent = false;
    qint64 graceFromCpuMs = -1; // the process's processor time when the grace began
    QDeadlineTimer graceEnd(QDeadlineTimer::Forever);
    while (m_partial.size() < qsizetype(sizeof(Server::Reply))) {
        if (!stopSent && stop && stop->load()) {
            stopSent = true;
            // poppler stops at its next abort check.
            if (!send(Server::Message::Stop)) {
                *ended = true;
                return std::nullopt;
            }
        }
        if (dueAt.hasExpired() || (stopStartsGrace && stopSent)) {
            // Counted in the processor time the process gets: on a busy machine a
            // rendering that stops at poppler's next abort check may wait long for it.
            if (graceFromCpuMs < 0) {
                graceFromCpuMs = processorMs();
                graceEnd = QDeadlineTimer(qint64(graceProcessorMs) * graceSpread);
            }
            if (processorMs() - graceFromCpuMs >= graceProcessorMs || graceEnd.hasExpired())
                return std::nullopt;
        }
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

qint64 VqPdfRenderProcess::processorMs() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::numeric_limits<qint64>::max();
    const QByteArray line = stat.readAll();
    // After the command's closing parenthesis: state is the first field, utime and stime the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::numeric_limits<qint64>::max();
    static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return (fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000 / ticksPerSecond;
}

QImage VqPdfRenderProcess::pixels(const Server::Reply &reply) const
{
    const size_t size = size_t(reply.bytesPerLine) * size_t(reply.height);
    if (reply.width <= 0 || reply.height <= 0 || reply.bytesPerLine <= 0)
        return QImage();
    auto *bytes = static_cast<uchar *>(std::malloc(size));
    if (!bytes)
        return QImage();
    for (size_t read = 0; read < size;) {
        const ssize_t n = pread(m_pixels, bytes + read, size - read, off_t(read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::free(bytes);
            return QImage();
        }
        read += size_t(n);
    }
    // poppler's XBGR8 bitmaps are QImage's 32-bit layout, the alpha byte opaque; its RGB8 ones are RGB888.
    return QImage(bytes, reply.width, reply.height, reply.bytesPerLine, m_format, std::free, bytes);
}
