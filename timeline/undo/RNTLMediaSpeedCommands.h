#pragma once

#include "timeline/effects/TLMediaTimeSpeed.h"
#include "timeline/undo/RNTLBaseUndoCommand.h"

class QMediaBlockChunk;
class QRNTimeLineWgt;

// A block's single speed (the play duration of its whole source) and its times before and
// after a change. Made before the change: the block's present state is the old one.
class RNTLMediaSpeedCommands : public RNTLBaseUndoCommand
{
public:
    RNTLMediaSpeedCommands(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, TLMediaTimeSpeed newSpeed,
                           QUndoCommand* parent = nullptr);
    ~RNTLMediaSpeedCommands() override;

    void undo() override;
    void redo() override;

private:
    bool apply(const TLMediaTimeSpeed& from, TLMediaTimeSpeed to, bool restoreCheck);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    int m_check = 0;
    TLMediaTimeSpeed m_oldSpeed;
    TLMediaTimeSpeed m_newSpeed;
};
