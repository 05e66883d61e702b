/*
 * Holds one picture overlay record: its adjustments, placement, mask and source, with the source
 * stream, mask stream and player kept as codec handles. Construction and reset fill in the
 * defaults. Copying duplicates the values and passes each handle through the QCodec*Ref assign
 * helpers. Destruction or reset lets the handles go.
 */
#include "media/convert/QImageWatermarkSettings.h"

#include "media/codec/QCodecRef.h"

namespace RN_MEDIA_COM {

// The handles are set to null before reset runs, because reset ends by releasing them through the
// assign helpers.
QImageWatermarkSettings::QImageWatermarkSettings()
    : QSubMediaSetting(ImageWatermark)
    , m_sourceStream(nullptr)
    , m_sourcePlayer(nullptr)
    , m_maskStream(nullptr)
{
    reset();
}

// The kind is taken from the copied record, and the handles start null so that operator= can
// replace them.
QImageWatermarkSettings::QImageWatermarkSettings(const QImageWatermarkSettings& other)
    : QSubMediaSetting(other.m_kind)
    , m_sourceStream(nullptr)
    , m_sourcePlayer(nullptr)
    , m_maskStream(nullptr)
{
    *this = other;
}

QImageWatermarkSettings& QImageWatermarkSettings::operator=(const QImageWatermarkSettings& other)
{
    if (this == &other)
        return *this;
    // The base part is copied first, then every field of this kind.
    QSubMediaSetting::operator=(other);
    m_sourcePath = other.m_sourcePath;
    m_maskPath = other.m_maskPath;
    m_alpha = other.m_alpha;
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_mixMode = other.m_mixMode;
    m_bilateralRadius = other.m_bilateralRadius;
    m_bilateralBlur = other.m_bilateralBlur;
    m_blurVariance = other.m_blurVariance;
    m_sharpen = other.m_sharpen;
    m_value01 = other.m_value01;
    m_saturation = other.m_saturation;
    m_contrast = other.m_contrast;
    m_hue = other.m_hue;
    m_brightness = other.m_brightness;
    m_balance1 = other.m_balance1;
    m_balance2 = other.m_balance2;
    m_loop = other.m_loop;
    m_append = other.m_append;
    m_mirror = other.m_mirror;
    m_VFlip = other.m_VFlip;
    m_useAlign = other.m_useAlign;
    m_angle = other.m_angle;
    m_posX = other.m_posX;
    m_posY = other.m_posY;
    m_sizeW = other.m_sizeW;
    m_sizeH = other.m_sizeH;
    m_align = other.m_align;
    m_marginH = other.m_marginH;
    m_marginV = other.m_marginV;
    m_maxWidth = other.m_maxWidth;
    m_maxHeight = other.m_maxHeight;
    m_maskMaxWidth = other.m_maskMaxWidth;
    m_maskMaxHeight = other.m_maskMaxHeight;
    m_maskSmall = other.m_maskSmall;
    m_cropRect = other.m_cropRect;
    // The handles go through the assign helpers rather than a plain pointer copy, so each record
    // keeps its own hold on the same stream or player.
    QCodecStreamRef::assign(m_sourceStream, other.m_sourceStream);
    QCodecPlayerRef::assign(m_sourcePlayer, other.m_sourcePlayer);
    QCodecStreamRef::assign(m_maskStream, other.m_maskStream);
    return *this;
}

QImageWatermarkSettings::~QImageWatermarkSettings()
{
    releaseHandles();
}

void QImageWatermarkSettings::releaseHandles()
{
    QCodecStreamRef::assign(m_sourceStream, nullptr);
    QCodecPlayerRef::assign(m_sourcePlayer, nullptr);
    QCodecStreamRef::assign(m_maskStream, nullptr);
}

// Returns the record to its defaults. With the paths cleared and the handles released,
// refreshMediaConfig would give the item no source and no mask.
void QImageWatermarkSettings::reset()
{
    m_sourcePath.clear();
    m_maskPath.clear();
    m_alpha = 255;
    m_scaleX = 100.0;
    m_scaleY = 100.0;
    m_mixMode = 0;
    m_bilateralRadius = 0;
    m_bilateralBlur = 0;
    m_blurVariance = 0;
    m_sharpen = 0;
    m_value01 = 100;
    m_saturation = 100;
    m_contrast = 100;
    m_hue = 0;
    m_brightness = 0;
    m_balance1 = 0;
    m_balance2 = 0;
    m_loop = false;
    m_append = true;
    m_mirror = false;
    m_VFlip = false;
    m_useAlign = false;
    m_angle = 0;
    m_posX = 0;
    m_posY = 0;
    m_sizeW = 0;
    m_sizeH = 0;
    m_align = 17;
    m_marginH = 0;
    m_marginV = 0;
    m_maxWidth = 0;
    m_maxHeight = 0;
    m_maskMaxWidth = 0;
    m_maskMaxHeight = 0;
    m_maskSmall = false;
    m_cropRect = QRelativeRect();
    // Released last, after the paths are cleared, so the record keeps no source of any kind.
    releaseHandles();
}

} // namespace RN_MEDIA_COM
