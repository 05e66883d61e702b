// The conversion format record of a selected preset.
#include "formats/catalogue/FormatChunkToFormatInfo.h"
#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"

#include <QtTest>

using namespace MEDIA_FORMAT;

namespace {

// A media type with one encoder preset under it, and a selection bound to the preset.
struct Fixture
{
    // Builds a one-branch catalogue, category to media type to encoder preset, and a selection
    // whose three names match it and whose sourceChunk points at the encoder. Tests edit fields
    // through the kept pointers before converting.
    Fixture()
    {
        mediaType = new QMediaTypeChunk;
        mediaType->setName(QStringLiteral("MP3"));
        mediaType->format = QStringLiteral("mp3 (MPEG audio)");
        mediaType->suffix = QStringLiteral("mp3");
        category.AddChild(mediaType, true);
        encoder = new MediaEncoderChunk;
        encoder->setName(QStringLiteral("High Quality"));
        encoder->format = QStringLiteral("mp3");
        encoder->suffix = QStringLiteral("mp3");
        encoder->editModel = AudioOnlyModel;
        // The trailing space is part of the name, and the record is expected to copy it unchanged.
        encoder->Default.ACode.setName(QStringLiteral("MP3 "));
        encoder->Default.VCode.setName(QStringLiteral("H264"));
        encoder->Default.width = 1280;
        encoder->Default.height = 720;
        encoder->Default.frameRate = FrameRate{25.0f, 25, 1};
        // Bit rates are given in kbit/s and the record holds bit/s, so 2000 comes out as 2000000
        // and 128 as 128000.
        encoder->Default.VBitRate = 2000;
        encoder->Default.ABitRate = 128;
        encoder->Default.Channels = 2;
        encoder->Default.SampleRate = 44100;
        encoder->Default.BitDepth = 16;
        encoder->Default.Quality = 70;
        mediaType->AddChild(encoder, true);
        // These three strings are copied into the record's category, media type and encoder name,
        // while sourceChunk is where the values are read from.
        preset.categorie = QStringLiteral("Audio");
        preset.mediaType = QStringLiteral("MP3");
        preset.encoder = QStringLiteral("High Quality");
        preset.sourceChunk = encoder;
    }

    // Root of the tree; tests reach its media type and encoder through the two pointers below
    // rather than by searching it.
    QFEBaseChunk category;
    QMediaTypeChunk* mediaType = nullptr;
    MediaEncoderChunk* encoder = nullptr;
    QFEFormatChunk preset;
};

// The baseline that a selection with nothing behind it must equal, compared with the record's
// operator==.
QXBFormatInfo resetRecord()
{
    QXBFormatInfo info;
    info.reset();
    return info;
}

} // namespace

class tst_FormatChunkToFormatInfo : public QObject
{
    Q_OBJECT

private slots:
    void unboundGivesTheResetRecord();
    void catalogueDefaults();
    void containerAndSuffix_data();
    void containerAndSuffix();
    void flagsFromEncoderAndMediaType();
    void automaticValues_data();
    void automaticValues();
    void savedEditsAreTheSettings();
    void customPresets();
};

// Both a null selection and one whose sourceChunk is null yield the reset record, so even the
// selection's names are dropped. The reset record has frame rate denominator 1, not 0.
void tst_FormatChunkToFormatInfo::unboundGivesTheResetRecord()
{
    QVERIFY(FormatChunkToFormatInfo(nullptr) == resetRecord());
    Fixture f;
    f.preset.sourceChunk = nullptr;
    const QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QVERIFY(info == resetRecord());
    QCOMPARE(info.m_frameRateDen, 1u);
    QVERIFY(info.m_category.isEmpty());
}

// With no saved edits, the encoder's Default serves as both the settings and the defaults, so
// every value below is Default's.
void tst_FormatChunkToFormatInfo::catalogueDefaults()
{
    Fixture f;
    f.encoder->formatAuto = AutoSampleRate;
    f.encoder->Default.UseAutoFlags = AutoSampleRate | AutoChannels;
    const QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QCOMPARE(info.m_category, QStringLiteral("Audio"));
    QCOMPARE(info.m_mediaType, QStringLiteral("MP3"));
    QCOMPARE(info.m_encoderName, QStringLiteral("High Quality"));
    QCOMPARE(info.m_audioEncoder, QStringLiteral("MP3 "));
    QCOMPARE(info.m_videoEncoder, QStringLiteral("H264"));
    QCOMPARE(info.m_videoBitrate, 2000000u);
    QCOMPARE(info.m_audioBitrate, 128000u);
    QCOMPARE(info.m_width, 1280u);
    QCOMPARE(info.m_height, 720u);
    QCOMPARE(info.m_frameRateNum, 25u);
    QCOMPARE(info.m_frameRateDen, 1u);
    QCOMPARE(info.m_channels, 2u);
    QCOMPARE(info.m_sampleRate, 44100u);
    QCOMPARE(info.m_bitDepth, 16u);
    QCOMPARE(info.m_quality, 70u);
    // Only bits both sides allow; with S and D one record, no value changes.
    QCOMPARE(info.m_autoFlags, quint32(AutoSampleRate));
}

// The format name is the encoder's format cut before its first bracket, with the trailing space
// kept: "mp4 (x)" gives "mp4 " and "mp4(a)(b)" gives "mp4". When the cut is empty or exactly
// "default", the media type's format is cut the same way instead, so "(x)" falls to "ogg" and ""
// to "mkv (y)", then "mkv ". The match is case-sensitive, so "Default" stays, and "default (x)"
// keeps its space and no longer matches. The suffix falls back the same way.
void tst_FormatChunkToFormatInfo::containerAndSuffix_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typeFormat");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("typeSuffix");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<QString>("fileSuffix");
    QTest::newRow("cut at the bracket") << "mp4 (x)" << "mp3" << "mp4" << "mp3" << "mp4 " << "mp4";
    QTest::newRow("first bracket") << "mp4(a)(b)" << "mp3" << "m4a" << "mp3" << "mp4" << "m4a";
    QTest::newRow("empty falls back") << "" << "mkv (y)" << "" << "mkv" << "mkv " << "mkv";
    QTest::newRow("nothing before the bracket") << "(x)" << "ogg" << "default" << "ogg" << "ogg" << "ogg";
    QTest::newRow("default falls back") << "default" << "wav" << "default" << "wav" << "wav" << "wav";
    QTest::newRow("Default stays") << "Default" << "wav" << "Default" << "wav" << "Default" << "Default";
    QTest::newRow("default (x)") << "default (x)" << "flac" << "flac" << "flac" << "default " << "flac";
}

// Each row overrides both the encoder's and the media type's format and suffix, so the fallback
// sees the row's media type values.
void tst_FormatChunkToFormatInfo::containerAndSuffix()
{
    QFETCH(QString, format);
    QFETCH(QString, typeFormat);
    QFETCH(QString, suffix);
    QFETCH(QString, typeSuffix);
    QFETCH(QString, formatName);
    QFETCH(QString, fileSuffix);
    Fixture f;
    f.encoder->format = format;
    f.encoder->suffix = suffix;
    f.mediaType->format = typeFormat;
    f.mediaType->suffix = typeSuffix;
    const QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QCOMPARE(info.m_formatName, formatName);
    QCOMPARE(info.m_suffix, fileSuffix);
}

// The encoder's edit model decides audio-only and its lossless field sets the lossless flag.
// Turning on sourceFile in both encoder and media type sets both same-as-source flags.
void tst_FormatChunkToFormatInfo::flagsFromEncoderAndMediaType()
{
    Fixture f;
    QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QVERIFY(info.m_audioOnly);
    QVERIFY(!info.m_lossless && !info.m_sameParamsAsSource && !info.m_sameFormatAsSource);
    f.encoder->editModel = AudioAndVideoModel;
    f.encoder->lossless = true;
    f.encoder->sourceFile = true;
    f.mediaType->sourceFile = true;
    info = FormatChunkToFormatInfo(&f.preset);
    QVERIFY(!info.m_audioOnly);
    QVERIFY(info.m_lossless && info.m_sameParamsAsSource && info.m_sameFormatAsSource);
}

void tst_FormatChunkToFormatInfo::automaticValues_data()
{
    // The settings S are saved edits of the preset, so the catalogue defaults D differ:
    // 1280x720, 25/1, 2000 and 128 kbit/s, "H264" and "MP3 ", 2 channels, 44100 Hz, 16 bit.
    QTest::addColumn<int>("formatAuto");
    // formatAuto is what the encoder allows and useAuto is what the saved settings ask for. field
    // names the one value that is set and checked, setting is its saved value, expected is the
    // value in the record and flags are the record's automatic bits.
    QTest::addColumn<int>("useAuto");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("flags");
    // The record's bits are formatAuto AND useAuto, so a bit on only one side gives 0, here and in
    // the settings-only row, and the unset rate stays 0.
    QTest::newRow("rate: encoder allows, settings do not") << 0x40 << 0 << "rate" << 0 << 0 << 0;
    QTest::newRow("rate: both, unset") << 0x40 << 0x40 << "rate" << 0 << 44100 << 0x40;
    // Being automatic only fills values the settings leave unset, so 48000 is kept over the
    // default 44100.
    QTest::newRow("rate: both, set") << 0x40 << 0x40 << "rate" << 48000 << 48000 << 0x40;
    QTest::newRow("rate: settings only") << 0 << 0x40 << "rate" << 0 << 0 << 0;
    QTest::newRow("channels unset") << 0x20 << 0x20 << "channels" << 0 << 2 << 0x20;
    // A negative channel count counts as unset and takes the default 2.
    QTest::newRow("channels negative") << 0x20 << 0x20 << "channels" << -1 << 2 << 0x20;
    QTest::newRow("audio bit rate unset") << 0x80 << 0x80 << "abitrate" << 0 << 128000 << 0x80;
    QTest::newRow("video bit rate unset") << 0x8 << 0x8 << "vbitrate" << 0 << 2000000 << 0x8;
    QTest::newRow("bit depth unset") << 0x100 << 0x100 << "depth" << 0 << 16 << 0x100;
    QTest::newRow("bit depth set") << 0x100 << 0x100 << "depth" << 24 << 24 << 0x100;
    // A width of 0 takes the whole default size, 1280 by 720, not just the width.
    QTest::newRow("width 0 takes both") << 0x2 << 0x2 << "width" << 0 << 1280 << 0x2;
    // A frame rate of 1/1, or one with scale 0, counts as unset and takes the default 25, while
    // 30/1 is kept.
    QTest::newRow("fps 1 scale 1 unset") << 0x4 << 0x4 << "fps 1/1" << 0 << 25 << 0x4;
    QTest::newRow("fps 25 scale 0 unset") << 0x4 << 0x4 << "fps 25/0" << 0 << 25 << 0x4;
    QTest::newRow("fps 30 scale 1 kept") << 0x4 << 0x4 << "fps 30/1" << 0 << 30 << 0x4;
    // expected is unused for the codec rows; an empty saved codec name takes the default name.
    QTest::newRow("audio codec empty") << 0x10 << 0x10 << "acodec" << 0 << 1 << 0x10;
    QTest::newRow("video codec empty") << 0x1 << 0x1 << "vcodec" << 0 << 1 << 0x1;
    QTest::newRow("every bit") << 0x1ff << 0x1ff << "rate" << 0 << 44100 << 0x1ff;
    // Bits beyond 0x1ff are dropped: 0x1ff AND 0x1240 leaves 0x40.
    QTest::newRow("bits outside the set") << 0x1ff << 0x1240 << "rate" << 0 << 44100 << 0x40;
}

void tst_FormatChunkToFormatInfo::automaticValues()
{
    QFETCH(int, formatAuto);
    QFETCH(int, useAuto);
    QFETCH(QString, field);
    QFETCH(int, setting);
    QFETCH(int, expected);
    QFETCH(int, flags);
    Fixture f;
    QFECustomDefInfo saved; // every value unset but the one under test
    saved.UseAutoFlags = FormatAutoFlags(useAuto);
    // A held size lets rows whose flags include the size bit check that it survives; the width row
    // clears width instead.
    saved.width = 640;
    saved.height = 480;
    f.encoder->formatAuto = FormatAutoFlags(formatAuto);
    // Pointing customDefInfo at saved makes it the settings, and Default then only supplies
    // automatic values.
    f.encoder->customDefInfo = &saved;
    if (field == QLatin1String("rate"))
        saved.SampleRate = setting;
    else if (field == QLatin1String("channels"))
        saved.Channels = setting;
    else if (field == QLatin1String("depth"))
        saved.BitDepth = setting;
    else if (field == QLatin1String("width"))
        saved.width = 0;
    else if (field == QLatin1String("fps 1/1"))
        saved.frameRate = FrameRate{1.0f, 1, 1};
    else if (field == QLatin1String("fps 25/0"))
        saved.frameRate = FrameRate{25.0f, 25, 0};
    else if (field == QLatin1String("fps 30/1"))
        saved.frameRate = FrameRate{30.0f, 30, 1};

    const QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QCOMPARE(info.m_autoFlags, quint32(flags));
    if (field == QLatin1String("rate"))
        QCOMPARE(int(info.m_sampleRate), expected);
    else if (field == QLatin1String("channels"))
        QCOMPARE(int(info.m_channels), expected);
    else if (field == QLatin1String("abitrate"))
        QCOMPARE(int(info.m_audioBitrate), expected);
    else if (field == QLatin1String("vbitrate"))
        QCOMPARE(int(info.m_videoBitrate), expected);
    else if (field == QLatin1String("depth"))
        QCOMPARE(int(info.m_bitDepth), expected);
    else if (field == QLatin1String("width")) {
        QCOMPARE(int(info.m_width), expected);
        // The height is the default 720 although saved holds 480, because the size is taken as a
        // whole.
        QCOMPARE(info.m_height, 720u);
    } else if (field.startsWith(QLatin1String("fps"))) {
        QCOMPARE(int(info.m_frameRateNum), expected);
        // In every frame rate row the record's denominator is 1.
        QCOMPARE(info.m_frameRateDen, 1u);
    } else if (field == QLatin1String("acodec"))
        QCOMPARE(info.m_audioEncoder, QStringLiteral("MP3 "));
    else if (field == QLatin1String("vcodec"))
        QCOMPARE(info.m_videoEncoder, QStringLiteral("H264"));
    // A size the settings hold is kept as a whole.
    if (field != QLatin1String("width") && (flags & 0x2))
        QCOMPARE(info.m_width, 640u);
}

// With saved edits and no automatic bits, each value comes from the edits alone, and 320 kbit/s
// becomes 320000 bit/s.
void tst_FormatChunkToFormatInfo::savedEditsAreTheSettings()
{
    Fixture f;
    QFECustomDefInfo saved;
    saved.ACode.setName(QStringLiteral("MP3 "));
    saved.ABitRate = 320;
    f.encoder->customDefInfo = &saved;
    const QXBFormatInfo info = FormatChunkToFormatInfo(&f.preset);
    QCOMPARE(info.m_audioBitrate, 320000u);
    // Not mixed with the defaults: what the saved edits leave at 0 stays 0.
    QCOMPARE(info.m_sampleRate, 0u);
    QCOMPARE(info.m_channels, 0u);
    QCOMPARE(info.m_videoEncoder, QString());
    QCOMPARE(info.m_encoderName, QStringLiteral("High Quality"));
}

// A custom preset's customInfo is the settings, and its sourceEncoder gives the defaults, format,
// suffix, edit model, lossless flag and allowed bits. Here sample rate and channels are allowed,
// and the custom asks for sample rate and bit depth; the AND leaves sample rate only. So the unset
// rate becomes the preset's 44100, and the set channel count 1 is kept.
void tst_FormatChunkToFormatInfo::customPresets()
{
    Fixture f;
    f.encoder->formatAuto = AutoSampleRate | AutoChannels;
    f.encoder->lossless = true;
    QFECostomEncoder custom;
    custom.setName(QStringLiteral("MP3 Custom"));
    custom.sourceEncoder = f.encoder;
    custom.customInfo.ACode.setName(QStringLiteral("MP3 "));
    custom.customInfo.ABitRate = 192;
    custom.customInfo.SampleRate = 0;
    custom.customInfo.Channels = 1;
    custom.customInfo.UseAutoFlags = AutoSampleRate | AutoBitDepth;
    QFEFormatChunk selected;
    selected.categorie = QStringLiteral("Custom");
    selected.mediaType = QStringLiteral("MP3");
    selected.encoder = QStringLiteral("MP3 Custom");
    selected.sourceChunk = &custom;

    QXBFormatInfo info = FormatChunkToFormatInfo(&selected);
    QCOMPARE(info.m_category, QStringLiteral("Custom"));
    QCOMPARE(info.m_encoderName, QStringLiteral("MP3 Custom"));
    QCOMPARE(info.m_audioBitrate, 192000u);
    QCOMPARE(info.m_channels, 1u);
    QCOMPARE(info.m_sampleRate, 44100u); // automatic, from the preset it was made from
    QCOMPARE(info.m_autoFlags, quint32(AutoSampleRate));
    QCOMPARE(info.m_formatName, QStringLiteral("mp3"));
    QCOMPARE(info.m_suffix, QStringLiteral("mp3"));
    QVERIFY(info.m_audioOnly);
    QVERIFY(info.m_lossless);

    // Made from a preset the catalogue no longer has: its own values only.
    custom.sourceEncoder = nullptr;
    // Without a source encoder there are no defaults, allowed bits, format, suffix or flags, but
    // the category still comes from the selection and the bit rate from customInfo.
    info = FormatChunkToFormatInfo(&selected);
    QCOMPARE(info.m_audioBitrate, 192000u);
    QCOMPARE(info.m_sampleRate, 0u);
    QCOMPARE(info.m_autoFlags, 0u);
    QVERIFY(info.m_formatName.isEmpty());
    QVERIFY(info.m_suffix.isEmpty());
    QVERIFY(!info.m_audioOnly && !info.m_lossless && !info.m_sameParamsAsSource && !info.m_sameFormatAsSource);
    QCOMPARE(info.m_category, QStringLiteral("Custom"));
}

// QTEST_GUILESS_MAIN builds only a core application, which is enough because no widgets are made
// here.
QTEST_GUILESS_MAIN(tst_FormatChunkToFormatInfo)
#include "tst_FormatChunkToFormatInfo.moc"
