#pragma once

#include "timeline/undo/RNTLAddKeyframeCommand.h"

// A keyframe was removed from a block: undo puts a copy with its data back and selects the
// block, redo removes it again.
class RNTLRemoveKeyframeCommand : public RNTLAddKeyframeCommand
{
public:
    RNTLRemoveKeyframeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QKeyframeChunk* keyframe,
                              QUndoCommand* parent = nullptr);
    ~RNTLRemoveKeyframeCommand() override;

    void undo() override;
    void redo() override;
};
