#pragma once

#include "timeline/undo/RNTLSetMediaCheckCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's selection on undo and on redo, each given.
class RNTLMediaCheckStateCommand : public RNTLSetMediaCheckCommand
{
public:
    RNTLMediaCheckStateCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool undoChecked,
                               bool redoChecked, QUndoCommand* parent = nullptr);
    ~RNTLMediaCheckStateCommand() override;

    void undo() override;

private:
    bool m_undoChecked = false;
};
