/*
 * Translates codec ids and pixel formats between the recorder's numbering and the engine's enums
 * by searching two fixed tables in order, with an offset range for values neither table holds.
 * toEngine and fromEngine search kIds by opposite columns, so where one engine id has several
 * rows, the earliest row decides what fromEngine reports. streamTag reads the tag column of the
 * first row whose recorder id matches. Values outside the tables travel as kPrivateBase plus the
 * engine's value and are taken back by subtracting it.
 */
#include "platform/codec/CodecIds.h"

extern "C" {
#include <libavutil/common.h>
}

namespace codrava {

namespace {

// One pairing of ids; tag is nonzero only on rows that repeat an engine id already listed, such as
// the two later AV_CODEC_ID_MPEG4 rows.
struct IdRow {
    int recorder;
    AVCodecID engine;
    unsigned tag; // stream tag written for variants of one engine codec, else 0
};

// Packs the characters big-endian, the first in the top byte: 'A','V','1',' ' (0x41 0x56 0x31
// 0x20) gives 0x41563120. The uint8_t cast keeps a character above 0x7F from sign-extending over
// the higher bytes.
constexpr int fourcc(char a, char b, char c, char d)
{
    return (int(uint8_t(a)) << 24) | (int(uint8_t(b)) << 16) | (int(uint8_t(c)) << 8) | int(uint8_t(d));
}

// The recorder's ids follow an older numbering of the same engine; this is the
// one place that knows both. The first row of an engine id is the one reported.
const IdRow kIds[] = {
    {1, AV_CODEC_ID_MPEG1VIDEO, 0},
    {2, AV_CODEC_ID_MPEG2VIDEO, 0},
    {5, AV_CODEC_ID_H263, 0},
    {8, AV_CODEC_ID_MJPEG, 0},
    {13, AV_CODEC_ID_MPEG4, 0},
    {17, AV_CODEC_ID_MSMPEG4V3, 0},
    {18, AV_CODEC_ID_WMV1, 0},
    {19, AV_CODEC_ID_WMV2, 0},
    {22, AV_CODEC_ID_FLV1, 0},
    {25, AV_CODEC_ID_DVVIDEO, 0},
    {28, AV_CODEC_ID_H264, 0},
    {31, AV_CODEC_ID_THEORA, 0},
    {62, AV_CODEC_ID_PNG, 0},
    {71, AV_CODEC_ID_VC1, 0},
    {72, AV_CODEC_ID_WMV3, 0},
    {79, AV_CODEC_ID_BMP, 0},
    {97, AV_CODEC_ID_TIFF, 0},
    {98, AV_CODEC_ID_GIF, 0},
    {141, AV_CODEC_ID_VP8, 0},
    {149, AV_CODEC_ID_PRORES, 0},
    {169, AV_CODEC_ID_VP9, 0},
    {fourcc('H', '2', '6', '5'), AV_CODEC_ID_HEVC, 0},
    {fourcc('D', 'I', 'V', 'X'), AV_CODEC_ID_MPEG4, MKTAG('X', 'V', 'I', 'D')},
    {fourcc('0', '5', 'X', 'D'), AV_CODEC_ID_MPEG4, MKTAG('D', 'X', '5', '0')},
    {fourcc('A', 'P', 'N', 'G'), AV_CODEC_ID_APNG, 0},
    {fourcc('W', 'E', 'B', 'P'), AV_CODEC_ID_WEBP, 0},
    {fourcc('A', 'V', '1', ' '), AV_CODEC_ID_AV1, 0},

    {65536, AV_CODEC_ID_PCM_S16LE, 0},
    {65537, AV_CODEC_ID_PCM_S16BE, 0},
    {65541, AV_CODEC_ID_PCM_U8, 0},
    {65542, AV_CODEC_ID_PCM_MULAW, 0},
    {65543, AV_CODEC_ID_PCM_ALAW, 0},
    {65544, AV_CODEC_ID_PCM_S32LE, 0},
    {65548, AV_CODEC_ID_PCM_S24LE, 0},
    {65549, AV_CODEC_ID_PCM_S24BE, 0},
    {65557, AV_CODEC_ID_PCM_F32LE, 0},
    {69632, AV_CODEC_ID_ADPCM_IMA_QT, 0},
    {69645, AV_CODEC_ID_ADPCM_SWF, 0},
    {73728, AV_CODEC_ID_AMR_NB, 0},
    {73729, AV_CODEC_ID_AMR_WB, 0},
    {86016, AV_CODEC_ID_MP2, 0},
    {86017, AV_CODEC_ID_MP3, 0},
    {86018, AV_CODEC_ID_AAC, 0},
    {86019, AV_CODEC_ID_AC3, 0},
    {86020, AV_CODEC_ID_DTS, 0},
    {86021, AV_CODEC_ID_VORBIS, 0},
    {86023, AV_CODEC_ID_WMAV1, 0},
    {86024, AV_CODEC_ID_WMAV2, 0},
    {86028, AV_CODEC_ID_FLAC, 0},
    {86032, AV_CODEC_ID_ALAC, 0},
    {86054, AV_CODEC_ID_WMAPRO, 0},
    {86057, AV_CODEC_ID_EAC3, 0},
    {86058, AV_CODEC_ID_SIPR, 0},
    {94210, AV_CODEC_ID_TEXT, 0},
    {94213, AV_CODEC_ID_MOV_TEXT, 0},
};

// Like IdRow but without a tag.
struct PixelRow {
    int recorder;
    AVPixelFormat engine;
};

const PixelRow kPixels[] = {
    {0, AV_PIX_FMT_YUV420P},
    {8, AV_PIX_FMT_GRAY8},
    {30, AV_PIX_FMT_BGRA},
    {35, AV_PIX_FMT_YUVA420P},
};

} // namespace

// Table first, then the private range; 0 and negative ids give AV_CODEC_ID_NONE without a search.
AVCodecID CodecIds::toEngine(int recorderId)
{
    if (recorderId <= 0)
        return AV_CODEC_ID_NONE;
    for (const IdRow& row : kIds)
        if (row.recorder == recorderId)
            return row.engine;
    // The strict > keeps kPrivateBase itself, which fromEngine never produces, out of the range,
    // and the 0x100000 bound caps the engine ids accepted back.
    if (recorderId > kPrivateBase && recorderId - kPrivateBase < 0x100000)
        return static_cast<AVCodecID>(recorderId - kPrivateBase);
    return AV_CODEC_ID_NONE;
}

// AV_CODEC_ID_MPEG4 has three rows, so it always comes back as 13 and the fourcc variant ids are
// never reported.
int CodecIds::fromEngine(AVCodecID id)
{
    if (id == AV_CODEC_ID_NONE)
        return 0;
    for (const IdRow& row : kIds)
        if (row.engine == id)
            return row.recorder;
    // An unlisted engine id 5 would give 0x7F000005, which toEngine maps back to 5.
    return kPrivateBase + static_cast<int>(id);
}

// Returns 0 both for unknown ids and for rows without a variant tag.
unsigned CodecIds::streamTag(int recorderId)
{
    for (const IdRow& row : kIds)
        if (row.recorder == recorderId)
            return row.tag;
    return 0;
}

// Unlike codec ids, 0 is a real format here (YUV420P). The AV_PIX_FMT_NB bound refuses private
// values beyond the formats the linked engine defines.
AVPixelFormat CodecIds::pixelToEngine(int recorderFormat)
{
    for (const PixelRow& row : kPixels)
        if (row.recorder == recorderFormat)
            return row.engine;
    if (recorderFormat > kPrivateBase && recorderFormat - kPrivateBase < AV_PIX_FMT_NB)
        return static_cast<AVPixelFormat>(recorderFormat - kPrivateBase);
    return AV_PIX_FMT_NONE;
}

int CodecIds::pixelFromEngine(AVPixelFormat format)
{
    // -1 rather than 0, because 0 already means YUV420P in the recorder's numbering.
    if (format == AV_PIX_FMT_NONE)
        return -1;
    for (const PixelRow& row : kPixels)
        if (row.engine == format)
            return row.recorder;
    return kPrivateBase + static_cast<int>(format);
}

} // namespace codrava
