#include "platform/socket-owner/SocketOwner.h"

#include <QList>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// An end as the table prints it: the address's bytes as one hex number of the machine's order,
// a colon, the port in hex.
QByteArray tableEnd(quint32 address, quint16 port)
{
    return QByteArray::number(address, 16).toUpper().rightJustified(8, '0') + ':'
        + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
}

QByteArray readTable()
{
    QByteArray text;
    const int fd = ::open("/proc/net/tcp", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, int(got));
    }
    ::close(fd);
    return text;
}

} // namespace

qint64 SocketOwner::ownerInTable(const QByteArray& table, quint32 peerAddress, quint16 peerPort, quint32 ownAddress,
                                 quint16 ownPort)
{
    const QByteArray peer = tableEnd(peerAddress, peerPort);
    const QByteArray own = tableEnd(ownAddress, ownPort);
    for (const QByteArray& line : table.split('\n')) {
        // sl, local, remote, state, queues, timer, retransmits, uid, ...
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields.at(1) != peer || fields.at(2) != own)
            continue;
        bool ok = false;
        const qint64 uid = fields.at(7).toLongLong(&ok);
        return ok ? uid : -1;
    }
    return -1;
}

qint64 SocketOwner::peerUser(int fd)
{
    sockaddr_in peer{};
    sockaddr_in own{};
    socklen_t peerLength = sizeof peer;
    socklen_t ownLength = sizeof own;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 || peer.sin_family != AF_INET
        || own.sin_family != AF_INET)
        return -1;
    // Only a peer on this machine has a row of its own in the table.
    if ((ntohl(peer.sin_addr.s_addr) >> 24) != 127)
        return -1;
    return ownerInTable(readTable(), peer.sin_addr.s_addr, ntohs(peer.sin_port), own.sin_addr.s_addr,
                        ntohs(own.sin_port));
}

bool SocketOwner::peerIsOwnUser(int fd)
{
    return peerUser(fd) == qint64(::geteuid());
}

} // namespace platform
