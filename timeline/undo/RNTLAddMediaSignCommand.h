#pragma once

#include "timeline/undo/RNTLBaseMediaSignCommand.h"
#include "timeline/view/QTimeSignInfo.h"

// A marker added inside a block.
class RNTLAddMediaSignCommand : public RNTLBaseMediaSignCommand
{
public:
    RNTLAddMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QTimeSignInfo* sign,
                            QUndoCommand* parent = nullptr);
    ~RNTLAddMediaSignCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Puts the copy back into the recorded block, unless a marker with its id is there.
    void putBack();
    // Removes the block's marker with the copy's id.
    void takeOut();

    QTimeSignInfo m_sign;
};
