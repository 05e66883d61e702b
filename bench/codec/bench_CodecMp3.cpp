// Converts the same ten-minute WAV to MP3 at 320 kbit/s with the library and
// with the ffmpeg tool, prints both times and their ratio, and fails when the
// library takes more than 1.1 times as long.
#include "platform/codec/Codrava.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

qint64 convertWithLibrary(const QByteArray& source, const QByteArray& output)
{
    QElapsedTimer t;
    t.start();
    CodecOutputParams param = Param_Create();
    Param_SetAudioCodec(param, 86017);
    Param_SetAudioBitrate(param, 320000);
    CodecConverter c = Converter_Create(-1);
    if (Converter_OpenFile(c, source.constData(), output.constData(), "mp3", param) != 1 || Converter_Start(c) != 1)
        return -1;
    while (!Converter_IsFinished(c))
        QThread::msleep(2);
    const bool ok = !Converter_IsStopped(c);
    Converter_Release(c);
    Param_Release(param);
    return ok ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString wav = dir.filePath("ten-minutes.wav");
    if (!runTool({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=600", "-ac", "2", wav})) {
        std::fprintf(stderr, "could not make the source\n");
        return 2;
    }
    // Each side runs twice; the faster run counts, so a cold cache favours neither.
    qint64 library = -1, tool = -1;
    for (int round = 0; round < 2; ++round) {
        const qint64 l = convertWithLibrary(wav.toUtf8(), dir.filePath("library.mp3").toUtf8());
        QElapsedTimer t;
        t.start();
        if (!runTool({"-i", wav, "-c:a", "libmp3lame", "-b:a", "320k", dir.filePath("tool.mp3")})) {
            std::fprintf(stderr, "the tool failed\n");
            return 2;
        }
        const qint64 tl = t.elapsed();
        if (l < 0) {
            std::fprintf(stderr, "the library failed\n");
            return 2;
        }
        library = library < 0 ? l : qMin(library, l);
        tool = tool < 0 ? tl : qMin(tool, tl);
    }
    const double ratio = double(library) / double(tool);
    std::printf("library %lld ms, ffmpeg %lld ms, ratio %.3f (limit 1.100)\n", (long long)library, (long long)tool, ratio);
    return ratio <= 1.1 ? 0 : 1;
}
