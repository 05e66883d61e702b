// The capture controller end to end: our capture server plays a scripted session to the real
// client, the controller records with the real codec library, and independent tools check the
// files.
#include "CaptureMessages.h"
#include "CaptureScript.h"
#include "CaptureServerProcess.h"
#include "ChannelPortsLock.h"
#include "codec/FileFaults.h"
#include "common/PlatformFixtures.h"
#include "common/ScopedLog.h"
#include "common/Watchdog.h"

#include "capture/channel/CMCaptureFrameData.h"
#include "capture/channel/CMCaptureProcessInfo.h"
#include "capture/channel/MMIProcessNotification.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/engine/QAudioConverter.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/waveform/QAudioDataPainter.h"
#include "foundation/paths/QRNProjectPath.h"
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>
#include <memory>
#include <atomic>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using fixtures::makeBundle;
using CaptureMessages::body;
using CaptureMessages::ints;
using CaptureMessages::le;
using namespace CaptureScript;

namespace {

QXBFormatInfo presetFormat(bool aac)
{
    QXBFormatInfo format;
    format.m_audioOnly = true;
    format.m_formatName = aac ? "ipod" : "mp3";
    format.m_suffix = aac ? "m4a" : "mp3";
    format.m_audioEncoder = aac ? "AAC " : "MP3 ";
    format.m_audioBitrate = aac ? 256000 : 320000;
    format.m_sampleRate = 44100;
    format.m_channels = 2;
    return format;
}

QJsonObject probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                              "format=duration:stream=codec_name,sample_rate,channels", "-of", "json", path});
    ffprobe.waitForFinished(60000);
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// The durations of many files as ffmpeg's demuxers give them (ffprobe's format duration, to the
// hundredth of a second), all from one run: starting a prober for each of a hundred short
// recordings took minutes on a busy machine. A file that does not open has none (-1).
QVector<double> durationsOf(const QStringList& paths)
{
    QVector<double> durations(paths.size(), -1);
    QStringList arguments{"-hide_banner", "-nostdin"};
    for (const QString& path : paths)
        arguments << "-i" << path;
    QProcess ffmpeg;
    // Without an output it only opens its inputs, and says so by failing.
    ffmpeg.start("ffmpeg", arguments);
    ffmpeg.waitForFinished(120000);
    const QRegularExpression input("^Input #(\\d+), ");
    const QRegularExpression duration("^  Duration: (\\d+):(\\d+):(\\d+\\.\\d+),");
    int current = -1;
    for (const QString& line : QString::fromUtf8(ffmpeg.readAllStandardError()).split('\n')) {
        const QRegularExpressionMatch in = input.match(line);
        if (in.hasMatch()) {
            current = in.captured(1).toInt();
            continue;
        }
        const QRegularExpressionMatch d = duration.match(line);
        if (d.hasMatch() && current >= 0 && current < durations.size()) {
            durations[current] = d.captured(1).toInt() * 3600 + d.captured(2).toInt() * 60 + d.captured(3).toDouble();
            current = -1;
        }
    }
    return durations;
}

double meanVolume(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-nostats", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    ffmpeg.waitForFinished(60000);
    const QRegularExpressionMatch match =
        QRegularExpression("mean_volume: (-?[0-9.inf]+) dB").match(QString::fromUtf8(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// The process whose program is `program`; 0 when none runs.
qint64 processRunning(const QString& program)
{
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget() == program
            && fixtures::procState(QString("/proc/%1/stat").arg(pid)) != 'Z')
            return pid;
    }
    return 0;
}

// What the capture page sees of one run.
struct Observed
{
    // The rows so far: the controller announces them on the socket queue or on its own thread.
    QList<QCaptureMediaChunk*> rowsNow()
    {
        QMutexLocker lock(&mutex);
        return rows;
    }

    QMutex mutex;
    QList<QCaptureMediaChunk*> rows;
    QList<int> statesAtArrival;
    int startCompleted = 0;
    bool connected = false;
    int finished = 0;
    int disconnected = 0;
    QList<int> capturedAtFinish;
    // Per row: how often its duration was refreshed, the duration the last refresh showed, and
    // the waveform blocks it still stored when it was captured.
    QHash<QCaptureMediaChunk*, int> durationRefreshes;
    QHash<QCaptureMediaChunk*, qint64> durationHeard;
    QHash<QCaptureMediaChunk*, int> blocksAtCapture;
    int refreshesAfterCapture = 0;
};

// The most threads, open descriptors and resident bytes of this process while it is watched.
class ResourcePeaks
{
public:
    ResourcePeaks()
    {
        sample();
        m_baseline = m_peak;
        m_sampler = std::thread([this] {
            while (!m_done) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~ResourcePeaks() { stop(); }
    void stop()
    {
        m_done = true;
        if (m_sampler.joinable())
            m_sampler.join();
    }
    // Above the counts when watching began.
    qint64 threads() const { return m_peak.threads - m_baseline.threads; }
    qint64 descriptors() const { return m_peak.descriptors - m_baseline.descriptors; }
    qint64 residentBytes() const { return m_peak.resident - m_baseline.resident; }

private:
    struct Counts
    {
        qint64 threads = 0;
        qint64 descriptors = 0;
        qint64 resident = 0;
    };
    static qint64 entries(const char* folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    }
    void sample()
    {
        qint64 resident = 0;
        QFile status("/proc/self/status");
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmRSS:"))
                    resident = line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        m_peak.threads = qMax(m_peak.threads, entries("/proc/self/task"));
        m_peak.descriptors = qMax(m_peak.descriptors, entries("/proc/self/fd"));
        m_peak.resident = qMax(m_peak.resident, resident);
    }

    Counts m_baseline;
    Counts m_peak;
    std::atomic<bool> m_done{false};
    std::thread m_sampler;
};

// A capture server that is no server of ours: it listens on the channel's first port, sends
// what it is given on its standard input to the first connection and, when told, goes on
// sending without a terminator until it is cut off.
const char kRawPeer[] = R"(
import socket, sys
data = sys.stdin.buffer.read()
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', 13035))
s.listen(1)
print('listening', flush=True)
c, _ = s.accept()
try:
    c.sendall(data)
    while sys.argv[1] == 'endless':
        c.sendall(b'x' * (1 << 20))
    while c.recv(65536):
        pass
except OSError:
    pass
)";

QByteArray framedMessage(QByteArray messageBody)
{
    MMIProcessNotification::scramble(messageBody.data(), messageBody.size());
    return messageBody + MMIProcessNotification::EndTagData();
}

// One second of a 440 Hz tone, 16-bit stereo at 44.1 kHz.
QByteArray toneSecond()
{
    QByteArray samples;
    for (int i = 0; i < 44100; ++i) {
        const qint16 value = qint16(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        samples += le(value) + le(value);
    }
    return samples;
}

// That second in a segment of the target's.
QByteArray recordedSecond(qint64 segmentId)
{
    return framedMessage(body(segmentId, 1, QByteArray("com.example.Player", 19) + ints({4242, 1, 44100, 2, 3})))
        + framedMessage(body(segmentId, 3, le(qint64(0)) + toneSecond())) + framedMessage(body(segmentId, 2));
}

} // namespace

class tst_QAudioCaptureThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordsASession_data();
    void recordsASession();
    void waveformFollowsTheLevel_data();
    void waveformFollowsTheLevel();
    void startResults_data();
    void startResults();
    void serverExitsMidRun();
    void stopEndsOnlyTheLaunchedTarget();
    void startAfterThePlayerEnded();
    void identifiersOfATarget_data();
    void identifiersOfATarget();
    void identifierOfADesktopEntry();
    void soundBeforeTheTargetIsKnown_data();
    void soundBeforeTheTargetIsKnown();
    void hostileServer_data();
    void hostileServer();
    void quitWhileAWriteHangs();

private:
    void watch(QAudioCaptureThread& controller, Observed& observed);
    void startAndWait(QAudioCaptureThread& controller, Observed& observed, const QString& appPath);
    // The device "Aurivox" among the outputs.
    void addVirtualDevice();

    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    QXBBaseFormatSetting m_setting;
    QXBFormatSettingSubject m_subject;
    QTemporaryDir m_apps;
    QString m_player;
};

void tst_QAudioCaptureThread::initTestCase()
{
    // The started targets are handed to this test when their starter leaves, so it can see them end.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    m_ports = lockChannelPorts();
    QVERIFY(m_ports);
    m_subject.setFormatSetting(&m_setting);
    m_player = makeBundle(m_apps.filePath("Player.app"), "com.example.Player", "1", "player");
    QVERIFY(QDir().mkpath(m_player + "/Contents/MacOS"));
    QVERIFY(QFile::copy(IDLE_PROGRAM, m_player + "/Contents/MacOS/player"));
    QVERIFY(!makeBundle(m_player + "/Contents/Helpers/Helper.app", "com.example.Player.Helper", "1").isEmpty());
}

void tst_QAudioCaptureThread::init()
{
    m_devices.clear();
    m_devices.setDefaultRefused(false);
    platform::AudioDevice speakers;
    speakers.id = 1;
    speakers.name = "Speakers";
    speakers.outputStreams = 1;
    m_devices.addDevice(speakers);
    platform::AudioDeviceBackend::install(&m_devices);
}

void tst_QAudioCaptureThread::cleanup()
{
    platform::AudioDeviceBackend::install(nullptr);
}

void tst_QAudioCaptureThread::watch(QAudioCaptureThread& controller, Observed& observed)
{
    // Read where the controller emits it: the record's state at its arrival.
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, this, [&observed](QCaptureMediaChunk* row) {
        QMutexLocker lock(&observed.mutex);
        observed.rows.append(row);
        observed.statesAtArrival.append(row->state());
    }, Qt::DirectConnection);
    connect(&controller, &QAudioCaptureThread::emitStartAppCompleted, this, [&observed](bool connected) {
        ++observed.startCompleted;
        observed.connected = connected;
    });
    connect(&controller, &QAudioCaptureThread::emitCCDisconnected, this, [&observed] { ++observed.disconnected; });
    connect(&controller, &QAudioCaptureThread::emitCaptureFinish, this, [&observed] {
        QMutexLocker lock(&observed.mutex);
        if (observed.finished++ > 0)
            return;
        for (QCaptureMediaChunk* row : observed.rows)
            observed.capturedAtFinish.append(row->state());
    });
    connect(&controller, &QAudioCaptureThread::emitRefreshDurationView, this, [&observed](QCaptureMediaChunk* row) {
        QMutexLocker lock(&observed.mutex);
        ++observed.durationRefreshes[row];
        observed.durationHeard[row] = row->duration();
        observed.refreshesAfterCapture += observed.blocksAtCapture.contains(row);
    });
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioDataView, this, [&observed](QCaptureMediaChunk* row) {
        QMutexLocker lock(&observed.mutex);
        observed.refreshesAfterCapture += observed.blocksAtCapture.contains(row);
    });
    connect(&controller, &QAudioCaptureThread::emitChunkStateChanged, this, [&observed](QCaptureMediaChunk* row) {
        QMutexLocker lock(&observed.mutex);
        if (row->state() == QCaptureMediaChunk::Captured)
            observed.blocksAtCapture[row] = row->AudioDataObject()->storedBlocks();
    });
    // Half the rows are painted as they grow, the other half never.
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioDataView, this, [&observed](QCaptureMediaChunk* row) {
        QMutexLocker lock(&observed.mutex);
        if (observed.rows.indexOf(row) % 2 == 0) {
            QImage image(301, 31, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            row->AudioDataObject()->paintAudioData(&painter, image.rect());
        }
    });
}

void tst_QAudioCaptureThread::startAndWait(QAudioCaptureThread& controller, Observed& observed, const QString& appPath)
{
    QAppItem app;
    app.setAppFilePath(appPath);
    controller.setCaptureApp(appPath, app);
    controller.startCapture();
    QTRY_COMPARE_WITH_TIMEOUT(observed.startCompleted, 1, 30000);
}

void tst_QAudioCaptureThread::addVirtualDevice()
{
    platform::AudioDevice device;
    device.id = 2;
    device.name = "Aurivox";
    device.outputStreams = 1;
    m_devices.addDevice(device);
}

void tst_QAudioCaptureThread::recordsASession_data()
{
    QTest::addColumn<bool>("aac");
    QTest::newRow("MP3 320k") << false;
    QTest::newRow("M4A (AAC)") << true;
}

void tst_QAudioCaptureThread::recordsASession()
{
    QFETCH(bool, aac);
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    addVirtualDevice();
    m_setting.setForamtInfo(presetFormat(aac));

    // The target plays before the run knows it; the helper's sound is the target's; other
    // programs, a part of the identifier and an empty one are not recorded; a paused segment
    // resumes as a new recording; formats the recorder cannot take give no row.
    QTemporaryDir dir;
    const QJsonArray steps{
        segment(1, "com.example.Player", 3, 48000, 2), QJsonObject{{"do", "wait"}, {"seconds", 0.5}},
        tone(1, 2.5),
        segment(2, "com.example.Player.Helper", 1, 44100, 2), tone(2, 2), tone(1, 2.5), tone(2, 2), end(1), end(2),
        segment(3, "com.example.Other", 1, 48000, 2), tone(3, 1), end(3),
        segment(4, "com.example.Play", 1, 48000, 2), tone(4, 1), end(4),
        segment(5, "", 1, 48000, 2), tone(5, 1), end(5),
        segment(6, "com.example.Player", 2, 48000, 2), tone(6, 2), end(6),
        segment(7, "com.example.Player", 0, 32000, 2), tone(7, 5, 0.0), end(7),
        segment(0, "com.example.Player", 4, 22050, 2), tone(0, 1),
        QJsonObject{{"do", "state"}, {"id", 0}, {"playing", false}},
        QJsonObject{{"do", "state"}, {"id", 0}, {"playing", true}}, tone(0, 1), end(0),
        segment(8, "com.example.Player", 1, 0, 2), end(8),
        segment(9, "com.example.Player", 1, 48000, 0), end(9),
        segment(10, "com.example.Player", 1, 48000, 100000), end(10)};
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", writeScript(dir, steps)}));
    QCOMPARE(server.port, quint16(13035));

    Observed observed;
    // Creation times are microseconds since the epoch.
    const qint64 runStarted = QDateTime::currentMSecsSinceEpoch() * 1000;
    qint64 runEnded = 0;
    {
        QAudioCaptureThread controller;
        m_subject.attach(&controller);
        watch(controller, observed);
        startAndWait(controller, observed, m_player);
        QVERIFY(observed.connected);
        QCOMPARE(controller.result(), int(QAudioCaptureThread::Connected));
        qint64 target = 0;
        QTRY_VERIFY_WITH_TIMEOUT((target = processRunning(m_player + "/Contents/MacOS/player")) != 0, 30000);

        // Six recordings: 5 s and 4 s of tone, 2 s, 5 s of silence, and two of 1 s.
        QTRY_COMPARE_WITH_TIMEOUT(observed.rowsNow().size(), 6, 60000);
        // Stop cuts what still arrives: it comes once the session has ended every segment.
        QTRY_VERIFY_WITH_TIMEOUT([&observed] {
            QMutexLocker lock(&observed.mutex);
            return observed.blocksAtCapture.size() == 6;
        }(), 60000);
        controller.stopCapture();
        QTRY_COMPARE_WITH_TIMEOUT(observed.finished, 1, 120000);
        runEnded = QDateTime::currentMSecsSinceEpoch() * 1000;
        m_subject.detach(&controller);

        int status = 0;
        bool reaped = false;
        QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = waitpid(pid_t(target), &status, WNOHANG) == pid_t(target)), 30000);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    }
    QCOMPARE(observed.statesAtArrival, QVector<int>(6, QCaptureMediaChunk::Capturing).toList());
    QCOMPARE(observed.capturedAtFinish, QVector<int>(6, QCaptureMediaChunk::Captured).toList());
    QCOMPARE(observed.refreshesAfterCapture, 0);

    struct Expected
    {
        qint64 frames;
        int rate;
        bool silent;
    };
    // In arrival order: segment 1, 2, 6, 7, then 0 twice.
    const QList<Expected> expected{{240000, 48000, false}, {176400, 44100, false}, {96000, 48000, false},
                                   {160000, 32000, true}, {22050, 22050, false}, {22050, 22050, false}};
    const QString captureFolder = QRNProjectPath::getTempSavePath(QString(), QString()) + "/Capture";
    QStringList kept;
    for (int i = 0; i < observed.rows.size(); ++i) {
        std::unique_ptr<QCaptureMediaChunk> row(observed.rows[i]);
        const QString path = QString::fromStdString(row->getLocation());
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(captureFolder).absoluteFilePath());
        QCOMPARE(QFileInfo(path).suffix(), aac ? QString("m4a") : QString("mp3"));
        QCOMPARE(QString::fromStdString(row->GetTitle()), QFileInfo(path).completeBaseName().section('.', 0, 0));
        QCOMPARE(row->appInfo().appFilePath(), m_player);
        QCOMPARE(row->captureFormatInfo(), presetFormat(aac));
        QVERIFY(!row->isIncomplete());
        QVERIFY2(row->createTime() >= runStarted && row->createTime() <= runEnded,
                 qPrintable(QString("row %1 created at %2").arg(i).arg(row->createTime())));
        // The row heard of its whole duration before it was captured, without one refresh per
        // block of 480 frames, and kept no block copy.
        QCOMPARE(observed.durationHeard.value(row.get(), -1), row->duration());
        QVERIFY(observed.durationRefreshes.value(row.get()) >= 1);
        const int refreshes = observed.durationRefreshes.value(row.get());
        QVERIFY2(i > 0 || refreshes < 250, qPrintable(QString::number(refreshes)));
        QCOMPARE(observed.blocksAtCapture.value(row.get(), -1), 0);

        const QJsonObject info = probe(path);
        const QJsonObject stream = info["streams"].toArray().first().toObject();
        QCOMPARE(stream["codec_name"].toString(), aac ? QString("aac") : QString("mp3"));
        QCOMPARE(stream["sample_rate"].toString(), QString("44100"));
        QCOMPARE(stream["channels"].toInt(), 2);
        const double seconds = info["format"].toObject()["duration"].toString().toDouble();
        const double sent = double(expected[i].frames) / expected[i].rate;
        QVERIFY2(qAbs(seconds - sent) <= 0.05, qPrintable(QString("row %1: %2 s for %3 s sent").arg(i).arg(seconds).arg(sent)));

        const double volume = meanVolume(path);
        if (expected[i].silent)
            QVERIFY2(volume < -60, qPrintable(QString::number(volume)));
        else
            QVERIFY2(qAbs(volume + 9.0) <= 1.0, qPrintable(QString("row %1: %2 dB").arg(i).arg(volume)));
        QCOMPARE(row->isSilence(), expected[i].silent);

        // The capture list keeps recordings longer than 3 s with sound.
        if (row->duration() > 3000000 && !row->isSilence())
            kept << QString::number(i);
    }
    QCOMPARE(kept, (QStringList{"0", "1"}));
}

void tst_QAudioCaptureThread::waveformFollowsTheLevel_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("amplitude");

    // A 1 kHz tone at -5 dBFS in every sample format the capture server sends, and silence.
    const double tone = std::pow(10.0, -5.0 / 20);
    const struct
    {
        const char* name;
        int code;
    } formats[] = {{"float32", 3}, {"s16", 1}, {"s32", 2}, {"u8", 0}};
    for (const auto& format : formats)
        for (int rate : {44100, 48000})
            QTest::addRow("%s %d Hz", format.name, rate) << format.code << rate << tone;
    QTest::newRow("silence") << 3 << 48000 << 0.0;
}

// The row's live waveform shows the tone's level whatever its format and rate: the capture server
// passes the sound on a quarter second at a time, as it does from a sound server.
void tst_QAudioCaptureThread::waveformFollowsTheLevel()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(double, amplitude);
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    addVirtualDevice();
    m_setting.setForamtInfo(presetFormat(false));
    QTemporaryDir dir;
    const QJsonArray steps{segment(1, "com.example.Player", format, rate, 2),
                           QJsonObject{{"do", "samples"}, {"id", 1}, {"tone", 1000}, {"seconds", 1.0},
                                       {"amplitude", amplitude}, {"frames", rate / 4}},
                           end(1)};
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", writeScript(dir, steps)}));

    // Laid out as a row 301 pixels wide and 31 high before its first block: 100 columns of 10 rows.
    std::atomic<QCaptureMediaChunk*> row{nullptr};
    std::atomic<bool> captured{false};
    QAudioCaptureThread controller;
    m_subject.attach(&controller);
    int started = 0;
    connect(&controller, &QAudioCaptureThread::emitStartAppCompleted, this, [&started] { ++started; });
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, this, [&row](QCaptureMediaChunk* chunk) {
        chunk->AudioDataObject()->resizeChange(QSize(301, 31));
        row = chunk;
    }, Qt::DirectConnection);
    connect(&controller, &QAudioCaptureThread::emitChunkStateChanged, this, [&row, &captured](QCaptureMediaChunk* chunk) {
        if (chunk == row && chunk->state() == QCaptureMediaChunk::Captured)
            captured = true;
    });
    QAppItem app;
    app.setAppFilePath(m_player);
    controller.setCaptureApp(m_player, app);
    controller.startCapture();
    QTRY_COMPARE_WITH_TIMEOUT(started, 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(captured, 60000);
    std::unique_ptr<QCaptureMediaChunk> recording(row.load());
    controller.stopCapture();
    m_subject.detach(&controller);

    // Every column lights the rows of the tone's amplitude, or one fewer; silence lights none.
    QAudioDataPainter* waveform = recording->AudioDataObject();
    const int rows = waveform->rowCount();
    QCOMPARE(rows, 10);
    const int expected = int(amplitude * rows);
    const QVector<int> columns = waveform->columns();
    QCOMPARE(columns.size(), 100);
    for (int i = 0; i < columns.size(); ++i)
        QVERIFY2(columns[i] <= expected && columns[i] >= expected - 1,
                 qPrintable(QString("column %1 lights %2 rows of %3 for amplitude %4").arg(i).arg(columns[i]).arg(rows).arg(amplitude)));
    const int height = expected > 0 ? expected * 3 - 1 : 0;
    for (int peak : waveform->peaks())
        QVERIFY2(peak <= height && peak >= height - 3, qPrintable(QString::number(peak)));
    QCOMPARE(recording->isSilence(), amplitude == 0.0);
    QFile::remove(QString::fromStdString(recording->getLocation()));
}

void tst_QAudioCaptureThread::startResults_data()
{
    QTest::addColumn<bool>("deviceListed");
    QTest::addColumn<int>("result");

    QTest::newRow("switching fails, device listed") << true << int(QAudioCaptureThread::ConnectFailed);
    QTest::newRow("no device") << false << int(QAudioCaptureThread::AudioDriverFailed);
}

void tst_QAudioCaptureThread::startResults()
{
    QFETCH(bool, deviceListed);
    QFETCH(int, result);

    if (deviceListed) {
        platform::AudioDevice device;
        device.id = 2;
        device.name = "aurivox";
        device.outputStreams = 1;
        m_devices.addDevice(device);
        m_devices.setDefaultRefused(true);
    }
    Observed observed;
    QAudioCaptureThread controller;
    watch(controller, observed);
    startAndWait(controller, observed, m_apps.filePath("Missing.app"));
    QVERIFY(!observed.connected);
    QCOMPARE(controller.result(), result);
    controller.stopCapture();
    QCOMPARE(observed.finished, 1);
}

void tst_QAudioCaptureThread::serverExitsMidRun()
{
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    addVirtualDevice();
    m_setting.setForamtInfo(presetFormat(false));
    QTemporaryDir dir;
    const QJsonArray steps{QJsonObject{{"do", "wait"}, {"seconds", 1.0}}, segment(1, "com.example.Other", 1, 48000, 2),
                           tone(1, 0.5), QJsonObject{{"do", "exit"}}};
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", writeScript(dir, steps)}));

    Observed observed;
    QAudioCaptureThread controller;
    m_subject.attach(&controller);
    watch(controller, observed);
    QString other = makeBundle(m_apps.filePath("Other.app"), "com.example.Other", "1");
    startAndWait(controller, observed, other);
    // Either the start already knew the link was gone, or the page hears of it.
    if (observed.connected)
        QTRY_COMPARE_WITH_TIMEOUT(observed.disconnected, 1, 30000);
    else
        QCOMPARE(controller.result(), int(QAudioCaptureThread::ConnectFailed));
    controller.stopCapture();
    QTRY_COMPARE_WITH_TIMEOUT(observed.finished, 1, 60000);
    m_subject.detach(&controller);
    qDeleteAll(observed.rows);
}

void tst_QAudioCaptureThread::stopEndsOnlyTheLaunchedTarget()
{
    // The user's own instance of the target, opened before the capture.
    const QString program = m_player + "/Contents/MacOS/player";
    QProcess own;
    own.start(program, QStringList());
    QVERIFY(own.waitForStarted(10000));
    auto endOwn = qScopeGuard([&own] {
        own.kill();
        own.waitForFinished(10000);
    });

    Observed observed;
    QAudioCaptureThread controller;
    watch(controller, observed);
    startAndWait(controller, observed, m_player);
    qint64 launched = 0;
    const auto findLaunched = [&] {
        const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (entry.toLongLong() != own.processId()
                && QFileInfo(QString("/proc/%1/exe").arg(entry)).symLinkTarget() == program
                && fixtures::procState(QString("/proc/%1/stat").arg(entry)) != 'Z')
                return entry.toLongLong();
        return qint64(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT((launched = findLaunched()) != 0, 30000);
    controller.stopCapture();
    int status = 0;
    bool reaped = false;
    QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = waitpid(pid_t(launched), &status, WNOHANG) == pid_t(launched)), 30000);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    QCOMPARE(own.state(), QProcess::Running);
    QVERIFY(fixtures::procState(QString("/proc/%1/stat").arg(own.processId())) != 'Z');
}

// The player a run started has ended, and Start comes again without a Stop between, as after a
// lost capture server: the run starts the player again, and Stop ends that one.
void tst_QAudioCaptureThread::startAfterThePlayerEnded()
{
    const QString program = m_player + "/Contents/MacOS/player";
    // Those that earlier cases ended are gone.
    QTRY_COMPARE_WITH_TIMEOUT(processRunning(program), qint64(0), 30000);
    Observed observed;
    QAudioCaptureThread controller;
    watch(controller, observed);
    startAndWait(controller, observed, m_player);
    qint64 first = 0;
    QTRY_VERIFY_WITH_TIMEOUT((first = processRunning(program)) != 0, 30000);
    QCOMPARE(::kill(pid_t(first), SIGTERM), 0);
    bool reaped = false;
    QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = waitpid(pid_t(first), nullptr, WNOHANG) == pid_t(first)), 30000);

    observed.startCompleted = 0;
    startAndWait(controller, observed, m_player);
    qint64 second = 0;
    QTRY_VERIFY_WITH_TIMEOUT((second = processRunning(program)) != 0, 30000);
    controller.stopCapture();
    int status = 0;
    reaped = false;
    QTRY_VERIFY_WITH_TIMEOUT(reaped || (reaped = waitpid(pid_t(second), &status, WNOHANG) == pid_t(second)), 30000);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
}

void tst_QAudioCaptureThread::identifiersOfATarget_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("accepted");

    QTest::newRow("web browser") << "com.apple.Safari"
        << QStringList{"com.apple.Safari", "com.apple.WebKit.WebContent", "com.apple.WebKit.GPU"};
    QTest::newRow("music client") << "com.netease.163music"
        << QStringList{"com.netease.163music", "com.apple.WebKit.WebContent", "com.apple.WebKit.GPU"};
    QTest::newRow("streaming client") << "com.tidal.desktop"
        << QStringList{"com.tidal.desktop", "com.tidal.desktop.player"};
    QTest::newRow("letter case counts") << "com.apple.safari" << QStringList{"com.apple.safari"};
}

void tst_QAudioCaptureThread::identifiersOfATarget()
{
    QFETCH(QString, identifier);
    QFETCH(QStringList, accepted);

    QTemporaryDir dir;
    const QString bundle = makeBundle(dir.filePath("Target.app"), identifier, "1");
    // A link out of the bundle is not followed.
    QVERIFY(QFile::link(m_player, bundle + "/Contents/Linked.app"));
    Observed observed;
    QAudioCaptureThread controller;
    watch(controller, observed);
    startAndWait(controller, observed, bundle);
    QCOMPARE(controller.acceptedIdentifiers(), accepted);
    controller.stopCapture();

    // The next run records its own target only.
    observed.startCompleted = 0;
    startAndWait(controller, observed, m_player);
    QCOMPARE(controller.acceptedIdentifiers(), (QStringList{"com.example.Player", "com.example.Player.Helper"}));
    controller.stopCapture();
    QVERIFY(observed.rowsNow().isEmpty());
}

void tst_QAudioCaptureThread::identifierOfADesktopEntry()
{
    // An installed application of the desktop: its sound carries its desktop id.
    QTemporaryDir dir;
    const QString entry = dir.filePath("applications/org.example.Radio.desktop");
    QVERIFY(QDir().mkpath(dir.filePath("applications")));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=Radio\nExec=true\n");
    file.close();
    Observed observed;
    QAudioCaptureThread controller;
    watch(controller, observed);
    startAndWait(controller, observed, entry);
    QCOMPARE(controller.acceptedIdentifiers(), QStringList{"org.example.Radio"});
    controller.stopCapture();
    QVERIFY(observed.rowsNow().isEmpty());
}

namespace {

// Hands the bundle's description through a named pipe to each reader, from when it is opened
// until it is closed: a run reading it waits for it, however long that is.
class GatedDescription
{
public:
    GatedDescription(const QString& pipe, const QByteArray& text)
        : m_pipe(QFile::encodeName(pipe)), m_text(text)
    {
    }
    ~GatedDescription() { close(); }
    void open()
    {
        m_thread = std::thread([this] {
            while (!m_closed) {
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0) { // no reader yet
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                ::fcntl(fd, F_SETFL, 0);
                if (::write(fd, m_text.constData(), size_t(m_text.size())) != m_text.size())
                    qWarning("the description was not written whole");
                ::close(fd);
                // Until this reader has gone, a next open would find it again.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    void close()
    {
        m_closed = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    QByteArray m_pipe;
    QByteArray m_text;
    std::atomic<bool> m_closed{false};
    std::thread m_thread;
};

} // namespace

void tst_QAudioCaptureThread::soundBeforeTheTargetIsKnown_data()
{
    // What the server sends, in seconds of tone, "pause" and "play", "end"; "|" is the moment
    // the run knows its target.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<double>>("recordings");

    QTest::newRow("played to its end before") << QStringList{"3", "end", "|"} << QList<double>{3.0};
    QTest::newRow("still playing when known") << QStringList{"2", "|", "1.5", "end"} << QList<double>{3.5};
    QTest::newRow("paused and played again before")
        << QStringList{"2", "pause", "play", "1.5", "|", "1", "end"} << QList<double>{2.0, 2.5};
}

// The target's sound that arrives while the run still reads the target's description is
// recorded whole: the description is held back until the segment has been sent.
void tst_QAudioCaptureThread::soundBeforeTheTargetIsKnown()
{
    QFETCH(QStringList, events);
    QFETCH(QList<double>, recordings);

    m_setting.setForamtInfo(presetFormat(false));
    QTemporaryDir dir;
    const QString written = makeBundle(dir.filePath("Written.app"), "com.example.Early", "1");
    QByteArray description;
    {
        QFile file(written + "/Contents/Info.plist");
        QVERIFY(file.open(QIODevice::ReadOnly));
        description = file.readAll();
    }
    const QString target = dir.filePath("Early.app");
    // The walk through the bundle finds the identifier in a description of its own; the
    // bundle's main description is the pipe.
    QVERIFY(QDir().mkpath(target + "/Contents/Resources"));
    QVERIFY(QFile::copy(written + "/Contents/Info.plist", target + "/Contents/Resources/Early.plist"));
    QCOMPARE(::mkfifo(QFile::encodeName(target + "/Contents/Info.plist").constData(), 0600), 0);
    GatedDescription gate(target + "/Contents/Info.plist", description);

    Observed observed;
    QAudioCaptureThread controller;
    m_subject.attach(&controller);
    watch(controller, observed);
    QAppItem app;
    app.setAppFilePath(target);
    controller.setCaptureApp(target, app);
    controller.startCapture();

    // A segment number no scripted session of another test uses.
    const qint64 id = 7001;
    const QByteArray identifier = "com.example.Early";
    CMCaptureProcessInfo process;
    process.processId = 4242;
    process.bundleIdentifier = identifier.constData();
    CMCaptureAudioFormat format;
    format.sampleFormat = 1;
    format.sampleRate = 44100;
    format.channels = 2;
    controller.CCNewSegment(id, &process, nullptr, &format);
    for (const QString& event : events) {
        if (event == "|") {
            gate.open();
            QTRY_COMPARE_WITH_TIMEOUT(controller.acceptedIdentifiers(), QStringList{"com.example.Early"}, 30000);
        } else if (event == "end") {
            controller.CCEndSegment(id);
        } else if (event == "pause" || event == "play") {
            controller.CCStateChanged(id, event == "play");
        } else {
            // A 440 Hz tone at half scale in blocks of 10 ms, as the server sends it.
            const int frames = int(event.toDouble() * 44100 + 0.5);
            QByteArray block(441 * 4, Qt::Uninitialized);
            for (int done = 0; done < frames; done += 441) {
                for (int i = 0; i < 441; ++i) {
                    const auto value = qint16(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 440 * (done + i) / 44100)));
                    qToLittleEndian(value, block.data() + 4 * i);
                    qToLittleEndian(value, block.data() + 4 * i + 2);
                }
                CMCaptureFrameData frame;
                frame.samples = reinterpret_cast<const uint8_t*>(block.constData());
                frame.byteCount = int32_t(block.size());
                controller.CCRecvFrameData(id, &frame);
            }
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(observed.startCompleted, 1, 30000);
    const auto allCaptured = [&] {
        const QList<QCaptureMediaChunk*> rows = observed.rowsNow();
        return rows.size() == recordings.size()
            && std::all_of(rows.begin(), rows.end(),
                           [](QCaptureMediaChunk* row) { return row->state() == QCaptureMediaChunk::Captured; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(allCaptured(), 60000);
    controller.stopCapture();
    QTRY_COMPARE_WITH_TIMEOUT(observed.finished, 1, 60000);
    gate.close();
    m_subject.detach(&controller);

    for (int i = 0; i < recordings.size(); ++i) {
        std::unique_ptr<QCaptureMediaChunk> row(observed.rows[i]);
        const QString path = QString::fromStdString(row->getLocation());
        const double seconds = probe(path)["format"].toObject()["duration"].toString().toDouble();
        QVERIFY2(qAbs(seconds - recordings[i]) <= 0.05,
                 qPrintable(QString("recording %1: %2 s of %3 s").arg(i).arg(seconds).arg(recordings[i])));
        QVERIFY2(qAbs(meanVolume(path) + 9.0) <= 1.0, qPrintable(QString("recording %1").arg(i)));
        QFile::remove(path);
    }
}

// An encoder whose write does not return (its disk has stalled) does not hold the quit: the
// controller's end gives finishing the quit's bound and the stop grace, then goes on without it;
// the recording is marked incomplete and the log names the sound dropped. Once the write
// returns, the recorder closes its file and leaves the record alone.
void tst_QAudioCaptureThread::quitWhileAWriteHangs()
{
    QTemporaryDir logs;
    ScopedLog log(logs.path());
    QVERIFY(log.isOpen());
    constexpr int kLimit = 1000;
    QAudioConverter::setQuitTimeLimit(kLimit);
    auto restore = qScopeGuard([] { QAudioConverter::setQuitTimeLimit(30000); });
    m_setting.setForamtInfo(presetFormat(false));
    auto* controller = new QAudioCaptureThread;
    m_subject.attach(controller);
    std::unique_ptr<FileFaults> stalled;
    QCaptureMediaChunk* row = nullptr;
    connect(controller, &QAudioCaptureThread::emitNewMediaChunk, this, [&](QCaptureMediaChunk* made) {
        row = made;
        // Its disk stalls once the file holds 64 KiB, a second or two of the sound.
        stalled = std::make_unique<FileFaults>(QString::fromStdString(made->getLocation()),
                                               FileFaults::Fault::WritesBlock, 65536);
    });
    const CMCaptureAudioFormat format{1, 44100, 2, 3};
    QVERIFY(controller->startConvert(1, &format));
    QVERIFY(row && stalled && stalled->isArmed());
    auto forget = qScopeGuard([&] {
        stalled.reset();
        delete row;
    });
    // Ten seconds of a tone.
    const QByteArray samples = toneSecond();
    for (int s = 0; s < 10; ++s) {
        CMCaptureFrameData frame;
        frame.samples = reinterpret_cast<const uint8_t*>(samples.constData());
        frame.byteCount = int32_t(samples.size());
        controller->CCRecvFrameData(1, &frame);
    }
    QTRY_VERIFY_WITH_TIMEOUT(FileFaults::heldWrites() > 0, 60000);

    // A quit that waited for the write would never end: after a minute the disk answers.
    Watchdog disk(60000, [&stalled] { stalled->lift(); });
    QElapsedTimer quitting;
    quitting.start();
    m_subject.detach(controller);
    delete controller;
    const qint64 took = quitting.elapsed();
    disk.end();
    QVERIFY2(!disk.rescued(), "the quit waited for the write");
    // The bound, the stop grace and a second more for finishing to end, and a few on a busy machine.
    QVERIFY2(took < kLimit + QAudioConverter::StopGrace + 1000 + 4000, qPrintable(QString("the quit took %1 ms").arg(took)));
    QVERIFY(row->isIncomplete());
    QCOMPARE(row->state(), QCaptureMediaChunk::Capturing);
    const QStringList lines = log.lines();
    const QString location = QString::fromStdString(row->getLocation());
    const QStringList dropped = lines.filter("Quit before the encoder finished " + location);
    QCOMPARE(dropped.size(), 1);
    const QRegularExpressionMatch said =
        QRegularExpression("its last ([0-9.]+) s of sound \\(([0-9.]+) s to 10\\.000 s\\) are dropped$").match(dropped.first());
    // What the encoder had taken before its write stuck, a second or two: the rest is dropped.
    QVERIFY2(said.hasMatch(), qPrintable(dropped.first()));
    const double written = said.captured(2).toDouble();
    QVERIFY2(written >= 1 && written < 5, qPrintable(dropped.first()));
    QCOMPARE(qRound(said.captured(1).toDouble() * 1000), qRound((10 - written) * 1000));
    QCOMPARE(lines.filter("Quit without the end of finishing " + location + ": its encoder does not stop").size(), 1);

    // The disk answers again: the held write returns, the recorder closes its file by itself.
    stalled.reset();
    const auto fileOpen = [&location] {
        for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == location)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!fileOpen(), 60000);
    QCOMPARE(row->state(), QCaptureMediaChunk::Capturing);
}

QTEST_MAIN(tst_QAudioCaptureThread)
#include "tst_QAudioCaptureThread.moc"

void tst_QAudioCaptureThread::hostileServer_data()
{
    QTest::addColumn<QString>("peer"); // "raw", "raw endless", "raw as nobody" or "script"
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("segments"); // of the scripted session
    QTest::addColumn<bool>("linkEnds");
    QTest::addColumn<double>("seconds"); // of each recording
    QTest::addColumn<int>("recordings");

    // Each recording made before the peer turns hostile keeps its sound.
    const QByteArray oversized =
        recordedSecond(1) + framedMessage(QByteArray(int(MMIProcessNotification::LargestMessage), 'x'));
    QTest::newRow("oversized message") << "raw" << oversized << 0 << true << 1.0 << 1;
    QTest::newRow("endless message") << "raw endless" << recordedSecond(1) << 0 << true << 1.0 << 1;
    // Several times as many segments as the recordings a run keeps open, each with its sound.
    QTest::newRow("many segments") << "script" << QByteArray() << 5 * QAudioCaptureThread::MaxOpenRecordings
                                   << false << 0.25 << 5 * QAudioCaptureThread::MaxOpenRecordings;
    // Another user's server on the channel's port is not used, and hears nothing of us.
    QTest::newRow("another user's server") << "raw as nobody" << recordedSecond(1) << 0 << true << 0.0 << 0;
}

void tst_QAudioCaptureThread::hostileServer()
{
    QFETCH(QString, peer);
    QFETCH(QByteArray, stream);
    QFETCH(int, segments);
    QFETCH(bool, linkEnds);
    QFETCH(double, seconds);
    QFETCH(int, recordings);

    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    addVirtualDevice();
    m_setting.setForamtInfo(presetFormat(false));

    QTemporaryDir dir;
    CaptureServerProcess server;
    QProcess raw;
    auto endRaw = qScopeGuard([&raw] {
        raw.kill();
        raw.waitForFinished(10000);
    });
    if (peer == "script") {
        QJsonArray steps;
        for (int id = 1; id <= segments; ++id)
            steps << segment(id, "com.example.Player") << tone(id, seconds);
        for (int id = 1; id <= segments; ++id)
            steps << end(id);
        QVERIFY(server.start({"--script", writeScript(dir, steps)}));
    } else {
        const QStringList arguments{peer == "raw endless" ? "endless" : "once"};
        if (peer == "raw as nobody") {
            const QString runuser = QStandardPaths::findExecutable("runuser");
            if (::geteuid() != 0 || runuser.isEmpty())
                QSKIP("a second user needs root and runuser");
            raw.start(runuser, QStringList{"-u", "nobody", "--", "python3", "-c", kRawPeer} + arguments);
        } else {
            raw.start("python3", QStringList{"-c", kRawPeer} + arguments);
        }
        QVERIFY(raw.waitForStarted(10000));
        raw.write(stream);
        raw.closeWriteChannel();
        QVERIFY(raw.waitForReadyRead(30000));
        QCOMPARE(raw.readLine().trimmed(), QByteArray("listening"));
    }

    Observed observed;
    ResourcePeaks peaks;
    {
        QAudioCaptureThread controller;
        m_subject.attach(&controller);
        watch(controller, observed);
        startAndWait(controller, observed, m_player);
        // A link ended before the start was decided is a failed start; after it, a lost link.
        if (!linkEnds)
            QVERIFY(observed.connected);
        else if (observed.connected)
            QTRY_COMPARE_WITH_TIMEOUT(observed.disconnected, 1, 60000);
        else
            QCOMPARE(controller.result(), int(QAudioCaptureThread::ConnectFailed));
        const auto captured = [&observed] {
            QMutexLocker lock(&observed.mutex);
            return observed.blocksAtCapture.size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(captured(), recordings, 120000);
        controller.stopCapture();
        QTRY_COMPARE_WITH_TIMEOUT(observed.finished, 1, 120000);
        m_subject.detach(&controller);
    }
    peaks.stop();
    if (!linkEnds)
        QCOMPARE(observed.disconnected, 0);
    QCOMPARE(observed.rows.size(), recordings);

    // A recording holds an encoder's and a recognizer's thread and its file, and one more
    // thread while it finishes.
    const int open = QAudioCaptureThread::MaxOpenRecordings;
    QVERIFY2(peaks.threads() <= 3 * open + 16, qPrintable(QString("%1 more threads").arg(peaks.threads())));
    QVERIFY2(peaks.descriptors() <= 2 * open + 16, qPrintable(QString("%1 more descriptors").arg(peaks.descriptors())));
    // Two messages' worth at most, while the link is cut.
    QVERIFY2(peaks.residentBytes() < 4 * MMIProcessNotification::LargestMessage + 64 * 1024 * 1024,
             qPrintable(QString("%1 MB more resident").arg(peaks.residentBytes() >> 20)));

    std::vector<std::unique_ptr<QCaptureMediaChunk>> rows;
    for (QCaptureMediaChunk* row : qAsConst(observed.rows))
        rows.emplace_back(row);
    QStringList paths;
    for (const auto& row : rows) {
        QVERIFY(!row->isIncomplete());
        paths << QString::fromStdString(row->getLocation());
    }
    const QVector<double> durations = durationsOf(paths);
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY2(qAbs(durations[i] - seconds) <= 0.05, qPrintable(QString("%1: %2 s").arg(paths[i]).arg(durations[i])));
    // The segment that waited longest kept its tone, not silence in its place.
    if (!rows.empty()) {
        const double volume = meanVolume(QString::fromStdString(rows.back()->getLocation()));
        QVERIFY2(qAbs(volume + 9.0) <= 1.0, qPrintable(QString("%1 dB").arg(volume)));
    }
    for (const auto& row : rows)
        QFile::remove(QString::fromStdString(row->getLocation()));
}
