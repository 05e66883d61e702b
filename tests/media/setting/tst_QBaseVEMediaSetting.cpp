// The media setting's records, sizes, derived conversion values, crop geometry and
// lossless-merge decision.
#include "media/setting/QBaseVEMediaSetting.h"

#include <QtTest>

#include <functional>

using FormatChange = std::function<void(QXBFormatInfo&)>;
// Registering the callback types lets QTest store a std::function in a data column and hand it
// back through QFETCH, so each row carries the edit it applies to a fresh record.
Q_DECLARE_METATYPE(FormatChange)
using InfoChange = std::function<void(QBaseVEMediaInfo&)>;
Q_DECLARE_METATYPE(InfoChange)
using SourceChange = std::function<void(QXBSrcVideoInfo&)>;
Q_DECLARE_METATYPE(SourceChange)

namespace {

// The display size equals the frame size here, and rows that need another display size overwrite
// it; the values differ from ownFormat so each expected result shows which side it came from.
QXBSrcVideoInfo videoSource()
{
    QXBSrcVideoInfo s;
    s.m_formatName = "mov";
    s.m_suffix = "mp4";
    s.m_width = 1920;
    s.m_height = 1080;
    s.m_displayWidth = 1920;
    s.m_displayHeight = 1080;
    s.m_frameRateNum = 30000;
    s.m_frameRateDen = 1001;
    s.m_videoBitrate = 1000000;
    s.m_audioBitrate = 128000;
    s.m_channels = 6;
    s.m_sampleRate = 44100;
    s.m_bitDepth = 24;
    s.m_videoCodecId = 28;
    s.m_audioCodecId = 86018;
    s.m_duration = 10000000;
    s.m_hasVideo = true;
    s.m_hasAudio = true;
    return s;
}

// Every value differs from videoSource (1280x720 against 1920x1080, 25/1 against 30000/1001, 2
// channels against 6), so a derived value reveals whether it followed the output or the source.
// The two "same" flags are left as constructed for the rows to set.
QXBFormatInfo ownFormat()
{
    QXBFormatInfo f;
    f.m_formatName = "mkv";
    f.m_suffix = "mkv";
    f.m_videoEncoder = "H264";
    f.m_audioEncoder = "MP3 ";
    f.m_width = 1280;
    f.m_height = 720;
    f.m_frameRateNum = 25;
    f.m_frameRateDen = 1;
    f.m_videoBitrate = 2000000;
    f.m_audioBitrate = 192000;
    f.m_channels = 2;
    f.m_sampleRate = 48000;
    f.m_bitDepth = 16;
    f.m_quality = 70;
    return f;
}

// The three bytes of extra data let a row that clears them, or changes the codec, make the two
// settings' audio differ in exactly one property.
AudioItemInfo audioTrack(int index, int codec = 86017)
{
    AudioItemInfo a;
    a.m_index = index;
    a.m_codecId = codec;
    a.m_channels = 2;
    a.m_audioValue = 1;
    a.m_sampleRate = 44100;
    const unsigned char bytes[] = {1, 2, 3};
    a.setExtraData(bytes, 3);
    return a;
}

} // namespace

// Each slot builds its own QBaseVEMediaSetting, so no state passes between tests; each data-driven
// slot is paired with its _data function by QTest's naming.
class tst_QBaseVEMediaSetting : public QObject
{
    Q_OBJECT

private slots:
    void newSettingDefaults();
    void outputSizeEstimate();
    void derivedValues_data();
    void derivedValues();
    void codecsContainerAndSuffix_data();
    void codecsContainerAndSuffix();
    void converterFormat();
    void sizes();
    void aspectResolution_data();
    void aspectResolution();
    void cropValue_data();
    void cropValue();
    void centreCrop_data();
    void centreCrop();
    void editBracket();
    void losslessCompare_data();
    void losslessCompare();
};

void tst_QBaseVEMediaSetting::newSettingDefaults()
{
    QBaseVEMediaSetting s;
    QCOMPARE(s.getOutputFileSize(), quint64(0));
    QCOMPARE(s.getConvertChannel(), 2u);
    QCOMPARE(s.getConvertSampleRate(), 44100u);
    QCOMPARE(s.getConvertVBitRate(), 0u);
    QCOMPARE(s.getConvertABitDepth(), 0u);
    QCOMPARE(s.outFileSuffix(), QString());
    QCOMPARE(s.getOutputFileFormat(), QString());
    QXBSrcVideoInfo source;
    QVERIFY(!s.getSourceVideoFormat(source));
    QVERIFY(!s.getConverterVideoFormat(source));
    // The four preset indices come out as 0 to 3 in the order listed.
    QCOMPARE(s.watermarkAllCount(), 4);
    QCOMPARE(QList<int>({s.presetWatarmarkIndex(), s.presetImageImgWatarmarkIndex(),
                         s.presetTextImgWatarmarkIndex(), s.presetEffectWKIndex()}),
             QList<int>({0, 1, 2, 3}));
    // Without a source the aspect resolution is -1 by -1, unlike the 0 by 0 that aspectResolution
    // expects for an unknown aspect type.
    QCOMPARE(s.getAspectResolution(), QSize(-1, -1));
    QCOMPARE(s.getPreviewVideoSize(), QSize(0, 0));
    QVERIFY(!s.cancelEditMediaInfo());

    QXBFormatInfo format;
    // The default output format reports success and follows the source in full: the same-format
    // flag is set and every automatic bit is on.
    QVERIFY(s.getOutputVideoFormat(format));
    QVERIFY(format.m_sameFormatAsSource);
    QCOMPARE(format.m_autoFlags, 0xFFFFFFFFu);
    QBaseVEMediaInfo info;
    // The path is changed first so the check below proves getVideoMediaInfo overwrote the whole
    // argument with the default record.
    info.m_path = "changed";
    QVERIFY(s.getVideoMediaInfo(info, true));
    QVERIFY(info == QBaseVEMediaInfo());
}

void tst_QBaseVEMediaSetting::outputSizeEstimate()
{
    QBaseVEMediaSetting s;
    QXBSrcVideoInfo source = videoSource();
    // Both bit rates are restated so the expected byte count rests only on values visible here and
    // in the helper.
    source.m_videoBitrate = 1000000;
    source.m_audioBitrate = 128000;
    s.setSourceVideoFormat(source);
    QCOMPARE(s.getOutputFileSize(), quint64(1438200));
}

void tst_QBaseVEMediaSetting::derivedValues_data()
{
    QTest::addColumn<FormatChange>("format");
    // channels, sample rate, video bit rate, audio bit rate, frame rate, quality, bit depth
    QTest::addColumn<QList<unsigned int>>("expected");
    // The bit depth follows the source only under the automatic flag.
    QTest::newRow("same as source") << FormatChange([](QXBFormatInfo& f) { f.m_sameFormatAsSource = true; })
                                    << QList<unsigned int>{6, 44100, 1000000, 128000, 30000, 1001, 0, 16};
    // Adding m_sameParamsAsSource under the all-bits default takes the bit depth 24 from the
    // source; quality stays 0 as in every row that sets a "same" flag.
    QTest::newRow("same as source, automatic")
        << FormatChange([](QXBFormatInfo& f) {
               f.m_sameFormatAsSource = true;
               f.m_sameParamsAsSource = true;
           })
        << QList<unsigned int>{6, 44100, 1000000, 128000, 30000, 1001, 0, 24};
    // With neither "same" flag set, every value comes from ownFormat, including quality 70 and bit
    // depth 16.
    QTest::newRow("own values") << FormatChange([](QXBFormatInfo&) {})
                                << QList<unsigned int>{2, 48000, 2000000, 192000, 25, 1, 70, 16};
    // Only the channel bit is set, so channels come from the source (6) while the other values
    // stay own, and quality and bit depth become 0.
    QTest::newRow("channels follow the source")
        << FormatChange([](QXBFormatInfo& f) {
               f.m_sameParamsAsSource = true;
               f.m_autoFlags = QXBFormatInfo::AutoChannels;
           })
        << QList<unsigned int>{6, 48000, 2000000, 192000, 25, 1, 0, 0};
    // 0x1FF sets the low nine automatic bits, yet without m_sameParamsAsSource they have no effect
    // and the result matches the own-values row.
    QTest::newRow("all bits, automatic flag clear")
        << FormatChange([](QXBFormatInfo& f) { f.m_autoFlags = 0x1FF; })
        << QList<unsigned int>{2, 48000, 2000000, 192000, 25, 1, 70, 16};
    // These four bits move sample rate, both bit rates and the frame rate 30000/1001 to the source
    // values while channels stay at 2.
    QTest::newRow("rates and frame rate follow")
        << FormatChange([](QXBFormatInfo& f) {
               f.m_sameParamsAsSource = true;
               f.m_autoFlags = QXBFormatInfo::AutoSampleRate | QXBFormatInfo::AutoVideoBitrate
                   | QXBFormatInfo::AutoAudioBitrate | QXBFormatInfo::AutoFrameRate;
           })
        << QList<unsigned int>{2, 44100, 1000000, 128000, 30000, 1001, 0, 0};
}

void tst_QBaseVEMediaSetting::derivedValues()
{
    QFETCH(FormatChange, format);
    QFETCH(QList<unsigned int>, expected);
    QBaseVEMediaSetting s;
    s.setSourceVideoFormat(videoSource());
    QXBFormatInfo f = ownFormat();
    format(f);
    s.setOutputVideoFormat(f);
    // getVideoFramRate fills the numerator and denominator through these references, which take
    // two slots of the expected list.
    unsigned int num = 0, den = 0;
    s.getVideoFramRate(num, den);
    const QList<unsigned int> actual{s.getConvertChannel(), s.getConvertSampleRate(), s.getConvertVBitRate(),
                                     s.getConvertABitRate(), num, den, s.getConvertQuality(), s.getConvertABitDepth()};
    QCOMPARE(actual, expected);
    // In every row the audio quality matches the video quality.
    QCOMPARE(s.getConvertAQuality(), s.getConvertQuality());
}

void tst_QBaseVEMediaSetting::codecsContainerAndSuffix_data()
{
    QTest::addColumn<FormatChange>("format");
    QTest::addColumn<bool>("withSource");
    QTest::addColumn<int>("videoId");
    QTest::addColumn<int>("audioId");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("suffix");
    const FormatChange own([](QXBFormatInfo&) {});
    // The own encoder names give ids 28 and 86017, and the mkv container is reported as matroska
    // while the suffix stays mkv.
    QTest::newRow("own encoders") << own << true << 28 << 86017 << "matroska" << "mkv";
    // Audio-only reports video id -1 but keeps the audio id, container and suffix.
    QTest::newRow("audio only") << FormatChange([](QXBFormatInfo& f) { f.m_audioOnly = true; }) << true << -1
                                << 86017 << "matroska" << "mkv";
    // Codec bits take effect here without m_sameParamsAsSource, unlike the parameter bits in
    // derivedValues; the audio id switches to the source's 86018, and the video id is 28 on both
    // sides.
    QTest::newRow("codecs follow the source")
        << FormatChange([](QXBFormatInfo& f) { f.m_autoFlags = QXBFormatInfo::AutoVideoCodec | QXBFormatInfo::AutoAudioCodec; })
        << true << 28 << 86018 << "matroska" << "mkv";
    // Without a source, the codec bits fall back to the own encoder ids.
    QTest::newRow("codec bits without a source")
        << FormatChange([](QXBFormatInfo& f) { f.m_autoFlags = QXBFormatInfo::AutoVideoCodec | QXBFormatInfo::AutoAudioCodec; })
        << false << 28 << 86017 << "matroska" << "mkv";
    // The same-format flag takes container and suffix from the source's mov and mp4 but leaves the
    // codec ids at the own values.
    QTest::newRow("source's container")
        << FormatChange([](QXBFormatInfo& f) { f.m_sameFormatAsSource = true; }) << true << 28 << 86017 << "mov"
        << "mp4";
    // With no source the container is empty, yet the suffix falls back to the own mkv.
    QTest::newRow("source's container, no source")
        << FormatChange([](QXBFormatInfo& f) { f.m_sameFormatAsSource = true; }) << false << 28 << 86017 << ""
        << "mkv";
}

void tst_QBaseVEMediaSetting::codecsContainerAndSuffix()
{
    QFETCH(FormatChange, format);
    QFETCH(bool, withSource);
    QBaseVEMediaSetting s;
    if (withSource)
        s.setSourceVideoFormat(videoSource());
    QXBFormatInfo f = ownFormat();
    format(f);
    s.setOutputVideoFormat(f);
    QTEST(s.getConvertVideoEncID(), "videoId");
    QTEST(s.getConvertAudioEncID(), "audioId");
    QTEST(s.getOutputFileFormat(), "container");
    QTEST(s.outFileSuffix(), "suffix");
}

void tst_QBaseVEMediaSetting::converterFormat()
{
    QBaseVEMediaSetting s;
    QXBSrcVideoInfo source = videoSource();
    source.m_videoCodecId = 0; // a source codec of 0 is no codec
    s.setSourceVideoFormat(source);
    QXBFormatInfo out;
    // Before any output format is set, the converter format is built from the source record with
    // m_sameParamsAsSource set, and the source's codec id of 0 gives encoder id -1.
    QVERIFY(s.getConverterVideoFormat(out));
    QXBFormatInfo expected = source;
    expected.m_sameParamsAsSource = true;
    QVERIFY(out == expected);
    QCOMPARE(s.getConvertVideoEncID(), -1);

    // Once an output format exists, the converter format equals it unchanged.
    s.setOutputVideoFormat(ownFormat());
    QVERIFY(s.getConverterVideoFormat(out));
    QVERIFY(out == ownFormat());
}

void tst_QBaseVEMediaSetting::sizes()
{
    QBaseVEMediaSetting s;
    QXBSrcVideoInfo source = videoSource();
    // The display width differs from the frame width, so the checks show that the source size and
    // the first preview size use the frame size 1920x1080.
    source.m_displayWidth = 1440;
    s.setSourceVideoFormat(source);
    QSize size;
    QCOMPARE(s.getSrcVideoSize(size), QSize(1920, 1080));
    QCOMPARE(size, QSize(1920, 1080));
    QCOMPARE(s.getPreviewVideoSize(), QSize(1920, 1080));

    QXBFormatInfo f = ownFormat();
    s.setOutputVideoFormat(f);
    // Setting an output format switches the preview and player-open sizes to its 1280x720.
    QCOMPARE(s.getPreviewVideoSize(), QSize(1280, 720));
    QCOMPARE(s.getPlayerOpenSize(), QSize(1280, 720));
    f.m_sameParamsAsSource = true;
    // With the automatic size bit under m_sameParamsAsSource, the play preview size follows the
    // source.
    f.m_autoFlags = QXBFormatInfo::AutoVideoSize;
    s.setOutputVideoFormat(f);
    QCOMPARE(s.getPlayPreviewVideSize(), QSize(1920, 1080));
    f.m_autoFlags = 0;
    // With no automatic bits, a zero output height also makes the play preview size fall back to
    // the source size.
    f.m_height = 0;
    s.setOutputVideoFormat(f);
    QCOMPARE(s.getPlayPreviewVideSize(), QSize(1920, 1080));

    // The crop fractions scale the source frame, edited in place through the returned pointer:
    // 1920 x 0.5 = 960 and 1080 x 0.25 = 270.
    QBaseVEMediaInfo* info = s.videoMediaInfo(false);
    info->m_cropInfo.m_cropWidth = 0.5;
    info->m_cropInfo.m_cropHeight = 0.25;
    QCOMPARE(s.getVideoCropSize(), QSize(960, 270));
    // An explicitly set preview size overrides the one derived from the formats.
    s.setPreviewVideoSize(QSize(10, 20));
    QCOMPARE(s.getPreviewVideoSize(), QSize(10, 20));
}

void tst_QBaseVEMediaSetting::aspectResolution_data()
{
    QTest::addColumn<int>("aspectType");
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QSize>("expected");
    // Aspect type 0 uses the display size but falls back to the frame size when the display width
    // is 0; type 1 uses the frame size even when a display size is set.
    QTest::newRow("display size") << 0 << QSize(1440, 1080) << QSize(1440, 1080);
    QTest::newRow("no display size") << 0 << QSize(0, 1080) << QSize(1920, 1080);
    QTest::newRow("frame size") << 1 << QSize(1440, 1080) << QSize(1920, 1080);
    // Types 2 to 5 give the ratio itself as a size, whatever the source; any other type gives 0 by
    // 0.
    QTest::newRow("16:9") << 2 << QSize() << QSize(16, 9);
    QTest::newRow("9:16") << 3 << QSize() << QSize(9, 16);
    QTest::newRow("4:3") << 4 << QSize() << QSize(4, 3);
    QTest::newRow("3:4") << 5 << QSize() << QSize(3, 4);
    QTest::newRow("unknown") << 6 << QSize() << QSize(0, 0);
}

void tst_QBaseVEMediaSetting::aspectResolution()
{
    QFETCH(int, aspectType);
    QFETCH(QSize, display);
    QBaseVEMediaSetting s;
    QXBSrcVideoInfo source = videoSource();
    source.m_displayWidth = display.width();
    source.m_displayHeight = display.height();
    s.setSourceVideoFormat(source);
    // The aspect type is read from the current record, so it is edited in place.
    s.videoMediaInfo(false)->m_cropInfo.m_aspectType = aspectType;
    QTEST(s.getAspectResolution(), "expected");
}

void tst_QBaseVEMediaSetting::cropValue_data()
{
    QTest::addColumn<InfoChange>("change");
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QSize>("out");
    // Builds an edit that sets only the fit mode and rotation, leaving the other crop fields as
    // constructed.
    const auto fit = [](int mode, int rotation = 0) {
        return InfoChange([=](QBaseVEMediaInfo& i) {
            i.m_cropInfo.m_fitMode = mode;
            i.m_cropInfo.m_rotation = rotation;
        });
    };
    // Fill mode crops the 16:9 source to the preview's aspect: width fraction
    // (1080/1080)/(1920/1080) = 0.5625, centred at left (1 - 0.5625)/2 = 0.21875.
    QTest::newRow("fill, wide into square") << fit(2) << QSize(1080, 1080) << QRectF(0.21875, 0, 0.5625, 1)
                                            << QSize(1080, 1080);
    // A 90 degree rotation swaps the output to 1080x1920, so the target aspect is 0.5625 and the
    // width fraction is 0.5625/(1920/1080) = 0.31640625, centred at left 0.341796875.
    QTest::newRow("fill, quarter turn") << fit(2, 90) << QSize(1920, 1080)
                                        << QRectF(0.341796875, 0, 0.31640625, 1) << QSize(1080, 1920);
    // The crop is already 0.25 x 1920 = 480 pixels wide by 1080 high, narrower than 16:9, so the
    // height shrinks instead: 480 x 9/16 = 270 pixels, a fraction of 0.25, centred at top 0.375.
    QTest::newRow("fill, narrower than the frame")
        << InfoChange([](QBaseVEMediaInfo& i) {
               i.m_cropInfo.m_fitMode = 2;
               i.m_cropInfo.m_cropWidth = 0.25;
           })
        << QSize(1920, 1080) << QRectF(0, 0.375, 0.25, 0.25) << QSize(1920, 1080);
    // With a 0 by 0 preview there is no target aspect: the rectangle stays as passed in and the
    // output size is the empty preview size.
    QTest::newRow("fill without a frame keeps the crop") << fit(2) << QSize(0, 0) << QRectF(0, 0, 1, 1)
                                                         << QSize(0, 0);
    // Fit mode 1 keeps the crop and takes the preview size as the output size.
    QTest::newRow("preview size") << fit(1) << QSize(640, 360) << QRectF(0, 0, 1, 1) << QSize(640, 360);
    // With aspect type 4 the rectangle is the record's crop width of 0.5 at full height, and the
    // output size is not the preview size.
    QTest::newRow("custom aspect")
        << InfoChange([](QBaseVEMediaInfo& i) {
               i.m_cropInfo.m_aspectType = 4;
               i.m_cropInfo.m_cropWidth = 0.5;
           })
        << QSize(640, 360) << QRectF(0, 0, 0.5, 1) << QSize(2000, 3000);
    // An unrecognised fit mode writes no output size, so the 7 by 7 starting value stays.
    QTest::newRow("unknown mode leaves the size") << fit(9) << QSize(640, 360) << QRectF(0, 0, 1, 1)
                                                  << QSize(7, 7);
}

void tst_QBaseVEMediaSetting::cropValue()
{
    QFETCH(InfoChange, change);
    QFETCH(QSize, preview);
    QBaseVEMediaSetting s;
    s.setSourceVideoFormat(videoSource());
    s.setPreviewVideoSize(preview);
    QBaseVEMediaInfo info;
    change(info);
    s.setVideoMediaInfo(info, false); // the aspect comes from the current record
    // The starting values are a full-frame rectangle and 7 by 7, so rows can see which outputs
    // calcCropValue left untouched.
    double l = 0, t = 0, w = 1, h = 1;
    unsigned int ow = 7, oh = 7;
    s.calcCropValue(info, l, t, w, h, ow, oh);
    QTEST(QRectF(l, t, w, h), "rect");
    QTEST(QSize(int(ow), int(oh)), "out");
}

void tst_QBaseVEMediaSetting::centreCrop_data()
{
    QTest::addColumn<QList<int>>("abcd");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QRectF>("rect");
    // corpCorrectVideo takes a frame size and a target ratio; here (4/3)/(16/9) = 0.75 of the
    // width is kept, centred at x 0.125.
    QTest::newRow("4:3 out of 16:9") << QList<int>{1920, 1080, 4, 3} << true << QRectF(0.125, 0, 0.75, 1);
    // For a portrait frame the height is cut instead: (1080/1920)/(16/9) = 0.31640625, centred at
    // y 0.341796875.
    QTest::newRow("16:9 out of 9:16") << QList<int>{1080, 1920, 16, 9} << true
                                      << QRectF(0, 0.341796875, 1, 0.31640625);
    QTest::newRow("same aspect") << QList<int>{1920, 1080, 16, 9} << true << QRectF(0, 0, 1, 1);
    // A zero ratio component returns false and leaves the outputs at their starting 5s.
    QTest::newRow("zero") << QList<int>{1920, 1080, 0, 9} << false << QRectF(5, 5, 5, 5);
}

void tst_QBaseVEMediaSetting::centreCrop()
{
    QFETCH(QList<int>, abcd);
    double x = 5, y = 5, w = 5, h = 5;
    QTEST(QBaseVEMediaSetting::corpCorrectVideo(x, y, w, h, abcd[0], abcd[1], abcd[2], abcd[3]), "result");
    QTEST(QRectF(x, y, w, h), "rect");
    // equalDouble counts a difference of 0.0000005 as equal but not one of 0.000001.
    QVERIFY(QBaseVEMediaSetting::equalDouble(0.1, 0.1000005));
    QVERIFY(!QBaseVEMediaSetting::equalDouble(0.1, 0.100001));
}

void tst_QBaseVEMediaSetting::editBracket()
{
    QBaseVEMediaSetting s;
    int layer = 0;
    QBaseVEMediaInfo info;
    info.m_speedInfo.m_speed = 150;
    audioBgItemInfo bg;
    // A play object pointer is attached so the test can see the edited record drop it.
    bg.m_playObject = &layer;
    info.m_audioInfo.m_bgItems << bg;
    s.setVideoMediaInfo(info, false);

    // openEditMediaInfo keeps a backup of the current record; edits after it change the current
    // record until cancel restores the backup.
    QVERIFY(s.openEditMediaInfo());
    QVERIFY(!s.videoMediaInfo(false)->m_audioInfo.m_bgItems.first().m_playObject); // new layers on the next push
    s.videoMediaInfo(false)->m_speedInfo.m_speed = 50;
    QVERIFY(s.cancelEditMediaInfo());
    // The speed is back at the 150 it had before the edit.
    QCOMPARE(s.videoMediaInfo(false)->m_speedInfo.m_speed, 150);
    QVERIFY(!s.cancelEditMediaInfo()); // the backup went with the cancel

    // Passing the current record back into the setting leaves its values intact.
    s.setVideoMediaInfo(*s.videoMediaInfo(false), false); // onto itself
    QCOMPARE(s.videoMediaInfo(false)->m_speedInfo.m_speed, 150);
    // The records returned for true and for false are separate objects.
    QVERIFY(s.videoMediaInfo(true) != s.videoMediaInfo(false));
}

void tst_QBaseVEMediaSetting::losslessCompare_data()
{
    // The columns hold edits to b's source, to b's record and to a's record, and whether the
    // shared source has video.
    QTest::addColumn<SourceChange>("otherSource");
    QTest::addColumn<InfoChange>("otherInfo");
    QTest::addColumn<InfoChange>("thisInfo");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<bool>("expected");
    const SourceChange sameSource([](QXBSrcVideoInfo&) {});
    const InfoChange same([](QBaseVEMediaInfo&) {});
    const InfoChange subtitleFile([](QBaseVEMediaInfo& i) {
        subltItemInfo file;
        file.m_filePath = "/subs/a.srt";
        i.m_subtitleInfo.m_items << file;
        i.m_subtitleInfo.m_selectedIndex = 0;
    });
    // Identical settings without video merge losslessly.
    QTest::newRow("equal audio") << sameSource << same << same << false << true;
    // An extra enabled track on one side breaks the match, while a disabled one in the next row is
    // ignored even with another codec.
    QTest::newRow("extra selected audio") << sameSource
                                          << InfoChange([](QBaseVEMediaInfo& i) { i.m_audioInfo.m_audioItems << audioTrack(1); })
                                          << same << false << false;
    QTest::newRow("extra unselected audio")
        << sameSource << InfoChange([](QBaseVEMediaInfo& i) {
               AudioItemInfo off = audioTrack(1, 86018);
               off.m_enabled = false;
               i.m_audioInfo.m_audioItems << off;
           })
        << same << false << true;
    QTest::newRow("other audio codec") << sameSource
                                       << InfoChange([](QBaseVEMediaInfo& i) { i.m_audioInfo.m_audioItems[0].m_codecId = 86018; })
                                       << same << false << false;
    // Extra data is compared as well as the codec, so clearing it on one side breaks the match.
    QTest::newRow("other audio extradata")
        << sameSource << InfoChange([](QBaseVEMediaInfo& i) { i.m_audioInfo.m_audioItems[0].setExtraData(nullptr, 0); })
        << same << false << false;
    // Here b has video while a does not.
    QTest::newRow("one has video") << SourceChange([](QXBSrcVideoInfo& s) { s.m_hasVideo = true; }) << same << same
                                   << false << false;
    // A subtitle file breaks the match on either side when there is video, but is ignored when
    // there is no video.
    QTest::newRow("subtitle file on a video item") << sameSource << same << subtitleFile << true << false;
    QTest::newRow("subtitle file on the other item") << sameSource << subtitleFile << same << true << false;
    QTest::newRow("subtitle file on an audio item") << sameSource << same << subtitleFile << false << true;
    // With video, a differing stream value or differing video extra data breaks the match.
    QTest::newRow("other stream value") << SourceChange([](QXBSrcVideoInfo& s) { s.m_streamValue1 = 9; }) << same
                                        << same << true << false;
    QTest::newRow("other video extradata")
        << SourceChange([](QXBSrcVideoInfo& s) {
               const unsigned char b[] = {9};
               s.setExtradata(b, 1);
           })
        << same << same << true << false;
    // An extra in-use subtitle stream in b breaks the match; the next row differs only in the
    // codec tag and is ignored.
    QTest::newRow("extra copied subtitle")
        << sameSource << InfoChange([](QBaseVEMediaInfo& i) {
               subltItemInfo sub;
               sub.m_index = 2;
               sub.m_inUse = true;
               sub.m_codecTag = 0x74783367;
               i.m_subtitleInfo.m_items << sub;
           })
        << same << true << false;
    QTest::newRow("closed captions do not count")
        << sameSource << InfoChange([](QBaseVEMediaInfo& i) {
               subltItemInfo cc;
               cc.m_index = 2;
               cc.m_inUse = true;
               cc.m_codecTag = 0x43432020;
               i.m_subtitleInfo.m_items << cc;
           })
        << same << true << true;
}

void tst_QBaseVEMediaSetting::losslessCompare()
{
    QFETCH(SourceChange, otherSource);
    QFETCH(InfoChange, otherInfo);
    QFETCH(InfoChange, thisInfo);
    QFETCH(bool, hasVideo);

    QXBSrcVideoInfo source = videoSource();
    // hasVideo reaches both settings because b's source starts from this same record.
    source.m_hasVideo = hasVideo;
    QBaseVEMediaInfo info;
    info.m_audioInfo.m_audioItems << audioTrack(0);

    QBaseVEMediaSetting a;
    QBaseVEMediaSetting b;
    a.setSourceVideoFormat(source);
    QBaseVEMediaInfo mine = info;
    thisInfo(mine);
    a.setVideoMediaInfo(mine, false);
    // The edits for b are applied after a is set up, so each row describes how b differs from a.
    otherSource(source);
    b.setSourceVideoFormat(source);
    otherInfo(info);
    b.setVideoMediaInfo(info, false);
    QTEST(a.mergeLosslessCompare(b), "expected");

    // A setting with no source does not merge with a in either direction.
    QBaseVEMediaSetting noSource;
    QVERIFY(!a.mergeLosslessCompare(noSource));
    QVERIFY(!noSource.mergeLosslessCompare(a));
}

QTEST_GUILESS_MAIN(tst_QBaseVEMediaSetting)
#include "tst_QBaseVEMediaSetting.moc"
