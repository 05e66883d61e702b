/*
 * Records the block's track source row and block start when built, and finds the block from them
 * on demand; also reaches the in-block marker filter.
 */
#include "timeline/undo/RNTLBaseMediaSignCommand.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

RNTLBaseMediaSignCommand::RNTLBaseMediaSignCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                   QUndoCommand* parent)
    : RNTLBaseMediaCommand(timeLineWgt, parent)
{
    // Without timeline or block m_row stays -1, so trackAtRow and then recordedBlock give null.
    if (!timeLineWgt || !block)
        return;
    m_row = sourceRowOf(timeLineWgt, block);
    m_blockStart = block->getBlockStartTime();
}

RNTLBaseMediaSignCommand::~RNTLBaseMediaSignCommand() = default;

QMediaBlockChunk* RNTLBaseMediaSignCommand::recordedBlock()
{
    return m_timeLineWgt ? findMedia(trackAtRow(m_timeLineWgt, m_row), m_blockStart) : nullptr;
}

QTLMediaSignEventFilter* RNTLBaseMediaSignCommand::mediaSignFilter() const
{
    QTrackView* view = m_timeLineWgt ? m_timeLineWgt->trackViewView() : nullptr;
    return view ? view->mediaSignFilter() : nullptr;
}
