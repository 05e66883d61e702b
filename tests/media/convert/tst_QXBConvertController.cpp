// The export job description on the codec library's recording double: every value of a
// media setting (source, output format, edit record) becomes output-parameter calls.
#include "DoubleLog.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QXBConvertController.h"
#include "media/records/QXBAudioTagInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"

#include <QImage>
#include <QtTest>

// These are registered so the data tables can carry item lists as columns.
Q_DECLARE_METATYPE(QList<AudioItemInfo>)
Q_DECLARE_METATYPE(QList<subltItemInfo>)

namespace {

// Starts and durations below are written as multiples of kSecond; for example, 10 * kSecond is the
// ten-second source length.
constexpr qint64 kSecond = 1000000;

// A 1920x1080, 25 fps source with video and audio (codecs 28 and 86018), ten seconds long. The
// crop and effect-layer figures below are derived from this frame size.
QXBSrcVideoInfo videoSource()
{
    QXBSrcVideoInfo src;
    src.m_formatName = "mov";
    src.m_suffix = "mp4";
    src.m_hasVideo = true;
    src.m_hasAudio = true;
    src.m_width = 1920;
    src.m_height = 1080;
    src.m_displayWidth = 1920;
    src.m_displayHeight = 1080;
    src.m_frameRateNum = 25;
    src.m_frameRateDen = 1;
    src.m_videoCodecId = 28;
    src.m_audioCodecId = 86018;
    src.m_channels = 2;
    src.m_sampleRate = 48000;
    src.m_duration = 10 * kSecond;
    return src;
}

// An audio-only source whose format and bit depth vary, so the APE tests can tell an APE source
// from a WAV one and pick the depth.
QXBSrcVideoInfo audioSource(const char* format = "wav", quint32 bitDepth = 16)
{
    QXBSrcVideoInfo src;
    src.m_formatName = format;
    src.m_hasAudio = true;
    src.m_audioCodecId = 65536;
    src.m_channels = 2;
    src.m_sampleRate = 44100;
    src.m_bitDepth = bitDepth;
    src.m_duration = 10 * kSecond;
    return src;
}

// An output format of its own, nothing taken from the source.
QXBFormatInfo format(const char* name, const char* video, const char* audio)
{
    QXBFormatInfo fmt;
    fmt.m_formatName = name;
    fmt.m_videoEncoder = video;
    fmt.m_audioEncoder = audio;
    // An empty video encoder key makes the format audio-only.
    fmt.m_audioOnly = QString(video).isEmpty();
    // Both same-as-source flags are off and there are no auto flags, so every output value comes
    // from this format: 1280x720 at 30 fps, a video bitrate of 2000000, and stereo at 44100 Hz
    // with an audio bitrate of 192000.
    fmt.m_sameFormatAsSource = false;
    fmt.m_sameParamsAsSource = false;
    fmt.m_autoFlags = 0;
    fmt.m_width = 1280;
    fmt.m_height = 720;
    fmt.m_frameRateNum = 30;
    fmt.m_frameRateDen = 1;
    fmt.m_videoBitrate = 2000000;
    fmt.m_channels = 2;
    fmt.m_sampleRate = 44100;
    fmt.m_audioBitrate = 192000;
    return fmt;
}

// One export of one clip: a media setting and the job over it, on a fresh double log.
struct Export
{
    // The double log is reset first, so Param_Create is the first logged call and its handle is
    // Param#1 in every expected list; calls() drops that first entry.
    Export(const QXBSrcVideoInfo& src, const QXBFormatInfo& fmt)
    {
        codrava_double::reset();
        setting.setSourceVideoFormat(src);
        setting.setOutputVideoFormat(fmt);
        job->setVEMediaSetting(&setting);
        param = Param_Create();
    }
    // The job is released in the body, and the setting member, declared first, is destroyed last,
    // so the setting outlives the job's release.
    ~Export() { job->release(); }

    // This is the edit record the job reads crop, audio, subtitle, watermark and effect values
    // from. Tests change it after construction, and configure attaches the setting again before
    // building the output.
    QBaseVEMediaInfo& rec() { return *setting.videoMediaInfo(false); }
    QBaseConverterInfo& info() { return *job->converterInfo(); }
    // Configures the output and returns every call made for it.
    QStringList configure()
    {
        // Either step failing yields the single entry "failed", so a comparison against an
        // expected list fails visibly instead of matching part of a log.
        if (!job->setVEMediaSetting(&setting) || !job->setOutputParamConfig(param))
            return {"failed"};
        return calls();
    }
    // The calls after Param_Create.
    static QStringList calls() { return callLog().mid(1); }

    QBaseVEMediaSetting setting;
    QXBConvertController* job = new QXBConvertController;
    CodecOutputParams param = nullptr;
};

// Matching the name plus "(" keeps one exact function, so a short name does not also catch a
// longer name that starts with it.
QStringList named(const QStringList& calls, const QString& prefix)
{
    QStringList out;
    for (const QString& call : calls) {
        if (call.startsWith(prefix + "("))
            out << call;
    }
    return out;
}

AudioItemInfo audioItem(int index, bool enabled)
{
    AudioItemInfo item;
    item.m_index = index;
    item.m_enabled = enabled;
    return item;
}

subltItemInfo subtitleItem(int index, bool inUse, int codecTag = 0x67337874 /* 'tx3g' */)
{
    subltItemInfo item;
    item.m_index = index;
    item.m_inUse = inUse;
    item.m_codecTag = codecTag;
    return item;
}

// A background-audio item that starts at 2 * kSecond with rate 100 and item value 70, the values
// the expected ParamAudioBg calls carry.
audioBgItemInfo backgroundItem(const QString& path, int volume, bool loop)
{
    audioBgItemInfo item;
    item.m_filePath = path;
    item.m_volume = volume;
    item.m_loop = loop;
    item.m_rate = 100;
    item.m_startTime = 2 * kSecond;
    item.m_itemValue = 70;
    return item;
}

} // namespace

class tst_QXBConvertController : public QObject
{
    Q_OBJECT

private slots:
    // Without a media setting, every step that needs one returns false and makes no library call;
    // the final log check finds nothing after Param_Create.
    void withoutSettingEveryConfigurationFails()
    {
        codrava_double::reset();
        CodecOutputParams param = Param_Create();
        auto* job = new QXBConvertController;
        QImage image(4, 4, QImage::Format_ARGB32);
        QVERIFY(!job->setVEMediaSetting(nullptr));
        QVERIFY(!job->setOutputParamConfig(param));
        QVERIFY(!job->setVideoBaseConfig(param));
        // A null image is refused, and so are null parameters.
        QVERIFY(!job->setQImageToConfig(param, nullptr));
        QVERIFY(!job->setQImageToConfig(nullptr, &image));
        QVERIFY(!job->setChapter(param));
        QCOMPARE(job->outFileFormat(), QString());
        QCOMPARE(job->frontPresetWatermakerCount(), 0);
        QCOMPARE(job->frontPresetAudioBgCount(), 0);
        QCOMPARE(job->WatermakerCount(), 0);
        job->converterInfo()->m_lossless = true;
        QVERIFY(job->isLesslossConverter()); // the info's own flag
        qint64 start = 5, duration = 7;
        // With no setting attached, splitConvertTime leaves start 5 and duration 7 as they were.
        job->splitConvertTime(start, duration);
        QCOMPARE(start, 5);
        QCOMPARE(duration, 7);
        QCOMPARE(Export::calls(), QStringList());
        job->release();
    }

    // A setting with an output format but no source makes setVEMediaSetting return false. The job
    // still takes the output side: audio codec 86017 for the "MP3 " key and container "mp3". The
    // configuration steps stay refused.
    void settingWithoutSourceFailsButIsKept()
    {
        codrava_double::reset();
        CodecOutputParams param = Param_Create();
        QBaseVEMediaSetting setting;
        setting.setOutputVideoFormat(format("mp3", "", "MP3 "));
        auto* job = new QXBConvertController;
        QVERIFY(!job->setVEMediaSetting(&setting));
        QCOMPARE(job->audioEncFormatID(), 86017);
        QCOMPARE(job->outFileFormat(), QString("mp3"));
        QVERIFY(!job->setOutputParamConfig(param));
        QVERIFY(!job->setVideoBaseConfig(param));
        QCOMPARE(Export::calls(), QStringList());
        job->release();
    }

    void settingFillsTheJob()
    {
        QXBSrcVideoInfo src = videoSource();
        // A disc source makes setVEMediaSetting set m_discSource in the job's info.
        src.m_isDisc = true;
        Export e(src, format("mkv", "H264", "AAC "));
        e.rec().m_path = "/in/movie.mp4";
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        QCOMPARE(e.info().m_srcPath, QString("/in/movie.mp4"));
        // The "mkv" format name is written to the info as container "matroska". The H264 and AAC
        // keys give codec ids 28 and 86018.
        QCOMPARE(e.info().m_formatName, QString("matroska"));
        QVERIFY(e.info().m_discSource);
        QCOMPARE(e.job->videoEncFormatID(), 28);
        QCOMPARE(e.job->audioEncFormatID(), 86018);
        // Four preset watermark slots come first. The text watermark uses slot 0 and the effect
        // layer slot 3 in the tests below, and the count sent to the library is 4.
        QCOMPARE(e.job->frontPresetWatermakerCount(), 4);
        QCOMPARE(e.job->WatermakerCount(), 4); // no overlay managers with this job
        // setChapter still returns false with a source and a format in place.
        QVERIFY(!e.job->setChapter(e.param));
    }

    void outFileFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sameAsSource");
        QTest::addColumn<QString>("container");
        // With sameFormatAsSource, the source's container "mov" is used and the name "mp3" is
        // ignored. Otherwise "mkv" becomes "matroska", "aac" becomes "adts", and "ipod" is kept.
        QTest::newRow("same as source") << "mp3" << true << "mov";
        QTest::newRow("mkv") << "mkv" << false << "matroska";
        QTest::newRow("aac") << "aac" << false << "adts";
        QTest::newRow("m4a") << "ipod" << false << "ipod";
    }
    void outFileFormat()
    {
        QFETCH(QString, name);
        QFETCH(bool, sameAsSource);
        QFETCH(QString, container);
        QXBFormatInfo fmt = format("", "", "AAC ");
        fmt.m_formatName = name;
        fmt.m_sameFormatAsSource = sameAsSource;
        Export e(videoSource(), fmt);
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        QCOMPARE(e.job->outFileFormat(), container);
    }

    void tagsInTheirOrder()
    {
        // Each tag text becomes a UTF-8 byte array; the title carries a non-ASCII letter so the
        // encoding shows in the bytes.
        Export e(audioSource(), format("mp3", "", "MP3 "));
        QXBAudioTagInfo tags;
        tags.m_title = QString::fromUtf8("T\xc3\xaftle");
        tags.m_artist = "Artist";
        tags.m_albumArtist = "Album Artist";
        tags.m_composer = "Composer";
        tags.m_album = "Album";
        tags.m_genre = "Rock";
        tags.m_track = "3/12";
        tags.m_year = "2024";
        tags.m_date = "2024-05-01";
        tags.m_grouping = "Grouping";
        tags.m_comment = "Comment";
        tags.m_disc = "1/2";
        tags.m_copyright = "(c)";
        tags.m_coverData = QByteArray("\x89PNG-bytes", 10);
        tags.m_coverLength = 10;
        QByteArray elsewhere("held elsewhere");
        // An external cover pointer set before the call is cleared by setVEAudioTagInfo, and the
        // cover bytes and length come from the tags.
        e.info().m_tagSetting.m_externalCover = &elsewhere;
        e.job->setVEAudioTagInfo(tags);
        const RN_MEDIA_COM::QAudioTagSetting& out = e.info().m_tagSetting;
        QCOMPARE(out.m_title, QByteArray("T\xc3\xaftle"));
        const QList<QByteArray> texts{out.m_artist, out.m_albumArtist, out.m_composer, out.m_album, out.m_genre,
            out.m_track, out.m_year, out.m_date, out.m_grouping, out.m_comment, out.m_disc, out.m_copyright};
        QCOMPARE(texts,
            QList<QByteArray>({"Artist", "Album Artist", "Composer", "Album", "Rock", "3/12", "2024", "2024-05-01",
                "Grouping", "Comment", "1/2", "(c)"}));
        QCOMPARE(out.m_coverLength, 10);
        QVERIFY(!out.m_externalCover);
        QCOMPARE(out.coverBytes(), tags.m_coverData);
    }

    // Streams copied: which audio and subtitle streams, and the subtitle codec.
    void losslessChoice_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<bool>("audioOnly");
        QTest::addColumn<QList<AudioItemInfo>>("audio");
        QTest::addColumn<QList<subltItemInfo>>("subtitles");
        QTest::addColumn<QStringList>("expected");

        // Audio items 0 and 2 are enabled, so stream 0 is selected and the mask is 5 (bit 0 | bit
        // 2). The first in-use subtitle, 3, is selected, and this mov row expects subtitle mask 0
        // and codec 94213.
        const QList<AudioItemInfo> zeroAndTwo{audioItem(0, true), audioItem(1, false), audioItem(2, true)};
        QTest::newRow("audio 0 and 2 into mov")
            << "mov" << false << zeroAndTwo << QList<subltItemInfo>{subtitleItem(3, true), subtitleItem(4, true)}
            << QStringList{"Param_SelectProgram(Param#1, 0)", "Param_SelectAudioStream(Param#1, 0)",
                   "Param_SetAudioStreamMask(Param#1, 5)", "Param_SetStreamString01(Param#1, \"\")",
                   "ParamSubtitle_SelectStream(Param#1, 3)", "Param_SetStreamString02(Param#1, \"\")",
                   "Param_SetSubtitleStreamMask(Param#1, 0)", "ParamSubtitle_SetCodec(Param#1, 94213)"};
        // Audio index -1 is skipped, leaving mask 2 (bit 1). Subtitle 2 is not in use, so 5 is
        // selected; the expected subtitle mask is 64 (bit 6 alone) with codec 94210.
        QTest::newRow("text subtitles into matroska")
            << "mkv" << false << QList<AudioItemInfo>{audioItem(1, true), audioItem(-1, true)}
            << QList<subltItemInfo>{subtitleItem(2, false), subtitleItem(5, true, 0x43432020), subtitleItem(6, true),
                   subtitleItem(-1, true)}
            << QStringList{"Param_SelectProgram(Param#1, 0)", "Param_SelectAudioStream(Param#1, 1)",
                   "Param_SetAudioStreamMask(Param#1, 2)", "Param_SetStreamString01(Param#1, \"\")",
                   "ParamSubtitle_SelectStream(Param#1, 5)", "Param_SetStreamString02(Param#1, \"\")",
                   "Param_SetSubtitleStreamMask(Param#1, 64)", "ParamSubtitle_SetCodec(Param#1, 94210)"};
        // An audio-only format adds Param_SetVideoCodec(-1). With no enabled audio and no
        // subtitle, both selections are -1, both masks are 0, and no subtitle codec call follows.
        QTest::newRow("audio-only, nothing chosen")
            << "mkv" << true << QList<AudioItemInfo>{audioItem(0, false)} << QList<subltItemInfo>{}
            << QStringList{"Param_SelectProgram(Param#1, 0)", "Param_SetVideoCodec(Param#1, -1)",
                   "Param_SelectAudioStream(Param#1, -1)", "Param_SetAudioStreamMask(Param#1, 0)",
                   "Param_SetStreamString01(Param#1, \"\")", "ParamSubtitle_SelectStream(Param#1, -1)",
                   "Param_SetStreamString02(Param#1, \"\")", "Param_SetSubtitleStreamMask(Param#1, 0)"};
        // Bits wrap at 64: index 70 gives 70 - 64 = 6, so the mask is 1 << 6 = 64.
        QTest::newRow("stream index 70 takes bit 6")
            << "mkv" << false << QList<AudioItemInfo>{audioItem(70, true)} << QList<subltItemInfo>{}
            << QStringList{"Param_SelectProgram(Param#1, 0)", "Param_SelectAudioStream(Param#1, 70)",
                   "Param_SetAudioStreamMask(Param#1, 64)", "Param_SetStreamString01(Param#1, \"\")",
                   "ParamSubtitle_SelectStream(Param#1, -1)", "Param_SetStreamString02(Param#1, \"\")",
                   "Param_SetSubtitleStreamMask(Param#1, 0)"};
    }
    void losslessChoice()
    {
        QFETCH(QString, container);
        QFETCH(bool, audioOnly);
        QFETCH(QList<AudioItemInfo>, audio);
        QFETCH(QList<subltItemInfo>, subtitles);
        QFETCH(QStringList, expected);
        QXBFormatInfo fmt = format("", "H264", "AAC ");
        fmt.m_formatName = container;
        // m_lossless on the format turns the job into a stream copy, which isLesslossConverter
        // confirms before configuring.
        fmt.m_lossless = true;
        fmt.m_audioOnly = audioOnly;
        Export e(videoSource(), fmt);
        e.rec().m_audioInfo.m_audioItems = audio;
        e.rec().m_subtitleInfo.m_items = subtitles;
        QVERIFY(e.job->isLesslossConverter());
        QCOMPARE(e.configure(), expected);

        // Called directly, getAudioLossless succeeds on the record's audio info and returns false
        // for a null pointer; getSubltLossless also returns false for null.
        int first = -7;
        quint64 mask = 99;
        QVERIFY(e.job->getAudioLossless(&e.rec().m_audioInfo, first, mask));
        QVERIFY(!e.job->getAudioLossless(nullptr, first, mask));
        subltItemInfo item;
        QVERIFY(!e.job->getSubltLossless(nullptr, item, mask));
    }

    // A lossless APE export into APE is re-encoded with the PCM codec of the source's depth.
    void apeIntoApe_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<quint32>("depth");
        QTest::addColumn<bool>("apeToApe");
        QTest::addColumn<QStringList>("audioCalls");
        // Depth 0 is treated as 16, giving the same codec 65536 and sample format 1 as a 16-bit
        // source.
        QTest::newRow("depth unknown counts as 16") << "ape" << 0u << true
                                                    << QStringList{"Param_SetAudioCodec(Param#1, 65536)",
                                                           "Param_SetSampleFormat(Param#1, 1)"};
        QTest::newRow("24-bit") << "ape" << 24u << true
                                << QStringList{"Param_SetAudioCodec(Param#1, 65548)",
                                       "Param_SetSampleFormat(Param#1, 2)"};
        // At 20 bits only the sample format changes to 2, with no codec call.
        QTest::newRow("20-bit sets no codec") << "ape" << 20u << true
                                              << QStringList{"Param_SetSampleFormat(Param#1, 2)"};
        // A WAV source into APE is not APE-to-APE, so it stays a lossless copy with the
        // stream-mask calls.
        QTest::newRow("a WAV source is copied") << "wav" << 16u << false << QStringList{};
    }
    void apeIntoApe()
    {
        QFETCH(QString, source);
        QFETCH(quint32, depth);
        QFETCH(bool, apeToApe);
        QFETCH(QStringList, audioCalls);
        QXBFormatInfo fmt = format("ape", "", "APE ");
        fmt.m_lossless = true;
        Export e(audioSource(source.toUtf8().constData(), depth), fmt);
        // The two answers are opposite here: an APE source turns the lossless APE format into a
        // re-encode.
        QCOMPARE(e.job->isAPEFileToAPEConvert(), apeToApe);
        QCOMPARE(e.job->isLesslossConverter(), !apeToApe);
        const QStringList calls = e.configure();
        // For a copy, only the mask call is checked; losslessChoice covers the rest of such a
        // list.
        if (!apeToApe) {
            QVERIFY(calls.contains("Param_SetAudioStreamMask(Param#1, 0)"));
            return;
        }
        // Audio stream, no subtitle, the PCM codec: nothing else.
        QCOMPARE(calls, QStringList({"Param_SelectProgram(Param#1, 0)", "Param_SelectAudioStream(Param#1, 0)"}) + audioCalls);
    }

    void audioAndSubtitleChoice_data()
    {
        QTest::addColumn<int>("audioSelected");
        QTest::addColumn<int>("subtitleSelected");
        QTest::addColumn<QStringList>("expected");
        // An index of -1, or one past the item lists, falls back to audio stream 0 and sends no
        // subtitle call.
        QTest::newRow("nothing chosen") << -1 << -1 << QStringList{"Param_SelectAudioStream(Param#1, 0)"};
        QTest::newRow("out of range") << 9 << 9 << QStringList{"Param_SelectAudioStream(Param#1, 0)"};
        // Audio item 0 has index -1, so it goes out as an added file through Param_SetValue03
        // instead of a stream selection; subtitle item 0 is stream 2.
        QTest::newRow("an added audio file, a stream subtitle")
            << 0 << 0 << QStringList{"Param_SetValue03(Param#1, 3, -1, 0, 0)", "ParamSubtitle_SelectStream(Param#1, 2)"};
        // Audio item 1 is stream 4. Subtitle item 1 is marked external, which turns burn-in on.
        QTest::newRow("a stream, an external subtitle")
            << 1 << 1 << QStringList{"Param_SelectAudioStream(Param#1, 4)", "ParamSubtitle_SetBurnIn(Param#1, 1)"};
        // Subtitle item 2 has a file path, which ParamSubtitle_SetFile receives.
        QTest::newRow("a subtitle file")
            << 1 << 2 << QStringList{"Param_SelectAudioStream(Param#1, 4)", "ParamSubtitle_SetFile(Param#1, \"/in/sub.srt\")"};
        // Subtitle item 3 has no stream, no file and no external flag, so no subtitle call
        // follows.
        QTest::newRow("a subtitle without stream") << 1 << 3 << QStringList{"Param_SelectAudioStream(Param#1, 4)"};
    }
    void audioAndSubtitleChoice()
    {
        QFETCH(int, audioSelected);
        QFETCH(int, subtitleSelected);
        QFETCH(QStringList, expected);
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVEAudioInfo& audio = e.rec().m_audioInfo;
        audio.m_audioItems = {audioItem(-1, true), audioItem(4, true)};
        audio.m_selectedIndex = audioSelected;
        QVESubtitleInfo& subtitles = e.rec().m_subtitleInfo;
        subltItemInfo external = subtitleItem(-1, true);
        external.m_external = true;
        subltItemInfo file = subtitleItem(-1, true);
        file.m_filePath = "/in/sub.srt";
        subtitles.m_items = {subtitleItem(2, true), external, file, subtitleItem(-1, true)};
        subtitles.m_selectedIndex = subtitleSelected;
        const QStringList calls = e.configure();
        // The first call is skipped and the selection calls follow it. The call right after them
        // must begin the base values, so nothing extra sits in between.
        QCOMPARE(calls.mid(1, expected.size()), expected);
        QVERIFY(calls.at(1 + expected.size()).startsWith("Param_SetVideoEncoderOption(")); // then the base values
    }

    void videoBase()
    {
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVEAudioInfo& audio = e.rec().m_audioInfo;
        // Volume 80, rate 110 and denoise 3 are passed on. 12345678901 exceeds 32 bits and must
        // arrive whole through ParamMain_SetAudioValue02.
        audio.m_volume = 80;
        audio.m_rate = 110;
        audio.m_denoise = 3;
        audio.m_audioValue2 = 12345678901LL;
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        // The H264 key gives encoder option 2 and profile 66 before the shared values. Size, frame
        // rate and bitrates are the format's 1280x720 at 30, not the source's 1920x1080 at 25.
        // Denoise goes out as an on flag 1 with level 3.
        QVERIFY(e.job->setVideoBaseConfig(e.param));
        QCOMPARE(Export::calls(),
            QStringList({"Param_SetVideoEncoderOption(Param#1, 2)", "Param_SetVideoProfile(Param#1, 66)",
                "Param_SetValue01(Param#1, 1)", "Param_SetValue02(Param#1, 1)",
                "Param_SetAudioEncoder(Param#1, \"aac\")", "Param_SetVideoCodec(Param#1, 28)",
                "Param_SetAudioCodec(Param#1, 86018)", "Param_SetVideoSize(Param#1, 1280, 720)",
                "Param_SetFrameRate(Param#1, 30, 1)", "Param_SetVideoBitrate(Param#1, 2000000)",
                "Param_SetChannels(Param#1, 2)", "Param_SetSampleRate(Param#1, 44100)",
                "Param_SetAudioBitrate(Param#1, 192000)", "Param_SetVolume(Param#1, 80)",
                "ParamMain_SetRate(Param#1, 110)", "ParamMain_SetDenoise(Param#1, 1, 3)",
                "ParamMain_SetAudioValue02(Param#1, 12345678901)", "ParamMain_SetAudioValue04(Param#1, 1)"}));
    }

    void qualityWinsOverBitRates()
    {
        QXBFormatInfo fmt = format("mp4", "H264", "AAC ");
        // A quality of 60 replaces both bitrates: each quality call carries 60, and no bitrate
        // call is made.
        fmt.m_quality = 60;
        Export e(videoSource(), fmt);
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        QVERIFY(e.job->setVideoBaseConfig(e.param));
        const QStringList calls = Export::calls();
        QCOMPARE(named(calls, "Param_SetVideoQuality"), QStringList{"Param_SetVideoQuality(Param#1, 60)"});
        QCOMPARE(named(calls, "Param_SetAudioQuality"), QStringList{"Param_SetAudioQuality(Param#1, 60)"});
        QVERIFY(named(calls, "Param_SetVideoBitrate").isEmpty());
        QVERIFY(named(calls, "Param_SetAudioBitrate").isEmpty());
    }

    void videoEncoders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // Only H.264 and H.265 set encoder option 2. The ProRes keys set just a profile (0 to 4),
        // and XVID sets neither.
        QTest::newRow("H.264") << "H264" << QStringList{"Param_SetVideoEncoderOption(Param#1, 2)", "Param_SetVideoProfile(Param#1, 66)"};
        QTest::newRow("H.265") << "H265" << QStringList{"Param_SetVideoEncoderOption(Param#1, 2)", "Param_SetVideoProfile(Param#1, 1)"};
        QTest::newRow("ProRes 422") << "PR42" << QStringList{"Param_SetVideoProfile(Param#1, 2)"};
        QTest::newRow("ProRes 4444") << "PR44" << QStringList{"Param_SetVideoProfile(Param#1, 4)"};
        QTest::newRow("ProRes LT") << "PRLT" << QStringList{"Param_SetVideoProfile(Param#1, 1)"};
        QTest::newRow("ProRes HQ") << "PRHQ" << QStringList{"Param_SetVideoProfile(Param#1, 3)"};
        QTest::newRow("ProRes Proxy") << "PRPX" << QStringList{"Param_SetVideoProfile(Param#1, 0)"};
        QTest::newRow("MPEG-4 sets no profile") << "XVID" << QStringList{};
    }
    void videoEncoders()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        Export e(videoSource(), format("mov", key.toLatin1().constData(), "AAC "));
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        QVERIFY(e.job->setVideoBaseConfig(e.param));
        const QStringList calls = Export::calls();
        // The encoder-specific calls are those before Param_SetValue01, which begins the shared
        // base values.
        QCOMPARE(calls.mid(0, calls.indexOf("Param_SetValue01(Param#1, 1)")), expected);
    }

    // A PCM output follows the bit depth; other codecs keep theirs.
    void audioDepth_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<quint32>("depth");
        QTest::addColumn<QStringList>("expected");
        const QString pcm = "Param_SetAudioCodec(Param#1, 65536)";
        // The first codec call comes from the PL16 key, and a second adjusts it to the depth. At 8
        // bits that is 65541 with sample format 1; at 24 bits 65548 and at 32 bits 65544, both
        // with sample format 2.
        QTest::newRow("PCM 8") << "PL16" << 8u << QStringList{pcm, "Param_SetAudioCodec(Param#1, 65541)", "Param_SetSampleFormat(Param#1, 1)"};
        QTest::newRow("PCM 16") << "PL16" << 16u << QStringList{pcm, pcm, "Param_SetSampleFormat(Param#1, 1)"};
        QTest::newRow("PCM 24") << "PL16" << 24u << QStringList{pcm, "Param_SetAudioCodec(Param#1, 65548)", "Param_SetSampleFormat(Param#1, 2)"};
        QTest::newRow("PCM 32") << "PL16" << 32u << QStringList{pcm, "Param_SetAudioCodec(Param#1, 65544)", "Param_SetSampleFormat(Param#1, 2)"};
        // At 20 bits the key's codec is kept and only the sample format rises to 2; depth 0 adds
        // no call at all.
        QTest::newRow("PCM 20 keeps 16-bit") << "PL16" << 20u << QStringList{pcm, "Param_SetSampleFormat(Param#1, 2)"};
        QTest::newRow("PCM without depth") << "PL16" << 0u << QStringList{pcm};
        // FLAC at 24 bits makes a single codec call, 86028, followed by sample format 2.
        QTest::newRow("FLAC 24") << "FLAC" << 24u << QStringList{"Param_SetAudioCodec(Param#1, 86028)", "Param_SetSampleFormat(Param#1, 2)"};
    }
    void audioDepth()
    {
        QFETCH(QString, key);
        QFETCH(quint32, depth);
        QFETCH(QStringList, expected);
        QXBFormatInfo fmt = format("wav", "", key.toLatin1().constData());
        fmt.m_bitDepth = depth;
        Export e(audioSource(), fmt);
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        QVERIFY(e.job->setVideoBaseConfig(e.param));
        const QStringList calls = Export::calls();
        QStringList audioCalls = named(calls, "Param_SetAudioCodec") + named(calls, "Param_SetSampleFormat");
        QCOMPARE(audioCalls, expected);
        // The audio-only format also sends video codec -1.
        QVERIFY(calls.contains("Param_SetVideoCodec(Param#1, -1)"));
    }

    void flipAndRotation_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("flip");
        QTest::addColumn<int>("sent");
        // The expected flip is 1 when exactly one of the two flips is set. A vertical flip also
        // adds 180 degrees, and the sum wraps into 0..359: 90 + 180 = 270, -90 → 270, 450 + 180 =
        // 630 → 270, and -450 + 180 = -270 → 90.
        QTest::newRow("vertical flip, 90") << false << true << 90 << 1 << 270;
        QTest::newRow("-90") << false << false << -90 << 0 << 270;
        QTest::newRow("horizontal flip") << true << false << 0 << 1 << 0;
        QTest::newRow("both flips, 450") << true << true << 450 << 0 << 270;
        QTest::newRow("vertical flip, -450") << false << true << -450 << 1 << 90;
    }
    void flipAndRotation()
    {
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(int, rotation);
        QFETCH(int, flip);
        QFETCH(int, sent);
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVECropInfo& crop = e.rec().m_cropInfo;
        crop.m_flipHorizontal = horizontal;
        crop.m_flipVertical = vertical;
        crop.m_rotation = rotation;
        const QStringList calls = e.configure();
        QCOMPARE(named(calls, "Param_SetFlip"), QStringList{QString("Param_SetFlip(Param#1, %1)").arg(flip)});
        QCOMPARE(named(calls, "Param_SetRotation"), QStringList{QString("Param_SetRotation(Param#1, %1)").arg(sent)});
    }

    void cropAndAspect_data()
    {
        QTest::addColumn<int>("fitMode");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QStringList>("expected");
        // Fit 0 sends the source size times 1000 (1920x1080 → 1920000x1080000) and aspect mode 1
        // with value 23072768.
        QTest::newRow("fit 0: aspect value")
            << 0 << false
            << QStringList{"Param_SetCropRect(Param#1, 0, 0, 1, 1)", "Param_SetCropSize(Param#1, 1920000, 1080000)",
                   "Param_SetAspectMode(Param#1, 1, 23072768)"};
        // Fit 1 sends the output size 1280x720 with aspect mode 0 and value -1; fit 2 sends the
        // same size with value 0.
        QTest::newRow("fit 1: preview size")
            << 1 << false
            << QStringList{"Param_SetCropRect(Param#1, 0, 0, 1, 1)", "Param_SetCropSize(Param#1, 1280, 720)",
                   "Param_SetAspectMode(Param#1, 0, -1)"};
        QTest::newRow("fit 2: crop narrowed to the frame")
            << 2 << false
            << QStringList{"Param_SetCropRect(Param#1, 0, 0, 1, 1)", "Param_SetCropSize(Param#1, 1280, 720)",
                   "Param_SetAspectMode(Param#1, 0, 0)"};
        // Any other fit mode sends a 0x0 crop size and no aspect call.
        QTest::newRow("unknown fit: no size, no aspect")
            << 7 << false << QStringList{"Param_SetCropRect(Param#1, 0, 0, 1, 1)", "Param_SetCropSize(Param#1, 0, 0)"};
        // A fixed crop sends its own fractional rectangle and its 640x360 size in place of the
        // full 0, 0, 1, 1 frame.
        QTest::newRow("fixed crop")
            << 1 << true
            << QStringList{"Param_SetCropRect(Param#1, 0.1, 0.2, 0.5, 0.25)", "Param_SetCropSize(Param#1, 640, 360)",
                   "Param_SetAspectMode(Param#1, 0, -1)"};
    }
    void cropAndAspect()
    {
        QFETCH(int, fitMode);
        QFETCH(bool, fixed);
        QFETCH(QStringList, expected);
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVECropInfo& crop = e.rec().m_cropInfo;
        crop.m_fitMode = fitMode;
        crop.m_useFixedCrop = fixed;
        crop.m_fixedLeft = 0.1;
        crop.m_fixedTop = 0.2;
        crop.m_fixedWidth = 0.5;
        crop.m_fixedHeight = 0.25;
        crop.m_fixedCropWidth = 640;
        crop.m_fixedCropHeight = 360;
        const QStringList calls = e.configure();
        QCOMPARE(named(calls, "Param_SetCropRect") + named(calls, "Param_SetCropSize")
                + named(calls, "Param_SetAspectMode"),
            expected);
    }

    // The effect layer's picture lies over the picture as the output shows it: a 16:9
    // source in a square frame is letterboxed.
    void effectLayerPicture()
    {
        // In a 1080x1080 output, the 16:9 source fills 1080 * 9/16 / 1080 = 0.5625 of the height,
        // leaving (1 - 0.5625) / 2 = 0.21875 above. The layer's picture takes that band's position
        // and size.
        QXBFormatInfo fmt = format("mp4", "H264", "AAC ");
        fmt.m_width = 1080;
        fmt.m_height = 1080;
        Export e(videoSource(), fmt);
        QVEBaseFilterEffect& effect = e.rec().m_effectInfo.m_filterEffect;
        effect.m_overlayImage.m_imagePath = "/in/frame.png";
        // The 1000x500 picture (2:1) is wider than the 16:9 band, so its sides are cropped. (16/9)
        // / 2 = 0.888889 of the width is kept, starting at (1 - 0.888889) / 2 = 0.0555556.
        effect.m_overlayImage.m_pictureWidth = 1000;
        effect.m_overlayImage.m_pictureHeight = 500;
        effect.m_layerParam.m_brightness = 50; // 250: offset 127
        effect.m_layerParam.m_colorBalance1 = 3;
        effect.m_layerParam.m_colorBalance2 = -4;
        const QStringList calls = e.configure();
        // Slot 3 is the effect layer. The 19 calls from there cover the picture, its crop, the
        // colour values and the colour balance.
        const int from = calls.indexOf("ParamWatermark_SelectIndex(Param#1, 3)");
        QVERIFY(from > 0);
        QCOMPARE(calls.mid(from, 19),
            QStringList({"ParamWatermark_SelectIndex(Param#1, 3)", "ParamWatermark_SetSourceFile(Param#1, \"/in/frame.png\")",
                "ParamWatermark_SetPosition(Param#1, 0, 0.21875)", "ParamWatermark_SetSize(Param#1, 1, 0.5625)",
                "ParamWatermark_SetEnable(Param#1, 0)", "ParamWatermark_SetCropRect(Param#1, 0.0555556, 0, 0.888889, 1)",
                "ParamWatermark_SetMixMode(Param#1, 1)", "ParamWatermark_SetLoop(Param#1, 2)",
                "ParamWatermark_SetEnable(Param#1, 1)", "ParamWatermark_SetCropRect(Param#1, 0, 0.21875, 1, 0.5625)",
                "ParamEffect_SelectArea(Param#1, 3)", "ParamWatermark_SetSaturation(Param#1, 100)",
                "ParamWatermark_SetContrast(Param#1, 100)", "ParamWatermark_SetHue(Param#1, 0)",
                "ParamWatermark_SetBrightness(Param#1, 127)", "ParamEffect_SelectArea(Param#1, 3)",
                "ParamWatermark_SetBrightness(Param#1, 127)", "ParamWatermark_SetColorBalance(Param#1, 3, -4)",
                "ParamEffect_SelectArea(Param#1, 3)"}));
    }

    void effectLayerWithoutPicture()
    {
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        // With fit mode 1 and no picture, the layer gets a null source file, mix mode 0, loop 0
        // and a full-frame crop.
        e.rec().m_cropInfo.m_fitMode = 1;
        e.rec().m_effectInfo.m_filterEffect.m_layerParam.m_lumaOffset = -40; // kept at brightness 0
        const QStringList calls = e.configure();
        const int from = calls.indexOf("ParamWatermark_SelectIndex(Param#1, 3)");
        QCOMPARE(calls.mid(from, 7),
            QStringList({"ParamWatermark_SelectIndex(Param#1, 3)", "ParamWatermark_SetEnable(Param#1, 0)",
                "ParamWatermark_SetSourceFile(Param#1, null)", "ParamWatermark_SetMixMode(Param#1, 0)",
                "ParamWatermark_SetLoop(Param#1, 0)", "ParamWatermark_SetEnable(Param#1, 1)",
                "ParamWatermark_SetCropRect(Param#1, 0, 0, 1, 1)"}));
        // The luma offset -40 is what the first brightness call carries.
        QCOMPARE(named(calls, "ParamWatermark_SetBrightness").first(), QString("ParamWatermark_SetBrightness(Param#1, -40)"));
        // The watermark count sent is the four preset slots.
        QCOMPARE(named(calls, "ParamWatermark_SetCount"), QStringList{"ParamWatermark_SetCount(Param#1, 4)"});
    }

    // The effect layer's image filter comes from the plug-ins; its buffer goes back when
    // the job ends, and a job configured again does not keep two.
    void effectLayerFilter()
    {
        // The filter library's own count of live parameter buffers is read through
        // GetProcessAddress, so the test can check that the job owns and returns its buffer.
        RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
        plugins->setBaseFolder(qEnvironmentVariable("SONAVEX_BUNDLE_DIR"));
        QVERIFY(plugins->Init());
        using LiveBuffers = int (*)();
        auto live = reinterpret_cast<LiveBuffers>(plugins->GetProcessAddress("ImageFilter", "ImageFilter_LiveParamBuffers"));
        QVERIFY(live);
        // Counts are compared with the value taken before the job, not with zero.
        const int before = live();
        {
            Export e(videoSource(), format("mp4", "H264", "AAC "));
            e.rec().m_effectInfo.m_filterEffect.m_layerParam.m_filterName = "Zoom Blur";
            e.rec().m_effectInfo.m_filterEffect.m_layerParam.m_filterStrength = 42.9;
            // A known filter name installs exactly one filter item, with a buffer pointer, right
            // after selecting area 3, and leaves one more live buffer.
            QStringList calls = e.configure();
            const QStringList installs = named(calls, "ParamEffect_InstallFilterItem");
            QCOMPARE(installs.size(), 1);
            QVERIFY(installs.first().startsWith("ParamEffect_InstallFilterItem(Param#1, \"Zoom Blur\", ptr, "));
            QCOMPARE(calls.at(calls.indexOf(installs.first()) - 1), QString("ParamEffect_SelectArea(Param#1, 3)"));
            QCOMPARE(live(), before + 1);
            // Configuring again replaces the buffer instead of adding one, so the count stays at
            // before + 1.
            QVERIFY(e.job->setOutputParamConfig(e.param));
            QCOMPARE(live(), before + 1);
        }
        // Leaving the scope releases the job, and the count returns to its starting value.
        QCOMPARE(live(), before);

        Export unknown(videoSource(), format("mp4", "H264", "AAC "));
        unknown.rec().m_effectInfo.m_filterEffect.m_layerParam.m_filterName = "No Such Filter";
        // An unknown filter name installs nothing.
        QVERIFY(named(unknown.configure(), "ParamEffect_InstallFilterItem").isEmpty());

        Export none(videoSource(), format("mp4", "H264", "AAC "));
        // With no filter name, the install call is still made, with a null name, a null buffer and
        // 0.
        QCOMPARE(named(none.configure(), "ParamEffect_InstallFilterItem"),
            QStringList{"ParamEffect_InstallFilterItem(Param#1, null, null, 0)"});
        // Uninit and an empty folder put the shared manager back as it was before the test.
        plugins->UnInit();
        plugins->setBaseFolder(QString());
    }

    void subtitleStyle_data()
    {
        QTest::addColumn<int>("backOpacity");
        QTest::addColumn<QStringList>("box");
        QTest::newRow("with a box")
            << 50 << QStringList{"ParamSubtitle_SetValue07(Param#1, 1)", QString("ParamSubtitle_SetValue06(Param#1, %1)").arg((127u << 24) | 0x112233u)};
        QTest::newRow("without a box")
            << 0 << QStringList{"ParamSubtitle_SetValue07(Param#1, 0)", QString("ParamSubtitle_SetValue06(Param#1, %1)").arg(0xFF445566u)};
    }
    void subtitleStyle()
    {
        QFETCH(int, backOpacity);
        QFETCH(QStringList, box);
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVESubtitleInfo& style = e.rec().m_subtitleInfo;
        style.m_opacity = 50;
        style.m_textColor = 0xFF0000FF;
        style.m_fontName = "@Gothic";
        style.m_fontSize = 24;
        style.m_bold = true;
        style.m_strikeOut = true;
        style.m_backOpacity = backOpacity;
        style.m_backColor = 0xAA112233;
        style.m_color = 0xFF445566;
        style.m_offset = 12;
        style.m_alignment = 2;
        style.m_margin1 = 0.25;
        style.m_margin2 = 0.05;
        style.m_subtitleValue = 1500;
        const QStringList calls = e.configure();
        // Opacity 50 becomes alpha 127. The text colour 0xFF0000FF goes out as the decimal
        // 4278190335, and the font name keeps its leading @.
        const int from = calls.indexOf("ParamSubtitle_SetAlpha(Param#1, 127)");
        QVERIFY(from > 0);
        QCOMPARE(calls.mid(from, 15),
            QStringList({"ParamSubtitle_SetAlpha(Param#1, 127)", "ParamSubtitle_SetValue04(Param#1, 4278190335)",
                "ParamSubtitle_SetFontName(Param#1, \"@Gothic\")", "ParamSubtitle_SetFontSize(Param#1, 24)",
                "ParamSubtitle_SetBold(Param#1, 1)", "ParamSubtitle_SetItalic(Param#1, 0)",
                "ParamSubtitle_SetUnderline(Param#1, 0)", "ParamSubtitle_SetStrikeout(Param#1, 1)"})
                + box
                + QStringList({"ParamSubtitle_SetValue09(Param#1, 12)", "ParamSubtitle_SetValue03(Param#1, 2)",
                    "ParamSubtitle_SetValue12(Param#1, 0.25)", "ParamSubtitle_SetValue13(Param#1, 0.05)",
                    "ParamSubtitle_SetValue02(Param#1, 1500)"}));
    }

    void pictureAndTextWatermark()
    {
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        QVETextWatermarkInfo& text = e.rec().m_watermarkInfo.m_textWatermark;
        text.m_text = QString::fromUtf8("Mark \xc3\xa9");
        text.m_opacity = 50;
        text.m_fontFamily = "@Font";
        text.m_posX = 0.5;
        text.m_posY = 0.25;
        text.m_angle = 30;
        // The scale is truncated to whole numbers (150.9 → 150, 80.2 → 80). Unlike the subtitle
        // font, this font family loses its leading @. Opacity 50 gives text alpha 127, while the
        // slot's own alpha stays 255.
        text.m_scaleX = 150.9;
        text.m_scaleY = 80.2;
        text.m_textColor = 0xFF00FF00;
        text.m_fontSize = 40;
        text.m_italic = true;
        text.m_outlineColor = 0xFF000000;
        text.m_outlineSize = 2;
        const QStringList calls = e.configure();
        // Slot 0 holds the text watermark: no source file, zero position and size, then the text
        // values.
        const int from = calls.indexOf("ParamWatermark_SelectIndex(Param#1, 0)");
        QVERIFY(from > 0);
        QCOMPARE(calls.mid(from, 19),
            QStringList({"ParamWatermark_SelectIndex(Param#1, 0)", "ParamWatermark_SetSourceFile(Param#1, null)",
                "ParamWatermark_SetAlpha(Param#1, 255)", "ParamWatermark_SetPosition(Param#1, 0, 0)",
                "ParamWatermark_SetSize(Param#1, 0, 0)", "ParamText_SetText(Param#1, \"Mark \xc3\xa9\")",
                "ParamText_SetAlpha(Param#1, 127)", "ParamText_SetFontName(Param#1, \"Font\")",
                "ParamText_SetPosition(Param#1, 0.5, 0.25)", "ParamText_SetAngle(Param#1, 30)",
                "ParamText_SetScale(Param#1, 150, 80)", "ParamText_SetColor(Param#1, 4278255360)",
                "ParamText_SetSize(Param#1, 40)", "ParamText_SetBold(Param#1, 0)", "ParamText_SetItalic(Param#1, 1)",
                "ParamText_SetUnderline(Param#1, 0)", "ParamText_SetStrikeout(Param#1, 0)",
                "ParamText_SetOutlineColor(Param#1, 4278190080)", "ParamText_SetOutlineSize(Param#1, 2)"}));
    }

    void pictureHandedAsOneFrameTrack()
    {
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        // A 4x2 ARGB32 image has 4 * 4 = 16 bytes per line, the stride SetPlane receives. The
        // frame is pushed into a one-frame track with the image, then again with a null plane, and
        // released. The track goes to the parameters before its own release, and the picture
        // covers the whole frame and is appended.
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(e.job->setQImageToConfig(e.param, &image));
        QCOMPARE(Export::calls(),
            QStringList({"MediaFrame_Create()", "MediaFrame_SetTime(MediaFrame#1, 0)",
                "MediaFrame_SetSize(MediaFrame#1, 4, 2)", "MediaFrame_SetPixelFormat(MediaFrame#1, 30)",
                "MediaFrame_SetPlane(MediaFrame#1, 0, ptr, 16)", "Track_Create(1)",
                "Track_SetCodecTag(Track#1, 1297237590)", "Track_SetVideoSize(Track#1, 4, 2)",
                "Track_SetFormat(Track#1, 30)", "Track_PushFrame(Track#1, MediaFrame#1)",
                "MediaFrame_SetPlane(MediaFrame#1, 0, null, 0)", "Track_PushFrame(Track#1, MediaFrame#1)",
                "MediaFrame_Release(MediaFrame#1)", "ParamWatermark_SetSourceTrack(Param#1, Track#1)",
                "Track_Release(Track#1)", "ParamWatermark_SetPosition(Param#1, 0, 0)",
                "ParamWatermark_SetSize(Param#1, 1, 1)", "ParamWatermark_SetAppend(Param#1, 1)"}));
    }

    // Background audio and the speed: a stored speed of 0 is normal speed (100).
    void backgroundAudioAndSpeed_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("sentSpeed");
        QTest::addColumn<QStringList>("volumes");
        // Speed 0 is sent as 100. At 200, each background volume is doubled (80 → 160, 150 → 300),
        // and the speed reaches both ParamMain calls.
        QTest::newRow("speed 0") << 0 << 100 << QStringList{"80", "150"};
        QTest::newRow("speed 100") << 100 << 100 << QStringList{"80", "150"};
        QTest::newRow("speed 200") << 200 << 200 << QStringList{"160", "300"};
    }
    void backgroundAudioAndSpeed()
    {
        QFETCH(int, speed);
        QFETCH(int, sentSpeed);
        QFETCH(QStringList, volumes);
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        e.rec().m_speedInfo.m_speed = speed;
        audioBgItemInfo first = backgroundItem("/in/bed.mp3", 80, true);
        first.m_denoise = 2;
        // The first item loops (SetLoop 2) and sends denoise as on with level 2; the second
        // neither loops (0) nor denoises (0, 0). Both time ranges carry the start 2 * kSecond and
        // a length of 0.
        e.rec().m_audioInfo.m_bgItems = {first, backgroundItem("/in/voice.wav", 150, false)};
        const QStringList calls = e.configure();
        const int from = calls.indexOf("ParamAudioBg_SetCount(Param#1, 2)");
        QVERIFY(from > 0);
        QCOMPARE(calls.mid(from),
            QStringList({"ParamAudioBg_SetCount(Param#1, 2)", "ParamAudioBg_SelectIndex(Param#1, 0)",
                "ParamAudioBg_SetSourceFile(Param#1, \"/in/bed.mp3\")", "ParamAudioBg_SetEnable(Param#1, 1)",
                "ParamAudioBg_SetLoop(Param#1, 2)", "ParamAudioBg_SetTimeRange(Param#1, 2000000, 0)",
                "ParamAudioBg_SetValue02(Param#1, 70)", "ParamAudioBg_SetDenoise(Param#1, 1, 2)",
                "ParamAudioBg_SetRate(Param#1, 100)", "ParamAudioBg_SetVolume(Param#1, " + volumes.at(0) + ")",
                "ParamAudioBg_SelectIndex(Param#1, 1)", "ParamAudioBg_SetSourceFile(Param#1, \"/in/voice.wav\")",
                "ParamAudioBg_SetEnable(Param#1, 1)", "ParamAudioBg_SetLoop(Param#1, 0)",
                "ParamAudioBg_SetTimeRange(Param#1, 2000000, 0)", "ParamAudioBg_SetValue02(Param#1, 70)",
                "ParamAudioBg_SetDenoise(Param#1, 0, 0)", "ParamAudioBg_SetRate(Param#1, 100)",
                "ParamAudioBg_SetVolume(Param#1, " + volumes.at(1) + ")",
                QString("ParamMain_SetValue08(Param#1, %1)").arg(sentSpeed),
                QString("ParamMain_SetAudioValue03(Param#1, %1)").arg(sentSpeed)}));
        // AudioBgCount matches the two items sent.
        QCOMPARE(e.job->AudioBgCount(), 2);
    }

    void withoutBackgroundAudio()
    {
        Export e(videoSource(), format("mp4", "H264", "AAC "));
        const QStringList calls = e.configure();
        // With no items, a count of 0 is still sent, and the speed call at the normal 100 ends the
        // configuration.
        QCOMPARE(named(calls, "ParamAudioBg_SetCount"), QStringList{"ParamAudioBg_SetCount(Param#1, 0)"});
        QVERIFY(named(calls, "ParamAudioBg_SelectIndex").isEmpty());
        QCOMPARE(calls.last(), QString("ParamMain_SetAudioValue03(Param#1, 100)"));
    }

    void compactDiscTrack_data()
    {
        QTest::addColumn<bool>("cdTrack");
        QTest::addColumn<qint64>("clipStart");
        QTest::addColumn<qint64>("clipDuration");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("duration");
        // For a CD track, the clip moves by the track's start of 120 s, so 5 s becomes 125 s and
        // the length is kept.
        QTest::newRow("a clip of a track") << true << 5 * kSecond << 10 * kSecond << 125 * kSecond << 10 * kSecond;
        // A zero start and a zero length mean the whole track: its start of 120 s and its duration
        // of 200 s.
        QTest::newRow("the whole track") << true << 0LL << 0LL << 120 * kSecond << 200 * kSecond;
        // Other sources keep the clip's times unchanged.
        QTest::newRow("not a track") << false << 5 * kSecond << 10 * kSecond << 5 * kSecond << 10 * kSecond;
    }
    void compactDiscTrack()
    {
        QFETCH(bool, cdTrack);
        QFETCH(qint64, clipStart);
        QFETCH(qint64, clipDuration);
        QFETCH(qint64, start);
        QFETCH(qint64, duration);
        QXBSrcVideoInfo src = audioSource();
        src.m_isCDTrack = cdTrack;
        src.m_startTime = 120 * kSecond;
        src.m_duration = 200 * kSecond;
        Export e(src, format("mp3", "", "MP3 "));
        QVERIFY(e.job->setVEMediaSetting(&e.setting));
        e.info().m_trimTime.m_startTime = clipStart;
        e.info().m_trimTime.m_duration = clipDuration;
        qint64 from = clipStart;
        qint64 length = clipDuration;
        e.job->splitConvertTime(from, length);
        QCOMPARE(from, start);
        QCOMPARE(length, duration);
    }
};

QTEST_MAIN(tst_QXBConvertController)
#include "tst_QXBConvertController.moc"
