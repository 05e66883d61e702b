/*
 * Declares the placeholder-flag command with its widget, source row and the flags read from the
 * track.
 */
#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTimeLineWgt;
class QTrackItemChunk;

// Made before a track's placeholder flag changes; keeps the reverse-placeholder flag too.
class RNTLSetTrackEmptyCommand : public RNTLBaseUndoCommand
{
public:
    RNTLSetTrackEmptyCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool empty,
                             QUndoCommand* parent = nullptr);
    ~RNTLSetTrackEmptyCommand() override;

    void undo() override;
    void redo() override;

private:
    void apply(bool empty);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    bool m_oldEmpty = false;
    bool m_newEmpty = false;
    // Read at construction and written back only when apply sets the placeholder flag.
    bool m_reverseEmpty = false;
};
