// The codec library opens its media engine on first use: a program that only sets the
// library up (as the recorder does while it starts) loads none of the engine's libraries.
#include "platform/codec/Codrava.h"
#include "MediaFixture.h"
#include "common/LoadedLibraries.h"

#include <QtTest>

#include <dlfcn.h>

class tst_CodecEngineLoading : public QObject {
    Q_OBJECT

private slots:
    void setUpLoadsNoEngine();
    void firstProbeOpensTheEngineQuietly();
};

void tst_CodecEngineLoading::setUpLoadsNoEngine()
{
    QCOMPARE(Codec_Init(1, 1), 1);
    Codec_SetWorkDirectory(QDir::tempPath().toUtf8().constData());
    const int32_t values[] = {1, 0};
    Codec_SetGlobalParams(values, 2);
    Codec_SetMaxConverters(2);
    for (const char* library : {"libavutil", "libavcodec", "libavformat", "libswresample", "libswscale", "libass"})
        QVERIFY2(loadedLibrary(library).isEmpty(), library);
}

void tst_CodecEngineLoading::firstProbeOpensTheEngineQuietly()
{
    MediaFixture files;
    QVERIFY(files.isValid());
    const QString wav = files.tone("tone.wav", 1.0);
    QVERIFY(!wav.isEmpty());

    CodecInfo info = Info_Create(-1);
    QVERIFY(info);
    QCOMPARE(Info_OpenFile(info, wav.toUtf8().constData()), 1);
    QCOMPARE(QString(Info_GetFormatName(info)), QString("WAV"));
    Object_Release(info);
    QVERIFY(!loadedLibrary("libavformat").isEmpty());
    QVERIFY(!loadedLibrary("libavcodec").isEmpty());
    // Text layers alone need libass.
    QVERIFY(loadedLibrary("libass").isEmpty());

    // The engine says nothing on the program's output.
    const QString avutil = loadedLibrary("libavutil");
    QVERIFY(!avutil.isEmpty());
    void* handle = dlopen(avutil.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(handle);
    auto level = reinterpret_cast<int (*)()>(dlsym(handle, "av_log_get_level"));
    QVERIFY(level);
    QCOMPARE(level(), -8); // quiet
    dlclose(handle);
}

QTEST_GUILESS_MAIN(tst_CodecEngineLoading)
#include "tst_CodecEngineLoading.moc"
