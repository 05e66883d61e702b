#include "common/PrivateSoundServer.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The real program, started as a user starts it, with a home folder of its own: the first
// start, the quick start stepped through by mouse, a second start that hands over to the first,
// and the next start. Under a virtual X display (xdotool moves the mouse and reports windows);
// the hand-over alone also runs without one.
class tst_ProgramStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstStartAndQuickStart();
    void secondStartHandsOver();
    void undeliveredMessage();

private:
    bool startFirst();
    int startAgain();
    QString xdotool(const QStringList& arguments);
    QImage screen(const QString& shot);
    // The pointer arrives first, so that the button under it knows it is hovered.
    void click(const QPoint& at);
    QPoint windowPos();
    // The bounds of the runs of one colour within `area` whose length lies between the two
    // (a button's rows, not the lines of a frame drawn in the same colour).
    static QRect blob(const QImage& image, const QRect& area, QRgb colour, int shortest, int longest);
    void killServer();

    QTemporaryDir m_home;
    QString m_program;
    QString m_shots;
    QProcessEnvironment m_env;
    QProcess m_first;
    QString m_window;
    bool m_haveX = false;
    qint64 m_logSize = 0;
    PrivateSoundServer m_sound;
};

namespace {
const QRgb kAccent = qRgb(0xdc, 0x31, 0x63);
const QRgb kAccentHover = qRgb(0xe4, 0x50, 0x7d);
const QRgb kTipFill = qRgb(0x3a, 0x3c, 0x46);
const QRgb kColumn = qRgb(39, 41, 50);

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 6 && qAbs(qGreen(a) - qGreen(b)) < 6 && qAbs(qBlue(a) - qBlue(b)) < 6;
}
}

void tst_ProgramStart::initTestCase()
{
    m_program = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + "/bin/Sonavex";
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
    m_shots = QDir::cleanPath(qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + "/../tests/shots");
    QDir().mkpath(m_shots);
    QVERIFY(m_home.isValid());
    QString reason;
    if (!m_sound.start(&reason))
        qWarning("%s: the device is installed again at every start", qPrintable(reason));
    const QString home = m_home.path();
    QDir().mkpath(home + "/run");
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("HOME", home);
    m_env.insert("XDG_DATA_HOME", home + "/.local/share");
    m_env.insert("XDG_CONFIG_HOME", home + "/.config");
    m_env.insert("XDG_CACHE_HOME", home + "/.cache");
    m_env.insert("XDG_RUNTIME_DIR", home + "/run");
    if (!m_env.contains("PULSE_SERVER"))
        m_env.insert("PULSE_SERVER", "unix:" + home + "/run/no-sound-server");
    m_haveX = !qEnvironmentVariableIsEmpty("DISPLAY") && !QStandardPaths::findExecutable("xdotool").isEmpty()
              && !QStandardPaths::findExecutable("import").isEmpty();
    m_env.insert("QT_QPA_PLATFORM", m_haveX ? "xcb" : "offscreen");
}

void tst_ProgramStart::killServer()
{
    QFile pid(m_home.path() + "/.local/share/Audio/Plug-Ins/HAL/.aurivox-server.pid");
    if (pid.open(QIODevice::ReadOnly)) {
        const pid_t server = pid_t(pid.readAll().trimmed().toLongLong());
        if (server > 0 && QFile::exists(QStringLiteral("/proc/%1").arg(server)))
            ::kill(server, SIGTERM);
    }
}

void tst_ProgramStart::cleanup()
{
    if (m_first.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_first.processId()), SIGCONT);
        m_first.kill();
        m_first.waitForFinished(10000);
    }
}

void tst_ProgramStart::cleanupTestCase()
{
    killServer();
}

QString tst_ProgramStart::xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(60000))
        return QString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// Started and listening for later starts; under X, its window is shown.
bool tst_ProgramStart::startFirst()
{
    m_logSize = QFileInfo(m_home.path() + "/.local/share/Orvantix Sonavex/log.txt").size();
    m_first.setProcessEnvironment(m_env);
    m_first.setProcessChannelMode(QProcess::ForwardedChannels);
    m_first.start(m_program, QStringList());
    if (!m_first.waitForStarted(30000))
        return false;
    if (m_haveX) {
        const QString pid = QString::number(m_first.processId());
        // The main window is the program's visible window of 918 x 610 (with its shadow border).
        for (int i = 0; i < 600 && m_first.state() == QProcess::Running; ++i) {
            for (const QString& id : xdotool({"search", "--onlyvisible", "--pid", pid, ""}).split('\n')) {
                if (!id.isEmpty() && xdotool({"getwindowgeometry", id}).contains("918x610")) {
                    m_window = id;
                    return true;
                }
            }
            QTest::qWait(100);
        }
        return false;
    }
    // Without a display: the start banner this start writes to the log, which comes after the
    // program has taken its single-instance lock and listens for later starts.
    const QString log = m_home.path() + "/.local/share/Orvantix Sonavex/log.txt";
    for (int i = 0; i < 600 && m_first.state() == QProcess::Running; ++i) {
        if (QFileInfo(log).size() > m_logSize) {
            m_logSize = QFileInfo(log).size();
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

int tst_ProgramStart::startAgain()
{
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(m_program, QStringList());
    if (!second.waitForFinished(60000)) {
        second.kill();
        second.waitForFinished();
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

void tst_ProgramStart::click(const QPoint& at)
{
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    xdotool({"click", "1"});
}

QImage tst_ProgramStart::screen(const QString& shot)
{
    const QString path = m_shots + "/program-" + shot + ".png";
    QFile::remove(path);
    QProcess::execute("import", {"-window", "root", path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

QPoint tst_ProgramStart::windowPos()
{
    const QString shell = xdotool({"getwindowgeometry", "--shell", m_window});
    QPoint at;
    for (const QString& line : shell.split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

QRect tst_ProgramStart::blob(const QImage& image, const QRect& area, QRgb colour, int shortest, int longest)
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

// Device installed, a window of 918 x 610 with the quick start over the pages; Next through the
// five steps (each tip where its step puts it), Finish shows the pages; after a close by the
// title-bar button the version is stored, and the next start opens on the pages.
void tst_ProgramStart::firstStartAndQuickStart()
{
    if (!m_haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    QVERIFY(startFirst());
    const QString installed = m_home.path() + "/.local/share/Audio/Plug-Ins/HAL/Aurivox.driver";
    QVERIFY(QFileInfo(installed + "/Contents/MacOS/aurivox-server").isExecutable());

    // The guide's pictures are centred in the window; each tip stands at its step's place.
    const QPoint tips[] = {{583, 468}, {354, 77}, {339, 78}, {600, 426}, {486, 249}};
    for (int step = 0; step < 5; ++step) {
        const QPoint origin = windowPos() + QPoint(9, 9);
        QImage shot;
        QRect bubble;
        // Painting follows the click; wait for the tip to stand in its new place.
        for (int i = 0; i < 100; ++i) {
            shot = screen(QStringLiteral("quickstart-%1").arg(step + 1));
            bubble = blob(shot, QRect(origin + tips[step], QSize(294, 200)), kTipFill, 200, 300);
            if (bubble.width() > 200 && bubble.topLeft().x() - (origin + tips[step]).x() < 6)
                break;
            QTest::qWait(100);
        }
        QVERIFY2(bubble.width() > 200, qPrintable(QString::number(step + 1)));
        // Next (and on the last step Finish) is the accent button at the bubble's right.
        const QRect right(bubble.center().x(), bubble.top(), bubble.width() / 2, bubble.height());
        QRect button = blob(shot, right, kAccent, 30, 120);
        if (button.isEmpty())
            button = blob(shot, right, kAccentHover, 30, 120);
        QVERIFY2(button.width() >= 40 && button.height() >= 15, qPrintable(QString::number(step + 1)));
        click(button.center());
    }
    // The pages are back: the dark left column of the page host.
    const QPoint origin = windowPos();
    bool pages = false;
    for (int i = 0; i < 100 && !pages; ++i) {
        const QImage shot = screen("pages");
        pages = near(shot.pixel(origin + QPoint(9 + 20, 31 + 300)), kColumn)
                && blob(shot, QRect(origin, QSize(918, 610)), kTipFill, 200, 300).isEmpty();
        if (!pages)
            QTest::qWait(100);
    }
    QVERIFY(pages);

    // The title bar's close button: nothing waits to be saved, so the window just fades out.
    click(origin + QPoint(9 + 5 + 8, 9 + 5 + 8));
    QVERIFY(m_first.waitForFinished(30000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
    const QString data = m_home.path() + "/.local/share/Orvantix Sonavex/";
    QVERIFY(QFile::exists(data + "AppList.xml"));
    QProcess query;
    query.start("xmllint", {"--xpath", "string(/Root_Item/COMMON/s_project_version)", data + "ProjectDatas.xml"});
    QVERIFY(query.waitForFinished());
    QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("2.1.0.14"));

    // The next start opens on the pages.
    QVERIFY(startFirst());
    const QPoint again = windowPos();
    bool onPages = false;
    for (int i = 0; i < 100 && !onPages; ++i) {
        const QImage shot = screen("second-start");
        onPages = near(shot.pixel(again + QPoint(9 + 20, 31 + 300)), kColumn);
        if (!onPages)
            QTest::qWait(100);
    }
    QVERIFY(onPages);
    QVERIFY(blob(screen("second-start"), QRect(again, QSize(918, 610)), kTipFill, 200, 300).isEmpty());
}

// A second start hands an empty message to the first and exits with 0; under X the first
// window comes up from under another window that covered it.
void tst_ProgramStart::secondStartHandsOver()
{
    QVERIFY(startFirst());
    QProcess cover;
    QPoint inside;
    if (m_haveX) {
        const QString white = m_home.path() + "/white.png";
        QImage page(1280, 1024, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(page.save(white));
        inside = windowPos() + QPoint(9 + 300, 31 + 200);
        cover.start("display", {"-geometry", "+0+0", white});
        QVERIFY(cover.waitForStarted());
        bool covered = false;
        for (int i = 0; i < 100 && !covered; ++i) {
            covered = screen("covered").pixel(inside) == qRgb(255, 255, 255);
            if (!covered)
                QTest::qWait(100);
        }
        QVERIFY(covered);
    }
    QCOMPARE(startAgain(), 0);
    if (m_haveX) {
        bool raised = false;
        for (int i = 0; i < 100 && !raised; ++i) {
            raised = screen("raised").pixel(inside) != qRgb(255, 255, 255);
            if (!raised)
                QTest::qWait(100);
        }
        cover.kill();
        cover.waitForFinished();
        QVERIFY(raised);
    }
    QCOMPARE(m_first.state(), QProcess::Running);
}

// Nobody answers (the first start is stopped): the second exits with 1 and shows nothing.
void tst_ProgramStart::undeliveredMessage()
{
    QVERIFY(startFirst());
    QCOMPARE(::kill(pid_t(m_first.processId()), SIGSTOP), 0);
    QCOMPARE(startAgain(), 1);
    ::kill(pid_t(m_first.processId()), SIGCONT);
}

QTEST_GUILESS_MAIN(tst_ProgramStart)
#include "tst_ProgramStart.moc"
