#pragma once

#include "playback/effects/KeyframingVariable.h"
#include "playback/effects/QBaseExtendMediaSetting.h"

#include "effects/motion/WMMediaParam.h"
#include "effects/motion/WMMotionChangeParam.h"

#include <QVector>

class QMutex;

// A block's keyframes applied to one frame: the first keyframe's values hold before it, the
// last one's after it, and between two keyframes every value moves linearly, snapping to
// either end within one frame of it. Keyframe times count from the block's media origin,
// its play start less its trim start.
class QKeyframingMotions : public QBaseExtendMediaSetting
{
public:
    QKeyframingMotions(int mediaType, QMutex* mutex);

    // Under the mutex: the layer callback reads the keyframes.
    void setKeyframeInfoVector(const QVector<KeyframingVariable>& keyframes);

    virtual bool ExecuteWatermarkParam(WM_MN::WMMotionChangeParam& param, quint64 time, bool text);
    virtual void SetWatermarkParam(WM_MN::WMMediaParam param) { m_media = param; }
    virtual WM_MN::WMMediaParam GetWatermarkParam() { return m_media; }
    virtual void setPartnerMediaSettings(QBaseMediaSettings* partner) { m_partner = partner; }
    virtual QBaseMediaSettings* getPartnerMediaSettings() { return m_partner; }
    virtual void setCombinedParentKeyframing(QKeyframingMotions* parent);
    virtual QKeyframingMotions* getCombinedParentKeyframing() { return m_parent; }
    virtual void setKeyframeEnable(bool enable) { m_enabled = enable; }
    virtual bool getKeyframeEnable() { return m_enabled; }
    virtual bool getCombinedParentWatermarkParam(QImageWatermarkInfo& record, quint64 time);
    virtual bool getExecuteWatermarkParam(QImageWatermarkInfo& record, quint64 time);
    QBaseAgileSettings* getAgileSettingObject() override;

    // The keyframe values at time t (microseconds on the timeline) at that frame rate.
    static QKeyframeInfo getKeyframeInfoForTime(const QVector<KeyframingVariable>& keyframes,
                                                const WM_MN::WMMediaParam& media, qint64 t, quint32 num,
                                                quint32 den);

private:
    QKeyframeInfo valuesAt(quint64 time);

    QVector<KeyframingVariable> m_keyframes;
    QMutex* m_mutex;
    WM_MN::WMMediaParam m_media;
    QBaseMediaSettings* m_partner = nullptr;
    QKeyframingMotions* m_parent = nullptr;
    bool m_enabled = true;
};
