#pragma once

#include "timeline/model/QEffectBlockChunk.h"

// A point of a media block where the host keeps values to interpolate. Its time is a source
// time of the block's media (the scale of the block's trim start), in microseconds; its
// values live in its media-data controller (a QBaseKeyframeInfo); its check state (0 or 2)
// is its selection.
class QKeyframeChunk : public QEffectBlockChunk
{
public:
    QKeyframeChunk();
    // Takes the other's time, host type and a clone of its data; not its selection or block.
    QKeyframeChunk(const QKeyframeChunk& other);
    QKeyframeChunk& operator=(const QKeyframeChunk& other);
    ~QKeyframeChunk() override;

    void copyKeyframeInfo(QKeyframeChunk& other);
    void setKeyframeTime(qint64 time);
    qint64 getKeyframeTime();
    // False only when both keyframes hold data and the host finds it different.
    bool compareInfo(QKeyframeChunk& other);
};
