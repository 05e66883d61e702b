#pragma once

#include "timeline/undo/RNTLBaseMediaSignCommand.h"
#include "timeline/view/QTimeSignInfo.h"

// An in-block marker's record before and after a change.
class RNTLMediaSignChangeCommand : public RNTLBaseMediaSignCommand
{
public:
    RNTLMediaSignChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QTimeSignInfo oldInfo,
                               QTimeSignInfo newInfo, QUndoCommand* parent = nullptr);
    ~RNTLMediaSignChangeCommand() override;

    void undo() override;
    void redo() override;

private:
    // Gives the block's marker with the recorded id the record while it stands at the time the
    // other side left it; nothing when it is gone or was moved since.
    void apply(qint64 from, QTimeSignInfo& record);

    QTimeSignInfo m_oldInfo;
    QTimeSignInfo m_newInfo;
};
