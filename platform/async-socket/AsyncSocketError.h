#pragma once

#include <QString>

namespace platform {

// Why a socket was disconnected. Errors of the operating system keep their errno value in the
// POSIX domain; conditions the socket layer detects itself are in the socket domain. Callers
// test the meaning through the predicates, never a number: errno values differ between systems.
struct AsyncSocketError
{
    enum Domain { PosixDomain, SocketDomain };
    enum SocketCode {
        BadConfig = 1,
        BadParam = 2,
        ConnectTimeout = 3,
        ReadMaxedOut = 6,
        ClosedByPeer = 7,
        OtherError = 8,
        HostNotFound = 9
    };

    Domain domain = SocketDomain;
    int code = 0;
    QString description;

    bool isConnectionRefused() const;
    bool isClosedByPeer() const;
    bool isHostNotFound() const;
    // "<domain> <code>: <description>", for log lines.
    QString toString() const;
};

} // namespace platform
