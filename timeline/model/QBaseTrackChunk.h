#pragma once

#include "timeline/model/BlockMediaAttribute.h"
#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/model/blockMediaType.h"
#include "widgets/views/QTreeNode.h"

#include <QImage>
#include <QtGlobal>

#include <memory>
#include <string>

class QTimelinePrivate;

// What every block on a track shares: its times on the timeline, speed, kind and the
// capabilities derived from it, limits, the snapshots taken when a gesture or an undoable
// edit starts, the link between a block and its drag ghost, a media id, 160 free attribute
// bits and the geometry that turns times into pixels. A block is a tree node: its track is
// its parent, its name the node's title, its selection the check state (0 or 2) and its
// start is mirrored into the sort value. Times are microseconds.
class QBaseTrackChunk : public QTreeNode
{
public:
    QBaseTrackChunk();
    ~QBaseTrackChunk() override;

    QBaseTrackChunk(const QBaseTrackChunk&) = delete;
    QBaseTrackChunk& operator=(const QBaseTrackChunk&) = delete;

    // Virtual operations in slot order.
    virtual void setBlockIcon(const QImage& image, bool scale);
    virtual qint64 getBlockStartTime();
    virtual qint64 getBlockDuration();
    virtual qint64 getBlockRightAppendLeng();
    virtual void setBlockRightAppendLeng(qint64 length);
    virtual unsigned int getBlockSpeed();
    virtual double getBlockSpeedRate();
    virtual qint64 getSourceBlockDuration();
    virtual void setMinimumDuration(qint64 duration);
    virtual qint64 getMinimumDuration();
    virtual void setMaximumDuration(qint64 duration);
    virtual qint64 getMaximumDuration();
    virtual void setMediaType(blockMediaType type);
    virtual blockMediaType getMediaType();
    virtual void setStretchEnable(bool enable);
    virtual bool stretchEnable();
    virtual void setHaveAudioEnable(bool enable);
    virtual bool getHaveAudioEnable();
    virtual void setHaveVideoEnable(bool enable);
    virtual bool getHaveVideoEnable();
    virtual void savePressValue();
    virtual void svaePressSortTime();
    virtual qint64 getPressSortTime();
    virtual double getPhysicalStartX(QTimelinePrivate* info, bool pressed);
    virtual double getPhysicalLength(QTimelinePrivate* info, bool pressed);
    virtual int getVisibleStartX(QTimelinePrivate* info, bool pressed);
    virtual int getVisibleLength(QTimelinePrivate* info, bool pressed);
    virtual void copyBlockAttribute(QBaseTrackChunk* other);

    void setBlockName(std::string name);
    std::string getBlockName();
    QImage& getBlockIcon();
    void setBlockDuration(qint64 duration);
    void setBlockStartTime(qint64 start);
    void setBlockSpeed(unsigned int speed);
    double baseSpeedRate() const;
    void setTrimLeftTimeLeng(qint64 length);
    qint64 getTrimLeftTimeLeng();
    void setTrimRightTimeLeng(qint64 length);
    qint64 getTrimRightTimeLeng();

    void setIsTempDrag(bool tempDrag);
    bool getIsTempDrag();
    void setIsDraging(bool dragging);
    bool getIsDraging();
    void setTempCheckState(int state);
    int getTempCheckState();
    void setTempRow(int row);
    int getTempRow();

    qint64 getPressStartTime();
    qint64 getPressDurationTime();
    qint64 getPressTrimLeftTimeLeng();
    qint64 getPressTrimRightTimeLeng();
    void savePressUndoValue();
    RNTLMediaTimeInfo getPressUndoValue();
    void savePressUndoRow(int row);
    int getPressUndoRow();
    RNTLMediaTimeInfo getCurrtTimeInfo();

    void setAttribute(TL::BlockMediaAttribute attribute, bool on);
    bool getAttribute(TL::BlockMediaAttribute attribute);
    bool bkAttribute_helper(TL::BlockMediaAttribute attribute) const;
    unsigned int lowAttribute() const;
    const unsigned int* highAttribute() const;

    void setFakeBodyChunk(QBaseTrackChunk* ghost);
    QBaseTrackChunk* getFakebodyChunk();
    void setRealBodyChunk(QBaseTrackChunk* real);
    QBaseTrackChunk* getRealBodyChunk();
    // False for a drag ghost, which stands for a real block.
    bool getIsValidChunk();
    void setMediaUniqueID(int id);
    int getMediaUniqueID();

    double timeConvertPos(QTimelinePrivate* info, qint64 time);
    qint64 PosConvertTime(QTimelinePrivate* info, int pos);

    // Pixel values saved at a press.
    void setPressStartPos(int pos);
    int getPressStartPos();
    void setPressLength(int length);
    int getPressLength();
    void setTrimStartLength(int length);
    int getTrimStartLength();
    void setTrimEndLength(int length);
    int getTrimEndLength();
    void setPressTrimStartLength(int length);
    int getPressTrimStartLength();
    void setPressTrimEndLength(int length);
    int getPressTrimEndLength();

private:
    // Tells the track that its index by time is stale.
    void timeChanged();

    struct Private;
    std::unique_ptr<Private> d;
};
