#pragma once

#include "timeline/effects/QTransitionBridgeChunk.h"

// A bridge made for a transition dropped from a file.
class QFileTransitionBridgeChunk : public QTransitionBridgeChunk
{
public:
    QFileTransitionBridgeChunk();
    ~QFileTransitionBridgeChunk() override;
};
