#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QModelIndex;
class QRNTimeLineWgt;
class QTrackItemChunk;

// One on/off switch of a track (shown, locked, muted), old and new: undo and redo give the
// track at the kept source row its state again through the widget's setter of that switch.
class RNTLTrackSwitchCommand : public RNTLBaseUndoCommand
{
public:
    ~RNTLTrackSwitchCommand() override;

    void undo() override;
    void redo() override;

protected:
    // The text gets the source row and the track's id for its %1 and %2.
    RNTLTrackSwitchCommand(QRNTimeLineWgt* timeLineWgt, QTrackItemChunk* track, bool oldState, bool newState,
                           const QString& text, QUndoCommand* parent);
    virtual void applyState(QRNTimeLineWgt* timeLineWgt, const QModelIndex& index, bool state) = 0;

private:
    void apply(bool state);

    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_row = -1;
    bool m_old = false;
    bool m_new = false;
};
