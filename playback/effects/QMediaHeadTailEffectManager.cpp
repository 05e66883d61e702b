/*
 * Keeps at most one head and one tail setting for a block, and owns and deletes both. It passes
 * the block's motion mutex and refresh flag to each setting's third-effect manager. The text
 * refresh runs the head effect on the incoming text, then the tail effect on that same incoming
 * text, and joins the two results line by line.
 */
#include "playback/effects/QMediaHeadTailEffectManager.h"

#include "playback/effects/QHeadTailMediaSetting.h"
#include "playback/effects/QThirdEffectManager.h"
#include "playback/values/QBaseMediaInfo.h"
#include "playback/values/QTextWatermarkInfo.h"

#include <QMutexLocker>

QMediaHeadTailEffectManager::QMediaHeadTailEffectManager(QBaseMediaSettings* owner)
    : m_owner(owner)
{
}

QMediaHeadTailEffectManager::~QMediaHeadTailEffectManager()
{
    delete m_head;
    delete m_tail;
}

QHeadTailMediaSetting* QMediaHeadTailEffectManager::addHeadTailEffect(QBaseMediaInfo& value, bool head)
{
    QMutexLocker lock(&m_mutex);
    // side returns a reference to the member pointer itself, so deleting and reassigning here
    // replaces m_head or m_tail directly.
    QHeadTailMediaSetting*& setting = side(head);
    delete setting;
    setting = new QHeadTailMediaSetting(value.mMediaType);
    setting->setIsHeadEffect(head);
    setting->initSettings(value);
    // Passing the stored motion mutex here lets a setting added after setMutexObject still get it.
    if (QThirdEffectManager* effects = setting->thirdEffectManager())
        effects->setMotionMutex(m_motionMutex);
    return setting;
}

void QMediaHeadTailEffectManager::removeHeadTailEffect(bool head)
{
    QMutexLocker lock(&m_mutex);
    QHeadTailMediaSetting*& setting = side(head);
    delete setting;
    setting = nullptr;
}

QHeadTailMediaSetting* QMediaHeadTailEffectManager::getHeadTailEffect(bool head) const
{
    return head ? m_head : m_tail;
}

bool QMediaHeadTailEffectManager::isEmpty() const
{
    return !m_head && !m_tail;
}

void QMediaHeadTailEffectManager::setMutexObject(QMutex* mutex)
{
    // Kept for settings added later, and pushed now to the ones that already exist.
    m_motionMutex = mutex;
    for (QHeadTailMediaSetting* setting : {m_head, m_tail})
        if (QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr)
            effects->setMotionMutex(mutex);
}

bool QMediaHeadTailEffectManager::getIsRefresh()
{
    bool refresh = false;
    for (QHeadTailMediaSetting* setting : {m_head, m_tail})
        if (QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr)
            refresh = refresh || effects->getIsRefresh();
    return refresh;
}

void QMediaHeadTailEffectManager::setIsRefresh(bool refresh)
{
    for (QHeadTailMediaSetting* setting : {m_head, m_tail})
        if (QThirdEffectManager* effects = setting ? setting->thirdEffectManager() : nullptr)
            effects->setIsRefresh(refresh);
}

bool QMediaHeadTailEffectManager::getTextAlignmentEnable()
{
    // True with neither side; otherwise the head's value is ANDed with the tail's, so both must
    // allow alignment.
    bool enable = true;
    if (QThirdEffectManager* effects = m_head ? m_head->thirdEffectManager() : nullptr)
        enable = effects->getTextAlignmentEnable();
    if (QThirdEffectManager* effects = m_tail ? m_tail->thirdEffectManager() : nullptr)
        enable = enable && effects->getTextAlignmentEnable();
    return enable;
}

bool QMediaHeadTailEffectManager::refreshEffectTextInfo(QTextWatermarkInfo& record)
{
    QMutexLocker lock(&m_mutex);
    // Saved because the head's refresh overwrites record.text and asstype.
    const QByteArray incoming = record.text;
    const qint32 incomingType = record.asstype;
    QByteArray headText;
    if (QThirdEffectManager* effects = m_head ? m_head->thirdEffectManager() : nullptr) {
        effects->refreshEffectTextInfo(record);
        headText = record.text;
    }
    if (QThirdEffectManager* effects = m_tail ? m_tail->thirdEffectManager() : nullptr) {
        // The tail animates the same text the head did, not the head's ASS.
        record.text = incoming;
        record.asstype = incomingType;
        effects->refreshEffectTextInfo(record);
        // Head result A and tail result B give A, newline, B; no newline is added if B already
        // starts with one. With no head result the tail's text stands alone, and with no tail the
        // head's result stays.
        if (!headText.isEmpty()) {
            if (!record.text.startsWith('\n'))
                headText.append('\n');
            record.text = headText + record.text;
        }
    }
    // True even when neither side has an effect manager.
    return true;
}
