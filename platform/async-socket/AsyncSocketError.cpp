/*
 * Each predicate tests the domain and the code together, because a socket-domain code and an errno
 * value can share a number; toString yields, for example, "socket 7: Socket closed by remote
 * peer".
 */
#include "platform/async-socket/AsyncSocketError.h"

#include <cerrno>

namespace platform {

bool AsyncSocketError::isConnectionRefused() const
{
    return domain == PosixDomain && code == ECONNREFUSED;
}

bool AsyncSocketError::isClosedByPeer() const
{
    return domain == SocketDomain && code == ClosedByPeer;
}

bool AsyncSocketError::isHostNotFound() const
{
    return domain == SocketDomain && code == HostNotFound;
}

QString AsyncSocketError::toString() const
{
    return QStringLiteral("%1 %2: %3")
        .arg(domain == PosixDomain ? QStringLiteral("posix") : QStringLiteral("socket"))
        .arg(code)
        .arg(description);
}

} // namespace platform
