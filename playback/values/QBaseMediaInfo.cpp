/*
 * Implements the value's copying and its per-kind record slots through three helpers shared by
 * every record kind. Assignment copies the scalar fields, byte arrays, effect maps and codec
 * references, and merges each record slot with copyRecord. Setters write the chosen slot; getters
 * read it, and a default getter first makes the default from the current record when none exists
 * yet. transferDefaultValue reuses copyRecord to turn current records into defaults.
 */
#include "playback/values/QBaseMediaInfo.h"

namespace {

// Known by name from the start, for code that looks the type up before making a value.
const int kMetaTypeId = qRegisterMetaType<QBaseMediaInfo>("QBaseMediaInfo");

// The source's record, when it has one, is copied into the target's (made when missing); a
// record the source lacks leaves the target's as it was.
template <class T>
void copyRecord(std::unique_ptr<T>& target, const std::unique_ptr<T>& source)
{
    if (!source)
        return;
    if (!target)
        target = std::make_unique<T>(*source);
    else
        *target = *source;
}

// Always true; an existing slot has its contents replaced in place, a missing one is allocated.
template <class T>
bool setRecord(std::unique_ptr<T>& current, std::unique_ptr<T>& byDefault, const T& record, bool isDefault)
{
    std::unique_ptr<T>& slot = isDefault ? byDefault : current;
    if (!slot)
        slot = std::make_unique<T>(record);
    else
        *slot = record;
    return true;
}

// Not const on byDefault because reading a default may create it.
template <class T>
bool getRecord(const std::unique_ptr<T>& current, std::unique_ptr<T>& byDefault, T& record, bool isDefault)
{
    if (!isDefault) {
        if (!current)
            return false;
        record = *current;
        return true;
    }
    // A default never set becomes a copy of the current record and stays a snapshot: later changes
    // to the current record do not reach it. Without either record the call gives false.
    if (!byDefault) {
        if (!current)
            return false;
        byDefault = std::make_unique<T>(*current);
    }
    record = *byDefault;
    return true;
}

} // namespace

QBaseMediaInfo::QBaseMediaInfo() = default;
QBaseMediaInfo::~QBaseMediaInfo() = default;

// Starts from empty slots, so the merging assignment gives exactly the source's records.
QBaseMediaInfo::QBaseMediaInfo(const QBaseMediaInfo& other)
{
    *this = other;
}

QBaseMediaInfo& QBaseMediaInfo::operator=(const QBaseMediaInfo& other)
{
    // Self-assignment would otherwise copy each record onto itself.
    if (this == &other)
        return *this;
    mMediaType = other.mMediaType;
    mThirdEffectType = other.mThirdEffectType;
    mAreaEffectType = other.mAreaEffectType;
    mBWatermarkEnable = other.mBWatermarkEnable;
    mBAudioBgEnable = other.mBAudioBgEnable;
    bOutAddFile = other.bOutAddFile;
    mBTextKeyframing = other.mBTextKeyframing;
    mBTextMotion = other.mBTextMotion;
    mFilePath = other.mFilePath;
    mText = other.mText;
    // An empty source buffer gives a null array rather than a copy of the empty one.
    mMediaData = other.mMediaData.isEmpty() ? QByteArray() : other.mMediaData;
    // A slot the other value lacks keeps this value's record, so assigning onto a value that
    // already has records need not yield an exact copy.
    copyRecord(m_image, other.m_image);
    copyRecord(m_imageDefault, other.m_imageDefault);
    copyRecord(m_audio, other.m_audio);
    copyRecord(m_audioDefault, other.m_audioDefault);
    copyRecord(m_text, other.m_text);
    copyRecord(m_textDefault, other.m_textDefault);
    copyRecord(m_mainPlay, other.m_mainPlay);
    copyRecord(m_mainPlayDefault, other.m_mainPlayDefault);
    copyRecord(m_motion, other.m_motion);
    copyRecord(m_motionDefault, other.m_motionDefault);
    mImageObject = other.mImageObject;
    mAudioObject = other.mAudioObject;
    mThirdEffectName = other.mThirdEffectName;
    mThirdEffectParams = other.mThirdEffectParams;
    mMotionEffectName = other.mMotionEffectName;
    mMotionEffectParams = other.mMotionEffectParams;
    return *this;
}

bool QBaseMediaInfo::setImageWatermarkInfo(const QImageWatermarkInfo& record, bool isDefault)
{
    return setRecord(m_image, m_imageDefault, record, isDefault);
}

bool QBaseMediaInfo::setAudioBgInfo(const QAudioBackgroundInfo& record, bool isDefault)
{
    return setRecord(m_audio, m_audioDefault, record, isDefault);
}

bool QBaseMediaInfo::setTextWatermarkInfo(const QTextWatermarkInfo& record, bool isDefault)
{
    return setRecord(m_text, m_textDefault, record, isDefault);
}

bool QBaseMediaInfo::setMainFilePlayInfo(const QMainFilePlayInfo& record, bool isDefault)
{
    return setRecord(m_mainPlay, m_mainPlayDefault, record, isDefault);
}

bool QBaseMediaInfo::setMotionInfo(const WM_MN::WMMotionVariable& record, bool isDefault)
{
    return setRecord(m_motion, m_motionDefault, record, isDefault);
}

bool QBaseMediaInfo::getImageWatermarkInfo(QImageWatermarkInfo& record, bool isDefault)
{
    return getRecord(m_image, m_imageDefault, record, isDefault);
}

bool QBaseMediaInfo::getAudioBgInfo(QAudioBackgroundInfo& record, bool isDefault)
{
    return getRecord(m_audio, m_audioDefault, record, isDefault);
}

bool QBaseMediaInfo::getTextWatermarkInfo(QTextWatermarkInfo& record, bool isDefault)
{
    return getRecord(m_text, m_textDefault, record, isDefault);
}

bool QBaseMediaInfo::getMainFilePlayInfo(QMainFilePlayInfo& record, bool isDefault)
{
    return getRecord(m_mainPlay, m_mainPlayDefault, record, isDefault);
}

bool QBaseMediaInfo::getMotionInfo(WM_MN::WMMotionVariable& record, bool isDefault)
{
    return getRecord(m_motion, m_motionDefault, record, isDefault);
}

void QBaseMediaInfo::transferDefaultValue()
{
    // A missing current record leaves its default as it was; the motion slots are not transferred.
    copyRecord(m_imageDefault, m_image);
    copyRecord(m_audioDefault, m_audio);
    copyRecord(m_textDefault, m_text);
    copyRecord(m_mainPlayDefault, m_mainPlay);
}
