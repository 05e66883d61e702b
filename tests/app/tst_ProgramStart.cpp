#include "common/PrivateSoundServer.h"
#include "common/RecorderProgram.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>

// The real program, started as a user starts it, with a home folder of its own: the first
// start, the quick start stepped through by mouse, a second start that hands over to the first,
// and the next start; files read at start that are not files. Under a virtual X display (xdotool
// moves the mouse and reports windows); the hand-over also runs without one.
class tst_ProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void firstStartAndQuickStart();
    void secondStartHandsOver();
    void undeliveredMessage();
    void standardErrorStaysQuiet();
    void historyPlayStaysQuiet();
    void installsOnceWithoutSoundServer();
    void damagedHistoryKeptAside();
    void startFilesOfAnyShape_data();
    void startFilesOfAnyShape();

private:
    int startAgain();

    PrivateSoundServer m_sound;
    // Made after the sound server, whose address it passes on.
    std::unique_ptr<RecorderProgram> m_run;
};

namespace {
const QRgb kAccent = qRgb(0xdc, 0x31, 0x63);
const QRgb kAccentHover = qRgb(0xe4, 0x50, 0x7d);
const QRgb kTipFill = qRgb(0x3a, 0x3c, 0x46);
const QRgb kColumn = qRgb(39, 41, 50);
// In the page host, below the window's title strip.
const QPoint kHistoryTab(64, 162);
const QPoint kFirstRecord(291, 119);
// A quick-start tip's width, and how far inside its right edge Next and Finish stand.
const int kTipWidth = 294;
const int kButtonInset = 18;

// Next (and on the last step Finish) is the accent button at the bubble's right. Only the first
// button from the top: the picture under the bubble may show the recorder's own accent buttons
// (Save, below step 4's bubble). A button's rows are broken by its text; its outline's single
// rows are not a button.
QRect buttonAtRight(const QImage& shot, const QRect& bubble)
{
    const QRect right(bubble.center().x(), bubble.top(), bubble.width() / 2, bubble.height());
    QRect button;
    for (int y = right.top(); y <= right.bottom(); ++y) {
        const QRect row(right.left(), y, right.width(), 1);
        QRect run = RecorderProgram::blob(shot, row, kAccent, 30, 120);
        if (run.isEmpty())
            run = RecorderProgram::blob(shot, row, kAccentHover, 30, 120);
        if (!run.isEmpty() && !button.isEmpty() && y - button.bottom() > 12) {
            if (button.height() >= 15)
                break;
            button = QRect();
        }
        button |= run;
    }
    return button;
}
}

void tst_ProgramStart::initTestCase()
{
    QString reason;
    if (!m_sound.start(&reason))
        qWarning("%s: the device is installed again at every start", qPrintable(reason));
    m_run = std::make_unique<RecorderProgram>();
    QVERIFY2(m_run->valid(), qPrintable(m_run->program));
}

void tst_ProgramStart::cleanup()
{
    m_run->stop();
}

int tst_ProgramStart::startAgain()
{
    QProcess second;
    second.setProcessEnvironment(m_run->env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(m_run->program, QStringList());
    if (!second.waitForFinished(60000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

// Device installed, a window of 918 x 610 with the quick start over the pages; Next through the
// five steps (each tip where its step puts it), Finish shows the pages; after a close by the
// title-bar button the version is stored, and the next start opens on the pages.
void tst_ProgramStart::firstStartAndQuickStart()
{
    if (!m_run->haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    QVERIFY(m_run->start());
    const QString installed = m_run->home() + "/.local/share/Audio/Plug-Ins/HAL/Aurivox.driver";
    QVERIFY(QFileInfo(installed + "/Contents/MacOS/aurivox-server").isExecutable());

    // The guide's pictures are centred in the window; each tip stands at its step's place.
    const QPoint tips[] = {{583, 468}, {354, 77}, {339, 78}, {600, 426}, {486, 249}};
    for (int step = 0; step < 5; ++step) {
        const QPoint tip = m_run->windowPos() + QPoint(9, 9) + tips[step];
        const QString name = QStringLiteral("quickstart-%1").arg(step + 1);
        // Painting follows the click, late on a busy machine. Until then the screen shows the
        // step before, where a bubble or a line of its picture cut off at this step's place looks
        // like a bubble standing there: only this step's button, at its tip's right, tells that
        // the step is painted.
        const int buttonRight = tip.x() + kTipWidth - kButtonInset - 1;
        QRect bubble;
        QRect button;
        const auto painted = [&] {
            return button.width() >= 40 && button.height() >= 15 && qAbs(button.right() - buttonRight) <= 2;
        };
        const QDeadlineTimer deadline(60000);
        for (;;) {
            const QImage shot = m_run->screen(name);
            bubble = RecorderProgram::blob(shot, QRect(tip, QSize(kTipWidth, 200)), kTipFill, 200, 300);
            button = bubble.width() > 200 && bubble.left() - tip.x() < 6 ? buttonAtRight(shot, bubble) : QRect();
            if (painted() || deadline.hasExpired())
                break;
            QTest::qWait(100);
        }
        const QString where = QStringLiteral("step %1, see program-%2.png").arg(step + 1).arg(name);
        QVERIFY2(bubble.width() > 200, qPrintable(where));
        QVERIFY2(painted(), qPrintable(where));
        RecorderProgram::click(button.center());
    }
    // The pages are back: the dark left column of the page host.
    const QPoint origin = m_run->windowPos();
    bool pages = false;
    for (int i = 0; i < 100 && !pages; ++i) {
        const QImage shot = m_run->screen("pages");
        pages = RecorderProgram::near(shot.pixel(origin + QPoint(9 + 20, 31 + 300)), kColumn)
                && RecorderProgram::blob(shot, QRect(origin, QSize(918, 610)), kTipFill, 200, 300).isEmpty();
        if (!pages)
            QTest::qWait(100);
    }
    QVERIFY(pages);

    // The title bar's close button: nothing waits to be saved, so the window just fades out.
    RecorderProgram::click(origin + QPoint(9 + 5 + 8, 9 + 5 + 8));
    QVERIFY(m_run->process.waitForFinished(30000));
    QCOMPARE(m_run->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_run->process.exitCode(), 0);
    const QString data = m_run->home() + "/.local/share/Orvantix Sonavex/";
    QVERIFY(QFile::exists(data + "AppList.xml"));
    QProcess query;
    query.start("xmllint", {"--xpath", "string(/Root_Item/COMMON/s_project_version)", data + "ProjectDatas.xml"});
    QVERIFY(query.waitForFinished());
    QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("2.1.0.14"));

    // The next start opens on the pages.
    QVERIFY(m_run->start());
    const QPoint again = m_run->windowPos();
    bool onPages = false;
    for (int i = 0; i < 100 && !onPages; ++i) {
        const QImage shot = m_run->screen("second-start");
        onPages = RecorderProgram::near(shot.pixel(again + QPoint(9 + 20, 31 + 300)), kColumn);
        if (!onPages)
            QTest::qWait(100);
    }
    QVERIFY(onPages);
    QVERIFY(RecorderProgram::blob(m_run->screen("second-start"), QRect(again, QSize(918, 610)), kTipFill, 200, 300).isEmpty());
}

// A second start hands an empty message to the first and exits with 0; under X the first
// window comes up from under another window that covered it.
void tst_ProgramStart::secondStartHandsOver()
{
    QVERIFY(m_run->start());
    QProcess cover;
    QPoint inside;
    if (m_run->haveX) {
        const QString white = m_run->home() + "/white.png";
        QImage page(1280, 1024, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(page.save(white));
        inside = m_run->windowPos() + QPoint(9 + 300, 31 + 200);
        cover.start("display", {"-geometry", "+0+0", white});
        QVERIFY(cover.waitForStarted());
        bool covered = false;
        for (int i = 0; i < 100 && !covered; ++i) {
            covered = m_run->screen("covered").pixel(inside) == qRgb(255, 255, 255);
            if (!covered)
                QTest::qWait(100);
        }
        QVERIFY(covered);
    }
    QCOMPARE(startAgain(), 0);
    if (m_run->haveX) {
        bool raised = false;
        for (int i = 0; i < 100 && !raised; ++i) {
            raised = m_run->screen("raised").pixel(inside) != qRgb(255, 255, 255);
            if (!raised)
                QTest::qWait(100);
        }
        cover.kill();
        cover.waitForFinished();
        QVERIFY(raised);
    }
    QCOMPARE(m_run->process.state(), QProcess::Running);
}

// Nobody answers (the first start is stopped): the second exits with 1 and shows nothing.
void tst_ProgramStart::undeliveredMessage()
{
    QVERIFY(m_run->start());
    QCOMPARE(::kill(pid_t(m_run->process.processId()), SIGSTOP), 0);
    QCOMPARE(startAgain(), 1);
    ::kill(pid_t(m_run->process.processId()), SIGCONT);
}

// Debug lines reach the log, not standard error, and the start opens no file without a name.
void tst_ProgramStart::standardErrorStaysQuiet()
{
    RecorderProgram run;
    run.channels = QProcess::SeparateChannels;
    QVERIFY(run.start());
    const auto logText = [&run] {
        QFile log(run.dataFolder() + "/log.txt");
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    // The main window's drawing writes a debug line; once it is in the log, the start is done.
    QTRY_VERIFY_WITH_TIMEOUT(logText().contains("[Debug]"), 60000);
    run.stop();
    const QString errors = QString::fromUtf8(run.process.readAllStandardError());
    QVERIFY2(!errors.contains("No file name specified"), qPrintable(errors));
    QVERIFY2(!errors.contains("-==-=-="), qPrintable(errors));
}

// Under a window system, the start, the History page and a record played from it for a few
// seconds: standard error gets no warning of a file opened without a name and no X error.
void tst_ProgramStart::historyPlayStaysQuiet()
{
    RecorderProgram run;
    if (!run.haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    if (PrivateSoundServer::pactl({"info"}).isEmpty())
        QSKIP("no sound server to play the record into");
    const QString song = run.home() + "/Quiet song.mp3";
    if (QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=20", song}) != 0)
        QSKIP("ffmpeg is needed");
    QVERIFY(QDir().mkpath(run.dataFolder()));
    QFile settings(run.dataFolder() + "/ProjectDatas.xml");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("<Root_Item><COMMON><s_project_version>2.1.0.14</s_project_version></COMMON></Root_Item>\n");
    settings.close();
    QFile history(run.dataFolder() + "/History.xml");
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROOTITEM VERSION=\"1\">\n"
                  "    <HISTORY_ITEM FilePath=\"" + song.toUtf8() + "\" Title=\"Quiet song\" Duration=\"20000000\" "
                  "CreateTime=\"1700000000000000\" Category=\"Player\" />\n</ROOTITEM>\n");
    history.close();

    run.channels = QProcess::SeparateChannels;
    QVERIFY(run.start());
    const QPoint origin = run.windowPos() + QPoint(9, 31);
    RecorderProgram::click(origin + kHistoryTab);
    // The first row, double-clicked: the record plays into the sound server.
    const QPoint row = origin + kFirstRecord;
    RecorderProgram::xdotool({"mousemove", "--sync", QString::number(row.x()), QString::number(row.y())});
    const auto playing = [] {
        return PrivateSoundServer::pactl({"list", "sink-inputs"}).contains("application.name = \"Sonavex\"");
    };
    // The rows come once the History file is read: try again until the record plays.
    for (int i = 0; i < 150 && !playing(); ++i) {
        if (i % 50 == 0)
            RecorderProgram::xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        QTest::qWait(100);
    }
    run.screen("history-play");
    QVERIFY2(playing(), "the record does not play; see program-history-play.png");
    // A few seconds of play, each a round of repaints of the play bar.
    QTest::qWait(3000);
    run.stop();
    const QString errors = QString::fromUtf8(run.process.readAllStandardError());
    for (const char* noise : {"No file name specified", "BadWindow", "XCB error"})
        QVERIFY2(!errors.contains(noise), qPrintable(errors.left(4000)));
}

// Without a sound server the installed capture server ends at once, so the device never appears:
// the start installs it once and opens its window, instead of trying again and again first.
// The program runs from a copy of the bundle whose install script counts its runs.
void tst_ProgramStart::installsOnceWithoutSoundServer()
{
    RecorderProgram run;
    if (!run.haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    const QString bundle = run.home() + "/bundle";
    QCOMPARE(QProcess::execute("cp", {"-R", qEnvironmentVariable("SONAVEX_BUNDLE_DIR"), bundle}), 0);
    const QString driver = bundle + "/Resources/driver";
    const QString runs = run.home() + "/install-runs";
    QVERIFY(QFile::rename(driver + "/install.sh", driver + "/install-counted.sh"));
    QFile counting(driver + "/install.sh");
    QVERIFY(counting.open(QIODevice::WriteOnly));
    counting.write("echo run >> '" + runs.toUtf8() + "'\nexec /bin/sh \"$(dirname \"$0\")/install-counted.sh\" \"$@\"\n");
    counting.close();
    run.program = bundle + "/bin/Sonavex";
    run.env.insert("PULSE_SERVER", "unix:" + run.home() + "/run/no-sound-server");

    QVERIFY(run.start());
    QFile counted(runs);
    QVERIFY(counted.open(QIODevice::ReadOnly));
    QCOMPARE(counted.readAll(), QByteArray("run\n"));
    // It did install: the package and its server are in the plug-in folder.
    QVERIFY(QFileInfo(run.home() + "/.local/share/Audio/Plug-Ins/HAL/Aurivox.driver/Contents/MacOS/aurivox-server").isExecutable());
}

// A History.xml whose first block a crash zeroed: the program starts on an empty History, keeps
// the damaged file beside it byte for byte and writes a fresh one in its place at close.
void tst_ProgramStart::damagedHistoryKeptAside()
{
    RecorderProgram run;
    if (!run.haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    QVERIFY(QDir().mkpath(run.dataFolder()));
    const QString history = run.dataFolder() + "/History.xml";
    QByteArray damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<ROOTITEM VERSION=\"1\">\n";
    for (int i = 0; i < 6; ++i)
        damaged += "    <HISTORY_ITEM FilePath=\"" + QFile::encodeName(run.home()) + "/Take " + QByteArray::number(i)
                   + ".mp3\" Title=\"Take " + QByteArray::number(i) + "\" Category=\"Player\" />\n";
    damaged += "</ROOTITEM>\n";
    damaged.replace(0, 200, QByteArray(200, '\0'));
    QFile file(history);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    file.close();
    QFile settings(run.dataFolder() + "/ProjectDatas.xml");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("<Root_Item><COMMON><s_project_version>2.1.0.14</s_project_version></COMMON></Root_Item>\n");
    settings.close();

    QVERIFY(run.start());
    const QPoint origin = run.windowPos();
    // The History tab, below Capturing List in the dark left column.
    RecorderProgram::click(origin + QPoint(9 + 75, 31 + 163));
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        const QImage shot = run.screen("damaged-history");
        // The tab is drawn checked once its page shows.
        shown = RecorderProgram::near(shot.pixel(origin + QPoint(9 + 75, 31 + 163)), qRgb(0x3a, 0x3c, 0x46));
        if (!shown)
            QTest::qWait(100);
    }
    QVERIFY(shown);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(history + ".bak"), 30000);

    RecorderProgram::click(origin + QPoint(9 + 5 + 8, 9 + 5 + 8));
    QVERIFY(run.process.waitForFinished(30000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QFile kept(history + ".bak");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(kept.readAll() == damaged);
    QProcess query;
    query.start("xmllint", {"--xpath", "concat(/ROOTITEM/@VERSION, ':', count(/ROOTITEM/HISTORY_ITEM))", history});
    QVERIFY(query.waitForFinished());
    QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("1:0"));
}

namespace {
// Start files of other owners, named as in the table: the chosen application's information, the
// installed capture server's information and its pid file, the user's folder list.
const char kChosenInfo[] = "chosen application's Info.plist";
const char kServerInfo[] = "installed server's Info.plist";
const char kServerPid[] = "installed server's pid file";
const char kServerPidNew[] = "installed server's pid file's first place";
const char kUserDirs[] = "user-dirs.dirs";
}

void tst_ProgramStart::startFilesOfAnyShape_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shape");
    for (const char* file : {"History.xml", "ProjectDatas.xml", "AppList.xml", "format/FormatCostom.xml",
                             "format/FormatRecent.xml", "format/FormatCurrent.xml", "SavesInProgress.json", "log.txt"}) {
        for (const char* shape : {"link to /dev/zero", "FIFO", "folder"})
            QTest::addRow("%s %s", file, shape) << QString(file) << QString(shape);
    }
    for (const char* file : {kChosenInfo, kServerInfo}) {
        for (const char* shape : {"link to /dev/zero", "FIFO"})
            QTest::addRow("%s %s", file, shape) << QString(file) << QString(shape);
    }
    for (const char* file : {kServerPid, kServerPidNew}) {
        for (const char* shape : {"FIFO", "folder"})
            QTest::addRow("%s %s", file, shape) << QString(file) << QString(shape);
    }
    QTest::addRow("%s cut short", kUserDirs) << QString(kUserDirs) << QString("cut short");
}

// Something else than a file in the place of a file the program reads at start: a link to an
// endless device, a FIFO no one writes, a folder. The program shows its window all the same.
// Its own files it keeps aside as they were, a link as the link; a chosen application's stays
// untouched, and the capture device's installation is made again, the server's pid file in
// its place and what stood there, or where the script first writes it, kept beside it (a folder
// there took the new file in, so that no server was seen and the start tried again and again). A documents folder cut short
// in the user's folder list is none: the program's documents go to ~/Documents, not to a folder
// named after the cut text in whatever folder it was started from.
void tst_ProgramStart::startFilesOfAnyShape()
{
    QFETCH(QString, file);
    QFETCH(QString, shape);
    RecorderProgram run;
    const QString plugins = run.home() + "/.local/share/Audio/Plug-Ins/HAL";
    const QString application = run.home() + "/Apps/Player.app";
    const bool own = file.endsWith(".xml") || file.endsWith(".json") || file.endsWith(".txt");
    QString path = run.dataFolder() + '/' + file;
    if (file == kChosenInfo) {
        path = application + "/Contents/Info.plist";
        QVERIFY(QDir().mkpath(run.dataFolder()));
        QFile list(run.dataFolder() + "/AppList.xml");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<AppList><Item appPath=\"" + application.toUtf8()
                   + "\" appId=\"org.example.player\" appName=\"Player\" appIcon=\"\" default=\"1\"/></AppList>\n");
    } else if (file == kServerInfo) {
        path = plugins + "/Aurivox.driver/Contents/Info.plist";
        QVERIFY(run.installDriver());
        QVERIFY(QFile::remove(path));
    } else if (file == kServerPid) {
        path = plugins + "/.aurivox-server.pid";
    } else if (file == kServerPidNew) {
        path = plugins + "/.aurivox-server.pid.new";
    } else if (file == kUserDirs) {
        path = run.home() + "/.config/user-dirs.dirs";
    }
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray name = QFile::encodeName(path);
    if (shape == "link to /dev/zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (shape == "FIFO") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (shape == "folder") {
        QVERIFY(QDir().mkpath(path + "/inside"));
    } else {
        QFile cut(path);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documen");
    }
    struct stat planted;
    QCOMPARE(::lstat(name.constData(), &planted), 0);
    // The test's own look for the capture server, when it ends, reads the pid file too.
    const auto unplant = qScopeGuard([&name] {
        struct stat left;
        if (::lstat(name.constData(), &left) == 0 && S_ISFIFO(left.st_mode))
            ::unlink(name.constData());
    });
    // Past the quick start, so that the pages are drawn and the history is read.
    if (file != "ProjectDatas.xml") {
        QVERIFY(QDir().mkpath(run.dataFolder()));
        QFile settings(run.dataFolder() + "/ProjectDatas.xml");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("<Root_Item><COMMON><s_project_version>2.1.0.14</s_project_version></COMMON></Root_Item>\n");
    }
    const QString started = run.home() + "/started here";
    QVERIFY(QDir().mkpath(started));
    run.process.setWorkingDirectory(started);

    if (!run.haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    QVERIFY(run.start());
    struct stat zero;
    QCOMPARE(::stat("/dev/zero", &zero), 0);
    QVERIFY(S_ISCHR(zero.st_mode));
    if (!own) {
        QCOMPARE(run.process.state(), QProcess::Running);
        struct stat now;
        if (file == kChosenInfo) {
            QCOMPARE(::lstat(name.constData(), &now), 0);
            QCOMPARE(now.st_ino, planted.st_ino);
            QCOMPARE(now.st_mode, planted.st_mode);
        } else if (file == kUserDirs) {
            const QString documents = run.home() + "/Documents/Orvantix Sonavex";
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(documents).isDir(), 30000);
            QCOMPARE(QDir(started).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        } else {
            // Installed again: the script put a file of its own in the place, the pid file
            // where it first writes it.
            const QString placed = file == kServerPidNew ? plugins + "/.aurivox-server.pid" : path;
            QCOMPARE(::lstat(QFile::encodeName(placed).constData(), &now), 0);
            QVERIFY(S_ISREG(now.st_mode));
        }
        if (file == kServerPid || file == kServerPidNew) {
            const QByteArray kept = QFile::encodeName(path + ".bak");
            struct stat aside;
            QCOMPARE(::lstat(kept.constData(), &aside), 0);
            QCOMPARE(aside.st_ino, planted.st_ino);
            QCOMPARE(aside.st_mode, planted.st_mode);
            if (shape == "folder")
                QVERIFY(QFileInfo(path + ".bak/inside").isDir());
            // With a sound server the installed server stays up, and the program sees it.
            if (!PrivateSoundServer::pactl({"info"}).isEmpty())
                QVERIFY(!platform::AudioPlugInFolder::installedServer(plugins).isEmpty());
        }
        run.stop();
        return;
    }
    // What stood there is kept beside, untouched; the place is free for the program's own file.
    // The history is read once the pages have been drawn.
    const QByteArray kept = QFile::encodeName(path + ".bak");
    struct stat aside;
    QTRY_VERIFY_WITH_TIMEOUT(::lstat(kept.constData(), &aside) == 0, 30000);
    QCOMPARE(run.process.state(), QProcess::Running);
    run.stop();
    QCOMPARE(aside.st_ino, planted.st_ino);
    QCOMPARE(aside.st_mode, planted.st_mode);
    if (shape == "link to /dev/zero")
        QCOMPARE(QFile::symLinkTarget(path + ".bak"), QString("/dev/zero"));
    if (shape == "folder")
        QVERIFY(QFileInfo(path + ".bak/inside").isDir());
    struct stat now;
    QVERIFY(::lstat(name.constData(), &now) != 0 || S_ISREG(now.st_mode));
}

QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_ProgramStart.moc"
