// The format editor's video pane: its lists and pick rules, frame-rate fractions, typed
// sizes and bit rates, the quality box and what it hands the audio pane.
#include "EditorFixture.h"
#include "formats/editor/QVideoSetWidget.h"
#include "formats/records/CodecParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/QResolutionsParam.h"

#include <QSignalSpy>

using namespace MEDIA_FORMAT;
using EditorFixture::box;
using EditorFixture::items;

// Lets QSignalSpy store the vector carried by emitAudioCodeChange and lets value<>() read it back.
// initTestCase registers it under the same spelled-out type name.
Q_DECLARE_METATYPE(std::vector<MEDIA_FORMAT::AudioCodecInfo>)

namespace {

// One codec with two sizes, each with its own bit-rate list, and a list of frame rates;
// a second codec with quality and no sizes.
struct VideoCodecs
{
    // The lists are given out of order on purpose. Sizes are listed large first, the small bit
    // rates are unsorted and the frame rates are scrambled, so the tests can show the pane sorting
    // each list. Only small has low and high marks, which qualityModes relies on.
    VideoCodecs()
    {
        small.bitRates.values = {2000, 500, 1000};
        small.bitRates.lowData = 500;
        small.bitRates.highData = 2000;
        large.bitRates.values = {1500, 3000, 6000};
        large.bitRates.midData = 3000;
        small.size.width = 640;
        small.size.height = 480;
        small.size.bitRate = &small.bitRates;
        large.size.width = 1280;
        large.size.height = 720;
        large.size.bitRate = &large.bitRates;
        for (float value : {59.94f, 25.0f, 12.5f, 23.976f, 29.97f, 30.0f})
            rates.frameRates.append(FrameRate{value, 0, 0});
        h264.codec = &h264Param;
        h264.resolutions = {&large.size, &small.size};
        h264.frameRates = &rates;
        audio.codec = &aacParam;
        h264.ACode = {audio};
        mjpg.codec = &mjpgParam;
        // mjpg has no resolutions and edits quality instead of bit rate, so picking it empties the
        // resolution box and swaps the bit-rate box for the quality box.
        mjpg.useQuality = true;
        mjpg.useBitRate = false;
        mjpg.quality = 70;
        encoder.VCode = {h264, mjpg};
        encoder.editModel = VideoOnlyModel;
        // The working settings are 1280x720 at 25/1 fps and 3000, which listsOfTheCodec expects
        // back unchanged.
        encoder.Default.VCode = CodecParam(QStringLiteral("H264"), QStringLiteral("H.264"));
        encoder.Default.width = 1280;
        encoder.Default.height = 720;
        encoder.Default.frameRate = FrameRate{25.0f, 25, 1};
        encoder.Default.VBitRate = 3000;
    }

    // Pairs a size with its own bit-rate list. size.bitRate and every codec pointer here point
    // into this object's own members, so a VideoCodecs is used only where it was built.
    struct Size
    {
        QMediaFormatsParam bitRates;
        QResolutionsParam size;
    } small, large;
    FrameRateParam rates;
    CodecParam h264Param{QStringLiteral("H264"), QStringLiteral("H.264")};
    CodecParam mjpgParam{QStringLiteral("MJPG"), QStringLiteral("Motion JPEG")};
    CodecParam aacParam{QStringLiteral("AAC "), QStringLiteral("AAC")};
    VideoCodecInfo h264;
    VideoCodecInfo mjpg;
    AudioCodecInfo audio;
    MediaEncoderChunk encoder;
};

// setVideoCodecInfo already chooses from encoder.Default, which is why pickedResolution and
// pickedBitRate skip the last call.
void load(QVideoSetWidget& pane, const MediaEncoderChunk& encoder)
{
    pane.setMediaEncoderInfo(encoder);
    pane.setVideoCodecInfo(encoder.VCode);
    pane.setDefaultInfo(encoder.Default, true);
}

// Returns the pane's current values through getDefaultInfo.
MediaDefInfo readBack(QVideoSetWidget& pane)
{
    MediaDefInfo values;
    pane.getDefaultInfo(values);
    return values;
}

} // namespace

class tst_QVideoSetWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        EditorFixture::setUpProgram();
        qRegisterMetaType<std::vector<AudioCodecInfo>>("std::vector<MEDIA_FORMAT::AudioCodecInfo>");
    }
    void listsOfTheCodec();
    void pickedResolution_data();
    void pickedResolution();
    void pickedBitRate_data();
    void pickedBitRate();
    void bitRateListOfASize_data();
    void bitRateListOfASize();
    void frameRateFractions_data();
    void frameRateFractions();
    void typedResolution_data();
    void typedResolution();
    void typedBitRate_data();
    void typedBitRate();
    void qualityCodec();
    void qualityModes();
    void layout();
};

// The resolution list is ordered by area, frame rates run ascending and are printed as 'g'
// numbers, and the bit-rate list is the one belonging to the selected size. Quality is Auto plus
// 10% to 100% in steps of ten, and it stays hidden while H.264 uses bit rate.
void tst_QVideoSetWidget::listsOfTheCodec()
{
    VideoCodecs codecs;
    QVideoSetWidget pane;
    QSignalSpy audio(&pane, &QVideoSetWidget::emitAudioCodeChange);
    load(pane, codecs.encoder);
    QCOMPARE(items(box(&pane, "encoder")), (QStringList{"H.264", "Motion JPEG"}));
    QCOMPARE(items(box(&pane, "resolution")), (QStringList{"640x480", "1280x720"}));
    QCOMPARE(items(box(&pane, "frameRate")),
             (QStringList{"12.5 fps", "23.976 fps", "25 fps", "29.97 fps", "30 fps", "59.94 fps"}));
    QCOMPARE(items(box(&pane, "bitRate")), (QStringList{"1500 kbps", "3000 kbps", "6000 kbps"}));
    QCOMPARE(items(box(&pane, "quality")),
             (QStringList{"Auto", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
    QCOMPARE(box(&pane, "resolution")->currentText(), QStringLiteral("1280x720"));
    QCOMPARE(box(&pane, "frameRate")->currentText(), QStringLiteral("25 fps"));
    QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("3000 kbps"));
    QVERIFY(box(&pane, "quality")->isHidden());
    QVERIFY(!box(&pane, "bitRate")->isHidden());

    QVERIFY(!audio.isEmpty());
    // The pane hands on the selected codec's audio list. The pointer comparison shows it still
    // refers to aacParam.
    const auto handed = audio.last().first().value<std::vector<AudioCodecInfo>>();
    QCOMPARE(int(handed.size()), 1);
    QCOMPARE(handed.front().codec, &codecs.aacParam);

    const MediaDefInfo values = readBack(pane);
    QCOMPARE(values.VCode.Name(), QStringLiteral("H264"));
    QCOMPARE(QSize(values.width, values.height), QSize(1280, 720));
    QCOMPARE(values.frameRate.fps, 25);
    QCOMPARE(values.frameRate.scale, 1);
    QCOMPARE(values.VBitRate, 3000);
}

// The picked size is the largest listed one whose area does not exceed the working size. For
// 1000x700, the area of 700000 is below 1280x720's 921600, so 640x480 (307200) is picked. Sizes
// below all entries take the first, and sizes above all take the last.
void tst_QVideoSetWidget::pickedResolution_data()
{
    QTest::addColumn<QSize>("working");
    QTest::addColumn<QString>("picked");
    QTest::newRow("by area, not by width") << QSize(1000, 700) << "640x480";
    QTest::newRow("no size takes the first") << QSize(0, 0) << "640x480";
    QTest::newRow("listed is kept") << QSize(1280, 720) << "1280x720";
    QTest::newRow("larger than all takes the last") << QSize(3840, 2160) << "1280x720";
}

void tst_QVideoSetWidget::pickedResolution()
{
    QFETCH(QSize, working);
    QFETCH(QString, picked);
    VideoCodecs codecs;
    codecs.encoder.Default.width = working.width();
    codecs.encoder.Default.height = working.height();
    QVideoSetWidget pane;
    pane.setMediaEncoderInfo(codecs.encoder);
    pane.setVideoCodecInfo(codecs.encoder.VCode);
    QCOMPARE(box(&pane, "resolution")->currentText(), picked);
    const MediaDefInfo values = readBack(pane);
    QCOMPARE(QStringLiteral("%1x%2").arg(values.width).arg(values.height), picked);
}

// On 640x480 the sorted list is 500, 1000, 2000. A working rate of 1500 falls between 1000 and
// 2000 and takes 1000, 300 takes the first entry, and 9000 takes the last.
void tst_QVideoSetWidget::pickedBitRate_data()
{
    QTest::addColumn<int>("working");
    QTest::addColumn<int>("picked");
    QTest::newRow("all above takes the first") << 300 << 500;
    QTest::newRow("between two takes the lower") << 1500 << 1000;
    QTest::newRow("above all takes the last") << 9000 << 2000;
}

void tst_QVideoSetWidget::pickedBitRate()
{
    QFETCH(int, working);
    QFETCH(int, picked);
    VideoCodecs codecs;
    codecs.encoder.Default.width = 640;
    codecs.encoder.Default.height = 480;
    codecs.encoder.Default.VBitRate = working;
    QVideoSetWidget pane;
    pane.setMediaEncoderInfo(codecs.encoder);
    pane.setVideoCodecInfo(codecs.encoder.VCode);
    QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("%1 kbps").arg(picked));
    QCOMPARE(readBack(pane).VBitRate, picked);
}

// Parsing accepts 'x', '*' or 'X' between width and height. Without nearest, only a listed size
// returns a list. With nearest, a size takes the list of the largest listed size with no larger
// area, so 800x600 (480000) gets 640x480's list. Unlike the picked resolution, a size smaller than
// all entries gets null.
void tst_QVideoSetWidget::bitRateListOfASize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nearest");
    QTest::addColumn<QString>("list");
    QTest::newRow("exact size") << "640x480" << false << "640x480";
    QTest::newRow("unlisted size, exact") << "800x600" << false << "";
    QTest::newRow("unlisted size, nearest below") << "800x600" << true << "640x480";
    QTest::newRow("larger than all, nearest") << "1920*1080" << true << "1280x720";
    QTest::newRow("smaller than all, nearest") << "320X240" << true << "";
    QTest::newRow("no size") << "" << true << "";
}

void tst_QVideoSetWidget::bitRateListOfASize()
{
    QFETCH(QString, text);
    QFETCH(bool, nearest);
    QFETCH(QString, list);
    VideoCodecs codecs;
    QVideoSetWidget pane;
    // Before any codec is loaded, every lookup returns null.
    QVERIFY(!pane.getBitRate(QStringLiteral("640x480"), false));
    load(pane, codecs.encoder);
    const QHash<QString, const QMediaFormatsParam*> lists{
        {"", nullptr}, {"640x480", &codecs.small.bitRates}, {"1280x720", &codecs.large.bitRates}};
    QCOMPARE(pane.getBitRate(text, nearest), lists.value(list));
}

// Rates near a multiple of 1000/1001 become that fraction, so 29.97 becomes 30000/1001. Other
// rates get an exact small fraction, so 12.5 becomes 25/2.
void tst_QVideoSetWidget::frameRateFractions_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("scale");
    QTest::newRow("23.976") << "23.976 fps" << 24000 << 1001;
    QTest::newRow("25") << "25 fps" << 25 << 1;
    QTest::newRow("29.97") << "29.97 fps" << 30000 << 1001;
    QTest::newRow("30") << "30 fps" << 30 << 1;
    QTest::newRow("59.94") << "59.94 fps" << 60000 << 1001;
    QTest::newRow("12.5 as an exact fraction") << "12.5 fps" << 25 << 2;
}

void tst_QVideoSetWidget::frameRateFractions()
{
    QFETCH(QString, entry);
    QFETCH(int, fps);
    QFETCH(int, scale);
    VideoCodecs codecs;
    codecs.encoder.Default.frameRate = FrameRate{60.0f, 60, 1};
    QVideoSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    // Moves to a different entry first so that choosing entry is always a real change and emits
    // emitFormatChange.
    QVERIFY(EditorFixture::choose(box(&pane, "frameRate"), entry == "30 fps" ? "25 fps" : "30 fps"));
    QSignalSpy changes(&pane, &QVideoSetWidget::emitFormatChange);
    QVERIFY(EditorFixture::choose(box(&pane, "frameRate"), entry));
    QVERIFY(!changes.isEmpty());
    const MediaDefInfo values = readBack(pane);
    QCOMPARE(values.frameRate.fps, fps);
    QCOMPARE(values.frameRate.scale, scale);
    // The stored float must print back with six significant digits as the same label.
    QCOMPARE(QString::number(double(values.frameRate.value), 'g', 6) + " fps", entry);
}

// Typed sizes are shown with a lower-case 'x', and an unlisted size is accepted as typed. Text
// that does not parse leaves the working 640x480 and is not added to the list.
void tst_QVideoSetWidget::typedResolution_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("usable");
    QTest::newRow("star") << "1280*720" << "1280x720" << true;
    QTest::newRow("capital X") << "1280X720" << "1280x720" << true;
    QTest::newRow("an unlisted size") << "800x600" << "800x600" << true;
    QTest::newRow("letters") << "abc" << "640x480" << false;
    QTest::newRow("no height") << "640x" << "640x480" << false;
}

void tst_QVideoSetWidget::typedResolution()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, usable);
    VideoCodecs codecs;
    // A source-file preset with AutoResolution set starts the box at "Auto" rather than at a size.
    codecs.encoder.sourceFile = true;
    codecs.encoder.formatAuto = AutoResolution;
    codecs.encoder.Default.width = 640;
    codecs.encoder.Default.height = 480;
    codecs.encoder.Default.UseAutoFlags = AutoResolution;
    QVideoSetWidget pane;
    load(pane, codecs.encoder);
    QCOMPARE(box(&pane, "resolution")->currentText(), QStringLiteral("Auto"));
    QVERIFY(EditorFixture::activate(&pane));
    EditorFixture::type(box(&pane, "resolution"), typed);
    QCOMPARE(box(&pane, "resolution")->currentText(), shown);
    if (!usable)
        QVERIFY(!items(box(&pane, "resolution")).contains(typed));
    const MediaDefInfo values = readBack(pane);
    QCOMPARE(QStringLiteral("%1x%2").arg(values.width).arg(values.height), shown);
    // Typing in the box is the user's choice: the size is no longer the source's.
    QCOMPARE(values.UseAutoFlags.testFlag(AutoResolution), false);
}

// Entries are accepted as a plain number or with " kbps". Text, and 0, keep the previous 3000,
// while values above 1000000 are clamped to 1000000.
void tst_QVideoSetWidget::typedBitRate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("kept");
    QTest::newRow("a number") << "800" << "800 kbps" << 800;
    QTest::newRow("with its unit") << "1200 kbps" << "1200 kbps" << 1200;
    QTest::newRow("letters") << "abc" << "3000 kbps" << 3000;
    QTest::newRow("zero") << "0" << "3000 kbps" << 3000;
    QTest::newRow("above the limit") << "2000000" << "1000000 kbps" << 1000000;
}

void tst_QVideoSetWidget::typedBitRate()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, kept);
    VideoCodecs codecs;
    QVideoSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    EditorFixture::type(box(&pane, "bitRate"), typed);
    QCOMPARE(box(&pane, "bitRate")->currentText(), shown);
    QCOMPARE(readBack(pane).VBitRate, kept);
    // Rejected text is not added to the list.
    if (kept == 3000)
        QVERIFY(!items(box(&pane, "bitRate")).contains(typed));
}

// For a quality codec, the quality box takes the bit-rate box's exact place, and the resolution
// box is empty because MJPG lists no sizes. Choosing Auto reads back as quality 0.
void tst_QVideoSetWidget::qualityCodec()
{
    VideoCodecs codecs;
    codecs.encoder.Default.VCode = CodecParam(QStringLiteral("MJPG"), QStringLiteral("Motion JPEG"));
    QVideoSetWidget pane;
    load(pane, codecs.encoder);
    QVERIFY(!box(&pane, "quality")->isHidden());
    QVERIFY(box(&pane, "bitRate")->isHidden());
    QCOMPARE(box(&pane, "quality")->geometry(), box(&pane, "bitRate")->geometry());
    QCOMPARE(box(&pane, "resolution")->count(), 0);

    QVERIFY(EditorFixture::activate(&pane));
    QVERIFY(EditorFixture::choose(box(&pane, "quality"), QStringLiteral("50%")));
    QCOMPARE(readBack(pane).Quality, 50);
    QVERIFY(EditorFixture::choose(box(&pane, "quality"), QStringLiteral("Auto")));
    QCOMPARE(readBack(pane).Quality, 0);
}

// Starting from 640x480 at 1000, High quality takes small's high mark of 2000 and Small size takes
// its low mark of 500. Custom returns to the working 1000.
void tst_QVideoSetWidget::qualityModes()
{
    VideoCodecs codecs;
    codecs.encoder.Default.width = 640;
    codecs.encoder.Default.height = 480;
    codecs.encoder.Default.VBitRate = 1000;
    QVideoSetWidget pane;
    load(pane, codecs.encoder);
    QSignalSpy changes(&pane, &QVideoSetWidget::emitFormatChange);
    const struct
    {
        FormatSetModel mode;
        int rate;
    } steps[] = {{HighQualityModel, 2000}, {SmallSizeModel, 500}, {CustomModel, 1000}};
    for (const auto& step : steps) {
        pane.OnSetModelChange(step.mode);
        QCOMPARE(readBack(pane).VBitRate, step.rate);
        QCOMPARE(box(&pane, "bitRate")->currentText(), QStringLiteral("%1 kbps").arg(step.rate));
    }
    // Mode changes from OnSetModelChange update values without emitting emitFormatChange.
    QCOMPARE(changes.size(), 0);
}

// The left column ends 30 px right of the centre, and the right column ends 20 px from the right
// edge. Boxes are 120x22 on rows at y 30 and 59. At a width of 544, the encoder box starts at x
// 182 and the resolution box at x 404.
void tst_QVideoSetWidget::layout()
{
    VideoCodecs codecs;
    QVideoSetWidget pane;
    pane.resize(544, 110);
    load(pane, codecs.encoder);
    QVERIFY(EditorFixture::activate(&pane));
    const int w = pane.width();
    QCOMPARE(box(&pane, "encoder")->geometry(), QRect(w / 2 + 30 - 120, 30, 120, 22));
    QCOMPARE(box(&pane, "frameRate")->geometry(), QRect(w / 2 + 30 - 120, 59, 120, 22));
    QCOMPARE(box(&pane, "resolution")->geometry(), QRect(w - 20 - 120, 30, 120, 22));
    QCOMPARE(box(&pane, "bitRate")->geometry(), QRect(w - 20 - 120, 59, 120, 22));
}

QTEST_MAIN(tst_QVideoSetWidget)
#include "tst_QVideoSetWidget.moc"
