/*
 * Turns the editor's per-file media setting into codec-library output parameters for one
 * conversion job. setVEMediaSetting must come first: it stores the QBaseVEMediaSetting that every
 * later query reads, and it fills the converter info with the source path and output format.
 * setOutputParamConfig then selects the program and takes one of two paths. configureLossless only
 * chooses which streams are copied. configureConverted sets encoding, crop, colour, the effect
 * layer, subtitles, watermarks and background audio. The filter parameter buffer from the plugin
 * manager is owned here and is returned on reconfiguration or destruction.
 */
#include "media/convert/QXBConvertController.h"

#include "media/analysis/QFormatAnalysisManager.h"
#include "media/analysis/QXBFormatInfo.h"
#include "media/analysis/QXBSrcVideoInfo.h"
#include "media/codec/QCodecRef.h"
#include "media/convert/FontNameText.h"
#include "media/convert/QBaseConverterInfo.h"
#include "media/records/QBaseVEMediaInfo.h"
#include "media/records/QXBAudioTagInfo.h"
#include "media/setting/QBaseVEMediaSetting.h"
#include "media/setting/QVEBaseTextPainter.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"

#include <QImage>

namespace {

constexpr int kH264 = 28;
constexpr int kH265 = 0x48323635;
constexpr int kProRes = 149;
constexpr int kAac = 86018;
constexpr int kPcmS16 = 0x10000;
constexpr int kMovText = 94213;
constexpr int kPlainText = 94210;
constexpr int kBgraPixels = 30;
constexpr uint32_t kVideoFrameTag = 0x4D524656; // 'VFRM', first character lowest
constexpr int kTextSubtitleTag = 0x43432020; // subtitles no container copies

struct PcmCodec {
    quint32 bitDepth;
    int codecId;
};

// The PCM codec that keeps a bit depth.
constexpr PcmCodec s_pcmCodecs[] = {
    {8, 0x10005}, // unsigned 8-bit
    {16, 0x10000},
    {24, 0x1000C},
    {32, 0x10008},
};

struct ProResProfile {
    const char* encoderKey;
    int profile;
};

// Maps the output format's video encoder key to the ProRes profile number; a key not listed sets
// no profile.
constexpr ProResProfile s_proResProfiles[] = {
    {"PR42", 2},
    {"PR44", 4},
    {"PRLT", 1},
    {"PRHQ", 3},
    {"PRPX", 0},
};

// The PCM codec for a depth and the sample format class that goes with it; a depth
// without a PCM codec sets no codec.
void setPcmForDepth(CodecOutputParams p, quint32 depth)
{
    // Every row is checked, with no early exit; the depths in the table are distinct, so at most
    // one codec is set. Example: depth 24 sets 0x1000C, while depth 20 matches no row.
    for (const PcmCodec& row : s_pcmCodecs) {
        if (row.bitDepth == depth)
            Param_SetAudioCodec(p, row.codecId);
    }
    // Depths up to 16 take sample format class 1 and deeper ones class 2; the class is set even
    // when no codec matched.
    Param_SetSampleFormat(p, depth < 17 ? 1 : 2);
}

quint64 streamBit(int index)
{
    // The index wraps modulo 64 so the shift stays inside the 64-bit mask: index 3 gives bit 3,
    // and index 66 gives bit 2.
    return quint64(1) << (index % 64);
}

// UTF-8 of a text, kept alive for the call it is handed to.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

int alpha255(int percent)
{
    // Converts an integer percentage to 0..255, truncating: 100 gives 255, 50 gives 127, 0 gives
    // 0.
    return percent * 255 / 100;
}

} // namespace

QXBConvertController::QXBConvertController()
    : m_mediaSetting(nullptr)
    , m_filterParamBuffer(nullptr)
{
}

QXBConvertController::~QXBConvertController()
{
    // The plugin buffer obtained in configureConverted is owned here and must go back to the
    // plugin manager.
    if (m_filterParamBuffer)
        RNVFPluginManager::GetInstance()->ReleaseParamBuffer(m_filterParamBuffer);
}

bool QXBConvertController::setVEMediaSetting(QBaseVEMediaSetting* setting)
{
    if (!setting)
        return false;
    // The setting is kept even when a later lookup fails, so later queries still use it although
    // false is returned.
    m_mediaSetting = setting;
    QBaseVEMediaInfo rec;
    QXBSrcVideoInfo src;
    QBaseConverterInfo* info = converterInfo();
    if (!info || !setting->getVideoMediaInfo(rec, false) || !setting->getSourceVideoFormat(src))
        return false;
    // Records the source path, the resolved container name and whether the source is a disc in the
    // shared converter info.
    info->m_srcPath = rec.m_path;
    info->m_formatName = outFileFormat();
    info->m_discSource = src.m_isDisc;
    return true;
}

void QXBConvertController::setVEAudioTagInfo(QXBAudioTagInfo& tags)
{
    QBaseConverterInfo* info = converterInfo();
    if (!info)
        return;
    // Each text tag is stored as UTF-8, the cover data and length are assigned from the tags, and
    // the external cover is set to null.
    RN_MEDIA_COM::QAudioTagSetting& out = info->m_tagSetting;
    out.m_title = tags.m_title.toUtf8();
    out.m_artist = tags.m_artist.toUtf8();
    out.m_albumArtist = tags.m_albumArtist.toUtf8();
    out.m_composer = tags.m_composer.toUtf8();
    out.m_album = tags.m_album.toUtf8();
    out.m_genre = tags.m_genre.toUtf8();
    out.m_track = tags.m_track.toUtf8();
    out.m_year = tags.m_year.toUtf8();
    out.m_date = tags.m_date.toUtf8();
    out.m_grouping = tags.m_grouping.toUtf8();
    out.m_comment = tags.m_comment.toUtf8();
    out.m_disc = tags.m_disc.toUtf8();
    out.m_copyright = tags.m_copyright.toUtf8();
    out.m_coverData = tags.m_coverData;
    out.m_coverLength = tags.m_coverLength;
    out.m_externalCover = nullptr;
}

QString QXBConvertController::outFileFormat()
{
    QXBFormatInfo fmt;
    // Returns empty when there is no setting or output format. Same-as-source returns the source's
    // format name; otherwise the analysis manager maps the output format name to a file format.
    if (!m_mediaSetting || !m_mediaSetting->getOutputVideoFormat(fmt))
        return QString();
    if (fmt.m_sameFormatAsSource) {
        QXBSrcVideoInfo src;
        return m_mediaSetting->getSourceVideoFormat(src) ? src.m_formatName : QString();
    }
    return QFormatAnalysisManager().getFileFormatForName(fmt.m_formatName);
}

int QXBConvertController::videoEncFormatID()
{
    // Without a media setting the base class's id is used; the audio id below follows the same
    // rule.
    return m_mediaSetting ? m_mediaSetting->getConvertVideoEncID() : QBaseConvertController::videoEncFormatID();
}

int QXBConvertController::audioEncFormatID()
{
    return m_mediaSetting ? m_mediaSetting->getConvertAudioEncID() : QBaseConvertController::audioEncFormatID();
}

int QXBConvertController::frontPresetWatermakerCount()
{
    return m_mediaSetting ? m_mediaSetting->watermarkAllCount() : 0;
}

int QXBConvertController::frontPresetAudioBgCount()
{
    QBaseVEMediaInfo rec;
    if (!m_mediaSetting || !m_mediaSetting->getVideoMediaInfo(rec, false))
        return 0;
    // One background audio item per entry of the record's list; 0 when the record cannot be read.
    return rec.m_audioInfo.m_bgItems.size();
}

void QXBConvertController::splitConvertTime(qint64& start, qint64& duration)
{
    QXBSrcVideoInfo src;
    QBaseConverterInfo* info = converterInfo();
    // Falls back to the base split when the setting, the converter info or the source format is
    // missing.
    if (!m_mediaSetting || !info || !m_mediaSetting->getSourceVideoFormat(src)) {
        QBaseConvertController::splitConvertTime(start, duration);
        return;
    }
    // Only a CD track changes the range; for other sources start and duration stay as they came
    // in.
    if (!src.m_isCDTrack)
        return;
    // The trim start is added to the track's own start: a track starting at 60 s with a 5 s trim
    // start begins at 65 s. A trim duration of 0 takes the whole track duration.
    start = src.m_startTime + info->m_trimTime.m_startTime;
    duration = info->m_trimTime.m_duration != 0 ? info->m_trimTime.m_duration : src.m_duration;
}

bool QXBConvertController::isLesslossConverter()
{
    QXBFormatInfo fmt;
    if (!m_mediaSetting || !m_mediaSetting->getOutputVideoFormat(fmt))
        return QBaseConvertController::isLesslossConverter();
    // APE to APE never counts as stream copy; it goes through configureConverted, which then sets
    // only streams and PCM depth.
    if (isAPEFileToAPEConvert())
        return false;
    return fmt.m_lossless;
}

bool QXBConvertController::isAPEFileToAPEConvert()
{
    QXBFormatInfo fmt;
    QXBSrcVideoInfo src;
    if (!m_mediaSetting || !m_mediaSetting->getOutputVideoFormat(fmt) || !m_mediaSetting->getSourceVideoFormat(src))
        return false;
    // True only when the output is lossless, its format name maps to ape and the source format
    // name is ape as well.
    return fmt.m_lossless && QFormatAnalysisManager().getFileFormatForName(fmt.m_formatName) == QLatin1String("ape")
        && src.m_formatName == QLatin1String("ape");
}

bool QXBConvertController::setChapter(void*)
{
    // No chapters are written, and the parameter is ignored.
    return false;
}

bool QXBConvertController::getSubltLossless(QVESubtitleInfo* subtitles, subltItemInfo& item, quint64& mask)
{
    if (!subtitles)
        return false;
    // item keeps index -1 when no subtitle is in use, and that -1 reaches
    // ParamSubtitle_SelectStream in configureLossless.
    item.m_index = -1;
    mask = 0;
    bool first = true;
    const bool intoMov = converterFileFormat() == QLatin1String("mov");
    for (const subltItemInfo& candidate : subtitles->m_items) {
        if (!candidate.m_inUse || candidate.m_index < 0)
            continue;
        if (first) {
            item = candidate;
            first = false;
        }
        // The first usable item becomes the selected one. Every usable item adds its bit to the
        // copy mask, except items carrying the text subtitle tag. For mov output no bit is added,
        // since configureLossless gives mov its own subtitle codec.
        if (candidate.m_codecTag != kTextSubtitleTag && !intoMov)
            mask |= streamBit(candidate.m_index);
    }
    return true;
}

bool QXBConvertController::getAudioLossless(QVEAudioInfo* audio, int& first, quint64& mask)
{
    if (!audio)
        return false;
    // Only enabled items with a non-negative index add a mask bit.
    mask = 0;
    bool found = false;
    for (const AudioItemInfo& item : audio->m_audioItems) {
        if (!item.m_enabled)
            continue;
        // first comes from the first enabled item even when its index is negative. When no item is
        // enabled first is left untouched, so the caller must initialise it; configureLossless
        // uses -1.
        if (!found) {
            first = item.m_index;
            found = true;
        }
        if (item.m_index >= 0)
            mask |= streamBit(item.m_index);
    }
    return true;
}

bool QXBConvertController::setQImageToConfig(void* param, QImage* image)
{
    if (!param || !image)
        return false;
    // Wraps the image as a one-frame track in pixel format kBgraPixels and installs that track as
    // the source of the currently selected watermark item. The frame uses the image's rows with
    // their line stride.
    auto* p = static_cast<CodecOutputParams>(param);
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetTime(frame, 0);
    MediaFrame_SetSize(frame, image->width(), image->height());
    MediaFrame_SetPixelFormat(frame, kBgraPixels);
    MediaFrame_SetPlane(frame, 0, image->constBits(), image->bytesPerLine());
    {
        // The output item keeps a reference of its own on the track.
        const QCodecTrackRef track = QCodecTrackRef::adopted(Track_Create(1));
        Track_SetCodecTag(track, kVideoFrameTag);
        Track_SetVideoSize(track, image->width(), image->height());
        Track_SetFormat(track, kBgraPixels);
        Track_PushFrame(track, frame);
        MediaFrame_SetPlane(frame, 0, nullptr, 0); // the empty frame ends the track
        Track_PushFrame(track, frame);
        MediaFrame_Release(frame);
        ParamWatermark_SetSourceTrack(p, track);
    }
    // The picture covers the whole frame: position 0,0 and relative size 1.0, and it is appended
    // to the item.
    ParamWatermark_SetPosition(p, 0, 0);
    ParamWatermark_SetSize(p, 1.0, 1.0);
    ParamWatermark_SetAppend(p, 1);
    return true;
}

bool QXBConvertController::setVideoBaseConfig(void* param)
{
    QXBSrcVideoInfo src;
    QXBFormatInfo fmt;
    QBaseVEMediaInfo rec;
    // Fails without writing anything unless the source format, the output format and the media
    // record can all be read.
    if (!param || !m_mediaSetting || !m_mediaSetting->getSourceVideoFormat(src)
        || !m_mediaSetting->getOutputVideoFormat(fmt) || !m_mediaSetting->getVideoMediaInfo(rec, false))
        return false;
    auto* p = static_cast<CodecOutputParams>(param);
    QBaseVEMediaSetting& setting = *m_mediaSetting;
    const int videoCodec = converterVideoEncFormatID();
    const int audioCodec = converterAudioEncFormatID();

    // Encoder option and profile depend on the codec. For ProRes, the output format's encoder key
    // picks the profile; other codecs get neither.
    if (videoCodec == kH265) {
        Param_SetVideoEncoderOption(p, 2);
        Param_SetVideoProfile(p, 1);
    } else if (videoCodec == kProRes) {
        for (const ProResProfile& row : s_proResProfiles) {
            if (fmt.m_videoEncoder == QLatin1String(row.encoderKey))
                Param_SetVideoProfile(p, row.profile);
        }
    } else if (videoCodec == kH264) {
        Param_SetVideoEncoderOption(p, 2);
        Param_SetVideoProfile(p, 66);
    }
    Param_SetValue01(p, 1);
    Param_SetValue02(p, 1);
    if (audioCodec == kAac)
        Param_SetAudioEncoder(p, "aac");
    // The codec ids are set here; setPcmForDepth below may replace the audio codec, so it must run
    // after this line.
    Param_SetVideoCodec(p, videoCodec);
    Param_SetAudioCodec(p, audioCodec);

    const QSize size = setting.getPlayPreviewVideSize();
    Param_SetVideoSize(p, size.width(), size.height());
    unsigned int rateNum = 0;
    unsigned int rateDen = 0;
    setting.getVideoFramRate(rateNum, rateDen);
    // A frame rate is set only when both numerator and denominator are non-zero.
    if (rateNum != 0 && rateDen != 0)
        Param_SetFrameRate(p, int(rateNum), int(rateDen));
    // Quality wins over bit rate, and when both are 0 neither is set; audio follows the same rule
    // below.
    if (const auto quality = setting.getConvertQuality())
        Param_SetVideoQuality(p, int(quality));
    else if (const auto bitrate = setting.getConvertVBitRate())
        Param_SetVideoBitrate(p, int(bitrate));
    Param_SetChannels(p, int(setting.getConvertChannel()));
    Param_SetSampleRate(p, int(setting.getConvertSampleRate()));
    if (const auto quality = setting.getConvertAQuality())
        Param_SetAudioQuality(p, int(quality));
    else if (const auto bitrate = setting.getConvertABitRate())
        Param_SetAudioBitrate(p, int(bitrate));
    // A bit depth of 0 touches neither codec nor sample format. With the PCM S16 codec, the depth
    // also picks the PCM codec: 24 bits gives 0x1000C and class 2. Other codecs only get the
    // class.
    if (const quint32 depth = setting.getConvertABitDepth()) {
        if (audioCodec == kPcmS16)
            setPcmForDepth(p, depth);
        else
            Param_SetSampleFormat(p, depth < 17 ? 1 : 2);
    }

    const QVEAudioInfo& audio = rec.m_audioInfo;
    Param_SetVolume(p, audio.m_volume);
    ParamMain_SetRate(p, audio.m_rate);
    ParamMain_SetDenoise(p, audio.m_denoise != 0, audio.m_denoise);
    ParamMain_SetAudioValue02(p, audio.m_audioValue2);
    ParamMain_SetAudioValue04(p, 1);
    return true;
}

bool QXBConvertController::setOutputParamConfig(void* param)
{
    QXBSrcVideoInfo src;
    QXBFormatInfo fmt;
    QBaseVEMediaInfo rec;
    if (!param || !m_mediaSetting || !m_mediaSetting->getSourceVideoFormat(src)
        || !m_mediaSetting->getOutputVideoFormat(fmt) || !m_mediaSetting->getVideoMediaInfo(rec, false))
        return false;
    // The program is selected on both paths; lossless copying then only picks streams, while
    // conversion sets everything else.
    Param_SelectProgram(static_cast<CodecOutputParams>(param), rec.m_programIndex);
    return isLesslossConverter() ? configureLossless(param) : configureConverted(param);
}

// Streams are copied: only which ones.
bool QXBConvertController::configureLossless(void* param)
{
    auto* p = static_cast<CodecOutputParams>(param);
    QXBFormatInfo fmt;
    QBaseVEMediaInfo rec;
    // These lookups were already checked in setOutputParamConfig, so their results are not checked
    // again.
    m_mediaSetting->getOutputVideoFormat(fmt);
    m_mediaSetting->getVideoMediaInfo(rec, false);

    // Audio-only output drops the video with codec -1.
    if (fmt.m_audioOnly)
        Param_SetVideoCodec(p, -1);
    int audioStream = -1;
    quint64 audioMask = 0;
    // audioStream stays -1 when no audio item is enabled.
    getAudioLossless(&rec.m_audioInfo, audioStream, audioMask);
    Param_SelectAudioStream(p, audioStream);
    Param_SetAudioStreamMask(p, audioMask);
    Param_SetStreamString01(p, "");

    subltItemInfo subtitle;
    quint64 subtitleMask = 0;
    getSubltLossless(&rec.m_subtitleInfo, subtitle, subtitleMask);
    ParamSubtitle_SelectStream(p, subtitle.m_index);
    Param_SetStreamString02(p, "");
    Param_SetSubtitleStreamMask(p, subtitleMask);
    // mov output gets the mov text codec for its subtitles. Elsewhere a selected subtitle with the
    // text tag is written as plain text, and other subtitles get no codec here.
    if (converterFileFormat() == QLatin1String("mov"))
        ParamSubtitle_SetCodec(p, kMovText);
    else if (subtitle.m_codecTag == kTextSubtitleTag)
        ParamSubtitle_SetCodec(p, kPlainText);
    return true;
}

bool QXBConvertController::configureConverted(void* param)
{
    auto* p = static_cast<CodecOutputParams>(param);
    QBaseVEMediaSetting& setting = *m_mediaSetting;
    QXBSrcVideoInfo src;
    QBaseVEMediaInfo rec;
    setting.getSourceVideoFormat(src);
    setting.getVideoMediaInfo(rec, false);

    // The audio track and the subtitle.
    const QVEAudioInfo& audio = rec.m_audioInfo;
    // An out-of-range selection falls back to stream 0; an item with index -1 goes through
    // Param_SetValue03 instead of a stream choice.
    if (audio.m_selectedIndex < 0 || audio.m_selectedIndex >= audio.m_audioItems.size()) {
        Param_SelectAudioStream(p, 0);
    } else {
        const AudioItemInfo& chosen = audio.m_audioItems.at(audio.m_selectedIndex);
        if (chosen.m_index == -1)
            Param_SetValue03(p, 3, -1, 0, 0);
        else
            Param_SelectAudioStream(p, chosen.m_index);
    }
    const QVESubtitleInfo& subtitles = rec.m_subtitleInfo;
    if (subtitles.m_selectedIndex >= 0 && subtitles.m_selectedIndex < subtitles.m_items.size()) {
        const subltItemInfo& chosen = subtitles.m_items.at(subtitles.m_selectedIndex);
        // An item flagged m_external is burned in. An item with a file path is loaded from that
        // file. Otherwise an embedded stream is chosen by its index, and with no valid selection
        // nothing is set.
        if (chosen.m_external)
            ParamSubtitle_SetBurnIn(p, 1);
        else if (!chosen.m_filePath.isEmpty())
            ParamSubtitle_SetFile(p, utf8(chosen.m_filePath).constData());
        else if (chosen.m_index != -1)
            ParamSubtitle_SelectStream(p, chosen.m_index);
    }

    // APE to APE only needs the source's PCM depth, taking 16 when the source reports 0; no video,
    // crop or overlays are configured.
    if (isAPEFileToAPEConvert()) {
        setPcmForDepth(p, src.m_bitDepth == 0 ? 16 : src.m_bitDepth);
        return true;
    }
    // The result is ignored, because the lookups it repeats have already succeeded.
    setVideoBaseConfig(param);

    // Flip and rotation: a vertical flip is a horizontal one turned half round.
    const QVECropInfo& crop = rec.m_cropInfo;
    // The flip flag is the XOR of both flips, and a vertical flip adds 180 degrees. Example:
    // rotation -90 with only a vertical flip gives flip 0 XOR 1 = 1 and rotation (-90 + 360 + 180)
    // % 360 = 90.
    Param_SetFlip(p, crop.m_flipHorizontal != crop.m_flipVertical ? 1 : 0);
    Param_SetRotation(p, (crop.m_rotation % 360 + 360 + (crop.m_flipVertical ? 180 : 0)) % 360);

    double left = 0;
    double top = 0;
    double width = 1.0;
    double height = 1.0;
    unsigned int outWidth = 0;
    unsigned int outHeight = 0;
    // A fixed crop is taken as stored, with its own output size; otherwise the setting computes
    // the rectangle and output size from the record.
    if (crop.m_useFixedCrop) {
        left = crop.m_fixedLeft;
        top = crop.m_fixedTop;
        width = crop.m_fixedWidth;
        height = crop.m_fixedHeight;
        outWidth = unsigned(crop.m_fixedCropWidth);
        outHeight = unsigned(crop.m_fixedCropHeight);
    } else {
        setting.calcCropValue(rec, left, top, width, height, outWidth, outHeight);
    }
    Param_SetCropRect(p, left, top, width, height);
    Param_SetCropSize(p, int(outWidth), int(outHeight));
    // Fit mode 0 hands over the aspect value, modes 1 and 2 set the other two aspect modes, and
    // any other mode sets none.
    switch (crop.m_fitMode) {
    case 0:
        Param_SetAspectMode(p, 1, crop.m_aspectValue);
        break;
    case 1:
        Param_SetAspectMode(p, 0, -1);
        break;
    case 2:
        Param_SetAspectMode(p, 0, 0);
        break;
    default:
        break;
    }

    const QVBaseEffectParam& colour = rec.m_effectInfo.m_colorParam;
    Param_SetSaturation(p, colour.saturationValue());
    Param_SetContrast(p, colour.contrastValue());
    Param_SetHue(p, colour.hueValue());
    // The brightness is converted to an offset before it is handed over, the same conversion the
    // effect layer uses below.
    Param_SetBrightness(p, QVEEffectInfo::brightnessConvertToOffsety(unsigned(colour.brightnessValue())));

    ParamWatermark_SetCount(p, WatermakerCount());

    // Where the effect layer lies: over the picture as the output shows it.
    double x = left;
    double y = top;
    double w = width;
    double h = height;
    int layerWidth = 0;
    int layerHeight = 0;
    // Only fit mode 0 fits the layer into the preview at the cropped aspect, with sizes scaled by
    // 1000. Example: aspect 16x9, full crop, preview 640x480 gives a/b ≈ 1.78 > 1.33, so fitWidth
    // = 640000 and fitHeight ≈ 360000. That yields w = 1, h ≈ 0.75, x = 0, y ≈ 0.125.
    if (crop.m_fitMode == 0) {
        const QSize aspect = setting.getAspectResolution();
        const QSize preview = setting.getPreviewVideoSize();
        const double a = aspect.width() * 1000 * width + 0.5;
        const double b = aspect.height() * 1000 * height + 0.5;
        const double pw = preview.width() * 1000.0;
        const double ph = preview.height() * 1000.0;
        // Without an aspect or a preview size there is nothing to fit into: the crop
        // rectangle stands.
        if (a > 0 && b > 0 && pw > 0 && ph > 0) {
            double fitWidth = 0;
            double fitHeight = 0;
            // A picture wider than the preview takes the full width with its height scaled down;
            // otherwise it takes the full height. Either way the layer is centred.
            if (a / b > pw / ph) {
                fitWidth = pw;
                fitHeight = b * pw / a;
            } else {
                fitWidth = a * ph / b;
                fitHeight = ph;
            }
            w = fitWidth / pw;
            h = fitHeight / ph;
            x = (1 - w) * 0.5;
            y = (1 - h) * 0.5;
            layerWidth = int(fitWidth);
            layerHeight = int(fitHeight);
        }
    }

    const QVEBaseFilterEffect& effect = rec.m_effectInfo.m_filterEffect;
    ParamWatermark_SelectIndex(p, setting.presetEffectWKIndex());
    const QVEImageWatermarkInfo& overlay = effect.m_overlayImage;
    // With an overlay image, the image fills the layer rectangle, corpCorrectVideo crops it to the
    // layer's shape, and it is mixed in mode 1 with loop 2. Without an image the source is cleared
    // and mix and loop are set to 0.
    if (!overlay.m_imagePath.isEmpty()) {
        ParamWatermark_SetSourceFile(p, utf8(overlay.m_imagePath).constData());
        ParamWatermark_SetPosition(p, x, y);
        ParamWatermark_SetSize(p, w, h);
        double cropLeft = 0;
        double cropTop = 0;
        double cropWidth = 1.0;
        double cropHeight = 1.0;
        QBaseVEMediaSetting::corpCorrectVideo(cropLeft, cropTop, cropWidth, cropHeight, overlay.m_pictureWidth,
            overlay.m_pictureHeight, layerWidth, layerHeight);
        ParamWatermark_SetEnable(p, 0);
        ParamWatermark_SetCropRect(p, cropLeft, cropTop, cropWidth, cropHeight);
        ParamWatermark_SetMixMode(p, 1);
        ParamWatermark_SetLoop(p, 2);
    } else {
        ParamWatermark_SetEnable(p, 0);
        ParamWatermark_SetSourceFile(p, nullptr);
        ParamWatermark_SetMixMode(p, 0);
        ParamWatermark_SetLoop(p, 0);
    }
    // Both branches end with the item enabled and cropped to the layer rectangle x, y, w, h.
    ParamWatermark_SetEnable(p, 1);
    ParamWatermark_SetCropRect(p, x, y, w, h);

    const QVBaseEffectParam& layer = effect.m_layerParam;
    // A brightness of 100 uses the stored luma offset directly; other values are converted like
    // the main picture's brightness.
    const int luma = layer.brightnessValue() == 100
        ? layer.m_lumaOffset
        : QVEEffectInfo::brightnessConvertToOffsety(unsigned(layer.brightnessValue()));
    ParamEffect_SelectArea(p, 3);
    ParamWatermark_SetSaturation(p, layer.saturationValue());
    ParamWatermark_SetContrast(p, layer.contrastValue());
    ParamWatermark_SetHue(p, layer.hueValue());
    ParamWatermark_SetBrightness(p, luma);
    ParamEffect_SelectArea(p, 3);
    ParamWatermark_SetBrightness(p, luma);
    ParamWatermark_SetColorBalance(p, layer.m_colorBalance1, layer.m_colorBalance2);

    RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
    if (!layer.m_filterName.isEmpty()) {
        // A job configured again (a retry, a merge) asks for a new buffer: the last one goes back.
        if (m_filterParamBuffer) {
            plugins->ReleaseParamBuffer(m_filterParamBuffer);
            m_filterParamBuffer = nullptr;
        }
        const QByteArray name = utf8(layer.m_filterName);
        int size = 0;
        plugins->GetParamBuffer(name.constData(), int(layer.m_filterStrength), &m_filterParamBuffer, &size);
        // When no buffer comes back, no filter is installed and nothing is left to release.
        if (m_filterParamBuffer) {
            ParamEffect_SelectArea(p, 3);
            plugins->SetEffectNameParam(
                "ImageFilter", ParamEffect_InstallFilterItem, p, name.constData(), m_filterParamBuffer, size);
        }
    } else {
        // Without a filter name the ImageFilter item is installed with no name and no buffer.
        ParamEffect_SelectArea(p, 3);
        plugins->SetEffectNameParam("ImageFilter", ParamEffect_InstallFilterItem, p, nullptr, nullptr, 0);
    }

    // Opacity is a percentage; 80 becomes alpha 204.
    ParamSubtitle_SetAlpha(p, alpha255(subtitles.m_opacity));
    ParamSubtitle_SetValue04(p, subtitles.m_textColor);
    ParamSubtitle_SetFontName(p, utf8(subtitles.m_fontName).constData());
    ParamSubtitle_SetFontSize(p, subtitles.m_fontSize);
    ParamSubtitle_SetBold(p, subtitles.m_bold);
    ParamSubtitle_SetItalic(p, subtitles.m_italic);
    ParamSubtitle_SetUnderline(p, subtitles.m_underline);
    ParamSubtitle_SetStrikeout(p, subtitles.m_strikeOut);
    // A non-zero background opacity turns the background on and packs its alpha into the top byte
    // over the background's RGB: opacity 100 with colour 0x123456 gives 0xFF123456. Otherwise the
    // background is off and the same setter takes m_color.
    if (subtitles.m_backOpacity != 0) {
        ParamSubtitle_SetValue07(p, 1);
        ParamSubtitle_SetValue06(
            p, (quint32(alpha255(subtitles.m_backOpacity)) << 24) | (subtitles.m_backColor & 0xFFFFFFu));
    } else {
        ParamSubtitle_SetValue07(p, 0);
        ParamSubtitle_SetValue06(p, subtitles.m_color);
    }
    ParamSubtitle_SetValue09(p, double(subtitles.m_offset));
    ParamSubtitle_SetValue03(p, subtitles.m_alignment);
    ParamSubtitle_SetValue12(p, subtitles.m_margin1);
    ParamSubtitle_SetValue13(p, subtitles.m_margin2);
    ParamSubtitle_SetValue02(p, subtitles.m_subtitleValue);

    // The picture and the text watermark share one output item.
    QVEWatermarkInfo& watermarks = rec.m_watermarkInfo;
    // The picture watermark and the text watermark both go to the item at presetWatarmarkIndex; an
    // empty image path sets no source file.
    ParamWatermark_SelectIndex(p, setting.presetWatarmarkIndex());
    const QVEImageWatermarkInfo& image = watermarks.m_imageWatermark;
    const QByteArray imagePath = utf8(image.m_imagePath);
    ParamWatermark_SetSourceFile(p, imagePath.isEmpty() ? nullptr : imagePath.constData());
    ParamWatermark_SetAlpha(p, alpha255(image.m_opacity));
    ParamWatermark_SetPosition(p, image.m_posX, image.m_posY);
    ParamWatermark_SetSize(p, image.m_width, image.m_height);
    const QVETextWatermarkInfo& text = watermarks.m_textWatermark;
    ParamText_SetText(p, utf8(text.m_text).constData());
    ParamText_SetAlpha(p, alpha255(text.m_opacity));
    ParamText_SetFontName(p, FontNameText::withoutVerticalMark(utf8(text.m_fontFamily)).constData());
    ParamText_SetPosition(p, text.m_posX, text.m_posY);
    ParamText_SetAngle(p, text.m_angle);
    ParamText_SetScale(p, int(text.m_scaleX), int(text.m_scaleY));
    ParamText_SetColor(p, text.m_textColor);
    ParamText_SetSize(p, text.m_fontSize);
    ParamText_SetBold(p, text.m_bold);
    ParamText_SetItalic(p, text.m_italic);
    ParamText_SetUnderline(p, text.m_underline);
    ParamText_SetStrikeout(p, text.m_strikeOut);
    ParamText_SetOutlineColor(p, text.m_outlineColor);
    ParamText_SetOutlineSize(p, double(text.m_outlineSize));

    // Painted watermarks: each one a frame-sized picture on its own item.
    const QSize preview = setting.getPlayPreviewVideSize();
    // Each painted watermark is drawn at the play-preview size and installed by setQImageToConfig
    // on its own item. When the painter yields no image, the item is only selected.
    if (!watermarks.m_textImageWatermark.m_textInfo.m_text.isEmpty()) {
        ParamWatermark_SelectIndex(p, setting.presetTextImgWatarmarkIndex());
        QVEBaseTextPainter painter;
        setting.setTextPainter(&watermarks.m_textImageWatermark, painter, preview.width(), preview.height());
        if (QImage* painted = painter.textImage())
            setQImageToConfig(param, painted);
    }
    if (!watermarks.m_imageDataWatermark.m_imageInfo.m_imagePath.isEmpty()) {
        ParamWatermark_SelectIndex(p, setting.presetImageImgWatarmarkIndex());
        QVEBaseTextPainter painter;
        setting.setImagePainter(&watermarks.m_imageDataWatermark, painter, preview.width(), preview.height());
        if (QImage* painted = painter.textImage())
            setQImageToConfig(param, painted);
    }

    // A stored speed of 0 plays at normal speed (100), like everywhere else.
    const int speed = rec.m_speedInfo.effectiveSpeed();
    // The count comes from AudioBgCount() while the loop walks the record's list. Each item loops
    // (2) or not (0) and starts at its start time. Its volume is scaled by speed in unsigned
    // arithmetic: volume 80 at speed 200 gives 160.
    ParamAudioBg_SetCount(p, AudioBgCount());
    for (int i = 0; i < audio.m_bgItems.size(); ++i) {
        const audioBgItemInfo& item = audio.m_bgItems.at(i);
        ParamAudioBg_SelectIndex(p, i);
        ParamAudioBg_SetSourceFile(p, utf8(item.m_filePath).constData());
        ParamAudioBg_SetEnable(p, 1);
        ParamAudioBg_SetLoop(p, item.m_loop ? 2 : 0);
        ParamAudioBg_SetTimeRange(p, item.m_startTime, 0);
        ParamAudioBg_SetValue02(p, item.m_itemValue);
        ParamAudioBg_SetDenoise(p, item.m_denoise != 0, item.m_denoise);
        ParamAudioBg_SetRate(p, item.m_rate);
        ParamAudioBg_SetVolume(p, int(unsigned(item.m_volume) * unsigned(speed) / 100u));
    }
    // The same speed also goes to the main video and audio settings.
    ParamMain_SetValue08(p, speed);
    ParamMain_SetAudioValue03(p, speed);
    return true;
}
