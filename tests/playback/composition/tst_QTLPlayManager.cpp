// The play manager on the recording double: the player's life, the canvas callbacks, the
// update bracket, the reload log and the layers a timeline's tracks and blocks get.

#include "CallLog.h"
#include "TimelineFixture.h"
#include "foundation/log/MMLog.h"
#include "playback/composition/QTLPlayManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QPresetMediaDelegate.h"
#include "playback/media/QTLAudioSetting.h"
#include "playback/media/QTLVideoSetting.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLTransitionController.h"
#include "timeline/effects/QTransitionBlockChunk.h"
#include "timeline/effects/QTransitionBridgeChunk.h"
#include "timeline/model/QEffectBlockChunk.h"
#include "playback/effects/QTransitionMotionSetting.h"
#include "playback/effects/QWatermarkMotionManager.h"
#include "effects/motion/WMMotionCombiner.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "effects/subtitle/ISubEff.h"
#include "playback/effects/EffectEngines.h"
#include "playback/effects/QHeadTailEffectInfo.h"
#include "playback/effects/QHeadTailMediaSetting.h"
#include "playback/effects/QMediaHeadTailEffectManager.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/media/QStdTextSetting.h"
#include "timeline/effects/QEffectHeadTailChunk.h"
#include "timeline/model/QCombinerTrackManger.h"
#include "timeline/model/QEffectController.h"
#include "playback/effects/QKeyframeDataController.h"
#include "playback/effects/QKeyframeInfo.h"
#include "playback/effects/QKeyframingMotions.h"
#include "timeline/effects/QMotionBlockChunk.h"
#include "timeline/effects/QTLKeyframeEventFilter.h"
#include "timeline/effects/QTLMotionController.h"
#include "timeline/effects/QTLMotionManager.h"
#include "timeline/effects/QTLHeadTailManager.h"
#include "timeline/effects/QTLTransitionManager.h"
#include "timeline/view/QTLPlayControl.h"
#include "timeline/view/QTrackView.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackItemChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

// One second in the timeline's time unit; a 10 s block is 10 * kSecond, and a seek to 1 s inside a
// block placed at 5 s reaches the player as 6000000.
const qint64 kSecond = 1000000;

// Makes an audio block's settings whatever the block carries, and counts the live ones.
class CountingDelegate : public QTrackMediaDelegate
{
public:
    // Every settings object made raises `live` and is an audio setting whatever the block is.
    QBaseMediaSettings* createMediaSettings(QMediaBlockChunk*) override
    {
        ++live;
        return new QTLAudioSetting;
    }
    // Lowers `live` as it deletes, so `live` counts the settings still alive;
    // settingsOnlyMakesNoPlayerCall checks it to see that removed blocks give theirs back.
    void deleteMediaSettings(QBaseMediaSettings* settings) override
    {
        --live;
        delete settings;
    }
    int live = 0;
};

// The calls made since the log held `mark` calls. The log is not reset between steps, so
// that the handles keep their names.
QStringList callsSince(int mark)
{
    // Drops the first `mark` entries; a mark past the end yields an empty list.
    return CallLog::textsFrom().mid(mark);
}

// Takes the current log length, to be passed later to callsSince or callsNamed.
int mark()
{
    return int(codrava_double::calls().size());
}

// Gives every block a picture-and-sound settings object whose image record loops or not.
class VideoDelegate : public QTrackMediaDelegate
{
public:
    // A negative freezeTime means no freeze: the sign is off and the time is clamped to 0 before
    // the unsigned cast, so -1 becomes 0 rather than wrapping; 3 s sets the sign and 3000000.
    QBaseMediaSettings* createMediaSettings(QMediaBlockChunk*) override
    {
        auto* settings = new QTLVideoSetting;
        QImageWatermarkInfo image;
        image.loop = loop;
        image.bFreezeSign = freezeTime >= 0;
        image.freezeTime = quint64(qMax<qint64>(freezeTime, 0));
        settings->setImageWatermarkInfo(image, false);
        return settings;
    }
    void deleteMediaSettings(QBaseMediaSettings* settings) override { delete settings; }
    bool loop = false;
    qint64 freezeTime = -1;
};

// The fixture's timeline played by a composition manager whose blocks get picture-and-sound
// settings.
struct PlayedTimeline
{
    // The delegate is installed before the player is opened, so blocks made afterwards get
    // VideoDelegate settings.
    PlayedTimeline()
    {
        manager.setMediaDelegate(&delegate);
        manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    }
    // A 4 s video block on track 0 from that time, with its layers.
    QMediaBlockChunk* addVideoBlock(qint64 start)
    {
        // A 4 s video block at `start`; enabling its picture layer and then refreshing the block
        // makes the manager build that layer.
        QMediaBlockChunk* block = timeline.manager()->creatAddBlockChunk(timeline.track(0), 4 * 1000000, start,
                                                                        BlockMediaVideo, 0, 0);
        block->setWatermarkEnable(true);
        manager.refreshBlockData(block);
        return block;
    }
    QBaseMediaSettings* settingsOf(QMediaBlockChunk* block) const
    {
        // The settings come from the manager's delegate; the cast assumes they are
        // QBaseMediaSettings.
        return static_cast<QBaseMediaSettings*>(block->getMediaSettingData());
    }

    // Members are built in declaration order, so the timeline exists before the manager takes its
    // widget, and is destroyed after it.
    TimelineFixture timeline{false, false};
    VideoDelegate delegate;
    QTLPlayManager manager{timeline.widget()};
};

// Keeps log order; a call matching two of the prefixes is listed twice.
QStringList callsNamed(const QStringList& prefixes, int since = 0)
{
    QStringList out;
    for (const QString& call : callsSince(since))
        for (const QString& prefix : prefixes)
            if (call.startsWith(prefix))
                out << call;
    return out;
}

// Gives every block a text settings object, which carries a head/tail manager.
class TextDelegate : public QTrackMediaDelegate
{
public:
    // Each block gets a text setting initialised with "Hello"; that setting carries the head/tail
    // manager the head/tail test needs.
    QBaseMediaSettings* createMediaSettings(QMediaBlockChunk*) override
    {
        auto* settings = new QStdTextSetting;
        QBaseMediaInfo value;
        value.mText = "Hello";
        settings->initSettings(value);
        return settings;
    }
    void deleteMediaSettings(QBaseMediaSettings* settings) override { delete settings; }
};

// The motion start and end, then the enter and exit lengths, the effect's engine was given.
QList<quint64> headTailTiming(QEffectHeadTailChunk* effect)
{
    // Any missing link (no settings, no effect manager, no head/tail effect, no engine) gives an
    // empty list, which fails any comparison with timings; the expected lists read 10 s as 10000,
    // so the engine counts in thousandths of kSecond.
    auto* setting = static_cast<QHeadTailMediaSetting*>(effect->getMediaSettingData());
    QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr;
    ISubEff* engine = effects && effects->headTailEffect() ? effects->headTailEffect()->engineObject() : nullptr;
    if (!engine)
        return {};
    uint64_t start = 0, end = 0, enter = 0, exit = 0;
    engine->GetMotionTime(start, end);
    engine->GetTransitionDuration(enter, exit);
    return {start, end, enter, exit};
}

// The double's name of a handle it made, "PlayerWatermark#3"; empty for any other pointer.
QString labelOf(void* handle, const QString& kind)
{
    // Tries Kind#1 to Kind#199 in turn and asks the double which pointer has that name; a null
    // handle skips the loop, and handles numbered 200 or more come back empty too.
    for (int n = 1; handle && n < 200; ++n) {
        const QString label = kind + '#' + QString::number(n);
        if (codrava_double::handle(label.toStdString()) == handle)
            return label;
    }
    return QString();
}

// The last visibility each picture layer was given since the mark: "1" hides, "0" shows.
QMap<QString, QString> visibilitiesSince(int since)
{
    // Each SetVisible is put on the layer chosen by the most recent Select; later values overwrite
    // earlier ones, and a SetVisible before any Select lands under the empty key.
    QMap<QString, QString> out;
    QString selected;
    const std::vector<codrava_double::Call> all = codrava_double::calls();
    for (size_t i = size_t(since); i < all.size(); ++i) {
        const codrava_double::Call& call = all[i];
        if (call.name == "PlayerWatermark_Select" && call.args.size() > 1)
            selected = QString::fromStdString(call.args[1]);
        else if (call.name == "PlayerWatermark_SetVisible" && call.args.size() > 1)
            out[selected] = QString::fromStdString(call.args[1]);
    }
    return out;
}

// A main timeline of four tracks (IDs 0 to 3) with a picture block on each, but for track 2,
// which holds a combined block with one child on a sub-track; track 1 is hidden. The main
// manager plays it on a composition.
struct CombinedTimeline
{
    // On QVERIFY failure the constructor returns early, leaving `combined` and `child` null.
    CombinedTimeline()
        : main(false, false)
        , manager(main.widget())
    {
        manager.setPlayType(QTLPlayManager::CompositionPlay, false);
        QTrackManager* tracks = main.manager();
        // The fixture's timeline starts with tracks 0 and 1; these inserts add 2 and 3 so the loop
        // below finds four.
        tracks->insertTrack(tracks->creatTrackItem(), 2);
        tracks->insertTrack(tracks->creatTrackItem(), 3);
        for (int id = 0; id < 4; ++id) {
            // Checks the count before indexing, so a missing track fails the QVERIFY instead of
            // reading past the list.
            QTrackItemChunk* track = tracks->trackChunks()->getChildrenCount() > id
                                         ? static_cast<QTrackItemChunk*>(tracks->trackChunks()->getChildren(unsigned(id)))
                                         : nullptr;
            QVERIFY(track && track->GetID() == id);
            blocks << tracks->creatAddBlockChunk(track, 10 * kSecond, 0, id == 2 ? BlockMediaCombined : BlockMediaVideo,
                                                 0, 0);
        }
        combined = blocks[2];
        QCombinerTrackManger combiner;
        combiner.setCombinerMediaChunk(combined);
        // The child sits on a sub-track of the combined block, not on a main track.
        child = combiner.addMediaChunk(BlockMediaVideo, 10 * kSecond, 0, 100, 0);
        // Both picture and sound layers are enabled on the four main blocks and the child alike.
        for (QMediaBlockChunk* block : blocks + QList<QMediaBlockChunk*>{child}) {
            block->setWatermarkEnable(true);
            block->setAudioBgEnable(true);
        }
        // Only the four main blocks are refreshed; the child is reached through the combined
        // block, as combinedSubTracksFollowTheBlock shows for a nested block.
        for (QMediaBlockChunk* block : blocks)
            manager.refreshBlockData(block);
        // Hidden after the layers exist, so hidePolicies can check that a restore leaves track 1's
        // block hidden.
        tracks->setTrackVisible(track(1), false);
    }

    // No range check: `id` must be below the track count.
    QTrackItemChunk* track(int id) const { return static_cast<QTrackItemChunk*>(main.manager()->trackChunks()->getChildren(unsigned(id))); }
    // The double's name for the block's picture layer, or empty when it has none.
    QString layer(QMediaBlockChunk* block) const { return labelOf(block->getWatermarkObject(), "PlayerWatermark"); }

    TimelineFixture main;
    QTLPlayManager manager;
    QList<QMediaBlockChunk*> blocks;
    QMediaBlockChunk* combined = nullptr;
    QMediaBlockChunk* child = nullptr;
};

} // namespace

class tst_QTLPlayManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void compositionOpens();
    void settingsOnlyMakesNoPlayerCall();
    void playQualityDividesTheCanvas_data();
    void playQualityDividesTheCanvas();
    void formatKeepsOpaqueColourAndNoAlphaPlane();
    void bracketsReachTheLibraryOnce();
    void reloadLogsEachStepInOrder();
    void combinedBlockOffsetsSeeks();
    void seekCallbackRefillsBothCanvasTracks();
    void layerFrameCallbackNeedsBlockSettings();
    void seekCallbacksRaceGuiChanges();
    void firstBlockBuildsItsTrackLayersFirst();
    void hiddenAndMutedTracks();
    void splitTimes_data();
    void splitTimes();
    void speedTables_data();
    void speedTables();
    void freezeFrameTable();
    void presetBlocksSitAtTheChainEnds();
    void transitionLengthsOnTheLayer();
    void bridgeWithoutNotesIgnored();
    void motionsFollowTheirBlocks();
    void combinedSubTracksFollowTheBlock();
    void hidePolicies_data();
    void hidePolicies();
    void trustModeNeverReleases();
    void headTailEffectsFollowTheirBlock();
    void missingMotionSettingsMadeOnRefresh();
    void keyframesFollowTheTimeline();
    void everyRowHasOneReceiver_data();
    void everyRowHasOneReceiver();

private:
    // Holds the log file reloadLogsEachStepInOrder writes; QTemporaryDir deletes it when the test
    // object goes.
    QTemporaryDir m_logDir;
};

void tst_QTLPlayManager::initTestCase()
{
    // emitPlayChange carries a void*; registering it lets QSignalSpy store that argument so the
    // tests can read it back with value<void*>().
    qRegisterMetaType<void*>("void*");
    TimelineFixture::beforeConstruction();
}

// Every test starts from an empty log, so handle names count from #1 again: the first player is
// Player#1.
void tst_QTLPlayManager::init() { codrava_double::reset(); }

void tst_QTLPlayManager::compositionOpens()
{
    QTLPlayManager manager(nullptr);
    QSignalSpy changed(&manager, &QTLPlayManager::emitPlayChange);
    // Set before the player exists, so the canvas tracks are primed to 3 s when it opens.
    manager.playDurationChange(3 * kSecond);
    // Clears the calls made so far, so the open is listed from its first call.
    codrava_double::reset();
    manager.setPlayType(QTLPlayManager::CompositionPlay, true);
    // Video track, then audio track, then player; only the video track gets Track_EnableCallback
    // in these calls.
    QCOMPARE(CallLog::textsFrom().mid(0, 24), (QStringList{
        "Track_Create(1)", "Track_SetCodecTag(Track#1, 1297237590)", "Track_SetVideoSize(Track#1, 1280, 720)",
        "Track_SetFormat(Track#1, 0)", "Track_Enable(Track#1, 1)", "Track_SetDuration(Track#1, 1)",
        "Track_SetSeekCallback(Track#1, ptr, ptr)", "Track_EnableCallback(Track#1, 1)", "Track_Create(2)",
        "Track_SetCodecTag(Track#2, 1297237569)", "Track_SetSampleRate(Track#2, 44100)",
        "Track_SetChannels(Track#2, 2)", "Track_SetFormat(Track#2, 2)", "Track_Enable(Track#2, 1)",
        "Track_SetDuration(Track#2, 1)", "Track_SetSeekCallback(Track#2, ptr, ptr)", "Player_Create(-10241)",
        "Player_OpenTracks(Player#1, Track#1, Track#2, 0, 0, 0, 0, 0)", "Player_SetValue01(Player#1, 1)",
        "Player_SetValue02(Player#1, 1)", "Player_SetFrameRate(Player#1, 25, 1)",
        "Player_SetLayerFrameCallback(Player#1, ptr, ptr)", "Player_SetValue03(Player#1, 0)",
        "Player_SetValue04(Player#1, 1)"}));
    // Both canvas tracks are primed to the play duration, then the two chain ends are made.
    QCOMPARE(callsNamed({"MediaFrame_SetTime"}),
             (QStringList{"MediaFrame_SetTime(MediaFrame#1, 0)", "MediaFrame_SetTime(MediaFrame#1, 3040000)",
                          "MediaFrame_SetTime(MediaFrame#2, 0)", "MediaFrame_SetTime(MediaFrame#2, 3080000)"}));
    // The player starts with two picture and two sound layers, the second of each linked after the
    // first as the chain's two ends.
    QCOMPARE(callsNamed({"PlayerWatermark_", "PlayerAudioBg_"}), (QStringList{
        "PlayerWatermark_SetCount(Player#1, 2)", "PlayerAudioBg_SetCount(Player#1, 2)",
        "PlayerWatermark_Get(Player#1, 0)", "PlayerAudioBg_Get(Player#1, 0)", "PlayerWatermark_Get(Player#1, 1)",
        "PlayerAudioBg_Get(Player#1, 1)", "PlayerWatermark_LinkAfter(Player#1, PlayerWatermark#2, PlayerWatermark#1)",
        "PlayerAudioBg_LinkAfter(Player#1, PlayerAudioBg#2, PlayerAudioBg#1)"}));
    QCOMPARE(changed.count(), 1);
    // The single change signal carries the new player's handle.
    QVERIFY(changed[0][0].value<void*>() == manager.playObject());

    const int before = mark();
    manager.releasePlayer();
    // Stop, close and release the player before releasing both tracks.
    QCOMPARE(callsSince(before), (QStringList{"Player_Stop(Player#1)", "Player_Close(Player#1)",
                                                "Object_Release(Player#1)", "Track_Release(Track#1)",
                                                "Track_Release(Track#2)"}));
    QVERIFY(!manager.playObject());
}

void tst_QTLPlayManager::settingsOnlyMakesNoPlayerCall()
{
    TimelineFixture timeline(false, false);
    CountingDelegate delegate;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    QSignalSpy changed(&manager, &QTLPlayManager::emitPlayChange);
    manager.setPlayType(QTLPlayManager::SettingsOnly, true);
    // The change signal is still sent once, with a null player.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!changed[0][0].value<void*>());
    QVERIFY(!manager.playObject());

    QTrackManager* tracks = timeline.manager();
    QTrackItemChunk* track = timeline.track(0);
    QMediaBlockChunk* first = tracks->creatAddBlockChunk(track, 10 * kSecond, 0, BlockMediaAudio, 0, 0);
    QMediaBlockChunk* second = tracks->creatAddBlockChunk(track, 5 * kSecond, 12 * kSecond, BlockMediaAudio, 0, 0);
    // Two audio blocks, two live settings.
    QCOMPARE(delegate.live, 2);
    QVERIFY(first->getMediaSettingData());
    // Moved, trimmed at either edge, split in two, deleted.
    tracks->blockMoveOperated(second, 0);
    tracks->blockMoveOperated(first, 1);
    tracks->blockMoveOperated(first, 2);
    // The split is modelled as a new 3 s block at 17 s, which brings the count to 3.
    QMediaBlockChunk* half = tracks->creatAddBlockChunk(track, 3 * kSecond, 17 * kSecond, BlockMediaAudio, 0, 0);
    tracks->blockMoveOperated(second, 2);
    QCOMPARE(delegate.live, 3);
    QVERIFY(half->getMediaSettingData());
    // Removing a block deletes its settings: 3 goes back to 2.
    tracks->removeBlockChunk(track, second, true);
    QCOMPARE(delegate.live, 2);
    manager.recreateRefresh();

    // Nothing in the settings-only mode reaches the player, its layers or its tracks, including
    // the rebuild.
    QCOMPARE(callsNamed({"Player_", "PlayerWatermark_", "PlayerAudioBg_", "Track_"}), QStringList());
}

void tst_QTLPlayManager::playQualityDividesTheCanvas_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("canvas");
    // Dividing uses whole numbers: 1280 / 2 and 1281 / 2 both give 640, and 720 / 2 gives 360.
    QTest::newRow("half of 1280") << 2 << 1280 << QSize(640, 360);
    QTest::newRow("half of 1281") << 2 << 1281 << QSize(640, 360);
    // A quality of 0 is stored as 1, so the canvas stays full size.
    QTest::newRow("0 counts as 1") << 0 << 1280 << QSize(1280, 720);
}

void tst_QTLPlayManager::playQualityDividesTheCanvas()
{
    QFETCH(int, quality);
    QFETCH(int, width);
    QFETCH(QSize, canvas);
    QTLPlayManager manager(nullptr);
    QMediaFormatInfo format;
    format.mVwidth = width;
    manager.setMediaFormatInfo(format);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    const int before = mark();
    manager.setPlayQuality(quality);
    QCOMPARE(manager.getPlayQuality(), quality == 0 ? 1 : quality);
    const QMediaFormatInfo used = manager.getMediaFormatQualityInfo();
    QCOMPARE(QSize(used.mVwidth, used.mVheight), canvas);
    // The stored format keeps the full width; only the quality copy is divided.
    QCOMPARE(manager.getMediaFormatInfo().mVwidth, width);
    const QString size = QString("%1, %2").arg(canvas.width()).arg(canvas.height());
    // The canvas resize goes to the video track first, then the player picks its video stream
    // again and gets its frame rate.
    QCOMPARE(callsSince(before).mid(0, 4),
             (QStringList{"Track_SetVideoSize(Track#1, " + size + ")", "Player_SelectVideoStream(Player#1, 0)",
                          "Player_SetValue01(Player#1, 1)", "Player_SetFrameRate(Player#1, 25, 1)"}));
    // Only the video canvas is refilled.
    QCOMPARE(callsNamed({"Track_Flush"}, before), QStringList{"Track_Flush(Track#1)"});
}

void tst_QTLPlayManager::formatKeepsOpaqueColourAndNoAlphaPlane()
{
    QTLPlayManager manager(nullptr);
    QSignalSpy changed(&manager, &QTLPlayManager::emitMediaFormatInfoChange);
    QMediaFormatInfo format;
    // Format 35 carries an alpha plane in videoCanvasPlanes; the manager stores 0 instead and
    // forces the colour's alpha to 255.
    format.mVframeFormat = 35;
    format.mBackColor = QColor(1, 2, 3, 4);
    manager.setMediaFormatInfo(format);
    QCOMPARE(manager.getMediaFormatInfo().mVframeFormat, 0);
    QCOMPARE(manager.getMediaFormatInfo().mBackColor, QColor(1, 2, 3, 255));
    QCOMPARE(changed.count(), 1);
    // No player exists yet, so storing the format reaches the double with no call.
    QVERIFY(codrava_double::calls().empty());
}

void tst_QTLPlayManager::bracketsReachTheLibraryOnce()
{
    QTLPlayManager manager(nullptr);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    int before = mark();
    for (int i = 0; i < 3; ++i)
        manager.startPlaySetting();
    for (int i = 0; i < 3; ++i)
        manager.endPlaySetting();
    // Three nested brackets reach the library once on the way in and once on the way out.
    QCOMPARE(callsSince(before), (QStringList{"Player_BeginUpdate(Player#1)", "Player_EndUpdate(Player#1)"}));

    // A reopen inside an open bracket resets the count; its close must not leave later
    // brackets unable to reach the library.
    before = mark();
    manager.startPlaySetting();
    manager.resetWatermarkTag();
    manager.endPlaySetting();
    // After the reopen inside the open bracket, the closing call leaves the depth at 0, not -1.
    QCOMPARE(manager.updateDepth(), 0);
    manager.startPlaySetting();
    manager.endPlaySetting();
    // The first BeginUpdate comes from the bracket opened before the reopen, and its close sends
    // no EndUpdate; the later bracket then sends its own Begin and End.
    QCOMPARE(callsNamed({"Player_BeginUpdate", "Player_EndUpdate"}, before),
             (QStringList{"Player_BeginUpdate(Player#1)", "Player_BeginUpdate(Player#1)", "Player_EndUpdate(Player#1)"}));
}

void tst_QTLPlayManager::reloadLogsEachStepInOrder()
{
    QVERIFY(m_logDir.isValid());
    MMLogEnable(1);
    QVERIFY(MMLogInit(m_logDir.path().toUtf8().constData(), "log.txt"));
    TimelineFixture timeline(true, false);
    QTLPlayManager manager(timeline.widget());
    manager.setPlayType(QTLPlayManager::SingleFilePlay, false);
    QSignalSpy loading(&manager, &QTLPlayManager::emitLoadPauseRefresh);
    QSignalSpy paused(&manager, &QTLPlayManager::emitOperatePause);
    // The text is logged as given: the first [UI] line must read "100% sure: %s %n" unchanged.
    manager.printDebugLog("100% sure: %s %n");
    manager.reloadRefrsh();
    MMLogClose();
    MMLogEnable(0);

    QFile file(m_logDir.filePath("log.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines;
    // Keeps only the text after each "[UI] " marker, five characters long.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.contains("[UI] "))
            lines << QString::fromUtf8(line.mid(line.indexOf("[UI] ") + 5));
    const QStringList reload{"reloadRefrsh->setPlayType start", "reloadRefrsh->setPlayType end",
                             "reloadRefrsh->openPlayFile", "reloadRefrsh->reloadPresetWaterMarkOject",
                             "reloadRefrsh->reloadWaterMarkOject"};
    QCOMPARE(lines.first(), QString("100% sure: %s %n"));
    // The five steps right after the debug line come in this order.
    QCOMPARE(lines.mid(1, reload.size()), reload);
    // The transition step may sit anywhere after them.
    QVERIFY(lines.contains("reloadRefrsh->reloadTranstionOject"));
    QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"reloadRefrsh->PlayChange start", "reloadRefrsh->PlayChange end"}));
    // Loading is announced as true before the reload and false after it, with one pause request.
    QCOMPARE(loading.count(), 2);
    QCOMPARE(loading[0][0].toBool(), true);
    QCOMPARE(loading[1][0].toBool(), false);
    QCOMPARE(paused.count(), 1);
}

void tst_QTLPlayManager::combinedBlockOffsetsSeeks()
{
    // The combined block lives on the main timeline; the manager's timeline edits it.
    TimelineFixture main(false, false);
    TimelineFixture editing(false, false);
    QTLPlayManager manager(editing.widget());
    manager.setPlayType(QTLPlayManager::SingleFilePlay, false);
    QMediaBlockChunk* combined =
        main.manager()->creatAddBlockChunk(main.track(0), 10 * kSecond, 5 * kSecond, BlockMediaCombined, 0, 0);
    QSignalSpy section(&manager, &QTLPlayManager::emitPlaySectionChange);
    QVERIFY(editing.manager()->setCombinedMediaData(combined));
    // The block's start becomes the edit's offset, and the play section covers 5 s to 10 s.
    QCOMPARE(manager.getOffsetStartTime(), 5 * kSecond);
    QCOMPARE(section.count(), 1);
    QCOMPARE(section[0][0].toLongLong(), 5 * kSecond);
    QCOMPARE(section[0][1].toLongLong(), 10 * kSecond);
    const int before = mark();
    manager.setCurrtPlayTime(1 * kSecond);
    // Edit time 1 s plus the 5 s offset gives a seek to 6000000.
    QCOMPARE(callsSince(before), QStringList{"Player_Seek(Player#1, 6000000)"});
}

void tst_QTLPlayManager::seekCallbackRefillsBothCanvasTracks()
{
    // Without a manager the callback answers 2 and calls nothing.
    QCOMPARE(compositionCanvasSeekCallback(nullptr, 0), 2);
    QVERIFY(codrava_double::calls().empty());
    QTLPlayManager manager(nullptr);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    manager.playDurationChange(2 * kSecond);
    const int before = mark();
    // With a 2 s play duration, 1234567 floors to frame 30, 1200000; video ends one frame past 2 s
    // (2040000) and audio two frames past (2080000); the frames are #3 and #4 because the open
    // used #1 and #2.
    QCOMPARE(compositionCanvasSeekCallback(&manager, 1234567), 2);
    QCOMPARE(callsNamed({"Track_Flush", "MediaFrame_SetTime"}, before),
             (QStringList{"Track_Flush(Track#1)", "MediaFrame_SetTime(MediaFrame#3, 1200000)",
                          "MediaFrame_SetTime(MediaFrame#3, 2040000)", "Track_Flush(Track#2)",
                          "MediaFrame_SetTime(MediaFrame#4, 1200000)", "MediaFrame_SetTime(MediaFrame#4, 2080000)"}));
}

void tst_QTLPlayManager::layerFrameCallbackNeedsBlockSettings()
{
    QTLPlayManager manager(nullptr);
    QMediaBlockChunk block;
    QTLAudioSetting settings;
    int layerState = 0;
    // Each script call gives one answer for the next Player_GetLayerUserData, so every callback
    // below gets its own.
    codrava_double::script("Player_GetLayerUserData", {0});
    // A layer with no user data is answered 0.
    QCOMPARE(compositionLayerFrameCallback(&manager, &layerState, 0, nullptr), 0);
    codrava_double::script("Player_GetLayerUserData", {int64_t(reinterpret_cast<intptr_t>(&block))});
    // A block without settings is answered 0 as well.
    QCOMPARE(compositionLayerFrameCallback(&manager, &layerState, 0, nullptr), 0);
    block.setMediaSettingData(&settings);
    codrava_double::script("Player_GetLayerUserData", {int64_t(reinterpret_cast<intptr_t>(&block))});
    QCOMPARE(compositionLayerFrameCallback(&manager, &layerState, 0, nullptr), 1);
    // A conversion passes no context and still gets the block's values.
    codrava_double::script("Player_GetLayerUserData", {int64_t(reinterpret_cast<intptr_t>(&block))});
    QCOMPARE(compositionLayerFrameCallback(nullptr, &layerState, 0, nullptr), 1);
    // `settings` was declared after `block` and is destroyed first; clearing the pointer keeps the
    // block from holding it past that.
    block.setMediaSettingData(nullptr);
}

void tst_QTLPlayManager::seekCallbacksRaceGuiChanges()
{
    QTLPlayManager manager(nullptr);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    std::atomic<int> answered{0};
    // Calls the seek callback 10000 times from another thread, counting the answers of 2.
    QThread* library = QThread::create([&] {
        for (int i = 0; i < 10000; ++i)
            if (compositionCanvasSeekCallback(&manager, qint64(i) * 40000) == 2)
                ++answered;
    });
    library->start();
    // Keeps changing quality, play duration and play type on this thread until the library thread
    // ends, so the callbacks run while the player is being changed and dropped.
    for (int i = 0; !library->isFinished(); ++i) {
        manager.setPlayQuality(1 + i % 3);
        manager.playDurationChange(qint64(i % 100) * kSecond);
        manager.setPlayType(i % 2 ? QTLPlayManager::CompositionPlay : QTLPlayManager::SettingsOnly, false);
    }
    QVERIFY(library->wait());
    delete library;
    // Every callback must have answered 2, whatever state it met.
    QCOMPARE(answered.load(), 10000);
}

void tst_QTLPlayManager::firstBlockBuildsItsTrackLayersFirst()
{
    TimelineFixture timeline(false, false);
    QTLPlayManager manager(timeline.widget());
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 10 * kSecond, 2 * kSecond, BlockMediaAudio, 0, 0);
    Q_UNUSED(block);
    const int before = mark();
    QMediaBlockChunk* added = timeline.manager()->creatAddBlockChunk(timeline.track(1), 4 * kSecond, 1 * kSecond,
                                                                    BlockMediaAudio, 0, 0);
    QVERIFY(timeline.track(1)->getWatermarkObject());
    // Either the block got its sound layer, or its sound layer is not enabled.
    QVERIFY(added->getAudioBgObject() || !added->getAudioBgEnable());
    const QStringList layers = callsNamed({"PlayerWatermark_", "PlayerAudioBg_"}, before);
    // The track's own two layers come before anything of the block.
    QVERIFY(layers.size() >= 6);
    QVERIFY(layers[0].startsWith("PlayerWatermark_SetCount"));
    QVERIFY(layers[2].startsWith("PlayerWatermark_LinkAfter"));
    QVERIFY(layers[5].startsWith("PlayerAudioBg_LinkAfter"));
    // Building the track and its block is done inside one update bracket.
    QCOMPARE(callsNamed({"Player_BeginUpdate"}, before).size(), 1);
    QCOMPARE(callsNamed({"Player_EndUpdate"}, before).size(), 1);
}

void tst_QTLPlayManager::hiddenAndMutedTracks()
{
    TimelineFixture timeline(false, false);
    QTLPlayManager manager(timeline.widget());
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    block->setWatermarkEnable(true);
    block->setAudioBgEnable(true);
    manager.refreshBlockData(block);
    QVERIFY(block->getWatermarkObject() && block->getAudioBgObject());

    int before = mark();
    timeline.manager()->setTrackVisible(timeline.track(0), false);
    // Hiding the track hides and disables the block's picture layer and mutes its sound.
    QCOMPARE(callsNamed({"PlayerWatermark_SetVisible", "PlayerWatermark_SetEnabled", "PlayerAudioBg_SetMute"}, before),
             (QStringList{"PlayerWatermark_SetVisible(Player#1, 1)", "PlayerWatermark_SetEnabled(Player#1, 1)",
                          "PlayerAudioBg_SetMute(Player#1, 1)"}));
    // Shown again so the mute step starts from a visible track.
    timeline.manager()->setTrackVisible(timeline.track(0), true);
    before = mark();
    timeline.manager()->setTrackMuted(timeline.track(0), true);
    QCOMPARE(callsNamed({"PlayerWatermark_SetVisible", "PlayerAudioBg_SetMute"}, before),
             QStringList{"PlayerAudioBg_SetMute(Player#1, 1)"});
}

void tst_QTLPlayManager::splitTimes_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("pair");
    // Looped: the 7 s trim inside a 3 s loop is 7 mod 3 = 1 s in, with 3 - 1 = 2 s of the loop
    // left.
    QTest::newRow("looped picture") << true << "1000000, 2000000";
    // Without looping the trim is passed as it is, with 0 as the second value.
    QTest::newRow("plain") << false << "7000000, 0";
}

void tst_QTLPlayManager::splitTimes()
{
    QFETCH(bool, loop);
    QFETCH(QString, pair);
    TimelineFixture timeline(false, false);
    VideoDelegate delegate;
    delegate.loop = loop;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block = timeline.manager()->creatAddBlockChunk(timeline.track(0), 4 * kSecond, 0,
                                                                    BlockMediaVideo, 0, 0);
    block->setLoopFileDuration(3 * kSecond);
    QVERIFY(block->getSpeedRateController());
    block->getSpeedRateController()->setSrcTrimStartTime(7 * kSecond);
    block->setStretchEnable(false);
    block->setWatermarkEnable(true);
    block->setAudioBgEnable(true);
    manager.refreshBlockData(block);
    QCOMPARE(block->getTrimStartTime(), 7 * kSecond);
    const int before = mark();
    manager.refreshSplitTimeData(block);
    QCOMPARE(callsNamed({"PlayerWatermark_SetSplitTime", "PlayerAudioBg_SetSplitTime"}, before),
             (QStringList{"PlayerWatermark_SetSplitTime(Player#1, " + pair + ")",
                          "PlayerAudioBg_SetSplitTime(Player#1, " + pair + ")"}));
}

void tst_QTLPlayManager::speedTables_data()
{
    QTest::addColumn<qint64>("trim");
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<int>("count");
    // The two sections take 4 s and 3 s on the timeline, so the second starts at 4e+06; 10000 is
    // the rate the table uses for normal speed.
    QTest::newRow("from the block's start") << qint64(0) << "[0 4e+06]" << "[5000 10000]" << 2;
    // A 5 s trim passes the whole first section, leaving one section from 0.
    QTest::newRow("first section trimmed away") << 5 * kSecond << "[0]" << "[10000]" << 1;
}

void tst_QTLPlayManager::speedTables()
{
    QFETCH(qint64, trim);
    QFETCH(QString, starts);
    QFETCH(QString, speeds);
    QFETCH(int, count);
    TimelineFixture timeline(false, false);
    QTLPlayManager manager(timeline.widget());
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 7 * kSecond, 0, BlockMediaVideo, 0, 0);
    block->setStretchEnable(false);
    block->setWatermarkEnable(true);
    block->setAudioBgEnable(true);
    manager.refreshBlockData(block);
    QTLSpeedRateController* speed = block->getSpeedRateController();
    QVERIFY(speed);
    QList<QTLSpeedRateInfo> sections{{2 * kSecond, 4 * kSecond}, {3 * kSecond, 3 * kSecond}};
    speed->setMultiSpeedRate(sections);
    QVERIFY(speed->getSpeedIsChange());
    if (trim != 0) {
        block->setTrimLeftTimeLeng(trim);
        QCOMPARE(block->getPlayTrimStartTime(), trim);
    }
    const int before = mark();
    manager.refreshSpeedMultiData(block);
    const QString n = QString::number(count);
    QString scales = "[10000]";
    if (count == 2)
        scales = "[10000 10000]";
    // The sound curve carries one more list than the picture curve, a 10000 for each section.
    QCOMPARE(callsNamed({"PlayerWatermark_SetSpeedCurve", "PlayerAudioBg_SetSpeedCurve"}, before),
             (QStringList{"PlayerWatermark_SetSpeedCurve(Player#1, " + starts + ", " + speeds + ", 10000, " + n + ")",
                          "PlayerAudioBg_SetSpeedCurve(Player#1, " + starts + ", " + scales + ", " + speeds + ", 10000, " + n + ")"}));
}

void tst_QTLPlayManager::freezeFrameTable()
{
    TimelineFixture timeline(false, false);
    VideoDelegate delegate;
    delegate.freezeTime = 3 * kSecond;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk parent;
    QMediaBlockChunk* block =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 10 * kSecond, 0, BlockMediaVideo, 0, 0);
    block->setStretchEnable(false);
    block->setWatermarkEnable(true);
    // A combined parent is set on the block, so its 2 s right extension is played as a held frame.
    block->setCombinerParent(&parent);
    block->setBlockRightAppendLeng(2 * kSecond);
    manager.refreshBlockData(block);
    QCOMPARE(block->getPlayDuration(), 10 * kSecond);
    QVERIFY(block->getSpeedRateController());
    const int before = mark();
    manager.refreshSpeedMultiData(block);
    // From 3 s the frame holds for the 2 s extension at rate 0, then plays on at 10000 from 5 s.
    QCOMPARE(callsNamed({"PlayerWatermark_SetSpeedCurve"}, before),
             QStringList{"PlayerWatermark_SetSpeedCurve(Player#1, [0 3e+06 5e+06], [10000 0 10000], 10000, 3)"});
    // `parent` is destroyed before the timeline that owns the block, so the block's pointer to it
    // is cleared first.
    block->setCombinerParent(nullptr);
}

void tst_QTLPlayManager::presetBlocksSitAtTheChainEnds()
{
    QTLPlayManager manager(nullptr);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QBaseMediaInfo value;
    value.mBWatermarkEnable = true;
    int before = mark();
    // A front preset gets a picture layer but no sound layer.
    QMediaBlockChunk* front = manager.addWaterMarkObject(value, true);
    QCOMPARE(manager.presetMediaDelegate()->frontList(), QList<QMediaBlockChunk*>{front});
    QVERIFY(!front->getAudioBgObject());
    // A front preset goes with the front end, a back one after the back end.
    QCOMPARE(callsNamed({"PlayerWatermark_Link"}, before),
             QStringList{"PlayerWatermark_LinkBlock(Player#1, PlayerWatermark#3, PlayerWatermark#1)"});
    before = mark();
    QMediaBlockChunk* back = manager.addWaterMarkObject(value, false);
    QVERIFY(back->getBoolValue("PRESET_BACK_WATERMARK_KEY"));
    QCOMPARE(callsNamed({"PlayerWatermark_Link"}, before),
             QStringList{"PlayerWatermark_LinkAfter(Player#1, PlayerWatermark#4, PlayerWatermark#2)"});

    // A rebuilt player gets the presets' layers again.
    manager.reopenPlay();
    before = mark();
    manager.reloadPresetWaterMarkOject();
    // After the rebuild both presets are linked into the new player again.
    QCOMPARE(callsNamed({"PlayerWatermark_Link"}, before).size(), 2);

    // Removing a preset unlinks its layer and lowers the count; a block that is not a preset
    // (or one already removed) is left alone.
    QMediaBlockChunk stranger;
    before = mark();
    manager.removeWaterMarkObject(&stranger);
    manager.removeWaterMarkObject(nullptr);
    // Neither a block that is not a preset nor null makes any layer call.
    QCOMPARE(callsNamed({"PlayerWatermark_"}, before), QStringList{});
    QVERIFY(front->getWatermarkObject());
    manager.removeWaterMarkObject(front);
    QCOMPARE(manager.presetMediaDelegate()->frontList(), QList<QMediaBlockChunk*>{});
    QCOMPARE(manager.presetMediaDelegate()->backList(), QList<QMediaBlockChunk*>{back});
    const QStringList removed = callsNamed({"PlayerWatermark_LinkAfter", "PlayerWatermark_SetCount"}, before);
    // The rebuilt player is Player#2; the count drops to 3: the two chain ends plus the back
    // preset.
    QCOMPARE(removed, (QStringList{"PlayerWatermark_LinkAfter(Player#2, PlayerWatermark#7, null)",
                                   "PlayerWatermark_SetCount(Player#2, 3)"}));
}

namespace {

// A value naming a motion effect, used below for transitions and motions alike.
QBaseMediaInfo motionValue(const char* name)
{
    QBaseMediaInfo value;
    value.mMediaType = 14;
    value.mThirdEffectType = 4;
    value.mMotionEffectName = QString::fromLatin1(name);
    return value;
}

} // namespace

// A head transition of 1 s on a block whose tail bridge is 0.5 s: the layer's transition
// becomes in 1 s, out 0.5 s; deleting the head leaves in 0, out 0.5 s.
void tst_QTLPlayManager::transitionLengthsOnTheLayer()
{
    TimelineFixture timeline(false, false);
    VideoDelegate delegate;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block = timeline.manager()->creatAddBlockChunk(timeline.track(0), 4 * kSecond, 0,
                                                                    BlockMediaVideo, 0, 0);
    block->setWatermarkEnable(true);
    manager.refreshBlockData(block);
    QVERIFY(block->getWatermarkObject());
    QTLTransitionController* transitions = block->getTransitionController();
    QVERIFY(transitions);

    QTransitionBridgeChunk headBridge;
    headBridge.setVariant(QVariant::fromValue(motionValue("Push Left")));
    QTransitionBlockChunk head;
    head.setParentMediaChunk(block);
    head.setIsHeadTransition(true);
    head.setTransitionDuration(kSecond);
    head.setBridgeDuration(kSecond);
    head.setBridgeObject(&headBridge);
    QTransitionBlockChunk tail;
    tail.setParentMediaChunk(block);
    tail.setIsHeadTransition(false);
    tail.setBridgeDuration(kSecond / 2);
    // The head and tail chunks are registered on the block before the manager hears of the head.
    transitions->setTransition(&head, true);
    transitions->setTransition(&tail, false);

    int before = mark();
    // The layer gets the head's 1 s as its in-length and the tail bridge's 0.5 s as its
    // out-length.
    manager.addedTransition(&head);
    QCOMPARE(callsNamed({"PlayerWatermark_SetTransition"}, before),
             QStringList{"PlayerWatermark_SetTransition(Player#1, 1000000, 500000)"});
    auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData());
    QWatermarkMotionManager* motion = settings->watermarkMotionMgr();
    QTransitionMotionSetting* setting = motion->getTransition(true);
    QVERIFY(setting);
    // The head chunk points at the same motion setting the block's motion manager holds.
    QCOMPARE(head.getMediaSettingData(), static_cast<void*>(setting));
    WM_MN::WMMotionVariable timing;
    setting->GetMotionVariable(timing, false);
    QVERIFY(timing.bTransition && timing.bEnter);
    QCOMPARE(timing.duration, quint64(kSecond));
    QCOMPARE(timing.overlap, quint64(kSecond));

    // A longer transition is timed again on the same setting.
    head.setTransitionDuration(2 * kSecond);
    head.setBridgeDuration(2 * kSecond);
    before = mark();
    // The same setting is timed again to 2 s rather than replaced.
    manager.changedTransDurtion(&head);
    QCOMPARE(callsNamed({"PlayerWatermark_SetTransition"}, before),
             QStringList{"PlayerWatermark_SetTransition(Player#1, 2000000, 500000)"});
    setting->GetMotionVariable(timing, false);
    QCOMPARE(timing.duration, quint64(2 * kSecond));

    before = mark();
    // Deleting the head sets the in-length to 0 while the tail's 500000 stays.
    manager.deletedTransition(&head);
    QCOMPARE(callsNamed({"PlayerWatermark_SetTransition"}, before),
             QStringList{"PlayerWatermark_SetTransition(Player#1, 0, 500000)"});
    QVERIFY(!motion->getTransition(true));
    QVERIFY(!head.getMediaSettingData());
    QCOMPARE(motion->watermarkMotionCombiner()->Count(), 0);
    // `head` and `tail` live on the stack and go before the block, so they are taken off its
    // controller first.
    transitions->removeTransition(true);
    transitions->removeTransition(false);
}

void tst_QTLPlayManager::bridgeWithoutNotesIgnored()
{
    TimelineFixture timeline(false, false);
    VideoDelegate delegate;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QTransitionBridgeChunk bridge;
    bridge.setVariant(QVariant::fromValue(motionValue("Push Left")));
    const int before = mark();
    // This bridge is tied to no block, so none of these calls reaches the player, which stays
    // open.
    manager.addedBridge(&bridge);
    manager.changedBridgeDurtion(&bridge);
    manager.deletedBridge(&bridge);
    manager.refreshTransitionBridgeData(&bridge);
    manager.synchrBrotherSetting(&bridge);
    QVERIFY(manager.playObject());
    QCOMPARE(callsSince(before), QStringList());
}

// A motion block added to a block gets a motion setting in the block's motion manager; its
// copy carries the motion's current timing; removing it takes the setting away.
void tst_QTLPlayManager::motionsFollowTheirBlocks()
{
    TimelineFixture timeline(false, false);
    VideoDelegate delegate;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* block = timeline.manager()->creatAddBlockChunk(timeline.track(0), 4 * kSecond, 0,
                                                                    BlockMediaVideo, 0, 0);
    manager.refreshBlockData(block);
    QBaseMediaInfo value = motionValue("Fade");
    WM_MN::WMMotionVariable timing;
    timing.duration = quint64(kSecond);
    value.setMotionInfo(timing, false);
    QMotionBlockChunk motion;
    // Through the motion manager's own signals, as the motion edits send them.
    QTLMotionManager* motions = timeline.widget()->trackViewView()->motionManager();
    motion.setParentMediaChunk(block);
    motion.setVariant(QVariant::fromValue(value));

    int before = mark();
    // Adding the motion makes its setting and asks the player to read keyframes once.
    emit motions->emitAddMotion(&motion);
    auto* setting = static_cast<QVideoMotionSetting*>(motion.getMediaSettingData());
    QVERIFY(setting && setting->watermarkMotioner());
    QCOMPARE(callsNamed({"Player_RefreshKeyframes"}, before), QStringList{"Player_RefreshKeyframes(Player#1)"});

    timing.duration = quint64(3 * kSecond);
    setting->SetMotionVariable(timing, false);
    QVariant copy;
    // The copy is filled from the setting, so it carries the 3 s set after the motion was added.
    emit motions->emitMotionCopyData(&motion, copy);
    WM_MN::WMMotionVariable copied;
    QVERIFY(copy.value<QBaseMediaInfo>().getMotionInfo(copied, false));
    QCOMPARE(copied.duration, quint64(3 * kSecond));

    auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData());
    QCOMPARE(settings->watermarkMotionMgr()->watermarkMotionCombiner()->Count(), 1);
    // Removing clears the chunk's pointer and takes the setting out of the block's combiner.
    emit motions->emitRemoveMotion(&motion);
    QVERIFY(!motion.getMediaSettingData());
    QCOMPARE(settings->watermarkMotionMgr()->watermarkMotionCombiner()->Count(), 0);
}

void tst_QTLPlayManager::combinedSubTracksFollowTheBlock()
{
    // A combined block inside a combined block: the grandchild follows the outer block.
    TimelineFixture timeline(false, false);
    QTLPlayManager manager(timeline.widget());
    manager.setPlayType(QTLPlayManager::CompositionPlay, false);
    QMediaBlockChunk* outer =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 10 * kSecond, 2 * kSecond, BlockMediaCombined, 0, 0);
    QCombinerTrackManger outerTracks;
    outerTracks.setCombinerMediaChunk(outer);
    // The inner block is itself combined and holds the leaf on its own sub-track.
    QMediaBlockChunk* inner = outerTracks.addMediaChunk(BlockMediaCombined, 10 * kSecond, 0, 100, 0);
    QCombinerTrackManger innerTracks;
    innerTracks.setCombinerMediaChunk(inner);
    QMediaBlockChunk* leaf = innerTracks.addMediaChunk(BlockMediaVideo, 10 * kSecond, 50, 50, 0);
    for (QMediaBlockChunk* block : {outer, inner, leaf}) {
        block->setWatermarkEnable(true);
        block->setAudioBgEnable(true);
    }
    int before = mark();
    // Refreshing the outer block alone builds layers for the inner block, the leaf and the leaf's
    // sub-track.
    manager.refreshBlockData(outer);
    QVERIFY(inner->getWatermarkObject() && leaf->getWatermarkObject() && leaf->getAudioBgObject());
    QVERIFY(inner->getCombinerParent() == outer && leaf->getCombinerParent() == inner);
    // The sub-track's layer sits right behind the block that holds it.
    QTrackItemChunk* innerTrack = dynamic_cast<QTrackItemChunk*>(leaf->getParent());
    QVERIFY(innerTrack && innerTrack->getWatermarkObject());
    // The sub-track's picture layer is linked right after the inner block's.
    QVERIFY(callsSince(before).contains(QString("PlayerWatermark_LinkAfter(Player#1, %1, %2)")
                                            .arg(labelOf(innerTrack->getWatermarkObject(), "PlayerWatermark"),
                                                 labelOf(inner->getWatermarkObject(), "PlayerWatermark"))));

    const QString innerLayer = labelOf(inner->getWatermarkObject(), "PlayerWatermark");
    const QString leafLayer = labelOf(leaf->getWatermarkObject(), "PlayerWatermark");
    before = mark();
    timeline.manager()->setTrackVisible(timeline.track(0), false);
    QMap<QString, QString> visibility = visibilitiesSince(before);
    // Hiding the outer block's track hides both levels below it.
    QCOMPARE(visibility.value(innerLayer), QString("1"));
    QCOMPARE(visibility.value(leafLayer), QString("1"));
    before = mark();
    timeline.manager()->setTrackVisible(timeline.track(0), true);
    QCOMPARE(visibilitiesSince(before).value(leafLayer), QString("0"));

    // Muting the outer block's track mutes the grandchild's sound.
    before = mark();
    timeline.manager()->setTrackMuted(timeline.track(0), true);
    const QString leafSound = labelOf(leaf->getAudioBgObject(), "PlayerAudioBg");
    const QStringList calls = callsSince(before);
    // The last time the leaf's sound layer was selected, the very next call must be its mute.
    const int selected = calls.lastIndexOf(QString("PlayerAudioBg_Select(Player#1, %1)").arg(leafSound));
    QVERIFY(selected >= 0 && selected + 1 < calls.size());
    QCOMPARE(calls[selected + 1], QString("PlayerAudioBg_SetMute(Player#1, 1)"));

    // Deleting the outer block takes every layer below it out of the composition.
    manager.deletedBlockChunk(outer, true);
    QVERIFY(!inner->getWatermarkObject() && !leaf->getWatermarkObject() && !leaf->getAudioBgObject());
    QVERIFY(!innerTrack->getWatermarkObject());
    QVERIFY(!outer->getWatermarkObject());
}

void tst_QTLPlayManager::hidePolicies_data()
{
    QTest::addColumn<QList<int>>("policies");
    QTest::addColumn<QStringList>("hidden"); // the main blocks hidden at the end, by track

    // The combined block is on track 2, so hiding above it hides only track 3.
    QTest::newRow("above the combined block") << QList<int>{1} << QStringList{"3"};
    // Hiding twice with the same policy gives the same result as once.
    QTest::newRow("hiding twice") << QList<int>{1, 1} << QStringList{"3"};
    // Switching restores first, then hides everything.
    QTest::newRow("1 then 2") << QList<int>{1, 2} << QStringList{"0", "1", "2", "3"};
    // Policy 2 hides all four main blocks.
    QTest::newRow("all") << QList<int>{2} << QStringList{"0", "1", "2", "3"};
}

void tst_QTLPlayManager::hidePolicies()
{
    QFETCH(QList<int>, policies);
    QFETCH(QStringList, hidden);
    CombinedTimeline timeline;
    TimelineFixture editing(false, false);
    // The editing timeline edits the combined block; the editor manager is made after this.
    QVERIFY(editing.manager()->setCombinedMediaData(timeline.combined));
    QTLPlayManager editor(editing.widget());

    // Without a main manager to borrow from, nothing hides.
    int before = mark();
    editor.combinedObjectToHide(1);
    QVERIFY(visibilitiesSince(before).isEmpty());
    // The hide call is dropped entirely, leaving the policy at 0.
    QCOMPARE(editor.combinedHidePolicy(), 0);

    // From here the editor works on the main manager's player and layers.
    editor.setTrustPlayManagerData(&timeline.manager);
    before = mark();
    for (int policy : policies)
        editor.combinedObjectToHide(policy);
    QVERIFY(editor.combinedObjectIsToHide());
    QCOMPARE(editor.combinedHidePolicy(), policies.last());
    // Turns a layer name back into its main block's track number, "child" for the child, or leaves
    // it as it is.
    const auto name = [&](const QString& label) {
        for (int id = 0; id < 4; ++id)
            if (timeline.layer(timeline.blocks[id]) == label)
                return QString::number(id);
        return label == timeline.layer(timeline.child) ? QString("child") : label;
    };
    // The last visibility each layer was given, by block.
    QStringList nowHidden, nowShown;
    const QMap<QString, QString> visibility = visibilitiesSince(before);
    for (auto it = visibility.begin(); it != visibility.end(); ++it)
        (it.value() == "1" ? nowHidden : nowShown) << name(it.key());
    std::sort(nowHidden.begin(), nowHidden.end());
    QCOMPARE(nowHidden, hidden);
    // The edited block's own content is shown whatever hides.
    QCOMPARE(nowShown, QStringList{"child"});
    // Hiding never touches the tracks' own visibility, so a second hide saves the same values.
    for (int id = 0; id < 4; ++id)
        QCOMPARE(timeline.track(id)->getBoolValue("TRACK_VISIBLE_OLD_VALUE"), id != 1);

    before = mark();
    editor.combinedObjectToRestore();
    QVERIFY(!editor.combinedObjectIsToHide());
    QCOMPARE(editor.combinedHidePolicy(), 0);
    const QMap<QString, QString> restored = visibilitiesSince(before);
    for (int id = 0; id < 4; ++id)
        QCOMPARE(restored.value(timeline.layer(timeline.blocks[id])), QString(id == 1 ? "1" : "0"));
    QCOMPARE(restored.value(timeline.layer(timeline.child)), QString("0"));

    // Leaving the edit takes the child's layers out of the composition.
    editor.releaseCombinedMediaObject();
    QVERIFY(!timeline.child->getWatermarkObject());
    // The combined block keeps its own layer on the main player.
    QVERIFY(timeline.combined->getWatermarkObject());
}

void tst_QTLPlayManager::trustModeNeverReleases()
{
    TimelineFixture timeline(false, false);
    QTLPlayManager main(timeline.widget());
    main.setPlayType(QTLPlayManager::CompositionPlay, false);
    main.addWaterMarkObject(QBaseMediaInfo(), true);
    // Saved to check that the borrower shares the main manager's video canvas track.
    const QTLPlayManager::CanvasState canvas = main.canvasState();

    auto* borrower = new QTLPlayManager(nullptr);
    borrower->setPlayType(QTLPlayManager::CompositionPlay, false);
    borrower->addWaterMarkObject(QBaseMediaInfo(), true);
    void* own = borrower->playObject();
    QSignalSpy changed(borrower, &QTLPlayManager::emitPlayChange);
    int before = mark();
    borrower->setTrustPlayManagerData(&main);
    // Its own player goes; the main one is borrowed with its video canvas only.
    QVERIFY(callsSince(before).contains(QString("Player_Close(%1)").arg(labelOf(own, "Player"))));
    QCOMPARE(borrower->playObject(), main.playObject());
    QCOMPARE(borrower->canvasState().videoTrack, canvas.videoTrack);
    // The borrower takes no audio canvas track.
    QVERIFY(!borrower->canvasState().audioTrack);
    QCOMPARE(borrower->presetMediaDelegate(), main.presetMediaDelegate());
    QCOMPARE(borrower->tristMainPlayManger(), &main);
    QCOMPARE(changed.count(), 1);
    // One change signal, carrying the main player's handle.
    QVERIFY(changed[0][0].value<void*>() == main.playObject());

    // Rebuilding borrows again, and going away leaves the main player, its tracks and its
    // presets alone.
    before = mark();
    borrower->recreateRefresh();
    QCOMPARE(borrower->playObject(), main.playObject());
    delete borrower;
    const QString player = labelOf(main.playObject(), "Player");
    // From the rebuild through the borrower's deletion, no player or track is created, no track
    // call is made, and the main player is never stopped, closed or released.
    for (const QString& call : callsSince(before)) {
        QVERIFY2(!call.startsWith("Player_Create") && !call.startsWith("Track_"), qPrintable(call));
        QVERIFY2(!call.contains(player) || !(call.startsWith("Player_Close") || call.startsWith("Player_Stop")
                                             || call.startsWith("Object_Release")),
                 qPrintable(call));
    }
    // The main manager still holds its one front preset.
    QCOMPARE(main.presetMediaDelegate()->frontList().size(), 1);
    QVERIFY(main.playObject());
}

void tst_QTLPlayManager::headTailEffectsFollowTheirBlock()
{
    TimelineFixture timeline(false, false);
    TextDelegate delegate;
    QTLPlayManager manager(timeline.widget());
    manager.setMediaDelegate(&delegate);
    // Settings-only: the head/tail work needs no player.
    manager.setPlayType(QTLPlayManager::SettingsOnly, false);
    QMediaBlockChunk* block =
        timeline.manager()->creatAddBlockChunk(timeline.track(0), 10 * kSecond, 0, BlockMediaText, 0, 0);
    auto* settings = static_cast<QBaseMediaSettings*>(block->getMediaSettingData());
    QVERIFY(settings && settings->headTailEffectManager());

    QBaseMediaInfo value;
    value.mMediaType = 4;
    value.mThirdEffectType = 5;
    // The first intro/outro effect the registry makes that has a parameter to copy.
    ISubManager* registry = GetSubManager(1);
    // Stops at the first registry effect that can be made and has a first parameter name; the made
    // effect is destroyed at once.
    for (int i = 0; i < registry->GetEffectCount() && value.mThirdEffectName.isEmpty(); ++i) {
        ISubEff* made = registry->CreateEffect(registry->GetEffectName(i), SubtitleEffect::EffectUsingType_Both);
        registry->DestroyEffect(made);
        if (made && registry->GetEffectParamName(registry->GetEffectName(i), 0))
            value.mThirdEffectName = QString::fromUtf8(registry->GetEffectName(i));
    }
    QVERIFY(!value.mThirdEffectName.isEmpty());
    // Adds a head or tail of `length` to the block's effect controller and gives it the effect
    // value.
    const auto effectOf = [&](bool head, qint64 length) {
        QEffectController* effects = block->getEffectController();
        QEffectHeadTailChunk* effect = head ? effects->addHeadTailHead(length) : effects->addHeadTailLast(length);
        effect->setEffectDuration(length);
        effect->setVariant(QVariant::fromValue(value));
        return effect;
    };

    QEffectHeadTailChunk* head = effectOf(true, 2 * kSecond);
    manager.addedHeadTailChunk(head);
    QCOMPARE(settings->headTailEffectManager()->getHeadTailEffect(true),
             static_cast<QHeadTailMediaSetting*>(head->getMediaSettingData()));
    // The head alone runs its motion from 0 to the block's end, 10000, with a 2000 entry.
    QCOMPARE(headTailTiming(head), (QList<quint64>{0, 10000, 2000, 0}));
    QEffectHeadTailChunk* tail = effectOf(false, 3 * kSecond);
    manager.addedHeadTailChunk(tail);
    // Once a 3 s tail exists the head's motion ends at 2000, and the tail runs from 2000 to 10000
    // with a 3000 exit.
    QCOMPARE(headTailTiming(head), (QList<quint64>{0, 2000, 2000, 0}));
    QCOMPARE(headTailTiming(tail), (QList<quint64>{2000, 10000, 0, 3000}));

    QVariant copy;
    manager.headTailCopyData(tail, copy);
    // The copy carries the effect's parameters, which is why the effect was chosen with at least
    // one.
    QVERIFY(!copy.value<QBaseMediaInfo>().mThirdEffectParams.isEmpty());

    tail->setEffectDuration(4 * kSecond);
    manager.changedHeadTailDuration(tail);
    // The new 4 s length reaches the tail's exit.
    QCOMPARE(headTailTiming(tail), (QList<quint64>{2000, 10000, 0, 4000}));
    QVERIFY(settings->headTailEffectManager()->getIsRefresh());

    // What the user removed stays removed however often the block refreshes.
    manager.removedHeadTailChunk(head);
    QVERIFY(!head->getMediaSettingData());
    QVERIFY(!settings->headTailEffectManager()->getHeadTailEffect(true));
    // The head is marked deleted, and the tail's motion now starts at 0.
    QVERIFY(head->getBoolValue("HeadTail_Have_Deleted"));
    QCOMPARE(headTailTiming(tail), (QList<quint64>{0, 10000, 0, 4000}));
    // A block refresh does not bring the deleted head back.
    manager.refreshSynchrHeadTail(block);
    QVERIFY(!head->getMediaSettingData());
    QVERIFY(!settings->headTailEffectManager()->getHeadTailEffect(true));
}

// A motion placed on a block without being announced gets its setting when the block is
// refreshed, once.
void tst_QTLPlayManager::missingMotionSettingsMadeOnRefresh()
{
    PlayedTimeline played;
    QMediaBlockChunk* block = played.addVideoBlock(0);
    QMotionBlockChunk motion;
    motion.setVariant(QVariant::fromValue(motionValue("Fade")));
    // The motion goes straight onto the controller, without the add signal.
    block->getMotionController()->addMotion(&motion);

    // The refresh finds the motion without settings and makes them.
    played.manager.refreshBlockData(block);
    QVERIFY(motion.getMediaSettingData());
    WMMotionCombiner* combiner = played.settingsOf(block)->watermarkMotionMgr()->watermarkMotionCombiner();
    QCOMPARE(combiner->Count(), 1);
    played.manager.refreshBlockData(block);
    // A second refresh does not add the motion again.
    QCOMPARE(combiner->Count(), 1);

    // The motion lives on the stack, so its setting and its place on the controller are both
    // removed before it goes.
    played.manager.removedMotion(&motion);
    block->getMotionController()->removeMotion(&motion);
}

namespace {

// Keyframe values as the host hands them to the timeline: the timeline keeps a clone.
QKeyframeDataController keyframeData(double offsetX, int opacity)
{
    // The info is made on the heap and handed to the controller the timeline clones.
    auto* info = new QKeyframeInfo;
    info->offsetX = offsetX;
    info->opacity = opacity;
    return QKeyframeDataController(info);
}

} // namespace

// Keyframes added and removed on a real timeline reach the block's keyframing motions in time
// order; the block without keyframes gets its layer's static values back before the player
// reads keyframes again.
void tst_QTLPlayManager::keyframesFollowTheTimeline()
{
    PlayedTimeline played;
    QTLPlayManager& manager = played.manager;
    // From 2 s on the timeline, so keyframe times count from 2 s.
    QMediaBlockChunk* block = played.addVideoBlock(2 * kSecond);
    QKeyframingMotions* keyframing = played.settingsOf(block)->watermarkMotionMgr()->keyframingMotions();
    QTLKeyframeEventFilter* keyframes = played.timeline.view()->keyframeFilter();
    QVERIFY(keyframes);

    // A block that never had a keyframe is left alone.
    int before = mark();
    // With no keyframe ever set, refreshing makes no call at all.
    manager.refreshKeyframeMultiData(block);
    QCOMPARE(callsSince(before), QStringList());

    // Added out of time order.
    QKeyframeDataController late = keyframeData(0.5, 50);
    QKeyframeDataController early = keyframeData(0.0, 100);
    before = mark();
    QVERIFY(keyframes->addKeyframeInfo(block, kSecond, &late));
    QVERIFY(keyframes->addKeyframeInfo(block, 0, &early));
    // Each added keyframe asks the player to read keyframes once.
    QCOMPARE(callsNamed({"Player_RefreshKeyframes"}, before).size(), 2);

    // The static x 0.1 plus offset 0 gives 0.1 at 2 s, plus 0.5 gives 0.6 at 3 s, and halfway
    // 0.35; opacity 100 gives 255, 50 gives 127, and 75 halfway gives 191.
    const struct { qint64 time; double x; quint32 alpha; } expected[] = {
        {2 * kSecond, 0.1, 255}, {2 * kSecond + kSecond / 2, 0.35, 191}, {3 * kSecond, 0.6, 127}};
    for (const auto& row : expected) {
        QImageWatermarkInfo image;
        image.xpos = 0.1;
        image.alpha = 255;
        QVERIFY(keyframing->getExecuteWatermarkParam(image, quint64(row.time)));
        QVERIFY2(qAbs(image.xpos - row.x) < 1e-9, qPrintable(QString::number(image.xpos)));
        QCOMPARE(image.alpha, row.alpha);
    }

    // Switched off by the combined editor: the layer gets its static values again.
    before = mark();
    // Switching keyframes off sends the layer's static position again and no time range.
    manager.setKeyframeEnable(block, false);
    QImageWatermarkInfo image;
    QVERIFY(!keyframing->getExecuteWatermarkParam(image, quint64(2 * kSecond)));
    QVERIFY(!callsNamed({"PlayerWatermark_SetPosition"}, before).isEmpty());
    QCOMPARE(callsNamed({"PlayerWatermark_SetTimeRange"}, before), QStringList());
    manager.setKeyframeEnable(block, true);

    // With only the 0 s keyframe left, its offset 0 keeps x at 0.1 even at 3 s.
    QVERIFY(keyframes->removeKeyframeInfo(block, kSecond));
    image.xpos = 0.1;
    QVERIFY(keyframing->getExecuteWatermarkParam(image, quint64(3 * kSecond)));
    QCOMPARE(image.xpos, 0.1);

    before = mark();
    QVERIFY(keyframes->removeKeyframeInfo(block, 0));
    QVERIFY(!keyframing->getExecuteWatermarkParam(image, quint64(3 * kSecond)));
    const QStringList restored = callsNamed({"PlayerWatermark_SetPosition", "Player_RefreshKeyframes"}, before);
    QVERIFY(restored.size() >= 2);
    // With no keyframes left the static position is sent before the final keyframe refresh.
    QVERIFY(restored.first().startsWith("PlayerWatermark_SetPosition"));
    QCOMPARE(restored.last(), QString("Player_RefreshKeyframes(Player#1)"));
}

QTEST_MAIN(tst_QTLPlayManager)
namespace {

// The method of that name that takes what `signal` carries; the signal when none is given.
QMetaMethod methodNamed(const QMetaObject* meta, const QByteArray& name, const QMetaMethod& signal = QMetaMethod())
{
    // Looks for signals by name when no signal is given, else for slots of that name that can take
    // the signal's arguments.
    QMetaMethod found;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const bool kind = signal.isValid() ? method.methodType() == QMetaMethod::Slot
                                           : method.methodType() == QMetaMethod::Signal;
        if (!kind || method.name() != name)
            continue;
        if (signal.isValid() && !QMetaObject::checkConnectArgs(signal, method))
            continue;
        // A second match makes the name ambiguous, which is returned as an invalid method.
        if (found.isValid())
            return QMetaMethod();
        found = method;
    }
    return found;
}

} // namespace

void tst_QTLPlayManager::everyRowHasOneReceiver_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QByteArray>("slot");
    // Each row is sender key, signal name and slot name; the row is named after the signal.
    const char* const rows[][3] = {
        {"track", "emitDeleteAllTrack", "deleteAllTrack"},
        {"track", "emitAddedTrack", "addedTrack"},
        {"track", "emitRefreshTrack", "refreshTrackData"},
        {"track", "emitDeletedTrack", "deletedTrack"},
        {"track", "emitAddedBlock", "addedBlockChunk"},
        {"track", "emitDeletedBlock", "deletedBlockChunk"},
        {"track", "emitRefreshBlock", "refreshBlockData"},
        {"track", "emitBlockOperatedChange", "blockOperatedChange"},
        {"track", "emitTrackVisible", "trackVisibleChange"},
        {"track", "emitTrackLocked", "trackLockedChange"},
        {"track", "emitTrackMuted", "trackMutedChange"},
        {"track", "emitPlayDurationChange", "playDurationChange"},
        {"track", "emitTrackOpeateChange", "trackOpeateChangeToPuase"},
        {"track", "emitBlockChunkCopyData", "blockChunkCopyData"},
        {"track", "emitBlockChunkCopyAudioData", "blockChunkCopyAudioData"},
        {"track", "emitSpeedMultiChange", "speedRateMultiChanged"},
        {"track", "emitKeyframeChange", "keyframeMultiDataChanged"},
        {"track", "emitCombinedMediaChanged", "combinedMediaChanged"},
        {"transition", "emitAddedBridge", "addedBridge"},
        {"transition", "emitDeleteBridge", "deletedBridge"},
        {"transition", "emitAddedTrans", "addedTransition"},
        {"transition", "emitDeleteTrans", "deletedTransition"},
        {"transition", "emitBridgeDurtionChange", "changedBridgeDurtion"},
        {"transition", "emitTransDurtionChange", "changedTransDurtion"},
        {"transition", "emitTransitionBridgeCopyData", "transitionBridgeCopyData"},
        {"motion", "emitAddMotion", "addedMotion"},
        {"motion", "emitRemoveMotion", "removedMotion"},
        {"motion", "emitMotionCopyData", "motionCopyData"},
        {"headTail", "emitAddedHeadTail", "addedHeadTailChunk"},
        {"headTail", "emitDeleteHeadTail", "removedHeadTailChunk"},
        {"headTail", "emitHeadTailDurtionChange", "changedHeadTailDuration"},
        {"headTail", "emitHeadTailCopyData", "headTailCopyData"},
        {"playControl", "emitPlayTimeEdit", "TLControlTimeChanged"},
        {"playControl", "sendPressEvent", "TLControlPressEvent"},
        {"playControl", "sendReleseEvent", "TLControlReleseEvent"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[1]) << QString::fromLatin1(row[0]) << QByteArray(row[1]) << QByteArray(row[2]);
}

// Each signal the manager follows, as its sender declares it, reaches its slot exactly once;
// a row whose signature differs from the declaration connects nothing.
void tst_QTLPlayManager::everyRowHasOneReceiver()
{
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    QFETCH(QByteArray, slot);
    TimelineFixture timeline(false, false);
    QTLPlayManager manager(timeline.widget());
    QTrackView* view = timeline.widget()->trackViewView();
    // Maps each row's sender key to the object that sends its signal in this timeline.
    const QHash<QString, QObject*> senders{
        {"track", timeline.manager()},
        {"transition", view->transitionManager()},
        {"motion", view->motionManager()},
        {"headTail", view->headTailManager()},
        {"playControl", timeline.widget()->playControl()},
    };
    QObject* from = senders.value(sender);
    QVERIFY(from);
    // The signal must exist, and under that name only once, on its sender.
    const QMetaMethod signalMethod = methodNamed(from->metaObject(), signal);
    QVERIFY2(signalMethod.isValid(), signal.constData());
    // A slot that cannot take the declared signal is the fault this test is for.
    const QMetaMethod slotMethod = methodNamed(manager.metaObject(), slot, signalMethod);
    QVERIFY2(slotMethod.isValid(), slot.constData());
    int receivers = 0;
    // Counts successful disconnects, stopping at 3; exactly one is expected.
    while (receivers < 3 && QObject::disconnect(from, signalMethod, &manager, slotMethod))
        ++receivers;
    QCOMPARE(receivers, 1);
}

#include "tst_QTLPlayManager.moc"
