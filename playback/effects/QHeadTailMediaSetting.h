#pragma once

#include "playback/effects/QBaseExtendMediaSetting.h"

#include <QtGlobal>

// The intro (head) or outro (tail) text effect of one block: its effect manager holds the
// head/tail effect, timed within the block by setEffectDuration.
class QHeadTailMediaSetting : public QBaseExtendMediaSetting
{
public:
    explicit QHeadTailMediaSetting(int mediaType) : QBaseExtendMediaSetting(mediaType) {}

    virtual void setPartnerMediaSettings(QBaseMediaSettings* partner) { m_partner = partner; }
    virtual QBaseMediaSettings* getPartnerMediaSettings() { return m_partner; }

    bool initSettings(QBaseMediaInfo& value) override;
    bool initThirdEffect(QBaseMediaInfo& value) override;

    void setIsHeadEffect(bool head) { m_head = head; }
    // The effect's own length, the block's part between the two effects and the block's
    // whole length, in microseconds.
    void setEffectDuration(qint64 effect, qint64 middle, qint64 block);

private:
    QBaseMediaSettings* m_partner = nullptr;
    bool m_head = true;
};
