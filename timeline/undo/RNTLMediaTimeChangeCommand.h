#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's times before and after an edit: undo finds the block on its track by the new
// play start and duration and gives it the old times, redo the reverse.
class RNTLMediaTimeChangeCommand : public RNTLBaseUndoCommand
{
public:
    RNTLMediaTimeChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, RNTLMediaTimeInfo oldTimes,
                               RNTLMediaTimeInfo newTimes, int operation, QUndoCommand* parent = nullptr);
    ~RNTLMediaTimeChangeCommand() override;

    void undo() override;
    void redo() override;

protected:
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    RNTLMediaTimeInfo m_oldTimes;

private:
    // False when no block on the kept track has the times being replaced.
    bool apply(const RNTLMediaTimeInfo& from, RNTLMediaTimeInfo to);

    int m_operation = 0;
    int m_row = -1;
    RNTLMediaTimeInfo m_newTimes;
};
