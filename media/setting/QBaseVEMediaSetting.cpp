#include "media/setting/QBaseVEMediaSetting.h"

#include "media/analysis/QFormatAnalysisManager.h"
#include "media/records/ExtraDataBytes.h"

#include <QList>

#include <utility>

namespace {

// Without a source the conversion values read as a plain stereo CD-rate source.
constexpr unsigned int kNoSourceChannels = 2;
constexpr unsigned int kNoSourceSampleRate = 44100;
// Closed-caption subtitles ("  CC") are not copied, so they never decide a merge.
constexpr int kClosedCaptionTag = 0x43432020;

bool sameBytes(const unsigned char* a, quint32 aLength, const unsigned char* b, quint32 bLength)
{
    return ExtraDataBytes::equal(a, aLength, b, bLength);
}

QList<const subltItemInfo*> copiedSubtitles(const QBaseVEMediaInfo& info)
{
    QList<const subltItemInfo*> out;
    for (const subltItemInfo& item : info.m_subtitleInfo.m_items)
        if (item.m_inUse && item.m_index != -1 && item.m_codecTag != kClosedCaptionTag)
            out << &item;
    return out;
}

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
    sameAsSource.m_autoFlags = 0xFFFFFFFFu;
    setOutputVideoFormat(sameAsSource);
}

QBaseVEMediaSetting::~QBaseVEMediaSetting()
{
    delete m_mediaInfo;
    delete m_defaultMediaInfo;
    delete m_compSetting;
    delete m_editBackupInfo;
    releaseParamBuffer();
    delete m_srcVideoInfo;
    delete m_outputFormatInfo;
}

bool QBaseVEMediaSetting::getVideoMediaInfo(QBaseVEMediaInfo& info, bool isDefault)
{
    info = *videoMediaInfo(isDefault);
    return true;
}

bool QBaseVEMediaSetting::setVideoMediaInfo(const QBaseVEMediaInfo& info, bool isDefault)
{
    QBaseVEMediaInfo* target = videoMediaInfo(isDefault);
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
    if (!m_srcVideoInfo)
        return false;
    if (m_outputFormatInfo && !m_outputFormatInfo->m_sameFormatAsSource) {
        format = *m_outputFormatInfo;
    } else {
        format = static_cast<const QXBFormatInfo&>(*m_srcVideoInfo);
        format.m_sameParamsAsSource = true;
    }
    return true;
}

quint64 QBaseVEMediaSetting::getOutputFileSize()
{
    if (!m_srcVideoInfo)
        return 0;
    const double seconds = double(m_srcVideoInfo->m_duration) / 1000000.0;
    const double bitsPerSecond = double(getConvertVBitRate()) + double(getConvertABitRate());
    return quint64(seconds * bitsPerSecond * 1.02 * 0.125);
}

bool QBaseVEMediaSetting::openEditMediaInfo()
{
    if (!m_editBackupInfo)
        m_editBackupInfo = new QBaseVEMediaInfo;
    *m_editBackupInfo = *videoMediaInfo(false);
    resetCompSetting();
    resetAudioBgPlayObject();
    return true;
}

bool QBaseVEMediaSetting::cancelEditMediaInfo()
{
    if (!m_editBackupInfo)
        return false;
    setVideoMediaInfo(*m_editBackupInfo, false);
    delete m_editBackupInfo;
    m_editBackupInfo = nullptr;
    resetCompSetting();
    resetAudioBgPlayObject();
    return true;
}

bool QBaseVEMediaSetting::namesSubtitleFile(const QBaseVEMediaInfo& info, bool hasVideo)
{
    if (!hasVideo)
        return false;
    const QVESubtitleInfo& subtitles = info.m_subtitleInfo;
    const int selected = subtitles.m_selectedIndex;
    if (selected < 0 || selected >= subtitles.m_items.size())
        return false;
    const subltItemInfo& item = subtitles.m_items.at(selected);
    return !item.m_external && item.m_index == -1 && !item.m_filePath.isEmpty();
}

bool QBaseVEMediaSetting::mergeLosslessCompare(QBaseVEMediaSetting& other)
{
    QBaseVEMediaInfo otherInfo;
    QXBSrcVideoInfo otherSource;
    if (!other.getVideoMediaInfo(otherInfo, false) || !other.getSourceVideoFormat(otherSource))
        return false;
    if (!m_srcVideoInfo)
        return false;
    const QBaseVEMediaInfo& info = *videoMediaInfo(false);
    const QXBSrcVideoInfo& source = *m_srcVideoInfo;

    if (namesSubtitleFile(info, source.m_hasVideo) || namesSubtitleFile(otherInfo, otherSource.m_hasVideo))
        return false;
    if (source.m_hasAudio != otherSource.m_hasAudio || source.m_hasVideo != otherSource.m_hasVideo)
        return false;

    if (source.m_hasVideo) {
        if (source.m_streamValue2 != otherSource.m_streamValue2 || source.m_streamValue1 != otherSource.m_streamValue1
            || source.m_formatName != otherSource.m_formatName
            || !sameBytes(source.m_extradata, source.m_extradataSize, otherSource.m_extradata,
                          otherSource.m_extradataSize))
            return false;
        const QList<const subltItemInfo*> mine = copiedSubtitles(info);
        const QList<const subltItemInfo*> theirs = copiedSubtitles(otherInfo);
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
    if (m_srcVideoInfo)
        size = QSize(int(m_srcVideoInfo->m_width), int(m_srcVideoInfo->m_height));
    const QXBFormatInfo* format = m_outputFormatInfo;
    if (format && !format->m_sameFormatAsSource && format->m_width != 0 && format->m_height != 0
        && !(format->m_sameParamsAsSource && (format->m_autoFlags & QXBFormatInfo::AutoVideoSize)))
        size = QSize(int(format->m_width), int(format->m_height));
    return size;
}

QSize QBaseVEMediaSetting::getVideoCropSize()
{
    const QVECropInfo& crop = videoMediaInfo(false)->m_cropInfo;
    return QSize(int(m_srcVideoSize.width() * crop.m_cropWidth + 0.5),
                 int(m_srcVideoSize.height() * crop.m_cropHeight + 0.5));
}

QSize QBaseVEMediaSetting::getAspectResolution()
{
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
    size = m_srcVideoSize;
    return size;
}

bool QBaseVEMediaSetting::followsSource(quint32 bit) const
{
    const QXBFormatInfo* format = m_outputFormatInfo;
    return !format || format->m_sameFormatAsSource || (format->m_sameParamsAsSource && (format->m_autoFlags & bit));
}

QString QBaseVEMediaSetting::getOutputFileFormat()
{
    if (!m_outputFormatInfo)
        return QString();
    if (m_outputFormatInfo->m_sameFormatAsSource)
        return m_srcVideoInfo ? m_srcVideoInfo->m_formatName : QString();
    return QFormatAnalysisManager().getFileFormatForName(m_outputFormatInfo->m_formatName);
}

int QBaseVEMediaSetting::getConvertVideoEncID()
{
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
    if (!format || format->m_sameFormatAsSource || format->m_sameParamsAsSource)
        return 0;
    return format->m_quality;
}

void QBaseVEMediaSetting::getVideoFramRate(unsigned int& num, unsigned int& den)
{
    if (followsSource(QXBFormatInfo::AutoFrameRate)) {
        num = m_srcVideoInfo ? m_srcVideoInfo->m_frameRateNum : 0;
        den = m_srcVideoInfo ? m_srcVideoInfo->m_frameRateDen : 1;
    } else {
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
    if (m_outputFormatInfo->m_sameFormatAsSource && m_srcVideoInfo)
        return m_srcVideoInfo->m_suffix;
    return m_outputFormatInfo->m_suffix;
}

int QBaseVEMediaSetting::getConvertAudioEncID()
{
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
    if ((!format || format->m_sameFormatAsSource) && m_srcVideoInfo)
        sourceDepth = m_srcVideoInfo->m_bitDepth;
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
    m_srcVideoSize = size;
}

void QBaseVEMediaSetting::setSrcAspectSize(QSize size)
{
    m_srcAspectSize = size;
}

QBaseVEMediaInfo* QBaseVEMediaSetting::videoMediaInfo(bool isDefault)
{
    QBaseVEMediaInfo*& record = isDefault ? m_defaultMediaInfo : m_mediaInfo;
    if (!record)
        record = new QBaseVEMediaInfo;
    return record;
}

void QBaseVEMediaSetting::resetCompSetting()
{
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
    m_paramBuffer = nullptr;
}

int QBaseVEMediaSetting::watermarkAllCount() const
{
    return qMax(presetWatarmarkIndex(), presetEffectWKIndex()) + 1;
}

void QBaseVEMediaSetting::calcCropValue(const QBaseVEMediaInfo& info, double& left, double& top, double& width,
                                        double& height, unsigned int& outW, unsigned int& outH)
{
    const QVECropInfo& crop = info.m_cropInfo;
    left = crop.m_cropLeft;
    top = crop.m_cropTop;
    width = crop.m_cropWidth;
    height = crop.m_cropHeight;
    const QSize aspect = getAspectResolution();
    const double aw = aspect.width();
    const double ah = aspect.height();

    switch (crop.m_fitMode) {
    case 2: {
        const int turn = (crop.m_flipVertical ? 540 : 360) + crop.m_rotation % 360;
        double tw = m_previewVideoSize.width();
        double th = m_previewVideoSize.height();
        if ((turn % 360) % 180 != 0)
            std::swap(tw, th);
        const double cw = width * aw;
        const double ch = height * ah;
        // Without a frame or an aspect to fit there is nothing to narrow; dividing by
        // it would only hand the player a crop of NaNs.
        if (tw > 0 && th > 0 && cw > 0 && ch > 0) {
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
        outW = static_cast<unsigned int>(int(tw));
        outH = static_cast<unsigned int>(int(th));
        break;
    }
    case 1:
        outW = static_cast<unsigned int>(m_previewVideoSize.width());
        outH = static_cast<unsigned int>(m_previewVideoSize.height());
        break;
    case 0:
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
    return d > -0.000001 && d < 0.000001;
}

bool QBaseVEMediaSetting::corpCorrectVideo(double& x, double& y, double& w, double& h, int a, int b, int c, int d)
{
    if (a == 0 || b == 0 || c == 0 || d == 0)
        return false;
    const qint64 p = qint64(c) * b;
    const qint64 q = qint64(d) * a;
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
