// The recording double records the calls a subsystem makes and answers from a
// script; and every call of the header exists in the real library too.
#include "platform/codec/Codrava.h"
#include "CodravaDouble.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <dlfcn.h>

class tst_CodravaDouble : public QObject {
    Q_OBJECT

private slots:
    void init() { codrava_double::reset(); }
    void recordsCallsWithTheirArguments();
    void answersFromTheScript();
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
    QCOMPARE(codrava_double::handle("Converter#1"), static_cast<void*>(c));
    QCOMPARE(codrava_double::callsTo("Param_SetVolume").size(), size_t(1));
}

void tst_CodravaDouble::answersFromTheScript()
{
    codrava_double::script("Converter_IsFinished", {0, 0, 1});
    CodecConverter c = Converter_Create(-1);
    int polls = 1;
    while (!Converter_IsFinished(c))
        ++polls;
    QCOMPARE(polls, 3);
    QCOMPARE(Converter_IsFinished(c), 1); // the default again

    codrava_double::script("Converter_Create", {0});
    QVERIFY(!Converter_Create(-1));
    codrava_double::setDefault("Converter_OpenFile", 0);
    QCOMPARE(Converter_OpenFile(c, "a", "b", nullptr, nullptr), 0);

    codrava_double::script("DeviceList_GetCount", {2});
    codrava_double::scriptText("DeviceList_GetName", {"Speakers", "aurivox"});
    CodecDeviceList list = DeviceList_Create(2);
    QCOMPARE(DeviceList_GetCount(list), 2);
    QCOMPARE(QString(DeviceList_GetName(list, 0)), QString("Speakers"));
    QCOMPARE(QString(DeviceList_GetName(list, 1)), QString("aurivox"));
    QVERIFY(!DeviceList_GetName(list, 2));

    codrava_double::setDefaultText("Recognizer_GetTag", "Night Drive");
    QCOMPARE(QString(static_cast<const char*>(Recognizer_GetTag(nullptr, "title"))), QString("Night Drive"));
    QCOMPARE(codrava_double::callsTo("Recognizer_GetTag").front().args,
             (std::vector<std::string>{"null", "\"title\""}));
}

void tst_CodravaDouble::everyDeclaredCallIsInTheLibrary()
{
    QFile header(qEnvironmentVariable("SONAVEX_SOURCE_DIR") + "/platform/codec/Codrava.h");
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(header.readAll());
    const QString library = qEnvironmentVariable("SONAVEX_BUNDLE_DIR") + "/Frameworks/libCodrava.so";
    // Kept loaded: the library's process-wide tables live until the process ends.
    void* handle = dlopen(library.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    QVERIFY2(handle, dlerror());
    QRegularExpression declaration(R"(\b([A-Z][A-Za-z]+_[A-Za-z0-9]+)\s*\()");
    int count = 0;
    for (auto it = declaration.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        QVERIFY2(dlsym(handle, name.toUtf8().constData()), qPrintable(name));
        ++count;
    }
    QVERIFY(count > 300);
}

QTEST_GUILESS_MAIN(tst_CodravaDouble)
#include "tst_CodravaDouble.moc"
