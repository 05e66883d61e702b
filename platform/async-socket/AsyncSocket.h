#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace platform {

class AsyncSocketDelegate;

// A TCP socket whose events reach its delegate on a serial callback queue of its own. Every
// operation may be called from any thread, the delegate's callbacks included. Once setDelegate
// or the destructor has returned, the old delegate is never called again.
class AsyncSocket
{
public:
    AsyncSocket(AsyncSocketDelegate *delegate, const QString &queueName);
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket &) = delete;
    AsyncSocket &operator=(const AsyncSocket &) = delete;

    void setDelegate(AsyncSocketDelegate *delegate);
    QString queueName() const;

    // Starts connecting; false (with the reason) when the socket is busy or the arguments are
    // unusable. A connect that does not complete within the time-out ends in a disconnect with
    // the socket-domain code ConnectTimeout. IPv4 addresses of the host are preferred.
    bool connectToHost(const QString &host, quint16 port, double timeoutSeconds, QString *error);
    // Binds and listens on the interface's address at once, then accepts in the background.
    bool acceptOnInterface(const QString &interfaceName, quint16 port, QString *error);
    // Queues a read that completes when the delimiter has arrived; no time-out. A peer that has
    // sent more than maxLength bytes (the delimiter included; 0: the library's own limit)
    // without it is cut off with the socket-domain code ReadMaxedOut.
    void readToData(const QByteArray &delimiter, qint64 maxLength = 0);
    // Queues a write of the whole buffer; no time-out. Writes go out in the order queued.
    void writeData(const QByteArray &data);
    // Closes at once; a connected or connecting socket reports the disconnect without an error.
    void disconnect();

    bool isConnected() const;
    quint16 connectedPort() const;
    quint16 localPort() const;
    // The user id that holds the other end of the connection on this machine; -1 when it is
    // not connected, not on the loopback interface or cannot be told.
    qint64 peerUser() const;

    struct Impl;

private:
    explicit AsyncSocket(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> d;
};

} // namespace platform
