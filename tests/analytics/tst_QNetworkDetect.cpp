#include "analytics/QNetworkDetect.h"
#include "analytics/QRNWebConfig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

class tst_QNetworkDetect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void reportsEachAnswer();
    void stopEndsThePauseAtOnce_data();
    void stopEndsThePauseAtOnce();
};

void tst_QNetworkDetect::reportsEachAnswer()
{
    quint16 port;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QRNWebConfig::setNetworkProbeHost("127.0.0.1");
    QRNWebConfig::setNetworkProbePort(port);

    QNetworkDetect detect;
    QSignalSpy states(&detect, &QNetworkDetect::sendNetworkConnectState);
    detect.start();
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 10000);
    QCOMPARE(states.at(0).at(0).toInt(), 0);

    // The network comes back: the next pass, after the pause, reports it.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, port));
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
    QSignalSpy states(detect, &QNetworkDetect::sendNetworkConnectState);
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
    QVERIFY2(clock.elapsed() < 5000, "the pause held its owner");
    QCOMPARE(states.size(), 1);
}

QTEST_GUILESS_MAIN(tst_QNetworkDetect)
#include "tst_QNetworkDetect.moc"
