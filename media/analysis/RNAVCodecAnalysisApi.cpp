/*
 * Static tables map codec names and MPEG-4 sample-entry codes to codec ids, extension-like names
 * to container names, and a frame rate to a fraction. Each table lookup is a linear scan that
 * returns the first exact match. Container names for demuxer lists go to QFormatAnalysisManager
 * unless they are a disc kind.
 */
#include "media/analysis/RNAVCodecAnalysisApi.h"

#include "media/analysis/QFormatAnalysisManager.h"

namespace {

// Packs the first character into the highest byte, the layout M4vCodecIDOfFourcc expects; each
// char goes through uchar so high characters do not sign-extend into the other bytes.
constexpr int fourcc(char a, char b, char c, char d)
{
    return int((unsigned(uchar(a)) << 24) | (unsigned(uchar(b)) << 16) | (unsigned(uchar(c)) << 8)
               | unsigned(uchar(d)));
}

struct NameId
{
    const char* name;
    int codecId;
};

// Several names share an id, as "mpg1" and "mp1v" do; matching is case-sensitive, so "h264" finds
// nothing and yields 0.
const NameId kCodecNames[] = {
    {"AC3", 86019},  {"in24", 65549}, {"mp43", 17},     {"wma3", 86054}, {"wma2", 86024},
    {"wma1", 86023}, {"MP3", 86017},  {"VP8", 141},     {"VP9", 169},    {"AAC", 86018},
    {"MJPG", 8},     {"MP4V", 13},    {"OGG", 86021},   {"WMV1", 18},    {"WMV2", 19},
    {"VBIS", 86021}, {"mpg1", 1},     {"HMP2", 2},      {"mp2v", 2},     {"mp1v", 1},
    {"H263", 5},     {"H264", 28},    {"H265", 0x48323635},
    {"Xvid", 0x44495658}, {"DIVX", 0x30355844},
    {"MP2A", 86016}, {"PCM", 65536},  {"APE", 65536},   {"caf", 69632},  {"DV60", 25},
    {"flac", 86028}, {"AMRN", 73728}, {"flv1", 22},     {"fmp3", 69645}, {"DV50", 25},
    {"WMV3", 72},    {"vc-1", 71},    {"pcmb", 65537},  {"alac", 86032}, {"OGV", 31},
    {"AV1", 0x41563120},
};

struct NamePair
{
    const char* from;
    const char* to;
};

// "mpg" depends on the codec tag and is decided apart.
const NamePair kFourccFormats[] = {
    {"m4v", "mp4"},  {"wmv", "asf"},    {"mkv", "matroska"}, {"ts", "mpegts"}, {"m4a", "mp4"},
    {"DivX", "avi"}, {"ogv", "ogg"},    {"WebM", "webm"},    {"trp", "mpegts"}, {"wma", "asf"},
    {"mka", "matroska"}, {"aac", "adts"}, {"m4b", "mp4"},    {"m4r", "mp4"},   {"alac", "mov"},
};

struct FourccId
{
    unsigned int fourcc;
    int codecId;
};

const FourccId kSampleEntries[] = {
    {unsigned(fourcc('a', 'a', 'c', ' ')), 86018}, {unsigned(fourcc('a', 'c', '-', '3')), 86019},
    {unsigned(fourcc('a', 'l', 'a', 'w')), 65543}, {unsigned(fourcc('a', 'v', 'c', '1')), 28},
    // a protected H.264 entry is H.264
    {unsigned(fourcc('d', 'r', 'm', 'i')), 28},    {unsigned(fourcc('e', 'c', '-', '3')), 86057},
    {unsigned(fourcc('m', 'p', '4', 'v')), 13},    {unsigned(fourcc('t', 'x', '3', 'g')), 94213},
    {unsigned(fourcc('u', 'l', 'a', 'w')), 65542},
};

} // namespace

RNAVCodecAnalysisApi::RNAVCodecAnalysisApi() = default;

int RNAVCodecAnalysisApi::codecIDOfFourcc(const QByteArray& name)
{
    for (const NameId& row : kCodecNames) {
        if (name == row.name)
            return row.codecId;
    }
    return 0;
}

QByteArray RNAVCodecAnalysisApi::formatOfFourCC(const QByteArray& name, const QByteArray& codecTag)
{
    // Example: name "mpg" with tag "mp1v" gives "mpeg"; with any other tag, including an empty
    // one, it gives "vob".
    if (name == "mpg")
        return codecTag == "mp1v" ? "mpeg" : "vob";
    for (const NamePair& row : kFourccFormats) {
        if (name == row.from)
            return row.to;
    }
    // Names not in the table are returned unchanged as the container name, e.g. "mp4" stays "mp4".
    return name;
}

QByteArray RNAVCodecAnalysisApi::formatOfCodecID(unsigned int codecId, QByteArray& suffix)
{
    // Only two ids get their own container; every other id, audio or not, yields "mp3" with suffix
    // "mp3".
    if (codecId == 86018) {
        suffix = "m4a";
        return "mp4";
    }
    if (codecId == 86058) {
        suffix = "asf";
        return "asf";
    }
    suffix = "mp3";
    return "mp3";
}

QByteArray RNAVCodecAnalysisApi::formatForFormatName(const QByteArray& formatName,
                                                     const QByteArray& brand)
{
    if (formatName == "DVD" || formatName == "Bluray" || formatName == "ACD")
        return formatName;
    // A temporary manager is built for every call.
    return QFormatAnalysisManager().formatForFormatName(formatName, brand);
}

int RNAVCodecAnalysisApi::M4vCodecIDOfFourcc(unsigned int code)
{
    for (const FourccId& row : kSampleEntries) {
        if (code == row.fourcc)
            return row.codecId;
    }
    return int(code); // 'c608' and every unknown entry pass through
}

void RNAVCodecAnalysisApi::GetVideoFrameRate(double fps, unsigned int& num, unsigned int& den)
{
    num = 0;
    den = 1;
    // Rates just under 24, 30 and 60 become fractions over 1001; others round down after adding
    // 0.01. Examples: 23.976 gives 24000/1001; 29.995 misses the window and gives 30/1; 25 gives
    // 25/1; anything below 0.99 gives 0/1.
    if (fps > 23.5 && fps < 23.99) {
        num = 24000;
        den = 1001;
    } else if (fps > 29.5 && fps < 29.99) {
        num = 30000;
        den = 1001;
    } else if (fps > 59.5 && fps < 59.99) {
        num = 60000;
        den = 1001;
    } else if (fps + 0.01 >= 1) {
        num = unsigned(fps + 0.01);
    }
}
