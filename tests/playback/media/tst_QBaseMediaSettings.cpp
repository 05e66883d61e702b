// Block settings on the codec library's recording double: each push against the call list
// written from its rules (the caller's select first), the factory's table, and the references
// the settings take and give back.
#include "CallLog.h"
#include "CodravaDouble.h"
#include "CodravaDoubleState.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/media/QMediaSettingCreator.h"
#include "playback/media/QStdTextSetting.h"
#include "playback/media/QTLAudioSetting.h"
#include "playback/media/QTLImageSetting.h"
#include "playback/media/QTLImageTextSetting.h"
#include "playback/media/QTLMainPlaySetting.h"
#include "playback/media/QTLPresetSetting.h"
#include "playback/media/QTLVideoSetting.h"
#include "timeline/model/QMediaBlockChunk.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

// One second in block time units. A 10 second block is therefore 1e+07 in the volume points below.
constexpr qint64 kSecond = 1000000;

// A composition player with one watermark and one audio layer, both selected as the play
// manager selects them before it asks a block's settings to push.
struct Composition {
    // The player is created on construction and released in the destructor, so its reference is
    // balanced when the Composition leaves scope.
    CodecPlayer player = Player_Create(-1);
    // Selecting index 0 is the state the settings' refresh calls expect. The expected lists begin
    // at this select call.
    void selectWatermark() { PlayerWatermark_SelectIndex(player, 0); }
    void selectAudio() { PlayerAudioBg_SelectIndex(player, 0); }
    ~Composition() { Object_Release(player); }
};

// Wraps CallLog::textsFrom. Tests pass the first call they care about, so earlier setup such as
// Player_Create stays out of the comparison. calls(QString()) is used where a test only searches
// the log.
QStringList calls(const QString& from)
{
    return CallLog::textsFrom(from);
}

} // namespace

class tst_QBaseMediaSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { codrava_double::reset(); }

    void factory_data();
    void factory();
    void refreshWithoutLayer_data();
    void refreshWithoutLayer();
    void audioPush_data();
    void audioPush();
    void imagePush();
    void imageValues_data();
    void imageValues();
    void textPush();
    void animatedTextAndShape();
    void textFontFile();
    void playerTextRecord();
    void mainFilePush();
    void fillFromValueBalancesReferences();
    void videoMemoryMediaPlaysThroughSourcePlayer();
};

void tst_QBaseMediaSettings::factory_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<int>("layers");
    // Each row gives the factory type, the expected class-name suffix, mediaType() and
    // mediaSupperData(). An empty class name means the factory must return null. Types 7 and 8
    // both build QTLPresetSetting with mediaType 0, and 12 reuses QTLImageSetting with its own
    // type.
    QTest::newRow("0") << 0 << "" << 0 << 0;
    QTest::newRow("1 video") << 1 << "QTLVideoSetting" << 1 << 5;
    QTest::newRow("2 audio") << 2 << "QTLAudioSetting" << 2 << 4;
    QTest::newRow("3 image") << 3 << "QTLImageSetting" << 3 << 1;
    QTest::newRow("4 text") << 4 << "QStdTextSetting" << 4 << 2;
    QTest::newRow("5 template") << 5 << "QTLTemplateSetting" << 5 << 5;
    QTest::newRow("6 main play") << 6 << "QTLMainPlaySetting" << 6 << 8;
    QTest::newRow("7 image preset") << 7 << "QTLPresetSetting" << 0 << 3;
    QTest::newRow("8 audio preset") << 8 << "QTLPresetSetting" << 0 << 4;
    QTest::newRow("9 image text") << 9 << "QTLImageTextSetting" << 9 << 3;
    QTest::newRow("10") << 10 << "" << 0 << 0;
    QTest::newRow("11") << 11 << "" << 0 << 0;
    QTest::newRow("12 image") << 12 << "QTLImageSetting" << 12 << 1;
    QTest::newRow("13 tool") << 13 << "QToolMediaSetting" << 13 << 17;
    QTest::newRow("14") << 14 << "" << 0 << 0;
    QTest::newRow("15 combined") << 15 << "QTextCombinedSetting" << 15 << 1;
    QTest::newRow("16") << 16 << "" << 0 << 0;
}

void tst_QBaseMediaSettings::factory()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    QFETCH(int, mediaType);
    QFETCH(int, layers);
    QMediaSettingCreator creator;
    QBaseMediaSettings* settings = creator.mediaSettingsCreate(type);
    if (className.isEmpty()) {
        QVERIFY(!settings);
        return;
    }
    QVERIFY(settings);
    // typeid names are compiler-specific and may be mangled, so only the suffix is checked.
    QVERIFY(QString(typeid(*settings).name()).endsWith(className));
    QCOMPARE(settings->mediaType(), mediaType);
    QCOMPARE(settings->mediaSupperData(), layers);
    // The settings are handed back to the creator that made them rather than deleted here.
    creator.mediaSettingsRelease(settings);
}

void tst_QBaseMediaSettings::refreshWithoutLayer_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("audio") << 2;
    QTest::newRow("image") << 3;
    QTest::newRow("text") << 4;
}

// A refresh with no layer, or for a layer kind the settings lack, sends nothing.
void tst_QBaseMediaSettings::refreshWithoutLayer()
{
    QFETCH(int, type);
    QMediaSettingCreator creator;
    std::unique_ptr<QBaseMediaSettings> settings(creator.mediaSettingsCreate(type));
    QMediaBlockChunk block;
    settings->setMediaChunk(&block);
    Composition c;
    // The log is reset after the player is made, so the empty-log check on the null pass is not
    // tripped by Player_Create.
    codrava_double::reset();
    // The first pass uses a null layer and the second the real player. With null, every refresh
    // must return false and log nothing. With the player, only the refresh matching the settings'
    // kind succeeds, and none of the three kinds handles the main file.
    for (void* layer : {static_cast<void*>(nullptr), static_cast<void*>(c.player)}) {
        const bool expectImage = layer && type == 3;
        const bool expectText = layer && type == 4;
        const bool expectAudio = layer && type == 2;
        QCOMPARE(settings->refreshImageWatermarkSet(layer), expectImage);
        QCOMPARE(settings->refreshTextWatermarkSet(layer), expectText);
        QCOMPARE(settings->refreshAudioBackgroundSet(layer), expectAudio);
        QCOMPARE(settings->refreshAudioMultiVolume(layer), expectAudio);
        QCOMPARE(settings->refreshMainFilePlaySet(layer), false);
        if (!layer)
            QCOMPARE(CallLog::textsFrom(), QStringList());
    }
}

void tst_QBaseMediaSettings::audioPush_data()
{
    QTest::addColumn<quint32>("volume");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<qint64>("fadeIn");
    QTest::addColumn<qint64>("fadeOut");
    QTest::addColumn<QString>("points");
    // The block lasts 10 s. With a 2 s fade-in and a 3 s fade-out the six points are: start,
    // fade-in midpoint, fade-in end, fade-out start, fade-out midpoint and end. That gives times
    // 0, 1e6, 2e6, 7e6, 8.5e6 and 1e7 at volumes 0, 25, 100, 100, 25 and 0, so each midpoint
    // carries a quarter of the volume. Without fades the points collapse onto 0 and 1e7.
    QTest::newRow("no fades") << 100u << false << true << qint64(0) << qint64(0)
                              << "[0 0 0 1e+07 1e+07 1e+07], [100 100 100 100 100 100]";
    QTest::newRow("fades") << 100u << false << true << 2 * kSecond << 3 * kSecond
                           << "[0 1e+06 2e+06 7e+06 8.5e+06 1e+07], [0 25 100 100 25 0]";
    // Volume 150 puts the fade-in midpoint at 150 / 4 = 37.5, which is expected as 37. A muted or
    // disabled layer keeps the times but sends every volume as 0.
    QTest::newRow("odd volume") << 150u << false << true << kSecond << 0ll
                                << "[0 500000 1e+06 1e+07 1e+07 1e+07], [0 37 150 150 150 150]";
    QTest::newRow("muted") << 100u << true << true << 2 * kSecond << 0ll
                           << "[0 1e+06 2e+06 1e+07 1e+07 1e+07], [0 0 0 0 0 0]";
    QTest::newRow("disabled") << 100u << false << false << 0ll << 0ll
                              << "[0 0 0 1e+07 1e+07 1e+07], [0 0 0 0 0 0]";
}

void tst_QBaseMediaSettings::audioPush()
{
    QFETCH(quint32, volume);
    QFETCH(bool, muted);
    QFETCH(bool, enabled);
    QFETCH(qint64, fadeIn);
    QFETCH(qint64, fadeOut);
    QFETCH(QString, points);
    QMediaBlockChunk block;
    block.setBlockDuration(10 * kSecond);
    QTLAudioSetting settings;
    settings.setMediaChunk(&block);
    QAudioBackgroundInfo* r = settings.audioBackgroundInfo(false);
    r->volume = volume;
    r->bMute = muted;
    r->bIsEnable = enabled;
    r->fadeIn = fadeIn;
    r->fadeOut = fadeOut;
    // Rate and loop are moved off their reset values so that their pushes can be seen in the list.
    r->rate = 90;
    r->loop = true;
    const double hz[2] = {100, 1000};
    const double db[2] = {-3, 3};
    // Two bands are held.
    r->setEqInfo(2, hz, db);
    r->eq_count = 5; // more than the bands held

    Composition c;
    c.selectAudio();
    // The equaliser goes out with count 2, the bands held, not with the eq_count of 5. Rate,
    // volume mode and the six-point volume curve come after it, in that order.
    QVERIFY(settings.audioBgRefresh(c.player));
    QCOMPARE(calls("PlayerAudioBg_SelectIndex"),
             QStringList({"PlayerAudioBg_SelectIndex(Player#1, 0)",
                          "PlayerAudioBg_SetLoop(Player#1, 2)",
                          "PlayerAudioBg_SetEnable(Player#1, 1)",
                          "PlayerAudioBg_SetDenoise(Player#1, 0, 0)",
                          "PlayerAudioBg_SetVocal(Player#1, 0, 0)",
                          "PlayerAudioBg_SetValue01(Player#1, 0, 0)",
                          "PlayerAudioBg_SetEqualizer(Player#1, [100 1000], [-3 3], 2)",
                          "PlayerAudioBg_SetRate(Player#1, 90)",
                          "PlayerAudioBg_SetVolumeMode(Player#1, 1)",
                          "PlayerAudioBg_SetVolumePoints(Player#1, " + points + ", 6)"}));
}

void tst_QBaseMediaSettings::imagePush()
{
    // The 3 given here is the same type the factory maps to image settings.
    QTLImageSetting settings(3);
    QImageWatermarkInfo* r = settings.imageWatermarkInfo(false);
    r->xpos = 0.25;
    r->ypos = 0.5;
    r->width = 0.5;
    // A zero height is expected to go out as 1e-05 in SetSize, and angle 270 as 90.
    r->height = 0;
    r->angle = 270;
    r->vFlip = true;
    // The mask path makes SetMaskFile appear in the list. Brightness stays at its reset 100 and
    // therefore goes out as offset 0.
    r->maskFilePath = "/masks/m.png";
    Composition c;
    c.selectWatermark();
    QVERIFY(settings.waterMarkRefresh(c.player));
    QCOMPARE(calls("PlayerWatermark_SelectIndex"),
             QStringList({"PlayerWatermark_SelectIndex(Player#1, 0)",
                          "PlayerWatermark_SetAlpha(Player#1, 255)",
                          "PlayerWatermark_SetScale(Player#1, 100, 100)",
                          "PlayerWatermark_SetMixMode(Player#1, 0)",
                          "PlayerWatermark_SetBilateral(Player#1, 0, 0)",
                          "PlayerWatermark_SetBlurVariance(Player#1, 0)",
                          "PlayerWatermark_SetSharpen(Player#1, 0)",
                          "PlayerWatermark_SetSaturation(Player#1, 100)",
                          "PlayerWatermark_SetContrast(Player#1, 100)",
                          "PlayerWatermark_SetHue(Player#1, 0)",
                          "PlayerWatermark_SetBrightness(Player#1, 0)",
                          "PlayerWatermark_SetColorBalance(Player#1, 0, 0)",
                          "PlayerWatermark_SetLoop(Player#1, 0)",
                          "PlayerWatermark_SetAppend(Player#1, 1)",
                          "PlayerWatermark_SetMirror(Player#1, 0)",
                          "PlayerWatermark_SetAngle(Player#1, 90)",
                          "PlayerWatermark_SetPosition(Player#1, 0.25, 0.5)",
                          "PlayerWatermark_SetSize(Player#1, 0.5, 1e-05)",
                          "PlayerWatermark_SetMaxSize(Player#1, 0, 0)",
                          "PlayerWatermark_SetMaskMaxSize(Player#1, 0, 0)",
                          "PlayerWatermark_SetMaskSmall(Player#1, 0)",
                          "PlayerWatermark_SetColorKey(Player#1, 0, 4278255360, 10, 20)",
                          "PlayerWatermark_SetCropRect(Player#1, 0, 0, 1, 1)",
                          "PlayerWatermark_SetMaskFile(Player#1, \"/masks/m.png\")",
                          "PlayerWatermark_SetPadding(Player#1, 0, 0)",
                          "PlayerWatermark_SetAspectRatio(Player#1, 0, 0)"}));
}

void tst_QBaseMediaSettings::imageValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("expected");
    // The brightness rows expect the same numbers as brightnessConvertToOffsety: 0, 100 and 400
    // give -255, 0 and 255. The balance rows fix the pair sent for given red, green and blue
    // values, one of them with a negative green.
    QTest::newRow("brightness 0") << "brightness" << QVariantList{0} << "PlayerWatermark_SetBrightness(Player#1, -255)";
    QTest::newRow("brightness 100") << "brightness" << QVariantList{100} << "PlayerWatermark_SetBrightness(Player#1, 0)";
    QTest::newRow("brightness 400") << "brightness" << QVariantList{400} << "PlayerWatermark_SetBrightness(Player#1, 255)";
    QTest::newRow("balance red") << "balance" << QVariantList{100, 0, 0} << "PlayerWatermark_SetColorBalance(Player#1, -42, 125)";
    QTest::newRow("balance blue") << "balance" << QVariantList{0, 0, 100} << "PlayerWatermark_SetColorBalance(Player#1, 125, -20)";
    QTest::newRow("balance green below 0") << "balance" << QVariantList{100, -100, 0}
                                           << "PlayerWatermark_SetColorBalance(Player#1, 61, 167)";
    // A zero width is raised to 1e-05, just as a zero height is in imagePush.
    QTest::newRow("width 0") << "size" << QVariantList{0.0, 0.3} << "PlayerWatermark_SetSize(Player#1, 1e-05, 0.3)";
    // The key mode comes from the enable, auto and alpha flags. Disabled gives 0 whatever the
    // other flags are. Otherwise auto gives 1, manual 2, auto with alpha 3 and manual with alpha
    // 4. Colour, threshold and range stay at their reset values.
    QTest::newRow("key off") << "key" << QVariantList{false, true, true} << "PlayerWatermark_SetColorKey(Player#1, 0, 4278255360, 10, 20)";
    QTest::newRow("key auto") << "key" << QVariantList{true, true, false} << "PlayerWatermark_SetColorKey(Player#1, 1, 4278255360, 10, 20)";
    QTest::newRow("key colour") << "key" << QVariantList{true, false, false} << "PlayerWatermark_SetColorKey(Player#1, 2, 4278255360, 10, 20)";
    QTest::newRow("key alpha auto") << "key" << QVariantList{true, true, true} << "PlayerWatermark_SetColorKey(Player#1, 3, 4278255360, 10, 20)";
    QTest::newRow("key alpha") << "key" << QVariantList{true, false, true} << "PlayerWatermark_SetColorKey(Player#1, 4, 4278255360, 10, 20)";
    // With usealign set, the align value is pushed and no SetPosition may be sent.
    QTest::newRow("aligned") << "align" << QVariantList{18} << "PlayerWatermark_SetAlign(Player#1, 18)";
}

void tst_QBaseMediaSettings::imageValues()
{
    QFETCH(QString, field);
    QFETCH(QVariantList, values);
    QFETCH(QString, expected);
    QTLImageSetting settings(3);
    QImageWatermarkInfo* r = settings.imageWatermarkInfo(false);
    if (field == "brightness") {
        r->brightness = values[0].toUInt();
    } else if (field == "balance") {
        r->balance_red = values[0].toInt();
        r->balance_green = values[1].toInt();
        r->balance_blue = values[2].toInt();
    } else if (field == "size") {
        r->width = values[0].toDouble();
        r->height = values[1].toDouble();
    } else if (field == "key") {
        r->key_enable = values[0].toBool();
        r->key_auto = values[1].toBool();
        r->key_bAlphaChannel = values[2].toBool();
    } else {
        r->usealign = true;
        r->align = values[0].toInt();
    }
    Composition c;
    c.selectWatermark();
    QVERIFY(settings.refreshImageWatermarkSet(c.player));
    // On failure the whole log is printed, to show what was sent instead.
    QVERIFY2(calls(QString()).contains(expected), qPrintable(calls(QString()).join('\n')));
    if (field == "align")
        QVERIFY(!calls(QString()).join('\n').contains("SetPosition"));
}

// Text at -90 degrees, anchored on its right ('$'), in a 1280 x 720 project: the box is
// measured first at (0, 0), then the record is pushed at its place from the frame's centre.
void tst_QBaseMediaSettings::textPush()
{
    QMediaBlockChunk block;
    // A start of 2 s and a duration of 5 s appear as SetSourceRange(2000000, 5000000).
    // displayOffset 100 is added to the start in SetValue01, giving 2000100.
    block.setBlockStartTime(2 * kSecond);
    block.setBlockDuration(5 * kSecond);
    QStdTextSetting settings;
    settings.setMediaChunk(&block);
    settings.setSourceProjectRes(1280, 720);
    QTextWatermarkInfo* r = settings.textWatermarkInfo(false);
    r->text = "Hi";
    r->text_angle = -90;
    r->asstype = 36;
    // The leading '@' of the font name is stripped before SetFontName. Outline and shadow blurs of
    // 2 and 3 go out as 10 and 15, five times the stored value. An angle of -90 is expected as
    // 450.
    r->font_name = "@Sans";
    r->outline_blur = 2;
    r->shadow_blur = 3;
    r->displayOffset = 100;
    // The box the library lays out: 0.2 of the width, 0.1 of the height, upright.
    codrava_double::scriptOutputs("PlayerText_GetRect", {{0, 0.2, 0, 0.2, 0, 0, 0.1, 0.1}});
    Composition c;
    c.selectWatermark();
    // The refresh stores the measured box in the record and clears sizeDirty.
    QVERIFY(settings.waterMarkRefresh(c.player));
    QCOMPARE(r->boxWidth, 0.2);
    QCOMPARE(r->boxHeight, 0.1);
    QVERIFY(!r->sizeDirty);

    const QStringList pushed = calls("PlayerWatermark_SelectIndex");
    const QStringList body = {"PlayerWatermark_SetSourceRange(Player#1, 2000000, 5000000)",
                              "PlayerText_SetValue01(Player#1, 0, 2000100)",
                              "PlayerText_SetText(Player#1, \"Hi\")",
                              "PlayerText_SetAlpha(Player#1, 255)",
                              "PlayerText_SetScale(Player#1, 100, 100)",
                              "PlayerText_SetTopmost(Player#1, 1)",
                              "PlayerText_SetAssType(Player#1, 36)",
                              "PlayerText_SetFontName(Player#1, \"Sans\")",
                              "PlayerText_SetFontFile(Player#1, null)",
                              "PlayerText_SetSize(Player#1, 18)",
                              "PlayerText_SetBold(Player#1, 0)",
                              "PlayerText_SetItalic(Player#1, 0)",
                              "PlayerText_SetUnderline(Player#1, 0)",
                              "PlayerText_SetStrikeout(Player#1, 0)",
                              "PlayerText_SetAngle(Player#1, 450)",
                              "PlayerText_SetColor(Player#1, 4294967295)",
                              "PlayerText_SetShadowColor(Player#1, 2147483648)",
                              "PlayerText_SetOutlineColor(Player#1, 4278190080)",
                              "PlayerText_SetShadowOffset(Player#1, 0)",
                              "PlayerText_SetOutlineSize(Player#1, 0)",
                              "PlayerText_SetShadowDirection(Player#1, -90)",
                              "PlayerText_SetOutlineBlur(Player#1, 10)",
                              "PlayerText_SetShadowBlur(Player#1, 15)",
                              "PlayerText_SetSpacingH(Player#1, 0)",
                              "PlayerText_SetSpacingV(Player#1, 0)"};
    // At 450 degrees the anchor moves by half the box along the text: up by
    // 0.5 x 0.2 x 1280 / 720 of the height. The measuring push knew no box yet.
    const double t = 450 * 3.141592654 / 180;
    // Worked through: t is 450 degrees in radians, so cos is about 0 and sin is 1. x therefore
    // stays about 0.5, and y is 0.5 - 0.1 × 1280 / 720, about 0.322. Both are formatted with the
    // double's own number() so the texts match exactly.
    const QString x = QString::fromStdString(codrava_double::detail::number(0.5 + 0.5 * 0.2 * std::cos(t)));
    const QString y = QString::fromStdString(codrava_double::detail::number(0.5 - 0.5 * 0.2 * 1280.0 / 720.0 * std::sin(t)));
    // The measuring pass retains the player, pushes at (0, 0), sends the full body, reads the rect
    // and releases the player. The real push then sets the computed position and repeats the same
    // body.
    QStringList expected = {"PlayerWatermark_SelectIndex(Player#1, 0)", "Object_Retain(Player#1)",
                            "PlayerText_SetPosition(Player#1, 0, 0)"};
    expected << body << "PlayerText_GetRect(Player#1, ptr, ptr)" << "Object_Release(Player#1)";
    expected << QString("PlayerText_SetPosition(Player#1, %1, %2)").arg(x, y) << body;
    QCOMPARE(pushed, expected);
}

void tst_QBaseMediaSettings::textFontFile()
{
    QStdTextSetting settings;
    settings.setSourceProjectRes(1280, 720);
    QTextWatermarkInfo* r = settings.textWatermarkInfo(false);
    r->font_name = "Arial Unicode MS";
    r->boxWidth = 0.1;
    Composition c;
    c.selectWatermark();
    // Pointing the default font at any existing file, here this test's own source, makes
    // s_bHaveDefFont true. The record has no font file of its own, so it then sends a null font
    // file. The static is cleared right afterwards so that later tests do not see it.
    QTextWatermarkInfo::s_defaultFontFile = QFINDTESTDATA("tst_QBaseMediaSettings.cpp");
    QVERIFY(QTextWatermarkInfo::s_bHaveDefFont);
    QVERIFY(settings.waterMarkRefresh(c.player));
    QVERIFY(calls(QString()).contains("PlayerText_SetFontFile(Player#1, null)"));
    QTextWatermarkInfo::s_defaultFontFile.clear();

    // The log is reset before a fresh player is made, so the second search sees only this push.
    // The expected text names Player#1 again.
    codrava_double::reset();
    Composition d;
    // A font file the record holds is sent exactly as given.
    r->font_file = "/fonts/own.ttf";
    QVERIFY(settings.waterMarkRefresh(d.player));
    QVERIFY(calls(QString()).contains("PlayerText_SetFontFile(Player#1, \"/fonts/own.ttf\")"));
}

void tst_QBaseMediaSettings::playerTextRecord()
{
    QStdTextSetting settings;
    settings.setSourceProjectRes(1280, 720);
    QTextWatermarkInfo out;
    out.text = "untouched";
    // Before any push there is no player record, so the call returns false and leaves the output
    // untouched.
    QVERIFY(!settings.getPlayerTextWatermarkInfo(out));
    QCOMPARE(out.text, QByteArray("untouched"));
    settings.textWatermarkInfo(false)->text = "pushed";
    settings.textWatermarkInfo(false)->boxWidth = 0.1;
    Composition c;
    QVERIFY(settings.waterMarkRefresh(c.player));
    // After a push it returns the record as pushed, with xpos expected at 0.5.
    QVERIFY(settings.getPlayerTextWatermarkInfo(out));
    QCOMPARE(out.text, QByteArray("pushed"));
    QCOMPARE(out.xpos, 0.5);
}

void tst_QBaseMediaSettings::mainFilePush()
{
    QTLMainPlaySetting settings;
    QMainFilePlayInfo* r = settings.mainFilePlayInfo(false);
    // programIndex 2 is sent in Player_SelectProgram. A video brightness of 0 goes out as -255 and
    // is also written back to video.offset_y.
    r->streams.programIndex = 2;
    r->video.brightness = 0;
    r->subtitle.font_name = "Sans";
    r->subtitle.text_angle = 10;
    // A subtitle shadow blur of 2 is sent as 10, five times the stored value. The font name is
    // sent both as the name and as the file.
    r->subtitle.shadow_blur = 2;
    const double hz[1] = {50};
    const double db[1] = {6};
    r->audio.setEqInfo(1, hz, db);
    Composition c;
    // The init sends stream selection first, then the video, audio and subtitle fields. Both crop
    // slots are selected and filled in turn.
    QVERIFY(settings.mainFilePlayInit(c.player));
    QCOMPARE(calls("Player_SelectProgram"),
             QStringList({"Player_SelectProgram(Player#1, 2)",
                          "Player_SelectVideoStream(Player#1, 0)",
                          "Player_SelectAudioStream(Player#1, 0)",
                          "PlayerSubtitle_SelectStream(Player#1, -1)",
                          "Player_SetValue01(Player#1, 0)",
                          "PlayerMain_SetValue01(Player#1, 1)",
                          "PlayerMain_SetValue02(Player#1, 1)",
                          "PlayerMain_SetValue03(Player#1, null)",
                          "PlayerMain_SetValue04(Player#1, 0, 0)",
                          "PlayerMain_SetValue05(Player#1, 0)",
                          "PlayerMain_SetValue06(Player#1, 0)",
                          "PlayerMain_SetBrightness(Player#1, -255)",
                          "PlayerMain_SetSaturation(Player#1, 100)",
                          "PlayerMain_SetContrast(Player#1, 100)",
                          "PlayerMain_SetHue(Player#1, 0)",
                          "PlayerMain_SetValue07(Player#1, 0, 0)",
                          "PlayerMain_SetRotation(Player#1, 0)",
                          "PlayerMain_SetFlip(Player#1, 0)",
                          "PlayerMain_SetValue08(Player#1, 100)",
                          "PlayerMain_SetAspectMode(Player#1, 0, -16777216)",
                          "PlayerMain_SelectCropSlot(Player#1, 0)",
                          "PlayerMain_SetCropRect(Player#1, 0, 0, 1, 1)",
                          "PlayerMain_SelectCropSlot(Player#1, 1)",
                          "PlayerMain_SetCropRect(Player#1, 0, 0, 1, 1)",
                          "PlayerMain_SetAudioValue01(Player#1, null)",
                          "Player_SetVolume(Player#1, 100)",
                          "PlayerMain_SetAudioValue02(Player#1, 0)",
                          "PlayerMain_SetRate(Player#1, 100)",
                          "PlayerMain_SetAudioValue03(Player#1, 100)",
                          "PlayerMain_SetAudioValue04(Player#1, 0)",
                          "PlayerMain_SetDenoise(Player#1, 0, 0)",
                          "PlayerMain_SetVocal(Player#1, 0, 0)",
                          "PlayerMain_SetAudioValue05(Player#1, 0, 0)",
                          "PlayerMain_SetEqualizer(Player#1, [50], [6], 1)",
                          "PlayerSubtitle_SetAlpha(Player#1, 100)",
                          "PlayerSubtitle_SetValue01(Player#1, 100, 100)",
                          "PlayerSubtitle_SetValue02(Player#1, 0)",
                          "PlayerSubtitle_SetFontName(Player#1, \"Sans\")",
                          "PlayerSubtitle_SetFontFile(Player#1, \"Sans\")",
                          "PlayerSubtitle_SetFontSize(Player#1, 18)",
                          "PlayerSubtitle_SetBold(Player#1, 0)",
                          "PlayerSubtitle_SetItalic(Player#1, 0)",
                          "PlayerSubtitle_SetUnderline(Player#1, 0)",
                          "PlayerSubtitle_SetStrikeout(Player#1, 0)",
                          "PlayerSubtitle_SetAngle(Player#1, 10)",
                          "PlayerSubtitle_SetValue03(Player#1, 0)",
                          "PlayerSubtitle_SetValue04(Player#1, 4294967295)",
                          "PlayerSubtitle_SetValue05(Player#1, 2147483648)",
                          "PlayerSubtitle_SetValue06(Player#1, 4278190080)",
                          "PlayerSubtitle_SetValue08(Player#1, 0.5)",
                          "PlayerSubtitle_SetValue09(Player#1, 1)",
                          "PlayerSubtitle_SetShadowDirection(Player#1, 10)",
                          "PlayerSubtitle_SetOutlineBlur(Player#1, 0)",
                          "PlayerSubtitle_SetShadowBlur(Player#1, 10)",
                          "PlayerSubtitle_SetValue10(Player#1, 0)",
                          "PlayerSubtitle_SetValue11(Player#1, 0)",
                          "PlayerSubtitle_SetValue12(Player#1, 0.05)",
                          "PlayerSubtitle_SetValue13(Player#1, 0.05)",
                          "PlayerSubtitle_SetValue14(Player#1, 0)",
                          "PlayerSubtitle_SetValue14(Player#1, 0)"}));
    QCOMPARE(r->video.offset_y, -255);
    // The change flags are cleared: a second push sends no stream selection.
    codrava_double::reset();
    Composition d;
    QVERIFY(settings.mainFilePlayRefresh(d.player));
    QVERIFY(!calls(QString()).join('\n').contains("Player_Select"));
    QVERIFY(!calls(QString()).join('\n').contains("SelectStream"));
}

// Settings filled from a value holding in-memory media and media objects take their own
// references, and give every one back: after refreshMediaSource too.
void tst_QBaseMediaSettings::fillFromValueBalancesReferences()
{
    {
        // An audio value holding in-memory data and a player object of its own.
        QBaseMediaInfo value;
        value.mMediaType = 2;
        value.mBAudioBgEnable = true;
        value.mFilePath = "/recordings/r.m4a";
        value.mMediaData = QByteArray(64, 'x');
        value.mAudioObject = QCodecObjectRef::adopted(Player_Create(-1));
        QTLAudioSetting settings;
        // initSettings copies the path and builds a source stream from mMediaData, for both the
        // current and the default record.
        QVERIFY(settings.initSettings(value));
        QAudioBackgroundInfo* r = settings.audioBackgroundInfo(false);
        QCOMPARE(r->filePath, QString("/recordings/r.m4a"));
        QVERIFY(r->sourceStream);
        QVERIFY(settings.audioBackgroundInfo(true)->sourceStream);
        QVERIFY(settings.refreshMediaSource(value));
        // After refreshMediaSource the record's sourceObject points at the same object as the
        // value's mAudioObject.
        QCOMPARE(r->sourceObject.get(), value.mAudioObject.get());

        QTLImageSetting image(3);
        // Image settings fed the same value also build a source stream from its data.
        QVERIFY(image.initSettings(value));
        QVERIFY(image.imageWatermarkInfo(false)->sourceStream);
        QVERIFY(image.refreshMediaSource(value));
    }
    // Every reference taken by the value and by both settings must be given back once they leave
    // scope.
    QCOMPARE(CallLog::unbalanced(), QStringList());
}

void tst_QBaseMediaSettings::videoMemoryMediaPlaysThroughSourcePlayer()
{
    {
        QBaseMediaInfo value;
        value.mMediaType = 1;
        // Video with in-memory data and no file path.
        value.mMediaData = QByteArray(16, 'v');
        QTLVideoSetting settings;
        QVERIFY(settings.initSettings(value));
        // Video settings hold no audio layer. The record is null, getAudioBgInfo fails, and
        // audioBgInit fails even for a non-null layer pointer.
        QVERIFY(!settings.audioBackgroundInfo(false));
        QAudioBackgroundInfo audio;
        QVERIFY(!settings.getAudioBgInfo(audio, false));
        QVERIFY(!settings.audioBgInit(reinterpret_cast<void*>(1)));
        // The memory data is opened through a new player reading a stream, in this order. The
        // image record then holds that player as sourcePlayer and holds no stream of its own.
        QCOMPARE(calls("Player_Create").mid(0, 3),
                 QStringList({"Player_Create(65)", "Player_SetOption(Player#1, 1, -1)",
                              "Player_OpenSourceStream(Player#1, Stream#1)"}));
        QVERIFY(settings.imageWatermarkInfo(false)->sourcePlayer);
        QVERIFY(!settings.imageWatermarkInfo(false)->sourceStream);
    }
    QCOMPARE(CallLog::unbalanced(), QStringList());
}

// A text block with a shape behind it: the text goes out as the effect's ASS text, and the
// shape is drawn over the text's box into a memory picture the layer shows.
void tst_QBaseMediaSettings::animatedTextAndShape()
{
    QTLImageTextSetting settings;
    QBaseMediaInfo value;
    value.mThirdEffectType = 2; // a vector shape
    value.mThirdEffectName = "Rectangle";
    value.mText = "Boxed";
    settings.initSettings(value);
    // initThirdEffect is called after initSettings and must leave an effect manager in place for
    // this type and name.
    settings.initThirdEffect(value);
    QVERIFY(settings.thirdEffectManager());
    settings.setSourceProjectRes(640, 360);
    QTextWatermarkInfo* text = settings.textWatermarkInfo(false);
    // The box is given directly, with sizeDirty cleared.
    text->boxWidth = 0.5;
    text->boxHeight = 0.2;
    text->sizeDirty = false;
    Composition c;
    c.selectWatermark();
    QVERIFY(settings.waterMarkRefresh(c.player));
    const QStringList pushed = calls("PlayerText_SetText");
    QVERIFY(pushed.join('\n').contains(QRegularExpression(
        "PlayerWatermark_SetSourceStream\\(Player#1, Stream#\\d+\\)")));
    QImageWatermarkInfo* image = settings.imageWatermarkInfo(false);
    QVERIFY(image->sourceStream);
    QCOMPARE(image->sourceWidth, 640);
    QVERIFY(image->width > 0.4 && image->width < 0.6);

    // Subtitle effects turn the pushed text into ASS text.
    QStdTextSetting animated;
    QBaseMediaInfo sub;
    // Type 1 is a subtitle effect. Its push is expected with ASS type 1 and with text starting
    // with '{'.
    sub.mThirdEffectType = 1;
    sub.mThirdEffectName = "Blur";
    sub.mText = "Hello";
    animated.initSettings(sub);
    animated.initThirdEffect(sub);
    animated.textWatermarkInfo(false)->boxWidth = 0.3;
    animated.textWatermarkInfo(false)->sizeDirty = false;
    // The log is reset here, so the searches below see only the second player's push.
    codrava_double::reset();
    Composition d;
    d.selectWatermark();
    QVERIFY(animated.waterMarkRefresh(d.player));
    QVERIFY(calls("PlayerText_SetAssType").first().endsWith(", 1)"));
    QVERIFY2(calls("PlayerText_SetText").first().startsWith("PlayerText_SetText(Player#1, \"{"), qPrintable(calls("PlayerText_SetText").first()));
}

QTEST_GUILESS_MAIN(tst_QBaseMediaSettings)
#include "tst_QBaseMediaSettings.moc"
