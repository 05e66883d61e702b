#pragma once

#include "timeline/effects/QMotionBlockChunk.h"

// The carrier the host fills with a motion to add to a block from code. Its block is set
// but it never joins the block's list; the caller keeps and releases it.
class QFileMotionBlockChunk : public QMotionBlockChunk
{
public:
    QFileMotionBlockChunk();
    ~QFileMotionBlockChunk() override;
};
