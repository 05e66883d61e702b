#pragma once

#include <QDir>
#include <QLockFile>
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
