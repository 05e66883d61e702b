/*
 * Checks the two value records: the format info and the source video info built on it. Each
 * field's default and its place in equality are checked, and copies, assignments and reset must
 * behave. One table row per field changes just that field and goes through checkFieldChange from
 * RecordChecks.h. The source's extradata buffer gets extra tests: every copy or assignment must
 * own a separate buffer with the same bytes. An empty source must hold a null pointer. No
 * application object is created, since nothing here needs one.
 */
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/RecordChecks.h"

#include <QtTest>

using FormatChange = FieldChange<QXBFormatInfo>;
using SourceChange = FieldChange<QXBSrcVideoInfo>;
// Registers the std::function types so they can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(FormatChange)
Q_DECLARE_METATYPE(SourceChange)

namespace {

QByteArray bytesOf(const QXBSrcVideoInfo& info)
{
    // Copies exactly m_extradataSize bytes from the record's buffer, so tests compare contents and
    // never pointers.
    return QByteArray(reinterpret_cast<const char*>(info.m_extradata), int(info.m_extradataSize));
}

void giveExtradata(QXBSrcVideoInfo& info, int size, char fill)
{
    // The temporary array dies when this returns, so the later byte checks only pass if
    // setExtradata keeps its own copy.
    const QByteArray bytes(size, fill);
    info.setExtradata(reinterpret_cast<const unsigned char*>(bytes.constData()), quint32(size));
}

} // namespace

class tst_FormatRecords : public QObject
{
    Q_OBJECT

private slots:
    void formatDefaults();
    void formatFields_data();
    void formatFields();
    void sourceDefaults();
    void sourceFields_data();
    void sourceFields();
    void sourceCopiesOwnTheirExtradata();
    void sourceCopyWithoutExtradataHasNoBuffer();
    void sourceResetKeepsVideoAndAudio();
};

void tst_FormatRecords::formatDefaults()
{
    const QXBFormatInfo info;
    // The rate denominator defaults to 1 while the numerator is 0.
    QCOMPARE(info.m_frameRateDen, 1u);
    QCOMPARE(info.m_frameRateNum, 0u);
    // One comparison covers nine numeric fields; a non-zero default in any of them makes the sum
    // non-zero.
    QCOMPARE(info.m_width + info.m_height + info.m_quality + info.m_videoBitrate + info.m_channels
                 + info.m_sampleRate + info.m_audioBitrate + info.m_bitDepth + info.m_autoFlags,
             0u);
    QVERIFY(!info.m_audioOnly && !info.m_sameFormatAsSource && !info.m_lossless && !info.m_sameParamsAsSource);
    QVERIFY(info.m_formatName.isEmpty() && info.m_suffix.isEmpty() && info.m_videoEncoder.isEmpty()
            && info.m_audioEncoder.isEmpty() && info.m_category.isEmpty()
            && info.m_mediaType.isEmpty() && info.m_encoderName.isEmpty());
    QVERIFY(info == QXBFormatInfo());
}

void tst_FormatRecords::formatFields_data()
{
    QTest::addColumn<FormatChange>("change");
    QTest::addColumn<bool>("compared");
    // Every row moves one field off its default and marks it compared, so checkFieldChange expects
    // inequality, equal copies, and a return to default after reset.
    QTest::newRow("audio only") << FormatChange([](QXBFormatInfo& f) { f.m_audioOnly = true; }) << true;
    QTest::newRow("same format") << FormatChange([](QXBFormatInfo& f) { f.m_sameFormatAsSource = true; }) << true;
    QTest::newRow("lossless") << FormatChange([](QXBFormatInfo& f) { f.m_lossless = true; }) << true;
    QTest::newRow("same params") << FormatChange([](QXBFormatInfo& f) { f.m_sameParamsAsSource = true; }) << true;
    QTest::newRow("quality") << FormatChange([](QXBFormatInfo& f) { f.m_quality = 1; }) << true;
    QTest::newRow("format name") << FormatChange([](QXBFormatInfo& f) { f.m_formatName = "mp3"; }) << true;
    QTest::newRow("suffix") << FormatChange([](QXBFormatInfo& f) { f.m_suffix = "mp3"; }) << true;
    QTest::newRow("video encoder") << FormatChange([](QXBFormatInfo& f) { f.m_videoEncoder = "H264"; }) << true;
    QTest::newRow("width") << FormatChange([](QXBFormatInfo& f) { f.m_width = 1920; }) << true;
    QTest::newRow("height") << FormatChange([](QXBFormatInfo& f) { f.m_height = 1080; }) << true;
    QTest::newRow("rate num") << FormatChange([](QXBFormatInfo& f) { f.m_frameRateNum = 25; }) << true;
    // The default denominator is 1, so 1001 is a real change.
    QTest::newRow("rate den") << FormatChange([](QXBFormatInfo& f) { f.m_frameRateDen = 1001; }) << true;
    QTest::newRow("video bit rate") << FormatChange([](QXBFormatInfo& f) { f.m_videoBitrate = 1000; }) << true;
    QTest::newRow("audio encoder") << FormatChange([](QXBFormatInfo& f) { f.m_audioEncoder = "MP3 "; }) << true;
    QTest::newRow("channels") << FormatChange([](QXBFormatInfo& f) { f.m_channels = 2; }) << true;
    QTest::newRow("sample rate") << FormatChange([](QXBFormatInfo& f) { f.m_sampleRate = 44100; }) << true;
    QTest::newRow("audio bit rate") << FormatChange([](QXBFormatInfo& f) { f.m_audioBitrate = 192000; }) << true;
    QTest::newRow("bit depth") << FormatChange([](QXBFormatInfo& f) { f.m_bitDepth = 24; }) << true;
    QTest::newRow("auto flags") << FormatChange([](QXBFormatInfo& f) { f.m_autoFlags = QXBFormatInfo::AutoBitDepth; }) << true;
    QTest::newRow("category") << FormatChange([](QXBFormatInfo& f) { f.m_category = "Audio"; }) << true;
    QTest::newRow("media type") << FormatChange([](QXBFormatInfo& f) { f.m_mediaType = "MP3"; }) << true;
    QTest::newRow("encoder name") << FormatChange([](QXBFormatInfo& f) { f.m_encoderName = "High"; }) << true;
}

void tst_FormatRecords::formatFields()
{
    QFETCH(FormatChange, change);
    QFETCH(bool, compared);
    // resetUndoes is left at true: reset must bring every format field back to its default.
    checkFieldChange<QXBFormatInfo>(change, compared);
}

void tst_FormatRecords::sourceDefaults()
{
    const QXBSrcVideoInfo info;
    // The base part of a default source must equal a default format info.
    QVERIFY(static_cast<const QXBFormatInfo&>(info) == QXBFormatInfo());
    // Unlike the base's flags, these two start true.
    QVERIFY(info.m_hasVideo && info.m_hasAudio);
    QVERIFY(!info.m_isDisc && !info.m_isCDTrack);
    QCOMPARE(info.m_extradataSize, 0u);
    QCOMPARE(info.m_extradata, nullptr);
    // A non-zero default in any of these five fields shows up as a non-zero sum.
    QCOMPARE(info.m_startTime + info.m_duration + info.m_fileSize + info.m_sourceValue1 + info.m_sourceValue2, 0);
    QVERIFY(info == QXBSrcVideoInfo());
}

void tst_FormatRecords::sourceFields_data()
{
    QTest::addColumn<SourceChange>("change");
    QTest::addColumn<bool>("compared");
    // Base rows show that the source's equality also compares the inherited part.
    QTest::newRow("base part") << SourceChange([](QXBSrcVideoInfo& s) { s.m_encoderName = "x"; }) << true;
    QTest::newRow("base rate den") << SourceChange([](QXBSrcVideoInfo& s) { s.m_frameRateDen = 2; }) << true;
    QTest::newRow("program name") << SourceChange([](QXBSrcVideoInfo& s) { s.m_programName = "Title 1"; }) << true;
    QTest::newRow("start") << SourceChange([](QXBSrcVideoInfo& s) { s.m_startTime = 1; }) << true;
    QTest::newRow("duration") << SourceChange([](QXBSrcVideoInfo& s) { s.m_duration = 1; }) << true;
    QTest::newRow("value 1") << SourceChange([](QXBSrcVideoInfo& s) { s.m_sourceValue1 = 1; }) << true;
    QTest::newRow("value 2") << SourceChange([](QXBSrcVideoInfo& s) { s.m_sourceValue2 = 1; }) << true;
    // Set false because their default is true; setting them true would change nothing.
    QTest::newRow("has video") << SourceChange([](QXBSrcVideoInfo& s) { s.m_hasVideo = false; }) << true;
    QTest::newRow("has audio") << SourceChange([](QXBSrcVideoInfo& s) { s.m_hasAudio = false; }) << true;
    QTest::newRow("disc") << SourceChange([](QXBSrcVideoInfo& s) { s.m_isDisc = true; }) << true;
    QTest::newRow("CD track") << SourceChange([](QXBSrcVideoInfo& s) { s.m_isCDTrack = true; }) << true;
    QTest::newRow("video codec") << SourceChange([](QXBSrcVideoInfo& s) { s.m_videoCodecId = 28; }) << true;
    QTest::newRow("audio codec") << SourceChange([](QXBSrcVideoInfo& s) { s.m_audioCodecId = 86017; }) << true;
    QTest::newRow("show format") << SourceChange([](QXBSrcVideoInfo& s) { s.m_showFormat = "MP4"; }) << true;
    QTest::newRow("display width") << SourceChange([](QXBSrcVideoInfo& s) { s.m_displayWidth = 1; }) << true;
    QTest::newRow("display height") << SourceChange([](QXBSrcVideoInfo& s) { s.m_displayHeight = 1; }) << true;
    QTest::newRow("file size") << SourceChange([](QXBSrcVideoInfo& s) { s.m_fileSize = 1; }) << true;
    QTest::newRow("audio streams") << SourceChange([](QXBSrcVideoInfo& s) { s.m_audioStreamCount = 2; }) << true;
    QTest::newRow("stream value 2") << SourceChange([](QXBSrcVideoInfo& s) { s.m_streamValue2 = 1; }) << true;
    QTest::newRow("stream value 1") << SourceChange([](QXBSrcVideoInfo& s) { s.m_streamValue1 = 1; }) << true;
    // Equality covers the extradata as well, and reset has to free it for the record to return to
    // default.
    QTest::newRow("extradata") << SourceChange([](QXBSrcVideoInfo& s) { giveExtradata(s, 8, 'x'); }) << true;
}

void tst_FormatRecords::sourceFields()
{
    QFETCH(SourceChange, change);
    QFETCH(bool, compared);
    checkFieldChange<QXBSrcVideoInfo>(change, compared);
}

void tst_FormatRecords::sourceCopiesOwnTheirExtradata()
{
    // A 40-byte buffer, so the copied size and the last index, 39, can be checked.
    QXBSrcVideoInfo original;
    giveExtradata(original, 40, '\x5a');
    QXBSrcVideoInfo copy(original);
    QVERIFY(copy == original);
    QCOMPARE(copy.m_extradataSize, 40u);
    // Different pointers with equal bytes: the copy owns its own buffer.
    QVERIFY(copy.m_extradata != original.m_extradata);
    QCOMPARE(bytesOf(copy), bytesOf(original));

    QXBSrcVideoInfo assigned;
    // The 3-byte buffer held beforehand must be replaced by a 40-byte copy of the original's.
    giveExtradata(assigned, 3, 'a');
    assigned = original;
    QVERIFY(assigned.m_extradata != original.m_extradata);
    QVERIFY(assigned == original);

    // Changing one byte of the copy makes it unequal, so equality compares bytes. The original
    // keeps all 40 'Z' bytes, so the two buffers are separate.
    copy.m_extradata[39] = 0;
    QVERIFY(copy != original);
    QCOMPARE(bytesOf(original), QByteArray(40, '\x5a'));

    // A self-assignment must keep the buffer and its bytes.
    assigned = assigned; // self-assignment keeps the buffer
    QCOMPARE(bytesOf(assigned), QByteArray(40, '\x5a'));
}

void tst_FormatRecords::sourceCopyWithoutExtradataHasNoBuffer()
{
    const QXBSrcVideoInfo empty;
    QXBSrcVideoInfo target;
    giveExtradata(target, 12, 'q');
    // Assigning an empty record over one with a 12-byte buffer leaves a null pointer and size 0,
    // not an empty allocation.
    target = empty;
    QCOMPARE(target.m_extradata, nullptr);
    QCOMPARE(target.m_extradataSize, 0u);
    const QXBSrcVideoInfo copy(empty);
    QCOMPARE(copy.m_extradata, nullptr);
}

void tst_FormatRecords::sourceResetKeepsVideoAndAudio()
{
    QXBSrcVideoInfo info;
    info.m_hasVideo = false;
    info.m_hasAudio = false;
    info.m_formatName = "mp4";
    giveExtradata(info, 4, 'z');
    // reset puts m_hasVideo and m_hasAudio back to their true defaults, clears base fields and
    // frees the extradata.
    info.reset();
    QVERIFY(info.m_hasVideo && info.m_hasAudio);
    QVERIFY(info.m_formatName.isEmpty());
    QCOMPARE(info.m_extradata, nullptr);
    // Through the base: the virtual reset reaches the source's own part too.
    info.m_isDisc = true;
    // Called through a base reference, reset still clears m_isDisc, which belongs only to the
    // source.
    static_cast<QXBFormatInfo&>(info).reset();
    QVERIFY(!info.m_isDisc);
}

QTEST_APPLESS_MAIN(tst_FormatRecords)
#include "tst_FormatRecords.moc"
