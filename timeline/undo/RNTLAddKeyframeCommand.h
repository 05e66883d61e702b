#pragma once

#include "timeline/undo/RNTLBaseMediaSignCommand.h"

class QKeyframeChunk;
class QTLKeyframeEventFilter;

// A keyframe was added to a block: undo removes the block's keyframe at its time, redo puts
// a copy with its data back and selects the block. The removal command is the mirror image.
class RNTLAddKeyframeCommand : public RNTLBaseMediaSignCommand
{
public:
    RNTLAddKeyframeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QKeyframeChunk* keyframe,
                           QUndoCommand* parent = nullptr);
    ~RNTLAddKeyframeCommand() override;

    void undo() override;
    void redo() override;

protected:
    void takeOut();
    void putBack();
    // The track view's keyframe filter; null without timeline or view.
    QTLKeyframeEventFilter* keyframeFilter() const;

private:
    QKeyframeChunk* m_copy = nullptr;
};
