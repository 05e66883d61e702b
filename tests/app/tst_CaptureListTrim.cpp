// Trim end to end on the capture list: a three-tone recording (440 Hz, 660 Hz, 880 Hz, 5 s
// each) trimmed through the real trim dialog with its keys and buttons, then saved as MP3 and
// checked by ffprobe and ffmpeg's band levels; recordings cached in a lossless format, split
// and saved in that same format, checked sample by sample; and pink noise cached in each lossy
// format of the catalogue, split and saved, each piece found in the recording by its samples.
#include "CaptureRows.h"
#include "ExportPresets.h"
#include "capture/CaptureScript.h"
#include "capture/CaptureServerProcess.h"
#include "capture/ChannelPortsLock.h"
#include "common/BandLevel.h"
#include "common/PlatformFixtures.h"
#include "common/SoundPlacement.h"
#include "app/QCaptureListWgt.h"
#include "app/QCaptureSaveQueue.h"
#include "app/QConvertModel.h"
#include "app/QConvertSortModel.h"
#include "capture/engine/QAudioCaptureThread.h"
#include "capture/records/QCaptureMediaChunk.h"
#include "capture/records/QXBBaseMediaEditInfo.h"
#include "codec/MediaFixture.h"
#include "foundation/paths/QRNProjectPath.h"
#include "foundation/settings/QProjectSetting.h"
#include "foundation/settings/QRNProjectSetting.h"
#include "formats/manager/QRNFormatManager.h"
#include "history/QHistoryManager.h"
#include "media/analysis/QXBBaseFormatSetting.h"
#include "media/analysis/QXBFormatSettingSubject.h"
#include "playback/cutter/QAudioCutterDlg.h"
#include "playback/cutter/QMenuBarManager.h"
#include "playback/cutter/QPlayAreaWgt.h"
#include "playback/cutter/QPlayerCtrlWgt.h"
#include "playback/cutter/QXBTimeLineWgt.h"
#include "playback/cutter/ToolTipMediaStringCallback.h"
#include "CaptureDevices.h"
#include "platform/audio-devices/InMemoryAudioDeviceBackend.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"
#include "widgets/controls/QRNBaseButton.h"
#include "widgets/views/QChunkControl.h"
#include "widgets/views/QRNStyleButton.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/prctl.h>
#include <utility>
#include <vector>

using ExportPresets::mp3;

Q_DECLARE_METATYPE(QXBFormatInfo)

namespace {

constexpr double kMp3Frame = 1152.0 / 44100.0;

// The real dialog, with a script in place of the user.
class ScriptedCutter : public QAudioCutterDlg
{
public:
    using QAudioCutterDlg::QAudioCutterDlg;
    int exec() override
    {
        show();
        if (script)
            script(*this);
        hide();
        return result();
    }

    QList<QMediaBlockChunk*> blocks()
    {
        QRNTimeLineWgt* timeline = timeLineWgt()->TimeLineWgt();
        std::vector<IBaseChunk*> sorted;
        timeline->trackItemChunkAt(timeline->trackItemCount() - 1)->getLocationSortList(sorted, true, false);
        QList<QMediaBlockChunk*> list;
        for (IBaseChunk* chunk : sorted)
            list.append(dynamic_cast<QMediaBlockChunk*>(chunk));
        return list;
    }
    // As the user types a time into the control bar and presses Ctrl+B.
    void splitAt(double seconds)
    {
        emit playAreaWgt()->PlayerCtrlWgt()->emitStartTimeChange(qint64(seconds * 1000000));
        emit menuBarManager()->splitShortcut()->activated();
    }
    // As the user clicks one block and presses Del.
    void removeBlock(int index)
    {
        QTrackView* view = timeLineWgt()->TimeLineWgt()->trackViewView();
        view->deSelectAllBlock();
        view->selectBlock(blocks().at(index), true);
        if (menuBarManager()->deleteShortcut()->isEnabled())
            emit menuBarManager()->deleteShortcut()->activated();
    }

    std::function<void(ScriptedCutter&)> script;
};

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The length a file's header declares for the stream ffprobe described, in samples of its rate.
qint64 headerSamples(const QJsonObject& stream)
{
    const QStringList base = stream.value("time_base").toString().split('/');
    const qint64 ticks = stream.value("duration_ts").toVariant().toLongLong();
    const qint64 rate = stream.value("sample_rate").toString().toLongLong();
    if (base.size() != 2 || base.at(1).toLongLong() <= 0 || ticks <= 0)
        return -1;
    return qRound64(double(ticks) * base.at(0).toDouble() * double(rate) / base.at(1).toDouble());
}

using SampleRanges = QVector<QPair<qint64, qint64>>; // first sample, count

// How ffmpeg's decoder gives the sound to compare: 32-bit PCM, which holds every depth the
// tests use, both channels.
const QStringList kPcm32{"-c:a", "pcm_s32le", "-f", "s32le"};
constexpr int kPcm32Frame = 2 * 4;

// MD5 of the samples of the ranges one after another (all of them when none) of decoded PCM.
QByteArray samplesMd5(const QByteArray& pcm, const SampleRanges& ranges = {})
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    if (ranges.isEmpty())
        md5.addData(pcm);
    for (const auto& range : ranges)
        md5.addData(pcm.mid(int(range.first * kPcm32Frame), int(range.second * kPcm32Frame)));
    return md5.result().toHex();
}

QStringList filesIn(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class tst_CaptureListTrim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keepTheMiddleTone();
    void removeTheMiddleTone();
    void cancelLeavesTheClips();
    void rowShowsTheKeptLength();
    void undoneTrimShowsTheWholeLength();
    void movesKeepEditsWhileCapturing();
    void trimWhileTheEngineCaptures();
    void losslessFragmentsEndAtTheCut_data();
    void losslessFragmentsEndAtTheCut();
    void lossyFragmentsEndAtTheCut_data();
    void lossyFragmentsEndAtTheCut();

private:
    QCaptureMediaChunk* add(const QString& title);
    void trim(QCaptureMediaChunk* chunk, std::function<void(ScriptedCutter&)> script);
    // Saves from here on are recorded in a History.xml in `folder`, whose path it gives.
    QString recordHistoryIn(const QTemporaryDir& folder);
    // The Duration that History.xml gives the record of `file`, as xmllint reads it.
    QString recordedDuration(const QString& history, const QString& file);
    // A 5 s recording of `file`, cached in `format`, added to the list.
    QCaptureMediaChunk* addRecording(const QString& file, const QXBFormatInfo& format);
    // Splits the row at 2 s and 3.5 s in the trim dialog (piece 0 leaves it whole), removes the
    // middle fragment for piece 4, and applies.
    void cutInPieces(QCaptureMediaChunk* chunk, int piece);
    int badge(QCaptureMediaChunk* chunk) const;
    // The row's "Duration" cell as the view shows it.
    QString shownLength(QCaptureMediaChunk* chunk) const;
    QStringList save(const QXBFormatInfo& format = mp3(), bool merge = false);

    // What a save of a cut recording wrote, kept for every row that checks one of its files:
    // the three fragments of one cut come from one save.
    struct Saved {
        QString failure;
        QStringList written; // where the save wrote them, as History.xml names them
        QStringList files;   // their copies, which outlive the output folder
        QVector<QByteArray> decoded; // what ffmpeg decodes of each
        QString history;     // History.xml as the save left it
        std::shared_ptr<QTemporaryDir> folder;
    };
    // The save of `recording`, cached in `cachedFormat`, as `format`: whole (piece 0), as three
    // fragments (pieces 1 to 3) or the outer two joined (piece 4); cut through the trim dialog,
    // and through it unchanged for the whole when `dialogForWhole`; each file decoded by ffmpeg
    // as `decodeAs` asks. Made once for the rows of a data tag's format, the part of the tag
    // before its last comma.
    const Saved& savedCut(const QString& recording, const QXBFormatInfo& cachedFormat, const QXBFormatInfo& format,
                          int piece, bool dialogForWhole, const QStringList& decodeAs);

    MediaFixture m_files;
    QString m_tones;
    // Pink noise cached in a lossy format, made and decoded once per format.
    QHash<QString, QString> m_noise;
    QHash<QString, SoundPlacement::Samples> m_noiseDecoded;
    QHash<QString, QStringList> m_noisePackets;
    // A tone cached in a lossless format, made and decoded once per format, and the depth
    // ffprobe gives it.
    struct Lossless {
        QString file;
        QByteArray pcm; // decoded as kPcm32
        QString depth;
    };
    QHash<QString, Lossless> m_lossless;
    QHash<QString, Saved> m_saved;
    QTemporaryDir m_out;
    QProjectSetting* m_settings = nullptr;
    std::unique_ptr<QCaptureListWgt> m_list;
    // Where the list's saves record; it has no file.
    QHistoryManager m_history;
    platform::InMemoryAudioDeviceBackend m_devices;
    QTemporaryDir m_apps;
};

void tst_CaptureListTrim::initTestCase()
{
    for (const char* tool : {"ffprobe", "ffmpeg", "flac", "xmllint"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("ffmpeg, ffprobe, flac and xmllint are needed");
    m_tones = m_files.make("tones.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=5", "-f",
                                         "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=5", "-f",
                                         "lavfi", "-i", "sine=frequency=880:sample_rate=44100:duration=5",
                                         "-filter_complex", "concat=n=3:v=0:a=1", "-ac", "2"});
    QVERIFY(!m_tones.isEmpty());
    m_settings = new QProjectSetting;
    QRNProjectSetting::projectInstance()->setProDataConfig(m_settings);
}

void tst_CaptureListTrim::init()
{
    QDir(m_out.path()).removeRecursively();
    QDir().mkpath(m_out.path());
    m_settings->s_default_export_path = m_out.path();
    m_list = std::make_unique<QCaptureListWgt>();
    m_list->resize(900, 400);
    m_list->saveQueue()->setHistoryStore(&m_history);
}

void tst_CaptureListTrim::cleanup()
{
    QAudioCutterDlg::setCreator(nullptr);
    m_list.reset();
    m_history.ClearList();
    m_history.SetSavePath(QString());
}

QCaptureMediaChunk* tst_CaptureListTrim::add(const QString& title)
{
    QCaptureMediaChunk* chunk = CaptureRows::fromFile(title, m_tones, ExportPresets::wav(), 15.0);
    m_list->addCaptureChunk(chunk);
    return chunk;
}

void tst_CaptureListTrim::trim(QCaptureMediaChunk* chunk, std::function<void(ScriptedCutter&)> script)
{
    QAudioCutterDlg::setCreator([script](QWidget* parent) {
        auto* dialog = new ScriptedCutter(parent);
        dialog->script = script;
        return dialog;
    });
    const int row = m_list->chunks().indexOf(chunk);
    m_list->onBtnTrim(m_list->sortModel()->mapFromSource(m_list->sortModel()->sourceModel()->index(row, 6)));
}

QString tst_CaptureListTrim::recordHistoryIn(const QTemporaryDir& folder)
{
    const QString file = folder.filePath("History.xml");
    m_history.SetSavePath(file);
    return file;
}

QString tst_CaptureListTrim::recordedDuration(const QString& history, const QString& file)
{
    m_history.waitForWrites();
    return output("xmllint", {"--xpath", QString("string(//*[@FilePath='%1']/@Duration)").arg(file), history});
}

QCaptureMediaChunk* tst_CaptureListTrim::addRecording(const QString& file, const QXBFormatInfo& format)
{
    QCaptureMediaChunk* chunk = CaptureRows::fromFile(QFileInfo(file).completeBaseName(), file, format, 5.0);
    m_list->addCaptureChunk(chunk);
    return chunk;
}

void tst_CaptureListTrim::cutInPieces(QCaptureMediaChunk* chunk, int piece)
{
    trim(chunk, [piece](ScriptedCutter& cutter) {
        if (piece > 0) {
            cutter.splitAt(2);
            cutter.splitAt(3.5);
            QCOMPARE(cutter.blocks().size(), 3);
        }
        if (piece == 4)
            cutter.removeBlock(1);
        cutter.applyButton()->click();
    });
}

int tst_CaptureListTrim::badge(QCaptureMediaChunk* chunk) const
{
    return chunk->getChunkControl()->getControlAttribute(m_list->rowButton(QCaptureListWgt::BtnTrim))->nDigitalTag;
}

QString tst_CaptureListTrim::shownLength(QCaptureMediaChunk* chunk) const
{
    const int row = m_list->chunks().indexOf(chunk);
    return m_list->sortModel()->mapFromSource(m_list->tableModel()->index(row, 4)).data().toString();
}

QStringList tst_CaptureListTrim::save(const QXBFormatInfo& format, bool merge)
{
    QSignalSpy finished(m_list.get(), &QCaptureListWgt::emitExportFinish);
    if (!m_list->onStartExport(format, merge))
        return {};
    if (finished.isEmpty() && !finished.wait(240000))
        return {};
    return filesIn(m_out.path());
}

const tst_CaptureListTrim::Saved& tst_CaptureListTrim::savedCut(const QString& recording, const QXBFormatInfo& cachedFormat,
                                                                const QXBFormatInfo& format, int piece, bool dialogForWhole,
                                                                const QStringList& decodeAs)
{
    const bool join = piece == 4;
    const QString tag = QTest::currentDataTag();
    const QString key = tag.left(tag.lastIndexOf(", ")) + (piece == 0 ? ", whole" : join ? ", joined" : ", fragments");
    if (m_saved.contains(key))
        return m_saved[key];
    Saved& saved = m_saved[key];
    saved.folder = std::make_shared<QTemporaryDir>();
    const QString history = recordHistoryIn(*saved.folder);
    QCaptureMediaChunk* chunk = addRecording(recording, cachedFormat);
    if (piece > 0 || dialogForWhole)
        cutInPieces(chunk, piece);
    if (piece > 0 && badge(chunk) != (join ? 2 : 3))
        saved.failure = QString("the row's badge says %1 fragments").arg(badge(chunk));
    saved.written = save(format, join);
    if (saved.written.size() != (piece == 0 || join ? 1 : 3))
        saved.failure += QString(" %1 files saved").arg(saved.written.size());
    m_history.waitForWrites();
    saved.history = saved.folder->filePath("History-saved.xml");
    QFile::copy(history, saved.history);
    for (const QString& file : qAsConst(saved.written)) {
        saved.files << saved.folder->filePath(QString::number(saved.files.size()) + '-' + QFileInfo(file).fileName());
        if (!QFile::copy(file, saved.files.last()))
            saved.failure += " a saved file could not be kept";
    }
    saved.decoded = MediaFixture::decodedBytesOf(saved.files, decodeAs);
    return saved;
}

void tst_CaptureListTrim::keepTheMiddleTone()
{
    QCaptureMediaChunk* chunk = add("tones");
    QCOMPARE(shownLength(chunk), QString("00:00:15"));
    trim(chunk, [](ScriptedCutter& cutter) {
        QCOMPARE(cutter.blocks().size(), 1);
        cutter.splitAt(5);
        cutter.splitAt(10);
        QCOMPARE(cutter.blocks().size(), 3);
        cutter.removeBlock(0);
        cutter.removeBlock(1);
        QCOMPARE(cutter.blocks().size(), 1);
        cutter.applyButton()->click();
    });
    QCOMPARE(badge(chunk), 1);
    QCOMPARE(shownLength(chunk), QString("00:00:05"));
    const QStringList files = save();
    QCOMPARE(files.size(), 1);
    const double seconds = MediaFixture::durationOf(files.first());
    QVERIFY2(qAbs(seconds - 5.0) <= 2 * kMp3Frame, qPrintable(QString::number(seconds)));
    const double low = bandLevel(files.first(), 440), middle = bandLevel(files.first(), 660),
                 high = bandLevel(files.first(), 880);
    QVERIFY2(middle > low + 25 && middle > high + 25,
             qPrintable(QString("440 Hz %1 dB, 660 Hz %2 dB, 880 Hz %3 dB").arg(low).arg(middle).arg(high)));
}

void tst_CaptureListTrim::removeTheMiddleTone()
{
    QCaptureMediaChunk* chunk = add("tones");
    trim(chunk, [](ScriptedCutter& cutter) {
        cutter.splitAt(5);
        cutter.splitAt(10);
        cutter.removeBlock(1);
        cutter.applyButton()->click();
    });
    QCOMPARE(badge(chunk), 2);
    const QStringList files = save();
    QCOMPARE(files.size(), 2);
    // The files follow the fragments' time order: the first holds 440 Hz, the second 880 Hz.
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(qAbs(MediaFixture::durationOf(files.at(i)) - 5.0) <= 2 * kMp3Frame, qPrintable(files.at(i)));
        const double low = bandLevel(files.at(i), 440), high = bandLevel(files.at(i), 880);
        QVERIFY2(i == 0 ? low > high + 25 : high > low + 25,
                 qPrintable(QString("%1: 440 Hz %2 dB, 880 Hz %3 dB").arg(files.at(i)).arg(low).arg(high)));
    }
}

void tst_CaptureListTrim::cancelLeavesTheClips()
{
    QCaptureMediaChunk* chunk = add("tones");
    trim(chunk, [](ScriptedCutter& cutter) {
        cutter.splitAt(5);
        cutter.removeBlock(0);
        cutter.cancelButton()->click();
    });
    QVERIFY(chunk->mediaInfoList()->isEmpty());
    QCOMPARE(badge(chunk), 0);
    QCOMPARE(shownLength(chunk), QString("00:00:15"));
    // Trim again: the whole recording, as before.
    trim(chunk, [](ScriptedCutter& cutter) {
        QCOMPARE(cutter.blocks().size(), 1);
        QCOMPARE(cutter.blocks().first()->getBlockDuration(), qint64(15000000));
        cutter.cancelButton()->click();
    });
}

// The row and each fragment's tool tip tell the times the saved file will have: the row the sum
// of the kept fragments, the tool tip where a fragment starts in the recording.
void tst_CaptureListTrim::rowShowsTheKeptLength()
{
    QCaptureMediaChunk* chunk = add("tones");
    trim(chunk, [](ScriptedCutter& cutter) {
        cutter.splitAt(3.03);
        cutter.splitAt(12);
        QCOMPARE(cutter.blocks().size(), 3);
        const QStringList second = ToolTipMediaStringCallback(cutter.blocks().at(1)).split('\n');
        QCOMPARE(second, (QStringList{"Name:Clip 2", "Start Time:00:00:03:030", "Duration:00:00:08:970"}));
        QCOMPARE(ToolTipMediaStringCallback(cutter.blocks().at(2)).split('\n').value(1),
                 QString("Start Time:00:00:12:000"));
        cutter.removeBlock(1);
        cutter.applyButton()->click();
    });
    // 3.03 s and 3 s kept: 6.03 s, shown to the nearest second.
    QCOMPARE(shownLength(chunk), QString("00:00:06"));
    QCOMPARE(chunk->duration(), qint64(15000000));
    const QStringList files = save();
    QCOMPARE(files.size(), 2);
    const double seconds = MediaFixture::durationOf(files.at(0)) + MediaFixture::durationOf(files.at(1));
    QVERIFY2(qAbs(seconds - 6.03) <= 4 * kMp3Frame, qPrintable(QString::number(seconds)));
}

// Undoing every edit before Apply keeps the whole recording, and the row says so.
void tst_CaptureListTrim::undoneTrimShowsTheWholeLength()
{
    QCaptureMediaChunk* chunk = add("tones");
    trim(chunk, [](ScriptedCutter& cutter) {
        cutter.splitAt(5);
        cutter.removeBlock(0);
        QCOMPARE(cutter.blocks().size(), 1);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(cutter.menuBarManager()->undoShortcut()->isEnabled());
            emit cutter.menuBarManager()->undoShortcut()->activated();
        }
        QCOMPARE(cutter.blocks().size(), 1);
        QCOMPARE(cutter.blocks().first()->getBlockDuration(), qint64(15000000));
        cutter.applyButton()->click();
    });
    QCOMPARE(badge(chunk), 1);
    QCOMPARE(shownLength(chunk), QString("00:00:15"));
}

// Next and Previous through the list keep each row's edits; rows that the capture adds while
// the dialog is up, short ones the list filters among them, leave the dialog's rows alone.
void tst_CaptureListTrim::movesKeepEditsWhileCapturing()
{
    QCaptureMediaChunk* first = add("first");
    QCaptureMediaChunk* second = add("second");
    trim(first, [&](ScriptedCutter& cutter) {
        cutter.splitAt(5);
        emit cutter.emitNextChunk();
        QCOMPARE(cutter.editChunk(), second);
        cutter.splitAt(10);
        cutter.removeBlock(1);

        // A short recording arrives and is filtered, a long one arrives: no row goes while
        // the dialog is up.
        auto* brief = new QCaptureMediaChunk;
        brief->SetTitle("brief");
        brief->setDuration(1000000);
        brief->setState(QCaptureMediaChunk::Capturing);
        m_list->addCaptureChunk(brief);
        brief->setState(QCaptureMediaChunk::Captured);
        m_list->chunkStateChanged(brief);
        QCOMPARE(brief->state(), int(QCaptureMediaChunk::Filtered));
        m_list->clearInvalidChunk();
        QCOMPARE(m_list->chunks().size(), 3);
        add("third");

        emit cutter.emitPreChunk();
        QCOMPARE(cutter.editChunk(), first);
        QCOMPARE(cutter.blocks().size(), 2);
        emit cutter.emitNextChunk();
        QCOMPARE(cutter.editChunk(), second);
        QCOMPARE(cutter.blocks().size(), 1);
        cutter.applyButton()->click();
    });
    QCOMPARE(badge(first), 2);
    QCOMPARE(badge(second), 1);
    QCOMPARE(second->mediaInfoList()->first()->duration(), quint64(10000000));
    // The filtered row goes once the dialog has closed.
    QTRY_COMPARE(m_list->chunks().size(), 3);
}

// The real capture engine goes on while the dialog is up: a row still capturing, a short one the
// list filters and a long one arrive; the trimmed row keeps its edits, the filtered row goes once
// the dialog has closed, and both real recordings save.
void tst_CaptureListTrim::trimWhileTheEngineCaptures()
{
    using namespace CaptureScript;
    QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1) == 0);
    const std::unique_ptr<QLockFile> ports = lockChannelPorts();
    QVERIFY(ports);
    if (!channelPortsFree())
        QSKIP("ports 13035 to 13038 are in use on this machine");
    const QString player = fixtures::makeBundle(m_apps.filePath("Player.app"), "com.example.Player", "1", "player");
    QVERIFY(QDir().mkpath(player + "/Contents/MacOS"));
    QFile::remove(player + "/Contents/MacOS/player");
    QVERIFY(QFile::copy(IDLE_PROGRAM, player + "/Contents/MacOS/player"));
    CaptureDevices::install(m_devices);

    // In real time: a 4 s song, a pause for the dialog to open, a 1.5 s one and a 5 s one.
    QTemporaryDir dir;
    QJsonArray steps{segment(1, "com.example.Player"), tone(1, 4.0), end(1),
                     QJsonObject{{"do", "wait"}, {"seconds", 1.5}}, segment(2, "com.example.Player"),
                     tone(2, 1.5), end(2), segment(3, "com.example.Player")};
    for (int piece = 0; piece < 10; ++piece)
        steps.append(tone(3, 0.5));
    steps.append(end(3));
    const QString script = writeScript(dir, steps);
    QVERIFY(!script.isEmpty());
    CaptureServerProcess server;
    QVERIFY(server.start({"--script", script, "--realtime"}));
    if (server.port != 13035)
        QSKIP("another capture server holds the channel's port");

    QXBBaseFormatSetting setting;
    setting.setForamtInfo(mp3());
    QXBFormatSettingSubject subject;
    subject.setFormatSetting(&setting);
    QAudioCaptureThread controller;
    subject.attach(&controller);
    QCaptureListWgt* list = m_list.get();
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, list, &QCaptureListWgt::addCaptureChunk);
    connect(&controller, &QAudioCaptureThread::emitChunkStateChanged, list,
            qOverload<QCaptureMediaChunk*>(&QCaptureListWgt::chunkStateChanged));
    connect(&controller, &QAudioCaptureThread::emitRefreshDurationView, list, &QCaptureListWgt::refreshDurationColView);
    connect(&controller, &QAudioCaptureThread::emitRefreshAudioDataView, list, &QCaptureListWgt::refreshToolColView);
    int arrived = 0;
    connect(&controller, &QAudioCaptureThread::emitNewMediaChunk, list, [&arrived] { ++arrived; });
    auto count = [list](int state) {
        int n = 0;
        for (QCaptureMediaChunk* chunk : list->chunks())
            n += chunk->state() == state;
        return n;
    };

    QVERIFY(CaptureDevices::startCapturing(controller, player));
    QTRY_VERIFY_WITH_TIMEOUT(count(QCaptureMediaChunk::Captured) == 1, 60000);
    QCaptureMediaChunk* first = list->chunks().first();

    bool capturedMeanwhile = false;
    trim(first, [&](ScriptedCutter& cutter) {
        QCOMPARE(cutter.editChunk(), first);
        cutter.splitAt(2);
        QCOMPARE(cutter.blocks().size(), 2);
        // The engine adds rows and finishes them while the dialog is up.
        QTRY_VERIFY_WITH_TIMEOUT(count(QCaptureMediaChunk::Capturing) == 1, 60000);
        capturedMeanwhile = true;
        QTRY_VERIFY_WITH_TIMEOUT(arrived == 3 && count(QCaptureMediaChunk::Capturing) == 0, 60000);
        QCOMPARE(count(QCaptureMediaChunk::Filtered), 1);
        list->clearInvalidChunk();
        QCOMPARE(list->chunks().size(), 3);
        QCOMPARE(cutter.editChunk(), first);
        QCOMPARE(cutter.blocks().size(), 2);
        cutter.removeBlock(0);
        cutter.applyButton()->click();
    });
    QVERIFY(capturedMeanwhile);
    QCOMPARE(badge(first), 1);
    // The recording lasts its whole song, to the end of the last block.
    QCOMPARE(first->duration(), qint64(4000000));
    const qint64 kept = qint64(first->mediaInfoList()->first()->duration());
    QVERIFY2(qAbs(kept - (first->duration() - 2000000)) <= 50000, qPrintable(QString::number(kept)));
    QTRY_COMPARE(list->chunks().size(), 2);

    QSignalSpy finished(&controller, &QAudioCaptureThread::emitCaptureFinish);
    controller.stopCapture();
    QVERIFY(finished.count() > 0 || finished.wait(120000));
    subject.detach(&controller);
    list->onCaptureFinish();
    QCOMPARE(list->chunks().size(), 2);

    const QStringList files = save();
    QCOMPARE(files.size(), 2);
    QList<double> seconds;
    for (const QString& file : files)
        seconds << MediaFixture::durationOf(file);
    std::sort(seconds.begin(), seconds.end());
    // Each piece holds all the sound of its range, none of its last block lost: it is as long
    // as the encoder's own MP3 of that many seconds, to within one frame.
    const QString rate = MediaFixture::firstStream(MediaFixture::probe(files.first()), "audio")
                             .value("sample_rate").toString();
    const double frame = 1152.0 / rate.toDouble();
    const double expected[2] = {2.0, 5.0};
    for (int i = 0; i < 2; ++i) {
        const QString reference = m_files.make(
            QString("reference-%1s.mp3").arg(expected[i]),
            {"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(expected[i]),
             "-ac", "2", "-c:a", "libmp3lame"});
        const double wanted = MediaFixture::durationOf(reference);
        QVERIFY2(qAbs(seconds[i] - wanted) <= frame + 1e-6,
                 qPrintable(QString("%1 s, the encoder's own %2 s").arg(seconds[i]).arg(wanted)));
    }
}

// A recording cached in a lossless format and saved in that same format: the whole row, each of
// three fragments split at 2 s and 3.5 s, and the first and last fragments joined, is a file of
// its own length, its header, its samples and its history record agreeing, and holds exactly the
// recording's samples of its ranges.
void tst_CaptureListTrim::losslessFragmentsEndAtTheCut_data()
{
    QTest::addColumn<QXBFormatInfo>("format");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<int>("piece"); // 0 the whole row, 1 to 3 the fragments, 4 the outer two joined

    const struct {
        const char* name;
        QXBFormatInfo format;
        QStringList codec;
    } formats[] = {
        {"FLAC", ExportPresets::flac(), {"-c:a", "flac", "-sample_fmt", "s16"}},
        {"FLAC 24 bit", ExportPresets::flac(24), {"-c:a", "flac", "-sample_fmt", "s32", "-bits_per_raw_sample", "24"}},
        {"ALAC", ExportPresets::alac(), {"-c:a", "alac", "-sample_fmt", "s16p"}},
        {"WAV", ExportPresets::wav(), {"-c:a", "pcm_s16le"}},
        {"WAV 24 bit", ExportPresets::lossless("wav", "wav", "PL24", 24), {"-c:a", "pcm_s24le"}},
        {"AIFF", ExportPresets::aiff(), {"-c:a", "pcm_s16be"}},
    };
    const char* pieces[] = {"whole row", "first fragment", "middle fragment", "last fragment",
                            "first and last joined"};
    for (const auto& f : formats)
        for (int piece = 0; piece < 5; ++piece)
            QTest::addRow("%s, %s", f.name, pieces[piece]) << f.format << f.codec << piece;
}

void tst_CaptureListTrim::losslessFragmentsEndAtTheCut()
{
    QFETCH(QXBFormatInfo, format);
    QFETCH(QStringList, codec);
    QFETCH(int, piece);
    constexpr qint64 kRate = 44100;
    const qint64 cuts[] = {0, 2 * kRate, 7 * kRate / 2, 5 * kRate};
    const auto probed = [](const QString& path) { return MediaFixture::firstStream(MediaFixture::probe(path), "audio"); };

    // The recording as the capture caches it when the format was chosen before the capture.
    Lossless& recording = m_lossless[format.m_suffix + ' ' + codec.join(' ')];
    if (recording.file.isEmpty()) {
        recording.file = m_files.tone(QString("cached-%1.%2").arg(m_lossless.size()).arg(format.m_suffix), 5.0, int(kRate), 2, codec);
        QVERIFY(!recording.file.isEmpty());
        recording.pcm = MediaFixture::decodedBytesOf({recording.file}, kPcm32).first();
        QCOMPARE(recording.pcm.size() / kPcm32Frame, cuts[3]);
        recording.depth = probed(recording.file).value("bits_per_raw_sample").toString();
    }
    const Saved& saved = savedCut(recording.file, format, format, piece, false, kPcm32);
    QVERIFY2(saved.failure.isEmpty(), qPrintable(saved.failure));
    const bool join = piece == 4;
    const int index = join ? 0 : qMax(0, piece - 1);
    const QString file = saved.files.at(index);
    QVERIFY2(file.endsWith('.' + format.m_suffix), qPrintable(file));

    SampleRanges ranges;
    if (piece == 0)
        ranges = {{0, cuts[3]}};
    else if (join)
        ranges = {{0, cuts[1]}, {cuts[2], cuts[3] - cuts[2]}};
    else
        ranges = {{cuts[piece - 1], cuts[piece] - cuts[piece - 1]}};
    qint64 wanted = 0;
    for (const auto& range : qAsConst(ranges))
        wanted += range.second;
    const QByteArray& pcm = saved.decoded.at(index);
    const qint64 samples = pcm.size() / kPcm32Frame;
    QVERIFY2(qAbs(samples - wanted) <= 1, qPrintable(QString("%1 samples, cut at %2").arg(samples).arg(wanted)));
    const QJsonObject stream = probed(file);
    QCOMPARE(headerSamples(stream), samples);
    QCOMPARE(stream.value("bits_per_raw_sample").toString(), recording.depth);
    ranges.last().second += samples - wanted;
    QCOMPARE(samplesMd5(pcm), samplesMd5(recording.pcm, ranges));
    // The reference decoder checks the length and the checksum of the samples in the header.
    if (format.m_suffix == "flac")
        QCOMPARE(QProcess::execute("flac", {"-t", "-s", file}), 0);

    const QString recorded = recordedDuration(saved.history, saved.written.at(index));
    QVERIFY2(!recorded.isEmpty(), qPrintable(file));
    const double own = double(samples) * 1e6 / double(kRate);
    QVERIFY2(qAbs(recorded.toDouble() - own) <= 1e6 / double(kRate) + 1,
             qPrintable(QString("History.xml %1 us, the file %2 us").arg(recorded).arg(own)));
}

// Pink noise cached in each lossy format of the catalogue, split at 2 s and 3.5 s and saved in
// the format it was cached in (copied where it is whole, else coded again) or in another preset
// of it: each fragment and the join of the outer two, found in the decoded recording by its
// samples (one more lossy generation changes them, not their place), starts and ends at its
// cuts within a millisecond and joins without a burst; what it plays and its history record
// are the cut's length. A row saved whole keeps the recording's packets. AAC without its MP4
// box, WMA, AC-3 and MP2 have no header that tells a player to drop the encoder's priming and
// padding: there the file plays the cut with that silence around it, and its record says so.
void tst_CaptureListTrim::lossyFragmentsEndAtTheCut_data()
{
    QTest::addColumn<QString>("mediaType");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("codec");
    QTest::addColumn<bool>("declared"); // the header declares the encoder's delay and padding
    QTest::addColumn<int>("frame");     // elsewhere: the encoder's frame, in samples
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<int>("piece"); // 0 the whole row, 1 to 3 the fragments, 4 the outer two joined

    const struct {
        const char* mediaType;
        const char* suffix;
        QStringList codec;
        bool declared;
        int frame;
    } formats[] = {
        {"MP3", "mp3", {"-c:a", "libmp3lame", "-b:a", "320k"}, true, 0},
        {"M4A", "m4a", {"-c:a", "aac", "-b:a", "256k", "-f", "ipod"}, true, 0},
        {"AAC", "aac", {"-c:a", "aac", "-b:a", "256k", "-f", "adts"}, false, 1024},
        {"M4R", "m4r", {"-c:a", "aac", "-b:a", "256k", "-f", "ipod"}, true, 0},
        {"M4B", "m4b", {"-c:a", "aac", "-b:a", "128k", "-f", "ipod"}, true, 0},
        {"OGG", "ogg", {"-c:a", "libvorbis", "-b:a", "320k"}, true, 0},
        // Its decoders give nothing for the first frame: the capture codes a silent one first.
        {"WMA", "wma", {"-af", "adelay=2048S:all=1", "-c:a", "wmav2", "-b:a", "192k", "-f", "asf"}, false, 2048},
        {"AC3", "ac3", {"-c:a", "ac3", "-b:a", "448k"}, false, 1536},
        {"MP2", "mp2", {"-c:a", "mp2", "-b:a", "384k"}, false, 1152},
    };
    const char* pieces[] = {"whole row", "first fragment", "middle fragment", "last fragment",
                            "first and last joined"};
    for (const auto& f : formats) {
        const QStringList presets = QString(f.mediaType) == "MP3" || QString(f.mediaType) == "M4A"
            ? QStringList{"Same as source", "High Quality"}
            : QStringList{"Same as source"};
        for (const QString& preset : presets)
            for (int piece = preset == "Same as source" ? 0 : 1; piece < 5; ++piece)
                QTest::addRow("%s %s, %s", f.mediaType, qPrintable(preset), pieces[piece])
                    << f.mediaType << f.suffix << f.codec << f.declared << f.frame << preset << piece;
    }
}

void tst_CaptureListTrim::lossyFragmentsEndAtTheCut()
{
    QFETCH(QString, mediaType);
    QFETCH(QString, suffix);
    QFETCH(QStringList, codec);
    QFETCH(bool, declared);
    QFETCH(int, frame);
    QFETCH(QString, savedAs);
    QFETCH(int, piece);
    using namespace SoundPlacement;
    constexpr qint64 kRate = 44100;
    constexpr qint64 kMs = kRate / 1000;
    const qint64 cuts[] = {0, 2 * kRate, 7 * kRate / 2, 5 * kRate};

    QTemporaryDir userFiles;
    QRNFormatManager catalogue(nullptr, QRNFormatManager::FormatFilters(20),
                               QRNProjectPath::getResourcePath("/config/FormatConfig.xml"),
                               userFiles.filePath("custom.xml"), userFiles.filePath("recent.xml"),
                               userFiles.filePath("current.xml"));
    QXBFormatInfo cachedFormat, savedFormat;
    QVERIFY(catalogue.getFormatInfo(cachedFormat, "Audio", mediaType, "Same as source"));
    QVERIFY(catalogue.getFormatInfo(savedFormat, "Audio", mediaType, savedAs));

    // The recording as the capture caches it in the format chosen before the capture.
    QString& cached = m_noise[mediaType];
    if (cached.isEmpty()) {
        cached = m_files.make("noise-" + mediaType + '.' + suffix,
                              QStringList{"-f", "lavfi", "-i", "anoisesrc=color=pink:sample_rate=44100:duration=5:seed=7",
                                          "-ac", "2"}
                                  + codec);
        QVERIFY(!cached.isEmpty());
        m_noiseDecoded[mediaType] = decode(cached);
        m_noisePackets[mediaType] = MediaFixture::packetHashes(cached);
    }
    const Samples& recording = m_noiseDecoded[mediaType];
    QVERIFY(recording.size() >= cuts[3]);
    const bool join = piece == 4;
    // The whole row goes through the dialog too: applied unchanged, it is still the whole.
    const Saved& saved = savedCut(cached, cachedFormat, savedFormat, piece, true, monoFloats());
    QVERIFY2(saved.failure.isEmpty(), qPrintable(saved.failure));
    const int index = join ? 0 : qMax(0, piece - 1);
    const QString file = saved.files.at(index);
    QVERIFY2(file.endsWith('.' + suffix), qPrintable(file));

    Samples played = fromMonoFloats(saved.decoded.at(index));
    QVERIFY(!played.isEmpty());
    // What it plays: this ffmpeg decodes an MP4's padding after the length its edit list declares.
    if (QStringList{"m4a", "m4r", "m4b"}.contains(suffix)) {
        const QJsonObject container = MediaFixture::probe(file).value("format").toObject();
        QVERIFY(container.value("format_name").toString().startsWith("mov,mp4"));
        const qint64 declared = qRound64(container.value("duration").toString().toDouble() * kRate);
        QVERIFY(declared > 0);
        if (declared < played.size())
            played.resize(int(declared));
    }

    if (piece == 0) {
        QCOMPARE(MediaFixture::packetHashes(file), m_noisePackets[mediaType]);
    } else {
        // Each part of the piece: where it lies in the recording, found at its middle. Where
        // the header declares the encoder's delay and padding, the piece plays just its parts;
        // elsewhere the encoder's priming and padding are silent around them.
        struct Part {
            qint64 from, to;
        };
        QVector<Part> parts = join ? QVector<Part>{{cuts[0], cuts[1]}, {cuts[2], cuts[3]}}
                                   : QVector<Part>{{cuts[piece - 1], cuts[piece]}};
        // The last fragment reaches the end of what the recording plays, which in a format
        // without a declared padding is more than what was captured.
        if (!declared && parts.last().to == cuts[3])
            parts.last().to = soundEdge(recording, recording, 0, true);
        qint64 wanted = 0;
        for (const Part& part : parts)
            wanted += part.to - part.from;
        if (declared)
            QVERIFY2(qAbs(played.size() - wanted) <= kMs,
                     qPrintable(QString("%1 samples played, cut %2").arg(played.size()).arg(wanted)));
        else
            QVERIFY2(played.size() >= wanted && played.size() - wanted <= 4096,
                     qPrintable(QString("%1 samples played, cut %2").arg(played.size()).arg(wanted)));
        QVector<qint64> offsets;
        qint64 before = 0; // of the piece's parts so far, in the piece
        for (const Part& part : parts) {
            const qint64 middle = before + (part.to - part.from) / 2;
            const qint64 expected = part.from - before;
            offsets << offsetOf(recording, played, middle, kRate / 10, expected - kRate / 4, expected + kRate / 4);
            // Its samples, not only their place: the middle of the part matches throughout, and
            // so does its sound right inside each cut (at the recording's own start and end the
            // encoder's priming and padding leave nothing to compare).
            const qint64 quarter = (part.to - part.from) / 4;
            QVERIFY2(mismatch(recording, played, offsets.last(), middle - quarter, middle + quarter) < 0.3,
                     qPrintable(QString("part at %1").arg(part.from)));
            const qint64 begins = part.from - offsets.last(), ends = part.to - offsets.last();
            const auto matches = [&](qint64 from, qint64 to) {
                return mismatch(recording, played, offsets.last(), from, to) < 0.3;
            };
            for (const auto& ms : {std::pair<qint64, qint64>{1, 10}, {10, 20}}) {
                QVERIFY2(part.from == 0 || matches(begins + ms.first * kMs, begins + ms.second * kMs),
                         qPrintable(QString("%1 to %2 ms after the cut at %3").arg(ms.first).arg(ms.second).arg(part.from)));
                QVERIFY2(part.to >= cuts[3] || matches(ends - ms.second * kMs, ends - ms.first * kMs),
                         qPrintable(QString("%1 to %2 ms before the cut at %3").arg(ms.second).arg(ms.first).arg(part.to)));
            }
            before += part.to - part.from;
        }
        const auto check = [&](qint64 at, qint64 offset, qint64 cut, const char* what) {
            return qAbs(at + offset - cut) <= kMs
                ? QString()
                : QString("%1 at %2 of the recording, cut at %3 (samples)").arg(what).arg(at + offset).arg(cut);
        };
        QString wrong;
        // The first part begins where the piece begins to play, or after the silence of the
        // encoder's priming, which a recording of such a format has at its start too.
        const qint64 first = declared                ? 0
                           : parts.first().from == 0 ? -offsets.first()
                                                     : soundEdge(recording, played, offsets.first(), false);
        wrong += check(first, offsets.first(), parts.first().from, "starts");
        const qint64 end = declared ? played.size() : soundEdge(recording, played, offsets.last(), true);
        wrong += check(end, offsets.last(), parts.last().to, " ends");
        // Behind a cut inside the recording, the silence is what is left of the encoder's last
        // frame.
        if (!declared && parts.last().to < cuts[3] && played.size() - end >= frame)
            wrong += QString(" %1 samples of silence after the cut").arg(played.size() - end);
        if (parts.size() > 1) {
            // The second part begins where the first ends, each right up to the join.
            const qint64 join = first + parts.first().to - parts.first().from;
            wrong += check(join, offsets.first(), parts.first().to, " the first part ends");
            wrong += check(join, offsets.last(), parts.last().from, " the second part starts");
            const double last = mismatch(recording, played, offsets.first(), join - 10 * kMs, join - kMs);
            const double next = mismatch(recording, played, offsets.last(), join + kMs, join + 10 * kMs);
            if (last > 0.5 || next > 0.5)
                wrong += QString(" sound at the join that is not the recording's (%1, %2)").arg(last).arg(next);
            // No burst where they meet.
            const double level = rms(played, join - 5 * kMs, join + 5 * kMs);
            const double around = std::sqrt(
                (energy(played, join - 60 * kMs, join - 10 * kMs) + energy(played, join + 10 * kMs, join + 60 * kMs))
                / double(100 * kMs));
            if (level > 2 * around)
                wrong += QString(" a burst at the join: %1 against %2 around it").arg(level).arg(around);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    const QString recorded = recordedDuration(saved.history, saved.written.at(index));
    QVERIFY2(!recorded.isEmpty(), qPrintable(file));
    const double own = double(played.size()) * 1e6 / double(kRate);
    QVERIFY2(qAbs(recorded.toDouble() - own) <= 1000,
             qPrintable(QString("History.xml %1 us, the file plays %2 us").arg(recorded).arg(own)));
}

QTEST_MAIN(tst_CaptureListTrim)
#include "tst_CaptureListTrim.moc"
