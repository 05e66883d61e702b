#pragma once

#include "capture/channel/MMIProcessNotification.h"

#include <memory>

// Told of every received message body and of the end of the link.
class MMIPCSocketDelegate
{
public:
    virtual ~MMIPCSocketDelegate();
    virtual void ipcSocketDidRecvData(const char *data, int dataSize);
    virtual void ipcSocketDisconnected();
};

// The alternative receiver of an MMIPCSocket: used in place of the delegate when given.
class MMIPCSocketObject
{
public:
    virtual ~MMIPCSocketObject();
    virtual void receive(const char *data, int size) = 0;
    virtual void stopped() = 0;
};

// Chooses the role of one end of the channel, holds its port and forwards what the transport
// receives to a delegate or a callback object.
class MMIPCSocket : public MMIProcessNotificationDelegate
{
public:
    enum SocketType : qint64 { Server = 1, Client = 2 };

    MMIPCSocket(qint64 type, quint16 port, MMIPCSocketDelegate *delegate);
    MMIPCSocket(qint64 type, quint16 port, MMIPCSocketObject *object);
    ~MMIPCSocket() override;

    bool start();
    void stop();
    bool sendData(const char *data, int dataSize);
    bool isConnected() const;

    MMIProcessNotification *ipcsNotification() const;
    qint64 ipcsType() const;
    MMIPCSocketDelegate *ipcsDelegate() const;
    MMIPCSocketObject *ipcsObject() const;
    quint16 ipcsPort() const;

private:
    void iprocessNotificationDidRecvData(MMIProcessNotification *notification, QByteArray &data) override;
    void iprocessNotificationDidStopped(MMIProcessNotification *notification, const MMIProcessStopError &error) override;

    std::unique_ptr<MMIProcessNotification> m_notification;
    qint64 m_type;
    MMIPCSocketDelegate *m_delegate = nullptr;
    MMIPCSocketObject *m_object = nullptr;
    quint16 m_port;
};
