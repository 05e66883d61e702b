#pragma once

#include "formats/records/CodecParam.h"
#include "formats/records/FrameRate.h"
#include "formats/records/MediaFormatDefines.h"

namespace MEDIA_FORMAT {

// The values of a preset: an encoder's catalogue defaults, a custom preset's own
// values, or the user's saved edits of an encoder. Fields bear the catalogue keys.
class MediaDefInfo
{
public:
    MediaDefInfo() = default;
    MediaDefInfo(const MediaDefInfo& other) { assignValues(other); }
    MediaDefInfo& operator=(const MediaDefInfo& other)
    {
        assignValues(other);
        return *this;
    }
    virtual ~MediaDefInfo() = default;

    // The one value copy of preset values: the names and titles of both codecs, the
    // twelve numbers, SetModel and UseAutoFlags. The codecs' value lists stay behind.
    void assignValues(const MediaDefInfo& other);

    CodecParam VCode; // only its name (the codec key) and title are used
    int width = 0;
    int height = 0;
    FrameRate frameRate;
    int VBitRate = 0; // kbit/s
    int Quality = 0;
    int Compression = 0;
    CodecParam ACode;
    int Channels = 0;
    int ABitRate = 0; // kbit/s
    int BitDepth = 0;
    int SampleRate = 0; // Hz
    FormatSetModel SetModel = CustomModel;
    FormatAutoFlags UseAutoFlags;
};

} // namespace MEDIA_FORMAT
