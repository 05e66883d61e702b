/*
 * Drives QBaseConvertController against the recording double and compares the calls it makes on an
 * output parameter handle with exact expected logs. Each test fills a job's converter info, calls
 * one of setOutputParamConfig, setWatarmarkerConfig or setChapter, and reads the log either whole
 * or filtered by name prefix through callsOf. Because init resets the double, the one Param_Create
 * of each test prints as Param#1 and the expected texts can name it. Other tests cover format
 * substitution for RealMedia, the UTF-8 check, and how converter info and the sub-media managers
 * share ownership.
 */
#include "CodravaDouble.h"
#include "media/convert/QAudioSubMediaManager.h"
#include "media/convert/QBaseConvertController.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/convert/QImageSubMediaManager.h"
#include "media/convert/QTextSubMediaManager.h"

#include <QtTest>

#include <functional>

using JobSetup = std::function<void(QBaseConverterInfo&)>;
// Registered so data rows can carry a lambda that fills a job's converter info.
Q_DECLARE_METATYPE(JobSetup)

namespace {

using Texts = std::vector<std::string>;

// A job released when the test ends.
struct Job
{
    // The controller starts with one reference, which this job holds and the destructor gives
    // back.
    QBaseConvertController* controller = new QBaseConvertController;
    ~Job() { controller->release(); }
    QBaseConverterInfo& info() { return *controller->converterInfo(); }
};

// The calls whose name starts with one of the prefixes, in order, as text.
Texts callsOf(std::initializer_list<const char*> prefixes)
{
    // Keeps log order; a call is taken once even when several prefixes match, because of the
    // break.
    Texts out;
    for (const auto& call : codrava_double::calls()) {
        for (const char* prefix : prefixes) {
            if (call.name.rfind(prefix, 0) == 0) {
                out.push_back(call.text());
                break;
            }
        }
    }
    return out;
}

// Turns a log into a QStringList for the comparisons.
QStringList toList(const Texts& texts)
{
    QStringList list;
    for (const auto& t : texts)
        list << QString::fromStdString(t);
    return list;
}

} // namespace

class tst_QBaseConvertController : public QObject
{
    Q_OBJECT

private slots:
    // A fresh double per test, so handle labels start at #1 and the log holds only this test's
    // calls.
    void init() { codrava_double::reset(); }
    void defaultJobCallLog();
    void outputParams_data();
    void outputParams();
    void losslessSetsNothing();
    void realMediaIsNeverWritten_data();
    void realMediaIsNeverWritten();
    void watermarksShareOutputItems();
    void sourcelessImageSetsAllButTheSource();
    void mutedBackgroundSendsVolumeZero();
    void chapters_data();
    void chapters();
    void chaptersNeedAFileSource();
    void isUtf8_data();
    void isUtf8();
    void infoOwnership();
    void infoCopiesRetainHandlesAndShareManagers();
    void managerLookups();
};

// A default job writes every output parameter once, in this order; the whole log, Param_Create
// included, must match.
void tst_QBaseConvertController::defaultJobCallLog()
{
    Job job;
    CodecOutputParams param = Param_Create();
    QVERIFY(job.controller->setOutputParamConfig(param));
    // -16777216 is the default pad colour 0xFF000000 read as a signed 32-bit value.
    const Texts expected{
        "Param_Create()",
        "Param_SetVideoCodec(Param#1, 0)",
        "Param_SetAudioCodec(Param#1, 0)",
        "Param_SetValue01(Param#1, 1)",
        "Param_SetValue02(Param#1, 1)",
        "Param_SetChannels(Param#1, 2)",
        "Param_SetSampleRate(Param#1, 44100)",
        "Param_SetVolume(Param#1, 100)",
        "ParamMain_SetValue08(Param#1, 100)",
        "ParamMain_SetAudioValue03(Param#1, 100)",
        "ParamMain_SetRate(Param#1, 100)",
        "ParamMain_SetAudioValue04(Param#1, 1)",
        "Param_SetCropSize(Param#1, 0, 0)",
        "Param_SetRotation(Param#1, 0)",
        "Param_SetFlip(Param#1, 0)",
        "Param_SetAspectMode(Param#1, 1, -16777216)",
        "Param_SetCropRect(Param#1, 0, 0, 1, 1)",
        "Param_SetEffectValue01(Param#1, 100)",
        "Param_SetBrightness(Param#1, 0)",
        "Param_SetSaturation(Param#1, 100)",
        "Param_SetContrast(Param#1, 100)",
        "Param_SetHue(Param#1, 0)",
        "Param_SelectProgram(Param#1, 0)",
        "Param_SelectAudioStream(Param#1, 0)",
        "ParamSubtitle_SelectStream(Param#1, -1)",
        "ParamSubtitle_SetAlpha(Param#1, 0)",
        "ParamSubtitle_SetValue01(Param#1, 100, 100)",
        "ParamSubtitle_SetValue02(Param#1, 0)",
        "ParamSubtitle_SetFontName(Param#1, \"\")",
        "ParamSubtitle_SetBold(Param#1, 0)",
        "ParamSubtitle_SetItalic(Param#1, 0)",
        "ParamSubtitle_SetUnderline(Param#1, 0)",
        "ParamSubtitle_SetStrikeout(Param#1, 0)",
        "ParamSubtitle_SetFontSize(Param#1, 0)",
        "ParamSubtitle_SetValue04(Param#1, 0)",
        "ParamSubtitle_SetValue05(Param#1, 0)",
        "ParamSubtitle_SetValue06(Param#1, 0)",
        "ParamSubtitle_SetValue08(Param#1, 0)",
        "ParamSubtitle_SetValue09(Param#1, 0)",
    };
    QCOMPARE(toList(codrava_double::callTexts()), toList(expected));
    // A null handle is refused.
    QVERIFY(!job.controller->setOutputParamConfig(nullptr));
}

// Each row fills the job, names the call prefixes to keep, and lists the kept calls in log order.
void tst_QBaseConvertController::outputParams_data()
{
    QTest::addColumn<JobSetup>("setup");
    QTest::addColumn<QStringList>("prefixes");
    QTest::addColumn<QStringList>("expected");

    // Codec 28 brings an encoder option of 2 and profile 66 after the codec call.
    QTest::newRow("H.264") << JobSetup([](QBaseConverterInfo& i) { i.m_videoParam.m_videoCodecId = 28; })
                           << QStringList{"Param_SetVideoCodec", "Param_SetVideoEncoderOption", "Param_SetVideoProfile"}
                           << QStringList{"Param_SetVideoCodec(Param#1, 28)", "Param_SetVideoEncoderOption(Param#1, 2)",
                                          "Param_SetVideoProfile(Param#1, 66)"};
    // The same option 2 follows, but with profile 1.
    QTest::newRow("H.265") << JobSetup([](QBaseConverterInfo& i) { i.m_videoParam.m_videoCodecId = 0x48323635; })
                           << QStringList{"Param_SetVideoCodec", "Param_SetVideoEncoderOption", "Param_SetVideoProfile"}
                           << QStringList{"Param_SetVideoCodec(Param#1, 1211250229)", "Param_SetVideoEncoderOption(Param#1, 2)",
                                          "Param_SetVideoProfile(Param#1, 1)"};
    // Audio codec, encoder name, channels, sample rate and bit rate go out in that order.
    QTest::newRow("AAC") << JobSetup([](QBaseConverterInfo& i) {
        i.m_audioParam.m_audioCodecId = 86018;
        i.m_audioParam.m_audioBitrate = 192000;
        i.m_audioParam.m_sampleRate = 48000;
        i.m_audioParam.m_channels = 1;
    }) << QStringList{"Param_SetAudio", "Param_SetChannels", "Param_SetSampleRate"}
       << QStringList{"Param_SetAudioCodec(Param#1, 86018)", "Param_SetAudioEncoder(Param#1, \"aac\")",
                      "Param_SetChannels(Param#1, 1)", "Param_SetSampleRate(Param#1, 48000)",
                      "Param_SetAudioBitrate(Param#1, 192000)"};
    // Audio quality 80 replaces the audio bit rate, while a video quality of -1 leaves the video
    // bit rate in use; the video call comes first.
    QTest::newRow("quality wins over bit rate") << JobSetup([](QBaseConverterInfo& i) {
        i.m_audioParam.m_audioQuality = 80;
        i.m_audioParam.m_audioBitrate = 192000;
        i.m_videoParam.m_videoQuality = -1;
        i.m_videoParam.m_videoBitrate = 900000;
    }) << QStringList{"Param_SetAudioQuality", "Param_SetAudioBitrate", "Param_SetVideoQuality", "Param_SetVideoBitrate"}
       << QStringList{"Param_SetVideoBitrate(Param#1, 900000)", "Param_SetAudioQuality(Param#1, 80)"};
    // The audio codec is sent twice: 65536 first, then 65544 after sample format 2 for 32 bits.
    QTest::newRow("PCM 32-bit") << JobSetup([](QBaseConverterInfo& i) {
        i.m_audioParam.m_audioCodecId = 0x10000;
        i.m_audioParam.m_bitsPerSample = 32;
    }) << QStringList{"Param_SetAudioCodec", "Param_SetSampleFormat"}
       << QStringList{"Param_SetAudioCodec(Param#1, 65536)", "Param_SetSampleFormat(Param#1, 2)",
                      "Param_SetAudioCodec(Param#1, 65544)"};
    // 24 bits maps to sample format 2, like 32 bits; 16 bits maps to 1.
    QTest::newRow("24-bit") << JobSetup([](QBaseConverterInfo& i) { i.m_audioParam.m_bitsPerSample = 24; })
                            << QStringList{"Param_SetSampleFormat"} << QStringList{"Param_SetSampleFormat(Param#1, 2)"};
    QTest::newRow("16-bit") << JobSetup([](QBaseConverterInfo& i) { i.m_audioParam.m_bitsPerSample = 16; })
                            << QStringList{"Param_SetSampleFormat"} << QStringList{"Param_SetSampleFormat(Param#1, 1)"};
    // Any other depth sends no sample format.
    QTest::newRow("8-bit leaves the library's choice") << JobSetup([](QBaseConverterInfo& i) { i.m_audioParam.m_bitsPerSample = 8; })
                                                       << QStringList{"Param_SetSampleFormat"} << QStringList{};
    // The size goes out only when width and height are both set, and m_frameRateX100 wins over num
    // and den, sent as 2997 over 100.
    QTest::newRow("size and rate") << JobSetup([](QBaseConverterInfo& i) {
        i.m_videoParam.m_width = 1280;
        i.m_videoParam.m_height = 720;
        i.m_videoParam.m_frameRateX100 = 2997;
        i.m_videoParam.m_frameRateNum = 25;
        i.m_videoParam.m_frameRateDen = 1;
    }) << QStringList{"Param_SetVideoSize", "Param_SetFrameRate"}
       << QStringList{"Param_SetVideoSize(Param#1, 1280, 720)", "Param_SetFrameRate(Param#1, 2997, 100)"};
    // A width alone sends no size; without the x100 rate, 30000/1001 goes out as given.
    QTest::newRow("fraction rate, one side of the size") << JobSetup([](QBaseConverterInfo& i) {
        i.m_videoParam.m_width = 1280;
        i.m_videoParam.m_frameRateNum = 30000;
        i.m_videoParam.m_frameRateDen = 1001;
    }) << QStringList{"Param_SetVideoSize", "Param_SetFrameRate"}
       << QStringList{"Param_SetFrameRate(Param#1, 30000, 1001)"};
    // Both speed calls receive 100 for a stored speed of 0.
    QTest::newRow("speed 0 plays as 100") << JobSetup([](QBaseConverterInfo& i) { i.m_audioEffect.m_speed = 0; })
                                          << QStringList{"ParamMain_SetValue08", "ParamMain_SetAudioValue03"}
                                          << QStringList{"ParamMain_SetValue08(Param#1, 100)", "ParamMain_SetAudioValue03(Param#1, 100)"};
    // In crop mode 2 a rotation of 90 swaps the crop size to 360, 640, the aspect mode becomes 0,
    // and the crop rectangle is passed on.
    QTest::newRow("crop mode 2, rotation 90") << JobSetup([](QBaseConverterInfo& i) {
        i.m_cropSettings.m_cropMode = 2;
        i.m_cropSettings.m_rotation = 90;
        i.m_cropSettings.m_cropWidth = 640;
        i.m_cropSettings.m_cropHeight = 360;
        i.m_cropSettings.m_cropRect = {0.1, 0.2, 0.5, 0.6};
    }) << QStringList{"Param_SetCrop", "Param_SetRotation", "Param_SetFlip", "Param_SetAspect"}
       << QStringList{"Param_SetCropSize(Param#1, 360, 640)", "Param_SetRotation(Param#1, 90)", "Param_SetFlip(Param#1, 0)",
                      "Param_SetAspectMode(Param#1, 0, -16777216)", "Param_SetCropRect(Param#1, 0.1, 0.2, 0.5, 0.6)"};
    // Fit mode 1 sends the crop size and then the output size, swapped for 270 to 1080, 1920; the
    // pad colour 0xFF112233 prints signed as -15654349, and the output rectangle becomes the crop
    // rectangle.
    QTest::newRow("fit mode 1") << JobSetup([](QBaseConverterInfo& i) {
        i.m_cropSettings.m_fitMode = 1;
        i.m_cropSettings.m_rotation = 270;
        i.m_cropSettings.m_cropWidth = 100;
        i.m_cropSettings.m_cropHeight = 50;
        i.m_cropSettings.m_padColor = 0xFF112233u;
        i.m_cropSettings.m_outputRect = {0.25, 0, 0.5, 1};
        i.m_videoParam.m_width = 1920;
        i.m_videoParam.m_height = 1080;
    }) << QStringList{"Param_SetCrop", "Param_SetAspect"}
       << QStringList{"Param_SetCropSize(Param#1, 100, 50)", "Param_SetCropSize(Param#1, 1080, 1920)",
                      "Param_SetAspectMode(Param#1, 0, -15654349)", "Param_SetCropRect(Param#1, 0.25, 0, 0.5, 1)"};
    // In crop mode 2, fit mode 1 does not pass its output rectangle on: the crop rectangle stays
    // 0, 0, 1, 1.
    QTest::newRow("fit mode 1 in crop mode 2") << JobSetup([](QBaseConverterInfo& i) {
        i.m_cropSettings.m_fitMode = 1;
        i.m_cropSettings.m_cropMode = 2;
        i.m_cropSettings.m_outputRect = {0.25, 0, 0.5, 1};
    }) << QStringList{"Param_SetAspect", "Param_SetCropRect"}
       << QStringList{"Param_SetAspectMode(Param#1, 0, -16777216)", "Param_SetCropRect(Param#1, 0, 0, 1, 1)"};
    // With 2 streams, choice 0 selects none (-1), choice k up to the count selects stream k - 1,
    // count + 1 burns in, and count + 2 sends m_subtitleFile.
    QTest::newRow("subtitle choice 0") << JobSetup([](QBaseConverterInfo& i) { i.m_subtitleValue.m_subtitleStreamCount = 2; })
                                       << QStringList{"ParamSubtitle_SelectStream", "ParamSubtitle_SetBurnIn", "ParamSubtitle_SetFile"}
                                       << QStringList{"ParamSubtitle_SelectStream(Param#1, -1)"};
    QTest::newRow("subtitle choice n") << JobSetup([](QBaseConverterInfo& i) {
        i.m_subtitleValue.m_subtitleStreamCount = 2;
        i.m_subtitleValue.m_subtitleChoice = 2;
    }) << QStringList{"ParamSubtitle_SelectStream", "ParamSubtitle_SetBurnIn", "ParamSubtitle_SetFile"}
       << QStringList{"ParamSubtitle_SelectStream(Param#1, 1)"};
    QTest::newRow("subtitle choice n + 1") << JobSetup([](QBaseConverterInfo& i) {
        i.m_subtitleValue.m_subtitleStreamCount = 2;
        i.m_subtitleValue.m_subtitleChoice = 3;
    }) << QStringList{"ParamSubtitle_SelectStream", "ParamSubtitle_SetBurnIn", "ParamSubtitle_SetFile"}
       << QStringList{"ParamSubtitle_SetBurnIn(Param#1, 1)"};
    QTest::newRow("subtitle choice n + 2") << JobSetup([](QBaseConverterInfo& i) {
        i.m_subtitleValue.m_subtitleStreamCount = 2;
        i.m_subtitleValue.m_subtitleChoice = 4;
        i.m_subtitleValue.m_subtitleFile = "/s/a.srt";
    }) << QStringList{"ParamSubtitle_SelectStream", "ParamSubtitle_SetBurnIn", "ParamSubtitle_SetFile"}
       << QStringList{"ParamSubtitle_SetFile(Param#1, \"/s/a.srt\")"};
    // A leading @ is dropped from the font name, m_timeValue 7 goes out as 7000, and
    // m_scaledValue2 1500 as 1.5.
    QTest::newRow("subtitle style") << JobSetup([](QBaseConverterInfo& i) {
        i.m_subtitleSettings.m_fontName = "@Noto Sans";
        i.m_subtitleSettings.m_timeValue = 7;
        i.m_subtitleSettings.m_scaledValue2 = 1500;
    }) << QStringList{"ParamSubtitle_SetFontName", "ParamSubtitle_SetValue02", "ParamSubtitle_SetValue09"}
       << QStringList{"ParamSubtitle_SetValue02(Param#1, 7000)", "ParamSubtitle_SetFontName(Param#1, \"Noto Sans\")",
                      "ParamSubtitle_SetValue09(Param#1, 1.5)"};
}

// Filters by prefix the same way callsOf does, but with QString.
void tst_QBaseConvertController::outputParams()
{
    QFETCH(JobSetup, setup);
    QFETCH(QStringList, prefixes);
    QFETCH(QStringList, expected);
    Job job;
    setup(job.info());
    CodecOutputParams param = Param_Create();
    QVERIFY(job.controller->setOutputParamConfig(param));
    QStringList got;
    for (const auto& call : codrava_double::calls()) {
        for (const QString& prefix : prefixes) {
            if (QString::fromStdString(call.name).startsWith(prefix)) {
                got << QString::fromStdString(call.text());
                break;
            }
        }
    }
    QCOMPARE(got, expected);
}

// A lossless job writes nothing into the parameters, even with a watermark present, yet both calls
// still report success.
void tst_QBaseConvertController::losslessSetsNothing()
{
    Job job;
    job.info().m_lossless = true;
    auto* images = new QImageSubMediaManager;
    images->addMedia();
    job.info().setImageWatarmarkManager(images);
    // The info keeps its own reference, so the manager's creation reference is dropped at once.
    images->release();
    CodecOutputParams param = Param_Create();
    // Clears the Param_Create so that an empty log means no writes.
    codrava_double::reset();
    QVERIFY(job.controller->setOutputParamConfig(param));
    QVERIFY(job.controller->setWatarmarkerConfig(param));
    QVERIFY(codrava_double::calls().empty());
}

// The requested rm stays rm for outFileFormat; re-encoded, the converter uses mp4 with codecs 28
// and 86018, while lossless keeps rm and the job's own ids.
void tst_QBaseConvertController::realMediaIsNeverWritten_data()
{
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::newRow("re-encoded") << false << "mp4" << 28 << 86018;
    QTest::newRow("lossless keeps rm") << true << "rm" << 30 << 86025;
}

void tst_QBaseConvertController::realMediaIsNeverWritten()
{
    QFETCH(bool, lossless);
    QFETCH(QString, format);
    QFETCH(int, video);
    QFETCH(int, audio);
    Job job;
    job.info().m_formatName = "rm";
    job.info().m_lossless = lossless;
    job.info().m_videoParam.m_videoCodecId = 30;
    job.info().m_audioParam.m_audioCodecId = 86025;
    QCOMPARE(job.controller->outFileFormat(), QString("rm"));
    QCOMPARE(job.controller->converterFileFormat(), format);
    QCOMPARE(job.controller->converterVideoEncFormatID(), video);
    QCOMPARE(job.controller->converterAudioEncFormatID(), audio);
    // videoEncFormatID keeps the job's 30 in both rows; only the converter-side ids change.
    QCOMPARE(job.controller->videoEncFormatID(), 30);
    // isCreateSConverter follows the lossless flag in both rows.
    QCOMPARE(job.controller->isCreateSConverter(), lossless);
}

// Image and text watermarks share output slots: the count sent is the longer list's, and each list
// indexes from 0.
void tst_QBaseConvertController::watermarksShareOutputItems()
{
    Job job;
    auto* images = new QImageSubMediaManager;
    auto* texts = new QTextSubMediaManager;
    for (int i = 0; i < 2; ++i)
        images->addMedia();
    for (int i = 0; i < 3; ++i)
        static_cast<RN_MEDIA_COM::QTextWatermarkSettings*>(texts->addMedia())->m_text = QString("t%1").arg(i);
    job.info().setImageWatarmarkManager(images);
    job.info().setTextWatarmarkManager(texts);
    images->release();
    texts->release();
    // 3 is the larger of 2 images and 3 texts, not their sum.
    QCOMPARE(job.controller->WatermakerCount(), 3);
    QCOMPARE(job.controller->AudioBgCount(), 0);

    CodecOutputParams param = Param_Create();
    QVERIFY(job.controller->setWatarmarkerConfig(param));
    const Texts got = callsOf({"ParamWatermark_SetCount", "ParamAudioBg_SetCount", "ParamWatermark_SelectIndex", "ParamText_SetText"});
    const Texts expected{
        "ParamWatermark_SetCount(Param#1, 3)", "ParamAudioBg_SetCount(Param#1, 0)",
        "ParamWatermark_SelectIndex(Param#1, 0)", "ParamWatermark_SelectIndex(Param#1, 1)",
        "ParamWatermark_SelectIndex(Param#1, 0)", "ParamText_SetText(Param#1, \"t0\")",
        "ParamWatermark_SelectIndex(Param#1, 1)", "ParamText_SetText(Param#1, \"t1\")",
        "ParamWatermark_SelectIndex(Param#1, 2)", "ParamText_SetText(Param#1, \"t2\")",
    };
    QCOMPARE(toList(got), toList(expected));
}

// An image watermark without a source sends every setting except a source, with the mask file
// last.
void tst_QBaseConvertController::sourcelessImageSetsAllButTheSource()
{
    auto* images = new QImageSubMediaManager;
    // Index mediaCount() is one past the end, so the lookup gives null.
    auto* mark = images->imageWatermark(images->mediaCount());
    QCOMPARE(mark, nullptr);
    auto* setting = static_cast<RN_MEDIA_COM::QImageWatermarkSettings*>(images->addMedia());
    setting->m_VFlip = true;
    setting->m_angle = 270;
    setting->m_maskPath = "/m/mask.png";
    CodecOutputParams param = Param_Create();
    // An m_angle of 270 is expected to go out as 90.
    images->refreshMediaConfig(param, setting);
    images->release();
    const Texts expected{
        "Param_Create()",
        "ParamWatermark_SetAlpha(Param#1, 255)",
        "ParamWatermark_SetScale(Param#1, 100, 100)",
        "ParamWatermark_SetMixMode(Param#1, 0)",
        "ParamWatermark_SetBilateral(Param#1, 0, 0)",
        "ParamWatermark_SetBlurVariance(Param#1, 0)",
        "ParamWatermark_SetSharpen(Param#1, 0)",
        "ParamWatermark_SetValue01(Param#1, 100)",
        "ParamWatermark_SetSaturation(Param#1, 100)",
        "ParamWatermark_SetContrast(Param#1, 100)",
        "ParamWatermark_SetHue(Param#1, 0)",
        "ParamWatermark_SetBrightness(Param#1, 0)",
        "ParamWatermark_SetColorBalance(Param#1, 0, 0)",
        "ParamWatermark_SetLoop(Param#1, 0)",
        "ParamWatermark_SetAppend(Param#1, 1)",
        "ParamWatermark_SetMirror(Param#1, 0)",
        "ParamWatermark_SetAngle(Param#1, 90)",
        "ParamWatermark_SetPosition(Param#1, 0, 0)",
        "ParamWatermark_SetSize(Param#1, 0, 0)",
        "ParamWatermark_SetMaxSize(Param#1, 0, 0)",
        "ParamWatermark_SetMaxSize(Param#1, 0, 0)",
        "ParamWatermark_SetMaskMaxSize(Param#1, 0, 0)",
        "ParamWatermark_SetMaskSmall(Param#1, 0)",
        "ParamWatermark_SetCropRect(Param#1, 0, 0, 1, 1)",
        "ParamWatermark_SetMaskFile(Param#1, \"/m/mask.png\")",
    };
    QCOMPARE(toList(codrava_double::callTexts()), toList(expected));
}

// A muted background still opens its source and enables its slot; the 80 in m_volume reaches no
// call, and with no bands the equaliser gets null arrays and a count of 0.
void tst_QBaseConvertController::mutedBackgroundSendsVolumeZero()
{
    Job job;
    auto* audio = new QAudioSubMediaManager;
    auto* bg = static_cast<RN_MEDIA_COM::QAudioBackgroundSettings*>(audio->addMedia());
    bg->m_mute = true;
    bg->m_volume = 80;
    bg->m_sourcePath = "/a/bg.mp3";
    job.info().setAudioBgManager(audio);
    audio->release();
    CodecOutputParams param = Param_Create();
    QVERIFY(job.controller->setWatarmarkerConfig(param));
    const Texts got = callsOf({"ParamAudioBg", "Stream_", "Param_SetEqualizer"});
    // The stream is released right after it is handed to the parameters.
    const Texts expected{
        "ParamAudioBg_SetCount(Param#1, 1)",
        "ParamAudioBg_SelectIndex(Param#1, 0)",
        "Stream_OpenFile(\"/a/bg.mp3\", 0)",
        "ParamAudioBg_SetSourceStream(Param#1, Stream#1)",
        "Stream_Release(Stream#1)",
        "ParamAudioBg_SetLoop(Param#1, 0)",
        "ParamAudioBg_SetEnable(Param#1, 1)",
        "ParamAudioBg_SetValue02(Param#1, 0)",
        "ParamAudioBg_SetDenoise(Param#1, 0, 0)",
        "ParamAudioBg_SetVocal(Param#1, 0, 0)",
        "ParamAudioBg_SetValue01(Param#1, 0, 0)",
        "Param_SetEqualizer(Param#1, null, null, 0)",
    };
    QCOMPARE(toList(got), toList(expected));
}

// The double reports one chapter from 10 s to 20 s; each row trims the source and gives where that
// chapter lands in the output, in microseconds.
void tst_QBaseConvertController::chapters_data()
{
    QTest::addColumn<qint64>("trimStart");
    QTest::addColumn<qint64>("trimDuration");
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("lossless");
    QTest::addColumn<QStringList>("chapters");
    const qint64 s = 1000000;
    // Trimming from 15 s to the end keeps 15 to 20 s, so the chapter starts at 0 and lasts 5 s.
    QTest::newRow("trim from 15 s") << 15 * s << qint64(0) << 100 << false
                                    << QStringList{"Param_AddChapter(Param#1, 0, 5000000, \"Chapter 1\")"};
    // Speed 200 halves that to 2.5 s.
    QTest::newRow("speed 200 halves") << 15 * s << qint64(0) << 200 << false
                                      << QStringList{"Param_AddChapter(Param#1, 0, 2500000, \"Chapter 1\")"};
    // Speed 0 counts as 100.
    QTest::newRow("speed 0 keeps") << 15 * s << qint64(0) << 0 << false
                                   << QStringList{"Param_AddChapter(Param#1, 0, 5000000, \"Chapter 1\")"};
    // Lossless output keeps source timing, so the speed of 200 changes nothing.
    QTest::newRow("lossless ignores the speed") << 15 * s << qint64(0) << 200 << true
                                                << QStringList{"Param_AddChapter(Param#1, 0, 5000000, \"Chapter 1\")"};
    // 12 to 16 s lies inside the chapter, giving 0 and 4 s.
    QTest::newRow("inside a range") << 12 * s << 4 * s << 100 << false
                                    << QStringList{"Param_AddChapter(Param#1, 0, 4000000, \"Chapter 1\")"};
    // Trims wholly before the chapter (2 to 5 s) or after it (from 21 s) add no chapter.
    QTest::newRow("range before the chapter") << 2 * s << 3 * s << 100 << false << QStringList{};
    QTest::newRow("range after the chapter") << 21 * s << qint64(0) << 100 << false << QStringList{};
    // 5 to 15 s keeps 10 to 15 s of the chapter, which starts 5 s into the output and lasts 5 s.
    QTest::newRow("range that cuts the end") << 5 * s << 10 * s << 100 << false
                                             << QStringList{"Param_AddChapter(Param#1, 5000000, 5000000, \"Chapter 1\")"};
    // Without a trim the chapter goes out unchanged.
    QTest::newRow("whole source") << qint64(0) << qint64(0) << 100 << false
                                  << QStringList{"Param_AddChapter(Param#1, 10000000, 10000000, \"Chapter 1\")"};
}

void tst_QBaseConvertController::chapters()
{
    QFETCH(qint64, trimStart);
    QFETCH(qint64, trimDuration);
    QFETCH(int, speed);
    QFETCH(bool, lossless);
    QFETCH(QStringList, chapters);
    Job job;
    job.info().m_srcPath = "/in/movie.mkv";
    job.info().m_trimTime.m_startTime = trimStart;
    job.info().m_trimTime.m_duration = trimDuration;
    job.info().m_audioEffect.m_speed = speed;
    job.info().m_lossless = lossless;
    // Every call of these Info_ queries returns the given value.
    codrava_double::setDefault("Info_GetChapterCount", 1);
    codrava_double::setDefault("Info_GetChapterStart", 10000000);
    codrava_double::setDefault("Info_GetChapterDuration", 10000000);
    CodecOutputParams param = Param_Create();
    QVERIFY(job.controller->setChapter(param));
    QCOMPARE(toList(callsOf({"Param_AddChapter"})), chapters);
    // The lookup opens its own info handle on the source path, then closes and frees it.
    const Texts info = callsOf({"Info_Create", "Info_Open", "Info_Close", "Info_Free"});
    QCOMPARE(toList(info), QStringList({"Info_Create(-1)", "Info_OpenFile(Info#1, \"/in/movie.mkv\")",
                                        "Info_Close(Info#1)", "Info_Free(Info#1)"}));
}

// A job with only a track and no source path, or a null handle, is refused before any Info_ call.
void tst_QBaseConvertController::chaptersNeedAFileSource()
{
    Job job;
    CodecOutputParams param = Param_Create();
    job.info().m_videoTrack = Track_Create(1);
    QVERIFY(!job.controller->setChapter(param));
    QVERIFY(!job.controller->setChapter(nullptr));
    QVERIFY(callsOf({"Info_"}).empty());

    Job disc;
    disc.info().m_discSource = true;
    disc.info().m_srcPath = "/dvd";
    disc.info().m_subtitleValue.m_programIndex = 3;
    // Info_OpenDVD answers 0, after which setChapter succeeds and selects program m_programIndex.
    codrava_double::script("Info_OpenDVD", {0});
    QVERIFY(disc.controller->setChapter(param));
    QCOMPARE(toList(callsOf({"Info_"})),
             QStringList({"Info_Create(-1)", "Info_OpenDVD(Info#1, \"/dvd\")", "Info_SelectProgram(Info#1, 3)",
                          "Info_Close(Info#1)", "Info_Free(Info#1)"}));
}

// ASCII, empty text and two- and three-byte sequences are accepted; four-byte sequences, a stray
// continuation byte and cut-short sequences are rejected.
void tst_QBaseConvertController::isUtf8_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii") << QByteArray("plain text") << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("two bytes") << QByteArray("caf\xc3\xa9") << true;
    QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac 5") << true;
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x8e\xb5") << false;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
    QTest::newRow("lead byte at the end") << QByteArray("abc\xc3") << false;
    QTest::newRow("cut three-byte") << QByteArray("\xe2\x82") << false;
}

void tst_QBaseConvertController::isUtf8()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QCOMPARE(QBaseConvertController::IsUTF8(text.constData()), valid);
}

// The controller starts with its own info; a null replacement is ignored, and an outside info is
// used without being deleted with the controller.
void tst_QBaseConvertController::infoOwnership()
{
    auto* controller = new QBaseConvertController;
    QBaseConverterInfo* own = controller->converterInfo();
    QVERIFY(own);
    controller->setConverterInfo(nullptr);
    QCOMPARE(controller->converterInfo(), own);
    QBaseConverterInfo external;
    controller->setConverterInfo(&external); // deletes the controller's own
    QCOMPARE(controller->converterInfo(), &external);
    // The count starts at 1, so after addRef it takes two releases before the controller goes.
    controller->addRef();
    controller->release();
    controller->release(); // deletes the controller, not the external info
    external.m_formatName = "still here";
    QCOMPARE(external.m_formatName, QString("still here"));
}

// Copying an info retains its stream and track and shares the manager pointer; deleting the copy
// releases both handles.
void tst_QBaseConvertController::infoCopiesRetainHandlesAndShareManagers()
{
    auto* images = new QImageSubMediaManager;
    QBaseConverterInfo* copy = nullptr;
    {
        QBaseConverterInfo original;
        original.m_srcStream = Stream_CreateMemory("x", 1, 1);
        original.m_audioTrack = Track_Create(2);
        original.setImageWatarmarkManager(images);
        images->release(); // the info holds it now
        codrava_double::reset();
        copy = new QBaseConverterInfo(original);
        QCOMPARE(copy->imageWatarmarkManager(), images);
        // Retains and releases print the handle as ptr.
        QCOMPARE(toList(codrava_double::callTexts()), QStringList({"Stream_Retain(ptr)", "Track_Retain(ptr)"}));
    }
    // The original let its references go; the copy keeps the manager alive.
    QCOMPARE(copy->imageWatarmarkManager()->mediaCount(), 0);
    // From here the log holds only what the copy's deletion does.
    codrava_double::reset();
    delete copy;
    QCOMPARE(toList(codrava_double::callTexts()), QStringList({"Stream_Release(ptr)", "Track_Release(ptr)"}));
}

// findMedia accepts indexes 0 to mediaCount() - 1 and gives null outside them; clearMedia empties
// the list.
void tst_QBaseConvertController::managerLookups()
{
    auto* texts = new QTextSubMediaManager;
    texts->addMedia();
    QVERIFY(texts->findMedia(0));
    QCOMPARE(texts->findMedia(-1), nullptr);
    QCOMPARE(texts->findMedia(1), nullptr);
    QCOMPARE(texts->findMedia(0)->m_kind, 2);
    texts->clearMedia();
    QCOMPARE(texts->mediaCount(), 0);
    texts->release();
}

// Runs without a QCoreApplication; nothing here waits on signals.
QTEST_APPLESS_MAIN(tst_QBaseConvertController)
#include "tst_QBaseConvertController.moc"
