#pragma once

#include "formats/records/MediaDefInfo.h"
#include "formats/records/VideoCodecInfo.h"

#include <vector>

namespace MEDIA_FORMAT {

class QFECustomDefInfo;

// One encoder preset of a media type: container, suffix, defaults and the codecs the
// format editor offers. It has no children.
class MediaEncoderChunk : public QFEBaseChunk
{
public:
    MediaEncoderChunk() : QFEBaseChunk(false) {}
    MediaEncoderChunk(const MediaEncoderChunk& other);
    MediaEncoderChunk& operator=(const MediaEncoderChunk& other);

    std::vector<AudioCodecInfo> ACode;
    std::vector<VideoCodecInfo> VCode;
    MediaDefInfo Default;
    EnCoderEditModel editModel = AudioAndVideoModel;
    QString format; // the codec library's container name, up to the first "("
    QString suffix;
    FormatAutoFlags formatAuto; // which values may follow the source
    bool lossless = false;
    bool sourceFile = false;
    bool isFinish = true;
    // The user's saved edits of this encoder; the custom preset list owns them.
    QFECustomDefInfo* customDefInfo = nullptr;

private:
    void assignFields(const MediaEncoderChunk& other);
};

} // namespace MEDIA_FORMAT
