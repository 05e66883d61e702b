/*
 * Checks SingleInstanceChannel, where the first object built for a name holds a local socket and
 * later objects for that name act as clients that send text to it. sendMessage is given a timeout
 * and is called from a worker thread, so each send goes through sendWhileServing. Meanwhile the
 * main thread's event loop lets the holder accept the connection and emit messageReceived. Names
 * include the test's pid, so concurrent runs do not meet on one socket.
 */
#include "platform/single-instance/SingleInstanceChannel.h"

#include <QHostInfo>
#include <QLocalSocket>
#include <QtEndian>
#include <QtTest>

using platform::SingleInstanceChannel;

namespace {
// Runs `send` on a thread of its own while this thread's event loop serves.
bool sendWhileServing(const std::function<bool()>& send)
{
    bool result = false;
    // result is captured by reference and read only after the thread has finished.
    QThread* thread = QThread::create([&] { result = send(); });
    thread->start();
    // Pumping events instead of blocking in wait keeps the holder on this thread answering; a
    // plain wait would leave the sender unanswered until its timeout.
    while (!thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread->wait();
    delete thread;
    return result;
}

QString uniqueName(const char* what)
{
    return QString("sonavex-channel-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}
} // namespace

class TestSingleInstanceChannel : public QObject {
    Q_OBJECT
private slots:
    void firstHoldsLaterSend();
    void takesOverAfterACrashedHolder();
    void refusesOversizedMessages();
};

void TestSingleInstanceChannel::firstHoldsLaterSend()
{
    const QString name = uniqueName("hold");
    SingleInstanceChannel first(name);
    QVERIFY(!first.isClient());
    QVERIFY(!first.isClient()); // decided once
    SingleInstanceChannel second(name);
    QVERIFY(second.isClient());
    QSignalSpy received(&first, &SingleInstanceChannel::messageReceived);
    QVERIFY(sendWhileServing([&] { return SingleInstanceChannel::sendMessage(name, "hello", 2000); }));
    // Delivery can take more event-loop turns after the send returns, so the count is polled.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QString("hello"));
}

void TestSingleInstanceChannel::takesOverAfterACrashedHolder()
{
    // What a crashed holder leaves: a lock naming a process that is gone and
    // a socket file nobody listens on.
    const QString name = uniqueName("crashed");
    const QString path = SingleInstanceChannel::socketPath(name);
    QFile lock(path + "-lockfile");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // The lock names this host, so the channel has to judge the listed process itself.
    lock.write("2147483646\ngone\n" + QHostInfo::localHostName().toUtf8() + "\n");
    lock.close();
    QFile leftover(path);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    SingleInstanceChannel channel(name);
    // The stale lock and socket file are taken over, so this object becomes the holder rather than
    // a client.
    QVERIFY(!channel.isClient());
    QSignalSpy received(&channel, &SingleInstanceChannel::messageReceived);
    QVERIFY(sendWhileServing([&] { return SingleInstanceChannel::sendMessage(name, "again", 2000); }));
    QTRY_COMPARE(received.count(), 1);
}

void TestSingleInstanceChannel::refusesOversizedMessages()
{
    const QString name = uniqueName("big");
    SingleInstanceChannel channel(name);
    QVERIFY(!channel.isClient());
    QSignalSpy received(&channel, &SingleInstanceChannel::messageReceived);
    const bool answered = sendWhileServing([&] {
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceChannel::socketPath(name));
        // If no connection is made, the lambda returns true, so QVERIFY(!answered) fails the test
        // rather than letting it pass silently.
        if (!socket.waitForConnected(2000))
            return true;
        char header[4];
        // The big-endian four-byte length announces one byte over the limit and is followed by far
        // fewer bytes.
        qToBigEndian<quint32>(SingleInstanceChannel::kMaxMessageBytes + 1, header);
        socket.write(header, 4);
        socket.write(QByteArray(1000, 'x'));
        socket.waitForBytesWritten(2000);
        // Any reply counts as answered; the holder is expected to send nothing back and deliver
        // nothing.
        return socket.waitForReadyRead(1000) && socket.bytesAvailable() > 0;
    });
    QVERIFY(!answered);
    QCOMPARE(received.count(), 0);
    // The channel still serves well-formed messages.
    QVERIFY(sendWhileServing([&] { return SingleInstanceChannel::sendMessage(name, "small", 2000); }));
    QTRY_COMPARE(received.count(), 1);
}

QTEST_GUILESS_MAIN(TestSingleInstanceChannel)
#include "tst_SingleInstanceChannel.moc"
