#include "platform/single-instance/SingleInstanceChannel.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace platform {

namespace {
const QByteArray kAck = QByteArrayLiteral("ack");
// A peer that connects and then sends nothing is dropped after this.
constexpr int kReceiveTimeoutMs = 5000;
} // namespace

SingleInstanceChannel::SingleInstanceChannel(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
}

SingleInstanceChannel::~SingleInstanceChannel() = default;

QString SingleInstanceChannel::socketPath(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    // Looked up once: without XDG_RUNTIME_DIR the answer is a private folder
    // made for us, and asking again would only warn again.
    static const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + QLatin1Char('/') + name;
}

bool SingleInstanceChannel::isClient()
{
    if (m_decided)
        return m_client;
    m_decided = true;
    const QString path = socketPath(m_name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The lock decides who holds the name; a lock left by a process that no
    // longer runs is taken over.
    m_lock = std::make_unique<QLockFile>(path + QStringLiteral("-lockfile"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_client = true;
        return true;
    }
    // We hold the name: a socket left behind by an earlier holder is ours to remove.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning("SingleInstanceChannel: cannot listen on %s: %s", qPrintable(path),
                 qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceChannel::acceptConnections);
    return false;
}

void SingleInstanceChannel::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void SingleInstanceChannel::readFrom(QLocalSocket* socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    QByteArray& buffer = it.value();
    buffer += socket->readAll();
    if (buffer.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // 0xFFFFFFFF is how a data stream writes a null block: an empty message.
    const qint64 expected = length == 0xFFFFFFFFu ? 0 : qint64(length);
    if (expected > kMaxMessageBytes) {
        m_pending.erase(it);
        socket->abort();
        return;
    }
    if (buffer.size() < 4 + expected)
        return;
    const QString message = QString::fromUtf8(buffer.constData() + 4, int(expected));
    m_pending.erase(it);
    socket->write(kAck);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(message);
}

bool SingleInstanceChannel::sendMessage(const QString& name, const QString& message, int timeout)
{
    if (name.isEmpty())
        return false;
    const QString path = socketPath(name);
    QLocalSocket socket;
    bool connected = false;
    for (int attempt = 0; attempt < 2 && !connected; ++attempt) {
        socket.connectToServer(path);
        connected = socket.waitForConnected(timeout / 2);
        if (!connected && attempt == 0)
            QThread::msleep(250);
    }
    if (!connected)
        return false;

    const QByteArray bytes = message.toUtf8();
    QDataStream stream(&socket);
    stream.writeBytes(bytes.constData(), uint(bytes.size()));
    if (!socket.waitForBytesWritten(timeout))
        return false;
    QByteArray answer;
    while (answer.size() < kAck.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeout))
            break;
        answer += socket.read(kAck.size() - answer.size());
    }
    return answer == kAck;
}

} // namespace platform
