#pragma once

#include <QMutex>

class QBaseMediaInfo;
class QBaseMediaSettings;
class QHeadTailMediaSetting;
class QTextWatermarkInfo;

// The head and tail text effects of one block, one setting per side, merged into the one
// ASS text the block's text layer shows. Adding, removing and the text refresh take the
// manager's own recursive mutex: the refresh runs on the codec library's render thread.
class QMediaHeadTailEffectManager
{
public:
    explicit QMediaHeadTailEffectManager(QBaseMediaSettings* owner);
    ~QMediaHeadTailEffectManager();
    QMediaHeadTailEffectManager(const QMediaHeadTailEffectManager&) = delete;
    QMediaHeadTailEffectManager& operator=(const QMediaHeadTailEffectManager&) = delete;

    // Replaces the setting of that side with one made from the effect block's value.
    QHeadTailMediaSetting* addHeadTailEffect(QBaseMediaInfo& value, bool head);
    void removeHeadTailEffect(bool head);
    QHeadTailMediaSetting* getHeadTailEffect(bool head) const;
    bool isEmpty() const;

    // The block's motion mutex, which the effect managers take around their engines.
    void setMutexObject(QMutex* mutex);
    bool getIsRefresh();
    void setIsRefresh(bool refresh);
    bool getTextAlignmentEnable();
    // The head effect's ASS text, then the tail effect's on the next line, from the same
    // incoming text. Always true.
    bool refreshEffectTextInfo(QTextWatermarkInfo& record);

    QBaseMediaSettings* owner() const { return m_owner; }

private:
    QHeadTailMediaSetting*& side(bool head) { return head ? m_head : m_tail; }

    QBaseMediaSettings* m_owner;
    QHeadTailMediaSetting* m_head = nullptr;
    QHeadTailMediaSetting* m_tail = nullptr;
    mutable QMutex m_mutex{QMutex::Recursive};
    QMutex* m_motionMutex = nullptr;
};
