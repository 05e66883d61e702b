#pragma once

#include "timeline/model/QEffectBlockChunk.h"

class QTransitionBridgeChunk;

// A transition at the head or the tail of its media block.
class QTransitionBlockChunk : public QEffectBlockChunk
{
public:
    QTransitionBlockChunk();
    ~QTransitionBlockChunk() override;

    bool getIsHeadTransition();
    qint64 getTransitionDuration();
    void setTransitionDuration(qint64 duration);
    qint64 getBridgeDuration();
    void setBridgeDuration(qint64 duration);
    // The bridge it belongs to; null when none.
    QTransitionBridgeChunk* getBridgeObject();
};
