#pragma once

#include "timeline/model/QBaseTrackChunk.h"

#include <QVariant>

#include <memory>

class QBaseMediaDataController;
class QTLKeyframeController;
class QTLMediaSignController;
class QTLSpeedRateController;

// A block with media, and the base the effect blocks share: the play and trim views of its
// times, its source length, the ratios that place it inside a parent, its group, the host's
// value and data, and the speed-section, in-block marker and keyframe controllers, created
// on first use and deleted with the block.
class QTLMediaChunk : public QBaseTrackChunk
{
public:
    QTLMediaChunk();
    ~QTLMediaChunk() override;

    // Virtual operations in slot order.
    virtual qint64 getPlayStartTime();
    virtual qint64 getPlayDuration();
    // Source time the block plays, and source cut off at its edges: through the speed
    // sections when the block has them.
    virtual qint64 getTrimDuration();
    virtual qint64 getTrimStartTime();
    virtual qint64 getTrimRightTime();
    virtual unsigned int getMediaSpeed();
    virtual qint64 getPlayTrimDuration();
    virtual qint64 getPlayTrimStartTime();
    virtual qint64 getPlayTrimRightTime();
    // Percentages of the parent's play duration.
    virtual void setDurationRatio(double ratio);
    virtual double getDurationRatio();
    virtual void setStartTimeRatio(double ratio);
    virtual double getStartTimeRatio();
    virtual bool getIsRatioSpeed();
    virtual void setVariant(const QVariant& value);
    virtual QVariant getVariant();

    void setMediaSettingData(void* data);
    void* getMediaSettingData();
    // The host's data lives in the media-data controller; this setter is kept for callers
    // and does nothing.
    void setMediaData(void* data);
    void* getMediaData();
    // Holds one counted reference to the controller.
    void setMediaDataController(QBaseMediaDataController* controller);
    // Holds a clone of the data in place of the present controller (none when the clone is
    // null); null data changes nothing.
    void setMediaDataClone(QBaseMediaDataController* data);
    QBaseMediaDataController* getMediaDataController();
    void setIsNeedRefreshMediaData(bool need);
    bool getIsNeedRefreshMediaData();
    void setSourceDoration(qint64 duration);
    qint64 getSourceDuration();
    void setLoopFileDuration(qint64 duration);
    qint64 getLoopFileDuration();
    void setGroupIndex(int index);
    int getGroupIndex();
    void setGroupTempIndex(int index);
    int getGroupTempIndex();
    void setEditingSign(bool sign);
    bool getEditingSign();

    // Null while speed editing is off and none was made before.
    QTLSpeedRateController* getSpeedRateController();
    // Whether blocks get speed sections, for every block of the process; the view's common
    // settings set it.
    static void setSpeedEditEnable(bool enable);
    static bool speedEditEnable();
    QTLMediaSignController* getSignController();
    QTLKeyframeController* getKeyframeController();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
