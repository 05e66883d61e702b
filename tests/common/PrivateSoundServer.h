#pragma once

// A sound server of the test's own, never the user's: PulseAudio with its native protocol on a
// socket in a temporary folder and a null sink "Speakers" as the fake output. Every client the
// test starts after start() (libpulse in this process, players, pactl, our capture server)
// speaks to it through PULSE_SERVER.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

class PrivateSoundServer
{
public:
    ~PrivateSoundServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_server.processId()), SIGKILL);
            m_server.waitForFinished(10000);
        }
        if (!m_previous.isNull())
            qputenv("PULSE_SERVER", m_previous);
        else
            qunsetenv("PULSE_SERVER");
    }

    // False with the reason when no sound server can start here. Without shared memory the
    // server copies every sample over its socket, as some sound servers always do.
    enum class Transport { SharedMemory, Socket };
    bool start(QString *reason, Transport transport = Transport::SharedMemory)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
            *reason = QStringLiteral("PulseAudio and its tools are not installed");
            return false;
        }
        if (!m_dir.isValid()) {
            *reason = QStringLiteral("no temporary folder");
            return false;
        }
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                              QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                              QStringLiteral("--use-pid-file=false"), QStringLiteral("--log-target=stderr"),
                              QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                              QStringLiteral("--load=module-null-sink sink_name=Speakers "
                                             "sink_properties=device.description=Speakers rate=48000")};
        if (transport == Transport::Socket)
            arguments << QStringLiteral("--disable-shm=yes");
        // As the super-user it warns and serves all the same.
        if (::geteuid() == 0)
            arguments << QStringLiteral("--system=false");
        m_server.start(program, arguments);
        if (!m_server.waitForStarted(10000)) {
            *reason = QStringLiteral("PulseAudio does not start: %1").arg(m_server.errorString());
            return false;
        }
        m_previous = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && m_server.state() == QProcess::Running) {
            if (pactl({QStringLiteral("info")}).contains("Server Name"))
                return true;
            QThread::msleep(50);
        }
        *reason = QStringLiteral("PulseAudio did not answer: %1").arg(QString::fromLocal8Bit(m_server.readAll()));
        return false;
    }

    // pactl's output on this server; empty when it fails.
    static QByteArray pactl(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("pactl"), arguments);
        if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return {};
        return tool.readAllStandardOutput();
    }

    // True when pactl did what it was asked.
    static bool run(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("pactl"), arguments);
        return tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    static QByteArray defaultSink() { return pactl({QStringLiteral("get-default-sink")}).trimmed(); }

    // The names in one list of `pactl list short` (sinks, sources, modules ...), in order.
    static QList<QByteArray> names(const QString &list, int column = 1)
    {
        QList<QByteArray> out;
        for (const QByteArray &line : pactl({QStringLiteral("list"), QStringLiteral("short"), list}).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > column)
                out << fields.at(column);
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_previous;
};
