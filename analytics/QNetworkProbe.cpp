/*
 * Opens a TCP connection to the configured probe host and runs a local event loop until the socket
 * connects, fails, the time-out passes or the caller's flag clears; an empty host answers false at
 * once.
 */
#include "analytics/QNetworkProbe.h"

#include "analytics/QRNWebConfig.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

bool QNetworkProbe::reachable(int timeoutMs, const std::atomic_bool* running)
{
    const QString host = QRNWebConfig::networkProbeHost();
    if (host.isEmpty())
        return false;

    QEventLoop loop;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A short tick so that a cleared `running` ends the wait at once.
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.setInterval(50);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&]() {
        if (clock.elapsed() >= timeoutMs || (running && !running->load()))
            loop.quit();
    });
    tick.start();
    socket.connectToHost(host, quint16(QRNWebConfig::networkProbePort()));
    // When connectToHost has already settled, connected or failed, the loop is skipped, since no
    // signal would come to end it.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    const bool connected = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return connected;
}
