#pragma once

#include "effects/motion/WMMotionChangeParam.h"

#include <QList>
#include <QMutex>

#include <memory>

class QBaseAgileSettings;
class QBaseMediaInfo;
class QBaseMediaSettings;
class QImageWatermarkInfo;
class QKeyframingMotions;
class QMediaHeadTailEffectManager;
class QTextWatermarkInfo;
class QTransitionMotionSetting;
class QVideoMotionSetting;
class WMMotionCombiner;
struct FilterGroupParam;

// Decides, for each frame the codec library composes, where one block's layer stands, how
// large, turned and opaque it is, which filters run on it and through which mask it shows:
// the block's own record, then its keyframes, then the motions and transitions of the motion
// combiner. The frame procedures run on the library's render thread and read only the
// synchronised copies below, under the recursive motion mutex; every other operation runs on
// the GUI thread.
class QWatermarkMotionManager
{
public:
    explicit QWatermarkMotionManager(QBaseMediaSettings* settings);
    virtual ~QWatermarkMotionManager();
    QWatermarkMotionManager(const QWatermarkMotionManager&) = delete;
    QWatermarkMotionManager& operator=(const QWatermarkMotionManager&) = delete;

    virtual void synchrMediaSetting();
    virtual void synchrCombinedSetting();
    virtual void synchrMediaPlayerSetting();
    virtual void setHeadTailEffectMgr(QMediaHeadTailEffectManager* manager);
    virtual void setSourceProjectFrameRate(unsigned int num, unsigned int den);

    QBaseMediaSettings* mediaSetting() const { return m_settings; }
    WMMotionCombiner* watermarkMotionCombiner() const { return m_combiner.get(); }
    WM_MN::WMMotionChangeParam* motionChangeParam() { return &m_change; }
    QMutex* getMutexObject() { return &m_mutex; }

    // A copy of the change parameters of the neighbouring block on that side, taken under
    // that block's own mutex; false when there is no transition, partner or manager there.
    bool getPartnerMotionChangeParam(bool head, WM_MN::WMMotionChangeParam& copy);
    QKeyframingMotions* keyframingMotions();

    QTransitionMotionSetting* getTransition(bool head) const { return head ? m_head : m_tail; }
    QTransitionMotionSetting* addTransition(QBaseMediaInfo& value, bool head);
    void removeTransition(bool head);
    QVideoMotionSetting* addMotionMedia(QBaseMediaInfo& value);
    void removeMotionMedia(QVideoMotionSetting* setting);
    void addMotionSetting(QVideoMotionSetting* setting);
    void removeMotionSetting(QVideoMotionSetting* setting);

    int textMotionFrameProc(void* context, void* layerFrame, int index, void* frame);
    int watermarkMotionFrameProc(void* context, void* layerFrame, int index, void* frame);

private:
    // Turns a child's record from its combined parent's rectangle, keyframed at the time,
    // into the frame and scales its alpha by the parent's; true when the parent's keyframes
    // applied. Nothing without a combined parent. Under the motion mutex.
    template <class Record>
    bool placeInCombinedParent(Record& record, int& alpha, quint64 time, int W, int H);

    QBaseMediaSettings* m_settings;
    std::unique_ptr<WMMotionCombiner> m_combiner;
    QTransitionMotionSetting* m_head = nullptr;
    QTransitionMotionSetting* m_tail = nullptr;
    QKeyframingMotions* m_keyframing = nullptr;
    QList<QVideoMotionSetting*> m_motions;
    QMutex m_mutex{QMutex::Recursive};
    std::unique_ptr<QImageWatermarkInfo> m_parentImage;
    std::unique_ptr<QImageWatermarkInfo> m_image;
    std::unique_ptr<QTextWatermarkInfo> m_text;
    std::unique_ptr<QTextWatermarkInfo> m_playerText;
    QBaseAgileSettings* m_agile = nullptr;
    QMediaHeadTailEffectManager* m_headTail = nullptr;
    WM_MN::WMMotionChangeParam m_change;
    unsigned int m_frameRateNum = 25;
    unsigned int m_frameRateDen = 1;
    void* m_filterBuffer = nullptr;
    FilterGroupParam* m_filterGroup = nullptr;
};
