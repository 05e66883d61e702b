/*
 * Checks SocketOwner, which names the user owning the far end of a TCP connection. ownerInTable is
 * run against the fixed kernel-style table kTable. peerUser and peerIsOwnUser are run against a
 * real loopback connection that this process opens to itself.
 */
#include "platform/socket-owner/SocketOwner.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <unistd.h>

using platform::SocketOwner;

namespace {
// Both ends of one loopback connection, 127.0.0.1:13035 (uid 1000) and 127.0.0.1:40000
// (uid 65534), as the kernel lists them, with a listening socket on 13035.
const QByteArray kTable =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:32EB 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 11 1 0 100 0 0 10 0\n"
    "   1: 0100007F:32EB 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1000        0 12 1 0 20 4 30 10 -1\n"
    "   2: 0100007F:9C40 0100007F:32EB 01 00000000:00000000 00:00000000 00000000 65534        0 13 1 0 20 4 30 10 -1\n";
} // namespace

class tst_SocketOwner : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTable_data();
    void readsTheTable();
    void ownConnectionIsOwnUser();
};

void tst_SocketOwner::readsTheTable_data()
{
    QTest::addColumn<quint16>("peerPort");
    QTest::addColumn<quint16>("ownPort");
    QTest::addColumn<QByteArray>("peerAddress");
    QTest::addColumn<qint64>("owner");
    // Asked about peer 40000 and own 13035, the row whose local end is the peer gives 65534; the
    // row with our own port as its local end, owned by 1000, must not be taken.
    QTest::newRow("the peer's row, not ours") << quint16(40000) << quint16(13035) << QByteArray("127.0.0.1") << qint64(65534);
    QTest::newRow("seen from the other end") << quint16(13035) << quint16(40000) << QByteArray("127.0.0.1") << qint64(1000);
    // An unknown port or address matches no row and gives -1.
    QTest::newRow("no such connection") << quint16(40001) << quint16(13035) << QByteArray("127.0.0.1") << qint64(-1);
    QTest::newRow("another address") << quint16(40000) << quint16(13035) << QByteArray("127.0.0.2") << qint64(-1);
}

void tst_SocketOwner::readsTheTable()
{
    QFETCH(quint16, peerPort);
    QFETCH(quint16, ownPort);
    QFETCH(QByteArray, peerAddress);
    QFETCH(qint64, owner);
    in_addr peer{};
    in_addr own{};
    // inet_aton returns the address in network byte order, the form passed to ownerInTable; the
    // ports are passed as plain numbers.
    QVERIFY(::inet_aton(peerAddress.constData(), &peer));
    QVERIFY(::inet_aton("127.0.0.1", &own));
    QCOMPARE(SocketOwner::ownerInTable(kTable, peer.s_addr, peerPort, own.s_addr, ownPort), owner);
    // A table cut short or garbled names nobody.
    QCOMPARE(SocketOwner::ownerInTable(kTable.left(kTable.indexOf("65534")), peer.s_addr, peerPort, own.s_addr, ownPort),
             owner == 65534 ? qint64(-1) : owner);
}

void tst_SocketOwner::ownConnectionIsOwnUser()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(10000));
    QVERIFY(server.waitForNewConnection(10000));
    QTcpSocket* accepted = server.nextPendingConnection();
    // Both ends belong to this process, so each descriptor's peer is expected to be the effective
    // user id.
    QCOMPARE(SocketOwner::peerUser(int(client.socketDescriptor())), qint64(::geteuid()));
    QCOMPARE(SocketOwner::peerUser(int(accepted->socketDescriptor())), qint64(::geteuid()));
    QVERIFY(SocketOwner::peerIsOwnUser(int(accepted->socketDescriptor())));
    // Not a socket at all.
    QCOMPARE(SocketOwner::peerUser(-1), qint64(-1));
}

QTEST_GUILESS_MAIN(tst_SocketOwner)
#include "tst_SocketOwner.moc"
