// The capture list fed by the real capture engine: our capture server plays a scripted session
// of a player and its helper (two real songs, one too short, one silent); the list shows the
// real ones live, drops the others and saves the two to MP3.
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/PlatformFixtures.h"

#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConvertModel.h"
#include "app/QConvertSortModel.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "history/QHistoryChunk.h"
#include "history/QHistoryManager.h"
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "CaptureDevices.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "widgets/views/QRNTableView.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <sys/prctl.h>

using namespace CaptureScript;

namespace {

// One MP3 frame at 44.1 kHz is 1152 samples, about 26.1 ms; it is the tolerance allowed between a
// saved file's length and its recording.
constexpr double kMp3Frame = 1152.0 / 44100.0;

// 320 kb/s stereo MP3 at 44.1 kHz; every other field keeps its QXBFormatInfo default.
QXBFormatInfo mp3()
{
    QXBFormatInfo format;
    format.m_audioOnly = true;
    format.m_formatName = "mp3";
    format.m_suffix = "mp3";
    format.m_audioEncoder = "MP3 ";
    format.m_audioBitrate = 320000;
    format.m_sampleRate = 44100;
    format.m_channels = 2;
    return format;
}

// Asks ffprobe for the container duration and each stream's codec as JSON; if ffprobe fails or
// runs past 60 s, the output parses to an empty object.
QJsonObject probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_name", "-of", "json", path});
    ffprobe.waitForFinished(60000);
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

double durationOf(const QJsonObject& info) { return info["format"].toObject()["duration"].toString().toDouble(); }

} // namespace

class tst_CaptureListLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsLiveRowsAndSavesThem();

private:
    // Held for the whole run, so no other test process uses the capture channel's ports meanwhile.
    std::unique_ptr<QLockFile> m_ports;
    platform::InMemoryAudioDeviceBackend m_devices;
    QXBBaseFormatSetting m_setting;
    QXBFormatSettingSubject m_subject;
    QTemporaryDir m_apps;
    QTemporaryDir m_out;
    QString m_player;
    QProjectSetting* m_settings = nullptr;
};

void tst_CaptureListLive::initTestCase()
{
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        QSKIP("ffprobe is needed");
    // Descendants orphaned by their parents are reparented to this test process instead of init.
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    m_ports = lockChannelPorts();
    QVERIFY(m_ports);
    m_subject.setFormatSetting(&m_setting);
    m_player = fixtures::makeBundle(m_apps.filePath("Player.app"), "com.example.Player", "1", "player");
    QVERIFY(QDir().mkpath(m_player + "/Contents/MacOS"));
    // The player's executable is a copy of an idle program, so the bundle has a real process
    // behind it; the helper bundle is nested inside the player's.
    QVERIFY(QFile::copy(IDLE_PROGRAM, m_player + "/Contents/MacOS/player"));
    QVERIFY(!fixtures::makeBundle(m_player + "/Contents/Helpers/Helper.app", "com.example.Player.Helper", "1").isEmpty());
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
    // Recordings are saved into the temporary output folder instead of the user's.
    m_settings->s_default_export_path = m_out.path();

    CaptureDevices::install(m_devices);
}

void tst_CaptureListLive::showsLiveRowsAndSavesThem()
{
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    m_setting.setForamtInfo(mp3());
    // The player and its helper each play a real song at once; then a short one and a silent one.
    QTemporaryDir dir;
    // The songs come in half-second pieces with pauses long enough for a busy machine's GUI
    // thread to take each piece in, so the list sees them grow.
    QJsonArray steps{segment(1, "com.example.Player", 1, 44100, 2), segment(2, "com.example.Player.Helper", 1, 44100, 2)};
    // Nine rounds of half a second per source give each real song 4.5 s, played in pieces with a
    // 0.4 s pause after each round.
    for (int piece = 0; piece < 9; ++piece) {
        steps.append(tone(1, 0.5));
        steps.append(tone(2, 0.5));
        steps.append(QJsonObject{{"do", "wait"}, {"seconds", 0.4}});
    }
    // Recording 3 lasts 1.5 s and recording 4 plays at amplitude 0.0, so those two are the short
    // and the silent ones.
    for (const QJsonValue& step : {QJsonValue(end(1)), QJsonValue(end(2)), QJsonValue(segment(3, "com.example.Player", 1, 44100, 2)),
                                   QJsonValue(tone(3, 1.5)), QJsonValue(end(3)),
                                   QJsonValue(segment(4, "com.example.Player.Helper", 1, 44100, 2)),
                                   QJsonValue(tone(4, 4.0, 0.0)), QJsonValue(end(4))})
        steps.append(step);
    const QString script = writeScript(dir, steps);
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", script}));
    // The port is fixed, so any other server means this one cannot serve the channel.
    if (server.port != 13035)
        QSKIP("another capture server holds the channel's port");

    QCaptureListWgt list;
    list.resize(900, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QAudioCaptureThread controller;
    m_subject.attach(&controller);
    // The list gets every engine signal it would get in the program; the spies below are connected
    // after it.
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, &list, &QCaptureListWgt::addCaptureChunk);
    connect(&controller, &QAudioCaptureThread::emitChunkStateChanged, &list,
            qOverload<QCaptureMediaChunk*>(&QCaptureListWgt::chunkStateChanged));
    connect(&controller, &QAudioCaptureThread::emitRefreshDurationView, &list, &QCaptureListWgt::refreshDurationColView);
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioDataView, &list, &QCaptureListWgt::refreshToolColView);
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioTagView, &list, &QCaptureListWgt::refreshAudioTagView);

    // While the first song plays: its duration grows and its waveform shows in its tools cell.
    QSet<QString> durations;
    int paintedPixels = 0;
    // Queued and connected after the list's own tools-column refresh, so it runs on the GUI thread
    // once the list has repainted the cell.
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioDataView, &list, [&] {
        // Column 6 is the tools cell and column 4, read below, is the duration.
        const QModelIndex tools = list.sortModel()->index(0, 6);
        QCaptureMediaChunk* first = list.chunkAtViewRow(0);
        if (!first || first->state() != QCaptureMediaChunk::Capturing)
            return;
        durations.insert(tools.sibling(0, 4).data().toString());
        const QImage cell = list.tableView()->viewport()->grab(list.tableView()->visualRect(tools)).toImage();
        const QColor card(39, 41, 50);
        int painted = 0;
        // Samples every second pixel and skips 12 pixels at each side; a pixel counts as painted
        // when its summed RGB distance from the card background is over 60.
        for (int y = 0; y < cell.height(); y += 2)
            for (int x = 12; x < cell.width() - 12; x += 2) {
                const QColor c = cell.pixelColor(x, y);
                painted += qAbs(c.red() - card.red()) + qAbs(c.green() - card.green()) + qAbs(c.blue() - card.blue()) > 60;
            }
        // The largest count seen across refreshes is kept, since the waveform grows while the song
        // plays.
        paintedPixels = qMax(paintedPixels, painted);
    }, Qt::QueuedConnection);

    int arrived = 0;
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, &list, [&arrived] { ++arrived; });
    auto anyCapturing = [&list] {
        for (QCaptureMediaChunk* chunk : list.chunks())
            if (chunk->state() == QCaptureMediaChunk::Capturing)
                return true;
        return false;
    };

    QVERIFY(CaptureDevices::startCapturing(controller, m_player));
    // At least two rows are listed, with a 60 s limit for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(list.getConvertCount() >= 2, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(int(list.chunkAtViewRow(0)->state()), int(QCaptureMediaChunk::Captured), 60000);
    // Two or more distinct duration texts show that the row grew while it was being captured.
    QVERIFY2(durations.size() >= 2, qPrintable(QStringList(durations.values()).join(", ")));
    QVERIFY2(paintedPixels > 20, qPrintable(QString::number(paintedPixels)));

    // Four recordings arrive; the short and the silent one leave at the end of capturing.
    QTRY_VERIFY_WITH_TIMEOUT(arrived == 4 && !anyCapturing(), 60000);
    QSignalSpy finished(&controller, &QAudioCaptureThread::emitCaptureFinish);
    controller.stopCapture();
    QVERIFY(finished.count() > 0 || finished.wait(120000));
    m_subject.detach(&controller);
    // Called after detaching the controller, as the program does when capture ends, so the short
    // and silent rows are removed.
    list.onCaptureFinish();
    QCOMPARE(list.getConvertCount(), 2);
    QList<double> lengths;
    for (QCaptureMediaChunk* chunk : list.chunks()) {
        QCOMPARE(int(chunk->state()), int(QCaptureMediaChunk::Captured));
        QVERIFY(!chunk->isSilence());
        // Each remaining recording is longer than 3 s, in microseconds, so only the two 4.5 s
        // songs qualify.
        QVERIFY(chunk->duration() > 3000000);
        // Lengths are kept in the list's order, which the saved files are compared against below.
        lengths << durationOf(probe(QString::fromStdString(chunk->getLocation())));
    }

    // Saved one by one into MP3: one file and one history record each.
    QHistoryManager history;
    list.saveQueue()->setHistoryStore(&history);
    QSignalSpy saved(&list, &QCaptureListWgt::emitExportFinish);
    QVERIFY(list.onStartExport(mp3(), false));
    QVERIFY(saved.wait(240000));
    QCOMPARE(list.getConvertCount(), 0);
    QCOMPARE(history.GetItemCount(), 2);
    // History entry i is compared with recording i, so the files are expected in the same order as
    // the list.
    for (int i = 0; i < history.GetItemCount(); ++i) {
        const QJsonObject info = probe(history.GetItemAt(i)->Value(QStringLiteral("FilePath")).toQString());
        QCOMPARE(info["streams"].toArray().first().toObject()["codec_name"].toString(), QString("mp3"));
        // A saved file may differ from its recording by at most one MP3 frame.
        QVERIFY2(qAbs(durationOf(info) - lengths[int(i)]) <= kMp3Frame,
                 qPrintable(QString("%1 s for %2 s").arg(durationOf(info)).arg(lengths[int(i)])));
    }
}

QTEST_MAIN(tst_CaptureListLive)
#include "tst_CaptureListLive.moc"
