// Tag rewrites of our library against a plain in-place write of the same bytes (and,
// where TagLib is installed, against TagLib's rewrite and read) on the same files: the time of
// each per format, file length and cover, and the geometric means of the ratios per length, per
// format, per rewrite and over all.
// The plain write is what a rewrite without any crash safety costs at least: open, a
// look at the head, one write of the span of bytes our rewrite changed (and a cut or
// extension to the new size), close. "plain+sync" adds the one fdatasync that makes
// such a write durable; ours is also safe against a kill or a power cut mid-write.
// Two rewrites: the first of a file as the encoder made it (a longer title than its
// own), and a retag of a file we tagged before (a shorter title, as when a user
// corrects one), where the new tag fits the old one's room.
// Like with like against TagLib: both read tags only (TagLib is told not to read the audio
// properties), each on fresh copies of the same file, and every format that can hold a cover is
// tried with one (a 500 x 500 JPEG) as well as without. Ours and TagLib run in turn, A B then B A,
// and each ratio is the median of the ratios run by run.
// With strace installed, it also counts the system calls of one tags-only read per file
// and format on both sides.
// Usage: bench_tags [files per format] [runs] [files per format of 5 minutes]
//        (needs ffmpeg to make the fixtures)
//        bench_tags --read ours|taglib FILE...  (one side's tags-only read, nothing else)
#include "PairedRuns.h"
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
    // How ffmpeg stores a cover in the format: as an attached picture stream, or (Ogg) as a
    // picture block in the comments; none for formats without covers.
    enum Cover { NoCover, PictureStream, CommentBlock } cover;
};

const Format kFormats[] = {
    {"mp3", "-c:a libmp3lame -b:a 128k", Format::PictureStream},
    {"wav", "-c:a pcm_s16le", Format::NoCover},
    {"m4a", "-c:a aac -b:a 128k", Format::PictureStream},
    {"ogg", "-c:a libvorbis -q:a 3", Format::CommentBlock},
    {"flac", "-c:a flac", Format::PictureStream},
    {"wma", "-c:a wmav2 -b:a 128k", Format::NoCover},
};

// The comment value that carries a picture in Ogg files: a FLAC picture block, base64.
std::string pictureBlock(const std::vector<char>& jpeg)
{
    std::string block;
    auto put32 = [&block](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            block.push_back(char((v >> shift) & 0xff));
    };
    const std::string mime = "image/jpeg";
    put32(3); // front cover
    put32(uint32_t(mime.size()));
    block += mime;
    put32(0); // no description
    put32(500);
    put32(500);
    put32(24);
    put32(0);
    put32(uint32_t(jpeg.size()));
    block.append(jpeg.begin(), jpeg.end());
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < block.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(block[i])) << 16;
        if (i + 1 < block.size())
            v |= uint32_t(uint8_t(block[i + 1])) << 8;
        if (i + 2 < block.size())
            v |= uint32_t(uint8_t(block[i + 2]));
        out.push_back(digits[(v >> 18) & 63]);
        out.push_back(digits[(v >> 12) & 63]);
        out.push_back(i + 1 < block.size() ? digits[(v >> 6) & 63] : '=');
        out.push_back(i + 2 < block.size() ? digits[v & 63] : '=');
    }
    return out;
}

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

// Opens each file and reads every text entry, as the program's media analyzer does
// (a cover stays in the file, as TagLib's tag() leaves it unused); with a rewrite, also
// replaces title and artist and writes the file back.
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
            for (int32_t i = 0; i < file->Count(); ++i) {
                const TagField field = file->Describe(i);
                if (field.kind == 0 && field.data)
                    sink = sink + static_cast<const uint32_t*>(field.data)[0] + field.size;
            }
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
// Tags only, as ours: the audio properties are not read.
void taglib(const std::vector<std::string>& files, const Rewrite* rewrite)
{
    for (const std::string& path : files) {
        TagLib::FileRef ref(path.c_str(), false);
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

// System calls of one side's tags-only read per file, counted by strace over this
// program's --read mode: the count for `files` less that for none. -1 without strace.
double syscallsPerFile(const char* side, const std::vector<std::string>& files, const fs::path& dir)
{
    auto count = [&](const std::vector<std::string>& list) -> long {
        const fs::path log = dir / "strace.log";
        std::string cmd = "strace -f -c -o " + log.string()
            + " -e trace=%file,read,pread64,lseek,mmap,openat,fstat,newfstatat,close /proc/"
            + std::to_string(::getpid()) + "/exe --read " + side;
        for (const std::string& f : list)
            cmd += " " + f;
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
            return -1;
        std::ifstream in(log);
        std::string line;
        long calls = -1;
        while (std::getline(in, line)) {
            if (line.find(" total") == std::string::npos)
                continue;
            double percent, secs;
            long usecs;
            if (std::sscanf(line.c_str(), "%lf %lf %ld %ld", &percent, &secs, &usecs, &calls) != 4)
                calls = -1;
        }
        return calls;
    };
    const long none = count({});
    const long some = count(files);
    return none < 0 || some < 0 || files.empty() ? -1 : double(some - none) / double(files.size());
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
        std::printf(", ours/TagLib paired: rewrite %.2f, tags-only read %.2f", std::exp(logTaglib / rows),
                    std::exp(logRead / rows));
#endif
        std::printf("\n");
    }
};

} // namespace

int main(int argc, char** argv)
{
    // One side's tags-only read of the given files, nothing else: what strace counts.
    if (argc > 2 && std::string(argv[1]) == "--read") {
        const std::vector<std::string> files(argv + 3, argv + argc);
        if (std::string(argv[2]) == "ours")
            ours(files, nullptr);
#ifdef BENCH_WITH_TAGLIB
        else if (std::string(argv[2]) == "taglib")
            taglib(files, nullptr);
#endif
        else
            return 2;
        return 0;
    }
    const int perFormat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int perLongFormat = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;
    char templ[] = "/tmp/bench_tags_XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    const fs::path dir(templ);
    const fs::path cover = dir / "cover.jpg";
    if (std::system(("ffmpeg -v error -y -f lavfi -i testsrc=size=500x500 -frames:v 1 -q:v 3 " + cover.string())
                        .c_str())
        != 0) {
        std::fprintf(stderr, "ffmpeg failed for the cover\n");
        return 1;
    }
    const std::string coverBlock = pictureBlock(readAll(cover));

#ifndef BENCH_WITH_TAGLIB
    std::printf("TagLib is not installed: compared with plain in-place writes only\n");
#endif
    std::printf("medians of %d runs, ms per file; %d files per format of 20 s, %d of 5 min; cover %lld bytes\n",
                runs, perFormat, perLongFormat, static_cast<long long>(fs::file_size(cover)));
    std::printf("%-21s %9s %9s %6s %10s %6s", "", "ours", "plain", "ratio", "plain+sync", "ratio");
#ifdef BENCH_WITH_TAGLIB
    std::printf(" %9s %6s %9s %9s %6s", "TagLib", "paired", "read", "TL read", "paired");
#endif
    std::printf("\n");

    Means all, firsts, retags, covered, bare;
    std::string syscallTable;
    Means byFormat[std::size(kFormats)];
    for (const int duration : {20, 300}) {
        const int count = duration == 20 ? perFormat : perLongFormat;
        if (count == 0)
            continue;
        Means group;
        for (const Format& f : kFormats) {
            for (const bool withCover : {false, true}) {
                if (withCover && f.cover == Format::NoCover)
                    continue;
                const std::string stem = "base" + std::to_string(duration) + (withCover ? "cover" : "");
                fs::path base = dir / (stem + "." + f.suffix);
                std::string cmd = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=" + std::to_string(duration);
                if (withCover && f.cover == Format::PictureStream)
                    cmd += " -i " + cover.string() + " -map 0:a -map 1:v -c:v copy -disposition:v attached_pic";
                cmd += std::string(" ") + f.encoder;
                if (withCover && f.cover == Format::CommentBlock)
                    cmd += " -metadata METADATA_BLOCK_PICTURE=" + coverBlock;
                if (std::string(f.suffix) == "mp3")
                    cmd += " -id3v2_version 3";
                cmd += " -metadata title=Original -metadata artist=Someone -metadata album=Album " + base.string();
                if (std::system(cmd.c_str()) != 0) {
                    std::fprintf(stderr, "ffmpeg failed for %s%s\n", f.suffix, withCover ? " with a cover" : "");
                    return 1;
                }
#ifdef BENCH_WITH_TAGLIB
                if (duration == 20) {
                    // Ten copies, so the start of the program weighs nothing.
                    const auto counted = copies(dir, base, 10, "count");
                    char line[120];
                    std::snprintf(line, sizeof line, "%-5s %-6s %8.1f %8.1f\n", f.suffix, withCover ? "cover" : "none",
                                  syscallsPerFile("ours", counted, dir), syscallsPerFile("taglib", counted, dir));
                    syscallTable += line;
                    for (const std::string& c : counted)
                        fs::remove(c);
                }
#endif
                for (const Rewrite& rewrite : kRewrites) {
                    // What this rewrite makes of the base; the next one starts from that.
                    const fs::path next = dir / (stem + rewrite.name + "." + f.suffix);
                    fs::copy_file(base, next, fs::copy_options::overwrite_existing);
                    ours({next.string()}, &rewrite);
                    const Change change = changeOf(readAll(base), readAll(next));

                    // Per run each contender works on fresh copies of its own, already on disk
                    // so that no sync pays for writing out the copy; one warm-up run is not
                    // counted.
                    std::vector<double> mine, plain, synced;
                    PairedRuns writes, reads;
                    for (int run = 0; run <= runs; ++run) {
                        const auto a = copies(dir, base, count, "ours");
                        const auto b = copies(dir, base, count, "plain");
                        const auto c = copies(dir, base, count, "synced");
#ifdef BENCH_WITH_TAGLIB
                        const auto d = copies(dir, base, count, "taglib");
                        const auto ra = copies(dir, base, count, "readours");
                        const auto rd = copies(dir, base, count, "readtaglib");
#endif
                        ::sync();
                        double w = 0;
#ifdef BENCH_WITH_TAGLIB
                        double t = 0, r1 = 0, r2 = 0;
                        if (PairedRuns::aFirst(run)) {
                            w = seconds([&] { ours(a, &rewrite); });
                            t = seconds([&] { taglib(d, &rewrite); });
                            r1 = seconds([&] { ours(ra, nullptr); });
                            r2 = seconds([&] { taglib(rd, nullptr); });
                        } else {
                            t = seconds([&] { taglib(d, &rewrite); });
                            w = seconds([&] { ours(a, &rewrite); });
                            r2 = seconds([&] { taglib(rd, nullptr); });
                            r1 = seconds([&] { ours(ra, nullptr); });
                        }
#else
                        w = seconds([&] { ours(a, &rewrite); });
#endif
                        const double p = seconds([&] { plainWrites(b, change, false); });
                        const double s = seconds([&] { plainWrites(c, change, true); });
                        if (run == 0)
                            continue;
                        mine.push_back(w);
                        plain.push_back(p);
                        synced.push_back(s);
#ifdef BENCH_WITH_TAGLIB
                        writes.add(w, t);
                        reads.add(r1, r2);
#endif
                    }
                    const double ms = 1000.0 / count;
                    const double wo = median(mine) * ms, wp = median(plain) * ms, ws = median(synced) * ms;
                    char label[40];
                    std::snprintf(label, sizeof label, "%s %s %s%s", f.suffix, duration == 20 ? "20s" : "5min",
                                  rewrite.name, withCover ? " cover" : "");
                    std::printf("%-21s %9.3f %9.3f %6.2f %10.3f %6.2f", label, wo, wp, wo / wp, ws, wo / ws);
                    Means& byRewrite = rewrite.name == kRewrites[0].name ? firsts : retags;
                    Means& format = byFormat[size_t(&f - kFormats)];
                    Means& byCover = withCover ? covered : bare;
                    for (Means* m : {&group, &all, &byRewrite, &format, &byCover}) {
                        m->logPlain += std::log(wo / wp);
                        m->logSync += std::log(wo / ws);
                        ++m->rows;
                    }
#ifdef BENCH_WITH_TAGLIB
                    std::printf(" %9.3f %6.2f %9.3f %9.3f %6.2f", writes.medianB() * ms, writes.ratio(),
                                reads.medianA() * ms, reads.medianB() * ms, reads.ratio());
                    for (Means* m : {&group, &all, &byRewrite, &format, &byCover}) {
                        m->logTaglib += std::log(writes.ratio());
                        m->logRead += std::log(reads.ratio());
                    }
#endif
                    std::printf("   (%s %lld bytes changed)\n", change.resized ? "resized," : "same size,",
                                static_cast<long long>(change.bytes.size()));
                    std::fflush(stdout);
                    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
                        const std::string name = e.path().filename().string();
                        if (name.rfind("base", 0) != 0 && name != "cover.jpg")
                            fs::remove(e.path());
                    }
                    base = next;
                }
            }
        }
        group.print(duration == 20 ? "the formats, 20 s files" : "the formats, 5 min files");
    }
    for (const Format& f : kFormats)
        byFormat[size_t(&f - kFormats)].print((std::string(f.suffix) + ", every length and rewrite").c_str());
    bare.print("files without a cover");
    covered.print("files with a cover");
    firsts.print("first rewrites");
    retags.print("retags");
    all.print("every format, length, cover and rewrite");
    if (!syscallTable.empty())
        std::printf("system calls per tags-only read of a 20 s file (strace; -1: no strace)\n"
                    "format cover      ours   TagLib\n%s",
                    syscallTable.c_str());
    fs::remove_all(dir);
    return 0;
}
