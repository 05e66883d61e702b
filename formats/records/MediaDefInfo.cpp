/*
 * Copies preset values from another record, taking the codecs by name and title only.
 */
#include "formats/records/MediaDefInfo.h"

namespace MEDIA_FORMAT {

void MediaDefInfo::assignValues(const MediaDefInfo& other)
{
    if (this == &other)
        return;
    // Only the codec name and title move; the rest of each CodecParam is left as it was.
    VCode.setName(other.VCode.Name());
    VCode.title = other.VCode.title;
    ACode.setName(other.ACode.Name());
    ACode.title = other.ACode.title;
    width = other.width;
    height = other.height;
    frameRate = other.frameRate;
    VBitRate = other.VBitRate;
    Quality = other.Quality;
    Compression = other.Compression;
    Channels = other.Channels;
    ABitRate = other.ABitRate;
    BitDepth = other.BitDepth;
    SampleRate = other.SampleRate;
    SetModel = other.SetModel;
    UseAutoFlags = other.UseAutoFlags;
}

} // namespace MEDIA_FORMAT
