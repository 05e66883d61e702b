// Tag reading and rewriting, our library against TagLib on the same files: the time
// of each, per format and as the geometric mean of the ratios over the formats.
// Our rewrite is atomic (a copy synced and renamed into place), TagLib's in place.
// Usage: bench_tags [files per format] [runs]   (needs ffmpeg to make the fixtures)
#include "tags/IAudioTagFile.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

const std::vector<uint32_t> kTitle = text32("A longer title written by the benchmark");
const std::vector<uint32_t> kArtist = text32("Benchmark Artist");

// Opens each file and reads every entry; with `rewrite`, also replaces title and
// artist and writes the file back (atomically: a copy renamed into place).
void ours(const std::vector<std::string>& files, bool rewrite)
{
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
                file->Add({-1, 0, 0, int32_t(kTitle.size() - 1) * 4, kTitle.data()});
                file->Add({-1, 1, 0, int32_t(kArtist.size() - 1) * 4, kArtist.data()});
                if (file->Write() != 0)
                    std::fprintf(stderr, "write failed: %s\n", path.c_str());
            }
        } else {
            std::fprintf(stderr, "open failed: %s\n", path.c_str());
        }
        ReleaseAudioTagFile(file);
    }
}

// The same with TagLib, which rewrites in place.
void taglib(const std::vector<std::string>& files, bool rewrite)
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
            tag->setTitle("A longer title written by the benchmark");
            tag->setArtist("Benchmark Artist");
            if (!ref.save())
                std::fprintf(stderr, "TagLib write failed: %s\n", path.c_str());
        }
    }
}

std::vector<std::string> copies(const fs::path& dir, const std::vector<fs::path>& bases, int perFormat, const char* who)
{
    std::vector<std::string> out;
    for (const fs::path& base : bases) {
        for (int i = 0; i < perFormat; ++i) {
            const fs::path to = dir / (std::string(who) + std::to_string(i) + "_" + base.filename().string());
            fs::copy_file(base, to, fs::copy_options::overwrite_existing);
            out.push_back(to.string());
        }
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

} // namespace

int main(int argc, char** argv)
{
    const int perFormat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char templ[] = "/tmp/bench_tags_XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    const fs::path dir(templ);
    std::vector<fs::path> bases;
    for (const Format& f : kFormats) {
        const fs::path base = dir / (std::string("base.") + f.suffix);
        const std::string cmd = std::string("ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=20 ")
            + f.encoder + " -metadata title=Original -metadata artist=Someone -metadata album=Album "
            + base.string();
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg failed for %s\n", f.suffix);
            return 1;
        }
        bases.push_back(base);
    }
    // Per format and run, each library works on fresh copies of its own; the median
    // of the runs counts. One warm-up run is not counted.
    std::printf("%d files per format, median of %d runs, ms per file\n", perFormat, runs);
    std::printf("%-5s %9s %9s %6s   %9s %9s %6s\n", "", "read", "TagLib", "ratio", "rewrite", "TagLib", "ratio");
    double logRead = 0, logRewrite = 0;
    for (size_t f = 0; f < bases.size(); ++f) {
        std::vector<double> readOurs, readTaglib, writeOurs, writeTaglib;
        for (int run = 0; run <= runs; ++run) {
            auto a = copies(dir, {bases[f]}, perFormat, "ours");
            auto b = copies(dir, {bases[f]}, perFormat, "taglib");
            const double r1 = seconds([&] { ours(a, false); });
            const double r2 = seconds([&] { taglib(b, false); });
            const double w1 = seconds([&] { ours(a, true); });
            const double w2 = seconds([&] { taglib(b, true); });
            if (run == 0)
                continue;
            readOurs.push_back(r1);
            readTaglib.push_back(r2);
            writeOurs.push_back(w1);
            writeTaglib.push_back(w2);
        }
        const double ms = 1000.0 / perFormat;
        const double ro = median(readOurs) * ms, rt = median(readTaglib) * ms;
        const double wo = median(writeOurs) * ms, wt = median(writeTaglib) * ms;
        std::printf("%-5s %9.3f %9.3f %6.2f   %9.3f %9.3f %6.2f\n", kFormats[f].suffix, ro, rt, ro / rt, wo, wt,
                    wo / wt);
        logRead += std::log(ro / rt);
        logRewrite += std::log(wo / wt);
    }
    const double n = double(bases.size());
    std::printf("geometric mean of the ratios ours/TagLib: read %.2f, rewrite %.2f\n", std::exp(logRead / n),
                std::exp(logRewrite / n));
    fs::remove_all(dir);
    return 0;
}
