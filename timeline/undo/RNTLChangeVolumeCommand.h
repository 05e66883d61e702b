#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

// A block's volume before and after a drag.
// The block is found again by its track's source row and its play start.
class RNTLChangeVolumeCommand : public RNTLBaseMediaCommand
{
public:
    RNTLChangeVolumeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, double oldValue, double newValue,
                            QUndoCommand* parent = nullptr);
    ~RNTLChangeVolumeCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Gives the recorded block the value through the audio filter with recording off;
    // nothing when the block or the filter is gone.
    void apply(double value);

    int m_row = -1;
    qint64 m_playStart = 0;
    double m_oldValue;
    double m_newValue;
};
