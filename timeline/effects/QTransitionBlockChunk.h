#pragma once

#include "timeline/model/QEffectBlockChunk.h"

// A transition at the head or the tail of its media block.
class QTransitionBlockChunk : public QEffectBlockChunk
{
public:
    QTransitionBlockChunk();
    ~QTransitionBlockChunk() override;
};
