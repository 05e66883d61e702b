#pragma once

#include "common/TiedProcess.h"

#include <QStringList>

// Our capture server, run as the recorder meets it: a program of its own, from the built bundle.
// It ends with the test.
class CaptureServerProcess
{
public:
    ~CaptureServerProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // True once the server says where it listens.
    bool start(const QStringList &arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/bin/aurivox-server"), arguments);
        if (!process.waitForStarted(5000))
            return false;
        QByteArray line;
        while (!line.endsWith('\n') && process.waitForReadyRead(30000))
            line += process.readLine();
        const QByteArray prefix = "listening on 127.0.0.1:";
        if (!line.startsWith(prefix))
            return false;
        port = quint16(line.mid(prefix.size()).trimmed().toUInt());
        return port != 0;
    }

    TiedProcess process;
    quint16 port = 0;
};
