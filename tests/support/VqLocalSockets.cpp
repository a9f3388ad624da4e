/*
 * Makes Unix domain sockets with plain system calls, for a path first turned into a socket
 * address.
 */
#include "support/VqLocalSockets.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
std::optional<sockaddr_un> addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // An equal length is refused too, which leaves room for the terminating zero from the
    // initialisation: a 108-byte sun_path takes 107 bytes at most.
    if (size_t(encoded.size()) >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}
} // namespace

bool VqLocalSockets::makeDeadSocketFile(const QString &path)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof(*address)) == 0;
    // Closing leaves the file that bind() made. A path that already exists makes bind() fail, so
    // the result is false.
    if (fd >= 0)
        ::close(fd);
    return bound;
}

int VqLocalSockets::connectTo(const QString &path, int timeoutMs)
{
    const std::optional<sockaddr_un> address = addressOf(path);
    const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    // A blocking connect to a full backlog waits as long as the send timeout allows.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // The timeout has to be set before connecting to have an effect; 1500 ms becomes 1 s and
    // 500000 us.
    if (fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout)) == 0
        && ::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof(*address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}
