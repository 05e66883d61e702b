#pragma once

#include "playback/values/effectDataType.h"
#include "playback/values/paramControl.h"

#include <QList>
#include <QString>

class QAudioBackgroundInfo;
class QBaseMediaInfo;
class QBaseThirdEffect;
class QHeadTailEffectInfo;
class QImageWatermarkInfo;
class QMutex;
class QSubEffectInfo;
class QTextBgEffectInfo;
class QTextWatermarkInfo;
class QVectorGraphEffectInfo;
class QWatermarkMotionEffect;

// The effects of one block that the effect engines compute, one object per kind the flags
// name, each made on first use. A parameter id is the kind shifted left by 8, ORed with the
// parameter's index; ids naming several kinds go to the first of sub, head/tail, vector,
// motion, background.
class QThirdEffectManager
{
public:
    QThirdEffectManager() = default;
    virtual ~QThirdEffectManager();
    QThirdEffectManager(const QThirdEffectManager&) = delete;
    QThirdEffectManager& operator=(const QThirdEffectManager&) = delete;

    void setEffectFlags(MEDIA::effectDataTypes flags) { m_flags = flags; }
    MEDIA::effectDataTypes getEffectFlags() const { return m_flags; }

    QSubEffectInfo* subEffect();
    QHeadTailEffectInfo* headTailEffect();
    QVectorGraphEffectInfo* vectorgEffInfo();
    QWatermarkMotionEffect* motionEffInfo();
    QTextBgEffectInfo* textBgEffInfo();
    QBaseThirdEffect* getEffect(MEDIA::effectDataTypes kinds);

    void InitForMediaInfo(QBaseMediaInfo& value);
    bool paramControlList(QList<MEDIA::paramControl>& list);
    bool getParamValue(int id, MEDIA::valueData& value);
    // Runs under the motion mutex: the layer-frame callback drives the same engine objects.
    bool setParamValue(int id, MEDIA::valueData& value);
    QString getEffectName();

    bool getIsRefresh() const { return m_refresh; }
    void setIsRefresh(bool refresh) { m_refresh = refresh; }
    void setMotionMutex(QMutex* mutex) { m_mutex = mutex; }
    QMutex* motionMutex() const { return m_mutex; }
    bool getTextAlignmentEnable();

    // Turns the record's plain text into the effect's ASS text; false without a text effect.
    bool refreshEffectTextInfo(QTextWatermarkInfo& record);
    // Draws the shape and the text background into the record's source stream.
    bool refreshEffectImageInfo(QImageWatermarkInfo& record);
    bool refreshEffectAudioInfo(QAudioBackgroundInfo& record);

private:
    MEDIA::effectDataTypes m_flags;
    QSubEffectInfo* m_sub = nullptr;
    QHeadTailEffectInfo* m_headTail = nullptr;
    QVectorGraphEffectInfo* m_vector = nullptr;
    QWatermarkMotionEffect* m_motion = nullptr;
    QTextBgEffectInfo* m_textBg = nullptr;
    bool m_refresh = false;
    QMutex* m_mutex = nullptr;
};
