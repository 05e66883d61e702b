// Opening long sound files that declare no length of their own: tagless MP3 (constant and
// variable bit rate), MP2, bare AAC and AC-3, an hour each by default. The library's open and
// length (Info_OpenFile, Info_GetDuration) against the engine's own open and stream probe
// (avformat_open_input, avformat_find_stream_info), which is what the library's open did before
// it counted frames. Two figures per file: every open a first one (the file's modification time
// moved before each, so that no count is kept from the one before), and opens again of a file
// the library has seen. Pairs run in turn; every sample counts.
// Usage: bench_open_length [minutes] [pairs]
#include "platform/codec/Codrava.h"
#include "bench/common/PairedRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

bool runTool(const QStringList& args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// Milliseconds of the engine's open and probe; -1 when it failed.
double engineOpen(const QByteArray& path)
{
    QElapsedTimer t;
    t.start();
    AVFormatContext* c = nullptr;
    if (avformat_open_input(&c, path.constData(), nullptr, nullptr) < 0)
        return -1;
    const bool found = avformat_find_stream_info(c, nullptr) >= 0;
    const int64_t duration = c->duration;
    avformat_close_input(&c);
    return found && duration > 0 ? t.nsecsElapsed() / 1e6 : -1;
}

// Milliseconds of the library's open and length; -1 when it failed.
double libraryOpen(const QByteArray& path, qint64* length)
{
    QElapsedTimer t;
    t.start();
    CodecInfo info = Info_Create(-1);
    const bool opened = Info_OpenFile(info, path.constData()) == 1;
    *length = Info_GetDuration(info);
    Info_Free(info);
    return opened && *length > 0 ? t.nsecsElapsed() / 1e6 : -1;
}

// Another modification time: to the library a file it has not counted.
void touch(const QByteArray& path)
{
    static long tick = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    utimensat(AT_FDCWD, path.constData(), times, 0);
}

struct Input {
    const char* name;
    const char* source;
    QStringList encoding;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int pairs = argc > 2 ? std::max(3, atoi(argv[2])) : 21;
    QTemporaryDir dir;
    const QString seconds = QString::number(minutes * 60);
    const Input inputs[] = {
        {"tagless.mp3", "anoisesrc=color=pink:amplitude=0.3", {"-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"}},
        {"tagless-vbr.mp3", "sine=frequency=330:beep_factor=3", {"-c:a", "libmp3lame", "-q:a", "4", "-write_xing", "0"}},
        {"plain.mp2", "anoisesrc=color=brown:amplitude=0.3", {"-c:a", "mp2", "-b:a", "192k"}},
        {"bare.aac", "anoisesrc=color=pink:amplitude=0.3", {"-c:a", "aac", "-b:a", "128k"}},
        {"bare.ac3", "sine=frequency=550", {"-ar", "48000", "-c:a", "ac3", "-b:a", "192k"}},
    };
    std::printf("%d minutes each, %d pairs; milliseconds\n", minutes, pairs);
    bool ok = true;
    for (const Input& input : inputs) {
        const QString file = dir.filePath(input.name);
        if (!runTool(QStringList{"-f", "lavfi", "-i", QString("%1:sample_rate=44100:duration=%2").arg(input.source, seconds),
                                 "-ac", "2"}
                     + input.encoding + QStringList{file})) {
            std::fprintf(stderr, "could not make %s\n", input.name);
            return 2;
        }
        const QByteArray path = QFile::encodeName(file);
        // Read once by both, so that both find it in the page cache.
        qint64 length = 0;
        if (engineOpen(path) < 0 || libraryOpen(path, &length) < 0) {
            std::fprintf(stderr, "could not open %s\n", input.name);
            return 2;
        }
        PairedRuns first, again;
        // One pair of opens, in the order of pair `i`.
        const auto open = [&](PairedRuns& runs, int i) {
            double library = 0, engine = 0;
            if (PairedRuns::aFirst(i)) {
                library = libraryOpen(path, &length);
                engine = engineOpen(path);
            } else {
                engine = engineOpen(path);
                library = libraryOpen(path, &length);
            }
            runs.add(library, engine);
            ok = ok && library >= 0 && engine >= 0;
        };
        for (int i = 0; i < pairs; ++i) {
            touch(path);
            open(first, i);
            // Opened again: the count of the open before is kept.
            open(again, i);
        }
        std::printf("%s (%.1f s):\n", input.name, length / 1e6);
        first.print("  first open", "library", "engine", "ms");
        again.print("  open again", "library", "engine", "ms");
    }
    return ok ? 0 : 1;
}
