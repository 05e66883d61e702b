#pragma once

#include "platform/async-socket/AsyncSocketDelegate.h"
#include "platform/async-socket/AsyncSocketError.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
class AsyncSocket;
}
class MMIProcessNotification;

// How a link ended, as the transport reports it: an empty domain and the stop code.
struct MMIProcessStopError
{
    QString domain;
    qint64 code = 0;
};

class MMIProcessNotificationDelegate
{
public:
    virtual ~MMIProcessNotificationDelegate();
    // One unscrambled message body; the receiver may use it in place.
    virtual void iprocessNotificationDidRecvData(MMIProcessNotification *notification, QByteArray &data);
    virtual void iprocessNotificationDidStopped(MMIProcessNotification *notification, const MMIProcessStopError &error);
};

// Owns the sockets of one end of the capture channel: connects (client role) or accepts (server
// role), retries on the next port when refused, scrambles what it sends and unscrambles what it
// receives. Received messages and the end of the link reach the delegate on the socket's queue.
// Destroying it waits for every callback still running; so never destroy it from its delegate.
class MMIProcessNotification : public platform::AsyncSocketDelegate
{
public:
    enum StopCode : qint64 {
        StopRequested = -2,
        ConnectionLost = -4,
        StartFailed = -8,
        ConnectionRefused = -16,
        HostFallback = -32
    };

    // The longest message received, terminator included; a peer that sends more without a
    // terminator is cut off. The capture server's longest is a block of at most 1 MiB of sound;
    // the rest is room for a server that passes larger blocks on.
    static constexpr qint64 LargestMessage = 16 * 1024 * 1024;

    explicit MMIProcessNotification(MMIProcessNotificationDelegate *delegate);
    ~MMIProcessNotification() override;

    // 0: server role; anything else: client role.
    void startNotification(qint64 type);
    void stopNotification();
    bool sendNotification(const QByteArray &data);
    bool isActivated() const;
    void stopNotificationWithErrorCode(qint64 code);
    static QByteArray EndTagData();
    void processReadData(QByteArray &data);
    void releaseServerSocket();
    void releaseClientSocket();
    void freeResources();

    // The key of position i is the low eight bits of i + the channel's constant; its own inverse.
    static void scramble(char *data, int size);
    // The host every transport of the process connects to or accepts on.
    static QString host();

    quint16 socketPort() const;
    void setSocketPort(quint16 port);
    quint64 retryConnectTimes() const;
    quint64 currentConnectTimes() const;
    bool persistentServer() const;
    void setPersistentServer(bool on);
    platform::AsyncSocketError socketError() const;

private:
    void socketDidConnect(platform::AsyncSocket *socket, const QString &host, quint16 port) override;
    void socketDidAccept(platform::AsyncSocket *socket, std::unique_ptr<platform::AsyncSocket> newSocket) override;
    void socketDidRead(platform::AsyncSocket *socket, QByteArray &data) override;
    void socketDidDisconnect(platform::AsyncSocket *socket, const platform::AsyncSocketError *error) override;

    std::shared_ptr<platform::AsyncSocket> currentSocket(const platform::AsyncSocket *socket) const;
    void releaseSocket(std::shared_ptr<platform::AsyncSocket> &slot);

    // Counts a socket callback while it runs. A callback that ends the link gives up its socket
    // and goes on using this object, out of reach of the waits of releaseSocket.
    class CallbackScope;
    std::mutex m_callbackLock;
    std::condition_variable m_callbacksDone;
    int m_runningCallbacks = 0;

    // Guards the fields below. Never held while a socket is waited for: socket callbacks take it.
    mutable std::recursive_mutex m_lock;
    std::shared_ptr<platform::AsyncSocket> m_serverSocket;
    std::shared_ptr<platform::AsyncSocket> m_clientSocket;
    qint64 m_type = 0;
    MMIProcessNotificationDelegate *m_delegate = nullptr;
    quint16 m_socketPort = 12561;
    quint64 m_retryConnectTimes = 3;
    quint64 m_currentConnectTimes = 0;
    platform::AsyncSocketError m_socketError;
    bool m_persistentServer = false;
    // Set by the destructor: no socket is made or kept from then on.
    bool m_closing = false;
};
