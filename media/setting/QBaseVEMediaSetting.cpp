/*
 * Keeps one media item's editing record, a default record, and the source and output formats, and
 * pushes the record into a player. Format queries choose between the output format and the source
 * by the same-format and same-parameter flags and the per-value automatic bits. The refresh
 * methods compare the record with m_compSetting, a copy of what was last pushed, and send only the
 * parts that differ. refreshMediaSetting then copies the whole record into that snapshot. Painted
 * watermarks are drawn into images and handed to the player as one-frame tracks.
 */
#include "media/setting/QBaseVEMediaSetting.h"

#include "media/analysis/QFormatAnalysisManager.h"
#include "media/codec/QCodecRef.h"
#include "media/records/ExtraDataBytes.h"
#include "media/setting/RNVFPluginManager.h"
#include "platform/codec/Codrava.h"

#include <QDebug>
#include <QImage>
#include <QList>

#include <cmath>

#include <utility>

namespace {

// Without a source the conversion values read as a plain stereo CD-rate source.
constexpr unsigned int kNoSourceChannels = 2;
constexpr unsigned int kNoSourceSampleRate = 44100;
// Closed-caption subtitles ("  CC") are not copied, so they never decide a merge.
constexpr int kClosedCaptionTag = 0x43432020;
constexpr int kPixelFormatBgra = 30;
constexpr int kVideoTrack = 1;
constexpr uint32_t kRawVideoFrames = 0x4D524656; // 'VFRM'
constexpr int kColourArea = 3;
const char* const kImageFilterModule = "ImageFilter";

// The player arrives untyped; every call into the codec library goes through this cast.
CodecPlayer asPlayer(void* player)
{
    return static_cast<CodecPlayer>(player);
}

// Opacity percent as the library's 0 .. 255.
int alpha(int opacityPercent)
{
    // Unsigned, truncating arithmetic: 50 gives 12750 / 100 = 127, and 100 gives 255.
    return int(unsigned(opacityPercent) * 255u / 100u);
}

// (vertical flip ? 540 : 360) + rotation: a vertical flip is a horizontal flip and
// a half turn more.
int turn(const QVECropInfo& crop)
{
    // The base of 360 keeps the sum positive for rotations down to -359, so -90 becomes 270 after
    // the caller's % 360. Both flips at rotation 0 give 540, which is 180 after % 360.
    return (crop.m_flipVertical ? 540 : 360) + crop.m_rotation % 360;
}

bool sameBytes(const unsigned char* a, quint32 aLength, const unsigned char* b, quint32 bLength)
{
    return ExtraDataBytes::equal(a, aLength, b, bLength);
}

// Subtitle streams a lossless merge would carry: in use, backed by a source stream, and not closed
// captions. They stay in record order, so two items pair up position by position.
QList<const subltItemInfo*> copiedSubtitles(const QBaseVEMediaInfo& info)
{
    QList<const subltItemInfo*> out;
    for (const subltItemInfo& item : info.m_subtitleInfo.m_items)
        if (item.m_inUse && item.m_index != -1 && item.m_codecTag != kClosedCaptionTag)
            out << &item;
    return out;
}

// Enabled audio streams that have a source index, in record order.
QList<const AudioItemInfo*> copiedAudio(const QBaseVEMediaInfo& info)
{
    QList<const AudioItemInfo*> out;
    for (const AudioItemInfo& item : info.m_audioInfo.m_audioItems)
        if (item.m_enabled && item.m_index != -1)
            out << &item;
    return out;
}

} // namespace

QBaseVEMediaSetting::QBaseVEMediaSetting()
    : m_srcVideoInfo(nullptr)
    , m_outputFormatInfo(nullptr)
    , m_mediaInfo(nullptr)
    , m_defaultMediaInfo(nullptr)
    , m_compSetting(nullptr)
    , m_editBackupInfo(nullptr)
    , m_srcVideoSize(-1, -1)
    , m_srcAspectSize(-1, -1)
    , m_previewVideoSize(0, 0)
    , m_presetWatermarkIndex(0)
    , m_presetImageImgIndex(1)
    , m_presetTextImgIndex(2)
    , m_presetEffectIndex(3)
    , m_paramBuffer(nullptr)
{
    // Until a format is set, the item converts with its source's own parameters.
    QXBFormatInfo sameAsSource;
    sameAsSource.m_sameFormatAsSource = true;
    // With every automatic bit set, getConvertVideoEncID and getConvertAudioEncID take the
    // source's codec ids as soon as a source is known.
    sameAsSource.m_autoFlags = 0xFFFFFFFFu;
    // Goes through the setter so the preview size is computed; with no source yet it is 0 x 0.
    setOutputVideoFormat(sameAsSource);
}

QBaseVEMediaSetting::~QBaseVEMediaSetting()
{
    delete m_mediaInfo;
    delete m_defaultMediaInfo;
    delete m_compSetting;
    delete m_editBackupInfo;
    // Gives any filter parameter buffer back to the plugin manager that handed it out.
    releaseParamBuffer();
    delete m_srcVideoInfo;
    delete m_outputFormatInfo;
}

bool QBaseVEMediaSetting::getVideoMediaInfo(QBaseVEMediaInfo& info, bool isDefault)
{
    // videoMediaInfo creates the record if there is none yet, so this never fails.
    info = *videoMediaInfo(isDefault);
    return true;
}

bool QBaseVEMediaSetting::setVideoMediaInfo(const QBaseVEMediaInfo& info, bool isDefault)
{
    QBaseVEMediaInfo* target = videoMediaInfo(isDefault);
    // Skips copying a record onto itself, as when a caller passes back the pointer videoMediaInfo
    // returned.
    if (target != &info)
        *target = info;
    return true;
}

bool QBaseVEMediaSetting::setSourceVideoFormat(const QXBSrcVideoInfo& source)
{
    if (!m_srcVideoInfo)
        m_srcVideoInfo = new QXBSrcVideoInfo;
    *m_srcVideoInfo = source;
    m_srcVideoSize = QSize(int(source.m_width), int(source.m_height));
    m_srcAspectSize = QSize(source.m_displayWidth, source.m_displayHeight);
    // Recomputed from the new source, replacing any size set through setPreviewVideoSize.
    m_previewVideoSize = getPlayPreviewVideSize();
    return true;
}

bool QBaseVEMediaSetting::getSourceVideoFormat(QXBSrcVideoInfo& source)
{
    if (!m_srcVideoInfo)
        return false;
    source = *m_srcVideoInfo;
    return true;
}

bool QBaseVEMediaSetting::setOutputVideoFormat(const QXBFormatInfo& format)
{
    if (!m_outputFormatInfo)
        m_outputFormatInfo = new QXBFormatInfo;
    *m_outputFormatInfo = format;
    // frameSize depends on the output format too, so the preview size is recomputed here as well.
    m_previewVideoSize = getPlayPreviewVideSize();
    return true;
}

bool QBaseVEMediaSetting::getOutputVideoFormat(QXBFormatInfo& format)
{
    if (!m_outputFormatInfo)
        return false;
    format = *m_outputFormatInfo;
    return true;
}

bool QBaseVEMediaSetting::getConverterVideoFormat(QXBFormatInfo& format)
{
    // Needs a source even when the output has its own format.
    if (!m_srcVideoInfo)
        return false;
    if (m_outputFormatInfo && !m_outputFormatInfo->m_sameFormatAsSource) {
        format = *m_outputFormatInfo;
    } else {
        // The source record is used as a format record and marked as keeping the source's
        // parameters.
        format = static_cast<const QXBFormatInfo&>(*m_srcVideoInfo);
        format.m_sameParamsAsSource = true;
    }
    return true;
}

quint64 QBaseVEMediaSetting::getOutputFileSize()
{
    if (!m_srcVideoInfo)
        return 0;
    // Duration / 1,000,000 gives seconds; 2% is added and bits become bytes. Example: 10 s at
    // 1,000,000 + 128,000 bits/s gives 10 * 1,128,000 * 1.02 / 8 = 1,438,200.
    const double seconds = double(m_srcVideoInfo->m_duration) / 1000000.0;
    const double bitsPerSecond = double(getConvertVBitRate()) + double(getConvertABitRate());
    return quint64(seconds * bitsPerSecond * 1.02 * 0.125);
}

bool QBaseVEMediaSetting::openEditMediaInfo()
{
    if (!m_editBackupInfo)
        m_editBackupInfo = new QBaseVEMediaInfo;
    *m_editBackupInfo = *videoMediaInfo(false);
    // Dropping the snapshot makes the next refresh push every part again.
    resetCompSetting();
    // Handed to the audio record's resetBgPlayObject before the next refresh assigns layers to the
    // background items.
    resetAudioBgPlayObject();
    return true;
}

bool QBaseVEMediaSetting::cancelEditMediaInfo()
{
    if (!m_editBackupInfo)
        return false;
    // Restores through the setter, then drops the backup, so a second cancel returns false.
    setVideoMediaInfo(*m_editBackupInfo, false);
    delete m_editBackupInfo;
    m_editBackupInfo = nullptr;
    resetCompSetting();
    resetAudioBgPlayObject();
    return true;
}

bool QBaseVEMediaSetting::namesSubtitleFile(const QBaseVEMediaInfo& info, bool hasVideo)
{
    // A subtitle file only matters when the source has video.
    if (!hasVideo)
        return false;
    const QVESubtitleInfo& subtitles = info.m_subtitleInfo;
    const int selected = subtitles.m_selectedIndex;
    if (selected < 0 || selected >= subtitles.m_items.size())
        return false;
    const subltItemInfo& item = subtitles.m_items.at(selected);
    // True for a selected subtitle that is not the external switch, has no source stream and names
    // a file.
    return !item.m_external && item.m_index == -1 && !item.m_filePath.isEmpty();
}

bool QBaseVEMediaSetting::mergeLosslessCompare(QBaseVEMediaSetting& other)
{
    QBaseVEMediaInfo otherInfo;
    QXBSrcVideoInfo otherSource;
    // getVideoMediaInfo always succeeds; the check that decides is whether the other item has a
    // source format.
    if (!other.getVideoMediaInfo(otherInfo, false) || !other.getSourceVideoFormat(otherSource))
        return false;
    if (!m_srcVideoInfo)
        return false;
    const QBaseVEMediaInfo& info = *videoMediaInfo(false);
    const QXBSrcVideoInfo& source = *m_srcVideoInfo;

    // A selected subtitle file on either side refuses the merge.
    if (namesSubtitleFile(info, source.m_hasVideo) || namesSubtitleFile(otherInfo, otherSource.m_hasVideo))
        return false;
    if (source.m_hasAudio != otherSource.m_hasAudio || source.m_hasVideo != otherSource.m_hasVideo)
        return false;

    if (source.m_hasVideo) {
        // Video must match in both stream values, the container format name and the codec
        // extradata bytes.
        if (source.m_streamValue2 != otherSource.m_streamValue2 || source.m_streamValue1 != otherSource.m_streamValue1
            || source.m_formatName != otherSource.m_formatName
            || !sameBytes(source.m_extradata, source.m_extradataSize, otherSource.m_extradata,
                          otherSource.m_extradataSize))
            return false;
        const QList<const subltItemInfo*> mine = copiedSubtitles(info);
        const QList<const subltItemInfo*> theirs = copiedSubtitles(otherInfo);
        // The copied subtitles must match in count and, pair by pair in order, in codec tag and
        // extradata.
        if (mine.size() != theirs.size())
            return false;
        for (int i = 0; i < mine.size(); ++i) {
            const subltItemInfo& a = *mine.at(i);
            const subltItemInfo& b = *theirs.at(i);
            if (a.m_codecTag != b.m_codecTag
                || !sameBytes(a.m_extraData, a.m_extraDataLength, b.m_extraData, b.m_extraDataLength))
                return false;
        }
    }

    if (source.m_hasAudio) {
        const QList<const AudioItemInfo*> mine = copiedAudio(info);
        const QList<const AudioItemInfo*> theirs = copiedAudio(otherInfo);
        // Two streams on each side must match first with first and second with second in codec,
        // channels, value, sample rate and extradata.
        if (mine.size() != theirs.size())
            return false;
        for (int i = 0; i < mine.size(); ++i) {
            const AudioItemInfo& a = *mine.at(i);
            const AudioItemInfo& b = *theirs.at(i);
            if (a.m_codecId != b.m_codecId || a.m_channels != b.m_channels || a.m_audioValue != b.m_audioValue
                || a.m_sampleRate != b.m_sampleRate
                || !sameBytes(a.m_extraData, a.m_extraDataLength, b.m_extraData, b.m_extraDataLength))
                return false;
        }
    }
    // Reached when every check passes; items with neither audio nor video match once the
    // subtitle-file check is past.
    return true;
}

QSize QBaseVEMediaSetting::getPlayPreviewVideSize()
{
    return frameSize();
}

QSize QBaseVEMediaSetting::getPlayerOpenSize()
{
    return frameSize();
}

QSize QBaseVEMediaSetting::frameSize() const
{
    QSize size(0, 0);
    // Without a source the size stays 0 x 0.
    if (m_srcVideoInfo)
        size = QSize(int(m_srcVideoInfo->m_width), int(m_srcVideoInfo->m_height));
    const QXBFormatInfo* format = m_outputFormatInfo;
    // The output's own size wins only when all hold: the output has its own format, both sides are
    // non-zero, and the size is not set to follow the source under same parameters.
    if (format && !format->m_sameFormatAsSource && format->m_width != 0 && format->m_height != 0
        && !(format->m_sameParamsAsSource && (format->m_autoFlags & QXBFormatInfo::AutoVideoSize)))
        size = QSize(int(format->m_width), int(format->m_height));
    return size;
}

QSize QBaseVEMediaSetting::getVideoCropSize()
{
    const QVECropInfo& crop = videoMediaInfo(false)->m_cropInfo;
    // Rounded to nearest: 1920 * 0.3333 + 0.5 = 640.436 gives 640. Before any source, the -1 sides
    // give 0 for crop fractions up to 1.
    return QSize(int(m_srcVideoSize.width() * crop.m_cropWidth + 0.5),
                 int(m_srcVideoSize.height() * crop.m_cropHeight + 0.5));
}

QSize QBaseVEMediaSetting::getAspectResolution()
{
    // The aspect type picks a reference size: 1 is the frame itself, 2 to 5 are fixed ratios, and
    // unknown types give 0 x 0.
    switch (videoMediaInfo(false)->m_cropInfo.m_aspectType) {
    case 0:
        // The unset (-1, -1) counts as a size: only a 0 falls back to the frame size.
        return m_srcAspectSize.width() != 0 && m_srcAspectSize.height() != 0 ? m_srcAspectSize : m_srcVideoSize;
    case 1:
        return m_srcVideoSize;
    case 2:
        return QSize(16, 9);
    case 3:
        return QSize(9, 16);
    case 4:
        return QSize(4, 3);
    case 5:
        return QSize(3, 4);
    default:
        return QSize(0, 0);
    }
}

QSize QBaseVEMediaSetting::getSrcVideoSize(QSize& size)
{
    // Writes through the reference and returns the same size.
    size = m_srcVideoSize;
    return size;
}

bool QBaseVEMediaSetting::followsSource(quint32 bit) const
{
    const QXBFormatInfo* format = m_outputFormatInfo;
    // True without an output format, with a same-format output, or when parameters follow the
    // source and the given automatic bit is set. The callers below then read the source, with a
    // fallback when none is set.
    return !format || format->m_sameFormatAsSource || (format->m_sameParamsAsSource && (format->m_autoFlags & bit));
}

QString QBaseVEMediaSetting::getOutputFileFormat()
{
    if (!m_outputFormatInfo)
        return QString();
    if (m_outputFormatInfo->m_sameFormatAsSource)
        return m_srcVideoInfo ? m_srcVideoInfo->m_formatName : QString();
    // Otherwise the output's format name is looked up through a fresh analysis manager.
    return QFormatAnalysisManager().getFileFormatForName(m_outputFormatInfo->m_formatName);
}

int QBaseVEMediaSetting::getConvertVideoEncID()
{
    // -1 stands for no video encoder: either no output, or an audio-only output.
    if (!m_outputFormatInfo || m_outputFormatInfo->m_audioOnly)
        return -1;
    int id = QFormatAnalysisManager().getCodecIDForEncodeKey(m_outputFormatInfo->m_videoEncoder);
    // The codec bit follows the source even when the output's automatic flag is clear.
    if ((m_outputFormatInfo->m_autoFlags & QXBFormatInfo::AutoVideoCodec) && m_srcVideoInfo)
        id = m_srcVideoInfo->m_videoCodecId != 0 ? m_srcVideoInfo->m_videoCodecId : -1;
    return id;
}

unsigned int QBaseVEMediaSetting::getConvertQuality()
{
    return formatQuality();
}

unsigned int QBaseVEMediaSetting::formatQuality() const
{
    const QXBFormatInfo* format = m_outputFormatInfo;
    // Quality is only ever the output's own; it is 0 whenever the source decides the parameters.
    if (!format || format->m_sameFormatAsSource || format->m_sameParamsAsSource)
        return 0;
    return format->m_quality;
}

void QBaseVEMediaSetting::getVideoFramRate(unsigned int& num, unsigned int& den)
{
    if (followsSource(QXBFormatInfo::AutoFrameRate)) {
        // Without a source the rate is 0/1, so this branch never yields a denominator of 0 on its
        // own.
        num = m_srcVideoInfo ? m_srcVideoInfo->m_frameRateNum : 0;
        den = m_srcVideoInfo ? m_srcVideoInfo->m_frameRateDen : 1;
    } else {
        // Reached only with an output, since followsSource is true without one.
        num = m_outputFormatInfo->m_frameRateNum;
        den = m_outputFormatInfo->m_frameRateDen;
    }
}

unsigned int QBaseVEMediaSetting::getConvertVBitRate()
{
    if (followsSource(QXBFormatInfo::AutoVideoBitrate))
        return m_srcVideoInfo ? m_srcVideoInfo->m_videoBitrate : 0;
    return m_outputFormatInfo->m_videoBitrate;
}

QString QBaseVEMediaSetting::outFileSuffix()
{
    if (!m_outputFormatInfo)
        return QString();
    // A same-format output takes the source's suffix; without a source it falls back to the
    // output's own.
    if (m_outputFormatInfo->m_sameFormatAsSource && m_srcVideoInfo)
        return m_srcVideoInfo->m_suffix;
    return m_outputFormatInfo->m_suffix;
}

int QBaseVEMediaSetting::getConvertAudioEncID()
{
    // Unlike the video id, an audio-only output still gets an audio encoder.
    if (!m_outputFormatInfo)
        return -1;
    int id = QFormatAnalysisManager().getCodecIDForEncodeKey(m_outputFormatInfo->m_audioEncoder);
    if ((m_outputFormatInfo->m_autoFlags & QXBFormatInfo::AutoAudioCodec) && m_srcVideoInfo)
        id = m_srcVideoInfo->m_audioCodecId != 0 ? m_srcVideoInfo->m_audioCodecId : -1;
    return id;
}

unsigned int QBaseVEMediaSetting::getConvertChannel()
{
    if (followsSource(QXBFormatInfo::AutoChannels))
        return m_srcVideoInfo ? m_srcVideoInfo->m_channels : kNoSourceChannels;
    return m_outputFormatInfo->m_channels;
}

unsigned int QBaseVEMediaSetting::getConvertSampleRate()
{
    if (followsSource(QXBFormatInfo::AutoSampleRate))
        return m_srcVideoInfo ? m_srcVideoInfo->m_sampleRate : kNoSourceSampleRate;
    return m_outputFormatInfo->m_sampleRate;
}

unsigned int QBaseVEMediaSetting::getConvertAQuality()
{
    return formatQuality();
}

unsigned int QBaseVEMediaSetting::getConvertABitRate()
{
    if (followsSource(QXBFormatInfo::AutoAudioBitrate))
        return m_srcVideoInfo ? m_srcVideoInfo->m_audioBitrate : 0;
    return m_outputFormatInfo->m_audioBitrate;
}

unsigned int QBaseVEMediaSetting::getConvertABitDepth()
{
    const QXBFormatInfo* format = m_outputFormatInfo;
    unsigned int sourceDepth = 0;
    // The source depth is read only when the source decides the format.
    if ((!format || format->m_sameFormatAsSource) && m_srcVideoInfo)
        sourceDepth = m_srcVideoInfo->m_bitDepth;
    // With no output, or with same parameters, the source depth is returned; it is 0 unless the
    // branch above read it. An output with its own parameters gives its own depth.
    if (!format || format->m_sameParamsAsSource)
        return sourceDepth;
    return format->m_bitDepth;
}

void QBaseVEMediaSetting::setPreviewVideoSize(QSize size)
{
    m_previewVideoSize = size;
}

QSize QBaseVEMediaSetting::getPreviewVideoSize()
{
    return m_previewVideoSize;
}

void QBaseVEMediaSetting::setSrcVideoSize(QSize size)
{
    // Set directly; unlike setSourceVideoFormat, this does not recompute the preview size.
    m_srcVideoSize = size;
}

void QBaseVEMediaSetting::setSrcAspectSize(QSize size)
{
    m_srcAspectSize = size;
}

QBaseVEMediaInfo* QBaseVEMediaSetting::videoMediaInfo(bool isDefault)
{
    // A reference to the chosen member, so a newly made record is stored there; the result is
    // never null.
    QBaseVEMediaInfo*& record = isDefault ? m_defaultMediaInfo : m_mediaInfo;
    if (!record)
        record = new QBaseVEMediaInfo;
    return record;
}

void QBaseVEMediaSetting::resetCompSetting()
{
    // The next refresh then pushes every part.
    delete m_compSetting;
    m_compSetting = nullptr;
}

void QBaseVEMediaSetting::resetAudioBgPlayObject()
{
    videoMediaInfo(false)->m_audioInfo.resetBgPlayObject();
}

void QBaseVEMediaSetting::resetTempValue()
{
    releaseParamBuffer();
}

void QBaseVEMediaSetting::releaseParamBuffer()
{
    // Does nothing when no buffer is held. The pointer is cleared so the destructor does not give
    // the buffer back a second time.
    if (!m_paramBuffer)
        return;
    RNVFPluginManager::GetInstance()->ReleaseParamBuffer(m_paramBuffer);
    m_paramBuffer = nullptr;
}

int QBaseVEMediaSetting::watermarkAllCount() const
{
    // One past the higher of the plain-watermark and effect layer indexes, so the player has a
    // layer for each index used.
    return qMax(presetWatarmarkIndex(), presetEffectWKIndex()) + 1;
}

void QBaseVEMediaSetting::calcCropValue(const QBaseVEMediaInfo& info, double& left, double& top, double& width,
                                        double& height, unsigned int& outW, unsigned int& outH)
{
    const QVECropInfo& crop = info.m_cropInfo;
    // Starts from the stored crop; only fit mode 2 narrows it.
    left = crop.m_cropLeft;
    top = crop.m_cropTop;
    width = crop.m_cropWidth;
    height = crop.m_cropHeight;
    const QSize aspect = getAspectResolution();
    const double aw = aspect.width();
    const double ah = aspect.height();

    // Each mode also sets the output size: modes 2 and 1 take the preview size, and mode 0 a ratio
    // scaled by 1000. Any other mode leaves outW and outH as the caller set them.
    switch (crop.m_fitMode) {
    case 2: {
        double tw = m_previewVideoSize.width();
        double th = m_previewVideoSize.height();
        // Quarter turns (90 or 270) swap the target's sides.
        if ((turn(crop) % 360) % 180 != 0)
            std::swap(tw, th);
        // The crop's size in units of the aspect.
        const double cw = width * aw;
        const double ch = height * ah;
        // Without a frame or an aspect to fit there is nothing to narrow; dividing by
        // it would only hand the player a crop of NaNs.
        if (tw > 0 && th > 0 && cw > 0 && ch > 0) {
            // A crop narrower than the target keeps its width and loses height, centred; otherwise
            // the reverse. Example: aspect 16 x 9, full crop, 1000 x 1000 preview gives 16/9 > 1,
            // so w = 9 / 16 = 0.5625 and left = (1 - 0.5625) / 2 = 0.21875.
            if (cw / ch <= tw / th) {
                const double h = (cw * th / tw) / ah;
                top += (height - h) * 0.5;
                height = h;
            } else {
                const double w = (ch * tw / th) / aw;
                left += (width - w) * 0.5;
                width = w;
            }
        }
        // The target's sides after any swap.
        outW = static_cast<unsigned int>(int(tw));
        outH = static_cast<unsigned int>(int(th));
        break;
    }
    case 1:
        outW = static_cast<unsigned int>(m_previewVideoSize.width());
        outH = static_cast<unsigned int>(m_previewVideoSize.height());
        break;
    case 0:
        // A ratio, not pixels: aspect 16 x 9 with a half-width crop gives 8000 x 9000.
        outW = static_cast<unsigned int>(int(aw * width * 1000 + 0.5));
        outH = static_cast<unsigned int>(int(ah * height * 1000 + 0.5));
        break;
    default:
        break;
    }
}

QBaseVEMediaInfo* QBaseVEMediaSetting::createCompSetting()
{
    return new QBaseVEMediaInfo;
}

bool QBaseVEMediaSetting::equalDouble(double a, double b)
{
    const double d = a - b;
    // Differences within one millionth either way count as equal; a difference of exactly 0.000001
    // does not.
    return d > -0.000001 && d < 0.000001;
}

bool QBaseVEMediaSetting::corpCorrectVideo(double& x, double& y, double& w, double& h, int a, int b, int c, int d)
{
    // Any zero side returns false and leaves the four outputs untouched.
    if (a == 0 || b == 0 || c == 0 || d == 0)
        return false;
    // The products are 64-bit so large sides cannot overflow int.
    const qint64 p = qint64(c) * b;
    const qint64 q = qint64(d) * a;
    // Gives the centred window of ratio c : d inside a frame of ratio a : b, as fractions.
    // Example: a = 16, b = 9, c = 4, d = 3 gives p = 36 and q = 48, so the full height stays, w =
    // 0.75 and x = 0.125; 0.75 of 16 is 12, and 12 : 9 is 4 : 3.
    if (q < p) {
        x = 0;
        w = 1;
        h = double(q) / double(p);
        y = (1 - h) * 0.5;
    } else {
        y = 0;
        h = 1;
        w = double(p) / double(q);
        x = (1 - w) * 0.5;
    }
    return true;
}

// ---- Painted watermarks ----

int QBaseVEMediaSetting::paintAlignment(int anchor)
{
    // Anchor (row * 16 + column) to the painter's code (horizontal + vertical part).
    static const struct {
        int anchor;
        int code;
    } kTable[] = {{0, 20}, {1, 5}, {2, 36}, {16, 24}, {17, 9}, {18, 40}, {32, 18}, {33, 3}, {34, 34}};
    // An anchor outside the table gives 0; for example, 17 (row 1, column 1) gives 9.
    for (const auto& row : kTable)
        if (row.anchor == anchor)
            return row.code;
    return 0;
}

bool QBaseVEMediaSetting::setTextPainter(QVETextImgDataWatermarkInfo* info, QVEBaseTextPainter& painter, int width,
                                         int height)
{
    if (!info)
        return false;
    // The preview size is set first; the painter's text info is then read, changed and written
    // back whole.
    painter.setPlayPreviewWH(width, height);
    QVEPaintTextInfo paint = painter.getTextInfo();
    const QVETextWatermarkInfo& text = info->m_textInfo;
    paint.m_text = text.m_text;
    paint.m_font.setFamily(text.m_fontFamily);
    // A size of 0 or less keeps the painter's own pixel size.
    if (text.m_fontSize > 0)
        paint.m_font.setPixelSize(text.m_fontSize);
    // Qt's bold and normal weights.
    paint.m_font.setWeight(text.m_bold ? 75 : 50);
    paint.m_font.setItalic(text.m_italic);
    paint.m_font.setUnderline(text.m_underline);
    paint.m_font.setStrikeOut(text.m_strikeOut);
    paint.m_transform.m_opacity = text.m_opacity;
    // The colour sits in the low 24 bits, so 0xFF8000 gives (255, 128, 0); the top byte is
    // ignored.
    paint.m_color = QColor((text.m_textColor >> 16) & 0xFF, (text.m_textColor >> 8) & 0xFF, text.m_textColor & 0xFF);
    paint.m_vertical = info->m_vertical;
    paint.m_transform.m_posX = text.m_posX;
    paint.m_transform.m_posY = text.m_posY;
    paint.m_transform.m_scaleX = text.m_scaleX;
    paint.m_transform.m_scaleY = text.m_scaleY;
    paint.m_transform.m_rotation = text.m_angle;
    paint.m_transform.m_tiled = info->m_tiledInfo.m_tiled;
    paint.m_transform.m_tileSpacing = info->m_tiledInfo.m_spacing;
    paint.m_transform.m_tileOffset = info->m_tiledInfo.m_stagger;
    paint.m_transform.m_align = paintAlignment(text.m_alignment);
    painter.setTextInfo(paint);
    return true;
}

bool QBaseVEMediaSetting::setImagePainter(QVEImageDataWatermarkInfo* info, QVEBaseTextPainter& painter, int width,
                                          int height)
{
    if (!info)
        return false;
    painter.setPlayPreviewWH(width, height);
    QVEImageWatermarkInfo& picture = info->m_imageInfo;
    // The flag is marked before painting, so only the first paint of this picture record passes
    // true to setImageInfo.
    const bool first = !picture.m_sizeInitialised;
    picture.m_sizeInitialised = true;
    QVEPaintImageInfo paint = painter.getImageInfo();
    paint.m_imagePath = picture.m_imagePath;
    paint.m_transform.m_opacity = picture.m_opacity;
    paint.m_transform.m_tiled = info->m_tiledInfo.m_tiled;
    paint.m_transform.m_tileSpacing = info->m_tiledInfo.m_spacing;
    paint.m_transform.m_tileOffset = info->m_tiledInfo.m_stagger;
    paint.m_transform.m_posX = picture.m_posX;
    paint.m_transform.m_posY = picture.m_posY;
    paint.m_transform.m_scaleX = picture.m_scaleX;
    paint.m_transform.m_scaleY = picture.m_scaleY;
    paint.m_flipHorizontal = picture.m_mirrorHorizontal;
    paint.m_flipVertical = picture.m_mirrorVertical;
    paint.m_transform.m_rotation = picture.m_angle;
    paint.m_transform.m_align = paintAlignment(picture.m_alignment);
    painter.setImageInfo(paint, first);
    return true;
}

// ---- Pushes into a player ----

bool QBaseVEMediaSetting::openMediaInit(void* player)
{
    if (!player)
        return false;
    // The program is chosen before anything else is pushed.
    Player_SelectProgram(asPlayer(player), videoMediaInfo(false)->m_programIndex);
    refreshMediaSetting(player);
    return true;
}

bool QBaseVEMediaSetting::refreshMediaSetting(void* player)
{
    if (!player)
        return false;
    QBaseVEMediaInfo* info = videoMediaInfo(false);
    // Nothing has changed since the last push.
    if (m_compSetting && *m_compSetting == *info)
        return true;
    // The layer count is set on every push, before any layer is selected.
    PlayerWatermark_SetCount(asPlayer(player), watermarkAllCount());
    // Each refresher checks its own part against the snapshot, which still holds the previous push
    // until the copy below.
    refreshCorpSetting(player, info);
    refreshEffectSetting(player, info);
    refreshSubtitleSetting(player, info);
    refreshAudioSetting(player, info);
    refreshWatermarkSetting(player, info);
    // Runs last because it copies the speed into the snapshot. The two audio refreshers before it
    // compare speeds to see whether the background rates must change.
    refreshSpeedSetting(player, info);
    // Only here is the whole record copied; refreshCorpSetting and the audio refreshers do not
    // update the snapshot themselves.
    if (!m_compSetting)
        m_compSetting = createCompSetting();
    *m_compSetting = *info;
    return true;
}

bool QBaseVEMediaSetting::refreshCorpSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!info)
        return false;
    const QVECropInfo& crop = info->m_cropInfo;
    if (m_compSetting && m_compSetting->m_cropInfo == crop)
        return true;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    // Flip is on when exactly one side is flipped; both flips together become the half turn that
    // turn() adds.
    PlayerMain_SetFlip(p, crop.m_flipVertical != crop.m_flipHorizontal ? 1 : 0);
    PlayerMain_SetRotation(p, turn(crop) % 360);
    double left = 0, top = 0, width = 1, height = 1;
    // outW and outH stay 0 for a fit mode that calcCropValue does not handle.
    unsigned int outW = 0, outH = 0;
    calcCropValue(*info, left, top, width, height, outW, outH);
    PlayerMain_SetCropRect(p, left, top, width, height);
    PlayerMain_SetCropSize(p, int(outW), int(outH));
    // The aspect mode follows the fit mode; only mode 0 passes the stored aspect value.
    switch (crop.m_fitMode) {
    case 2:
        PlayerMain_SetAspectMode(p, 0, 0);
        break;
    case 1:
        PlayerMain_SetAspectMode(p, 0, -1);
        break;
    case 0:
        PlayerMain_SetAspectMode(p, 1, crop.m_aspectValue);
        break;
    default:
        break;
    }
    Player_EndUpdate(p);
    return true;
}

bool QBaseVEMediaSetting::refreshEffectSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!info)
        return false;
    // The crop counts too, since the effect layer is laid over the cropped picture.
    if (m_compSetting && m_compSetting->m_effectInfo == info->m_effectInfo
        && m_compSetting->m_cropInfo == info->m_cropInfo)
        return true;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    QVBaseEffectParam& colour = info->m_effectInfo.m_colorParam;
    PlayerMain_SetSaturation(p, colour.saturationValue());
    PlayerMain_SetContrast(p, colour.contrastValue());
    PlayerMain_SetHue(p, colour.hueValue());
    // The converted offset is written back into the record, so the snapshot copy holds it too.
    colour.m_lumaOffset = QVEEffectInfo::brightnessConvertToOffsety(unsigned(colour.brightnessValue()));
    PlayerMain_SetBrightness(p, colour.m_lumaOffset);
    // Runs inside the same update pair and before the snapshot's effect is replaced, because the
    // overlay path and filter name are compared with the previous push.
    refreshImageEffectSetting(player, info);
    Player_EndUpdate(p);
    // Without a snapshot, refreshMediaSetting copies the whole record afterwards.
    if (m_compSetting)
        m_compSetting->m_effectInfo = info->m_effectInfo;
    return true;
}

void QBaseVEMediaSetting::refreshImageEffectSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!player || !info)
        return;
    CodecPlayer p = asPlayer(player);
    const QVEBaseFilterEffect& effect = info->m_effectInfo.m_filterEffect;
    const QVEImageWatermarkInfo& picture = effect.m_overlayImage;

    // The layer covers the visible main picture: in the custom-aspect mode, the
    // cropped picture's aspect centred in the preview; else the whole frame.
    double x = 0, y = 0, w = 1, h = 1;
    int visibleW = 0, visibleH = 0;
    // Only fit mode 0 narrows the layer. Example: preview 1280 x 720 and aspect 4 x 3 with a full
    // crop give a = 4000 and b = 3000. Since a / b <= 1280 / 720, vw = 4000 * 720000 / 3000 =
    // 960000, w = 0.75 and x = 0.125.
    if (info->m_cropInfo.m_fitMode == 0) {
        double left = 0, top = 0, cw = 1, ch = 1;
        unsigned int outW = 0, outH = 0;
        calcCropValue(*info, left, top, cw, ch, outW, outH);
        const QSize aspect = getAspectResolution();
        // Scaled by 1000 and rounded, like calcCropValue's mode-0 size.
        const double a = int(aspect.width() * 1000 * cw + 0.5);
        const double b = int(aspect.height() * 1000 * ch + 0.5);
        const double tw = m_previewVideoSize.width() * 1000.0;
        const double th = m_previewVideoSize.height() * 1000.0;
        if (a > 0 && b > 0 && tw > 0 && th > 0) { // else nothing to fit: the whole frame
            double vw = tw, vh = th;
            if (a / b <= tw / th)
                vw = a * th / b;
            else
                vh = b * tw / a;
            w = vw / tw;
            h = vh / th;
            x = (1 - w) * 0.5;
            y = (1 - h) * 0.5;
            // These keep the thousand-fold units; only their ratio is used below.
            visibleW = int(vw);
            visibleH = int(vh);
        }
    }
    const QSize open = getPlayerOpenSize();
    // The helper's results are divided by the open size to become fractions again; when no helper
    // object is made, the fractions stay as computed.
    if (open.width() > 0 && open.height() > 0) { // a picture to lay the layer on
        if (CodecGeometry g = Geometry_Create(open.width(), open.height(), x, y, w, h)) {
            x = double(Geometry_GetValue01(g)) / open.width();
            y = double(Geometry_Map01(g)) / open.height();
            w = double(Geometry_Map02(g)) / open.width();
            h = double(Geometry_Map03(g)) / open.height();
            Geometry_SetValue01(g);
        }
    }

    // The effect layer is selected by its preset index before any watermark call below.
    PlayerWatermark_SelectIndex(p, presetEffectWKIndex());
    if (picture.m_imagePath.isEmpty()) {
        PlayerEffect_SetMode(p, 0);
        PlayerWatermark_SetSourceFile(p, nullptr);
        PlayerWatermark_SetMixMode(p, 0);
        PlayerWatermark_SetLoop(p, 0);
    } else {
        // The file is loaded again only when its path differs from the last push.
        if (!m_compSetting || m_compSetting->m_effectInfo.m_filterEffect.m_overlayImage.m_imagePath != picture.m_imagePath)
            PlayerWatermark_SetSourceFile(p, picture.m_imagePath.toUtf8().constData());
        PlayerWatermark_SetPosition(p, x, y);
        PlayerWatermark_SetSize(p, w, h);
        // The picture cut, centred, to the aspect of the visible area.
        double px = 0, py = 0, pw = 1, ph = 1;
        // Any zero side keeps the whole picture. Example: a 1000 x 1000 picture in the 960000 x
        // 720000 area above gives pp = 9.6e8 > qq = 7.2e8, so ph = 0.75 and py = 0.125, a centred
        // 4 : 3 cut.
        if (picture.m_pictureHeight != 0 && visibleW != 0 && visibleH != 0 && picture.m_pictureWidth != 0) {
            const double pp = double(picture.m_pictureHeight) * visibleW;
            const double qq = double(picture.m_pictureWidth) * visibleH;
            if (pp > qq) {
                ph = qq / pp;
                py = (1 - ph) * 0.5;
            } else {
                pw = pp / qq;
                px = (1 - pw) * 0.5;
            }
        }
        PlayerEffect_SetMode(p, 0);
        PlayerWatermark_SetCropRect(p, px, py, pw, ph);
        PlayerWatermark_SetMixMode(p, 1);
        PlayerWatermark_SetLoop(p, 2);
    }
    // Each crop rectangle is set after its own mode call: the picture cut under mode 0 above, the
    // layer's area under mode 1 here.
    PlayerEffect_SetMode(p, 1);
    PlayerWatermark_SetCropRect(p, x, y, w, h);

    const QVBaseEffectParam& layer = effect.m_layerParam;
    const int brightness = layer.brightnessValue();
    // At a brightness of 100 the stored offset is used; any other value is converted afresh.
    const int offset = brightness == 100 ? layer.m_lumaOffset
                                         : QVEEffectInfo::brightnessConvertToOffsety(unsigned(brightness));
    PlayerEffect_SelectArea(p, kColourArea);
    PlayerWatermark_SetSaturation(p, layer.saturationValue());
    PlayerWatermark_SetContrast(p, layer.contrastValue());
    PlayerWatermark_SetHue(p, layer.hueValue());
    PlayerWatermark_SetBrightness(p, offset);
    PlayerWatermark_SetColorBalance(p, layer.m_colorBalance1, layer.m_colorBalance2);
    // Runs while the snapshot still holds the previous filter name.
    installImageFilter(player, layer);
}

void QBaseVEMediaSetting::installImageFilter(void* player, const QVBaseEffectParam& layer)
{
    RNVFPluginManager* plugins = RNVFPluginManager::GetInstance();
    const QString& name = layer.m_filterName;
    // The held buffer goes back when the filter is cleared, or when its name differs from the last
    // push.
    if (m_paramBuffer
        && (name.isEmpty()
            || (m_compSetting && m_compSetting->m_effectInfo.m_filterEffect.m_layerParam.m_filterName != name)))
        releaseParamBuffer();
    if (name.isEmpty()) {
        PlayerEffect_SelectArea(asPlayer(player), kColourArea);
        // An empty name installs no filter, with no name and no buffer.
        plugins->SetEffectNameParam(kImageFilterModule, PlayerEffect_InstallFilter, player, nullptr, nullptr, 0);
        return;
    }
    const QByteArray utf8 = name.toUtf8();
    void* buffer = nullptr;
    int size = 0;
    // The buffer comes from the plugin manager for this name and strength.
    plugins->GetParamBuffer(utf8.constData(), int(layer.m_filterStrength), &buffer, &size);
    if (!buffer)
        return; // the previous filter stays, with the buffer it was given
    // A new buffer replaces the held one, which would otherwise never go back.
    if (buffer != m_paramBuffer)
        releaseParamBuffer();
    // Held until the filter changes or is cleared, or the setting is destroyed.
    m_paramBuffer = buffer;
    PlayerEffect_SelectArea(asPlayer(player), kColourArea);
    plugins->SetEffectNameParam(kImageFilterModule, PlayerEffect_InstallFilter, player, utf8.constData(),
                                m_paramBuffer, size);
}

bool QBaseVEMediaSetting::refreshSubtitleSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!info)
        return false;
    const QVESubtitleInfo& subtitle = info->m_subtitleInfo;
    if (m_compSetting && m_compSetting->m_subtitleInfo == subtitle)
        return true;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    const int selected = subtitle.m_selectedIndex;
    // An out-of-range selection, including -1, resets all three: stream 0, the external switch
    // off, and no file.
    if (selected < 0 || selected >= subtitle.m_items.size()) {
        PlayerSubtitle_SelectStream(p, 0);
        PlayerSubtitle_SetExternal(p, 0);
        PlayerSubtitle_SetFile(p, nullptr);
    } else {
        const subltItemInfo& item = subtitle.m_items.at(selected);
        // Only one source is set: the external switch wins over a file, and a file over a stream
        // index.
        if (item.m_external)
            PlayerSubtitle_SetExternal(p, 1);
        else if (!item.m_filePath.isEmpty())
            PlayerSubtitle_SetFile(p, item.m_filePath.toUtf8().constData());
        else
            PlayerSubtitle_SelectStream(p, item.m_index);
    }
    // Percent to 0 .. 255: 50 gives 127.
    PlayerSubtitle_SetAlpha(p, subtitle.m_opacity * 255 / 100);
    PlayerSubtitle_SetValue04(p, subtitle.m_textColor);
    PlayerSubtitle_SetFontName(p, subtitle.m_fontName.toUtf8().constData());
    PlayerSubtitle_SetFontSize(p, subtitle.m_fontSize);
    PlayerSubtitle_SetBold(p, subtitle.m_bold);
    PlayerSubtitle_SetItalic(p, subtitle.m_italic);
    PlayerSubtitle_SetUnderline(p, subtitle.m_underline);
    PlayerSubtitle_SetStrikeout(p, subtitle.m_strikeOut);
    // A box of its own colour while it has an opacity, else the plain colour value.
    const bool box = subtitle.m_backOpacity != 0;
    // Example: a back opacity of 50 with colour 0x112233 gives (127 << 24) | 0x112233 =
    // 0x7F112233; the colour's own top byte is dropped.
    const uint32_t colour = box ? (uint32_t(subtitle.m_backOpacity * 255 / 100) << 24) | (subtitle.m_backColor & 0xFFFFFFu)
                                : subtitle.m_color;
    PlayerSubtitle_SetValue07(p, box ? 1 : 0);
    PlayerSubtitle_SetValue06(p, colour);
    PlayerSubtitle_SetValue09(p, double(subtitle.m_offset));
    PlayerSubtitle_SetValue03(p, subtitle.m_alignment);
    PlayerSubtitle_SetValue12(p, subtitle.m_margin1);
    PlayerSubtitle_SetValue13(p, subtitle.m_margin2);
    PlayerSubtitle_SetValue02(p, subtitle.m_subtitleValue);
    Player_EndUpdate(p);
    if (m_compSetting)
        m_compSetting->m_subtitleInfo = subtitle;
    return true;
}

bool QBaseVEMediaSetting::refreshAudioSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!player || !info)
        return false;
    const QVEAudioInfo& audio = info->m_audioInfo;
    if (m_compSetting && m_compSetting->m_audioInfo == audio && m_compSetting->m_speedInfo == info->m_speedInfo
        && m_compSetting->m_audioInfo.m_rate == audio.m_rate)
        return true;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    int stream = 0;
    const int selected = audio.m_selectedIndex;
    // Uses the selected item's stream index when it has one. Otherwise it uses the source's
    // m_audioStreamCount unless that is -1, and failing both, stream 0.
    if (selected >= 0 && selected < audio.m_audioItems.size() && audio.m_audioItems.at(selected).m_index != -1)
        stream = audio.m_audioItems.at(selected).m_index;
    else if (m_srcVideoInfo && m_srcVideoInfo->m_audioStreamCount != -1)
        stream = m_srcVideoInfo->m_audioStreamCount;
    qDebug() << "-auidoIndex--" << stream;
    Player_SelectAudioStream(p, stream);
    Player_SetVolume(p, audio.m_volume);
    PlayerMain_SetDenoise(p, audio.m_denoise != 0 ? 1 : 0, audio.m_denoise);
    PlayerMain_SetAudioValue02(p, audio.m_audioValue2);
    // Background items are pushed inside the same update pair; neither refresher updates the
    // snapshot.
    refreshAudioBgSetting(player, info);
    Player_EndUpdate(p);
    return true;
}

bool QBaseVEMediaSetting::refreshAudioBgSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!player || !info)
        return false;
    QVEAudioInfo& audio = info->m_audioInfo;
    // Skipped only when the background items, the speed and the rate all match the last push.
    if (m_compSetting && m_compSetting->m_audioInfo.m_bgItems == audio.m_bgItems
        && m_compSetting->m_speedInfo == info->m_speedInfo && m_compSetting->m_audioInfo.m_rate == audio.m_rate)
        return true;
    CodecPlayer p = asPlayer(player);
    // A stored speed of 0 plays at normal speed: the rate is not divided by it.
    const int rate = int(unsigned(audio.m_rate) * 100u / unsigned(info->m_speedInfo.effectiveSpeed()));

    // Layer 0 carries no item. Removed items give their layers up; kept items that
    // have one keep it.
    int count = 1;
    // The kept items are copies. The loop below gives the copies their layers, and the copies then
    // replace the record's list.
    QList<audioBgItemInfo> kept;
    for (const audioBgItemInfo& item : qAsConst(audio.m_bgItems)) {
        if (!item.m_removed) {
            kept << item;
            if (item.m_playObject)
                ++count;
        } else if (item.m_playObject) {
            // A removed item's layer is unlinked before the count is set.
            PlayerAudioBg_LinkAfter(p, static_cast<CodecAudioBgObject>(item.m_playObject), nullptr);
        }
    }
    // Sized first for layer 0 plus the layers that kept items already hold.
    PlayerAudioBg_SetCount(p, count);
    for (audioBgItemInfo& item : kept) {
        const bool isNew = !item.m_playObject;
        if (isNew) {
            // Each new item grows the count by one and takes the layer at the old count. With one
            // kept layer, two new items get layers 2 and 3.
            PlayerAudioBg_SetCount(p, count + 1);
            item.m_playObject = PlayerAudioBg_Get(p, count);
            ++count;
            // When no layer comes back, the item keeps a null play object, so the next refresh
            // treats it as new again.
            if (!item.m_playObject)
                continue;
        }
        PlayerAudioBg_Select(p, static_cast<CodecAudioBgObject>(item.m_playObject));
        // The file is set only on a layer's first use; kept layers keep their source.
        if (isNew)
            PlayerAudioBg_SetSourceFile(p, item.m_filePath.toUtf8().constData());
        refreshAudioBgItemSetting(player, &item, rate);
    }
    // Writes back the layers just assigned and drops removed items from the record.
    audio.m_bgItems = kept;
    return true;
}

bool QBaseVEMediaSetting::refreshAudioBgItemSetting(void* player, audioBgItemInfo* item, int rate)
{
    if (!player || !item)
        return false;
    CodecPlayer p = asPlayer(player);
    PlayerAudioBg_SetEnable(p, 1);
    PlayerAudioBg_SetLoop(p, item->m_loop ? 2 : 0);
    // Plays from the item's start time; the end is passed as 0.
    PlayerAudioBg_SetTimeRange(p, item->m_startTime, 0);
    PlayerAudioBg_SetValue02(p, item->m_itemValue);
    PlayerAudioBg_SetDenoise(p, item->m_denoise != 0 ? 1 : 0, item->m_denoise);
    // The speed-adjusted rate times the item's own percent.
    PlayerAudioBg_SetRate(p, int(unsigned(rate) * unsigned(item->m_rate) / 100u));
    PlayerAudioBg_SetVolume(p, item->m_volume);
    return true;
}

bool QBaseVEMediaSetting::refreshSpeedSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!info)
        return false;
    // The selected audio stream counts, as well as speed and rate.
    if (m_compSetting && m_compSetting->m_speedInfo == info->m_speedInfo
        && m_compSetting->m_audioInfo.m_rate == info->m_audioInfo.m_rate
        && m_compSetting->m_audioInfo.m_selectedIndex == info->m_audioInfo.m_selectedIndex)
        return true;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    // A stored 0 is normal speed.
    const int speed = info->m_speedInfo.effectiveSpeed();
    const int result = Player_SetSpeed(p, speed);
    qDebug() << "----nSpeed----" << speed << result;
    // The audio rate is divided by the speed percent: a rate of 100 at speed 50 gives 200.
    PlayerMain_SetRate(p, int(unsigned(info->m_audioInfo.m_rate) * 100u / unsigned(speed)));
    Player_EndUpdate(p);
    // Only the speed is copied here; the rate and the selection reach the snapshot with the
    // whole-record copy.
    if (m_compSetting)
        m_compSetting->m_speedInfo = info->m_speedInfo;
    return true;
}

// ---- Watermark layers ----

bool QBaseVEMediaSetting::refreshWatermarkSetting(void* player, QBaseVEMediaInfo* info)
{
    if (!info)
        return false;
    QVEWatermarkInfo& watermark = info->m_watermarkInfo;
    if (m_compSetting && m_compSetting->m_watermarkInfo == watermark)
        return true;
    // Decided before any layer changes: the plain picture file is reloaded only on the first push
    // or when its path has changed.
    const bool setSource = !m_compSetting
        || m_compSetting->m_watermarkInfo.m_imageWatermark.m_imagePath != watermark.m_imageWatermark.m_imagePath;
    CodecPlayer p = asPlayer(player);
    Player_BeginUpdate(p);
    // The four layers go in a fixed order. The last three compare their parts with the snapshot,
    // which is updated only after all four.
    refreshImageSetting(player, &watermark.m_imageWatermark, setSource);
    refreshTextSetting(player, &watermark.m_textWatermark);
    refreshTextImgDataSetting(player, &watermark.m_textImageWatermark);
    refreshImageImgDataSetting(player, &watermark.m_imageDataWatermark);
    Player_EndUpdate(p);
    if (m_compSetting)
        m_compSetting->m_watermarkInfo = watermark;
    return true;
}

bool QBaseVEMediaSetting::refreshImageSetting(void* player, QVEImageWatermarkInfo* image, bool setSource)
{
    if (!player || !image)
        return false;
    CodecPlayer p = asPlayer(player);
    // Shares the plain-watermark index with the text layer, which refreshTextWatermarkSet selects
    // as well.
    PlayerWatermark_SelectIndex(p, presetWatarmarkIndex());
    // An empty path clears the source and skips alpha, position and size.
    if (image->m_imagePath.isEmpty()) {
        PlayerWatermark_SetSourceFile(p, nullptr);
        return true;
    }
    if (setSource)
        PlayerWatermark_SetSourceFile(p, image->m_imagePath.toUtf8().constData());
    // On first use, the player's default size for the picture is stored in the record. Later
    // pushes keep the record's own size.
    if (!image->m_sizeInitialised) {
        image->m_sizeInitialised = true;
        PlayerWatermark_GetDefaultSize(p, 0, 0, &image->m_width, &image->m_height);
        qDebug() << "imageInit" << image->m_width << image->m_height;
    }
    PlayerWatermark_SetAlpha(p, alpha(image->m_opacity));
    PlayerWatermark_SetPosition(p, image->m_posX, image->m_posY);
    PlayerWatermark_SetSize(p, image->m_width, image->m_height);
    PlayerWatermark_SetAppend(p, 1);
    return true;
}

bool QBaseVEMediaSetting::measureTextBox(void* player, double& width, double& height) const
{
    const double w = m_srcVideoSize.width();
    const double h = m_srcVideoSize.height();
    if (w <= 0 || h <= 0) // no source frame to measure in
        return false;
    double xs[4] = {0, 0, 0, 0};
    double ys[4] = {0, 0, 0, 0};
    // The four corners come back as fractions of the frame; any return other than 1 counts as
    // failure.
    if (PlayerText_GetRect(asPlayer(player), xs, ys) != 1)
        return false;
    // The lengths of the box's edges, so that a turned box keeps its size.
    width = std::hypot(w * (xs[1] - xs[0]), h * (ys[1] - ys[0])) / w;
    // Both results are fractions: the width of the frame's width, the height of its height. A 1920
    // x 1080 source whose first edge runs from (0.5, 0.5) to (0.5, 0.7) gives a width of hypot(0,
    // 216) / 1920 = 0.1125.
    height = std::hypot(w * (xs[2] - xs[0]), h * (ys[2] - ys[0])) / h;
    return true;
}

bool QBaseVEMediaSetting::refreshTextSetting(void* player, QVETextWatermarkInfo* text)
{
    if (!player || !text)
        return false;
    // Skipped when the text layer matches the last push.
    if (m_compSetting && m_compSetting->m_watermarkInfo.m_textWatermark == *text)
        return true;
    // A box of about 0 by 0 has never been measured.
    const bool unmeasured = std::fabs(text->m_boxWidth) < 0.000001 && std::fabs(text->m_boxHeight) < 0.000001;
    if (text->m_sizeStale || unmeasured) {
        double width = 0, height = 0;
        if (!text->m_text.isEmpty()) {
            // A copy is pushed at the origin and measured; the record's own position is pushed
            // afterwards.
            QVETextWatermarkInfo atOrigin = *text;
            atOrigin.m_posX = 0;
            atOrigin.m_posY = 0;
            if (!refreshTextWatermarkSet(player, &atOrigin))
                return false;
            // A failed measurement stores 0 x 0, so the box counts as unmeasured and is measured
            // again next time.
            if (!measureTextBox(player, width, height))
                width = height = 0;
        }
        // Empty text also stores 0 x 0, and clears the stale flag.
        text->m_sizeStale = false;
        text->m_boxWidth = width;
        text->m_boxHeight = height;
    }
    return refreshTextWatermarkSet(player, text);
}

bool QBaseVEMediaSetting::refreshTextWatermarkSet(void* player, QVETextWatermarkInfo* text)
{
    if (!player || !text)
        return false;
    CodecPlayer p = asPlayer(player);
    PlayerWatermark_SelectIndex(p, presetWatarmarkIndex());
    PlayerText_SetText(p, text->m_text.toUtf8().constData());
    PlayerText_SetAlpha(p, alpha(text->m_opacity));
    QString font = text->m_fontFamily;
    // A leading '@' is dropped, so "@Name" is sent as "Name".
    if (font.startsWith(QLatin1Char('@')))
        font.remove(0, 1);
    PlayerText_SetFontName(p, font.toUtf8().constData());
    PlayerText_SetPosition(p, text->m_posX, text->m_posY);
    PlayerText_SetAngle(p, text->m_angle);
    PlayerText_SetScale(p, int(text->m_scaleX), int(text->m_scaleY));
    PlayerText_SetColor(p, text->m_textColor);
    PlayerText_SetSize(p, text->m_fontSize);
    PlayerText_SetBold(p, text->m_bold);
    PlayerText_SetItalic(p, text->m_italic);
    PlayerText_SetUnderline(p, text->m_underline);
    PlayerText_SetStrikeout(p, text->m_strikeOut);
    PlayerText_SetOutlineColor(p, text->m_outlineColor);
    PlayerText_SetOutlineSize(p, double(text->m_outlineSize));
    return true;
}

bool QBaseVEMediaSetting::getTextWatermarkRect(void* player, QVETextWatermarkInfo* text, double& width,
                                               double& height)
{
    if (!text)
        return false;
    // Empty text measures 0 x 0 without touching the player.
    if (text->m_text.isEmpty()) {
        width = 0;
        height = 0;
        return true;
    }
    // Pushes the text at its own position, leaving it on the player's plain-watermark layer.
    if (!refreshTextWatermarkSet(player, text))
        return false;
    // A failed measurement leaves width and height as the caller passed them, and still returns
    // true.
    measureTextBox(player, width, height);
    return true;
}

bool QBaseVEMediaSetting::refreshTextImgDataSetting(void* player, QVETextImgDataWatermarkInfo* info)
{
    if (!player || !info)
        return false;
    if (m_compSetting && m_compSetting->m_watermarkInfo.m_textImageWatermark == *info)
        return true;
    CodecPlayer p = asPlayer(player);
    // The painted text has a preset index of its own.
    PlayerWatermark_SelectIndex(p, presetTextImgWatarmarkIndex());
    if (info->m_textInfo.m_text.isEmpty()) {
        PlayerWatermark_SetSourceStream(p, nullptr);
        return true;
    }
    // A fresh painter on each push, sized to the player's open size.
    QVEBaseTextPainter painter;
    const QSize open = getPlayerOpenSize();
    setTextPainter(info, painter, open.width(), open.height());
    QImage* image = painter.textImage();
    if (!image)
        return false;
    setQImageToPlayer(player, image);
    // The painted image spans the whole frame, so the layer sits at 0,0 with size 1 x 1.
    PlayerWatermark_SetPosition(p, 0, 0);
    PlayerWatermark_SetSize(p, 1, 1);
    PlayerWatermark_SetAppend(p, 1);
    // An alignment moves the text: the record follows where it was painted.
    const QVETransformInfo painted = painter.getTextInfo().m_transform;
    info->m_textInfo.m_posX = painted.m_posX;
    info->m_textInfo.m_posY = painted.m_posY;
    // The painter's relative size becomes the record's box, the same fields refreshTextSetting
    // fills for the plain text.
    info->m_textInfo.m_boxWidth = painted.m_relWidth;
    info->m_textInfo.m_boxHeight = painted.m_relHeight;
    return true;
}

bool QBaseVEMediaSetting::refreshImageImgDataSetting(void* player, QVEImageDataWatermarkInfo* info)
{
    if (!player || !info)
        return false;
    if (m_compSetting && m_compSetting->m_watermarkInfo.m_imageDataWatermark == *info)
        return true;
    CodecPlayer p = asPlayer(player);
    PlayerWatermark_SelectIndex(p, presetImageImgWatarmarkIndex());
    if (info->m_imageInfo.m_imagePath.isEmpty()) {
        PlayerWatermark_SetSourceStream(p, nullptr);
        return true;
    }
    const QSize open = getPlayerOpenSize();
    // Unlike the text layer, this uses the member painter, kept between pushes.
    setImagePainter(info, m_imagePainter, open.width(), open.height());
    QImage* image = m_imagePainter.textImage();
    if (!image)
        return false;
    setQImageToPlayer(player, image);
    PlayerWatermark_SetPosition(p, 0, 0);
    PlayerWatermark_SetSize(p, 1, 1);
    PlayerWatermark_SetAppend(p, 1);
    // The record follows where the painter put the picture: position, relative size and scale.
    const QVETransformInfo painted = m_imagePainter.getImageInfo().m_transform;
    QVEImageWatermarkInfo& picture = info->m_imageInfo;
    picture.m_posX = painted.m_posX;
    picture.m_posY = painted.m_posY;
    picture.m_width = painted.m_relWidth;
    picture.m_height = painted.m_relHeight;
    picture.m_scaleX = painted.m_scaleX;
    picture.m_scaleY = painted.m_scaleY;
    return true;
}

bool QBaseVEMediaSetting::setQImageToPlayer(void* player, QImage* image)
{
    if (!player || !image)
        return false;
    // BGRA bytes in memory: the toolkit's 32-bit ARGB on this little-endian machine.
    const QImage bgra = image->format() == QImage::Format_ARGB32 ? *image
                                                                  : image->convertToFormat(QImage::Format_ARGB32);
    const int width = bgra.width();
    const int height = bgra.height();
    CodecFrame frame = MediaFrame_Create();
    MediaFrame_SetTime(frame, 0);
    MediaFrame_SetSize(frame, width, height);
    MediaFrame_SetPixelFormat(frame, kPixelFormatBgra);
    // The plane points into bgra, which stays alive until this method returns, after both pushes.
    MediaFrame_SetPlane(frame, 0, bgra.constBits(), bgra.bytesPerLine());
    const QCodecTrackRef track = QCodecTrackRef::adopted(Track_Create(kVideoTrack));
    Track_SetCodecTag(track, kRawVideoFrames);
    Track_SetVideoSize(track, width, height);
    Track_SetFormat(track, kPixelFormatBgra);
    Track_PushFrame(track, frame);
    // An empty frame ends the one-frame stream.
    MediaFrame_SetPlane(frame, 0, nullptr, 0);
    Track_PushFrame(track, frame);
    // The frame is released once both pushes are done; the track then becomes the layer's source.
    MediaFrame_Release(frame);
    PlayerWatermark_SetSourceTrack(asPlayer(player), track);
    return true;
}
