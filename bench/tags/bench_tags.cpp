// Two measures of our tag library against TagLib.
// The default: tags-only reads of a library of distinct files, made by ffmpeg and mutagen (MP3,
// M4A, FLAC and Ogg Vorbis; every common field, a share with legacy 8-bit texts, half with a
// cover), ours against TagLib per format and over the whole library, in alternated pairs (A B,
// then B A), medians of every pair. Ours reads every text entry as the program's media
// analyzer does (the cover stays in the file); TagLib, told not to read the audio properties,
// gives the title, artist, album, comment, genre, year and track of its tag.
// --rewrites: tag rewrites of our library against a plain in-place write of the same bytes (and,
// where TagLib is installed, against TagLib's rewrite and read) on copies of one file per
// format, length and cover, and the geometric means of the ratios per length, per format, per
// rewrite and over all.
// The plain write is what a rewrite without any crash safety costs at least: open, a
// look at the head, one write of the span of bytes our rewrite changed (and a cut or
// extension to the new size), close. "plain+sync" adds the one fdatasync that makes
// such a write durable; ours is also safe against a kill or a power cut mid-write.
// Two rewrites: the first of a file as the encoder made it (a longer title than its
// own), and a retag of a file we tagged before (a shorter title, as when a user
// corrects one), where the new tag fits the old one's room.
// Both sides run in turn, A B then B A, and each ratio is the median of the ratios run by run.
// With strace installed, both measures also count the system calls of one tags-only read per
// file on both sides.
// Usage: bench_tags [files per format] [pairs]   (needs ffmpeg and python3-mutagen)
//        bench_tags --rewrites [files per format] [runs] [files per format of 5 minutes]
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

// The rewrites of files of one format, against plain writes and TagLib's rewrites.
int rewrites(int argc, char** argv)
{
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

// Makes the library: `count` distinct files of each format, encoded by ffmpeg, their tags
// written by ffmpeg (every other file) or by mutagen, every common field, a quarter with
// accented Latin and a quarter with Chinese texts, half with a cover of about 48 KB; of the
// MP3s tagged by mutagen, half in ID3v2.3 with legacy 8-bit texts (CP1252 or GBK bytes)
// and an ID3v1 tag besides.
const char* const kMakeLibrary = R"(
import sys, os, base64, subprocess
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TCON, TYER, TDRC, TRCK, TPOS, COMM, APIC
from mutagen.mp4 import MP4, MP4Cover
from mutagen.flac import FLAC, Picture
from mutagen.oggvorbis import OggVorbis
out, count = sys.argv[1], int(sys.argv[2])

def run(args):
    subprocess.run(['ffmpeg', '-v', 'error', '-y'] + args, check=True, stdin=subprocess.DEVNULL)

covers = []
for n, src in enumerate(['testsrc2=size=740x740', 'mandelbrot=size=360x360', 'rgbtestsrc=size=1280x1280',
                         'life=size=260x260:mold=10:ratio=0.1']):
    path = os.path.join(out, 'cover%d.jpg' % n)
    run(['-f', 'lavfi', '-i', src, '-frames:v', '1', '-q:v', '2', path])
    covers.append(path)

words = ['Morning', 'Harbour', 'Silver', 'Echo', 'Drift', 'Lantern', 'Meadow', 'Cinder', 'Velvet', 'Orbit']
latin = ['Café', 'Björk', 'Señor', 'Über', 'Crème', 'Dæmon', 'Façade', 'Fiancée']
cjk = ['夜曲', '东风破', '晴天', '稻香', '青花瓷', '告白气球']
genres = ['Rock', 'Jazz', 'Ambient', 'Classical', 'Electronic', 'Folk', 'Hip-Hop', 'Blues']

def texts(i, script):
    w = words[i % len(words)]
    if script == 'latin':
        w = latin[i % len(latin)] + ' ' + w
    elif script == 'cjk':
        w = cjk[i % len(cjk)] + ' ' + w
    return {
        'title': '%s %d' % (w, i),
        'artist': cjk[(i + 1) % len(cjk)] + '乐队' if script == 'cjk' else '%s Ensemble' % words[(i * 3) % len(words)],
        'album': 'Collected %s, vol. %d' % (words[(i * 7) % len(words)], i % 5 + 1),
        'genre': genres[i % len(genres)],
        'date': str(1970 + i % 50),
        'track': (i % 14 + 1, 14),
        'disc': (i % 2 + 1, 2),
        'comment': 'Recorded take %d; %s' % (i, 'mixed down' if i % 2 else 'live, no overdubs ©'),
    }

def legacy(s):
    # The bytes of a legacy 8-bit tag, as ISO-8859-1 so that mutagen stores them unchanged.
    try:
        return s.encode('cp1252').decode('latin-1')
    except UnicodeEncodeError:
        return s.encode('gbk').decode('latin-1')

encoders = {
    'mp3': lambda i: ['-c:a', 'libmp3lame', '-b:a', ['96k', '128k', '192k', '256k'][i % 4]],
    'm4a': lambda i: ['-c:a', 'aac', '-b:a', ['96k', '128k', '160k'][i % 3]],
    'flac': lambda i: ['-c:a', 'flac', '-compression_level', str(i % 9)],
    'ogg': lambda i: ['-c:a', 'libvorbis', '-q:a', str(i % 6 + 1)],
}

def picture(data):
    pic = Picture(); pic.type = 3; pic.mime = 'image/jpeg'; pic.data = data
    pic.width, pic.height, pic.depth = 740, 740, 24
    return pic

for fmt, enc in encoders.items():
    for i in range(count):
        path = os.path.join(out, '%s_%03d.%s' % (fmt, i, fmt))
        by_mutagen = i % 2 == 1
        cover = covers[i % len(covers)] if (i // 2) % 2 == 0 else None
        script = ['ascii', 'ascii', 'latin', 'cjk'][(i // 4) % 4]
        t = texts(i, script)
        rate = [44100, 48000, 32000, 22050][i % 4]
        args = ['-f', 'lavfi', '-i', 'sine=frequency=%d:duration=%d:sample_rate=%d' % (220 + 37 * i, 2 + i % 9, rate)]
        if cover and not by_mutagen and fmt != 'ogg':
            args += ['-i', cover, '-map', '0:a', '-map', '1:v', '-c:v', 'copy', '-disposition:v', 'attached_pic']
        args += ['-ac', str(1 + i % 2)] + enc(i)
        if not by_mutagen:
            for k, v in t.items():
                args += ['-metadata', '%s=%s' % (k, '%d/%d' % v if isinstance(v, tuple) else v)]
            if fmt == 'mp3':
                args += ['-id3v2_version', '3' if i % 4 == 0 else '4']
            if cover and fmt == 'ogg':
                block = picture(open(cover, 'rb').read()).write()
                args += ['-metadata', 'METADATA_BLOCK_PICTURE=' + base64.b64encode(block).decode()]
        run(args + [path])
        if not by_mutagen:
            continue
        data = open(cover, 'rb').read() if cover else None
        if fmt == 'mp3':
            old = (i // 2) % 2 == 1 or script == 'cjk'
            e = 0 if old else 1
            v = {k: legacy(x) if old and isinstance(x, str) else x for k, x in t.items()}
            tags = ID3()
            tags.add(TIT2(encoding=e, text=v['title']))
            tags.add(TPE1(encoding=e, text=v['artist']))
            tags.add(TALB(encoding=e, text=v['album']))
            tags.add(TCON(encoding=e, text=v['genre']))
            tags.add(TYER(encoding=e, text=v['date']) if old else TDRC(encoding=e, text=v['date']))
            tags.add(TRCK(encoding=e, text='%d/%d' % t['track']))
            tags.add(TPOS(encoding=e, text='%d/%d' % t['disc']))
            tags.add(COMM(encoding=e, lang='eng', desc='', text=v['comment']))
            if data:
                tags.add(APIC(encoding=e, mime='image/jpeg', type=3, desc='', data=data))
            tags.save(path, v1=2 if old else 0, v2_version=3 if old else 4)
        elif fmt == 'm4a':
            f = MP4(path)
            for key, k in (('\xa9nam', 'title'), ('\xa9ART', 'artist'), ('\xa9alb', 'album'), ('\xa9gen', 'genre'),
                           ('\xa9day', 'date'), ('\xa9cmt', 'comment')):
                f[key] = t[k]
            f['trkn'] = [t['track']]
            f['disk'] = [t['disc']]
            if data:
                f['covr'] = [MP4Cover(data, MP4Cover.FORMAT_JPEG)]
            f.save()
        else:
            f = FLAC(path) if fmt == 'flac' else OggVorbis(path)
            for k in ('title', 'artist', 'album', 'genre', 'date', 'comment'):
                f[k] = t[k]
            f['tracknumber'] = '%d/%d' % t['track']
            f['discnumber'] = '%d/%d' % t['disc']
            if data and fmt == 'flac':
                f.add_picture(picture(data))
            elif data:
                f['metadata_block_picture'] = base64.b64encode(picture(data).write()).decode()
            f.save()
)";

const char* const kLibraryFormats[] = {"mp3", "m4a", "flac", "ogg"};

// Tags-only reads of a library of distinct files, ours against TagLib, format by format in
// alternated pairs; every pair counts.
int libraryReads(int argc, char** argv)
{
    const int perFormat = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    char templ[] = "/tmp/bench_tags_XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    const fs::path dir(templ);
    const fs::path script = dir / "make_library.py";
    std::ofstream(script) << kMakeLibrary;
    // The system's interpreter, which has mutagen from the distribution.
    if (std::system(("/usr/bin/python3 " + script.string() + " " + dir.string() + " " + std::to_string(perFormat))
                        .c_str())
        != 0) {
        std::fprintf(stderr, "making the library failed (needs ffmpeg and python3-mutagen)\n");
        fs::remove_all(dir);
        return 1;
    }
    std::vector<std::string> files[std::size(kLibraryFormats)];
    for (size_t f = 0; f < std::size(kLibraryFormats); ++f) {
        for (int i = 0; i < perFormat; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s_%03d.%s", kLibraryFormats[f], i, kLibraryFormats[f]);
            files[f].push_back((dir / name).string());
        }
        // Once each, untimed: the files in the page cache for both sides alike.
        ours(files[f], nullptr);
#ifdef BENCH_WITH_TAGLIB
        taglib(files[f], nullptr);
#endif
    }
#ifndef BENCH_WITH_TAGLIB
    std::printf("TagLib is not installed: our reads only\n");
#endif
    std::printf("tags-only reads of %d distinct files per format; %d pairs, alternated; ms per file\n", perFormat,
                pairs);
    PairedRuns byFormat[std::size(kLibraryFormats)];
    PairedRuns whole;
    for (int pair = 0; pair < pairs; ++pair) {
        double sumOurs = 0, sumTaglib = 0;
        for (size_t f = 0; f < std::size(kLibraryFormats); ++f) {
            double a = 0, b = 0;
#ifdef BENCH_WITH_TAGLIB
            if (PairedRuns::aFirst(pair)) {
                a = seconds([&] { ours(files[f], nullptr); });
                b = seconds([&] { taglib(files[f], nullptr); });
            } else {
                b = seconds([&] { taglib(files[f], nullptr); });
                a = seconds([&] { ours(files[f], nullptr); });
            }
#else
            a = seconds([&] { ours(files[f], nullptr); });
#endif
            byFormat[f].add(a * 1000.0 / perFormat, b * 1000.0 / perFormat);
            sumOurs += a;
            sumTaglib += b;
        }
        whole.add(sumOurs * 1000.0 / (perFormat * double(std::size(kLibraryFormats))),
                  sumTaglib * 1000.0 / (perFormat * double(std::size(kLibraryFormats))));
    }
    for (size_t f = 0; f < std::size(kLibraryFormats); ++f)
        byFormat[f].print(kLibraryFormats[f], "ours", "TagLib", "ms/file");
    whole.print("the whole library", "ours", "TagLib", "ms/file");
#ifdef BENCH_WITH_TAGLIB
    std::printf("system calls per tags-only read (strace; -1: no strace)\nformat     ours   TagLib\n");
    for (size_t f = 0; f < std::size(kLibraryFormats); ++f)
        std::printf("%-6s %8.1f %8.1f\n", kLibraryFormats[f], syscallsPerFile("ours", files[f], dir),
                    syscallsPerFile("taglib", files[f], dir));
#endif
    fs::remove_all(dir);
    return 0;
}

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
    if (argc > 1 && std::string(argv[1]) == "--rewrites")
        return rewrites(argc - 1, argv + 1);
    return libraryReads(argc, argv);
}
