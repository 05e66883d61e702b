#pragma once

#include "common/CaptureDriver.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real program `bin/Sonavex` of the built bundle, started as a user starts it with a home
// folder of its own. Under a virtual X display (xdotool moves the mouse and reports windows,
// ImageMagick takes the screen) its main window is found and driven; without one it runs
// offscreen and only its log tells that it started.
class RecorderProgram
{
public:
    RecorderProgram()
    {
        program = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/bin/Sonavex");
        shots = QDir::cleanPath(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + QStringLiteral("/../tests/shots"));
        QDir().mkpath(shots);
        const QString root = m_home.path();
        QDir().mkpath(root + QStringLiteral("/run"));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        if (!env.contains(QStringLiteral("PULSE_SERVER")))
            env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + root + QStringLiteral("/run/no-sound-server"));
        haveX = !qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
                && !QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), haveX ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    }

    ~RecorderProgram()
    {
        stop();
        killServer();
    }

    bool valid() const { return m_home.isValid() && QFileInfo(program).isExecutable(); }
    QString home() const { return m_home.path(); }
    // The program's own data: settings, history, the list of targets, the log.
    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Orvantix Sonavex"); }

    // Started and listening for later starts; under X, its main window (918 x 610 with its
    // shadow border) is shown.
    bool start()
    {
        const QString log = dataFolder() + QStringLiteral("/log.txt");
        qint64 logSize = QFileInfo(log).size();
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(channels);
        process.start(program, QStringList());
        if (!process.waitForStarted(30000))
            return false;
        if (haveX) {
            for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
                const QMap<QString, QRect> shown = shownWindows();
                for (auto it = shown.begin(); it != shown.end(); ++it) {
                    if (it.value().size() == QSize(918, 610)) {
                        window = it.key();
                        return true;
                    }
                }
                QTest::qWait(100);
            }
            qWarning("no window of the program (%s); %s", process.state() == QProcess::Running ? "running" : "ended",
                     qPrintable(displayState()));
            return false;
        }
        // The start banner comes after the program has taken its single-instance lock.
        for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
            if (QFileInfo(log).size() > logSize)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Whether the X display the program was given is still there: its socket and its server.
    QString displayState() const
    {
        const QString display = env.value(QStringLiteral("DISPLAY"));
        const QString number = display.mid(display.indexOf(':') + 1).section('.', 0, 0);
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
        const QString server = lock.open(QIODevice::ReadOnly) ? QString::fromLatin1(lock.readAll()).trimmed() : QString();
        return QStringLiteral("display %1: socket %2, server %3")
            .arg(display,
                 QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number) ? QStringLiteral("present")
                                                                                  : QStringLiteral("missing"),
                 server.isEmpty() ? QStringLiteral("without a lock file")
                                  : server + (QFileInfo::exists(QStringLiteral("/proc/") + server) ? QStringLiteral(" running")
                                                                                                    : QStringLiteral(" gone")));
    }

    bool installDriver() const
    {
        return installCaptureDriver(home() + QStringLiteral("/.local/share/Audio/Plug-Ins/HAL"));
    }

    // Ends a running program at once, as a crash or a power cut would.
    void kill()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(30000);
    }

    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGCONT);
        kill();
    }

    // The capture server the program installed and started, if it still runs.
    void killServer() { stopInstalledCaptureServer(home() + QStringLiteral("/.local/share/Audio/Plug-Ins/HAL")); }

    static QString xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(60000))
            return QString();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The whole screen, kept as tests/shots/program-<shot>.png.
    QImage screen(const QString& shot) const
    {
        const QString path = shots + QStringLiteral("/program-") + shot + QStringLiteral(".png");
        QFile::remove(path);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    // The pointer arrives first, so that the button under it knows it is hovered. A move to
    // where the pointer already is would wait for motion that never comes.
    static void click(const QPoint& at)
    {
        const QString x = QString::number(at.x());
        const QString y = QString::number(at.y());
        const QString where = xdotool({QStringLiteral("getmouselocation")});
        if (!where.startsWith(QStringLiteral("x:%1 y:%2 ").arg(x, y)))
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), x, y});
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The main window's top left corner on the screen, its shadow border included.
    QPoint windowPos() const { return geometry(window).topLeft(); }

    // A window's place and size on the screen.
    static QRect geometry(const QString& id)
    {
        QRect area;
        const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        for (const QString& line : shell.split('\n')) {
            const int value = line.section('=', 1).toInt();
            if (line.startsWith(QLatin1String("X=")))
                area.moveLeft(value);
            else if (line.startsWith(QLatin1String("Y=")))
                area.moveTop(value);
            else if (line.startsWith(QLatin1String("WIDTH=")))
                area.setWidth(value);
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                area.setHeight(value);
        }
        return area;
    }

    // The program's windows that show now, by their ids, with their places and sizes. Without
    // --all, xdotool lists every window that matches the empty name, of any program.
    QMap<QString, QRect> shownWindows() const
    {
        QMap<QString, QRect> shown;
        const QString pid = QString::number(process.processId());
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), pid, QString()});
        for (const QString& id : ids.split('\n')) {
            if (!id.isEmpty())
                shown.insert(id, geometry(id));
        }
        return shown;
    }

    static bool near(QRgb a, QRgb b)
    {
        return qAbs(qRed(a) - qRed(b)) < 6 && qAbs(qGreen(a) - qGreen(b)) < 6 && qAbs(qBlue(a) - qBlue(b)) < 6;
    }

    // The bounds of the runs of one colour within `area` whose length lies between the two
    // (a button's rows, not the lines of a frame drawn in the same colour).
    static QRect blob(const QImage& image, const QRect& area, QRgb colour, int shortest, int longest)
    {
        QRect found;
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            int run = 0;
            for (int x = inside.left(); x <= inside.right() + 1; ++x) {
                if (x <= inside.right() && near(image.pixel(x, y), colour)) {
                    ++run;
                    continue;
                }
                if (run >= shortest && run <= longest)
                    found |= QRect(x - run, y, run, 1);
                run = 0;
            }
        }
        return found;
    }

    QString program;
    QString shots;
    // Separate channels keep the program's output for the test to read.
    QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels;
    QProcessEnvironment env;
    QProcess process;
    QString window;
    bool haveX = false;

private:
    QTemporaryDir m_home;
};
