#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

// The user that holds the other end of a TCP connection on this machine, as the kernel's socket
// table (/proc/net/tcp) says: every local user can reach a loopback port, so a port alone says
// nothing about who answers on it.
class SocketOwner {
public:
    // The user id of the peer end of the connected IPv4 socket `fd`; -1 when the peer is not on
    // the loopback interface or its end is not in the table.
    static qint64 peerUser(int fd);
    // Whether that peer is the user this process runs as.
    static bool peerIsOwnUser(int fd);
    // The owner column of the row whose local end is `peer` and remote end is `own` (addresses in
    // network byte order, ports in host order) in the text of a socket table; -1 when none.
    static qint64 ownerInTable(const QByteArray& table, quint32 peerAddress, quint16 peerPort, quint32 ownAddress,
                               quint16 ownPort);
};

} // namespace platform
