/*
 * Gives every delegate callback an empty body, so a subclass overrides only the events it needs;
 * an accepted socket handed to the default socketDidAccept is destroyed on return, which closes
 * that connection.
 */
#include "platform/async-socket/AsyncSocketDelegate.h"

#include "platform/async-socket/AsyncSocket.h"

namespace platform {

AsyncSocketDelegate::~AsyncSocketDelegate() = default;

void AsyncSocketDelegate::socketDidConnect(AsyncSocket *, const QString &, quint16) {}

void AsyncSocketDelegate::socketDidAccept(AsyncSocket *, std::unique_ptr<AsyncSocket>) {}

void AsyncSocketDelegate::socketDidRead(AsyncSocket *, QByteArray &) {}

void AsyncSocketDelegate::socketDidWrite(AsyncSocket *) {}

void AsyncSocketDelegate::socketDidDisconnect(AsyncSocket *, const AsyncSocketError *) {}

} // namespace platform
