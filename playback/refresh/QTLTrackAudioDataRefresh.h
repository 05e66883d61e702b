#pragma once

#include "playback/refresh/QTLMediaAudioDataRefresh.h"

class QBaseMediaInfo;

// The waveform worker of a whole track: decodes the media value the host hands over rather
// than a block's live settings.
class QTLTrackAudioDataRefresh : public QTLMediaAudioDataRefresh
{
    Q_OBJECT

public:
    explicit QTLTrackAudioDataRefresh(QObject* parent = nullptr);

    void startRefresh(qint64 start, qint64 duration, int count, qint64 step) override;
    void restartRefreh() override;
    // A value whose audio file is the one loaded already changes nothing.
    void setDataMedia(QBaseMediaInfo& value);
};
