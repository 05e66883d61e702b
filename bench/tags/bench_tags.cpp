// Tag rewrites of our library against a plain in-place write of the same bytes (and,
// where TagLib is installed, against TagLib's rewrite) on the same files: the time of
// each per format and file length, and the geometric means of the ratios per length, per
// format, per rewrite and over all.
// The plain write is what a rewrite without any crash safety costs at least: open, a
// look at the head, one write of the span of bytes our rewrite changed (and a cut or
// extension to the new size), close. "plain+sync" adds the one fdatasync that makes
// such a write durable; ours is also safe against a kill or a power cut mid-write.
// Two rewrites: the first of a file as the encoder made it (a longer title than its
// own), and a retag of a file we tagged before (a shorter title, as when a user
// corrects one), where the new tag fits the old one's room.
// Usage: bench_tags [files per format] [runs] [files per format of 5 minutes]
//        (needs ffmpeg to make the fixtures)
#include "tags/IAudioTagFile.h"

#ifdef BENCH_WITH_TAGLIB
#include <taglib/fileref.h>
#include <taglib/tag.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Format
{
    const char* suffix;
    const char* encoder; // ffmpeg arguments
};

const Format kFormats[] = {
    {"mp3", "-c:a libmp3lame -b:a 128k"},
    {"wav", "-c:a pcm_s16le"},
    {"m4a", "-c:a aac -b:a 128k"},
    {"ogg", "-c:a libvorbis -q:a 3"},
    {"flac", "-c:a flac"},
    {"wma", "-c:a wmav2 -b:a 128k"},
};

std::vector<uint32_t> text32(const std::string& ascii)
{
    std::vector<uint32_t> out(ascii.begin(), ascii.end());
    out.push_back(0);
    return out;
}

struct Rewrite
{
    const char* name;
    const char* title;
    const char* artist;
};

const Rewrite kRewrites[] = {
    {"first", "A longer title written by the benchmark", "Benchmark Artist"},
    {"retag", "Retagged", "Someone else"},
};

// Opens each file and reads every entry; with a rewrite, also replaces title and
// artist and writes the file back.
void ours(const std::vector<std::string>& files, const Rewrite* rewrite)
{
    const std::vector<uint32_t> title = text32(rewrite ? rewrite->title : "");
    const std::vector<uint32_t> artist = text32(rewrite ? rewrite->artist : "");
    for (const std::string& path : files) {
        std::vector<wchar_t> wide(path.begin(), path.end());
        wide.push_back(0);
        IAudioTagFile* file = CreateAudioTagFile();
        if (file->Open(wide.data()) == 0) {
            volatile int32_t sink = 0;
            for (int32_t i = 0; i < file->Count(); ++i)
                sink = sink + file->Get(i).size;
            if (rewrite) {
                file->RemoveById(0);
                file->RemoveById(1);
                file->Add({-1, 0, 0, int32_t(title.size() - 1) * 4, title.data()});
                file->Add({-1, 1, 0, int32_t(artist.size() - 1) * 4, artist.data()});
                if (file->Write() != 0)
                    std::fprintf(stderr, "write failed: %s\n", path.c_str());
            }
        } else {
            std::fprintf(stderr, "open failed: %s\n", path.c_str());
        }
        ReleaseAudioTagFile(file);
    }
}

// What our rewrite changes in a file: the bytes from the first difference to the last
// one (to the end when the size changes) and the new size.
struct Change
{
    std::vector<char> bytes;
    int64_t offset = 0;
    int64_t newSize = 0;
    bool resized = false;
};

std::vector<char> readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Change changeOf(const std::vector<char>& before, const std::vector<char>& after)
{
    Change c;
    c.newSize = int64_t(after.size());
    c.resized = before.size() != after.size();
    const size_t common = std::min(before.size(), after.size());
    size_t first = 0;
    while (first < common && before[first] == after[first])
        ++first;
    size_t end = after.size();
    if (!c.resized) {
        while (end > first && before[end - 1] == after[end - 1])
            --end;
    }
    c.offset = int64_t(first);
    c.bytes.assign(after.begin() + long(first), after.begin() + long(end));
    return c;
}

void plainWrites(const std::vector<std::string>& files, const Change& change, bool durable)
{
    std::vector<char> head(4096);
    for (const std::string& path : files) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        bool ok = fd >= 0 && ::pread(fd, head.data(), head.size(), 0) >= 0
            && ::pwrite(fd, change.bytes.data(), change.bytes.size(), off_t(change.offset))
                == ssize_t(change.bytes.size())
            && (!change.resized || ::ftruncate(fd, off_t(change.newSize)) == 0)
            && (!durable || ::fdatasync(fd) == 0);
        if (fd >= 0)
            ok = ::close(fd) == 0 && ok;
        if (!ok)
            std::fprintf(stderr, "plain write failed: %s\n", path.c_str());
    }
}

#ifdef BENCH_WITH_TAGLIB
void taglib(const std::vector<std::string>& files, const Rewrite* rewrite)
{
    for (const std::string& path : files) {
        TagLib::FileRef ref(path.c_str());
        if (ref.isNull() || !ref.tag()) {
            std::fprintf(stderr, "TagLib cannot open %s\n", path.c_str());
            continue;
        }
        TagLib::Tag* tag = ref.tag();
        volatile size_t sink = tag->title().size() + tag->artist().size() + tag->album().size()
            + tag->comment().size() + tag->genre().size() + tag->year() + tag->track();
        (void)sink;
        if (rewrite) {
            tag->setTitle(rewrite->title);
            tag->setArtist(rewrite->artist);
            if (!ref.save())
                std::fprintf(stderr, "TagLib write failed: %s\n", path.c_str());
        }
    }
}
#endif

std::vector<std::string> copies(const fs::path& dir, const fs::path& base, int count, const char* who)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        const fs::path to = dir / (std::string(who) + std::to_string(i) + "_" + base.filename().string());
        fs::copy_file(base, to, fs::copy_options::overwrite_existing);
        out.push_back(to.string());
    }
    return out;
}

template <class Fn>
double seconds(Fn fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Means
{
    double logPlain = 0, logSync = 0, logTaglib = 0, logRead = 0;
    int rows = 0;
    void print(const char* what) const
    {
        if (rows == 0)
            return;
        std::printf("geometric mean over %s: ours/plain %.2f, ours/plain+sync %.2f", what, std::exp(logPlain / rows),
                    std::exp(logSync / rows));
#ifdef BENCH_WITH_TAGLIB
        std::printf(", ours/TagLib rewrite %.2f, read %.2f", std::exp(logTaglib / rows), std::exp(logRead / rows));
#endif
        std::printf("\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    const int perFormat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int perLongFormat = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;
    char templ[] = "/tmp/bench_tags_XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    const fs::path dir(templ);

#ifndef BENCH_WITH_TAGLIB
    std::printf("TagLib is not installed: compared with plain in-place writes only\n");
#endif
    std::printf("median of %d runs, ms per file; %d files per format of 20 s, %d of 5 min\n", runs, perFormat,
                perLongFormat);
    std::printf("%-15s %9s %9s %6s %10s %6s", "", "ours", "plain", "ratio", "plain+sync", "ratio");
#ifdef BENCH_WITH_TAGLIB
    std::printf(" %9s %6s %9s %6s", "TagLib", "ratio", "read", "ratio");
#endif
    std::printf("\n");

    Means all, firsts, retags;
    Means byFormat[std::size(kFormats)];
    for (const int duration : {20, 300}) {
        const int count = duration == 20 ? perFormat : perLongFormat;
        if (count == 0)
            continue;
        Means group;
        for (const Format& f : kFormats) {
            fs::path base = dir / ("base" + std::to_string(duration) + "." + f.suffix);
            const std::string cmd = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration="
                + std::to_string(duration) + " " + f.encoder
                + " -metadata title=Original -metadata artist=Someone -metadata album=Album " + base.string();
            if (std::system(cmd.c_str()) != 0) {
                std::fprintf(stderr, "ffmpeg failed for %s\n", f.suffix);
                return 1;
            }
            for (const Rewrite& rewrite : kRewrites) {
                // What this rewrite makes of the base; the next one starts from that.
                const fs::path next = dir / ("base" + std::to_string(duration) + rewrite.name + "." + f.suffix);
                fs::copy_file(base, next, fs::copy_options::overwrite_existing);
                ours({next.string()}, &rewrite);
                const Change change = changeOf(readAll(base), readAll(next));

                // Per run each contender works on fresh copies of its own, already on disk
                // so that no sync pays for writing out the copy; one warm-up run is not
                // counted.
                std::vector<double> mine, plain, synced, theirs, readMine, readTheirs;
                for (int run = 0; run <= runs; ++run) {
                    const auto a = copies(dir, base, count, "ours");
                    const auto b = copies(dir, base, count, "plain");
                    const auto c = copies(dir, base, count, "synced");
#ifdef BENCH_WITH_TAGLIB
                    const auto d = copies(dir, base, count, "taglib");
#endif
                    ::sync();
                    const double w = seconds([&] { ours(a, &rewrite); });
                    const double p = seconds([&] { plainWrites(b, change, false); });
                    const double s = seconds([&] { plainWrites(c, change, true); });
#ifdef BENCH_WITH_TAGLIB
                    const double t = seconds([&] { taglib(d, &rewrite); });
                    const double r1 = seconds([&] { ours(a, nullptr); });
                    const double r2 = seconds([&] { taglib(d, nullptr); });
#endif
                    if (run == 0)
                        continue;
                    mine.push_back(w);
                    plain.push_back(p);
                    synced.push_back(s);
#ifdef BENCH_WITH_TAGLIB
                    theirs.push_back(t);
                    readMine.push_back(r1);
                    readTheirs.push_back(r2);
#endif
                }
                const double ms = 1000.0 / count;
                const double wo = median(mine) * ms, wp = median(plain) * ms, ws = median(synced) * ms;
                char label[32];
                std::snprintf(label, sizeof label, "%s %s %s", f.suffix, duration == 20 ? "20s" : "5min", rewrite.name);
                std::printf("%-15s %9.3f %9.3f %6.2f %10.3f %6.2f", label, wo, wp, wo / wp, ws, wo / ws);
                Means& byRewrite = rewrite.name == kRewrites[0].name ? firsts : retags;
                Means& format = byFormat[size_t(&f - kFormats)];
                for (Means* m : {&group, &all, &byRewrite, &format}) {
                    m->logPlain += std::log(wo / wp);
                    m->logSync += std::log(wo / ws);
                    ++m->rows;
                }
#ifdef BENCH_WITH_TAGLIB
                const double wt = median(theirs) * ms, ro = median(readMine) * ms, rt = median(readTheirs) * ms;
                std::printf(" %9.3f %6.2f %9.3f %6.2f", wt, wo / wt, ro, ro / rt);
                for (Means* m : {&group, &all, &byRewrite, &format}) {
                    m->logTaglib += std::log(wo / wt);
                    m->logRead += std::log(ro / rt);
                }
#endif
                std::printf("   (%s %lld bytes changed)\n", change.resized ? "resized," : "same size,",
                            static_cast<long long>(change.bytes.size()));
                std::fflush(stdout);
                for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
                    if (e.path().filename().string().rfind("base", 0) != 0)
                        fs::remove(e.path());
                }
                base = next;
            }
        }
        group.print(duration == 20 ? "the formats, 20 s files" : "the formats, 5 min files");
    }
    for (const Format& f : kFormats)
        byFormat[size_t(&f - kFormats)].print((std::string(f.suffix) + ", every length and rewrite").c_str());
    firsts.print("first rewrites");
    retags.print("retags");
    all.print("every format, length and rewrite");
    fs::remove_all(dir);
    return 0;
}
