#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

// Whether a block's audio is switched on, before and after.
// The block is found again by its track's source row and its play start.
class RNTLChangeHaveAudioEanbleCommand : public RNTLBaseMediaCommand
{
public:
    RNTLChangeHaveAudioEanbleCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, bool oldValue, bool newValue,
                                     QUndoCommand* parent = nullptr);
    ~RNTLChangeHaveAudioEanbleCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Gives the recorded block the value through the audio filter with recording off;
    // nothing when the block or the filter is gone.
    void apply(bool value);

    int m_row = -1;
    qint64 m_playStart = 0;
    bool m_oldValue;
    bool m_newValue;
};
