#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QLockFile>
#include <QTcpServer>
#include <QtTest/QtTest>
#include <memory>
#include <unistd.h>

// The channel's ports and the capture server's process name belong to the whole machine: test
// runs of several checkouts on one machine take turns at them. A test in network and process
// namespaces of its own (cmake/run-test.sh) has both to itself: its lock is named after its
// network, and a lock of that name is a leftover of a network gone before (the kernel gives a
// new network the number of an old one).
inline std::unique_ptr<QLockFile> lockChannelPorts()
{
    QString path = QDir::tempPath() + QStringLiteral("/sonavex-capture-channel.lock");
    char network[64] = {};
    if (qEnvironmentVariableIsSet("SONAVEX_PRIVATE_NETWORK")
        && ::readlink("/proc/self/ns/net", network, sizeof network - 1) > 0) {
        path = QDir::tempPath() + QStringLiteral("/sonavex-capture-channel-%1.lock").arg(QString::fromLatin1(network));
        QFile::remove(path);
    }
    auto lock = std::make_unique<QLockFile>(path);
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

// Takes the channel's ports into `lock` for the calling test function, which skips when another
// program holds one of them.
#define TAKE_CHANNEL_PORTS(lock)                                                                   \
    do {                                                                                           \
        lock = lockChannelPorts();                                                                 \
        QVERIFY(lock);                                                                             \
        if (!channelPortsFree())                                                                   \
            QSKIP("ports 13035 to 13038 are in use on this machine");                              \
    } while (false)
