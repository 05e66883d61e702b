// The per-block workers on the recording double: which blocks get workers, how a block's
// audio source is opened and reopened, and what a point over an empty sample block is.

#include "CallLog.h"
#include "playback/media/QTLAudioSetting.h"
#include "playback/refresh/QTLMediaAudioDataRefresh.h"
#include "playback/refresh/QTLMediaRefreshCreator.h"
#include "playback/refresh/QTLMediaVideoDataRefresh.h"
#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QTLBasePrivateCommonApi.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A block of a kind whose sound and picture switches the test sets.
class Block : public QMediaBlockChunk
{
public:
    // Type and both switches are fixed when the block is made, and the three overrides return them
    // unchanged, so each data row alone decides what the creator and the workers see of the block.
    Block(blockMediaType type, bool audio, bool video) : m_type(type), m_audio(audio), m_video(video) {}
    blockMediaType getMediaType() override { return m_type; }
    bool getHaveAudioEnable() override { return m_audio; }
    bool getHaveVideoEnable() override { return m_video; }

private:
    blockMediaType m_type;
    bool m_audio, m_video;
};

// Support callback for the refused row: it accepts a block only when its media type is
// BlockMediaAudio, so the video block of that row is turned away although its video switch is on.
bool onlyAudio(QMediaBlockChunk* block) { return block->getMediaType() == BlockMediaAudio; }

// Turns a pointer into the int64_t form the double's script and setDefault take as answers, so
// static dummies can be handed out as frame and sample block handles.
int64_t addressOf(const void* p) { return int64_t(reinterpret_cast<intptr_t>(p)); }

} // namespace

class tst_QTLMediaAudioDataRefresh : public QObject
{
    Q_OBJECT

private slots:
    // Registers the pointer type by name before any test, as Qt needs for a QMediaBlockChunk*
    // carried through a queued connection.
    void initTestCase() { qRegisterMetaType<QMediaBlockChunk*>("QMediaBlockChunk*"); }
    // Clears the double before each test, so counts such as callsTo("Player_Create") hold this
    // test's calls alone.
    void init() { codrava_double::reset(); }
    void creatorPicksBlocks_data();
    void creatorPicksBlocks();
    void reversedCopyOpensItsOwnProgram();
    void emptySampleBlockIsSilence();
    void frozenSectionHoldsTheFrame();
};

// In these rows the audio switch alone decides the waveform worker; thumbnail workers come for the
// video and photo blocks but not for the audio-only or template ones, and the last row has video
// on yet gets none because the callback rejects it.
void tst_QTLMediaAudioDataRefresh::creatorPicksBlocks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("supportTest");
    QTest::addColumn<bool>("waveform");
    QTest::addColumn<bool>("thumbnails");
    QTest::newRow("video with sound") << int(BlockMediaVideo) << true << true << false << true << true;
    QTest::newRow("audio only") << int(BlockMediaAudio) << true << false << false << true << false;
    QTest::newRow("photo") << int(BlockMediaPhoto) << false << false << false << false << true;
    QTest::newRow("template") << int(BlockMediaTemplate) << false << true << false << false << false;
    QTest::newRow("refused by the support test") << int(BlockMediaVideo) << false << true << true << false << false;
}

void tst_QTLMediaAudioDataRefresh::creatorPicksBlocks()
{
    QFETCH(int, type);
    QFETCH(bool, audio);
    QFETCH(bool, video);
    QFETCH(bool, supportTest);
    QFETCH(bool, waveform);
    QFETCH(bool, thumbnails);
    QTLMediaRefreshCreator creator;
    if (supportTest)
        creator.setSupportVideoRefreshCallback(onlyAudio);
    Block block(blockMediaType(type), audio, video);
    // Each worker the creator makes is owned by a unique_ptr and deleted at the end; bool() of it,
    // made or null, is what the row's expectation is compared with.
    std::unique_ptr<QBaseAudioRefreshObject> wave(creator.createMediaRefreshObject(&block));
    std::unique_ptr<QBaseVideoRefreshObject> strip(creator.createMediaVideoRefreshObject(&block));
    QCOMPARE(bool(wave), waveform);
    QCOMPARE(bool(strip), thumbnails);
    // A null block yields no worker of either kind, whatever the row installed.
    QVERIFY(!creator.createMediaRefreshObject(nullptr));
    QVERIFY(!creator.createMediaVideoRefreshObject(nullptr));
}

void tst_QTLMediaAudioDataRefresh::reversedCopyOpensItsOwnProgram()
{
    // The reversed copy only has to exist and stays empty; rec.wav is never created, and the
    // expected calls show the reversed file opened instead.
    QTemporaryDir dir;
    QFile reversed(dir.filePath("reversed.wav"));
    QVERIFY(reversed.open(QIODevice::WriteOnly));
    reversed.close();
    Block block(BlockMediaAudio, true, false);
    QTLAudioSetting settings;
    QAudioBackgroundInfo record;
    record.filePath = dir.filePath("rec.wav");
    record.reverseFilePath = reversed.fileName();
    record.bReverse = true;
    settings.setAudioBgInfo(record, false);
    // The block borrows the settings by pointer; it is cleared at the end because settings is
    // destroyed before the block.
    block.setMediaSettingData(&settings);

    QTLMediaAudioDataRefresh worker(&block, nullptr);
    // Ten points 100 ms apart, 10 x 100000 covering the whole 1000000.
    worker.startRefresh(0, 1000000, 10, 100000);
    QVERIFY(worker.wait());
    const QStringList opened = CallLog::textsFrom().mid(0, 8);
    QCOMPARE(opened, (QStringList{"Player_Create(2)", "Player_SetDecodeMode(Player#1, 1, 3)",
                                  "Stream_OpenFile(\"" + reversed.fileName() + "\", 0)",
                                  "Stream_Read(Stream#1, ptr, 24)", "Stream_SetKeySelector(Stream#1, 0)",
                                  "Player_OpenStream(Player#1, Stream#1, 0, 0, 0, 1)", "Stream_Release(Stream#1)",
                                  "Player_SelectProgram(Player#1, 1)"}));

    // Another volume reuses the open player; turning the copy forward opens the file itself.
    record.volume = 30;
    settings.setAudioBgInfo(record, false);
    worker.restartRefreh();
    QVERIFY(worker.wait());
    QCOMPARE(codrava_double::callsTo("Player_Create").size(), size_t(1));
    record.bReverse = false;
    settings.setAudioBgInfo(record, false);
    worker.restartRefreh();
    QVERIFY(worker.wait());
    QCOMPARE(codrava_double::callsTo("Player_Create").size(), size_t(2));
    QVERIFY(CallLog::textsFrom().contains("Stream_OpenFile(\"" + record.filePath + "\", 0)"));
    // Two opens, yet one program selection: the forward open skips Player_SelectProgram, which
    // only the reversed open called.
    QCOMPARE(codrava_double::callsTo("Player_SelectProgram").size(), size_t(1));
    block.setMediaSettingData(nullptr);
}

void tst_QTLMediaAudioDataRefresh::emptySampleBlockIsSilence()
{
    Block block(BlockMediaAudio, true, false);
    QTLAudioSetting settings;
    QAudioBackgroundInfo record;
    record.filePath = "rec.wav";
    settings.setAudioBgInfo(record, false);
    block.setMediaSettingData(&settings);

    // One frame of 1000 samples whose blocks hold no values.
    static char frame, sampleBlock;
    // Player_ReadFrame is scripted with the frame's address, while setDefault fixes the answer of
    // each MediaFrame query however often it is asked.
    codrava_double::script("Player_ReadFrame", {addressOf(&frame)});
    codrava_double::setDefault("MediaFrame_GetSampleCount", 1000);
    codrava_double::setDefault("MediaFrame_GetSampleRate", 44100);
    codrava_double::setDefault("MediaFrame_GetSampleBlock", addressOf(&sampleBlock));
    QTLMediaAudioDataRefresh worker(&block, nullptr);
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveOutline);
    // Three points 10 ms apart; at 44100 Hz each spans 441 samples, fewer than the 1000 the frame
    // reports.
    worker.startRefresh(0, 30000, 3, 10000);
    QVERIFY(worker.wait());
    QVector<QBaseAudioRefreshObject::audioDataRatio> pairs;
    worker.getAudioData(pairs);
    QCOMPARE(pairs.size(), 3);
    for (const auto& pair : pairs) {
        QVERIFY(!std::isnan(pair.first));
        // 1000 samples whose block holds no values must read as 0, not NaN, under the outline
        // policy.
        QCOMPARE(pair.first, 0.0f);
    }
    // One sample block fetched and given back per point: three points, three releases.
    QCOMPARE(codrava_double::callsTo("MediaFrame_ReleaseSampleBlock").size(), size_t(3));
    block.setMediaSettingData(nullptr);
}

void tst_QTLMediaAudioDataRefresh::frozenSectionHoldsTheFrame()
{
    // Speed editing is switched on through a static setter before the block is made and its speed
    // controller asked for.
    QTLBasePrivateCommonApi::setEitdSpeedEnable(true);
    Block block(BlockMediaAudio, true, false);
    block.setStretchEnable(false);
    QTLAudioSetting settings;
    QAudioBackgroundInfo record;
    record.filePath = "rec.wav";
    settings.setAudioBgInfo(record, false);
    block.setMediaSettingData(&settings);
    QTLSpeedRateController* speed = block.getSpeedRateController();
    QVERIFY(speed);
    // 2 s played as they are, a 2 s freeze, then the next 2 s of the source.
    QList<QTLSpeedRateInfo> sections{{2000000, 2000000}, {0, 2000000}, {2000000, 2000000}};
    speed->setMultiSpeedRate(sections);

    QTLMediaAudioDataRefresh worker(&block, nullptr);
    worker.setAudioWavePolicy(QBaseAudioRefreshObject::WaveLowHigh);
    // Six points 1 s apart over the 6 s timeline, three sections of 2 s each.
    worker.startRefresh(0, 6000000, 6, 1000000);
    QVERIFY(worker.wait());
    // Points at 2 s and 3 s lie in the freeze: no seek, the frame held stays.
    QStringList seeks;
    for (const codrava_double::Call& call : codrava_double::callsTo("Player_Seek"))
        seeks << QString::fromStdString(call.args[1]);
    // Points at 0 s and 1 s map to source 0 s and 1 s; 4 s and 5 s fall in the third section and
    // map to source 2 s and 3 s. Each seek lands 80 ms before its source time, 1 s giving 920000,
    // and the first stays at 0 instead of going below it.
    QCOMPARE(seeks, (QStringList{"0", "920000", "1920000", "2920000"}));
    QVector<QBaseAudioRefreshObject::audioDataRatio> pairs;
    worker.getAudioData(pairs);
    // The frozen points still yield pairs: six points, six pairs.
    QCOMPARE(pairs.size(), 6);
    block.setMediaSettingData(nullptr);
}

QTEST_GUILESS_MAIN(tst_QTLMediaAudioDataRefresh)
#include "tst_QTLMediaAudioDataRefresh.moc"
