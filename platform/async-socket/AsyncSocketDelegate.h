#pragma once

#include <QtGlobal>
#include <memory>

class QByteArray;
class QString;

namespace platform {

class AsyncSocket;
struct AsyncSocketError;

// Receives a socket's events, always on that socket's serial callback queue, one at a time.
// Every operation has an empty default: a delegate implements what it cares about.
class AsyncSocketDelegate
{
public:
    virtual ~AsyncSocketDelegate();

    virtual void socketDidConnect(AsyncSocket *socket, const QString &host, quint16 port);
    // A listening socket accepted a connection. The new socket has the same delegate and callback
    // queue; dropping it closes the connection.
    virtual void socketDidAccept(AsyncSocket *socket, std::unique_ptr<AsyncSocket> newSocket);
    // A read completed: the bytes up to and including the delimiter. The receiver may change them
    // in place; they are its own copy.
    virtual void socketDidRead(AsyncSocket *socket, QByteArray &data);
    virtual void socketDidWrite(AsyncSocket *socket);
    // The connection (or the attempt, or the listening) ended. No error: closed on our side.
    virtual void socketDidDisconnect(AsyncSocket *socket, const AsyncSocketError *error);
};

} // namespace platform
