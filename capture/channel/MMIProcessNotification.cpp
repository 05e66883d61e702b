#include "capture/channel/MMIProcessNotification.h"

#include "foundation/log/MMLog.h"
#include "platform/async-socket/AsyncSocket.h"

#include <QMutex>

#include <unistd.h>

using platform::AsyncSocket;
using platform::AsyncSocketError;

namespace {

// Shared with the capture server; obfuscation only, the peer is never trusted.
constexpr quint8 kScrambleConstant = 0x5A;
// Passed to connectToHost only, so it bounds the client role's connect attempt.
constexpr double kConnectTimeoutSeconds = 30.0;

// Guards the host shared by every instance in the process, so a fallback made on one socket's
// callback thread is seen by all of them.
QMutex hostMutex;
QString processHost = QStringLiteral("localhost");

void setProcessHost(const QString &host)
{
    QMutexLocker locker(&hostMutex);
    processHost = host;
}

} // namespace

class MMIProcessNotification::CallbackScope
{
public:
    explicit CallbackScope(MMIProcessNotification *owner)
        : m_owner(owner)
    {
        // Counted under the callback lock rather than m_lock, so the destructor can wait on it
        // while callbacks call into stopNotificationWithErrorCode.
        std::lock_guard<std::mutex> lock(m_owner->m_callbackLock);
        ++m_owner->m_runningCallbacks;
    }
    ~CallbackScope()
    {
        std::lock_guard<std::mutex> lock(m_owner->m_callbackLock);
        // Only the last running callback wakes the destructor's wait.
        if (--m_owner->m_runningCallbacks == 0)
            m_owner->m_callbacksDone.notify_all();
    }
    CallbackScope(const CallbackScope &) = delete;
    CallbackScope &operator=(const CallbackScope &) = delete;

private:
    MMIProcessNotification *m_owner;
};

MMIProcessNotificationDelegate::~MMIProcessNotificationDelegate() = default;

void MMIProcessNotificationDelegate::iprocessNotificationDidRecvData(MMIProcessNotification *, QByteArray &) {}

void MMIProcessNotificationDelegate::iprocessNotificationDidStopped(MMIProcessNotification *, const MMIProcessStopError &) {}

MMIProcessNotification::MMIProcessNotification(MMIProcessNotificationDelegate *delegate)
    : m_delegate(delegate)
{
    setProcessHost(QStringLiteral("localhost"));
}

MMIProcessNotification::~MMIProcessNotification()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Set first and under m_lock, so a retry started by a callback during the stop below
        // returns at once, and an accept arriving meanwhile is not kept.
        m_closing = true;
    }
    stopNotificationWithErrorCode(StopRequested);
    // A kept listening socket, or a connection it accepted while the stop ran.
    freeResources();
    // No socket calls in any more; callbacks that gave up their socket may still be running.
    std::unique_lock<std::mutex> callbacks(m_callbackLock);
    // The predicate also covers a count that reached zero before the wait began.
    m_callbacksDone.wait(callbacks, [this] { return m_runningCallbacks == 0; });
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_socketError = AsyncSocketError();
    m_currentConnectTimes = 0;
}

QString MMIProcessNotification::host()
{
    QMutexLocker locker(&hostMutex);
    return processHost;
}

void MMIProcessNotification::scramble(char *data, int size)
{
    // For example, byte 0 is XORed with the constant itself and byte 1 with the constant plus one;
    // only the low eight bits are kept, so the key repeats every 256 positions.
    for (int i = 0; i < size; ++i)
        data[i] = char(quint8(data[i]) ^ quint8(i + kScrambleConstant));
}

QByteArray MMIProcessNotification::EndTagData()
{
    return QByteArrayLiteral("END\r\n");
}

void MMIProcessNotification::startNotification(qint64 type)
{
    std::shared_ptr<AsyncSocket> socket;
    quint16 port;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_closing)
            return;
        m_type = type;
        // The port moves up by one for each refused attempt: with a base of 12561 and two refusals
        // so far, the third try uses 12563; the sum is cut to 16 bits.
        port = quint16(m_socketPort + m_currentConnectTimes);
        // Role 0 fills the server slot and any other value fills the client slot; an existing
        // socket is reused rather than rebuilt.
        std::shared_ptr<AsyncSocket> &slot = type != 0 ? m_clientSocket : m_serverSocket;
        if (!slot)
            slot = std::make_shared<AsyncSocket>(this, type != 0 ? QStringLiteral("_clientSocket")
                                                                 : QStringLiteral("_serverSocket"));
        socket = slot;
    }
    // A socket that is already connected is left as it is, so a repeated start does nothing.
    if (socket->isConnected())
        return;
    QString error;
    const bool started = type != 0 ? socket->connectToHost(host(), port, kConnectTimeoutSeconds, &error)
                                   : socket->acceptOnInterface(host(), port, &error);
    // Reported only if the socket is still in its slot; a callback may already have released it
    // and handled the end itself.
    if (!started && currentSocket(socket.get()))
        stopNotificationWithErrorCode(StartFailed);
}

void MMIProcessNotification::stopNotification()
{
    stopNotificationWithErrorCode(StopRequested);
}

bool MMIProcessNotification::sendNotification(const QByteArray &data)
{
    if (data.isNull())
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Both roles send on the client slot: in the server role it holds the accepted connection, so
    // nothing is sent before a peer is accepted.
    if (!m_clientSocket)
        return false;
    QByteArray message = data;
    // QByteArray copies share their buffer; detaching makes scramble write into a private copy
    // rather than the caller's bytes.
    message.detach();
    scramble(message.data(), message.size());
    // The terminator is appended after scrambling, so it goes out as plain bytes and the reader
    // can split messages on it.
    message.append(EndTagData());
    m_clientSocket->writeData(message);
    return true;
}

bool MMIProcessNotification::isActivated() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_clientSocket && m_clientSocket->isConnected();
}

void MMIProcessNotification::stopNotificationWithErrorCode(qint64 code)
{
    if (code == ConnectionRefused) {
        // Both sockets are dropped before retrying, so the next start builds a fresh socket for
        // the next port.
        freeResources();
        qint64 type;
        bool retry;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // With the default limit of 3, four attempts are made in all; after that, StartFailed
            // ends the link and tells the delegate.
            retry = m_currentConnectTimes < m_retryConnectTimes;
            if (retry)
                ++m_currentConnectTimes;
            type = m_type;
        }
        if (retry)
            startNotification(type);
        else
            stopNotificationWithErrorCode(StartFailed);
        return;
    }
    if (code == HostFallback) {
        freeResources();
        if (host() == QLatin1String("127.0.0.1")) {
            stopNotificationWithErrorCode(StartFailed);
            return;
        }
        setProcessHost(QStringLiteral("127.0.0.1"));
        qint64 type;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            type = m_type;
        }
        startNotification(type);
        return;
    }
    bool keepServer;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        keepServer = m_persistentServer;
    }
    // A persistent server keeps listening after the link ends, ready to accept the next peer.
    if (!keepServer)
        releaseServerSocket();
    releaseClientSocket();
    // Every stop that reaches this point tells the delegate, including requested stops and the one
    // run by the destructor.
    if (m_delegate)
        m_delegate->iprocessNotificationDidStopped(this, MMIProcessStopError{QString(), code});
}

void MMIProcessNotification::processReadData(QByteArray &data)
{
    const int terminator = EndTagData().size();
    // Only a read longer than the terminator loses it; the body is then unscrambled from index 0,
    // the same positions the sender keyed.
    if (data.size() > terminator)
        data.chop(terminator);
    scramble(data.data(), data.size());
    if (m_delegate)
        m_delegate->iprocessNotificationDidRecvData(this, data);
}

void MMIProcessNotification::releaseServerSocket()
{
    releaseSocket(m_serverSocket);
}

void MMIProcessNotification::releaseClientSocket()
{
    releaseSocket(m_clientSocket);
}

void MMIProcessNotification::releaseSocket(std::shared_ptr<AsyncSocket> &slot)
{
    std::shared_ptr<AsyncSocket> socket;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The slot is emptied under the lock, so currentSocket stops recognising this socket
        // before it is detached.
        socket.swap(slot);
    }
    // Outside the lock: detaching waits for a callback of the socket that may be taking it.
    if (socket) {
        socket->setDelegate(nullptr);
        socket->disconnect();
    }
}

void MMIProcessNotification::freeResources()
{
    releaseServerSocket();
    releaseClientSocket();
}

quint16 MMIProcessNotification::socketPort() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_socketPort;
}

void MMIProcessNotification::setSocketPort(quint16 port)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_socketPort = port;
}

quint64 MMIProcessNotification::retryConnectTimes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_retryConnectTimes;
}

quint64 MMIProcessNotification::currentConnectTimes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_currentConnectTimes;
}

bool MMIProcessNotification::persistentServer() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_persistentServer;
}

void MMIProcessNotification::setPersistentServer(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_persistentServer = on;
}

AsyncSocketError MMIProcessNotification::socketError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_socketError;
}

std::shared_ptr<AsyncSocket> MMIProcessNotification::currentSocket(const AsyncSocket *socket) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Lets a callback check that its socket is still in a slot; the returned shared pointer keeps
    // the socket alive while it is used.
    if (m_clientSocket.get() == socket)
        return m_clientSocket;
    if (m_serverSocket.get() == socket)
        return m_serverSocket;
    return nullptr;
}

void MMIProcessNotification::socketDidConnect(AsyncSocket *socket, const QString &, quint16 port)
{
    CallbackScope running(this);
    // Any local user can listen on the channel's ports: only a server of our own user is
    // trusted; another user's is passed over like a refused port.
    if (socket->peerUser() != qint64(::geteuid())) {
        MMLog("[CC]Port %d is held by another user's server", int(port));
        stopNotificationWithErrorCode(ConnectionRefused);
        return;
    }
    MMLog("[CC]Connect: %d", int(port));
    // Asks for one message: bytes up to the terminator, at most LargestMessage of them;
    // socketDidRead asks again after each message.
    socket->readToData(EndTagData(), LargestMessage);
}

void MMIProcessNotification::socketDidAccept(AsyncSocket *, std::unique_ptr<AsyncSocket> newSocket)
{
    CallbackScope running(this);
    // Another user's program is no peer of ours: it is closed as it goes out of scope.
    if (newSocket->peerUser() != qint64(::geteuid()))
        return;
    std::shared_ptr<AsyncSocket> kept;
    quint16 port;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // Only the first connection is served; later ones are closed as they go out of scope.
        if (!m_clientSocket && !m_closing) {
            m_clientSocket = std::move(newSocket);
            kept = m_clientSocket;
        }
        port = m_socketPort;
    }
    if (kept)
        kept->readToData(EndTagData(), LargestMessage);
    MMLog("[CC]Accept: %d", int(port));
}

void MMIProcessNotification::socketDidRead(AsyncSocket *socket, QByteArray &data)
{
    CallbackScope running(this);
    processReadData(data);
    // The receiver may have ended the link meanwhile, and with it this socket.
    if (std::shared_ptr<AsyncSocket> current = currentSocket(socket))
        current->readToData(EndTagData(), LargestMessage);
}

void MMIProcessNotification::socketDidDisconnect(AsyncSocket *, const AsyncSocketError *error)
{
    CallbackScope running(this);
    // A disconnect without an error is treated as a lost connection.
    if (!error) {
        stopNotificationWithErrorCode(ConnectionLost);
        return;
    }
    quint16 port;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_socketError = *error;
        port = m_socketPort;
    }
    // A close by the peer logs no text; other errors log their description.
    const QByteArray text = error->isClosedByPeer() ? QByteArray() : error->toString().toUtf8();
    MMLog("[CC]Disconnect: %d %s", int(port), text.constData());
    if (error->isConnectionRefused())
        stopNotificationWithErrorCode(ConnectionRefused);
    else if (error->isHostNotFound())
        stopNotificationWithErrorCode(HostFallback);
    else
        stopNotificationWithErrorCode(ConnectionLost);
}
