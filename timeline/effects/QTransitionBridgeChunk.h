#pragma once

#include "timeline/model/QTLMediaChunk.h"

class QTransitionBlockChunk;

// The bridge block between two touching blocks that carries their transitions.
class QTransitionBridgeChunk : public QTLMediaChunk
{
public:
    QTransitionBridgeChunk();
    ~QTransitionBridgeChunk() override;

    QTransitionBlockChunk* getTransitionNote(bool head, bool any);
    void copyTranstionBridgeData(QTransitionBridgeChunk* source, bool withTransitions);
};
