// Start-up of the recorder to its shown main window, against an empty widget window of the same
// size shown the same way by a program that links only the toolkit (bench_EmptyWindow). Each
// start is a fresh process timed from its launch to the moment its window is first painted; the
// figure is the ratio of the medians. Goal: at most 1.5. This program's own empty window, which
// loads every library the recorder links, tells how much of the difference is loading them.
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_Startup [starts]` (under a
// display, or with QT_QPA_PLATFORM=offscreen).
#include "FirstPaint.h"
#include "app/MainWindow.h"
#include "common/CaptureDriver.h"
#include "foundation/platform/QtSingleApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// What the program's entry does, up to the shown window.
int runRecorder(int argc, char** argv, bool first)
{
    QtSingleApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("helvetica neue"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    if (app.isRunning())
        return 1;
    FirstPaint watch(first);
    MainWindow window;
    window.installEventFilter(&watch);
    app.setActivationWindow(&window, true);
    window.show();
    return app.exec();
}

// Milliseconds from launch to the child's first paint; negative when it failed.
double timeStart(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
    while (child.waitForReadyRead(60000)) {
        if (child.readAll().contains("shown")) {
            const double ms = clock.nsecsElapsed() / 1e6;
            child.waitForFinished(10000);
            return ms;
        }
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--empty") == 0)
        return showEmptyWindow(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--recorder") == 0)
        return runRecorder(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--first") == 0)
        return runRecorder(argc, argv, true);

    QCoreApplication app(argc, argv);
    const int starts = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // A home of its own, so the recorder starts as it does on every start after the first.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    environment.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    QDir().mkpath(home.path() + "/run");
    QFile::setPermissions(home.path() + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A private sound server keeps the installed capture server running, so that the device is
    // found and not installed again at each start, as on a desktop.
    QProcess sound;
    const QString pulse = QStandardPaths::findExecutable("pulseaudio");
    if (!pulse.isEmpty()) {
        const QString socket = home.path() + "/run/native";
        QProcessEnvironment soundEnvironment = environment;
        sound.setProcessEnvironment(soundEnvironment);
        sound.start(pulse, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--system=false",
                            "--load=module-native-protocol-unix socket=" + socket,
                            "--load=module-null-sink sink_name=Speakers"});
        sound.waitForStarted();
        for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
            QThread::msleep(50);
        environment.insert("PULSE_SERVER", "unix:" + socket);
    } else {
        std::printf("no sound server: the device is installed again at every start\n");
        environment.insert("PULSE_SERVER", "unix:" + home.path() + "/run/none");
    }

    // The first start installs the device, shows the quick start and stores the version that
    // keeps it from showing again; it is not counted.
    const QString self = QCoreApplication::applicationFilePath();
    const QString yardstick = QCoreApplication::applicationDirPath() + "/bench_EmptyWindow";
    if (timeStart(self, {"--first"}, environment) < 0) {
        std::fprintf(stderr, "the recorder did not show its window\n");
        return 1;
    }
    if (timeStart(yardstick, {}, environment) < 0) {
        std::fprintf(stderr, "bench_EmptyWindow did not show its window\n");
        return 1;
    }
    QVector<double> empty, linked, recorder;
    for (int i = 0; i < starts; ++i) {
        empty << timeStart(yardstick, {}, environment);
        linked << timeStart(self, {"--empty"}, environment);
        recorder << timeStart(self, {"--recorder"}, environment);
    }
    const double e = median(empty), l = median(linked), r = median(recorder);
    std::printf("starts: %d\n"
                "empty window: %.1f ms\n"
                "empty window with the recorder's libraries loaded: %.1f ms\n"
                "recorder: %.1f ms\n"
                "ratio: %.2f (goal: at most 1.50)\n",
                starts, e, l, r, e > 0 ? r / e : 0.0);

    // The capture server that the installation started, then the sound server.
    stopInstalledCaptureServer(home.path() + "/.local/share/Audio/Plug-Ins/HAL");
    if (sound.state() != QProcess::NotRunning) {
        sound.terminate();
        sound.waitForFinished(5000);
    }
    return 0;
}
