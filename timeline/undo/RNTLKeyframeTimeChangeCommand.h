#pragma once

#include "timeline/undo/RNTLBaseMediaSignCommand.h"

// A keyframe of a block was dragged from one time to another; the first keyframe at the
// later time moves back on undo.
class RNTLKeyframeTimeChangeCommand : public RNTLBaseMediaSignCommand
{
public:
    RNTLKeyframeTimeChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, qint64 before, qint64 after,
                                  QUndoCommand* parent = nullptr);
    ~RNTLKeyframeTimeChangeCommand() override;

    void undo() override;
    void redo() override;

private:
    void move(qint64 from, qint64 to);

    qint64 m_before;
    qint64 m_after;
};
