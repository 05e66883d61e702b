/*
 * Tests the capture IPC channel end to end over loopback TCP. It covers the scramble routine and
 * the terminator framing of MMIProcessNotification, message splitting and the length bound in
 * MMIPCSocket, the port retry sequence, passing over another user's server, stop reporting, the
 * server role, and close-on-exec on every socket. Helpers scramble and frame bodies the way a peer
 * must, and record delegate callbacks under a mutex, since the channel calls them from its own
 * thread. Each test drives a real QTcpServer or QTcpSocket as the peer and polls with QTRY_ macros
 * until the recorders show the expected callbacks.
 */
#include "capture/channel/MMIPCSocket.h"
#include "capture/channel/MMIProcessNotification.h"
#include "platform/async-socket/AsyncSocket.h"
#include "platform/async-socket/AsyncSocketDelegate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray scrambled(QByteArray body)
{
    // The argument is taken by value and then detached, so scrambling in place through data()
    // writes only to this copy and never to the caller's buffer or a shared literal.
    body.detach();
    MMIProcessNotification::scramble(body.data(), body.size());
    return body;
}

QByteArray framed(const QByteArray &body)
{
    // The wire form of one message: the scrambled body followed by the terminator in plain bytes.
    return scrambled(body) + "END\r\n";
}

// What an MMIPCSocket hands on, from whichever thread it does so.
class Receiver : public MMIPCSocketDelegate
{
public:
    void ipcSocketDidRecvData(const char *data, int size) override
    {
        QMutexLocker locker(&mutex);
        // Copies the bytes into an owned QByteArray, so the recorded list does not depend on the
        // caller's buffer after the call returns.
        bodies.append(QByteArray(data, size));
    }
    void ipcSocketDisconnected() override
    {
        QMutexLocker locker(&mutex);
        ++disconnects;
    }
    QList<QByteArray> received() const
    {
        // Returns a copy taken under the lock, so a QTRY_ poll on the test thread never reads the
        // list while a callback appends to it.
        QMutexLocker locker(&mutex);
        return bodies;
    }
    int disconnected() const
    {
        QMutexLocker locker(&mutex);
        return disconnects;
    }

private:
    // Mutable so the const getters can lock it.
    mutable QMutex mutex;
    QList<QByteArray> bodies;
    int disconnects = 0;
};

// The transport's own report of how the link ended.
class StopRecorder : public MMIProcessNotificationDelegate
{
public:
    void iprocessNotificationDidStopped(MMIProcessNotification *, const MMIProcessStopError &error) override
    {
        // Codes and domains are kept in call order. Tests compare whole lists, so a second,
        // unwanted stop report would also fail the check.
        QMutexLocker locker(&mutex);
        codes.append(error.code);
        domains.append(error.domain);
    }
    QList<qint64> stopCodes() const
    {
        QMutexLocker locker(&mutex);
        return codes;
    }
    QStringList stopDomains() const
    {
        QMutexLocker locker(&mutex);
        return domains;
    }

private:
    mutable QMutex mutex;
    QList<qint64> codes;
    QStringList domains;
};

// Takes its time over a lost link, as a receiver busy on the socket's queue would.
class SlowStopReceiver : public MMIProcessNotificationDelegate
{
public:
    void iprocessNotificationDidStopped(MMIProcessNotification *, const MMIProcessStopError &error) override
    {
        // Any stop other than ConnectionLost is ignored. entered is released first so the test
        // knows the callback is running, then the thread sleeps 200 ms before setting finished.
        // The test destroys the transport during that sleep and checks finished right away, which
        // passes only if destruction waited for this callback.
        if (error.code != MMIProcessNotification::ConnectionLost)
            return;
        entered.release();
        QThread::msleep(200);
        finished = true;
    }
    QSemaphore entered;
    std::atomic<bool> finished{false};
};

// The first of `count` consecutive ports on the loopback interface that nothing listens on.
quint16 freePorts(int count)
{
    // Starts at an offset taken from the process id, so that parallel test processes tend to probe
    // different ranges: for example, pid 45123 gives base 20000 + 5123 = 25123. It then steps 16
    // ports at a time below 60000. A range counts as free only if every port in it can be bound.
    // Each probe server is destroyed at the end of its loop body, releasing the port before the
    // result is returned. The function returns 0 when no range is found, which every caller
    // checks.
    for (quint16 base = 20000 + quint16(QCoreApplication::applicationPid() % 20000); base < 60000; base += 16) {
        bool free = true;
        for (int i = 0; i < count && free; ++i) {
            QTcpServer probe;
            free = probe.listen(QHostAddress::LocalHost, quint16(base + i));
        }
        if (free)
            return base;
    }
    return 0;
}

// Listens on the loopback port argv[1], takes one connection and reads it until the other end
// closes it: "listening", "accepted" and "received <bytes>" as each happens.
const char* const kListeningPeer = R"(
import socket, sys
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(('127.0.0.1', int(sys.argv[1])))
server.listen(1)
print('listening', flush=True)
link, _ = server.accept()
print('accepted', flush=True)
link.settimeout(30)
received = 0
try:
    while True:
        data = link.recv(4096)
        if not data:
            break
        received += len(data)
except socket.timeout:
    pass
print('received', received, flush=True)
)";

// The process's sockets that a program it starts would inherit.
QStringList inheritableSockets()
{
    QStringList found;
    // Linux only: each entry under /proc/self/fd is a symbolic link whose target names sockets as
    // "socket:[...]".
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(name));
        // F_GETFD returns the descriptor flags, or a negative value if the descriptor has closed
        // since listing. A socket without FD_CLOEXEC would stay open in a program started by exec.
        const int flags = ::fcntl(name.toInt(), F_GETFD);
        if (target.contains(QLatin1String("socket:")) && flags >= 0 && !(flags & FD_CLOEXEC))
            found << name + QLatin1String(" -> ") + target;
    }
    return found;
}

} // namespace

class tst_CaptureChannel : public QObject
{
    Q_OBJECT

private slots:
    void scrambling();
    void framing_data();
    void framing();
    void largeMessageGivesItsMemoryBack();
    void messageLengthIsBounded_data();
    void messageLengthIsBounded();
    void refusedPortsAreRetried();
    void allPortsRefused();
    void anotherUsersServerIsPassedOver_data();
    void anotherUsersServerIsPassedOver();
    void peerCloses();
    void requestedStop();
    void destroyedWhileTheLinkEnds();
    void serverRole();
    void socketsAreCloseOnExec();
};

void tst_CaptureChannel::scrambling()
{
    // Scrambling zeros exposes the key at each position. At 600 bytes the run passes 256, so the
    // quint8 comparison also checks that the key wraps around modulo 256.
    QByteArray zeros(600, '\0');
    const QByteArray keys = scrambled(zeros);
    // One key per position, growing by one, restarting with every message.
    for (int i = 1; i < keys.size(); ++i)
        QCOMPARE(quint8(keys.at(i)), quint8(quint8(keys.at(0)) + i));
    const QByteArray text = "The same body, scrambled twice, is itself again.";
    // Applying the routine twice must give back the input, so the same call serves both sender and
    // receiver.
    QCOMPARE(scrambled(scrambled(text)), text);
    QVERIFY(scrambled(text) != text);
    QCOMPARE(MMIProcessNotification::EndTagData(), QByteArray("END\r\n"));
}

void tst_CaptureChannel::framing_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("chunks"); // sizes of the writes; the rest goes last
    QTest::addColumn<QList<QByteArray>>("expected");

    // The second body carries a zero byte, so bodies must be delimited by the terminator and not
    // treated as C strings. Each body is framed on its own and the frames are concatenated: 45, 10
    // and 305 bytes.
    const QList<QByteArray> bodies{QByteArray(40, 'a'), QByteArray("\x01\x02\x03\x00\x05", 5), QByteArray(300, 'z')};
    QByteArray stream;
    for (const QByteArray &body : bodies)
        stream += framed(body);
    QTest::newRow("coalesced in one write") << stream << QList<int>{} << bodies;
    QList<int> bytes;
    // Sixty one-byte writes cover the first two frames (45 + 10 bytes) and five bytes of the
    // third; the rest of the stream goes in the final write.
    for (int i = 0; i < 60; ++i)
        bytes << 1;
    QTest::newRow("split byte by byte") << stream << bytes << bodies;
    // The first terminator ends at byte 45: cut it after "EN" and after "END\r".
    QTest::newRow("split inside the terminator") << stream << QList<int>{42, 2, 44} << bodies;

    // A 1 MiB deterministic byte pattern. Any plain terminator in it is lowered before framing, so
    // only the appended terminator ends it in the raw body.
    QByteArray large(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < large.size(); ++i)
        large[i] = char((quint32(i) * 7919u) >> 3);
    large.replace("END\r\n", "end\r\n");
    // Writes of 65536, 65536, 3 and 200000 bytes, with the remaining 717506 of the 1048581-byte
    // frame last. The body must still come out as one message.
    QTest::newRow("one large message") << framed(large) << QList<int>{65536, 65536, 3, 200000} << QList<QByteArray>{large};

    // A piece of exactly five bytes is handed on whole, unscrambled.
    QTest::newRow("empty body") << QByteArray("END\r\n") << QList<int>{} << QList<QByteArray>{scrambled("END\r\n")};
    // A body whose scrambled form holds the terminator arrives as two broken messages.
    QByteArray tricky = scrambled("abcEND\r\nxy");
    // The stream is "abcEND\r\nxy" followed by the real terminator. The receiver splits at the
    // first terminator and unscrambles each piece with keys restarting at position zero, so it
    // hands on scrambled("abc"), which equals tricky.left(3), and then scrambled("xy").
    QTest::newRow("terminator inside a scrambled body") << framed(tricky) << QList<int>{}
                                                       << QList<QByteArray>{tricky.left(3), scrambled("xy")};
}

void tst_CaptureChannel::framing()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, chunks);
    QFETCH(QList<QByteArray>, expected);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Receiver receiver;
    // The client role connects to the given port. The test accepts the connection first and then
    // polls isConnected, because the link is made in the background.
    MMIPCSocket client(MMIPCSocket::Client, server.serverPort(), &receiver);
    QVERIFY(client.start());
    QVERIFY(server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(client.isConnected());

    int at = 0;
    for (int size : chunks) {
        peer->write(stream.mid(at, size));
        QVERIFY(peer->waitForBytesWritten(5000));
        // A 1 ms wait after each write lets the receiving side run, so the pieces tend to arrive
        // as separate reads instead of being merged into one.
        QTest::qWait(1);
        at += size;
    }
    peer->write(stream.mid(at));
    peer->waitForBytesWritten(5000);
    // Waits for the expected count first; comparing the contents before the count matches would
    // race with the callbacks.
    QTRY_COMPARE(receiver.received().size(), expected.size());
    QCOMPARE(receiver.received(), expected);
    // Framing that splits badly must not cost the link: no disconnect is reported.
    QCOMPARE(receiver.disconnected(), 0);
}

namespace {

qint64 residentBytes()
{
    // Reads VmRSS, which the kernel reports in kB. For example, "VmRSS:   123456 kB" gives 123456
    // * 1024 = 126418944 bytes. The function returns -1 if the file cannot be opened or has no
    // such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

// Keeps only the size and a digest of each body, from the channel or from a bare socket.
class DigestReceiver : public MMIPCSocketDelegate, public platform::AsyncSocketDelegate
{
public:
    void ipcSocketDidRecvData(const char *data, int size) override
    {
        QMutexLocker locker(&mutex);
        sizes.append(size);
        // Keeps a digest instead of the body, so a 64 MB message is not held twice. fromRawData
        // wraps the bytes without copying them.
        digests.append(QCryptographicHash::hash(QByteArray::fromRawData(data, size), QCryptographicHash::Md5));
    }
    void ipcSocketDisconnected() override
    {
        QMutexLocker locker(&mutex);
        ++disconnects;
    }
    void socketDidConnect(platform::AsyncSocket *socket, const QString &, quint16) override
    {
        // Used as a bare AsyncSocket delegate, the first read is requested on connect, up to and
        // including the terminator.
        socket->readToData("END\r\n");
    }
    void socketDidRead(platform::AsyncSocket *socket, QByteArray &data) override
    {
        // The read includes the terminator, so the sizes recorded count it. The test expects 64
        // MiB + 5 and 10 bytes for "smallEND\r\n". The next read is requested only after this one
        // has been recorded.
        ipcSocketDidRecvData(data.constData(), data.size());
        socket->readToData("END\r\n");
    }
    QList<int> received() const
    {
        QMutexLocker locker(&mutex);
        return sizes;
    }
    int disconnected() const
    {
        QMutexLocker locker(&mutex);
        return disconnects;
    }
    mutable QMutex mutex;
    QList<int> sizes;
    QList<QByteArray> digests;
    int disconnects = 0;
};

} // namespace

void tst_CaptureChannel::largeMessageGivesItsMemoryBack()
{
    // The socket must not keep the room of a 64 MB read once it is handed on.
    const qint64 before = residentBytes();
    QVERIFY(before > 0);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    DigestReceiver receiver;
    // A bare AsyncSocket, driven by DigestReceiver's readToData calls, reads raw bytes up to each
    // terminator with no scrambling.
    platform::AsyncSocket client(&receiver, QStringLiteral("_clientSocket"));
    QString error;
    QVERIFY2(client.connectToHost(QStringLiteral("127.0.0.1"), server.serverPort(), 30, &error), qPrintable(error));
    QVERIFY(server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(client.isConnected());

    QByteArray digest;
    {
        // Built in an inner scope, so the test's own 64 MB buffer is freed before memory is
        // measured; only its digest survives.
        QByteArray large(64 * 1024 * 1024, Qt::Uninitialized);
        char *bytes = large.data();
        for (int i = 0; i < large.size(); ++i)
            bytes[i] = char((quint32(i) * 2654435761u) >> 24);
        // Lowers any terminator produced by the pattern, so the message ends only at the one
        // appended next.
        large.replace("END\r\n", "end\r\n");
        large += "END\r\n";
        digest = QCryptographicHash::hash(large, QCryptographicHash::Md5);
        peer->write(large);
    }
    // A small message after the large one shows that the reader moves on to the next message once
    // the large one is handed on.
    peer->write("smallEND\r\n");
    // waitForBytesWritten returns once some bytes have gone, so the loop repeats until the whole
    // 64 MB has been handed to the kernel.
    while (peer->bytesToWrite() > 0)
        QVERIFY(peer->waitForBytesWritten(20000));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.received().size(), 2, 60000);
    QCOMPARE(receiver.received(), (QList<int>{64 * 1024 * 1024 + 5, 10}));
    QCOMPARE(receiver.digests.first(), digest);
    const qint64 after = residentBytes();
    // Growth of up to 32 MB is allowed, half the message size, so keeping the 64 MB read buffer
    // would fail this check.
    QVERIFY2(after - before < 32 * 1024 * 1024,
             qPrintable(QString("%1 MB more resident after the message").arg((after - before) >> 20)));
}

void tst_CaptureChannel::messageLengthIsBounded_data()
{
    QTest::addColumn<qint64>("length"); // of what is sent, terminator included
    QTest::addColumn<bool>("terminated");
    QTest::addColumn<bool>("delivered");

    // The length column counts the terminator, so the longest accepted message has a body of
    // LargestMessage - 5 bytes.
    const qint64 largest = MMIProcessNotification::LargestMessage;
    QTest::newRow("the longest message") << largest << true << true;
    QTest::newRow("one byte longer") << largest + 1 << true << false;
    // A peer that never ends its message is cut off however long it goes on.
    QTest::newRow("endless") << 16 * largest << false << false;
}

void tst_CaptureChannel::messageLengthIsBounded()
{
    QFETCH(qint64, length);
    QFETCH(bool, terminated);
    QFETCH(bool, delivered);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    DigestReceiver receiver;
    MMIPCSocket client(MMIPCSocket::Client, server.serverPort(), &receiver);
    QVERIFY(client.start());
    QVERIFY(server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(client.isConnected());

    const QByteArray piece(1024 * 1024, 'x');
    qint64 sent = 0;
    // For terminated rows the last five bytes of the length are the terminator, sent after the
    // body.
    const qint64 body = terminated ? length - 5 : length;
    // Sends 1 MiB pieces, each scrambled on its own; only the length matters here. It stops early
    // once the client drops the link, so sent records how far the peer got.
    while (sent < body && peer->state() == QAbstractSocket::ConnectedState) {
        const QByteArray chunk = piece.left(int(qMin<qint64>(piece.size(), body - sent)));
        peer->write(scrambled(chunk));
        sent += chunk.size();
        // Drains each piece before the next, so the loop notices promptly when the link has been
        // closed.
        while (peer->bytesToWrite() > 0 && peer->state() == QAbstractSocket::ConnectedState)
            peer->waitForBytesWritten(1000);
    }
    if (terminated) {
        peer->write("END\r\n");
        peer->waitForBytesWritten(5000);
    }
    if (delivered) {
        // The body arrives as one message of length - 5 bytes, and the link stays up.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.received(), QList<int>{int(length - 5)}, 30000);
        QCOMPARE(receiver.disconnected(), 0);
        QVERIFY(client.isConnected());
        return;
    }
    // Too long or never terminated: the client reports exactly one disconnect, is no longer
    // connected, and hands on nothing.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.disconnected(), 1, 30000);
    QVERIFY(!client.isConnected());
    QVERIFY(receiver.received().isEmpty());
    // Cut off once the bound was passed, not at the end of what the peer had to send.
    if (!terminated)
        QVERIFY2(sent < 4 * MMIProcessNotification::LargestMessage, qPrintable(QString::number(sent)));
}

void tst_CaptureChannel::refusedPortsAreRetried()
{
    // Of four free ports, only base + 3 gets a listener. The client is refused on base, base + 1
    // and base + 2, and connects on the fourth try.
    const quint16 base = freePorts(4);
    QVERIFY(base);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, quint16(base + 3)));

    Receiver receiver;
    MMIPCSocket client(MMIPCSocket::Client, base, &receiver);
    client.start();
    QVERIFY(server.waitForNewConnection(10000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(client.isConnected());
    // Both counters end at 3, matching the three refused ports passed before the connection
    // succeeded.
    QCOMPARE(client.ipcsNotification()->currentConnectTimes(), quint64(3));
    QCOMPARE(client.ipcsNotification()->retryConnectTimes(), quint64(3));
    peer->write(framed("after three refusals"));
    QTRY_COMPARE(receiver.received(), QList<QByteArray>{"after three refusals"});
    QCOMPARE(receiver.disconnected(), 0);
}

void tst_CaptureChannel::allPortsRefused()
{
    // Base through base + 3 all refuse. The listener on base + 4 shows that the transport gives up
    // before reaching it.
    const quint16 base = freePorts(5);
    QVERIFY(base);
    // The fifth port is one too many: it is never tried.
    QTcpServer beyond;
    QVERIFY(beyond.listen(QHostAddress::LocalHost, quint16(base + 4)));

    StopRecorder recorder;
    MMIProcessNotification transport(&recorder);
    transport.setSocketPort(base);
    transport.startNotification(1);
    // After the last refusal, the stop is reported once, with StartFailed.
    QTRY_COMPARE(recorder.stopCodes(), QList<qint64>{MMIProcessNotification::StartFailed});
    QCOMPARE(recorder.stopDomains(), QStringList{QString()});
    QCOMPARE(transport.currentConnectTimes(), quint64(3));
    QVERIFY(transport.socketError().isConnectionRefused());
    QVERIFY(!transport.isActivated());
    QVERIFY(!beyond.hasPendingConnections());
    // A short wait shows that no second stop report follows the first.
    QTest::qWait(50);
    QCOMPARE(recorder.stopCodes().size(), 1);
}

void tst_CaptureChannel::anotherUsersServerIsPassedOver_data()
{
    QTest::addColumn<bool>("asAnotherUser");
    QTest::newRow("this user's server on the first port") << false;
    QTest::newRow("another user's server on the first port") << true;
}

// Any local user can listen on the channel's ports. A server of another user is left at once, as
// a refused port is, and hears nothing; the next port's server of our own user is taken.
void tst_CaptureChannel::anotherUsersServerIsPassedOver()
{
    QFETCH(bool, asAnotherUser);
    const QString runuser = QStandardPaths::findExecutable("runuser");
    // The other-user row needs root to run the peer as nobody; the same-user row runs everywhere.
    if (asAnotherUser && (::geteuid() != 0 || runuser.isEmpty()))
        QSKIP("a second user needs root and runuser");
    const quint16 base = freePorts(4);
    QVERIFY(base);
    // The peer listens on base, the first port the transport tries; our own server takes base + 1.
    const QStringList peerArguments{"/usr/bin/python3", "-c", kListeningPeer, QString::number(base)};
    QProcess peer;
    if (asAnotherUser)
        peer.start(runuser, QStringList{"-u", "nobody", "--"} + peerArguments);
    else
        peer.start(peerArguments.first(), peerArguments.mid(1));
    // Kills the peer process on every exit path, including a failed QVERIFY or QTRY.
    auto endPeer = qScopeGuard([&peer] {
        peer.kill();
        peer.waitForFinished(10000);
    });
    QByteArray heard;
    // readAllStandardOutput drains what it returns, so the output is accumulated to compare the
    // whole transcript.
    const auto heardSoFar = [&] {
        heard += peer.readAllStandardOutput();
        return heard;
    };
    QVERIFY(peer.waitForStarted(10000));
    // The transport is started only once the peer is listening, so the first port is really taken.
    QTRY_COMPARE_WITH_TIMEOUT(heardSoFar(), QByteArray("listening\n"), 30000);
    QTcpServer ours;
    QVERIFY(ours.listen(QHostAddress::LocalHost, quint16(base + 1)));

    StopRecorder recorder;
    {
        // Scoped so that the transport is destroyed, and its link closed, before the guard kills
        // the peer.
        MMIProcessNotification transport(&recorder);
        transport.setSocketPort(base);
        transport.startNotification(1);
        // A connection counts as made before the check of who answers it passes it over: wait for
        // the port it stays on.
        QTRY_VERIFY(transport.isActivated() && transport.currentConnectTimes() == quint64(asAnotherUser ? 1 : 0));
        if (asAnotherUser) {
            QVERIFY(ours.hasPendingConnections() || ours.waitForNewConnection(10000));
            // Left before the link was ever ours to use.
            QTRY_COMPARE(heardSoFar(), QByteArray("listening\naccepted\nreceived 0\n"));
        } else {
            // With a peer of our own user, the link stays on the first port: within 100 ms,
            // nothing reaches base + 1.
            QTRY_COMPARE(heardSoFar(), QByteArray("listening\naccepted\n"));
            QTest::qWait(100);
            QVERIFY(!ours.hasPendingConnections());
        }
        // Passing over a port is not a stop: no stop is reported in either row.
        QVERIFY(recorder.stopCodes().isEmpty());
    }
}

void tst_CaptureChannel::peerCloses()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    StopRecorder recorder;
    MMIProcessNotification transport(&recorder);
    transport.setSocketPort(server.serverPort());
    transport.startNotification(1);
    QVERIFY(server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(transport.isActivated());
    // Closing from the peer side must produce exactly one ConnectionLost report, and a
    // closed-by-peer socket error.
    peer->close();
    QTRY_COMPARE(recorder.stopCodes(), QList<qint64>{MMIProcessNotification::ConnectionLost});
    QVERIFY(transport.socketError().isClosedByPeer());
    QVERIFY(!transport.isActivated());
    // A lost link is not made again.
    QTest::qWait(50);
    QVERIFY(!server.hasPendingConnections());
}

void tst_CaptureChannel::requestedStop()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Receiver receiver;
    {
        MMIPCSocket client(MMIPCSocket::Client, server.serverPort(), &receiver);
        QVERIFY(!client.isConnected());
        // Before start there is no link, so sending fails.
        QVERIFY(!client.sendData("x", 1));
        client.start();
        QTRY_VERIFY(client.isConnected());
        // stop reports the disconnect before it returns: the count is compared at once, without
        // polling.
        client.stop();
        QCOMPARE(receiver.disconnected(), 1);
        QVERIFY(!client.isConnected());
    }
    // Ending the socket stops its transport once more.
    QCOMPARE(receiver.disconnected(), 2);
}

void tst_CaptureChannel::destroyedWhileTheLinkEnds()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    SlowStopReceiver receiver;
    auto transport = std::make_unique<MMIProcessNotification>(&receiver);
    transport->setSocketPort(server.serverPort());
    transport->startNotification(1);
    QVERIFY(server.waitForNewConnection(5000));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    QTRY_VERIFY(transport->isActivated());
    peer->close();
    // Waits until the stop callback is running, so the reset below happens during its 200 ms
    // sleep.
    QVERIFY(receiver.entered.tryAcquire(1, 5000));
    // The socket is already given up, but its callback still runs in the transport.
    transport.reset();
    // Checked right after the reset with no wait, so this passes only if destroying the transport
    // waited for the callback to return.
    QVERIFY(receiver.finished);
}

void tst_CaptureChannel::serverRole()
{
    const quint16 port = freePorts(1);
    QVERIFY(port);
    Receiver receiver;
    MMIPCSocket server(MMIPCSocket::Server, port, &receiver);
    // The server role listens on the port, and its transport is marked persistent so the listener
    // outlives each peer.
    QVERIFY(server.start());
    QVERIFY(server.ipcsNotification()->persistentServer());

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(first.waitForConnected(5000));
    QTRY_VERIFY(server.isConnected());
    QVERIFY(server.sendData("hello", 5));
    // Ten bytes: the five-byte scrambled body plus the five-byte terminator.
    QTRY_COMPARE(first.bytesAvailable(), qint64(10));
    QCOMPARE(first.readAll(), framed("hello"));

    // A second connection is not kept: it is closed, and the first one goes on.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(second.waitForConnected(5000));
    // The server closes the second connection, and the first keeps delivering.
    QTRY_COMPARE(second.state(), QAbstractSocket::UnconnectedState);
    first.write(framed("from the first"));
    QTRY_COMPARE(receiver.received(), QList<QByteArray>{"from the first"});

    // When the peer goes, the listening socket stays and serves the next connection.
    first.close();
    // The first peer's close is reported once, while the listener stays open for the third
    // connection.
    QTRY_COMPARE(receiver.disconnected(), 1);
    QTcpSocket third;
    third.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(third.waitForConnected(5000));
    third.write(framed("from the third"));
    QTRY_COMPARE(receiver.received().size(), 2);
    QCOMPARE(receiver.received().last(), QByteArray("from the third"));
}

void tst_CaptureChannel::socketsAreCloseOnExec()
{
    const quint16 port = freePorts(1);
    QVERIFY(port);
    Receiver serverSide;
    Receiver clientSide;
    MMIPCSocket server(MMIPCSocket::Server, port, &serverSide);
    QVERIFY(server.start());
    MMIPCSocket client(MMIPCSocket::Client, port, &clientSide);
    client.start();
    // The listening socket, the connecting one and the accepted one.
    QTRY_VERIFY(client.isConnected());
    QTRY_VERIFY(server.isConnected());
    QVERIFY(client.sendData("ping", 4));
    QTRY_COMPARE(serverSide.received(), QList<QByteArray>{"ping"});
    // Runs with both ends connected and a message delivered, so the listening, connecting and
    // accepted sockets all exist at the moment of the check.
    const QStringList open = inheritableSockets();
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QLatin1String(", "))));
}

QTEST_GUILESS_MAIN(tst_CaptureChannel)
#include "tst_CaptureChannel.moc"
