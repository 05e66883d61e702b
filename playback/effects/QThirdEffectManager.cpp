/*
 * Holds the engine-driven effects of one block, one object per kind, made on first request only
 * while the flags include that kind, and deleted together in the destructor. InitForMediaInfo
 * creates each flagged kind's engine from the block's media info. Parameter calls route by the
 * kind in an id's upper bits to one effect, and by the low byte to a parameter index. The text
 * refresh feeds a record's layout into the head/tail or sub engine and takes back ASS text. The
 * image refresh runs the vector shape and then the text background, each replacing the record's
 * picture stream.
 */
#include "playback/effects/QThirdEffectManager.h"

#include "effects/subtitle/ISubEff.h"
#include "effects/subtitle/ITextBackgoundEff.h"
#include "effects/subtitle/IVectorgraphEff.h"
#include "playback/effects/QHeadTailEffectInfo.h"
#include "playback/effects/QSubEffectInfo.h"
#include "playback/effects/QTextBgEffectInfo.h"
#include "playback/effects/QVectorGraphEffectInfo.h"
#include "playback/effects/QWatermarkMotionEffect.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/effects/QBaseMediaSettings.h"

#include <QMutexLocker>

namespace {

// Returns null while the flags lack the kind, even if an object was made earlier under other
// flags; otherwise it makes the object once and returns it every time after.
template <class T>
T* made(T*& slot, MEDIA::effectDataTypes flags, MEDIA::effectDataType kind)
{
    if (!flags.testFlag(kind))
        return nullptr;
    if (!slot)
        slot = new T(kind);
    return slot;
}

// The record's stream becomes a copy of the picture bytes, or none.
void replaceStream(QImageWatermarkInfo& record, const unsigned char* data, int length)
{
    record.sourceStream.clear();
    if (data && length > 0)
        record.sourceStream = QCodecStreamRef::adopted(Stream_CreateMemory(data, length, 1));
}

} // namespace

QThirdEffectManager::~QThirdEffectManager()
{
    delete m_sub;
    delete m_headTail;
    delete m_vector;
    delete m_motion;
    delete m_textBg;
}

QSubEffectInfo* QThirdEffectManager::subEffect() { return made(m_sub, m_flags, MEDIA::SubEffect); }
QHeadTailEffectInfo* QThirdEffectManager::headTailEffect() { return made(m_headTail, m_flags, MEDIA::HeadTailEffect); }
QVectorGraphEffectInfo* QThirdEffectManager::vectorgEffInfo() { return made(m_vector, m_flags, MEDIA::VectorGraph); }
QWatermarkMotionEffect* QThirdEffectManager::motionEffInfo() { return made(m_motion, m_flags, MEDIA::WatermarkMotion); }
QTextBgEffectInfo* QThirdEffectManager::textBgEffInfo() { return made(m_textBg, m_flags, MEDIA::TextBackground); }

QBaseThirdEffect* QThirdEffectManager::getEffect(MEDIA::effectDataTypes kinds)
{
    // The first kind named decides; a later one is never tried in its place.
    if (kinds.testFlag(MEDIA::SubEffect))
        return subEffect();
    if (kinds.testFlag(MEDIA::HeadTailEffect))
        return headTailEffect();
    if (kinds.testFlag(MEDIA::VectorGraph))
        return vectorgEffInfo();
    if (kinds.testFlag(MEDIA::WatermarkMotion))
        return motionEffInfo();
    if (kinds.testFlag(MEDIA::TextBackground))
        return textBgEffInfo();
    return nullptr;
}

void QThirdEffectManager::InitForMediaInfo(QBaseMediaInfo& value)
{
    // A force of 8 is non-zero, so sub and head/tail effects apply their parameters even from an
    // empty map. Only the motion effect takes the motion name and parameters.
    if (QSubEffectInfo* sub = subEffect())
        sub->creatObject(value.mThirdEffectName, value.mThirdEffectParams, 8);
    if (QHeadTailEffectInfo* headTail = headTailEffect())
        headTail->creatObject(value.mThirdEffectName, value.mThirdEffectParams, 8);
    if (QVectorGraphEffectInfo* vector = vectorgEffInfo())
        vector->creatObject(value.mThirdEffectName, value.mThirdEffectParams);
    if (QWatermarkMotionEffect* motion = motionEffInfo())
        motion->creatObject(value.mMotionEffectName, value.mMotionEffectParams);
    if (QTextBgEffectInfo* background = textBgEffInfo())
        background->creatObject(value.mThirdEffectName, value.mThirdEffectParams);
}

bool QThirdEffectManager::paramControlList(QList<MEDIA::paramControl>& list)
{
    list.clear();
    // Each flagged effect appends its own entries in this fixed order after the list is cleared,
    // so entry order follows kind order.
    const MEDIA::effectDataType order[] = {MEDIA::SubEffect, MEDIA::HeadTailEffect, MEDIA::VectorGraph,
                                           MEDIA::WatermarkMotion, MEDIA::TextBackground};
    for (MEDIA::effectDataType kind : order) {
        if (QBaseThirdEffect* effect = m_flags.testFlag(kind) ? getEffect(kind) : nullptr)
            effect->paramControlList(list);
    }
    return true;
}

bool QThirdEffectManager::getParamValue(int id, MEDIA::valueData& value)
{
    // Id 0x1005 gives kind 0x10 (head/tail) and parameter index 5; an index above 255 cannot be
    // expressed.
    QBaseThirdEffect* effect = getEffect(MEDIA::effectDataTypes(id >> 8));
    return effect && effect->getParamValue(id & 0xFF, value);
}

bool QThirdEffectManager::setParamValue(int id, MEDIA::valueData& value)
{
    QBaseThirdEffect* effect = getEffect(MEDIA::effectDataTypes(id >> 8));
    if (!effect)
        return false;
    // Only the engine call is locked; the lookup above may create the effect unlocked. A null
    // mutex makes QMutexLocker do nothing.
    QMutexLocker lock(m_mutex);
    return effect->setParamValue(id & 0xFF, value);
}

QString QThirdEffectManager::getEffectName()
{
    // With several flags set, the name comes from the first kind in getEffect's order.
    QBaseThirdEffect* effect = getEffect(m_flags);
    return effect ? effect->effectName() : QString();
}

bool QThirdEffectManager::getTextAlignmentEnable()
{
    bool enable = true;
    // True when neither engine exists; a head/tail engine's value replaces a sub engine's.
    if (QSubEffectInfo* sub = subEffect(); sub && sub->engineObject())
        enable = sub->engineObject()->GetAlignmentEnable();
    if (QHeadTailEffectInfo* headTail = headTailEffect(); headTail && headTail->engineObject())
        enable = headTail->engineObject()->GetAlignmentEnable();
    return enable;
}

bool QThirdEffectManager::refreshEffectTextInfo(QTextWatermarkInfo& record)
{
    // A head/tail flag picks the head/tail effect even when the sub flag is also set.
    QSubEffectInfo* effect = m_flags.testFlag(MEDIA::HeadTailEffect) ? headTailEffect() : subEffect();
    ISubEff* engine = effect ? effect->engineObject() : nullptr;
    if (!engine)
        return false;
    const bool headTail = effect == m_headTail;
    // The engine works at 384x288 times the scale: a scale of 2 gives 768x576.
    const quint32 k = quint32(QBaseMediaSettings::getWkTextResScale());
    engine->SetResXY(384 * k, 288 * k);
    engine->SetPosition(record.xpos, record.ypos);
    engine->SetFontSize(record.text_size);
    engine->SetScale(quint32(record.scale_x), quint32(record.scale_y));
    engine->SetSpace(record.spacing_h, record.spacing_v);
    engine->SetColor(quint32(record.text_color), quint32(record.text_color), quint32(record.outline_color),
                     quint32(record.shadow_color));
    engine->SetAngle(record.text_angle);
    engine->SetTextRectWH(record.boxWidth, record.boxHeight);
    // blockLength is in microseconds, and integer division truncates to milliseconds: 2500999
    // becomes 2500.
    const quint64 lengthMs = quint64(record.blockLength / 1000);
    engine->SetDuration(lengthMs);
    engine->SetCanvasWH(quint32(record.projectWidth), quint32(record.projectHeight));
    engine->SetOutlineSize(record.outline_size);
    engine->SetFrameRate(record.frameRateNum, record.frameRateDen);
    // Only sub effects get a motion window covering the whole block; head/tail engines keep their
    // own timing.
    if (!headTail)
        engine->SetMotionTime(0, lengthMs);
    // Types 35 and 36 map to alignments 9 and 11; any other type maps to 10.
    engine->SetAlignment(record.asstype == 35 ? 9 : record.asstype == 36 ? 11 : 10);
    const char* ass = engine->ProcessString(record.text.constData());
    // The engine's time is in milliseconds, while displayOffset is kept in microseconds.
    record.displayOffset = qint64(engine->GetProperTime()) * 1000;
    // A null result keeps the original text, but asstype still becomes 1.
    if (ass)
        record.text = QByteArray(ass);
    record.asstype = 1;
    return true;
}

bool QThirdEffectManager::refreshEffectImageInfo(QImageWatermarkInfo& record)
{
    QVectorGraphEffectInfo* vector = vectorgEffInfo();
    const double W = record.sourceWidth;
    const double H = record.sourceHeight;
    // A zero source size returns before any engine runs, which avoids the divisions below.
    if (W == 0 || H == 0)
        return false;
    bool result = false;
    if (IVectorgraphEff* shape = vector ? vector->engineObject() : nullptr) {
        // The shape engine works in pixels: xpos 0.25 on a source width of 1920 goes in as 480,
        // and results come back as fractions of the source size.
        shape->setImageGeometry(record.xpos * W, record.ypos * H, record.width * W, record.height * H);
        const unsigned char* data = shape->ProcessImage();
        const int length = shape->ImageDataLength();
        double x = 0, y = 0, w = 0, h = 0;
        shape->getImageGeometry(x, y, w, h);
        record.xpos = x / W;
        record.ypos = y / H;
        record.width = w / W;
        record.height = h / H;
        replaceStream(record, data, length);
        result = true;
    }
    QTextBgEffectInfo* background = textBgEffInfo();
    // The background runs after the shape, on the geometry the shape just produced, in fractions;
    // if both run, its stream replaces the shape's.
    if (ITextBackgoundEff* bg = background ? background->engineObject() : nullptr) {
        bg->setResolution(unsigned(W), unsigned(H));
        bg->setScale(record.scale_x / 100.0, record.scale_y / 100.0);
        bg->setImageGeometry(record.xpos, record.ypos, record.width, record.height);
        const unsigned char* data = bg->ProcessImage();
        const int length = bg->ImageDataLength();
        bg->getImageGeometry(record.xpos, record.ypos, record.width, record.height);
        replaceStream(record, data, length);
        result = true;
    }
    // True if either engine ran.
    return result;
}

// Audio records get no engine effect, and this always reports false.
bool QThirdEffectManager::refreshEffectAudioInfo(QAudioBackgroundInfo&) { return false; }
