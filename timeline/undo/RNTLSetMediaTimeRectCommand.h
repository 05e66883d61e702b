#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"
#include "timeline/undo/TLMediaTimeRect.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block between its present place and a given one (another track, other times): undo moves
// it to the given place, redo back to the place it had when the command was made.
class RNTLSetMediaTimeRectCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetMediaTimeRectCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, const TLMediaTimeRect& place,
                                int operation, QUndoCommand* parent = nullptr);
    ~RNTLSetMediaTimeRectCommand() override;

    void undo() override;
    void redo() override;

private:
    void move(int fromRow, const RNTLMediaTimeInfo& from, int toRow, RNTLMediaTimeInfo to);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    RNTLMediaTimeInfo m_times;
    TLMediaTimeRect m_place;
    int m_check = 0;
    int m_operation = 0;
};
