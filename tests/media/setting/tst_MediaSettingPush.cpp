// A media setting pushed into a player, on the codec library's recording double: what
// is sent, in which order, and that only changes are sent again.
#include "CodravaDouble.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"

#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using InfoChange = std::function<void(QBaseVEMediaInfo&)>;
// Each data row carries its change as a std::function on the record returned by
// videoMediaInfo(false); registering the type lets QTest keep it in a column.
Q_DECLARE_METATYPE(InfoChange)

namespace {

// Any non-null address serves as the player handle; the double writes such pointers as ptr in its
// call texts, and nullArguments passes nullptr instead to see each entry point refuse.
int s_playerObject = 0;
void* const s_player = &s_playerObject;

// Turns the double's recorded calls into QStrings in the order they were made, keeping only those
// that start with prefix; an empty prefix keeps all of them. Filtering by prefix stops calls from
// other parts of a push from disturbing a comparison.
QStringList log(const QString& prefix = QString())
{
    QStringList out;
    for (const auto& text : codrava_double::callTexts()) {
        const QString call = QString::fromStdString(text);
        if (prefix.isEmpty() || call.startsWith(prefix))
            out << call;
    }
    return out;
}

// Counts exact matches of a whole call text, arguments included, across the full log.
int count(const QString& call)
{
    return log().count(call);
}

// A 1920 × 1080 source with two audio streams unless told otherwise; 1920 and 1080 reappear in
// Geometry_Create, and the stream count of 2 is what Player_SelectAudioStream gets when no track
// is chosen.
QXBSrcVideoInfo source(int width = 1920, int height = 1080)
{
    QXBSrcVideoInfo s;
    s.m_width = quint32(width);
    s.m_height = quint32(height);
    s.m_displayWidth = width;
    s.m_displayHeight = height;
    s.m_audioStreamCount = 2;
    return s;
}

} // namespace

class tst_MediaSettingPush : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with an empty log and a fresh setting that knows the default source, so it
    // sees only its own calls and a setting that has never pushed before.
    void init();
    void cleanup();
    void firstPushSendsEveryPartInOrder();
    void secondPushSendsNothing();
    void changedPartsAreSentAlone_data();
    void changedPartsAreSentAlone();
    void openingSelectsTheProgramFirst();
    void nullArguments();
    void cropGeometry_data();
    void cropGeometry();
    void subtitleChoiceAndBox_data();
    void subtitleChoiceAndBox();
    void audioStream_data();
    void audioStream();
    void backgroundLayers();
    void speedZeroIsNormalSpeed_data();
    void speedZeroIsNormalSpeed();
    void effectLayerAndFilter();
    void imageWatermark();
    void textWatermark_data();
    void textWatermark();
    void textBoxFromTheLibrary_data();
    void textBoxFromTheLibrary();
    void paintedText();
    void paintedPicture();

private:
    QBaseVEMediaSetting* m_setting = nullptr;
};

void tst_MediaSettingPush::init()
{
    codrava_double::reset();
    m_setting = new QBaseVEMediaSetting;
    m_setting->setSourceVideoFormat(source());
}

// The plug-in manager is a process-wide instance; effectLayerAndFilter initialises it, and undoing
// that here keeps later tests from running with filters loaded.
void tst_MediaSettingPush::cleanup()
{
    delete m_setting;
    m_setting = nullptr;
    RNVFPluginManager::GetInstance()->UnInit();
}

// A fresh setting sends the layer count first, outside any bracket, then six Begin/End brackets in
// a fixed order: crop, colour with the effect layer, subtitles, audio, watermarks, speed. Layer 3
// is the effect layer, 0 carries both the picture and the text watermark, 2 the painted text and 1
// the painted picture, which matches the count of 4.
void tst_MediaSettingPush::firstPushSendsEveryPartInOrder()
{
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    const QStringList expected{
        "PlayerWatermark_SetCount(ptr, 4)",
        // crop
        "Player_BeginUpdate(ptr)",
        "PlayerMain_SetFlip(ptr, 0)",
        "PlayerMain_SetRotation(ptr, 0)",
        "PlayerMain_SetCropRect(ptr, 0, 0, 1, 1)",
        "PlayerMain_SetCropSize(ptr, 1920000, 1080000)",
        "PlayerMain_SetAspectMode(ptr, 1, 23072768)",
        "Player_EndUpdate(ptr)",
        // colour and the effect layer
        "Player_BeginUpdate(ptr)",
        "PlayerMain_SetSaturation(ptr, 100)",
        "PlayerMain_SetContrast(ptr, 100)",
        "PlayerMain_SetHue(ptr, 0)",
        "PlayerMain_SetBrightness(ptr, 0)",
        "Geometry_Create(1920, 1080, 0, 0, 1, 1)",
        "Geometry_GetValue01(Geometry#1)",
        "Geometry_Map01(Geometry#1)",
        "Geometry_Map02(Geometry#1)",
        "Geometry_Map03(Geometry#1)",
        "Geometry_SetValue01(Geometry#1)",
        "PlayerWatermark_SelectIndex(ptr, 3)",
        "PlayerEffect_SetMode(ptr, 0)",
        "PlayerWatermark_SetSourceFile(ptr, null)",
        "PlayerWatermark_SetMixMode(ptr, 0)",
        "PlayerWatermark_SetLoop(ptr, 0)",
        "PlayerEffect_SetMode(ptr, 1)",
        "PlayerWatermark_SetCropRect(ptr, 0, 0, 1, 1)",
        "PlayerEffect_SelectArea(ptr, 3)",
        "PlayerWatermark_SetSaturation(ptr, 100)",
        "PlayerWatermark_SetContrast(ptr, 100)",
        "PlayerWatermark_SetHue(ptr, 0)",
        "PlayerWatermark_SetBrightness(ptr, 0)",
        "PlayerWatermark_SetColorBalance(ptr, 0, 0)",
        "PlayerEffect_SelectArea(ptr, 3)",
        "Player_EndUpdate(ptr)",
        // subtitles
        "Player_BeginUpdate(ptr)",
        "PlayerSubtitle_SelectStream(ptr, 0)",
        "PlayerSubtitle_SetExternal(ptr, 0)",
        "PlayerSubtitle_SetFile(ptr, null)",
        "PlayerSubtitle_SetAlpha(ptr, 255)",
        "PlayerSubtitle_SetValue04(ptr, 4294967295)",
        "PlayerSubtitle_SetFontName(ptr, \"\")",
        "PlayerSubtitle_SetFontSize(ptr, 18)",
        "PlayerSubtitle_SetBold(ptr, 0)",
        "PlayerSubtitle_SetItalic(ptr, 0)",
        "PlayerSubtitle_SetUnderline(ptr, 0)",
        "PlayerSubtitle_SetStrikeout(ptr, 0)",
        "PlayerSubtitle_SetValue07(ptr, 0)",
        "PlayerSubtitle_SetValue06(ptr, 4278190080)",
        "PlayerSubtitle_SetValue09(ptr, 0)",
        "PlayerSubtitle_SetValue03(ptr, 0)",
        "PlayerSubtitle_SetValue12(ptr, 0)",
        "PlayerSubtitle_SetValue13(ptr, 0.05)",
        "PlayerSubtitle_SetValue02(ptr, 0)",
        "Player_EndUpdate(ptr)",
        // audio
        "Player_BeginUpdate(ptr)",
        "Player_SelectAudioStream(ptr, 2)",
        "Player_SetVolume(ptr, 100)",
        "PlayerMain_SetDenoise(ptr, 0, 0)",
        "PlayerMain_SetAudioValue02(ptr, 0)",
        "PlayerAudioBg_SetCount(ptr, 1)",
        "Player_EndUpdate(ptr)",
        // watermarks: nothing to show on any layer
        "Player_BeginUpdate(ptr)",
        "PlayerWatermark_SelectIndex(ptr, 0)",
        "PlayerWatermark_SetSourceFile(ptr, null)",
        "PlayerWatermark_SelectIndex(ptr, 0)",
        "PlayerText_SetText(ptr, \"\")",
        "PlayerText_SetAlpha(ptr, 255)",
        "PlayerText_SetFontName(ptr, \"\")",
        "PlayerText_SetPosition(ptr, 0, 0)",
        "PlayerText_SetAngle(ptr, 0)",
        "PlayerText_SetScale(ptr, 100, 100)",
        "PlayerText_SetColor(ptr, 4294967295)",
        "PlayerText_SetSize(ptr, 18)",
        "PlayerText_SetBold(ptr, 0)",
        "PlayerText_SetItalic(ptr, 0)",
        "PlayerText_SetUnderline(ptr, 0)",
        "PlayerText_SetStrikeout(ptr, 0)",
        "PlayerText_SetOutlineColor(ptr, 4278190080)",
        "PlayerText_SetOutlineSize(ptr, 0)",
        "PlayerWatermark_SelectIndex(ptr, 2)",
        "PlayerWatermark_SetSourceStream(ptr, null)",
        "PlayerWatermark_SelectIndex(ptr, 1)",
        "PlayerWatermark_SetSourceStream(ptr, null)",
        "Player_EndUpdate(ptr)",
        // speed
        "Player_BeginUpdate(ptr)",
        "Player_SetSpeed(ptr, 100)",
        "PlayerMain_SetRate(ptr, 100)",
        "Player_EndUpdate(ptr)",
    };
    // Comparing the whole log makes any extra, missing or reordered call fail, not only a changed
    // value.
    QCOMPARE(log(), expected);
}

// After one push, an unchanged record produces no calls at all, and openMediaInit on it sends only
// the program choice, index 0 by default.
void tst_MediaSettingPush::secondPushSendsNothing()
{
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    info->m_effectInfo.m_colorParam.m_brightness = 50; // the push writes the luma offset back
    // A background item and a text give the audio and watermark parts values beyond their
    // defaults, so a part whose state was not remembered would show up as a resend.
    info->m_audioInfo.m_bgItems << audioBgItemInfo();
    info->m_watermarkInfo.m_textWatermark.m_text = "mark";
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    QVERIFY(!log().isEmpty());
    // The reset leaves only the second push and the open in the log.
    codrava_double::reset();
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    QVERIFY(m_setting->openMediaInit(s_player));
    QCOMPARE(log(), QStringList({"Player_SelectProgram(ptr, 0)"}));
}

// Each row changes one area after a first push and lists which brackets the second push sends,
// named by the first setter inside each. Dropping the snapshot with resetCompSetting makes
// everything go again; a crop change also resends the effect bracket, and a change to the audio
// rate or the speed resends both the audio and the speed brackets.
void tst_MediaSettingPush::changedPartsAreSentAlone_data()
{
    QTest::addColumn<InfoChange>("change");
    QTest::addColumn<bool>("dropSnapshot");
    // The first setter of each bracket sent.
    QTest::addColumn<QStringList>("parts");
    // The first setters of all six brackets, in the order a full push sends them.
    const QStringList all{"PlayerMain_SetFlip", "PlayerMain_SetSaturation", "PlayerSubtitle_SelectStream",
                          "Player_SelectAudioStream", "PlayerWatermark_SelectIndex", "Player_SetSpeed"};
    const InfoChange subtitle([](QBaseVEMediaInfo& i) { i.m_subtitleInfo.m_fontSize = 30; });
    QTest::newRow("subtitle style") << subtitle << false << QStringList{"PlayerSubtitle_SelectStream"};
    QTest::newRow("subtitle style, snapshot dropped") << subtitle << true << all;
    QTest::newRow("crop also moves the effect layer")
        << InfoChange([](QBaseVEMediaInfo& i) { i.m_cropInfo.m_rotation = 90; }) << false
        << QStringList{"PlayerMain_SetFlip", "PlayerMain_SetSaturation"};
    QTest::newRow("effect") << InfoChange([](QBaseVEMediaInfo& i) { i.m_effectInfo.m_colorParam.m_hue = 10; })
                            << false << QStringList{"PlayerMain_SetSaturation"};
    QTest::newRow("volume") << InfoChange([](QBaseVEMediaInfo& i) { i.m_audioInfo.m_volume = 50; }) << false
                            << QStringList{"Player_SelectAudioStream"};
    QTest::newRow("audio rate") << InfoChange([](QBaseVEMediaInfo& i) { i.m_audioInfo.m_rate = 50; }) << false
                                << QStringList{"Player_SelectAudioStream", "Player_SetSpeed"};
    QTest::newRow("speed") << InfoChange([](QBaseVEMediaInfo& i) { i.m_speedInfo.m_speed = 200; }) << false
                           << QStringList{"Player_SelectAudioStream", "Player_SetSpeed"};
    QTest::newRow("watermark") << InfoChange([](QBaseVEMediaInfo& i) { i.m_watermarkInfo.m_imageWatermark.m_opacity = 10; })
                               << false << QStringList{"PlayerWatermark_SelectIndex"};
    // Changing only the path sends the layer count again but no bracket, which the test records as
    // PlayerWatermark_SetCount.
    QTest::newRow("path alone") << InfoChange([](QBaseVEMediaInfo& i) { i.m_path = "/other.mp4"; }) << false
                                << QStringList{"PlayerWatermark_SetCount"};
}

void tst_MediaSettingPush::changedPartsAreSentAlone()
{
    QFETCH(InfoChange, change);
    QFETCH(bool, dropSnapshot);
    QFETCH(QStringList, parts);
    // The first push sets up the state the second push is compared with; the change is made
    // between them on the same record.
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    change(*m_setting->videoMediaInfo(false));
    if (dropSnapshot)
        m_setting->resetCompSetting();
    codrava_double::reset();
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    // Each bracket's first setter.
    QStringList sent;
    const QStringList calls = log();
    // Stopping at size − 1 keeps at(i + 1) in range if a BeginUpdate were the last call; section
    // cuts each call at its first '(' to leave the setter name.
    for (int i = 0; i + 1 < calls.size(); ++i)
        if (calls.at(i) == "Player_BeginUpdate(ptr)")
            sent << calls.at(i + 1).section('(', 0, 0);
    // The layer count goes out outside the brackets, so it is listed only when no bracket was
    // sent; without this a path change and an empty push would both give an empty list.
    if (calls.value(0).startsWith("PlayerWatermark_SetCount") && sent.isEmpty())
        sent << "PlayerWatermark_SetCount";
    QCOMPARE(sent, parts);
}

// With program 3 set, opening sends Player_SelectProgram(ptr, 3) before anything else, and the
// layer count that starts a full push follows it.
void tst_MediaSettingPush::openingSelectsTheProgramFirst()
{
    m_setting->videoMediaInfo(false)->m_programIndex = 3;
    QVERIFY(m_setting->openMediaInit(s_player));
    const QStringList calls = log();
    QCOMPARE(calls.value(0), QString("Player_SelectProgram(ptr, 3)"));
    QCOMPARE(calls.value(1), QString("PlayerWatermark_SetCount(ptr, 4)"));
}

// Every entry point given a null player or a null record returns false and the log stays empty, so
// none of them sends a call first. refreshImageEffectSetting has no result to check; it is called
// only to show it sends nothing.
void tst_MediaSettingPush::nullArguments()
{
    QBaseVEMediaInfo info;
    QVERIFY(!m_setting->openMediaInit(nullptr));
    QVERIFY(!m_setting->refreshMediaSetting(nullptr));
    QVERIFY(!m_setting->refreshCorpSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshEffectSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshSubtitleSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshWatermarkSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshSpeedSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshAudioSetting(nullptr, &info));
    QVERIFY(!m_setting->refreshAudioBgSetting(nullptr, &info));
    QVERIFY(!m_setting->refreshAudioBgItemSetting(s_player, nullptr, 100));
    QVERIFY(!m_setting->refreshImageSetting(nullptr, &info.m_watermarkInfo.m_imageWatermark, true));
    QVERIFY(!m_setting->refreshTextSetting(s_player, nullptr));
    QVERIFY(!m_setting->refreshTextImgDataSetting(nullptr, &info.m_watermarkInfo.m_textImageWatermark));
    QVERIFY(!m_setting->refreshImageImgDataSetting(s_player, nullptr));
    QVERIFY(!m_setting->setQImageToPlayer(s_player, nullptr));
    m_setting->refreshImageEffectSetting(nullptr, &info);
    QVERIFY(log().isEmpty());
}

// The crop lambda sets both flips, the rotation and the fit mode; the rows show how those four
// fields fold into one flip flag and one rotation.
void tst_MediaSettingPush::cropGeometry_data()
{
    QTest::addColumn<InfoChange>("change");
    QTest::addColumn<QStringList>("expected");
    const auto crop = [](bool vflip, bool hflip, int rotation, int fit) {
        return InfoChange([=](QBaseVEMediaInfo& i) {
            i.m_cropInfo.m_flipVertical = vflip;
            i.m_cropInfo.m_flipHorizontal = hflip;
            i.m_cropInfo.m_rotation = rotation;
            i.m_cropInfo.m_fitMode = fit;
        });
    };
    // A vertical flip becomes the flip flag plus a half turn, so 90 goes out as 90 + 180 = 270.
    // The strip width 0.316406 is 0.5625 × 0.5625, with 0.5625 = 1080 / 1920, and its left edge is
    // (1 − 0.316406) / 2 = 0.341797, so the kept strip is centred.
    QTest::newRow("vertical flip, quarter turn, fill")
        << crop(true, false, 90, 2)
        << QStringList{"PlayerMain_SetFlip(ptr, 1)", "PlayerMain_SetRotation(ptr, 270)",
                       "PlayerMain_SetCropRect(ptr, 0.341797, 0, 0.316406, 1)",
                       "PlayerMain_SetCropSize(ptr, 1080, 1920)", "PlayerMain_SetAspectMode(ptr, 0, 0)"};
    // −90 wraps to 270; fit mode 1 sends aspect mode 0 with −1 as its second value.
    QTest::newRow("minus a quarter, preview size")
        << crop(false, false, -90, 1)
        << QStringList{"PlayerMain_SetFlip(ptr, 0)", "PlayerMain_SetRotation(ptr, 270)",
                       "PlayerMain_SetCropRect(ptr, 0, 0, 1, 1)", "PlayerMain_SetCropSize(ptr, 1920, 1080)",
                       "PlayerMain_SetAspectMode(ptr, 0, -1)"};
    // Two flips cancel into a half turn with the flip flag off.
    QTest::newRow("both flips: a half turn")
        << crop(true, true, 0, 1)
        << QStringList{"PlayerMain_SetFlip(ptr, 0)", "PlayerMain_SetRotation(ptr, 180)",
                       "PlayerMain_SetCropRect(ptr, 0, 0, 1, 1)", "PlayerMain_SetCropSize(ptr, 1920, 1080)",
                       "PlayerMain_SetAspectMode(ptr, 0, -1)"};
    // 450 reduces to 90, the horizontal flip goes out as the flag, and the unrecognised fit mode 5
    // leaves out SetAspectMode and sends a crop size of 0 × 0.
    QTest::newRow("unknown fit mode sends no aspect")
        << crop(false, true, 450, 5)
        << QStringList{"PlayerMain_SetFlip(ptr, 1)", "PlayerMain_SetRotation(ptr, 90)",
                       "PlayerMain_SetCropRect(ptr, 0, 0, 1, 1)", "PlayerMain_SetCropSize(ptr, 0, 0)"};
}

// Calling refreshCorpSetting alone still wraps its calls in exactly one Begin/End pair, as the two
// counts check.
void tst_MediaSettingPush::cropGeometry()
{
    QFETCH(InfoChange, change);
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    change(*info);
    QVERIFY(m_setting->refreshCorpSetting(s_player, info));
    QTEST(log("PlayerMain_"), "expected");
    QCOMPARE(count("Player_BeginUpdate(ptr)"), 1);
    QCOMPARE(count("Player_EndUpdate(ptr)"), 1);
}

// Each item row adds a default item, then the one under test, and selects index 1. The rows show
// that exactly one choice call is sent: external first, then a file path, then the stream index.
void tst_MediaSettingPush::subtitleChoiceAndBox_data()
{
    QTest::addColumn<InfoChange>("change");
    QTest::addColumn<QStringList>("expected");
    const auto item = [](bool external, const QString& file, int index) {
        return InfoChange([=](QBaseVEMediaInfo& i) {
            subltItemInfo s;
            s.m_external = external;
            s.m_filePath = file;
            s.m_index = index;
            i.m_subtitleInfo.m_items << subltItemInfo() << s;
            i.m_subtitleInfo.m_selectedIndex = 1;
        });
    };
    QTest::newRow("external") << item(true, "/subs/a.srt", 4)
                              << QStringList{"PlayerSubtitle_SetExternal(ptr, 1)", "PlayerSubtitle_SetValue07(ptr, 0)",
                                             "PlayerSubtitle_SetValue06(ptr, 4278190080)"};
    QTest::newRow("file") << item(false, "/subs/a.srt", -1)
                          << QStringList{"PlayerSubtitle_SetFile(ptr, \"/subs/a.srt\")",
                                         "PlayerSubtitle_SetValue07(ptr, 0)", "PlayerSubtitle_SetValue06(ptr, 4278190080)"};
    QTest::newRow("stream") << item(false, QString(), 4)
                            << QStringList{"PlayerSubtitle_SelectStream(ptr, 4)", "PlayerSubtitle_SetValue07(ptr, 0)",
                                           "PlayerSubtitle_SetValue06(ptr, 4278190080)"};
    // A selection beyond the list falls back to all three choice calls with their empty values, as
    // on the first push.
    QTest::newRow("selection out of range")
        << InfoChange([](QBaseVEMediaInfo& i) {
               i.m_subtitleInfo.m_items << subltItemInfo();
               i.m_subtitleInfo.m_selectedIndex = 5;
           })
        << QStringList{"PlayerSubtitle_SelectStream(ptr, 0)", "PlayerSubtitle_SetExternal(ptr, 0)",
                       "PlayerSubtitle_SetFile(ptr, null)", "PlayerSubtitle_SetValue07(ptr, 0)",
                       "PlayerSubtitle_SetValue06(ptr, 4278190080)"};
    // A back opacity of 50 sends Value07 as 1 where the other rows send 0, and replaces the
    // colour's top byte 0xAA with 255 × 50 / 100 = 127, truncated.
    QTest::newRow("box with half opacity")
        << InfoChange([](QBaseVEMediaInfo& i) {
               i.m_subtitleInfo.m_backOpacity = 50;
               i.m_subtitleInfo.m_backColor = 0xAA123456;
           })
        << QStringList{"PlayerSubtitle_SelectStream(ptr, 0)", "PlayerSubtitle_SetExternal(ptr, 0)",
                       "PlayerSubtitle_SetFile(ptr, null)", "PlayerSubtitle_SetValue07(ptr, 1)",
                       "PlayerSubtitle_SetValue06(ptr, 2131899478)"}; // 0x7F123456
}

void tst_MediaSettingPush::subtitleChoiceAndBox()
{
    QFETCH(InfoChange, change);
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    change(*info);
    QVERIFY(m_setting->refreshSubtitleSetting(s_player, info));
    // Only the choice calls and the two box calls are kept; the font and style setters are the
    // same in every row.
    QStringList sent;
    for (const QString& call : log("PlayerSubtitle_"))
        if (call.contains("SelectStream") || call.contains("External") || call.contains("SetFile")
            || call.contains("Value07") || call.contains("Value06"))
            sent << call;
    QTEST(sent, "expected");
}

// With no track chosen the source's stream count is sent, or 0 without a source; a chosen item
// whose index was never set also falls back to the stream count.
void tst_MediaSettingPush::audioStream_data()
{
    QTest::addColumn<InfoChange>("change");
    QTest::addColumn<bool>("withSource");
    QTest::addColumn<QString>("expected");
    const InfoChange none([](QBaseVEMediaInfo&) {});
    QTest::newRow("none chosen: the source's stream count") << none << true << "Player_SelectAudioStream(ptr, 2)";
    QTest::newRow("none chosen, no source") << none << false << "Player_SelectAudioStream(ptr, 0)";
    QTest::newRow("chosen track") << InfoChange([](QBaseVEMediaInfo& i) {
        AudioItemInfo a;
        a.m_index = 5;
        i.m_audioInfo.m_audioItems << a;
        i.m_audioInfo.m_selectedIndex = 0;
    }) << true << "Player_SelectAudioStream(ptr, 5)";
    QTest::newRow("chosen track without a stream") << InfoChange([](QBaseVEMediaInfo& i) {
        i.m_audioInfo.m_audioItems << AudioItemInfo();
        i.m_audioInfo.m_selectedIndex = 0;
    }) << true << "Player_SelectAudioStream(ptr, 2)";
}

void tst_MediaSettingPush::audioStream()
{
    QFETCH(InfoChange, change);
    QFETCH(bool, withSource);
    // A local setting, so the no-source row can skip setSourceVideoFormat.
    QBaseVEMediaSetting setting;
    if (withSource)
        setting.setSourceVideoFormat(source());
    QBaseVEMediaInfo* info = setting.videoMediaInfo(false);
    change(*info);
    // A non-zero denoise goes out as enabled with its level, (1, 30); the first push's default
    // sends (0, 0).
    info->m_audioInfo.m_denoise = 30;
    QVERIFY(setting.refreshAudioSetting(s_player, info));
    QTEST(log("Player_SelectAudioStream").value(0), "expected");
    QCOMPARE(log("PlayerMain_SetDenoise"), QStringList{"PlayerMain_SetDenoise(ptr, 1, 30)"});
}

// The first push creates a library layer for each background item and stores its handle in
// m_playObject. After one item is marked removed and one is added, the second push keeps the kept
// layer, drops the removed item from the list and creates a layer only for the new one.
void tst_MediaSettingPush::backgroundLayers()
{
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    audioBgItemInfo removed;
    removed.m_filePath = "/bg/removed.mp3";
    audioBgItemInfo kept;
    kept.m_filePath = "/bg/kept.mp3";
    audioBgItemInfo added;
    added.m_filePath = "/bg/added.mp3";
    added.m_loop = true;
    added.m_startTime = 2000000;
    added.m_rate = 50;
    added.m_volume = 80;
    added.m_denoise = 10;
    info->m_audioInfo.m_bgItems << removed << kept;
    QVERIFY(m_setting->refreshAudioBgSetting(s_player, info));
    void* removedLayer = info->m_audioInfo.m_bgItems.at(0).m_playObject;
    void* keptLayer = info->m_audioInfo.m_bgItems.at(1).m_playObject;
    QVERIFY(removedLayer && keptLayer);

    info->m_audioInfo.m_bgItems[0].m_removed = true;
    info->m_audioInfo.m_bgItems << added;
    codrava_double::reset();
    QVERIFY(m_setting->refreshAudioBgSetting(s_player, info));
    // The kept layer is set up again without SetSourceFile, while the new one is fetched with Get
    // at index 2, given its file, and sent loop 2 for m_loop true, its start time, denoise (1,
    // 10), rate 50 and volume 80.
    const QStringList expected{
        "PlayerAudioBg_LinkAfter(ptr, ptr, null)", // the layers were made before the reset
        "PlayerAudioBg_SetCount(ptr, 2)",
        "PlayerAudioBg_Select(ptr, ptr)",
        "PlayerAudioBg_SetEnable(ptr, 1)",
        "PlayerAudioBg_SetLoop(ptr, 0)",
        "PlayerAudioBg_SetTimeRange(ptr, 0, 0)",
        "PlayerAudioBg_SetValue02(ptr, 100)",
        "PlayerAudioBg_SetDenoise(ptr, 0, 0)",
        "PlayerAudioBg_SetRate(ptr, 100)",
        "PlayerAudioBg_SetVolume(ptr, 100)",
        "PlayerAudioBg_SetCount(ptr, 3)",
        "PlayerAudioBg_Get(ptr, 2)",
        "PlayerAudioBg_Select(ptr, PlayerAudioBg#1)",
        "PlayerAudioBg_SetSourceFile(ptr, \"/bg/added.mp3\")",
        "PlayerAudioBg_SetEnable(ptr, 1)",
        "PlayerAudioBg_SetLoop(ptr, 2)",
        "PlayerAudioBg_SetTimeRange(ptr, 2000000, 0)",
        "PlayerAudioBg_SetValue02(ptr, 100)",
        "PlayerAudioBg_SetDenoise(ptr, 1, 10)",
        "PlayerAudioBg_SetRate(ptr, 50)",
        "PlayerAudioBg_SetVolume(ptr, 80)",
    };
    QCOMPARE(log(), expected);
    // The removed item is gone, the kept item moves to index 0 with its old handle, and the new
    // item holds the first handle the double made after the reset.
    QCOMPARE(info->m_audioInfo.m_bgItems.size(), 2);
    QCOMPARE(info->m_audioInfo.m_bgItems.at(0).m_playObject, keptLayer);
    QCOMPARE(info->m_audioInfo.m_bgItems.at(1).m_playObject, codrava_double::handle("PlayerAudioBg#1"));

    // A layer the library does not give skips its item; the next push tries again.
    codrava_double::reset();
    // Scripting PlayerAudioBg_Get to return 0 leaves the third item without a layer: no source
    // file is set, its handle stays null, and the push still reports success.
    codrava_double::script("PlayerAudioBg_Get", {0});
    info->m_audioInfo.m_bgItems << added;
    QVERIFY(m_setting->refreshAudioBgSetting(s_player, info));
    QCOMPARE(log("PlayerAudioBg_SetSourceFile"), QStringList());
    QVERIFY(!info->m_audioInfo.m_bgItems.at(2).m_playObject);
}

// A stored speed of 0 goes out as 100. The main rate is audio rate × 100 / speed and a background
// item's rate is its own rate × audio rate / speed: at speed 50 with audio rate 150 these give 150
// × 100 / 50 = 300 and 50 × 150 / 50 = 150.
void tst_MediaSettingPush::speedZeroIsNormalSpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("audioRate");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("stored 0") << 0 << 100
                              << QStringList{"Player_SetSpeed(ptr, 100)", "PlayerMain_SetRate(ptr, 100)",
                                             "PlayerAudioBg_SetRate(ptr, 50)"};
    QTest::newRow("double speed") << 200 << 100
                                  << QStringList{"Player_SetSpeed(ptr, 200)", "PlayerMain_SetRate(ptr, 50)",
                                                 "PlayerAudioBg_SetRate(ptr, 25)"};
    QTest::newRow("half speed, faster audio") << 50 << 150
                                              << QStringList{"Player_SetSpeed(ptr, 50)", "PlayerMain_SetRate(ptr, 300)",
                                                             "PlayerAudioBg_SetRate(ptr, 150)"};
}

void tst_MediaSettingPush::speedZeroIsNormalSpeed()
{
    QFETCH(int, speed);
    QFETCH(int, audioRate);
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    info->m_speedInfo.m_speed = speed;
    info->m_audioInfo.m_rate = audioRate;
    audioBgItemInfo bg;
    bg.m_rate = 50;
    bg.m_volume = 70;
    info->m_audioInfo.m_bgItems << bg;
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    // Joining three filtered logs fixes the order of the expected list whatever order the calls
    // went out in.
    QStringList sent = log("Player_SetSpeed") + log("PlayerMain_SetRate") + log("PlayerAudioBg_SetRate");
    QTEST(sent, "expected");
    // The background volume passes through unchanged whatever the speed.
    QCOMPARE(log("PlayerAudioBg_SetVolume"), QStringList{"PlayerAudioBg_SetVolume(ptr, 70)"});
}

// Needs the video-filter plug-ins from the folder named by SONAVEX_BUNDLE_DIR; without them Init
// fails and the test stops with that message.
void tst_MediaSettingPush::effectLayerAndFilter()
{
    RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
    plugins->setBaseFolder(qEnvironmentVariable("SONAVEX_BUNDLE_DIR"));
    QVERIFY2(plugins->Init(), "the video-filter plug-ins are not built");

    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    info->m_cropInfo.m_aspectType = 4; // 4:3 in a 16:9 frame
    QBaseVEMediaInfo layered = *info;
    QVEBaseFilterEffect& effect = layered.m_effectInfo.m_filterEffect;
    effect.m_overlayImage.m_imagePath = "/fx/frame.png";
    effect.m_overlayImage.m_pictureWidth = 1000;
    effect.m_overlayImage.m_pictureHeight = 1000;
    effect.m_layerParam.m_brightness = -100;
    effect.m_layerParam.m_colorBalance1 = 4;
    effect.m_layerParam.m_colorBalance2 = -4;
    effect.m_layerParam.m_filterName = "Ripple";
    effect.m_layerParam.m_filterStrength = 2;
    *info = layered;
    // The visible 4:3 part of a 16:9 frame is 1440 of 1920 pixels, 0.75 wide, starting at (1 −
    // 0.75) / 2 = 0.125; the overlay is placed and sized to it. Layer brightness is scaled by 255
    // / 100, so −100 goes out as −255, while the colour balance pair is sent as given.
    QVERIFY(m_setting->refreshEffectSetting(s_player, info));
    const QStringList expected{
        "Geometry_Create(1920, 1080, 0.125, 0, 0.75, 1)",
        "PlayerWatermark_SelectIndex(ptr, 3)",
        "PlayerWatermark_SetSourceFile(ptr, \"/fx/frame.png\")",
        "PlayerWatermark_SetPosition(ptr, 0.125, 0)",
        "PlayerWatermark_SetSize(ptr, 0.75, 1)",
        "PlayerEffect_SetMode(ptr, 0)",
        "PlayerWatermark_SetCropRect(ptr, 0, 0.125, 1, 0.75)", // the picture cut to the visible 4:3
        "PlayerWatermark_SetMixMode(ptr, 1)",
        "PlayerWatermark_SetLoop(ptr, 2)",
        "PlayerEffect_SetMode(ptr, 1)",
        "PlayerWatermark_SetCropRect(ptr, 0.125, 0, 0.75, 1)",
        "PlayerEffect_SelectArea(ptr, 3)",
        "PlayerWatermark_SetSaturation(ptr, 100)",
        "PlayerWatermark_SetContrast(ptr, 100)",
        "PlayerWatermark_SetHue(ptr, 0)",
        "PlayerWatermark_SetBrightness(ptr, -255)",
        "PlayerWatermark_SetColorBalance(ptr, 4, -4)",
        "PlayerEffect_SelectArea(ptr, 3)",
    };
    // Keeps the overlay and effect-area calls plus the geometry creation; the filter install is
    // checked on its own below.
    QStringList sent;
    for (const QString& call : log())
        if (call.startsWith("PlayerWatermark_") || call.startsWith("PlayerEffect_Se") || call.startsWith("Geometry_Create"))
            sent << call;
    QCOMPARE(sent, expected);
    // Exactly one filter install is sent, naming Ripple; only its leading arguments are compared.
    const QStringList installs = log("PlayerEffect_InstallFilter");
    QCOMPARE(installs.size(), 1);
    QVERIFY2(installs.first().startsWith("PlayerEffect_InstallFilter(ptr, \"Ripple\", ptr, "), qPrintable(installs.first()));

    // The same picture is not loaded again; no filter removes the installed one.
    m_setting->refreshMediaSetting(s_player);
    info->m_effectInfo.m_filterEffect.m_layerParam.m_filterName.clear();
    codrava_double::reset();
    QVERIFY(m_setting->refreshEffectSetting(s_player, info));
    QCOMPARE(log("PlayerWatermark_SetSourceFile"), QStringList());
    QCOMPARE(log("PlayerEffect_InstallFilter"), QStringList{"PlayerEffect_InstallFilter(ptr, null, null, 0)"});

    // A filter the module does not know installs nothing.
    info->m_effectInfo.m_filterEffect.m_layerParam.m_filterName = "No Such Filter";
    codrava_double::reset();
    QVERIFY(m_setting->refreshEffectSetting(s_player, info));
    QCOMPARE(log("PlayerEffect_InstallFilter"), QStringList());
}

// The first push loads the picture, asks the library for its default size and writes the scripted
// 0.25 × 0.125 back into the record with m_sizeInitialised set; opacity 50 goes out as alpha 255 ×
// 50 / 100 = 127.
void tst_MediaSettingPush::imageWatermark()
{
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    QVEImageWatermarkInfo& image = info->m_watermarkInfo.m_imageWatermark;
    image.m_imagePath = "/logo.png";
    image.m_opacity = 50;
    image.m_posX = 0.1;
    image.m_posY = 0.2;
    codrava_double::scriptOutputs("PlayerWatermark_GetDefaultSize", {{0.25, 0.125}});
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    QVERIFY(image.m_sizeInitialised);
    QCOMPARE(image.m_width, 0.25);
    QCOMPARE(image.m_height, 0.125);
    const QStringList first{"PlayerWatermark_SelectIndex(ptr, 0)", "PlayerWatermark_SetSourceFile(ptr, \"/logo.png\")",
                            "PlayerWatermark_GetDefaultSize(ptr, 0, 0, ptr, ptr)", "PlayerWatermark_SetAlpha(ptr, 127)",
                            "PlayerWatermark_SetPosition(ptr, 0.1, 0.2)", "PlayerWatermark_SetSize(ptr, 0.25, 0.125)",
                            "PlayerWatermark_SetAppend(ptr, 1)"};
    // indexOf finds the picture layer's SelectIndex 0, which comes before the text layer's, so the
    // slice starts at the picture watermark's calls.
    QCOMPARE(log().mid(log().indexOf("PlayerWatermark_SelectIndex(ptr, 0)"), first.size()), first);

    // Moved, same file: placed again, not loaded again.
    image.m_posX = 0.5;
    codrava_double::reset();
    // With the size already initialised, moving the picture resends position and alpha but does
    // not ask for the default size again.
    QVERIFY(m_setting->refreshMediaSetting(s_player));
    QCOMPARE(log("PlayerWatermark_SetSourceFile"), QStringList());
    QCOMPARE(log("PlayerWatermark_GetDefaultSize"), QStringList());
    QCOMPARE(log("PlayerWatermark_SetPosition"), QStringList{"PlayerWatermark_SetPosition(ptr, 0.5, 0.2)"});
    QCOMPARE(log("PlayerWatermark_SetAlpha"), QStringList{"PlayerWatermark_SetAlpha(ptr, 127)"});
}

// A leading '@' is dropped from the font name before it is sent; names without one, and an empty
// name, go out as they are.
void tst_MediaSettingPush::textWatermark_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("sent");
    QTest::newRow("at-sign dropped") << "@Noto Sans CJK" << "PlayerText_SetFontName(ptr, \"Noto Sans CJK\")";
    QTest::newRow("plain") << "DejaVu Sans" << "PlayerText_SetFontName(ptr, \"DejaVu Sans\")";
    QTest::newRow("empty") << "" << "PlayerText_SetFontName(ptr, \"\")";
}

// After selecting layer 0 the calls come in a fixed order: text, alpha, font, position, angle,
// scale. Opacity 50 becomes alpha 127 and the scales are cut to integers, so 150.7 and 99.9 go out
// as 150 and 99, not rounded.
void tst_MediaSettingPush::textWatermark()
{
    QFETCH(QString, font);
    QVETextWatermarkInfo text;
    text.m_text = "Ünïcode";
    text.m_fontFamily = font;
    text.m_opacity = 50;
    text.m_scaleX = 150.7;
    text.m_scaleY = 99.9;
    text.m_angle = 30;
    text.m_posX = 0.3;
    text.m_posY = 0.4;
    QVERIFY(m_setting->refreshTextWatermarkSet(s_player, &text));
    const QStringList calls = log();
    QCOMPARE(calls.mid(0, 3), QStringList({"PlayerWatermark_SelectIndex(ptr, 0)", "PlayerText_SetText(ptr, \"Ünïcode\")",
                                           "PlayerText_SetAlpha(ptr, 127)"}));
    QTEST(calls.value(3), "sent");
    QCOMPARE(calls.mid(4, 3), QStringList({"PlayerText_SetPosition(ptr, 0.3, 0.4)", "PlayerText_SetAngle(ptr, 30)",
                                           "PlayerText_SetScale(ptr, 150, 99)"}));
}

// Corners come back as four x fractions, then four y fractions of the frame; the expected width
// and height are fractions of the frame's own width and height.
void tst_MediaSettingPush::textBoxFromTheLibrary_data()
{
    QTest::addColumn<QList<double>>("corners"); // xs[4], ys[4]
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // A 200 x 100 pixel box on a 1000 x 500 frame.
    QTest::newRow("upright") << QList<double>{0.1, 0.3, 0.1, 0.3, 0.2, 0.2, 0.4, 0.4} << 1 << 0.2 << 0.2;
    // Corners 0 and 1 are 0.4 × 500 = 200 px apart and corners 0 and 2 are 0.1 × 1000 = 100 px
    // apart, so the turned box is still 200 × 100 px, 0.2 of each side.
    QTest::newRow("turned a quarter keeps its size")
        << QList<double>{0.5, 0.5, 0.4, 0.4, 0.5, 0.9, 0.5, 0.9} << 1 << 0.2 << 0.2;
    // A zero result from the library leaves the box at 0 × 0 but still clears m_sizeStale.
    QTest::newRow("not laid out") << QList<double>{0.1, 0.3, 0.1, 0.3, 0.2, 0.2, 0.4, 0.4} << 0 << 0.0 << 0.0;
}

void tst_MediaSettingPush::textBoxFromTheLibrary()
{
    QFETCH(QList<double>, corners);
    QFETCH(int, result);
    // The pixel size turns the fractional corners into pixel distances.
    m_setting->setSrcVideoSize(QSize(1000, 500));
    QVETextWatermarkInfo text;
    text.m_text = "mark";
    text.m_posX = 0.6;
    text.m_posY = 0.7;
    // scriptOutputs fills the corner out-values and script sets the return value of the next
    // GetRect.
    codrava_double::scriptOutputs("PlayerText_GetRect", {std::vector<double>(corners.begin(), corners.end())});
    codrava_double::script("PlayerText_GetRect", {result});
    QVERIFY(m_setting->refreshTextSetting(s_player, &text));
    QVERIFY(!text.m_sizeStale);
    QFETCH(double, width);
    QFETCH(double, height);
    QVERIFY2(qAbs(text.m_boxWidth - width) < 1e-9, qPrintable(QString::number(text.m_boxWidth)));
    QVERIFY2(qAbs(text.m_boxHeight - height) < 1e-9, qPrintable(QString::number(text.m_boxHeight)));
    // Measured at the origin, then placed where it belongs.
    QCOMPARE(log("PlayerText_SetPosition"),
             QStringList({"PlayerText_SetPosition(ptr, 0, 0)", "PlayerText_SetPosition(ptr, 0.6, 0.7)"}));

    // A measured, unchanged box is placed without measuring.
    if (result == 1) {
        codrava_double::reset();
        text.m_posX = 0.2;
        QVERIFY(m_setting->refreshTextSetting(s_player, &text));
        QCOMPARE(log("PlayerText_GetRect"), QStringList());
        QCOMPARE(log("PlayerText_SetPosition"), QStringList{"PlayerText_SetPosition(ptr, 0.2, 0.7)"});
        double w = 0, h = 0;
        codrava_double::scriptOutputs("PlayerText_GetRect", {std::vector<double>(corners.begin(), corners.end())});
        // getTextWatermarkRect asks the library again and hands back the same width and height
        // through its out-parameters.
        QVERIFY(m_setting->getTextWatermarkRect(s_player, &text, w, h));
        QCOMPARE(QSizeF(w, h), QSizeF(width, height));
    }
}

void tst_MediaSettingPush::paintedText()
{
    m_setting->setSourceVideoFormat(source(1000, 500));
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    QVETextImgDataWatermarkInfo& painted = info->m_watermarkInfo.m_textImageWatermark;
    QVERIFY(m_setting->refreshTextImgDataSetting(s_player, &painted)); // empty: the layer is cleared
    QCOMPARE(log(), QStringList({"PlayerWatermark_SelectIndex(ptr, 2)", "PlayerWatermark_SetSourceStream(ptr, null)"}));

    painted.m_textInfo.m_text = "Sample";
    painted.m_textInfo.m_fontSize = 40;
    painted.m_textInfo.m_alignment = 33; // left, middle
    codrava_double::reset();
    // The text is painted into a frame the size of the source, 1000 × 500 with a row stride of
    // 4000 bytes, 4 per pixel, and pushed into a new track followed by an empty frame. Both are
    // released once the track is the layer's source, and the layer covers the whole picture at 0,
    // 0 with size 1 × 1.
    QVERIFY(m_setting->refreshTextImgDataSetting(s_player, &painted));
    const QStringList expected{
        "PlayerWatermark_SelectIndex(ptr, 2)",
        "MediaFrame_Create()",
        "MediaFrame_SetTime(MediaFrame#1, 0)",
        "MediaFrame_SetSize(MediaFrame#1, 1000, 500)",
        "MediaFrame_SetPixelFormat(MediaFrame#1, 30)",
        "MediaFrame_SetPlane(MediaFrame#1, 0, ptr, 4000)",
        "Track_Create(1)",
        "Track_SetCodecTag(Track#1, 1297237590)",
        "Track_SetVideoSize(Track#1, 1000, 500)",
        "Track_SetFormat(Track#1, 30)",
        "Track_PushFrame(Track#1, MediaFrame#1)",
        "MediaFrame_SetPlane(MediaFrame#1, 0, null, 0)",
        "Track_PushFrame(Track#1, MediaFrame#1)",
        "MediaFrame_Release(MediaFrame#1)",
        "PlayerWatermark_SetSourceTrack(ptr, Track#1)",
        "Track_Release(Track#1)",
        "PlayerWatermark_SetPosition(ptr, 0, 0)",
        "PlayerWatermark_SetSize(ptr, 1, 1)",
        "PlayerWatermark_SetAppend(ptr, 1)",
    };
    QCOMPARE(log(), expected);
    // Painted at the left edge, centred vertically: the record follows.
    QVEBaseTextPainter probe;
    // The expected height uses the painter's own default font at pixel size 40, so it follows
    // whatever font the painter picks.
    QVEPaintTextInfo font = probe.getTextInfo();
    font.m_font.setPixelSize(40);
    const int textHeight = QFontMetrics(font.m_font).size(Qt::TextExpandTabs, "Sample").height();
    QCOMPARE(painted.m_textInfo.m_posX, 0.0);
    // The integer halving happens before the conversion: a text 47 px high, say, gives (500 − 47)
    // / 2 = 226 and a posY of 0.452.
    QCOMPARE(painted.m_textInfo.m_posY, double((500 - textHeight) / 2) / 500);
    QCOMPARE(painted.m_textInfo.m_boxHeight, double(textHeight) / 500);
    QVERIFY(painted.m_textInfo.m_boxWidth > 0);

    // Without a picture size there is nothing to paint into.
    QBaseVEMediaSetting audioOnly;
    QVERIFY(!audioOnly.refreshTextImgDataSetting(s_player, &painted));
}

void tst_MediaSettingPush::paintedPicture()
{
    // A real 400 × 200 file in a temporary folder gives the painted picture layer something to
    // load.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("tile.png");
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(file));

    m_setting->setSourceVideoFormat(source(1000, 500));
    QBaseVEMediaInfo* info = m_setting->videoMediaInfo(false);
    QVEImageDataWatermarkInfo& painted = info->m_watermarkInfo.m_imageDataWatermark;
    painted.m_imageInfo.m_imagePath = file;
    painted.m_imageInfo.m_alignment = -1;
    painted.m_imageInfo.m_posX = 0.1;
    painted.m_imageInfo.m_posY = 0.2;
    QVERIFY(m_setting->refreshImageImgDataSetting(s_player, &painted));
    QCOMPARE(log().first(), QString("PlayerWatermark_SelectIndex(ptr, 1)"));
    QCOMPARE(log("PlayerWatermark_SetSourceTrack"), QStringList{"PlayerWatermark_SetSourceTrack(ptr, Track#1)"});
    // The first push chooses a scale of half the frame's width.
    QVERIFY(painted.m_imageInfo.m_sizeInitialised);
    // Half the 1000 px frame is 500 px and 500 / 400 = 1.25, so both scales are 125; the scaled
    // 500 × 250 picture is 0.5 of each frame side, and alignment −1 leaves posX at 0.1.
    QCOMPARE(painted.m_imageInfo.m_scaleX, 125.0);
    QCOMPARE(painted.m_imageInfo.m_scaleY, 125.0);
    QCOMPARE(painted.m_imageInfo.m_width, 0.5);
    QCOMPARE(painted.m_imageInfo.m_height, 0.5);
    QCOMPARE(painted.m_imageInfo.m_posX, 0.1);

    // A picture that is gone still gives a (transparent) canvas for the layer.
    painted.m_imageInfo.m_imagePath = dir.filePath("missing.png");
    codrava_double::reset();
    QVERIFY(m_setting->refreshImageImgDataSetting(s_player, &painted));
    // Exactly one track is still set, even though the file no longer exists.
    QCOMPARE(log("PlayerWatermark_SetSourceTrack").size(), 1);
}

// QTEST_MAIN creates an application object, which the font measuring and painting in these tests
// need.
QTEST_MAIN(tst_MediaSettingPush)
#include "tst_MediaSettingPush.moc"
