#pragma once

#include "capture/channel/MMIPCSocket.h"

#include <memory>

class MMCaptureClientDelegate;

// The recorder's end of the capture channel: connects in the background and turns every
// received message into a call of the delegate. The peer is not trusted: every length and
// offset is checked against the received body, and what does not fit is dropped.
class MMCaptureClientController : public MMIPCSocketDelegate
{
public:
    static constexpr quint16 DefaultPort = 13035;

    // Port 0 means the default port. Connecting starts at once.
    MMCaptureClientController(quint16 port, MMCaptureClientDelegate *delegate);
    // Ends the link; the delegate hears of it through CCDisconnected.
    ~MMCaptureClientController() override;

    // Always true: a failed connection shows only as CCDisconnected.
    bool isConnected() const;

    void ipcSocketDidRecvData(const char *data, int dataSize) override;
    void ipcSocketDisconnected() override;

private:
    MMCaptureClientDelegate *m_delegate;
    std::unique_ptr<MMIPCSocket> m_socket;
};
