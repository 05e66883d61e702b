#pragma once

#include "playback/refresh/QTLThumbnailSource.h"
#include "timeline/model/QBaseTrackDataRefreshObject.h"

class QBaseMediaInfo;

// The thumbnail worker of a whole track: decodes the media value the host hands over and
// keeps its source open between runs.
class QTLTrackMediaDataRefresh : public QBaseTrackDataRefreshObject
{
    Q_OBJECT

public:
    explicit QTLTrackMediaDataRefresh(QObject* parent = nullptr);
    ~QTLTrackMediaDataRefresh() override;

    void resetData() override;
    bool stopRefresh() override;
    void restartRefreh() override;
    bool getMediaVideoWH(int& width, int& height) override;
    // A value showing the picture loaded already changes nothing; another one makes every
    // earlier request stale.
    void setDataMedia(QBaseMediaInfo& value);

protected:
    void run() override;

private:
    QTLThumbnailSource m_source;
};
