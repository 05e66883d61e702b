// Preset records: value and show texts, resolution texts, and what copies carry.
#include "formats/records/ChannelsParam.h"
#include "formats/records/FrameRateParam.h"
#include "formats/records/MediaEncoderChunk.h"
#include "formats/records/QFECustomDefInfo.h"
#include "formats/records/QResolutionsParam.h"
#include "formats/records/ResolutionText.h"

#include <QtTest>

using namespace MEDIA_FORMAT;

class tst_PresetRecords : public QObject
{
    Q_OBJECT

private slots:
    void setValueText_data();
    void setValueText();
    void listTextsSortInPlace();
    void resolutionText_data();
    void resolutionText();
    void entryTexts();
    void frameRatesShowShortestDigits();
    void codecInfoCopiesShareEntries();
    void codecInfoSequenceAssignment();
    void defInfoCopiesValuesOnly();
    void encoderDefaultsAndAssignment();
};

void tst_PresetRecords::setValueText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QVector<int>>("values");
    // The list is seeded with {1, 2, 3, 4} in setValueText, so this row expects an empty text to
    // replace it with a single zero rather than leave it empty or unchanged.
    QTest::newRow("empty") << "" << false << QVector<int>{0};
    // An empty part between two commas becomes 0 in its own place, so the list keeps three entries
    // and 256 stays third.
    QTest::newRow("empty part") << "128,,256" << false << QVector<int>{128, 0, 256};
    // A part that is not a number is stored as 0, not dropped, so "64,abc,320" still gives three
    // values.
    QTest::newRow("not a number") << "64,abc,320" << false << QVector<int>{64, 0, 320};
    QTest::newRow("lines") << "8000\n44100" << true << QVector<int>{8000, 44100};
    // With lines asked, the text is split only at newlines, so "1,2" is one part that is not a
    // number and gives {0}.
    QTest::newRow("commas when lines asked") << "1,2" << true << QVector<int>{0};
}

// Each row starts from a list holding {1, 2, 3, 4}, so every expected result also shows that the
// old values are replaced, not added to.
void tst_PresetRecords::setValueText()
{
    QFETCH(QString, text);
    QFETCH(bool, lines);
    QFETCH(QVector<int>, values);
    QMediaFormatsParam list;
    list.values = {1, 2, 3, 4};
    list.setValueText(text, lines);
    QCOMPARE(list.values, values);

    // Frame-rate lists inherit it: the integer list changes, the rates do not.
    FrameRateParam rates;
    // One rate is stored before the call so that the size check below can show setValueText leaves
    // frameRates alone.
    rates.frameRates.append(FrameRate{25.0f, 25, 1});
    rates.setValueText(text, lines);
    QCOMPARE(rates.values, values);
    QCOMPARE(rates.frameRates.size(), 1);
}

// Both getters sort the values member itself, not a copy, which is why list.values is compared
// after each call. The show text joins with commas and the value text with newlines.
void tst_PresetRecords::listTextsSortInPlace()
{
    QMediaFormatsParam list;
    list.values = {320, 128, 192};
    QCOMPARE(list.getShowText(), QStringLiteral("128,192,320"));
    QCOMPARE(list.values, (QVector<int>{128, 192, 320}));
    list.values = {44100, 8000, 22050};
    QCOMPARE(list.getValueText(), QStringLiteral("8000\n22050\n44100"));
    QCOMPARE(list.values, (QVector<int>{8000, 22050, 44100}));
    list.values = {1000000};
    QCOMPARE(list.getShowText(), QStringLiteral("1000000")); // no grouping
}

// The test seeds width 7 and height 9, so rows expecting QSize(7, 9) mean that the text left both
// fields untouched. In "1x2*3" the split falls at '*', so "1x2" is not a number and the width
// becomes 0 while the height is 3. A separator at the very start ("x720") is treated like no
// separator at all. An empty part after the separator gives 0 ("1920*" gives height 0).
void tst_PresetRecords::resolutionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::newRow("x") << "1920x1080" << QSize(1920, 1080);
    QTest::newRow("X") << "1280X720" << QSize(1280, 720);
    QTest::newRow("star") << "640*480" << QSize(640, 480);
    QTest::newRow("star wins over x") << "1x2*3" << QSize(0, 3);
    QTest::newRow("no separator") << "720p" << QSize(7, 9);
    QTest::newRow("starts with it") << "x720" << QSize(7, 9);
    QTest::newRow("nothing after") << "1920*" << QSize(1920, 0);
}

// The same row goes through both setResolutionText and the free ParseResolutionText from the same
// 7×9 start, and both must give the same size.
void tst_PresetRecords::resolutionText()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QResolutionsParam resolution;
    resolution.width = 7;
    resolution.height = 9;
    resolution.setResolutionText(text);
    QCOMPARE(QSize(resolution.width, resolution.height), size);

    // Seeded like the record above, so that the untouched-size rows hold here too.
    QSize parsed(7, 9);
    ParseResolutionText(parsed, text);
    QCOMPARE(parsed, size);
}

// A resolution's show text puts its name and a colon before the "w*h" value text.
// FormatResolutionText takes the separator as an argument. A codec's show text is the second
// constructor argument ("MP3", without the trailing space of the first), and its value text is the
// title set by setCodecTitle. Both texts of a channel entry are just the channel count.
void tst_PresetRecords::entryTexts()
{
    QResolutionsParam resolution;
    resolution.setName(QStringLiteral("HD"));
    resolution.width = 1280;
    resolution.height = 720;
    QCOMPARE(resolution.getShowText(), QStringLiteral("HD:1280*720"));
    QCOMPARE(resolution.getValueText(), QStringLiteral("1280*720"));
    QString text;
    FormatResolutionText(text, QSize(1280, 720), QStringLiteral("x"));
    QCOMPARE(text, QStringLiteral("1280x720"));

    CodecParam codec(QStringLiteral("MP3 "), QStringLiteral("MP3"));
    QCOMPARE(codec.getShowText(), QStringLiteral("MP3"));
    codec.setCodecTitle(QStringLiteral("MPEG Layer 3"));
    QCOMPARE(codec.getValueText(), QStringLiteral("MPEG Layer 3"));

    ChannelsParam stereo;
    stereo.channels = 2;
    QCOMPARE(stereo.getShowText(), QStringLiteral("2"));
    QCOMPARE(stereo.getValueText(), QStringLiteral("2"));
}

// The expected texts follow each entry's float value written with no trailing digits ("29.97",
// although 30000/1001 is not exactly 29.97). The show text separates entries with " ," (a space,
// then a comma), and the value text with newlines.
void tst_PresetRecords::frameRatesShowShortestDigits()
{
    FrameRateParam rates;
    rates.frameRates = {FrameRate{23.976f, 24000, 1001}, FrameRate{25.0f, 25, 1}, FrameRate{29.97f, 30000, 1001}};
    QCOMPARE(rates.getShowText(), QStringLiteral("23.976 ,25 ,29.97"));
    QCOMPARE(rates.getValueText(), QStringLiteral("23.976\n25\n29.97"));
}

// Copying an AudioCodecInfo keeps the sort id, the flags, the bit depths and the pointer members,
// but clears the name, icon and platform. The pointers are copied as addresses, so the copy and
// the source refer to the same CodecParam, list and ChannelsParam objects owned by this test,
// which must outlive both.
void tst_PresetRecords::codecInfoCopiesShareEntries()
{
    CodecParam codec(QStringLiteral("AAC "), QStringLiteral("AAC"));
    CodecParam video(QStringLiteral("H264"), QStringLiteral("H264"));
    QMediaFormatsParam rates;
    ChannelsParam stereo;

    AudioCodecInfo source;
    source.setName(QStringLiteral("named"));
    source.setIcon(QStringLiteral("icon"));
    source.setSupportPlatform(QStringLiteral("Mac"), false);
    source.setSortId(5);
    source.codec = &codec;
    source.videoCodec = &video;
    source.sampleRates = &rates;
    source.channels = {&stereo};
    source.bitDepths = {16, 24};
    source.useBitDepth = true;
    source.useBitRate = false;

    // A const copy is used so that only the copy constructor is exercised here.
    const AudioCodecInfo copy(source);
    QCOMPARE(copy.Name(), QString());
    QCOMPARE(copy.Icon(), QString());
    QCOMPARE(copy.getSupportPlatform(), QString());
    QCOMPARE(copy.sortId(), 5);
    QCOMPARE(copy.codec, &codec);
    QCOMPARE(copy.videoCodec, &video);
    QCOMPARE(copy.sampleRates, &rates);
    QCOMPARE(copy.channels, (QVector<ChannelsParam*>{&stereo}));
    QCOMPARE(copy.bitDepths, (QVector<int>{16, 24}));
    QVERIFY(copy.useBitDepth);
    QVERIFY(!copy.useBitRate);

    VideoCodecInfo videoInfo;
    videoInfo.setName(QStringLiteral("named"));
    videoInfo.setSortId(2);
    videoInfo.codec = &video;
    videoInfo.useQuality = true;
    videoInfo.ACode.push_back(source);
    // VideoCodecInfo copies the same way, and its ACode entries go through AudioCodecInfo's copy,
    // so the nested entry loses its name as well.
    const VideoCodecInfo videoCopy(videoInfo);
    QCOMPARE(videoCopy.Name(), QString());
    QCOMPARE(videoCopy.sortId(), 2);
    QCOMPARE(videoCopy.codec, &video);
    QVERIFY(videoCopy.useQuality);
    // useBitRate was never set on videoInfo, and the copy is still expected to report it as true.
    QVERIFY(videoCopy.useBitRate);
    QCOMPARE(int(videoCopy.ACode.size()), 1);
    QCOMPARE(videoCopy.ACode.front().codec, &codec);
    QCOMPARE(videoCopy.ACode.front().Name(), QString());
}

// When a shorter vector is assigned to a longer one, std::vector assigns the first elements in
// place and destroys the extra one. Because AudioCodecInfo's assignment does not carry the name,
// to[0] keeps "kept name" while its codec pointer is replaced.
void tst_PresetRecords::codecInfoSequenceAssignment()
{
    CodecParam first(QStringLiteral("MP3 "), QString());
    CodecParam second(QStringLiteral("AAC "), QString());
    std::vector<AudioCodecInfo> from(2);
    from[0].codec = &first;
    from[1].codec = &second;
    std::vector<AudioCodecInfo> to(3);
    to[0].setName(QStringLiteral("kept name"));
    to = from;
    QCOMPARE(int(to.size()), 2);
    QCOMPARE(to[0].codec, &first);
    QCOMPARE(to[1].codec, &second);
    QCOMPARE(to[0].Name(), QStringLiteral("kept name")); // assignment carries no name
}

void tst_PresetRecords::defInfoCopiesValuesOnly()
{
    // A default MediaDefInfo starts in CustomModel with no auto flags set.
    const MediaDefInfo fresh;
    QCOMPARE(fresh.SetModel, CustomModel);
    QCOMPARE(int(fresh.UseAutoFlags), 0);

    // The codec entries also get a values list and a middle rate, which the assignment below is
    // expected to drop. Only their name and title come across.
    MediaDefInfo source;
    source.VCode.setName(QStringLiteral("H264"));
    source.VCode.title = QStringLiteral("H.264");
    source.VCode.values = {1, 2};
    source.ACode.setName(QStringLiteral("AAC "));
    source.ACode.title = QStringLiteral("AAC");
    source.ACode.midData = 128;
    source.width = 1920;
    source.height = 1080;
    source.frameRate = FrameRate{29.97f, 30000, 1001};
    source.VBitRate = 2000;
    source.Quality = 80;
    source.Compression = 3;
    source.Channels = 2;
    source.ABitRate = 128;
    source.BitDepth = 16;
    source.SampleRate = 48000;
    source.SetModel = HighQualityModel;
    source.UseAutoFlags = AutoSampleRate | AutoChannels;

    QFECustomDefInfo target; // through the one value copy, like every copy of values
    target.categorie = QStringLiteral("Audio");
    // Assigning through a MediaDefInfo reference runs only the base assignment, so the categorie
    // of the QFECustomDefInfo part stays "Audio".
    static_cast<MediaDefInfo&>(target) = source;
    QCOMPARE(target.categorie, QStringLiteral("Audio"));
    QCOMPARE(target.VCode.Name(), QStringLiteral("H264"));
    QCOMPARE(target.VCode.title, QStringLiteral("H.264"));
    QCOMPARE(target.ACode.Name(), QStringLiteral("AAC "));
    QCOMPARE(target.ACode.title, QStringLiteral("AAC"));
    QVERIFY(target.VCode.values.isEmpty());
    QCOMPARE(target.ACode.midData, 0);
    QCOMPARE(target.width, 1920);
    QCOMPARE(target.height, 1080);
    // All three parts of the frame rate are copied, not only the float.
    QCOMPARE(target.frameRate.value, 29.97f);
    QCOMPARE(target.frameRate.fps, 30000);
    QCOMPARE(target.frameRate.scale, 1001);
    QCOMPARE(target.VBitRate, 2000);
    QCOMPARE(target.Quality, 80);
    QCOMPARE(target.Compression, 3);
    QCOMPARE(target.Channels, 2);
    QCOMPARE(target.ABitRate, 128);
    QCOMPARE(target.BitDepth, 16);
    QCOMPARE(target.SampleRate, 48000);
    QCOMPARE(target.SetModel, HighQualityModel);
    QCOMPARE(target.UseAutoFlags, AutoSampleRate | AutoChannels);
}

// A fresh chunk counts as finished, is not lossless, does not follow the source file, edits both
// audio and video, and has no saved custom values. Unlike the codec records, both assignment and
// copy construction of MediaEncoderChunk keep the name, along with the sort id, parent node, codec
// entries, defaults and flags.
void tst_PresetRecords::encoderDefaultsAndAssignment()
{
    const MediaEncoderChunk fresh;
    QVERIFY(fresh.isFinish);
    QVERIFY(!fresh.lossless);
    QVERIFY(!fresh.sourceFile);
    QCOMPARE(fresh.editModel, AudioAndVideoModel);
    QVERIFY(!fresh.customDefInfo);

    CodecParam codec(QStringLiteral("FLAC"), QStringLiteral("FLAC"));
    QFECustomDefInfo saved;
    QFEBaseChunk mediaType;
    MediaEncoderChunk source;
    source.setName(QStringLiteral("Lossless"));
    source.setSortId(3);
    source.setParentNode(&mediaType);
    source.ACode.resize(1);
    source.ACode[0].codec = &codec;
    source.Default.SampleRate = 44100;
    source.editModel = AudioOnlyModel;
    source.format = QStringLiteral("flac");
    source.suffix = QStringLiteral("flac");
    source.formatAuto = AutoSampleRate;
    source.lossless = true;
    source.isFinish = false;
    source.customDefInfo = &saved;

    MediaEncoderChunk target;
    target = source;
    QCOMPARE(target.Name(), QStringLiteral("Lossless"));
    QCOMPARE(target.sortId(), 3);
    // The parent node is carried as the same pointer, so the target hangs under the same
    // media-type node as the source.
    QCOMPARE(target.parentNode(), &mediaType);
    QCOMPARE(int(target.ACode.size()), 1);
    QCOMPARE(target.ACode[0].codec, &codec);
    QCOMPARE(target.Default.SampleRate, 44100);
    QCOMPARE(target.editModel, AudioOnlyModel);
    QCOMPARE(target.format, QStringLiteral("flac"));
    QCOMPARE(target.formatAuto, FormatAutoFlags(AutoSampleRate));
    QVERIFY(target.lossless);
    QVERIFY(!target.isFinish);
    QCOMPARE(target.customDefInfo, &saved); // shared, not duplicated

    // The copy constructor is checked separately from the assignment above, including the shared
    // customDefInfo pointer.
    const MediaEncoderChunk copy(source);
    QCOMPARE(copy.Name(), QStringLiteral("Lossless"));
    QCOMPARE(copy.customDefInfo, &saved);
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, since none of these records needs a
// widget.
QTEST_GUILESS_MAIN(tst_PresetRecords)
#include "tst_PresetRecords.moc"
