#pragma once

#include <QObject>
#include <QString>

namespace platform {
class SingleInstanceChannel;
}

// The local-socket peer of a single-instance application: the first process
// with an identifier receives, later ones send to it.
class QtLocalPeer : public QObject {
    Q_OBJECT
public:
    // An empty identifier stands for the application file path.
    explicit QtLocalPeer(QObject* parent = nullptr, const QString& appId = QString());
    ~QtLocalPeer() override;

    bool isClient();
    bool sendMessage(const QString& message, int timeout);
    QString applicationId() const { return m_id; }
    QString socketName() const { return m_socketName; }

    // The socket name for an identifier: "qtsingleapp-", at most 6 ASCII
    // letters of it (of its last path section with `isPath`), "-", its
    // checksum and "-", the user number, both in lower-case hexadecimal. An
    // empty identifier becomes the application file path; with `isPath` the
    // backslashes of the identifier become "/". Both changes are made in the
    // caller's variable.
    static QString checkSocketName(QString& id, bool isPath);
    // Sends to whoever listens on that socket name; false for an empty name
    // or when no "ack" comes back in time.
    static bool sendMessageToSocket(const QString& socketName, const QString& message, int timeout);

signals:
    void messageReceived(const QString& message);

private:
    QString m_id;
    QString m_socketName;
    platform::SingleInstanceChannel* m_channel = nullptr;
};
