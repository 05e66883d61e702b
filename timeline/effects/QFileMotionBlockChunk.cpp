#include "timeline/effects/QFileMotionBlockChunk.h"

QFileMotionBlockChunk::QFileMotionBlockChunk() = default;
QFileMotionBlockChunk::~QFileMotionBlockChunk() = default;
