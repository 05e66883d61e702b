// Tag read-and-rewrite throughput: our library against TagLib on the same files.
// Usage: bench_tags [files per format]   (needs ffmpeg to make the fixtures)
#include "tags/IAudioTagFile.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <chrono>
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

void ours(const std::vector<std::string>& files)
{
    const auto title = text32("A longer title written by the benchmark");
    const auto artist = text32("Benchmark Artist");
    for (const std::string& path : files) {
        std::vector<wchar_t> wide(path.begin(), path.end());
        wide.push_back(0);
        IAudioTagFile* file = CreateAudioTagFile();
        if (file->Open(wide.data()) == 0) {
            volatile int32_t sink = 0;
            for (int32_t i = 0; i < file->Count(); ++i)
                sink = sink + file->Get(i).size;
            file->RemoveById(0);
            file->RemoveById(1);
            file->Add({-1, 0, 0, int32_t(title.size() - 1) * 4, title.data()});
            file->Add({-1, 1, 0, int32_t(artist.size() - 1) * 4, artist.data()});
            if (file->Write() != 0)
                std::fprintf(stderr, "write failed: %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "open failed: %s\n", path.c_str());
        }
        ReleaseAudioTagFile(file);
    }
}

void taglib(const std::vector<std::string>& files)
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
        tag->setTitle("A longer title written by the benchmark");
        tag->setArtist("Benchmark Artist");
        if (!ref.save())
            std::fprintf(stderr, "TagLib write failed: %s\n", path.c_str());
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

} // namespace

int main(int argc, char** argv)
{
    const int perFormat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 150;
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
    // Each library gets its own fresh copies; two rounds, the second one counted.
    double timeOurs = 0, timeTaglib = 0;
    for (size_t f = 0; f < bases.size(); ++f) {
        double ours1 = 0, taglib1 = 0;
        for (int round = 0; round < 2; ++round) {
            const auto a = copies(dir, {bases[f]}, perFormat, "ours");
            const auto b = copies(dir, {bases[f]}, perFormat, "taglib");
            ours1 = seconds([&] { ours(a); });
            taglib1 = seconds([&] { taglib(b); });
        }
        std::printf("%-5s ours %.3f ms, TagLib %.3f ms per file (ratio %.2f)\n", kFormats[f].suffix,
                    ours1 * 1000 / perFormat, taglib1 * 1000 / perFormat, ours1 / taglib1);
        timeOurs += ours1;
        timeTaglib += taglib1;
    }
    const size_t files = bases.size() * size_t(perFormat);
    std::printf("files: %zu (%d per format)\n", files, perFormat);
    std::printf("ours:   %.3f s (%.3f ms per file)\n", timeOurs, timeOurs * 1000 / double(files));
    std::printf("TagLib: %.3f s (%.3f ms per file)\n", timeTaglib, timeTaglib * 1000 / double(files));
    std::printf("ratio ours/TagLib: %.2f\n", timeOurs / timeTaglib);
    fs::remove_all(dir);
    return 0;
}
