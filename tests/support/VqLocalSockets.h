#pragma once
#include <QString>

/// Local (Unix domain) sockets at the system level, for peers that Qt's
/// classes cannot play.
namespace VqLocalSockets {
/// Leaves a socket file at path whose server has ended: connecting is refused.
bool makeDeadSocketFile(const QString &path);
/// A descriptor connected to the socket at path, or -1. While the server's
/// backlog is full the connect waits, at most timeoutMs. The caller closes it.
int connectTo(const QString &path, int timeoutMs);
} // namespace VqLocalSockets
