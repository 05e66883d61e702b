#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QTLAudioEventFilter;

// A block's fade-in length (microseconds) before and after a change.
// The block is found again by its track's source row and its play start.
class RNTLChangeFadeInCommand : public RNTLBaseMediaCommand
{
public:
    RNTLChangeFadeInCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block, qint64 oldValue, qint64 newValue,
                            QUndoCommand* parent = nullptr);
    ~RNTLChangeFadeInCommand() override;

    void undo() override;
    void redo() override;

protected:
    // Gives the recorded block the value through the audio filter with recording off;
    // nothing when the block or the filter is gone.
    void apply(qint64 value);
    // The one fade this command changes.
    virtual void applyFade(QTLAudioEventFilter* filter, QMediaBlockChunk* block, qint64 length);

    int m_row = -1;
    qint64 m_playStart = 0;
    qint64 m_oldValue;
    qint64 m_newValue;
};
