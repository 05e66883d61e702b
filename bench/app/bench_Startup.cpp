// Start-up of the shipped program (bin/Sonavex of the bundle) to its first painted window, against
// an empty widget window of the same size shown by a program that links only the toolkit
// (bench_EmptyWindow). Both are timed the same way from outside: from the launch of the process to
// the moment the X server receives the first drawing into its new top-level window (DAMAGE); then
// the process is ended. The two are started in turn, A B then B A, and the figure is the median of
// the ratios pair by pair. Goal: at most 1.5. An empty window in a program that loads every library
// the recorder links (this program with --empty) tells how much of the difference is loading them.
// The toolkit makes the empty window ready for OpenGL, which loads the display's OpenGL driver
// before it shows; the recorder's main window is made without it. The same empty window made
// without OpenGL (bench_EmptyWindow --raster) gives the recorder's own share apart from that.
// The program starts in a home of its own as for a returning user (past the quick start, its
// capture device installed, a private sound server).
// Run by hand: build with -DSONAVEX_BUILD_BENCH=ON, then `bench_Startup [pairs]` (on $DISPLAY, or
// on a virtual X server of its own without one).
#include "DisplayWatch.h"
#include "EmptyWindow.h"
#include "PairedRuns.h"
#include "RecorderHome.h"

#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Milliseconds from launch to the first painted window; negative when none came.
double timeStart(DisplayWatch& watch, const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment)
{
    watch.forgetWindows();
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    const qint64 launched = DisplayWatch::now();
    child.start(program, arguments);
    const qint64 painted = watch.waitFirstPaint(60000, QSize(400, 300));
    // Ended the same way on both sides: the recorder keeps nothing of a start to save.
    if (child.state() != QProcess::NotRunning)
        ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(30000);
    return painted ? (painted - launched) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // The libraries' share: this program, which links them all, shows the empty window.
    if (argc > 1 && std::strcmp(argv[1], "--empty") == 0) {
        // Keeps the recorder's code, and so every library it needs, in this program.
        volatile const QMetaObject* recorderCode = &MainWindow::staticMetaObject;
        (void)recorderCode;
        return showEmptyWindow(argc, argv);
    }

    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    QString reason;
    DisplayWatch watch;
    RecorderHome home;
    if (!watch.open(&reason) || !home.prepare(&reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    const QProcessEnvironment environment = home.environment();
    const QString recorder = RecorderHome::program();
    const QString yardstick = QCoreApplication::applicationDirPath() + "/bench_EmptyWindow";
    const QString self = QCoreApplication::applicationFilePath();

    // One start of each first, not counted: the files the programs read are then in memory.
    if (timeStart(watch, recorder, {}, environment) < 0) {
        std::fprintf(stderr, "the recorder did not show its window\n");
        return 1;
    }
    if (timeStart(watch, yardstick, {}, environment) < 0 || timeStart(watch, self, {"--empty"}, environment) < 0
        || timeStart(watch, yardstick, {"--raster"}, environment) < 0) {
        std::fprintf(stderr, "the empty window did not show\n");
        return 1;
    }
    PairedRuns starts, libraries, raster;
    for (int i = 0; i < pairs; ++i) {
        double r = 0, e = 0;
        if (PairedRuns::aFirst(i)) {
            r = timeStart(watch, recorder, {}, environment);
            e = timeStart(watch, yardstick, {}, environment);
        } else {
            e = timeStart(watch, yardstick, {}, environment);
            r = timeStart(watch, recorder, {}, environment);
        }
        const double l = timeStart(watch, self, {"--empty"}, environment);
        const double w = timeStart(watch, yardstick, {"--raster"}, environment);
        if (r < 0 || e < 0 || l < 0 || w < 0) {
            std::fprintf(stderr, "a window did not show\n");
            return 1;
        }
        starts.add(r, e);
        libraries.add(l, e);
        raster.add(r, w);
    }
    starts.print("start to the first painted window", "recorder", "empty window", "ms");
    std::printf("goal: ratio at most 1.50\n");
    libraries.print("empty window with the recorder's libraries loaded", "linked", "empty window", "ms");
    raster.print("against an empty window made without OpenGL, as the recorder's is", "recorder", "raster-only empty window", "ms");
    return 0;
}
