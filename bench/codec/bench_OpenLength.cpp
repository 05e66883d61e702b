// Opening long sound files that declare no length of their own: tagless MP3 (constant and
// variable bit rate), MP2, bare AAC and AC-3, an hour each by default. The library's open and
// length (Info_OpenFile, Info_GetDuration) against the engine's own open and stream probe
// (avformat_open_input, avformat_find_stream_info), which is what the library's open did before
// it counted frames. Two figures per file: every open a first one (the file's modification time
// moved before each, so that no count is kept from the one before), and opens again of a file
// the library has seen. Then a recording that a power loss cut off: a short MP3 followed by
// 300 MB of zeros, whose first open must pass over them at the speed of reading the file once
// (as `cat` does). Pairs run in turn; every sample counts.
// Usage: bench_open_length [minutes] [pairs]
#include "platform/codec/Codrava.h"
#include "bench/common/PairedRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Milliseconds to read the file from its start to its end, a buffer at a time as `cat` does.
double readWhole(const QByteArray& path)
{
    QElapsedTimer t;
    t.start();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::vector<char> buffer(128 * 1024);
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
    }
    ::close(fd);
    return got == 0 ? t.nsecsElapsed() / 1e6 : -1;
}

// Another modification time: to the library a file it has not counted.
void touch(const QByteArray& path)
{
    static long tick = 0;
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000 + ++tick, 0}};
    utimensat(AT_FDCWD, path.constData(), times, 0);
}

// One pair of figures, in the order of pair `i`; false when either failed.
bool addPair(PairedRuns& runs, int i, const std::function<double()>& a, const std::function<double()>& b)
{
    double first = 0, second = 0;
    if (PairedRuns::aFirst(i)) {
        first = a();
        second = b();
    } else {
        second = b();
        first = a();
    }
    runs.add(first, second);
    return first >= 0 && second >= 0;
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
        const auto library = [&] { return libraryOpen(path, &length); };
        const auto engine = [&] { return engineOpen(path); };
        for (int i = 0; i < pairs; ++i) {
            touch(path);
            ok = addPair(first, i, library, engine) && ok;
            // Opened again: the count of the open before is kept.
            ok = addPair(again, i, library, engine) && ok;
        }
        std::printf("%s (%.1f s):\n", input.name, length / 1e6);
        first.print("  first open", "library", "engine", "ms");
        again.print("  open again", "library", "engine", "ms");
    }

    const QString tail = dir.filePath("zero-tail.mp3");
    if (!runTool({"-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "libmp3lame", "-b:a", "128k", tail})) {
        std::fprintf(stderr, "could not make zero-tail.mp3\n");
        return 2;
    }
    {
        QFile zeros(tail);
        const QByteArray block(1 << 20, '\0');
        if (!zeros.open(QIODevice::Append))
            return 2;
        for (int i = 0; i < 300; ++i)
            if (zeros.write(block) != block.size())
                return 2;
    }
    const QByteArray tailPath = QFile::encodeName(tail);
    qint64 tailLength = 0;
    if (readWhole(tailPath) < 0 || libraryOpen(tailPath, &tailLength) < 0)
        return 2;
    PairedRuns zeroTail;
    for (int i = 0; i < pairs; ++i) {
        touch(tailPath);
        ok = addPair(
                 zeroTail, i, [&] { return libraryOpen(tailPath, &tailLength); }, [&] { return readWhole(tailPath); })
            && ok;
    }
    std::printf("zero-tail.mp3 (%.1f s of sound, 300 MB of zeros):\n", tailLength / 1e6);
    zeroTail.print("  first open", "library", "reading it", "ms");
    return ok ? 0 : 1;
}
