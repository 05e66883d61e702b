/*
 * Wraps a single-instance channel under a socket name derived from the application identifier and
 * the user number, so each user gets a separate instance per identifier. The constructor fixes the
 * name and forwards the channel's messages as its own signal. sendMessage goes out only from a
 * process that is a client.
 */
#include "foundation/platform/QtLocalPeer.h"

#include "platform/single-instance/SingleInstanceChannel.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <unistd.h>

QtLocalPeer::QtLocalPeer(QObject* parent, const QString& appId)
    : QObject(parent)
    , m_id(appId)
{
    // m_id is passed by reference, so an empty identifier is stored as the application file path,
    // and applicationId then returns that path.
    m_socketName = checkSocketName(m_id, false);
    m_channel = new platform::SingleInstanceChannel(m_socketName, this);
    connect(m_channel, &platform::SingleInstanceChannel::messageReceived, this, &QtLocalPeer::messageReceived);
}

QtLocalPeer::~QtLocalPeer() = default;

bool QtLocalPeer::isClient()
{
    return m_channel->isClient();
}

bool QtLocalPeer::sendMessage(const QString& message, int timeout)
{
    // The first instance, which listens, has no one to send to and gets false.
    if (!isClient())
        return false;
    return sendMessageToSocket(m_socketName, message, timeout);
}

QString QtLocalPeer::checkSocketName(QString& id, bool isPath)
{
    if (id.isEmpty()) {
        id = QCoreApplication::applicationFilePath();
        isPath = true;
    }
    QString prefix = id;
    if (isPath) {
        id.replace(QLatin1Char('\\'), QLatin1Char('/'));
        prefix = id.section(QLatin1Char('/'), -1);
    }
    static const QRegularExpression notLetter(QStringLiteral("[^a-zA-Z]"));
    prefix.remove(notLetter);
    // Example: a path ending in My-App2 gives the prefix MyApp. The checksum still covers the
    // whole identifier, and a user number of 1000 ends the name in -3e8.
    prefix.truncate(6);
    const QByteArray bytes = id.toUtf8();
    const quint16 checksum = qChecksum(bytes.constData(), uint(bytes.size()));
    return QStringLiteral("qtsingleapp-") + prefix + QLatin1Char('-') + QString::number(checksum, 16)
         + QLatin1Char('-') + QString::number(::getuid(), 16);
}

bool QtLocalPeer::sendMessageToSocket(const QString& socketName, const QString& message, int timeout)
{
    return platform::SingleInstanceChannel::sendMessage(socketName, message, timeout);
}
