#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QTLMediaSignEventFilter;

// The base of the commands on what lies inside a block (markers, keyframes): the block is
// found again by its track's source row and its start.
class RNTLBaseMediaSignCommand : public RNTLBaseMediaCommand
{
public:
    RNTLBaseMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, QUndoCommand* parent = nullptr);
    ~RNTLBaseMediaSignCommand() override;

protected:
    // The recorded block; null without timeline or when it is gone or has moved.
    QMediaBlockChunk* recordedBlock();
    // The track view's in-block marker filter; null without timeline or view.
    QTLMediaSignEventFilter* mediaSignFilter() const;

    int m_row = -1;
    qint64 m_blockStart = 0;
};
