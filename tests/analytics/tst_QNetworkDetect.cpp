/*
 * Tests QNetworkDetect, which probes the TCP host and port set through QRNWebConfig and reports
 * each pass through sendNetworkConnectState. The first test expects 0 from a refused probe, then 1
 * once something accepts on the same port. The second checks that stop() or the destructor cuts
 * the pause between passes short and that no further report follows. ThreadSignalSpy records the
 * signals the detector emits from its own thread.
 */
#include "analytics/QNetworkDetect.h"
#include "analytics/QRNWebConfig.h"
#include "common/ThreadSignalSpy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class tst_QNetworkDetect : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the probe settings out of the real per-user settings file.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void reportsEachAnswer();
    void stopEndsThePauseAtOnce_data();
    void stopEndsThePauseAtOnce();
};

void tst_QNetworkDetect::reportsEachAnswer()
{
    // A socket bound but not listening refuses connections and keeps the port from other programs.
    const int reserved = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(reserved >= 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the system pick a free port, read back by getsockname.
    QVERIFY(::bind(reserved, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    QVERIFY(::getsockname(reserved, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    QRNWebConfig::setNetworkProbeHost("127.0.0.1");
    QRNWebConfig::setNetworkProbePort(port);

    QNetworkDetect detect;
    ThreadSignalSpy states(&detect, &QNetworkDetect::sendNetworkConnectState);
    detect.start();
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 10000);
    QCOMPARE(states.at(0).at(0).toInt(), 0);

    // The network comes back: the next pass, after the pause, reports it.
    ::close(reserved);
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, port));
    // The longer timeout covers the detector's pause before its next pass.
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 20000);
    QCOMPARE(states.at(1).at(0).toInt(), 1);
}

void tst_QNetworkDetect::stopEndsThePauseAtOnce_data()
{
    QTest::addColumn<bool>("byDestructor");
    QTest::newRow("stop") << false;
    QTest::newRow("destructor") << true;
}

void tst_QNetworkDetect::stopEndsThePauseAtOnce()
{
    QFETCH(bool, byDestructor);
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    QRNWebConfig::setNetworkProbeHost("127.0.0.1");
    QRNWebConfig::setNetworkProbePort(probe.serverPort());

    auto* detect = new QNetworkDetect;
    ThreadSignalSpy states(detect, &QNetworkDetect::sendNetworkConnectState);
    detect->start();
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 10000);
    // Now in its ten-second pause.
    QElapsedTimer clock;
    clock.start();
    if (byDestructor) {
        delete detect;
    } else {
        detect->stop();
        QVERIFY(detect->wait(5000));
        delete detect;
    }
    // 5 s is well under the pause, so a wait that lasted the whole pause fails here.
    QVERIFY2(clock.elapsed() < 5000, "the pause held its owner");
    // Delivers signals still queued, so a late report would be counted.
    states.flush();
    QCOMPARE(states.size(), 1);
}

QTEST_GUILESS_MAIN(tst_QNetworkDetect)
#include "tst_QNetworkDetect.moc"
