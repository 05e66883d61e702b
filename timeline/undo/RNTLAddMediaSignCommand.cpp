/*
 * Records a time sign added to a block, keeping the sign by value, and adds it or removes it again
 * by its id through the media sign filter.
 */
#include "timeline/undo/RNTLAddMediaSignCommand.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"

RNTLAddMediaSignCommand::RNTLAddMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                 QTimeSignInfo* sign, QUndoCommand* parent)
    : RNTLBaseMediaSignCommand(timeLineWgt, block, parent)
{
    // Without a sign a default record is kept; the stored copy is always unselected, so a restored
    // sign never comes back selected.
    if (sign)
        m_sign = *sign;
    m_sign.selected = false;
}

RNTLAddMediaSignCommand::~RNTLAddMediaSignCommand() = default;

void RNTLAddMediaSignCommand::undo() { takeOut(); }

void RNTLAddMediaSignCommand::redo()
{
    if (canRedo())
        putBack();
}

void RNTLAddMediaSignCommand::putBack()
{
    QMediaBlockChunk* block = recordedBlock();
    QTLMediaSignEventFilter* filter = mediaSignFilter();
    if (!block || !filter)
        return;
    // If a sign with the same id is already on the block nothing is added, so a repeated redo
    // makes no duplicate.
    if (filter->findMediaSign(block, m_sign.id))
        return;
    RecordingPause pause(m_timeLineWgt);
    filter->addMediaSign(block, m_sign);
}

void RNTLAddMediaSignCommand::takeOut()
{
    QMediaBlockChunk* block = recordedBlock();
    QTLMediaSignEventFilter* filter = mediaSignFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    // The live sign with that id is removed, not the stored copy; if none is found nothing
    // happens.
    if (QTimeSignInfo* live = filter->findMediaSign(block, m_sign.id))
        filter->removeMediaSign(block, live);
}
