#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace platform {

// The channel behind one instance name. The first process that asks holds the
// name and receives messages; every later one is a client and sends them.
// The lock and the socket live in the user's private runtime folder and the
// socket admits only the same user.
//
// A message is one data-stream byte block (32-bit big-endian length, then the
// UTF-8 text); the receiver answers "ack" before reporting it.
class SingleInstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceChannel(const QString& name, QObject* parent = nullptr);
    ~SingleInstanceChannel() override;

    QString name() const { return m_name; }

    // False for the process that holds the name (it listens from the first
    // call on); true when another running process holds it.
    bool isClient();

    // Sends to whoever listens on `name`: connects (waiting half the time-out,
    // a second attempt after 250 ms), writes the block and waits up to the
    // time-out for it to leave and for the answer. True only for "ack".
    static bool sendMessage(const QString& name, const QString& message, int timeout);

    // Where the socket of `name` lives: the name itself when it is an absolute
    // path, else inside the user's runtime folder.
    static QString socketPath(const QString& name);

    // Messages longer than this are refused: no peer sends such a thing.
    static constexpr int kMaxMessageBytes = 1 << 20;

signals:
    void messageReceived(const QString& message);

private:
    void acceptConnections();
    void readFrom(QLocalSocket* socket);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_decided = false;
    bool m_client = false;
    QHash<QLocalSocket*, QByteArray> m_pending;
};

} // namespace platform
