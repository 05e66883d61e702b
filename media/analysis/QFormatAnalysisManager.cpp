/*
 * Holds the fixed lookup tables behind QFormatAnalysisManager and answers each query by a linear
 * scan of them, with exact, case-sensitive QLatin1String comparisons. The array getters hand out
 * pointers to file-scope arrays that live as long as the program, so callers may keep them.
 * formatForFormatName uses no table: it maps a demuxer list or disc kind, plus a brand, to one
 * container name. showFormatForFormatName uses only the display families, showing the file's
 * suffix when it belongs to the reported format's family.
 */
#include "media/analysis/QFormatAnalysisManager.h"

#include <iterator>

namespace {

// Each row is a display name, a key and a codec id. Keys are padded to four characters ("VP8 ",
// "GIF "), so a lookup must include the trailing space. Several rows share an id while their keys
// stay distinct, for example the ProRes rows.
const RNEncoder kVideoEncoders[] = {
    {"MPEG-4", "MP43", 17},
    {"Sorenson H263", "FLV1", 22},
    {"VP8", "VP8 ", 141},
    {"VP9", "VP9 ", 169},
    {"Motion JPEG", "MJPG", 8},
    {"MPEG-4", "MP4V", 13},
    {"WMV1", "WMV1", 18},
    {"WMV2", "WMV2", 19},
    {"WMV3", "WMV3", 72},
    {"Theora", "THEO", 31},
    {"MPEG-1", "MPLV", 1},
    {"MPEG-2", "MP2V", 2},
    {"H263", "H263", 5},
    {"H264", "H264", 28},
    {"HEVC", "H265", 0x48323635},
    {"Xvid", "XVID", 0x44495658},
    {"Divx", "DIVX", 0x30355844},
    {"NTSC DV", "DV60", 25},
    {"PAL DV", "DV50", 25},
    {"VC-1", "VC-1", 71},
    {"Apple ProRes 422", "PR42", 149},
    {"Apple ProRes 4444", "PR44", 149},
    {"Apple ProRes 422(LT)", "PRLT", 149},
    {"Apple ProRes 422(HQ)", "PRHQ", 149},
    {"Apple ProRes 422(Proxy)", "PRPX", 149},
    {"APNG", "APNG", 0x41504E47},
    {"GIF", "GIF ", 98},
    {"WEBP", "WEBP", 0x57454250},
    {"BMP", "BMP ", 79},
    {"PNG", "PNG ", 62},
    {"TIFF", "TIFF", 97},
    {"JPG", "JPEG", 8},
};

// "APE " shares 16-bit little-endian PCM's id: there is no APE encoder.
const RNEncoder kAudioEncoders[] = {
    {"PCM", "PLU8", 65541},
    {"PCM", "PL16", 65536},
    {"PCM", "PL24", 65548},
    {"PCM", "PB16", 65537},
    {"PCM", "PB24", 65549},
    {"PCM", "PCMF", 65557},
    {"AC-3", "AC-3", 86019},
    {"EAC-3", "EAC3", 86057},
    {"WMA9", "WMA3", 86054},
    {"WMA8", "WMA2", 86024},
    {"WMA7", "WMA1", 86023},
    {"MP3", "MP3 ", 86017},
    {"AAC", "AAC ", 86018},
    {"Vorbis", "VBIS", 86021},
    {"MPEG-2 Audio", "MP2A", 86016},
    {"APE", "APE ", 65536},
    {"IMA 4:1", "CAF ", 69632},
    {"FLAC", "FLAC", 86028},
    {"AMR_NB", "AMRN", 73728},
    {"ADPCM", "SWFA", 69645},
    {"DTS", "DTS ", 86020},
    {"AMR_WB", "AMRW", 73729},
    {"ALAC", "ALAC", 86032},
};

// Each row is a short name, then its muxer; getFileFormatForName maps the first to the second.
// Most rows map a name to itself, but "mkv" gives "matroska", "ts" gives "mpegts" and "aac" gives
// "adts".
const RNFileFormat kFileFormats[] = {
    {"ipod", "ipod"},     {"mp4", "mp4"},     {"mov", "mov"},
    {"3gp", "3gp"},       {"avi", "avi"},     {"asf", "asf"},
    {"flv", "flv"},       {"mkv", "matroska"}, {"webm", "webm"},
    {"mpeg1", "mpeg"},    {"mpeg2", "vob"},   {"vcd", "vcd"},
    {"dvd", "dvd"},       {"ts", "mpegts"},   {"ogg", "ogg"},
    {"wav", "wav"},       {"mp3", "mp3"},     {"aac", "adts"},
    {"flac", "flac"},     {"frame dump", "framedump"}, {"dv", "dv"},
    {"swf", "swf"},       {"ac3", "ac3"},     {"aiff", "aiff"},
    {"au", "au"},         {"ape", "ape"},     {"amr", "amr"},
    {"3g2", "3g2"},       {"f4v", "f4v"},     {"mp2", "mp2"},
    {"gif", "gif"},       {"webp", "webp"},   {"apng", "apng"},
    {"bmp", "bmp"},       {"png", "png"},     {"tiff", "tiff"},
    {"jpg", "jpeg"},
};

// Every entry is lower case, so a suffix must be lowered before it can match.
const char* const kInputSuffixes[] = {
    "m4v", "avi", "mts", "ts", "m2ts", "m2t", "tp", "trp", "mp4", "mpg", "mpeg", "3gp",
    "3g2", "wmv", "asf", "rm", "rmvb", "dat", "mov", "flv", "f4v", "mkv", "dv", "dvr-ms",
    "h.264", "nsv", "vob", "webm", "ogv", "swf", "caf", "mp3", "mp2", "m4a", "aac", "ac3",
    "ogg", "aiff", "ape", "flac", "wav", "wma", "m4b", "m4p", "m4r", "mka", "au", "amr",
    "png", "jpg", "jpeg", "bmp", "gif", "heic", "webp", "tiff",
};

// Formats whose members are told apart by the file's suffix.
struct DisplayFamily
{
    // The names the codec library may report for the family; an unused second slot is null.
    const char* formatNames[2];
    // Upper-case suffixes that are shown as themselves. Aggregate initialisation leaves the unused
    // trailing slots null, and isMember skips them.
    const char* members[9];
};

// For example, a source reported as "MP4" with suffix "mov" is shown as "MOV", while one with
// suffix "mkv" falls through to "MP4". A reported name listed in two families would only ever find
// the first.
const DisplayFamily kDisplayFamilies[] = {
    {{"WMV", "WMA"}, {"WMV", "WMA", "ASF"}},
    {{"RMVB", nullptr}, {"RMVB", "RM", "RA"}},
    {{"OGV", "OGG"}, {"OGV", "OGG"}},
    {{"MPG", nullptr}, {"MPG", "MPEG", "VOB", "DAT"}},
    {{"TS", nullptr}, {"TS", "M2TS", "M2T", "TP", "TRP"}},
    {{"MP4", "M4A"}, {"MP4", "M4A", "MOV", "M4V", "M4B", "M4P", "M4R", "3GP", "3G2"}},
    {{"MKV", "MKA"}, {"MKV", "MKA", "WEBM"}},
    {{"MP3", nullptr}, {"MP3", "MP2", "MPA"}},
    {{"FLV", nullptr}, {"FLV", "FLA"}},
    {{"MJPEG", nullptr}, {"JPEG", "JPG"}},
};

// Returns the first family that lists the name among its reported formats, or null; null slots are
// skipped rather than compared.
const DisplayFamily* familyOf(const QString& formatName)
{
    for (const DisplayFamily& family : kDisplayFamilies) {
        for (const char* name : family.formatNames) {
            if (name && formatName == QLatin1String(name))
                return &family;
        }
    }
    return nullptr;
}

// The match is exact and case-sensitive, so the caller passes the suffix already upper-cased.
bool isMember(const DisplayFamily& family, const QString& suffix)
{
    for (const char* member : family.members) {
        if (member && suffix == QLatin1String(member))
            return true;
    }
    return false;
}

} // namespace

QFormatAnalysisManager::QFormatAnalysisManager() = default;

// Writes through `encoders` without checking it, so the caller must pass a valid pointer. The
// count comes from std::size, so it follows the tables when rows are added.
int QFormatAnalysisManager::getEncoderArray(const RNEncoder** encoders, bool video)
{
    if (video) {
        *encoders = kVideoEncoders;
        return int(std::size(kVideoEncoders));
    }
    *encoders = kAudioEncoders;
    return int(std::size(kAudioEncoders));
}

// Video rows are searched before audio rows, so a key present in both tables would give the video
// id. An unknown key gives 0, which no row uses as an id.
int QFormatAnalysisManager::getCodecIDForEncodeKey(const QString& key)
{
    for (const RNEncoder& row : kVideoEncoders) {
        if (key == QLatin1String(row.key))
            return row.codecId;
    }
    for (const RNEncoder& row : kAudioEncoders) {
        if (key == QLatin1String(row.key))
            return row.codecId;
    }
    return 0;
}

int QFormatAnalysisManager::getFileFormatArray(const RNFileFormat** formats)
{
    *formats = kFileFormats;
    return int(std::size(kFileFormats));
}

// Starts from the name itself and replaces it with the muxer of a matching row. The loop does not
// stop at a match, so if two rows shared a short name the last would win. For example, "aac" gives
// "adts" and "flash" stays "flash".
QString QFormatAnalysisManager::getFileFormatForName(const QString& name)
{
    QString muxer = name;
    for (const RNFileFormat& row : kFileFormats) {
        if (name == QLatin1String(row.shortName))
            muxer = QLatin1String(row.muxerName);
    }
    return muxer;
}

int QFormatAnalysisManager::getSuffixArray(const char* const** suffixes)
{
    *suffixes = kInputSuffixes;
    return int(std::size(kInputSuffixes));
}

// The brand chooses among the members of a shared demuxer list. For example,
// "mov,mp4,m4a,3gp,3g2,mj2" with brand "3gp4" gives "3gp" and with "isom" gives "mp4". Any format
// name not handled here is returned as given.
QByteArray QFormatAnalysisManager::formatForFormatName(const QByteArray& formatName,
                                                       const QByteArray& brand)
{
    // Brand comparisons are exact, trailing spaces of the four-character brand included ("qt  ").
    if (formatName == "mov,mp4,m4a,3gp,3g2,mj2") {
        if (brand == "qt  ")
            return "mov";
        if (brand == "f4v ")
            return "f4v";
        if (brand.startsWith("3gp"))
            return "3gp";
        if (brand.startsWith("3g2"))
            return "3g2";
        return "mp4";
    }
    if (formatName == "matroska,webm") {
        if (brand == "matroska")
            return "matroska";
        if (brand == "webm")
            return "webm";
        // A Matroska-family source whose brand matches neither name comes back as "mp4".
        return "mp4";
    }
    // Disc kinds map to the container of their titles: "vob" for a DVD and "mpegts" for a Blu-ray.
    if (formatName == "DVD")
        return "vob";
    if (formatName == "Bluray")
        return "mpegts";
    // For an audio CD the brand names the format of its tracks, and the suffix chosen in
    // getFileSuffix follows the same mapping.
    if (formatName == "ACD") {
        if (brand == "FLAC")
            return "flac";
        if (brand == "APE")
            return "ape";
        if (brand == "MP3")
            return "mp3";
        return "wav"; // "BIN" and anything unknown
    }
    return formatName;
}

// The family rule comes first: the upper-cased suffix is returned when it belongs to the family of
// the reported format. Otherwise disc kinds and MJPEG get fixed names and everything else is
// upper-cased. For example, "MJPEG" with suffix "jpg" gives "JPG" through the family, and with
// suffix "avi" gives "JPEG".
QString QFormatAnalysisManager::showFormatForFormatName(const QString& formatName,
                                                        const QString& suffix)
{
    const QString upperSuffix = suffix.toUpper();
    if (const DisplayFamily* family = familyOf(formatName)) {
        if (isMember(*family, upperSuffix))
            return upperSuffix;
    }
    if (formatName == QLatin1String("MJPEG"))
        return QStringLiteral("JPEG");
    if (formatName == QLatin1String("DVD"))
        return QStringLiteral("DVD");
    if (formatName == QLatin1String("Bluray"))
        return QStringLiteral("BD");
    if (formatName == QLatin1String("ACD"))
        return QStringLiteral("CD");
    return formatName.toUpper();
}
