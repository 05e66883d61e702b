// The track media delegate and the preset media on the recording double: the cutter's
// block from a real recording, the routing table, copies and the edge cases.
#include "CallLog.h"
#include "CodravaDouble.h"
#include "MediaFixture.h"
#include "TimelineFixture.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QMediaSettingCreator.h"
#include "playback/media/QPresetBlockChunk.h"
#include "playback/media/QPresetMediaDelegate.h"
#include "playback/media/QTLAudioSetting.h"
#include "playback/media/QTrackMediaDelegate.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QtTest>

#include <memory>

namespace {

// A creator that counts the settings it makes and tells when it is destroyed.
class CountingCreator : public QMediaSettingCreator
{
public:
    // The flag must outlive the creator, because the destructor writes through the pointer.
    explicit CountingCreator(bool* destroyed) : m_destroyed(destroyed) {}
    ~CountingCreator() override { *m_destroyed = true; }
    QBaseMediaSettings* mediaSettingsCreate(int type) override
    {
        // Counts the call, then defers to the base creator so that real settings objects are still
        // made.
        ++made;
        return QMediaSettingCreator::mediaSettingsCreate(type);
    }
    int made = 0;

private:
    bool* m_destroyed;
};

// Only the media type is set; the tests use 2 for an audio block and 10 for a type that gets no
// settings.
QBaseMediaInfo valueOfType(int type)
{
    QBaseMediaInfo value;
    value.mMediaType = type;
    return value;
}

} // namespace

class tst_QTrackMediaDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init() { codrava_double::reset(); }

    void cutterBlockFromRecording();
    void edgeCases_data();
    void edgeCases();
    void routing_data();
    void routing();
    void copySettingsData();
    void presetBlocks();
};

// The cutter's road: a recording's clip becomes an audio block whose settings name the file,
// its audio layer is opened from it, and removing the block frees everything it held.
void tst_QTrackMediaDelegate::cutterBlockFromRecording()
{
    MediaFixture media;
    const QString file = media.tone("recording.m4a", 2.0);
    // The fixture returns an empty path when it cannot make the tone, and the test is then skipped
    // rather than failed.
    if (file.isEmpty())
        QSKIP("ffmpeg cannot make the recording here");
    {
        TimelineFixture timeline(true, false);
        QMediaBlockChunk* block = timeline.audio;
        QBaseMediaInfo value;
        value.mMediaType = 2;
        value.mBAudioBgEnable = true;
        // The path is given twice: as UTF-8 bytes in the value and as text in the background audio
        // record stored under the false slot.
        value.mFilePath = file.toUtf8();
        QAudioBackgroundInfo audio;
        audio.filePath = file;
        value.setAudioBgInfo(audio, false);
        block->setVariant(QVariant::fromValue(value));

        // Made on the heap and ended with release() rather than delete.
        auto* delegate = new QTrackMediaDelegate;
        QVERIFY(delegate->addMediaSettings(block));
        // The cast checks that a type-2 block gets audio settings; the block and the settings then
        // refer to each other.
        auto* settings = dynamic_cast<QTLAudioSetting*>(delegate->findSettingsForChunk(block));
        QVERIFY(settings);
        QCOMPARE(block->getMediaSettingData(), static_cast<void*>(settings));
        QCOMPARE(settings->getMediaChunk(), block);
        QCOMPARE(settings->audioBackgroundInfo(false)->filePath, file);

        CodecPlayer composition = Player_Create(-1);
        // This call serves only as the starting point for textsFrom below, so the log read begins
        // at the layer init.
        PlayerAudioBg_SelectIndex(composition, 0);
        QVERIFY(delegate->blockChunkAudioBgInit(block, composition));
        const QStringList calls = CallLog::textsFrom("PlayerAudioBg_SelectIndex");
        QVERIFY2(calls.contains(QString("Stream_OpenFile(\"%1\", 0)").arg(file)), qPrintable(calls.join('\n')));
        QVERIFY(calls.contains("PlayerAudioBg_SetSourceStream(Player#1, Stream#1)"));
        // Only the leading volume points are pinned; the rest of the argument list is left free.
        QVERIFY(calls.last().startsWith("PlayerAudioBg_SetVolumePoints(Player#1, [0 0 0 5e+06 5e+06 5e+06]"));

        QVERIFY(delegate->removeMediaSettings(block));
        QVERIFY(!block->getMediaSettingData());
        QVERIFY(!delegate->findSettingsForChunk(block));
        // Both the composition and the delegate are released inside the scope, so no handle
        // remains open for the check below.
        Object_Release(composition);
        delegate->release();
    }
    // An empty list means every object the double handed out was released.
    QCOMPARE(CallLog::unbalanced(), QStringList());
}

void tst_QTrackMediaDelegate::edgeCases_data()
{
    QTest::addColumn<QString>("edge");
    // The row names double as the keys that edgeCases compares against, so renaming a row means
    // changing the matching branch.
    for (const char* edge : {"type 10 adds nothing", "block without a value", "removing an unknown block",
                             "adding twice replaces", "creator replaced twice", "empty preset lists",
                             "refresh without settings"})
        QTest::newRow(edge) << edge;
}

void tst_QTrackMediaDelegate::edgeCases()
{
    QFETCH(QString, edge);
    QMediaBlockChunk block;
    QTrackMediaDelegate delegate;
    if (edge == "type 10 adds nothing") {
        block.setVariant(QVariant::fromValue(valueOfType(10)));
        QVERIFY(!delegate.addMediaSettings(&block));
        QVERIFY(!block.getMediaSettingData());
        QVERIFY(!delegate.findSettingsForChunk(&block));
    } else if (edge == "block without a value") {
        // The variant holds an int, not a QBaseMediaInfo, so no settings can be made.
        block.setVariant(QVariant(2));
        QVERIFY(!delegate.addMediaSettings(&block));
        QVERIFY(!delegate.createMediaSettings(nullptr));
    } else if (edge == "removing an unknown block") {
        QVERIFY(!delegate.removeMediaSettings(&block));
    } else if (edge == "adding twice replaces") {
        block.setVariant(QVariant::fromValue(valueOfType(2)));
        QVERIFY(delegate.addMediaSettings(&block));
        // The second add also succeeds, but one remove clears the block and a second remove fails,
        // so only one entry is kept.
        QVERIFY(delegate.addMediaSettings(&block));
        QCOMPARE(block.getMediaSettingData(), static_cast<void*>(delegate.findSettingsForChunk(&block)));
        QVERIFY(delegate.removeMediaSettings(&block));
        QVERIFY(!delegate.removeMediaSettings(&block));
    } else if (edge == "creator replaced twice") {
        bool firstGone = false;
        bool secondGone = false;
        {
            auto first = std::make_unique<CountingCreator>(&firstGone);
            auto second = std::make_unique<CountingCreator>(&secondGone);
            {
                QTrackMediaDelegate own;
                // Only the creator set last is used: it makes one setting and the first makes
                // none.
                own.setSettingCreator(first.get());
                own.setSettingCreator(second.get());
                block.setVariant(QVariant::fromValue(valueOfType(2)));
                QVERIFY(own.addMediaSettings(&block));
                QCOMPARE(second->made, 1);
                QCOMPARE(first->made, 0);
            }
            // Destroying the delegate leaves both creators alive; they are freed only when their
            // unique_ptr owners go out of scope.
            QVERIFY(!firstGone);
            QVERIFY(!secondGone);
        }
        QVERIFY(firstGone && secondGone);
    } else if (edge == "empty preset lists") {
        QPresetMediaDelegate presets;
        int images = 3;
        int audios = 4;
        // The counters are added to, not overwritten, so empty lists leave 3 and 4 unchanged.
        presets.getFrontCount(images, audios);
        presets.getBackCount(images, audios);
        QCOMPARE(images, 3);
        QCOMPARE(audios, 4);
    } else {
        block.setVariant(QVariant::fromValue(valueOfType(2)));
        // Only the first refresh, on a block that has a value but no settings, is expected to log
        // the warning; a block with no value at all also returns false.
        QTest::ignoreMessage(QtWarningMsg, "QTrackMediaDelegate::refreshSettingsSourceData: Cannot find media");
        QVERIFY(!delegate.refreshSettingsSourceData(&block));
        QMediaBlockChunk empty;
        QVERIFY(!delegate.refreshSettingsSourceData(&empty));
    }
}

void tst_QTrackMediaDelegate::routing_data()
{
    QTest::addColumn<QString>("operation");
    // The first flag is the expected result before settings exist, and the second is the result
    // once an audio block's settings are attached.
    QTest::addColumn<bool>("withoutSettings");
    QTest::addColumn<bool>("withAudioSettings");
    QTest::newRow("water init") << "waterInit" << true << false;
    QTest::newRow("water refresh") << "waterRefresh" << false << false;
    QTest::newRow("audio init") << "audioInit" << true << true;
    QTest::newRow("audio refresh") << "audioRefresh" << false << true;
    QTest::newRow("audio volume") << "audioVolume" << false << true;
    QTest::newRow("time") << "time" << true << true;
    QTest::newRow("main init") << "mainInit" << false << false;
    QTest::newRow("main refresh") << "mainRefresh" << false << false;
}

// Each layer request reaches the block's settings; a block without settings gets the
// table's answer. The settings here are an audio block's.
void tst_QTrackMediaDelegate::routing()
{
    QFETCH(QString, operation);
    QFETCH(bool, withoutSettings);
    QFETCH(bool, withAudioSettings);
    QTrackMediaDelegate delegate;
    QMediaBlockChunk block;
    block.setBlockDuration(1000000);
    CodecPlayer layer = Player_Create(-1);
    // Dispatches on the operation name; the final return covers the main refresh row.
    auto run = [&]() {
        if (operation == "waterInit")
            return delegate.blockChunkWaterInit(&block, layer);
        if (operation == "waterRefresh")
            return delegate.blockChunkWaterRefresh(&block, layer);
        if (operation == "audioInit")
            return delegate.blockChunkAudioBgInit(&block, layer);
        if (operation == "audioRefresh")
            return delegate.blockChunkAudioBgRefresh(&block, layer);
        if (operation == "audioVolume")
            return delegate.blockChunkAudioBgVolumeRefresh(&block, layer);
        if (operation == "time")
            return delegate.blockChunkTimeRefresh(&block, layer);
        if (operation == "mainInit")
            return delegate.blockChunkMainFilePlayInit(&block, layer);
        return delegate.blockChunkMainFilePlayRefresh(&block, layer);
    };
    // At this point the block has no value and no settings.
    QCOMPARE(run(), withoutSettings);
    block.setVariant(QVariant::fromValue(valueOfType(2)));
    QVERIFY(delegate.addMediaSettings(&block));
    // The time refresh is expected to return true in both phases.
    const bool timeAlwaysTrue = operation == "time";
    QCOMPARE(run(), withAudioSettings || timeAlwaysTrue);
    QVERIFY(delegate.removeMediaSettings(&block));
    Object_Release(layer);
}

void tst_QTrackMediaDelegate::copySettingsData()
{
    QTrackMediaDelegate delegate;
    QMediaBlockChunk block;
    QBaseMediaInfo value = valueOfType(2);
    value.mFilePath = "/recordings/r.m4a";
    block.setVariant(QVariant::fromValue(value));
    QVariant copy;
    // Copying fails until the block has settings.
    QVERIFY(!delegate.copySettingsData(&block, copy));
    QVERIFY(delegate.addMediaSettings(&block));
    auto* settings = delegate.findSettingsForChunk(&block);
    // Different volumes in the false and true slots show that both slots are copied from the
    // settings, not from the block's stored value.
    settings->audioBackgroundInfo(false)->volume = 150;
    settings->audioBackgroundInfo(true)->volume = 90;

    QVERIFY(delegate.copySettingsData(&block, copy));
    QCOMPARE(copy.userType(), qMetaTypeId<QBaseMediaInfo>());
    QBaseMediaInfo copied = copy.value<QBaseMediaInfo>();
    QAudioBackgroundInfo audio;
    QVERIFY(copied.getAudioBgInfo(audio, false));
    QCOMPARE(audio.volume, 150u);
    QVERIFY(copied.getAudioBgInfo(audio, true));
    QCOMPARE(audio.volume, 90u);
    // The file path set on the block's value survives the copy.
    QCOMPARE(copied.mFilePath, QByteArray("/recordings/r.m4a"));

    QVariant audioOnly;
    // The audio-only copy also carries the volume from the false slot.
    QVERIFY(delegate.copySettingsAudioData(&block, audioOnly));
    copied = audioOnly.value<QBaseMediaInfo>();
    QVERIFY(copied.getAudioBgInfo(audio, false));
    QCOMPARE(audio.volume, 150u);
}

void tst_QTrackMediaDelegate::presetBlocks()
{
    auto* presets = new QPresetMediaDelegate;
    auto* image = new QPresetBlockChunk;
    image->setWatermarkEnable(true);
    image->setPlayDuration(3000000);
    auto* sound = new QPresetBlockChunk;
    // A non-null pointer is enough for the back count to see this block as audio.
    sound->setAudioBgObject(reinterpret_cast<void*>(1));
    QVERIFY(image->getBoolValue("PRESET_BLOCK_KEY"));
    QCOMPARE(image->getPlayDuration(), qint64(3000000));
    presets->appendFront(image);
    presets->appendBack(sound);
    int images = 1;
    int audios = 0;
    // The image block adds one to the image counter, 1 to 2, and leaves the audio counter at 0.
    presets->getFrontCount(images, audios);
    QCOMPARE(images, 2);
    QCOMPARE(audios, 0);
    presets->getBackCount(images, audios);
    QCOMPARE(audios, 1);
    // A matched addRef and release leave the delegate alive; after deleteAll the front list is
    // empty, and the last release ends the delegate.
    presets->addRef();
    presets->release();
    presets->deleteAll();
    QVERIFY(presets->frontList().isEmpty());
    presets->release();
}

QTEST_MAIN(tst_QTrackMediaDelegate)
#include "tst_QTrackMediaDelegate.moc"
