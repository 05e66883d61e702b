/*
 * Wraps one MMIProcessNotification, created on the first start, and passes its received messages
 * and stops to either a callback object or a delegate. Each constructor sets only one of the two.
 * The Server type maps to the transport's server role (0), and every other type maps to the client
 * role (1), on the port given at construction.
 */
#include "capture/channel/MMIPCSocket.h"

MMIPCSocketDelegate::~MMIPCSocketDelegate() = default;

// Default handlers ignore the event, so a delegate overrides only what it needs.
void MMIPCSocketDelegate::ipcSocketDidRecvData(const char *, int) {}

void MMIPCSocketDelegate::ipcSocketDisconnected() {}

MMIPCSocketObject::~MMIPCSocketObject() = default;

MMIPCSocket::MMIPCSocket(qint64 type, quint16 port, MMIPCSocketDelegate *delegate)
    : m_type(type), m_delegate(delegate), m_port(port)
{
}

MMIPCSocket::MMIPCSocket(qint64 type, quint16 port, MMIPCSocketObject *object)
    : m_type(type), m_object(object), m_port(port)
{
}

MMIPCSocket::~MMIPCSocket()
{
    // Ending the transport stops the link, which still reaches the receiver.
    m_notification.reset();
}

bool MMIPCSocket::start()
{
    // The transport is built only once, so a later start does not restart one that has stopped.
    if (!m_notification) {
        m_notification = std::make_unique<MMIProcessNotification>(this);
        m_notification->setSocketPort(m_port);
        // The server keeps listening after a link ends, ready for the next peer.
        m_notification->setPersistentServer(true);
        m_notification->startNotification(m_type == Server ? 0 : 1);
    }
    // Always true: a start that fails reaches the receiver later, as a stop.
    return true;
}

void MMIPCSocket::stop()
{
    if (m_notification)
        m_notification->stopNotification();
}

bool MMIPCSocket::sendData(const char *data, int dataSize)
{
    // Refused before start, for null data and for negative sizes.
    if (!m_notification || !data || dataSize < 0)
        return false;
    return m_notification->sendNotification(QByteArray(data, dataSize));
}

bool MMIPCSocket::isConnected() const
{
    // True once the transport's client slot is connected; in the server role that means a peer has
    // been accepted.
    return m_notification && m_notification->isActivated();
}

MMIProcessNotification *MMIPCSocket::ipcsNotification() const
{
    return m_notification.get();
}

qint64 MMIPCSocket::ipcsType() const
{
    return m_type;
}

MMIPCSocketDelegate *MMIPCSocket::ipcsDelegate() const
{
    return m_delegate;
}

MMIPCSocketObject *MMIPCSocket::ipcsObject() const
{
    return m_object;
}

quint16 MMIPCSocket::ipcsPort() const
{
    return m_port;
}

void MMIPCSocket::iprocessNotificationDidRecvData(MMIProcessNotification *, QByteArray &data)
{
    // The callback object takes precedence over the delegate.
    if (m_object)
        m_object->receive(data.constData(), data.size());
    else if (m_delegate)
        m_delegate->ipcSocketDidRecvData(data.constData(), data.size());
}

void MMIPCSocket::iprocessNotificationDidStopped(MMIProcessNotification *, const MMIProcessStopError &)
{
    if (m_object)
        m_object->stopped();
    else if (m_delegate)
        m_delegate->ipcSocketDisconnected();
}
