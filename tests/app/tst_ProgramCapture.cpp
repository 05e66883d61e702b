// The real program records and saves as a user does it: started under a virtual X display with a
// home folder of its own, Player chosen as target, our capture server playing its session, Start,
// Stop and Save clicked with the mouse. The saved file and the history are checked by ffprobe and
// xmllint. Then the program is killed with SIGKILL during a capture and during a save: the
// history keeps every record saved before, the history and settings files stay valid, no part
// of a recording is left under a saved name, and the next start clears what the save left.
// The format button opens its picker at one click, without and with a window manager.
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "codec/MediaFixture.h"
#include "common/BandLevel.h"
#include "common/PlatformFixtures.h"
#include "common/PrivateSoundServer.h"
#include "common/RecorderProgram.h"
#include "common/WindowManager.h"
#include "common/XmlOracle.h"

#include "capture/targets/QAppItem.h"
#include "capture/targets/QAppList.h"
#include "foundation/settings/QProjectSetting.h"
#include "platform/audio-plugins/AudioPlugInFolder.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <atomic>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>

using namespace CaptureScript;

namespace {

const QRgb kAccent = qRgb(0xdc, 0x31, 0x63);
const QRgb kAccentHover = qRgb(0xe4, 0x50, 0x7d);

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

double probedSeconds(const QString& path)
{
    const QString out = run("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    return out.isEmpty() ? -1 : out.toDouble();
}

// The audio packets, not the tags around them.
QString audioMd5(const QString& path)
{
    return run("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
}

QString codecOf(const QString& path)
{
    return run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of",
                           "csv=p=0", path});
}

// The recorded files of the history, in their order there.
QStringList historyFiles(const QString& history)
{
    const QString paths = run("xmllint", {"--xpath", "//HISTORY_ITEM/@FilePath", history});
    QStringList out;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("FilePath=\"([^\"]*)\"")).globalMatch(paths);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

QStringList filesUnder(const QString& folder, const QString& pattern, QDir::Filters also = {})
{
    QStringList out;
    QDirIterator it(folder, {pattern}, QDir::Files | also, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Waits until the recording at `path` has more than `seconds` of sound, for as long as its file
// grows: on a busy machine the encoder may need minutes to catch up, and a recording that ended
// short is told without waiting them out. False, with what was found, when the file stopped
// growing short.
bool recordingReaches(const QString& path, double seconds, QString* found)
{
    // Longer than any pause between two writes of an encoder that is working.
    const qint64 stall = 60000;
    qint64 size = -1;
    QElapsedTimer unchanged;
    for (double probed = probedSeconds(path); !(probed > seconds); probed = probedSeconds(path)) {
        const qint64 now = QFileInfo(path).size();
        if (now != size) {
            size = now;
            unchanged.start();
        } else if (unchanged.elapsed() > stall) {
            *found = QStringLiteral("%1 s of more than %2 s; the file stayed at %3 bytes for %4 s")
                         .arg(probed)
                         .arg(seconds)
                         .arg(size)
                         .arg(stall / 1000);
            return false;
        }
        QTest::qWait(500);
    }
    return true;
}

// Why a player cannot be heard on a private sound server here; empty once `sound` runs.
QString noPlayerSound(PrivateSoundServer& sound)
{
    QString missing;
    if (!sound.start(&missing))
        return missing;
    if (QStandardPaths::findExecutable("paplay").isEmpty())
        return QStringLiteral("paplay is not installed");
    return QString();
}

// The program's home as a user who has been here before leaves it: past the quick start, the
// target in the list and chosen, the save folder set when one is given.
bool returningUser(const RecorderProgram& run, const QString& target, const QString& saveFolder)
{
    if (!QDir().mkpath(run.dataFolder()))
        return false;
    QProjectSetting settings;
    settings.setAppPath(run.dataFolder() + "/ProjectDatas.xml");
    settings.loadValues();
    settings.s_project_version = "2.1.0.14";
    settings.s_select_app_path = target;
    if (!saveFolder.isEmpty())
        settings.s_default_export_path = saveFolder;
    QAppItem item;
    item.setAppFilePath(target);
    return settings.saveValues() && QAppList().save(run.dataFolder() + "/AppList.xml", {item});
}

} // namespace

class tst_ProgramCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void captureAndSave();
    void killDuringCapture();
    void killDuringSave();
    void trimShowsTheWaveform();
    void trimAndSave();
    void killTrials();
    void liveWaveformShowsTheTone();
    void formatButtonOneClick_data();
    void formatButtonOneClick();
    // Last: it runs the program of a home of its own.
    void startAfterServerKilled_data();
    void startAfterServerKilled();

private:
    // Plays `steps` to every capture run, then keeps the link open.
    void serve(QJsonArray steps, bool realtime);
    // The recordings the program is making or has made in this run.
    QStringList captures() const;
    // The accent-coloured button within `area` of the window (shadow border included).
    QPoint button(const QRect& area, const QString& shot);
    QPoint startButton(const QString& shot) { return button(QRect(150, 30, 330, 60), shot); }
    QPoint saveButton(const QString& shot) { return button(QRect(700, 530, 218, 80), shot); }
    // Starts the program and a capture of the scripted session.
    void startCapturing(const QString& shot);
    // The history and the settings are whole, and the history begins with `records`.
    void filesIntact(const QStringList& records);
    // Records 440 Hz, 660 Hz and 880 Hz (5 s each), stops and opens the row's Trim: the trim
    // dialog's window and its top left corner on the screen.
    void openTrim(const QString& shot, QString* dialog, QPoint* at);
    void reapTargets();
    // A save is under way: the save journal lists one, or a save's temporary file is there.
    bool saving() const;
    // The temporary files of the program's own writes (settings, history, lists, presets).
    QStringList writerTemporaries() const;
    // The accent button of a box the program shows over its window (Save on the question that
    // closing the window asks, OK on a message); null when no box shows.
    QPoint boxButton(const QString& shot);
    // Where such boxes show now.
    QList<QRect> boxAreas() const;
    // The "Merge all into one file" box of the capture page.
    QPoint mergeBox(const QString& shot);

    std::unique_ptr<QLockFile> m_ports;
    std::unique_ptr<RecorderProgram> m_run;
    // Those of earlier runs that were neither saved nor removed, found before this run started.
    QStringList m_earlier;
    std::unique_ptr<CaptureServerProcess> m_server;
    QTemporaryDir m_dir;
    QString m_player;
    QString m_out;
    QStringList m_saved;
};

void tst_ProgramCapture::initTestCase()
{
    // The targets the program starts are handed to this test when it is killed.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    QVERIFY(m_dir.isValid());
    m_run = std::make_unique<RecorderProgram>();
    QVERIFY2(m_run->valid(), qPrintable(m_run->program));
    if (!m_run->haveX)
        QSKIP("no X display with xdotool and ImageMagick");
    TAKE_CHANNEL_PORTS(m_ports);

    m_player = fixtures::makeBundle(m_dir.filePath("Player.app"), "com.example.Player", "1", "player");
    QVERIFY(QDir().mkpath(m_player + "/Contents/MacOS"));
    QVERIFY(QFile::copy(IDLE_PROGRAM, m_player + "/Contents/MacOS/player"));
    m_out = m_dir.filePath("Saved");

    // A user who has been here before: past the quick start, Player in the list and chosen.
    QVERIFY(returningUser(*m_run, m_player, m_out));
    QVERIFY(m_run->installDriver());
}

void tst_ProgramCapture::cleanup()
{
    m_run->stop();
    m_server.reset();
    reapTargets();
}

void tst_ProgramCapture::cleanupTestCase()
{
    if (m_run)
        m_run->stop();
    m_server.reset();
    reapTargets();
}

void tst_ProgramCapture::reapTargets()
{
    if (m_player.isEmpty())
        return;
    const QString program = m_player + "/Contents/MacOS/player";
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toLongLong(&number));
        if (number && QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget() == program)
            ::kill(pid, SIGKILL);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void tst_ProgramCapture::serve(QJsonArray steps, bool realtime)
{
    steps.append(QJsonObject{{"do", "wait"}, {"seconds", 600}});
    const QString script = m_dir.filePath("session.json");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{"realtime", realtime}, {"steps", steps}}).toJson());
    file.close();
    m_server = std::make_unique<CaptureServerProcess>();
    QVERIFY(m_server->start({"--script", script}));
    // Another server on the channel's port would answer the program in place of this session.
    QCOMPARE(m_server->port, quint16(13035));
    // The program counts the device as present while the server its installation started runs:
    // this one stands for it.
    QVERIFY(adoptCaptureServer(m_run->home() + "/.local/share/Audio/Plug-Ins/HAL",
                               platform::LaunchedProcess::of(m_server->process.processId())));
}

QStringList tst_ProgramCapture::captures() const
{
    QStringList out;
    for (const QString& path : filesUnder(m_run->home() + "/.cache", "*.mp3"))
        if (path.contains("/Capture/") && !m_earlier.contains(path))
            out << path;
    return out;
}

QPoint tst_ProgramCapture::button(const QRect& area, const QString& shot)
{
    const QPoint origin = m_run->windowPos();
    for (int i = 0; i < 100; ++i) {
        const QImage screen = m_run->screen(shot);
        QRect found = RecorderProgram::blob(screen, area.translated(origin), kAccent, 30, 120);
        if (found.isEmpty())
            found = RecorderProgram::blob(screen, area.translated(origin), kAccentHover, 30, 120);
        if (found.width() >= 40 && found.height() >= 15)
            return found.center();
        QTest::qWait(100);
    }
    return QPoint();
}

void tst_ProgramCapture::startCapturing(const QString& shot)
{
    m_earlier.clear();
    m_earlier = captures();
    QVERIFY(m_run->start());
    // A recording of a killed run was never saved nor given up: a new start keeps it.
    for (const QString& path : qAsConst(m_earlier))
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    // Player is chosen, so Start is lit.
    const QPoint start = startButton(shot + "-ready");
    QVERIFY(!start.isNull());
    RecorderProgram::click(start);
}

void tst_ProgramCapture::filesIntact(const QStringList& records)
{
    const QString history = m_run->dataFolder() + "/History.xml";
    const QString settings = m_run->dataFolder() + "/ProjectDatas.xml";
    QString message;
    QVERIFY2(xmllintAccepts(history, &message), qPrintable(message));
    QVERIFY2(xmllintAccepts(settings, &message), qPrintable(message));
    QCOMPARE(historyFiles(history).mid(0, records.size()), records);
}

// Start, the recording of Player's 5 s, Stop, Save: an MP3 of 5 s in the output folder, listed
// in the history.
void tst_ProgramCapture::captureAndSave()
{
    serve({segment(1, "com.example.Player", 1, 44100, 2), tone(1, 5), end(1)}, false);
    startCapturing("capture");
    QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);
    // The recording is whole once it reads 5 s; then Stop, in Start's place.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(probedSeconds(captures().first()) - 5.0) < 0.1, 60000);
    m_run->screen("capture-recorded");
    const QPoint stop = startButton("capture-recording");
    QVERIFY(!stop.isNull());
    RecorderProgram::click(stop);

    const QPoint save = saveButton("capture-stopped");
    QVERIFY(!save.isNull());
    RecorderProgram::click(save);
    QTRY_COMPARE_WITH_TIMEOUT(filesUnder(m_out, "*.mp3").size(), 1, 120000);
    const QString saved = filesUnder(m_out, "*.mp3").first();
    const QString history = m_run->dataFolder() + "/History.xml";
    QTRY_COMPARE_WITH_TIMEOUT(historyFiles(history), QStringList{saved}, 60000);
    m_run->screen("capture-saved");
    QCOMPARE(codecOf(saved), QString("mp3"));
    QVERIFY2(qAbs(probedSeconds(saved) - 5.0) < 0.1, qPrintable(QString::number(probedSeconds(saved))));
    filesIntact({saved});
    m_saved << saved;
}

// Killed while Player plays in real time and the recording grows.
void tst_ProgramCapture::killDuringCapture()
{
    if (m_saved.isEmpty())
        QSKIP("needs the saved recording of captureAndSave");
    serve({segment(1, "com.example.Player", 1, 44100, 2), tone(1, 60), end(1)}, true);
    startCapturing("kill-capture");
    QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(captures().first()).size() > 16384, 60000);
    m_run->screen("kill-capture-recording");
    m_run->kill();
    filesIntact(m_saved);
}

// Killed as soon as the save has begun writing its file: a long recording is saved, and the
// kill comes while it is copied. A name the user sees holds the whole recording or nothing, and
// one that reached its name is recorded at the next start, which also removes the part written
// under a temporary name.
void tst_ProgramCapture::killDuringSave()
{
    if (m_saved.isEmpty())
        QSKIP("needs the saved recording of captureAndSave");
    serve({segment(1, "com.example.Player", 1, 44100, 2), tone(1, 600), end(1)}, false);
    // The program starts again after the kill of the last test.
    startCapturing("kill-save");
    QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);
    QString found;
    QVERIFY2(recordingReaches(captures().first(), 599, &found), qPrintable(found));
    RecorderProgram::click(startButton("kill-save-recording"));
    const QPoint save = saveButton("kill-save-stopped");
    QVERIFY(!save.isNull());
    // Taken before the save: a save that ends before the kill removes the cached recording.
    const QString recording = audioMd5(captures().value(0));
    QVERIFY(!recording.isEmpty());
    const QStringList before = filesUnder(m_out, "*", QDir::Hidden);
    RecorderProgram::click(save);
    // Looked for without pause, so that the kill lands inside the save.
    QElapsedTimer waited;
    waited.start();
    while (filesUnder(m_out, "*", QDir::Hidden) == before && waited.elapsed() < 60000)
        QThread::usleep(200);
    QVERIFY(filesUnder(m_out, "*", QDir::Hidden) != before);
    m_run->kill();
    filesIntact(m_saved);

    QStringList whole;
    for (const QString& file : filesUnder(m_out, "*")) {
        if (before.contains(file))
            continue;
        QCOMPARE(audioMd5(file), recording);
        whole << file;
    }
    QVERIFY(m_run->start());
    QTRY_COMPARE_WITH_TIMEOUT(filesUnder(m_out, ".*", QDir::Hidden), QStringList(), 20000);
    // A file that reached its name before the kill is recorded at this start.
    const QString history = m_run->dataFolder() + "/History.xml";
    for (const QString& file : qAsConst(whole))
        QTRY_VERIFY_WITH_TIMEOUT(historyFiles(history).contains(file), 20000);
    filesIntact(m_saved);
}

void tst_ProgramCapture::openTrim(const QString& shot, QString* dialog, QPoint* at)
{
    QJsonArray steps{segment(1, "com.example.Player", 1, 44100, 2)};
    for (int frequency : {440, 660, 880}) {
        QJsonObject samples = tone(1, 5);
        samples["tone"] = frequency;
        steps.append(samples);
    }
    steps.append(end(1));
    serve(steps, false);
    startCapturing(shot);
    QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(probedSeconds(captures().first()) - 15.0) < 0.1, 60000);
    const QPoint stop = startButton(shot + "-recording");
    QVERIFY(!stop.isNull());
    RecorderProgram::click(stop);
    QVERIFY(!saveButton(shot + "-stopped").isNull());

    // The row's tools show on the hovered row; Trim is the first of the three at its right end.
    const QPoint origin = m_run->windowPos();
    const QRgb hovered = qRgb(72, 74, 86);
    QRect row;
    for (int i = 0; i < 60 && row.isEmpty(); ++i) {
        RecorderProgram::xdotool({"mousemove", "--sync", QString::number(origin.x() + 300),
                                  QString::number(origin.y() + 130 + (i % 6) * 20)});
        row = RecorderProgram::blob(m_run->screen(shot + "-hover"), QRect(origin, QSize(918, 610)), hovered, 300, 918);
        if (row.isEmpty())
            QTest::qWait(100);
    }
    QVERIFY(!row.isEmpty());
    // The first light icon of the tools column is Trim's.
    const QImage tools = m_run->screen(shot + "-tools");
    int trimX = -1;
    for (int x = row.right() - 110; x < row.right() && trimX < 0; ++x) {
        for (int y = row.top() + 8; y < row.bottom() - 8; ++y) {
            if (qGray(tools.pixel(x, y)) > 180) {
                trimX = x;
                break;
            }
        }
    }
    QVERIFY(trimX > 0);
    RecorderProgram::click(QPoint(trimX + 6, row.center().y()));

    // The trim dialog: the program's other window, 680 x 338.
    for (int i = 0; i < 100 && dialog->isEmpty(); ++i) {
        const QMap<QString, QRect> shown = m_run->shownWindows();
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            if (it.value().size() == QSize(680, 338)) {
                *dialog = it.key();
                *at = it.value().topLeft();
            }
        }
        if (dialog->isEmpty())
            QTest::qWait(100);
    }
    QVERIFY(!dialog->isEmpty());
    // The dialog's waveform is loaded once it is shown.
    QTest::qWait(500);
}

// A recording of 440 Hz, 660 Hz and 880 Hz (5 s each) opened by its row's Trim: the dialog's
// block shows the waveform from one end to the other.
void tst_ProgramCapture::trimShowsTheWaveform()
{
    QString dialog;
    QPoint at;
    openTrim("trim", &dialog, &at);
    if (QTest::currentTestFailed())
        return;
    const QImage opened = m_run->screen("trim-dialog");
    // The waveform is drawn over the whole track: loud columns from one end to the other.
    const QRgb wave = qRgb(255, 255, 255);
    for (double share : {1.0 / 6, 3.0 / 6, 5.0 / 6}) {
        const int x = at.x() + 9 + int(661 * share);
        int loud = 0;
        for (int y = at.y() + 84; y < at.y() + 240; ++y)
            loud += RecorderProgram::near(opened.pixel(x, y), wave) ? 1 : 0;
        QVERIFY2(loud > 5, qPrintable(QString("column at %1 of the track: %2 waveform pixels").arg(share).arg(loud)));
    }

    RecorderProgram::xdotool({"key", "--clearmodifiers", "Escape"});
    QTRY_VERIFY_WITH_TIMEOUT(!m_run->shownWindows().contains(dialog), 10000);
}

// Trim as a user does it: 5 s and then 10 s entered into the trim dialog's time field with
// Ctrl+B after each, the first and the last block clicked and removed with Del, Apply, Save:
// one MP3 of 5 s that holds only the 660 Hz of the middle.
void tst_ProgramCapture::trimAndSave()
{
    const QStringList before = filesUnder(m_out, "*.mp3");
    QString dialog;
    QPoint at;
    openTrim("trim-save", &dialog, &at);
    if (QTest::currentTestFailed())
        return;
    const QImage opened = m_run->screen("trim-save-dialog");

    // The time field is the dark edit of the player strip. Its text is sectioned: a typed
    // separator would skip a section, so the seconds are reached the way the field offers,
    // Home to its first section and Tab to each next one.
    const QRect field = RecorderProgram::blob(opened, QRect(at + QPoint(300, 244), QSize(370, 35)), qRgb(0x1d, 0x1f, 0x26),
                                              40, 88);
    QVERIFY(!field.isEmpty());
    // The playhead follows a typed time once the player has sought there: the split waits for
    // its line on the track, as a user's eye does.
    const QRgb playLine = qRgb(241, 66, 103);
    const auto playheadAt = [&](int seconds) {
        const QImage screen = m_run->screen("trim-save-playhead");
        const int x = at.x() + 9 + 661 * seconds / 15;
        for (int dx = -2; dx <= 2; ++dx) {
            int run = 0;
            for (int y = at.y() + 84; y < at.y() + 240; ++y)
                run += RecorderProgram::near(screen.pixel(x + dx, y), playLine) ? 1 : 0;
            if (run > 60)
                return true;
        }
        return false;
    };
    RecorderProgram::click(field.center());
    for (int seconds : {5, 10}) {
        RecorderProgram::xdotool({"key", "--clearmodifiers", "Home", "Tab", "Tab"});
        RecorderProgram::xdotool({"type", "--delay", "20", QString::asprintf("%02d", seconds)});
        QTRY_VERIFY_WITH_TIMEOUT(playheadAt(seconds), 10000);
        RecorderProgram::xdotool({"key", "--clearmodifiers", "ctrl+b"});
    }
    for (double centre : {2.5, 12.5}) {
        RecorderProgram::click(at + QPoint(9 + int(661 * centre / 15), 104));
        RecorderProgram::xdotool({"key", "--clearmodifiers", "Delete"});
    }
    m_run->screen("trim-save-removed");
    RecorderProgram::click(at + QPoint(680 - 34 - 40, 338 - 1 - 33));
    QTRY_VERIFY_WITH_TIMEOUT(!m_run->shownWindows().contains(dialog), 10000);

    const QPoint save = saveButton("trim-save-applied");
    QVERIFY(!save.isNull());
    RecorderProgram::click(save);
    QTRY_COMPARE_WITH_TIMEOUT(filesUnder(m_out, "*.mp3").size(), before.size() + 1, 120000);
    QString saved;
    for (const QString& file : filesUnder(m_out, "*.mp3"))
        if (!before.contains(file))
            saved = file;
    m_run->screen("trim-save-saved");
    // The typed cuts are at 5 s and 10 s: the fragment plays them to the millisecond.
    const double seconds = MediaFixture::playedSeconds(saved);
    QVERIFY2(qAbs(seconds - 5.0) <= 0.001, qPrintable(QString::number(seconds)));
    const double low = bandLevel(saved, 440), middle = bandLevel(saved, 660), high = bandLevel(saved, 880);
    QVERIFY2(middle > low + 25 && middle > high + 25,
             qPrintable(QString("440 Hz %1 dB, 660 Hz %2 dB, 880 Hz %3 dB").arg(low).arg(middle).arg(high)));
}

bool tst_ProgramCapture::saving() const
{
    if (!filesUnder(m_out, ".sonavex-save-*", QDir::Hidden).isEmpty())
        return true;
    QFile journal(m_run->dataFolder() + "/SavesInProgress.json");
    return journal.open(QIODevice::ReadOnly) && !QJsonDocument::fromJson(journal.readAll()).array().isEmpty();
}

QStringList tst_ProgramCapture::writerTemporaries() const
{
    return filesUnder(m_run->dataFolder(), "*.tmp-*", QDir::Hidden);
}

QList<QRect> tst_ProgramCapture::boxAreas() const
{
    QList<QRect> areas;
    const QMap<QString, QRect> shown = m_run->shownWindows();
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.key() == m_run->window)
            continue;
        const QRect area = it.value();
        // The question is smaller than the main window; other windows of the program are not it.
        if (area.width() < 918 && area.height() < 610 && area.width() >= 200)
            areas << area;
    }
    return areas;
}

QPoint tst_ProgramCapture::boxButton(const QString& shot)
{
    for (int i = 0; i < 100; ++i) {
        for (const QRect& area : boxAreas()) {
            const QImage screen = m_run->screen(shot);
            QRect found = RecorderProgram::blob(screen, area, kAccent, 30, 200);
            if (found.isEmpty())
                found = RecorderProgram::blob(screen, area, kAccentHover, 30, 200);
            if (found.width() >= 40 && found.height() >= 15 && found.height() < 60)
                return found.center();
        }
        QTest::qWait(100);
    }
    return QPoint();
}

QPoint tst_ProgramCapture::mergeBox(const QString& shot)
{
    // The box's frame in the bottom strip, left of Save.
    const QRgb frame = qRgb(109, 109, 129);
    const QRect strip(m_run->windowPos() + QPoint(9, 530), QSize(690, 80));
    for (int i = 0; i < 50; ++i) {
        const QRect found = RecorderProgram::blob(m_run->screen(shot), strip, frame, 8, 30);
        if (found.width() >= 8 && found.height() >= 8)
            return found.center();
        QTest::qWait(100);
    }
    return QPoint();
}

namespace {

// Where the last audio packet of a file ends, in seconds; -1 when none reads.
double audioEnd(const QString& path)
{
    const QStringList packets = run("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                                "packet=pts_time,duration_time", "-of", "csv=p=0", path})
                                    .split('\n', Qt::SkipEmptyParts);
    if (packets.isEmpty())
        return -1;
    const QStringList last = packets.last().split(',');
    return last.size() < 2 ? -1 : last.at(0).toDouble() + last.at(1).toDouble();
}

// The presets a preset file holds; 0 when it is missing or does not read.
int presetsIn(const QString& path)
{
    if (!QFileInfo::exists(path))
        return 0;
    return run("xmllint", {"--xpath", "count(/*/*)", path}).toInt();
}

// Tells at once when a file is made in, or renamed into, one of the folders: a save may begin and
// end between two looks at them.
struct FolderWatch
{
    int fd = -1;
    explicit FolderWatch(const QStringList& folders) : fd(inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        for (const QString& folder : folders)
            inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(fd); }
    // Waits up to `ms` for a file whose name `wanted` accepts.
    template <typename Wanted> bool waitFor(Wanted wanted, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        alignas(inotify_event) char buffer[8192];
        for (qint64 left = ms; left > 0; left = ms - waited.elapsed()) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, int(left)) <= 0)
                continue;
            const ssize_t size = ::read(fd, buffer, sizeof buffer);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && wanted(QString::fromLocal8Bit(event->name)))
                    return true;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return false;
    }
};

// Stops every thread of the program where it is, so that what it was doing can be looked at
// before the kill.
void freeze(qint64 pid)
{
    ::kill(pid_t(pid), SIGSTOP);
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (int i = 0; i < 20000; ++i) {
        bool stopped = true;
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + '/' + task + "/stat");
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            const int name = text.lastIndexOf(')');
            const char state = name > 0 && name + 2 < text.size() ? text.at(name + 2) : 'T';
            stopped = stopped && (state == 'T' || state == 't' || state == 'Z' || state == 'X');
        }
        if (stopped)
            return;
        QThread::usleep(100);
    }
}

} // namespace

// SIGKILL at a random moment of a capture, of a save, of a merged save and of a close with Save,
// each SONAVEX_KILL_TRIALS times (1 unless set; scripts/kill-trials.sh sets more). A save's kill
// comes at a random moment after the save began, and the program is stopped first to confirm
// that the save is still under way; one that came after the save ended is repeated within a
// shorter bound (up to ten times). After each kill and at the next start it counts what the user
// would lose: XML files xmllint refuses, history records or presets gone, part of a recording
// under a saved name, temporary files (of a save, or of the program's own files) left after the
// next start, and whole files that start leaves without a record.
void tst_ProgramCapture::killTrials()
{
    if (m_saved.isEmpty())
        QSKIP("needs the saved recording of captureAndSave");
    const int trials = qEnvironmentVariableIsSet("SONAVEX_KILL_TRIALS") ? qEnvironmentVariableIntValue("SONAVEX_KILL_TRIALS")
                                                                        : 1;
    const quint32 seed = qEnvironmentVariableIsSet("SONAVEX_KILL_SEED")
        ? quint32(qEnvironmentVariableIntValue("SONAVEX_KILL_SEED"))
        : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("kill trials: %d of each kind, seed %u", trials, seed);
    // Long enough for a save that lasts more than an instant.
    const double seconds = 120.0;
    const QString history = m_run->dataFolder() + "/History.xml";
    const QStringList presetFiles{m_run->dataFolder() + "/format/FormatCostom.xml",
                                  m_run->dataFolder() + "/format/FormatRecent.xml"};
    // The bound (ms) of a kill's moment after its save began.
    QHash<QString, int> bound{{"save", 1500}, {"merge", 3000}, {"close", 3000}};
    int runs = 0, inSave = 0, late = 0, invalidXml = 0, recordsLost = 0, presetsLost = 0, partial = 0, leftovers = 0,
        unrecorded = 0, writerLeft = 0, writerLeftovers = 0, missed = 0;

    const auto report = [&](const QString& after) {
        qInfo("kill trials: %s%d kills, %d inside a save (%d more came after their save ended and were repeated, "
              "%d trials had none inside); "
              "XML files invalid %d; history records lost %d; presets lost %d; partial files under a final name %d; "
              "leftovers after the next start %d; whole files without a record %d; temporary files of the program's "
              "own files after a kill %d, after the next start %d",
              qPrintable(after), runs, inSave, late, missed, invalidXml, recordsLost, presetsLost, partial, leftovers,
              unrecorded, writerLeft, writerLeftovers);
    };

    for (int trial = 0; trial < trials; ++trial) {
        // A long run is read as it goes.
        if (trial > 0)
            report(QStringLiteral("after %1 rounds, ").arg(trial));
        for (const QString kind : {"capture", "save", "merge", "close"}) {
            const QString shot = QStringLiteral("trial-%1").arg(kind);
            for (int attempt = 0;; ++attempt) {
                const QStringList records = historyFiles(history);
                QList<int> presets;
                for (const QString& file : presetFiles)
                    presets << presetsIn(file);
                const QStringList before = filesUnder(m_out, "*", QDir::Hidden);

                const bool realtime = kind == "capture";
                const bool merge = kind == "merge";
                QJsonArray steps{segment(1, "com.example.Player", 1, 44100, 2), tone(1, realtime ? 60 : seconds), end(1)};
                if (merge) {
                    steps.append(segment(2, "com.example.Player", 1, 44100, 2));
                    steps.append(tone(2, seconds));
                    steps.append(end(2));
                }
                const double whole = merge ? 2 * seconds : seconds;
                serve(steps, realtime);
                startCapturing(shot);
                if (QTest::currentTestFailed())
                    return;
                QTRY_COMPARE_WITH_TIMEOUT(captures().size(), merge ? 2 : 1, 60000);
                bool during = false;
                if (realtime) {
                    QThread::msleep(random.bounded(3000));
                } else {
                    for (const QString& recording : captures())
                        QTRY_VERIFY_WITH_TIMEOUT(qAbs(probedSeconds(recording) - seconds) < 0.1, 60000);
                    RecorderProgram::click(startButton(shot + "-recording"));
                    const QPoint save = saveButton(shot + "-stopped");
                    QVERIFY(!save.isNull());
                    if (merge) {
                        const QPoint box = mergeBox(shot + "-merge");
                        QVERIFY(!box.isNull());
                        RecorderProgram::click(box);
                    }
                    // Made at the save's start: its journal entry, then its temporary file. The
                    // program is stopped from a thread that waits for them from before the click,
                    // as a save may begin and end before the click's tool returns.
                    FolderWatch watch({m_out, m_run->dataFolder()});
                    const int delay = int(random.bounded(quint32(bound[kind])));
                    const qint64 pid = m_run->process.processId();
                    std::atomic<bool> began{false};
                    std::thread stopper([&] {
                        const auto saveFile = [](const QString& name) {
                            return name.startsWith(".sonavex-save-") || name == "SavesInProgress.json";
                        };
                        if (!watch.waitFor(saveFile, 60000))
                            return;
                        began = true;
                        if (delay > 0)
                            QThread::msleep(delay);
                        ::kill(pid_t(pid), SIGSTOP);
                    });
                    if (kind == "close") {
                        // The title strip's close asks first; its Save saves and then ends the program.
                        RecorderProgram::click(m_run->windowPos() + QPoint(9 + 5 + 8, 9 + 5 + 8));
                        const QPoint answer = boxButton(shot + "-question");
                        if (!answer.isNull())
                            RecorderProgram::click(answer);
                    } else {
                        RecorderProgram::click(save);
                    }
                    stopper.join();
                    if (!began)
                        m_run->screen(shot + "-unsaved");
                    QVERIFY2(began, "no save began");
                    freeze(m_run->process.processId());
                    during = saving();
                    if (!during) {
                        ++late;
                        bound[kind] = qMax(1, delay);
                    }
                }
                m_run->kill();
                ++runs;
                inSave += during ? 1 : 0;

                for (const QString& file : filesUnder(m_run->dataFolder(), "*.xml"))
                    invalidXml += xmllintAccepts(file) ? 0 : 1;
                const QStringList after = historyFiles(history);
                for (const QString& record : records)
                    recordsLost += after.contains(record) ? 0 : 1;
                for (int i = 0; i < presetFiles.size(); ++i)
                    presetsLost += qMax(0, presets.at(i) - presetsIn(presetFiles.at(i)));
                const QStringList killed = writerTemporaries();
                writerLeft += killed.size();
                QStringList wholeFiles;
                for (const QString& file : filesUnder(m_out, "*")) {
                    if (before.contains(file))
                        continue;
                    if (audioEnd(file) < whole - 0.1)
                        ++partial;
                    else
                        wholeFiles << file;
                }

                // The next start, with the capture server still there for it. Its window shows
                // after the leftovers are gone; records come once the History page is built.
                QVERIFY(m_run->start());
                leftovers += filesUnder(m_out, ".*", QDir::Hidden).size();
                // Those the kill left; the started program's own writes make new ones meanwhile.
                for (const QString& file : writerTemporaries()) {
                    if (!killed.contains(file))
                        continue;
                    ++writerLeftovers;
                    qWarning("left after the next start: %s", qPrintable(file));
                }
                for (const QString& file : qAsConst(wholeFiles)) {
                    bool recorded = false;
                    for (int i = 0; i < 100 && !recorded; ++i) {
                        recorded = historyFiles(history).contains(file);
                        if (!recorded)
                            QTest::qWait(100);
                    }
                    unrecorded += recorded ? 0 : 1;
                }
                m_run->stop();
                m_server.reset();
                reapTargets();
                if (realtime || during)
                    break;
                // A kill after the save ended is counted with the others but proves nothing of a
                // save: the trial is run again, up to ten times.
                if (attempt == 9) {
                    qWarning("%s: no kill came inside a save in ten runs", qPrintable(kind));
                    ++missed;
                    break;
                }
            }
        }
    }
    report("");
    QCOMPARE(invalidXml, 0);
    QCOMPARE(recordsLost, 0);
    QCOMPARE(presetsLost, 0);
    QCOMPARE(partial, 0);
    QCOMPARE(leftovers, 0);
    QCOMPARE(unrecorded, 0);
    QCOMPARE(writerLeftovers, 0);
}

// The program on a private sound server, its capture server live: a player that plays a 1 kHz tone
// at -5 dBFS, 16-bit 48 kHz, with paplay is picked and started with Start; the row's live waveform
// stands at the tone's level.
void tst_ProgramCapture::liveWaveformShowsTheTone()
{
    PrivateSoundServer sound;
    if (const QString missing = noPlayerSound(sound); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString wave = m_dir.filePath("tone.wav");
    QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                          "aevalsrc=0.5623*sin(2*PI*1000*t)|0.5623*sin(2*PI*1000*t):s=48000:d=20",
                                          "-c:a", "pcm_s16le", wave}),
             0);
    const QString tone = fixtures::makeBundle(m_dir.filePath("Tone.app"), "com.example.Tone", "1", "tone");
    QVERIFY(!tone.isEmpty());
    QVERIFY(fixtures::writeFile(tone + "/Contents/MacOS/tone",
                                "#!/bin/sh\nexec paplay --property=application.id=com.example.Tone '" + wave.toUtf8() + "'\n"));
    QVERIFY(QFile::setPermissions(tone + "/Contents/MacOS/tone", QFile::ReadOwner | QFile::ExeOwner));

    // Tone is chosen; the program starts the installed capture server on this sound server.
    QVERIFY(returningUser(*m_run, tone, QString()));
    const QProcessEnvironment before = m_run->env;
    m_run->env.insert("PULSE_SERVER", qEnvironmentVariable("PULSE_SERVER"));
    auto restore = qScopeGuard([&] {
        m_run->stop();
        m_run->killServer();
        m_run->env = before;
        returningUser(*m_run, m_player, QString());
    });
    startCapturing("live");
    QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);

    // The row's waveform while the tone plays: the tallest run of its block colour in one column of
    // pixels. The row is 11 block rows high: the tone's 0.56 of full scale lights 6 (17 pixels).
    const QRect list = QRect(m_run->windowPos(), QSize(918, 610)).adjusted(20, 100, -20, -90);
    int tallest = 0;
    for (int i = 0; i < 10 && tallest < 17; ++i) {
        const QImage shot = m_run->screen("live-waveform");
        for (int x = list.left(); x <= list.right(); ++x) {
            int run = 0;
            for (int y = list.top(); y <= list.bottom(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                // The blocks' colour over the row, blended at their rounded edges; the gap of a
                // pixel between blocks does not end a column.
                const bool lit = c.red() > 110 && c.red() - c.blue() > 50 && c.red() - c.green() > 80;
                const QColor below = shot.pixelColor(x, y + 1);
                const bool gap = !lit && run > 0 && below.red() > 110 && below.red() - below.green() > 80;
                run = lit || gap ? run + 1 : 0;
                tallest = qMax(tallest, run);
            }
        }
    }
    QVERIFY2(tallest >= 14 && tallest <= 20,
             qPrintable(QString("the tallest column is %1 px; see program-live-waveform.png").arg(tallest)));
}

void tst_ProgramCapture::formatButtonOneClick_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

// The format button opens the picker at one click after the picker closed by a preset chosen
// and by Escape: clicks and keys through the X server, without and with a window manager, which
// activates and focuses the picker itself and tells the program in its own order.
void tst_ProgramCapture::formatButtonOneClick()
{
    QFETCH(bool, windowManager);
    WindowManager manager;
    if (QString why; windowManager && !manager.start(&why))
        QSKIP(qPrintable(why));
    const QString shot = windowManager ? "picker-wm" : "picker";
    // Without a stored preset the current one is the first, "MP3 Same as source".
    QFile::remove(m_run->dataFolder() + "/format/FormatCurrent.xml");
    QVERIFY(m_run->start());
    // By the clock, not by a count of tries: each look asks xdotool or takes the screen.
    const auto within30s = [](const auto& condition) { return QTest::qWaitFor(condition, 30000); };

    // The format button: the outline of its box in the bar under the list.
    QRect button;
    QImage ready;
    QVERIFY2(within30s([&] {
                 ready = m_run->screen(shot + "-ready");
                 button = RecorderProgram::blob(ready, QRect(m_run->windowPos() + QPoint(150, 530), QSize(400, 80)),
                                                qRgb(0x3b, 0x3e, 0x4c), 150, 200);
                 return button.width() >= 180 && button.height() >= 30;
             }),
             qPrintable(QString("no format button on program-%1-ready.png").arg(shot)));
    // Where the button's white text ends: "MP3 High Quality" ends before "MP3 Same as source".
    const auto textEnd = [&button](const QImage& screen) {
        int end = 0;
        for (int x = button.left() + 5; x < button.right() - 22; ++x)
            for (int y = button.top() + 4; y < button.bottom() - 4; ++y)
                if (qGray(screen.pixel(x, y)) > 200)
                    end = x;
        return end;
    };
    const int sameAsSource = textEnd(ready);
    QVERIFY(sameAsSource > button.left() + 60);
    // The picker: the program's window of 486 x 333 above the button.
    QString picker;
    QRect pickerArea;
    const auto pickerShown = [&] {
        const QMap<QString, QRect> shown = m_run->shownWindows();
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            if (it.value().size() == QSize(486, 333)) {
                picker = it.key();
                pickerArea = it.value();
                return true;
            }
        }
        return false;
    };
    const auto pickerClosed = [&] { return !m_run->shownWindows().contains(picker); };

    RecorderProgram::click(button.center());
    QVERIFY(within30s(pickerShown));
    m_run->screen(shot + "-open");
    // "High Quality", the second row of the MP3 presets.
    RecorderProgram::click(pickerArea.topLeft() + QPoint(220, 98));
    QVERIFY(within30s(pickerClosed));
    QVERIFY(within30s([&] { return textEnd(m_run->screen(shot + "-chosen")) < sameAsSource - 5; }));

    RecorderProgram::click(button.center());
    QVERIFY2(within30s(pickerShown), "one click after a preset was chosen left the picker closed");
    // Below the presets, as a user looks them over: without a window manager the picker has the
    // keys once clicked.
    RecorderProgram::click(pickerArea.topLeft() + QPoint(300, 280));
    QVERIFY2(within30s([&] { return RecorderProgram::xdotool({"getwindowfocus"}) == picker; }),
             "the picker never had the keys");
    RecorderProgram::xdotool({"key", "--clearmodifiers", "Escape"});
    QVERIFY(within30s(pickerClosed));

    RecorderProgram::click(button.center());
    QVERIFY2(within30s(pickerShown), "one click after Escape left the picker closed");
    m_run->screen(shot + "-open-again");
}

void tst_ProgramCapture::startAfterServerKilled_data()
{
    QTest::addColumn<bool>("capturing");
    QTest::addColumn<bool>("stopDuringReinstall");
    QTest::newRow("ended while idle") << false << false;
    QTest::newRow("ended during a capture") << true << false;
    QTest::newRow("Stop during the reinstall") << true << true;
}

// The capture server the program installed ends, while the recorder is open and idle or while
// it captures: Start installs and starts it again, and the picked player's sound is recorded.
// The player that the first run started and that plays on is recorded again, not started a
// second time: one player, one row for its play, and Stop ends it. Stop pressed while Start
// reinstalls ends that player, and the next Start starts one. A private sound server, the
// program's own installation, a player picked through its desktop entry.
void tst_ProgramCapture::startAfterServerKilled()
{
    QFETCH(bool, capturing);
    QFETCH(bool, stopDuringReinstall);
    PrivateSoundServer sound;
    if (const QString missing = noPlayerSound(sound); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    // This home's program, made after the sound server, whose address it passes on.
    std::unique_ptr<RecorderProgram> previous = std::move(m_run);
    m_run = std::make_unique<RecorderProgram>();
    auto back = qScopeGuard([&] {
        m_run->stop();
        m_run->killServer();
        m_run = std::move(previous);
    });
    const QString apps = m_run->home() + "/apps";
    // Longer than the test plays it: the player started first still plays when Start comes again.
    const QString wave = apps + "/tone.wav";
    QVERIFY(QDir().mkpath(apps));
    QCOMPARE(QProcess::execute("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=120", "-ar",
                                          "48000", "-ac", "2", wave}),
             0);
    const QString entry = apps + "/applications/org.example.Tone.desktop";
    QVERIFY(fixtures::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Tone Player\nExec=paplay "
                                       "--property=application.id=org.example.Tone "
                                           + QFile::encodeName(wave) + "\n"));
    m_run->env.insert("XDG_DATA_DIRS", apps);
    QVERIFY(returningUser(*m_run, entry, QString()));
    // The player's processes: those that play this tone.
    const auto players = [&wave] {
        QList<qint64> pids;
        for (const QString& process : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool number = false;
            const qint64 pid = process.toLongLong(&number);
            QFile command(QString("/proc/%1/cmdline").arg(process));
            if (number && command.open(QIODevice::ReadOnly) && command.readAll().contains(QFile::encodeName(wave)))
                pids << pid;
        }
        return pids;
    };
    auto reap = qScopeGuard([&players] {
        for (qint64 pid : players())
            ::kill(pid_t(pid), SIGKILL);
    });
    // The runs that began, and those that connected, by the program's log.
    const auto logText = [this] {
        QFile log(m_run->dataFolder() + "/log.txt");
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    const auto logged = [&logText](const char* line) { return logText().count(line); };
    const auto connectedRuns = [&logged] { return logged("Connecting application Sucess"); };

    QVERIFY(m_run->start());
    const QString plugins = m_run->home() + "/.local/share/Audio/Plug-Ins/HAL";
    const platform::LaunchedProcess installed = platform::AudioPlugInFolder::installedServer(plugins);
    QVERIFY2(!installed.isEmpty(), "the start installed no capture server");
    const QPoint start = startButton("server-ready");
    QVERIFY(!start.isNull());
    if (capturing) {
        RecorderProgram::click(start);
        QTRY_COMPARE_WITH_TIMEOUT(captures().size(), 1, 60000);
    }
    QVERIFY(installed.terminate());
    QTRY_VERIFY_WITH_TIMEOUT(!installed.isRunning(), 30000);
    if (capturing) {
        // The message that the server stopped; its OK, then Start in Stop's place.
        const QPoint ok = boxButton("server-lost");
        QVERIFY(!ok.isNull());
        RecorderProgram::click(ok);
        QTRY_VERIFY_WITH_TIMEOUT(boxAreas().isEmpty(), 30000);
    }
    // A recording of the first run may be dropped meanwhile as too short: only new ones count.
    const QStringList before = captures();
    RecorderProgram::click(start);
    if (stopDuringReinstall) {
        // Stop shows in Start's place while the server is installed again, which takes a second.
        RecorderProgram::click(start);
        // The reinstall's last line comes after those of any run it began.
        QTRY_COMPARE_WITH_TIMEOUT(logged("Capture server reinstall ended"), 1, 60000);
        // The Stop came before the reinstall ended: no run began after the first.
        QCOMPARE(logged("Capture Application Path"), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!platform::AudioPlugInFolder::installedServer(plugins).isEmpty(), 30000);
        m_run->screen("server-stopped-during-reinstall");
        QTRY_COMPARE_WITH_TIMEOUT(players(), QList<qint64>(), 30000);
        const QPoint again = startButton("server-reinstalled");
        QVERIFY(!again.isNull());
        RecorderProgram::click(again);
    }

    QTRY_VERIFY_WITH_TIMEOUT(!platform::AudioPlugInFolder::installedServer(plugins).isEmpty(), 30000);
    QVERIFY(platform::AudioPlugInFolder::installedServer(plugins).pid() != installed.pid());
    const auto recorded = [&] {
        for (const QString& path : captures())
            if (!before.contains(path) && QFileInfo(path).size() > 16384)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), 60000);
    m_run->screen("server-restarted");
    // The run has opened its target.
    QTRY_COMPARE_WITH_TIMEOUT(connectedRuns(), capturing ? 2 : 1, 30000);
    QCOMPARE(players().size(), 1);
    if (!stopDuringReinstall) {
        // The reinstall's last line follows the lines of the run it began.
        const QByteArray log = logText();
        const int ended = log.indexOf("Capture server reinstall ended: the run begins");
        QVERIFY2(ended > log.lastIndexOf("Capture Application Path"), log.constData());
    }
    // The list drops a row shorter than 3 s when the capture ends: Stop waits until it is longer.
    const auto recordedSeconds = [&] {
        double longest = 0;
        for (const QString& path : captures())
            if (!before.contains(path))
                longest = qMax(longest, MediaFixture::playedSeconds(path));
        return longest;
    };
    QTRY_VERIFY_WITH_TIMEOUT(recordedSeconds() > 4, 60000);

    const QPoint stop = startButton("server-recording");
    QVERIFY(!stop.isNull());
    RecorderProgram::click(stop);
    QTRY_COMPARE_WITH_TIMEOUT(players(), QList<qint64>(), 30000);
    QStringList rows;
    for (const QString& path : captures())
        if (!before.contains(path) && QFileInfo(path).size() > 16384)
            rows << path;
    QCOMPARE(rows.size(), 1);
}

QTEST_GUILESS_MAIN(tst_ProgramCapture)
#include "tst_ProgramCapture.moc"
