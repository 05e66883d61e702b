#pragma once

#include <QFlags>

// The enumerations of the preset records. Their values are read from preset files, so
// every one has an int underneath and may hold any value a file gives.
namespace MEDIA_FORMAT {

// Which settings the format editor offers for an encoder preset ("editModel").
enum EnCoderEditModel : int { AudioAndVideoModel = 0, AudioOnlyModel = 1, VideoOnlyModel = 2 };

// The quality mode of the format editor ("SetModel").
enum FormatSetModel : int { HighQualityModel = 0, CustomModel = 1, SmallSizeModel = 2 };

// Selects one of the value or codec lists.
enum FormatList : int {
    VideoBitRateList = 1,
    AudioBitRateList = 2,
    ResolutionList = 3,
    SampleRateList = 4,
    FrameRateList = 5,
    VideoCodecList = 6,
    AudioCodecList = 7,
    ChannelsList = 8
};

// The values that may follow the source ("formatAuto", "UseAutoFlags").
enum formatAutoPolicy : int {
    AutoVideoCodec = 0x1,
    AutoResolution = 0x2,
    AutoFrameRate = 0x4,
    AutoVideoBitRate = 0x8,
    AutoAudioCodec = 0x10,
    AutoChannels = 0x20,
    AutoSampleRate = 0x40,
    AutoAudioBitRate = 0x80,
    AutoBitDepth = 0x100
};
using FormatAutoFlags = QFlags<formatAutoPolicy>;

} // namespace MEDIA_FORMAT

Q_DECLARE_OPERATORS_FOR_FLAGS(MEDIA_FORMAT::FormatAutoFlags)
