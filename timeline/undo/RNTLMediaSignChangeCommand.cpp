/*
 * Records a change to an in-block marker. The constructor clears the selected flag on both
 * records, so undo and redo never restore a selection. Apply looks the marker up by id and gives
 * it the stored record only while it stands at the time the other record left it. A marker moved
 * since then is left alone.
 */
#include "timeline/undo/RNTLMediaSignChangeCommand.h"

#include "timeline/effects/QTLMediaSignEventFilter.h"

RNTLMediaSignChangeCommand::RNTLMediaSignChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                       QTimeSignInfo oldInfo, QTimeSignInfo newInfo,
                                                       QUndoCommand* parent)
    : RNTLBaseMediaSignCommand(timeLineWgt, block, parent)
    , m_oldInfo(oldInfo)
    , m_newInfo(newInfo)
{
    m_oldInfo.selected = false;
    m_newInfo.selected = false;
}

RNTLMediaSignChangeCommand::~RNTLMediaSignChangeCommand() = default;

void RNTLMediaSignChangeCommand::undo() { apply(m_newInfo.time, m_oldInfo); }

void RNTLMediaSignChangeCommand::redo()
{
    if (canRedo())
        apply(m_oldInfo.time, m_newInfo);
}

void RNTLMediaSignChangeCommand::apply(qint64 from, QTimeSignInfo& record)
{
    QMediaBlockChunk* block = recordedBlock();
    QTLMediaSignEventFilter* filter = mediaSignFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    QTimeSignInfo* live = filter->findMediaSign(block, record.id);
    // Example: with an old time of 100 and a new time of 250, undo changes the marker only if it
    // is now at 250.
    if (live && live->time == from)
        filter->changeMediaSignInfo(block, live, record);
}
