#pragma once

#include "media/records/baseIndexItemInfo.h"

// One background audio file played with the media.
class audioBgItemInfo : public baseIndexItemInfo
{
public:
    audioBgItemInfo();
    ~audioBgItemInfo() override;

    void reset() override;
    bool operator==(const audioBgItemInfo& other) const;
    bool operator!=(const audioBgItemInfo& other) const;

    bool m_loop;
    qint64 m_startTime; // microseconds on the media's time line
    int m_itemValue;
    int m_denoise; // 0: off
    int m_rate; // percent
    int m_volume; // percent
    bool m_removed;
    void* m_playObject; // the player layer now playing it; not owned

private:
    void resetOwnFields();
};
