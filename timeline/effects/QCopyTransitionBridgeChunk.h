#pragma once

#include "timeline/effects/QTransitionBridgeChunk.h"

// A bridge of the transition clipboard, holding the copied transitions.
class QCopyTransitionBridgeChunk : public QTransitionBridgeChunk
{
public:
    QCopyTransitionBridgeChunk();
    ~QCopyTransitionBridgeChunk() override;

    void refreshTransId();
};
