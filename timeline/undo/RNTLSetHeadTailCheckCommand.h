/*
 * Declares the head/tail check command, which keeps a block position and the effect's side instead
 * of pointers.
 */
#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QEffectHeadTailChunk;
class QRNTimeLineWgt;

// The selection of a dropped head/tail effect.
class RNTLSetHeadTailCheckCommand : public RNTLBaseMediaCommand
{
public:
    RNTLSetHeadTailCheckCommand(QRNTimeLineWgt* timeLineWgt, QEffectHeadTailChunk* effect, bool check,
                                QUndoCommand* parent = nullptr);
    ~RNTLSetHeadTailCheckCommand() override;

    void undo() override;
    void redo() override;

private:
    void apply(bool check);

    int m_trackRow = -1;
    qint64 m_blockStart = 0;
    // Passed to getHeadTail; taken from getIsHeadHeadTail at construction.
    bool m_head = true;
    bool m_check = false;
};
