#pragma once

#include "timeline/effects/QBaseKeyframeInfo.h"

#include <QtGlobal>

class QKeyframeChunk;
class QKeyframeInfo;
class QTLMediaChunk;

// The host data of one keyframe block: it owns the keyframe's values. The finders walk a
// block's keyframes; each gives null where a link is missing.
class QKeyframeDataController : public QBaseKeyframeInfo
{
public:
    // Takes ownership of the values.
    explicit QKeyframeDataController(QKeyframeInfo* info);
    ~QKeyframeDataController() override;

    QBaseMediaDataController* mediaClone() override;
    bool compare(QBaseMediaDataController& other) override;

    QKeyframeInfo* keyframeInfo() const;

    // The block's first selected keyframe (check state 2).
    static QKeyframeChunk* findSelectedKeyframe(QTLMediaChunk* block);
    static QKeyframeInfo* getKeyframeDataInfoForMedia(QTLMediaChunk* block);
    static QKeyframeInfo* getKeyframeDataInfo(QKeyframeChunk* keyframe);
    // The keyframe block holds the only reference to a new controller with a copy of the
    // values; false for a null block.
    static bool setKeyframeDataInfo(QKeyframeChunk* keyframe, QKeyframeInfo* info);
    // The block's first keyframe at exactly that time.
    static QKeyframeChunk* findKeyframeForTime(QTLMediaChunk* block, qint64 time);
};
