/*
 * Drives a fresh main window through its screens while strace, attached to this very test process,
 * logs every file call, then checks the log against the resource folder. Private data, cache and
 * config homes make this a first start. ModalCloser keeps the dialogs from blocking the walk. Once
 * strace stops, each logged call is parsed and its path, if under the resources, is collected.
 * Names the folder really lacks fail the test, and every requested PNG must decode.
 */
#include "app/MainWindow.h"
#include "app/QACWaitDlg.h"
#include "app/QCloseDlg.h"
#include "app/QMainWidget.h"
#include "app/QQuickStartTip.h"
#include "app/QQuickStartWidget.h"
#include "common/CaptureDriver.h"
#include "common/PrivateSoundServer.h"
#include "foundation/paths/QRNProjectPath.h"
#include "widgets/controls/QRNBaseButton.h"

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

// Every file the program asks for in its resources while it starts and shows its windows is
// there, and every picture among them loads. The file requests are watched by strace from
// outside, so a name built at run time counts as well as one written in the code.
class tst_ResourceWalk : public QObject
{
    Q_OBJECT

private slots:
    void walk();
};

namespace {
// Runs every modal dialog opened while it lives for a moment, then closes it.
class ModalCloser : public QObject
{
public:
    ModalCloser()
    {
        // The timer also fires inside a dialog's own event loop, so a dialog opened by a blocking
        // call below is rejected within about 300 ms.
        connect(&m_timer, &QTimer::timeout, this, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        m_timer.start(300);
    }

private:
    QTimer m_timer;
};
}

void tst_ResourceWalk::walk()
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Empty homes give a first start, so the quick start is shown, as the check below requires.
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    PrivateSoundServer sound;
    QString reason;
    // With no private sound server, PULSE_SERVER names a socket that does not exist in the
    // temporary home.
    if (!sound.start(&reason))
        qputenv("PULSE_SERVER", ("unix:" + home.path() + "/no-sound-server").toUtf8());

    const QString log = home.path() + "/files.txt";
    QProcess tracer;
    tracer.setProcessChannelMode(QProcess::ForwardedChannels);
    // -p with our own pid attaches to this process; trace=%file logs only calls that take a file
    // name, and -qq drops strace's attach messages.
    tracer.start(strace, {"-qq", "-e", "trace=%file", "-o", log, "-p", QString::number(::getpid())});
    QVERIFY(tracer.waitForStarted());
    // strace reports nothing before it is attached: wait for the first call it sees.
    for (int i = 0; i < 200 && QFile(log).size() == 0; ++i) {
        // Each round makes one file call, so strace has something to log as soon as it is
        // attached; at most 200 × 50 ms, about 10 s.
        QFile::exists(home.path() + "/attached");
        QTest::qWait(50);
    }
    if (QFile(log).size() == 0) {
        tracer.kill();
        tracer.waitForFinished();
        QSKIP("strace cannot watch this process here");
    }

    {
        ModalCloser closer;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickStartWidget* guide = window.quickStart();
        QVERIFY(guide->isVisible());
        for (int step = 0; step < 4; ++step)
            guide->OnBtnNext();
        guide->OnStop();
        window.mainWidget()->onBtnHistory();
        window.mainWidget()->onBtnConverter();
        window.ActOnPreferDlg();
        window.ActOnAbout();
        QACWaitDlg wait(&window);
        wait.show();
        QCloseDlg close(&window);
        close.show();
        QApplication::processEvents();
    }

    ::kill(pid_t(tracer.processId()), SIGINT);
    QVERIFY(tracer.waitForFinished(30000));
    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString resources = QDir(QRNProjectPath::getResourcePath(QString())).canonicalPath();
    // strace logs the name as the program passed it, so both the given and the canonical resource
    // roots are tried; the path keeps its leading "/".
    const QString linked = QRNProjectPath::getResourcePath(QString());
    // E.g. `openat(AT_FDCWD, "/r/image/a.png", O_RDONLY) = -1 ENOENT (No such file…)` captures
    // "/r/image/a.png", "-1" and "ENOENT".
    static const QRegularExpression call("^\\w+\\((?:AT_FDCWD, )?\"([^\"]+)\".*= (-?\\d+)(?: (\\w+))?");
    QSet<QString> asked, missing;
    for (const QByteArray& line : trace.readAll().split('\n')) {
        const QRegularExpressionMatch match = call.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        QString path = QDir::cleanPath(match.captured(1));
        bool ours = false;
        for (const QString& root : {linked, resources}) {
            // The !ours guard keeps a second root from stripping a path already made relative.
            if (!ours && path.startsWith(root + "/")) {
                path = path.mid(root.size());
                ours = true;
            }
        }
        if (!ours)
            continue;
        asked.insert(path);
        if (match.captured(3) == QLatin1String("ENOENT"))
            missing.insert(path);
    }
    QStringList lost;
    for (const QString& path : missing) {
        // A logged ENOENT fails only if the file is still absent under the canonical root.
        if (!QFile::exists(resources + path))
            lost << path;
    }
    lost.sort();
    QVERIFY2(lost.isEmpty(), qPrintable("missing in the resources: " + lost.join(", ")));

    int pictures = 0;
    for (const QString& path : asked) {
        if (!path.endsWith(".png"))
            continue;
        ++pictures;
        QVERIFY2(!QImage(resources + path).isNull(), qPrintable(path));
    }
    // The walk saw the windows' pictures: the guide's five steps at least.
    for (int step = 1; step <= 5; ++step)
        QVERIFY(asked.contains(QStringLiteral("/image/QuickStart/eg_bg%1.png").arg(step)));
    // asked is a set, so this counts distinct picture names.
    QVERIFY(pictures > 20);

    // Stops the capture server installed under the private data home's plug-in folder.
    stopInstalledCaptureServer(qEnvironmentVariable("XDG_DATA_HOME") + "/Audio/Plug-Ins/HAL");
}

QTEST_MAIN(tst_ResourceWalk)
#include "tst_ResourceWalk.moc"
