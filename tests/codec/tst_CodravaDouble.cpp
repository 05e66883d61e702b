// The recording double records the calls a subsystem makes and answers from a
// script; and every call of the header exists in the real library too.
#include "platform/codec/Codrava.h"
#include "CodravaDouble.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <dlfcn.h>

// The tests call the header's functions and then read back what codrava_double recorded, or they
// script what those functions answer.
class tst_CodravaDouble : public QObject {
    Q_OBJECT

private slots:
    // Resetting before each test clears the records and scripts, so handle numbers restart at #1
    // and no scripted answer carries into the next test.
    void init() { codrava_double::reset(); }
    void recordsCallsWithTheirArguments();
    void answersFromTheScript();
    void fillsOutArgumentsFromTheScript();
    void layersAndGeometryAnswerLikeTheLibrary();
    void recordsArraysByValue();
    void everyDeclaredCallIsInTheLibrary();
};

void tst_CodravaDouble::recordsCallsWithTheirArguments()
{
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    CodecConverter c = Converter_Create(-193);
    CodecTrack track = Track_Create(2);
    Track_SetCodecTag(track, 0x4D524641);
    QCOMPARE(Converter_OpenTracks(c, nullptr, track, nullptr, "/tmp/a.mp3", "mp3", param), 1);
    QCOMPARE(Converter_Start(c), 1);
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetSamples(frame, nullptr, 0);
    Track_PushFrame(track, frame);
    Param_SetVolume(param, 50);

    // Handles the double created print as their type name and a per-type number, null prints as
    // null, strings are quoted, and integers are decimal, so 0x4D524641 appears as 1297237569.
    const std::vector<std::string> expected{
        "Param_Create()",
        "Param_SetAudioCodec(Param#1, 86017)",
        "Converter_Create(-193)",
        "Track_Create(2)",
        "Track_SetCodecTag(Track#1, 1297237569)",
        "Converter_OpenTracks(Converter#1, null, Track#1, null, \"/tmp/a.mp3\", \"mp3\", Param#1)",
        "Converter_Start(Converter#1)",
        "MediaFrame_Create()",
        "MediaFrame_SetSamples(MediaFrame#1, null, 0)",
        "Track_PushFrame(Track#1, MediaFrame#1)",
        "Param_SetVolume(Param#1, 50)",
    };
    QCOMPARE(codrava_double::callTexts(), expected);
    // handle() maps a recorded name back to the pointer that was returned.
    QCOMPARE(codrava_double::handle("Converter#1"), static_cast<void*>(c));
    QCOMPARE(codrava_double::callsTo("Param_SetVolume").size(), size_t(1));
}

// Equaliser bands and volume points are recorded as the values handed over, so that a test
// sees what the layer got rather than where it lay.
void tst_CodravaDouble::recordsArraysByValue()
{
    CodecPlayer p = Player_Create(-1);
    const double hz[2] = {31.25, 62.5};
    const double db[2] = {-3, 4.5};
    const int64_t times[3] = {0, 500000, 1000000};
    const int32_t volumes[3] = {0, 25, 100};
    // Arrays are recorded as their elements with default stream formatting, so 1000000 prints as
    // 1e+06. Null arrays print as null.
    PlayerAudioBg_SetEqualizer(p, hz, db, 2);
    PlayerMain_SetEqualizer(p, nullptr, nullptr, 0);
    PlayerAudioBg_SetVolumePoints(p, times, volumes, 3);
    const std::vector<std::string> expected{
        "Player_Create(-1)",
        "PlayerAudioBg_SetEqualizer(Player#1, [31.25 62.5], [-3 4.5], 2)",
        "PlayerMain_SetEqualizer(Player#1, null, null, 0)",
        "PlayerAudioBg_SetVolumePoints(Player#1, [0 500000 1e+06], [0 25 100], 3)",
    };
    QCOMPARE(codrava_double::callTexts(), expected);
}

void tst_CodravaDouble::answersFromTheScript()
{
    // Scripted answers are used one per call: 0, 0, then 1, so the loop polls 3 times. Once the
    // script is used up, the function gives its default of 1 again.
    codrava_double::script("Converter_IsFinished", {0, 0, 1});
    CodecConverter c = Converter_Create(-1);
    int polls = 1;
    while (!Converter_IsFinished(c))
        ++polls;
    QCOMPARE(polls, 3);
    QCOMPARE(Converter_IsFinished(c), 1); // the default again

    // Scripting 0 for Create yields a null handle.
    codrava_double::script("Converter_Create", {0});
    QVERIFY(!Converter_Create(-1));
    // Unlike a script, setDefault changes the answer for every later call.
    codrava_double::setDefault("Converter_OpenFile", 0);
    QCOMPARE(Converter_OpenFile(c, "a", "b", nullptr, nullptr), 0);

    codrava_double::script("DeviceList_GetCount", {2});
    // The two scripted names answer the first two calls, and a third call gets null.
    codrava_double::scriptText("DeviceList_GetName", {"Speakers", "aurivox"});
    CodecDeviceList list = DeviceList_Create(2);
    QCOMPARE(DeviceList_GetCount(list), 2);
    QCOMPARE(QString(DeviceList_GetName(list, 0)), QString("Speakers"));
    QCOMPARE(QString(DeviceList_GetName(list, 1)), QString("aurivox"));
    QVERIFY(!DeviceList_GetName(list, 2));

    codrava_double::setDefaultText("Recognizer_GetTag", "Night Drive");
    QCOMPARE(QString(static_cast<const char*>(Recognizer_GetTag(nullptr, "title"))), QString("Night Drive"));
    // Arguments are kept as text: null, and the string in quotes.
    QCOMPARE(codrava_double::callsTo("Recognizer_GetTag").front().args,
             (std::vector<std::string>{"null", "\"title\""}));
}

void tst_CodravaDouble::fillsOutArgumentsFromTheScript()
{
    int p = 0;
    // The address of a local int serves as a player the double never created, so it is recorded as
    // ptr.
    auto player = reinterpret_cast<CodecPlayer>(&p);
    double xs[4] = {9, 9, 9, 9};
    double ys[4] = {9, 9, 9, 9};
    // The eight values fill xs with the first four and ys with the last four, giving xs[1] = 0.3
    // and ys[2] = 0.4. A call with scripted outputs returns 1.
    codrava_double::scriptOutputs("PlayerText_GetRect", {{0.1, 0.3, 0.1, 0.3, 0.2, 0.2, 0.4, 0.4}});
    QCOMPARE(PlayerText_GetRect(player, xs, ys), 1);
    QCOMPARE(xs[1], 0.3);
    QCOMPARE(ys[2], 0.4);
    // The second call has no outputs left, so it returns 0 and xs keeps its first values.
    QCOMPARE(PlayerText_GetRect(player, xs, ys), 0); // nothing scripted: untouched
    QCOMPARE(xs[0], 0.1);

    codrava_double::scriptOutputs("PlayerText_GetRect", {{0, 1, 0, 1, 0, 0, 1, 1}});
    // The scripted 0 overrides the 1 that outputs alone would give.
    codrava_double::script("PlayerText_GetRect", {0});
    QCOMPARE(PlayerText_GetRect(player, xs, ys), 0); // a scripted result wins

    double w = 0, h = 0;
    // The two values fill the two out pointers in order, w then h.
    codrava_double::scriptOutputs("PlayerWatermark_GetDefaultSize", {{0.25, 0.5}});
    PlayerWatermark_GetDefaultSize(player, 0, 0, &w, &h);
    QCOMPARE(w, 0.25);
    QCOMPARE(h, 0.5);
    QCOMPARE(QString::fromStdString(codrava_double::callsTo("PlayerWatermark_GetDefaultSize").front().text()),
             QString("PlayerWatermark_GetDefaultSize(ptr, 0, 0, ptr, ptr)"));
}

void tst_CodravaDouble::layersAndGeometryAnswerLikeTheLibrary()
{
    int p = 0;
    auto player = reinterpret_cast<CodecPlayer>(&p);
    // By default Get returns a non-null handle, recorded as PlayerAudioBg#1.
    CodecAudioBgObject layer = PlayerAudioBg_Get(player, 1);
    QVERIFY(layer);
    PlayerAudioBg_Select(player, layer);
    // Scripting 0 makes the next Get return null, and that call is still recorded.
    codrava_double::script("PlayerAudioBg_Get", {0});
    QVERIFY(!PlayerAudioBg_Get(player, 2));

    // The expected numbers are the size times the fractions: 1920*0.25 = 480, 1080*0.25 = 270,
    // 1920*0.5 = 960 and 1080*0.5 = 540.
    CodecGeometry g = Geometry_Create(1920, 1080, 0.25, 0.25, 0.5, 0.5);
    QCOMPARE(Geometry_GetValue01(g), 480);
    QCOMPARE(Geometry_Map01(g), 270);
    QCOMPARE(Geometry_Map02(g), 960);
    QCOMPARE(Geometry_Map03(g), 540);
    Geometry_SetValue01(g);

    const std::vector<std::string> expected{
        "PlayerAudioBg_Get(ptr, 1)",
        "PlayerAudioBg_Select(ptr, PlayerAudioBg#1)",
        "PlayerAudioBg_Get(ptr, 2)",
        "Geometry_Create(1920, 1080, 0.25, 0.25, 0.5, 0.5)",
        "Geometry_GetValue01(Geometry#1)",
        "Geometry_Map01(Geometry#1)",
        "Geometry_Map02(Geometry#1)",
        "Geometry_Map03(Geometry#1)",
        "Geometry_SetValue01(Geometry#1)",
    };
    QCOMPARE(codrava_double::callTexts(), expected);
}

void tst_CodravaDouble::everyDeclaredCallIsInTheLibrary()
{
    // Both paths come from environment variables, so the test finds the header and the built
    // library wherever it runs.
    QFile header(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + "/platform/codec/Codrava.h");
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    const QString library = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + "/Frameworks/libCodrava.so";
    // Kept loaded: the library's process-wide tables live until the process ends.
    void* handle = dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    QVERIFY2(handle, dlerror());
    // The pattern matches a capitalised word, an underscore and a name followed by "(", such as
    // Param_Create(. Anything of that shape in the header, comments included, is looked up.
    QRegularExpression declaration(R"(\b([A-Z][A-Za-z]+_[A-Za-z0-9]+)\s*\()");
    int count = 0;
    for (auto it = declaration.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        QVERIFY2(dlsym(handle, name.toUtf8().constData()), qPrintable(name));
        ++count;
    }
    // More than 300 matches shows that the header was really read and the pattern found its
    // declarations.
    QVERIFY(count > 300);
}

QTEST_GUILESS_MAIN(tst_CodravaDouble)
#include "tst_CodravaDouble.moc"
