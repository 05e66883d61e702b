#pragma once

#include "media/records/AudioItemInfo.h"
#include "media/records/audioBgItemInfo.h"

#include <QList>

// The source's audio tracks, the chosen one with volume, rate and denoise, and the
// background audio laid over it.
class QVEAudioInfo
{
public:
    QVEAudioInfo();
    virtual ~QVEAudioInfo();

    void reset();
    bool operator==(const QVEAudioInfo& other) const;
    bool operator!=(const QVEAudioInfo& other) const;

    // Forgets the player layers of the background items, so that each gets a new one.
    void resetBgPlayObject();

    int m_selectedIndex; // position in m_audioItems; -1 or out of range: none chosen
    QList<AudioItemInfo> m_audioItems;
    int m_volume; // percent
    int m_rate; // percent
    int m_denoise; // 0: off
    qint64 m_audioValue2;
    int m_reservedIndex;
    QList<audioBgItemInfo> m_bgItems;
};
