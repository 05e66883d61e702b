#pragma once

#include <QDir>
#include <QHostAddress>
#include <QLockFile>
#include <QTcpServer>
#include <memory>

// The channel's ports and the capture server's process name belong to the whole machine: test
// runs of several checkouts on one machine take turns at them.
inline std::unique_ptr<QLockFile> lockChannelPorts()
{
    auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/sonavex-capture-channel.lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(120000))
        return nullptr;
    return lock;
}

// Whether another program holds one of the channel's ports (a capture server of a running
// recorder, say): a test that needs them then skips.
inline bool channelPortsFree()
{
    for (quint16 port = 13035; port <= 13038; ++port) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, port))
            return false;
    }
    return true;
}
