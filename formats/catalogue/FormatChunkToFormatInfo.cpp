/*
 * Turns a selected preset into a conversion format record. A "Custom" preset's source is a custom
 * encoder that carries its own settings and points at a catalogue encoder. Any other preset's
 * source is the catalogue encoder itself, whose custom settings are used when present and its
 * Default otherwise. Suffix, container name and flags come from that encoder, backed up by its
 * parent media type. Numeric values come from the chosen settings, and the automatic flags then
 * fill unset values from the encoder's Default.
 */
#include "formats/catalogue/FormatChunkToFormatInfo.h"

#include "formats/records/QFECostomEncoder.h"
#include "formats/records/QFEFormatChunk.h"
#include "formats/records/QMediaTypeChunk.h"

using namespace MEDIA_FORMAT;

namespace {

// The text before the first "(", blanks kept.
QString containerName(const QString& format)
{
    // For "MP4 (H.264)" the bracket is at index 4, so the result is "MP4 " with its trailing
    // blank; text without a bracket is returned whole.
    const int bracket = format.indexOf(QLatin1Char('('));
    return bracket < 0 ? format : format.left(bracket);
}

// "default" counts as unset, so the parent media type's suffix or format replaces it.
bool isUnsetName(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("default");
}

quint32 kilobitsToBits(int kbps)
{
    // The cast comes before the multiply, so the product is formed in unsigned 32-bit: 320 kbps
    // gives 320000.
    return static_cast<quint32>(kbps) * 1000u;
}

} // namespace

QXBFormatInfo FormatChunkToFormatInfo(const QFEFormatChunk* preset)
{
    QXBFormatInfo info;
    // Every early return below hands back this reset record unchanged.
    info.reset();
    if (!preset || !preset->sourceChunk)
        return info;

    const MediaEncoderChunk* encoder = nullptr; // E
    const MediaDefInfo* settings = nullptr;     // S
    // A custom preset's sourceEncoder may be null; then only the value fields below are filled and
    // the flag section is skipped.
    if (preset->categorie == QLatin1String("Custom")) {
        auto* custom = dynamic_cast<const QFECostomEncoder*>(preset->sourceChunk);
        if (!custom)
            return info;
        encoder = custom->sourceEncoder;
        settings = &custom->customInfo;
    } else {
        encoder = dynamic_cast<const MediaEncoderChunk*>(preset->sourceChunk);
        if (!encoder)
            return info;
        // Custom settings on the catalogue encoder take precedence over its Default.
        settings = encoder->customDefInfo ? static_cast<const MediaDefInfo*>(encoder->customDefInfo) : &encoder->Default;
    }

    if (encoder) {
        info.m_audioOnly = encoder->editModel == AudioOnlyModel;
        info.m_lossless = encoder->lossless;
        info.m_sameParamsAsSource = encoder->sourceFile;
        info.m_suffix = encoder->suffix;
        info.m_formatName = containerName(encoder->format);
        // The parent media type supplies the same-format flag and fills an unset suffix or
        // container name.
        if (auto* mediaType = dynamic_cast<const QMediaTypeChunk*>(encoder->parentNode())) {
            info.m_sameFormatAsSource = mediaType->sourceFile;
            if (isUnsetName(info.m_suffix))
                info.m_suffix = mediaType->suffix;
            if (isUnsetName(info.m_formatName))
                info.m_formatName = containerName(mediaType->format);
        }
    }

    const MediaDefInfo& s = *settings;
    info.m_category = preset->categorie;
    info.m_mediaType = preset->mediaType;
    info.m_encoderName = preset->encoder;
    info.m_videoEncoder = s.VCode.Name();
    info.m_audioEncoder = s.ACode.Name();
    info.m_quality = static_cast<quint32>(s.Quality);
    info.m_width = static_cast<quint32>(s.width);
    info.m_height = static_cast<quint32>(s.height);
    info.m_frameRateNum = static_cast<quint32>(s.frameRate.fps);
    info.m_frameRateDen = static_cast<quint32>(s.frameRate.scale);
    info.m_bitDepth = static_cast<quint32>(s.BitDepth);
    info.m_channels = static_cast<quint32>(s.Channels);
    info.m_sampleRate = static_cast<quint32>(s.SampleRate);
    info.m_videoBitrate = kilobitsToBits(s.VBitRate);
    info.m_audioBitrate = kilobitsToBits(s.ABitRate);
    // Without a catalogue encoder there is no Default and no allowed mask, so m_autoFlags keeps
    // its reset value.
    if (!encoder)
        return info;

    // A value follows the source only where both the encoder allows it and the settings
    // ask for it; an unset value then takes the catalogue default.
    const MediaDefInfo& d = encoder->Default;
    // Example: an encoder allowing video codec and resolution, with settings asking for resolution
    // and frame rate, leaves only AutoResolution.
    const FormatAutoFlags automatic = encoder->formatAuto & s.UseAutoFlags;
    quint32 flags = 0;
    // Each allowed flag is recorded even when the setting is present; the default only replaces a
    // value that is unset.
    if (automatic & AutoVideoCodec) {
        flags |= AutoVideoCodec;
        if (info.m_videoEncoder.isEmpty())
            info.m_videoEncoder = d.VCode.Name();
    }
    if (automatic & AutoAudioCodec) {
        flags |= AutoAudioCodec;
        if (info.m_audioEncoder.isEmpty())
            info.m_audioEncoder = d.ACode.Name();
    }
    if (automatic & AutoResolution) {
        flags |= AutoResolution;
        if (s.width == 0 || s.height == 0) {
            info.m_width = static_cast<quint32>(d.width);
            info.m_height = static_cast<quint32>(d.height);
        }
    }
    if (automatic & AutoFrameRate) {
        flags |= AutoFrameRate;
        // An fps below 2 or a scale below 1 counts as unset: 30/1 stays, while 1/1 or 30/0 takes
        // the default pair.
        if (s.frameRate.fps < 2 || s.frameRate.scale < 1) {
            info.m_frameRateNum = static_cast<quint32>(d.frameRate.fps);
            info.m_frameRateDen = static_cast<quint32>(d.frameRate.scale);
        }
    }
    if (automatic & AutoVideoBitRate) {
        flags |= AutoVideoBitRate;
        if (s.VBitRate < 1)
            info.m_videoBitrate = kilobitsToBits(d.VBitRate);
    }
    if (automatic & AutoAudioBitRate) {
        flags |= AutoAudioBitRate;
        if (s.ABitRate < 1)
            info.m_audioBitrate = kilobitsToBits(d.ABitRate);
    }
    if (automatic & AutoChannels) {
        flags |= AutoChannels;
        if (s.Channels < 1)
            info.m_channels = static_cast<quint32>(d.Channels);
    }
    if (automatic & AutoSampleRate) {
        flags |= AutoSampleRate;
        if (s.SampleRate < 1)
            info.m_sampleRate = static_cast<quint32>(d.SampleRate);
    }
    if (automatic & AutoBitDepth) {
        flags |= AutoBitDepth;
        if (s.BitDepth < 1)
            info.m_bitDepth = static_cast<quint32>(d.BitDepth);
    }
    info.m_autoFlags = flags;
    return info;
}
