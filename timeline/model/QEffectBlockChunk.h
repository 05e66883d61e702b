#pragma once

#include "timeline/model/QTLMediaChunk.h"
#include "timeline/model/blockEffectType.h"

#include <memory>

// The base of every effect block attached to a media block (head/tail effects, transitions,
// motions, keyframes): its effect kind, the media block it belongs to and the host's effect
// type id. Its block kind is HeadTail (32).
class QEffectBlockChunk : public QTLMediaChunk
{
public:
    QEffectBlockChunk();
    ~QEffectBlockChunk() override;

    void setEffectType(blockEffectType type);
    blockEffectType getEffectType();
    void setParentMediaChunk(QTLMediaChunk* parent);
    QTLMediaChunk* getParentMediaChunk();
    void setEffectMediaType(int type);
    int getEffectMediaType();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
