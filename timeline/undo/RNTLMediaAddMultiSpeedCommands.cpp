/*
 * Records adding a speed section to a block, using the block's track source row. The constructor
 * runs before the change, so it reads the block's present times and speed sections as the old
 * state and takes the new state from the caller. Undo finds the block by the new times, restores
 * its check and gives it the old state. Redo finds it by the old times and gives it the new state.
 * Both apply the state through the speed-rate filter with recording paused.
 */
#include "timeline/undo/RNTLMediaAddMultiSpeedCommands.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>
#include <QObject>

RNTLMediaAddMultiSpeedCommands::RNTLMediaAddMultiSpeedCommands(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                               TLMediaMultiSpeed newState, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !block)
        return;
    m_timeLineWgt = timeLineWgt;
    // The widget and check are stored before the row test. A block without a row therefore keeps
    // row -1 and empty states.
    m_check = block->GetCheck();
    m_row = sourceRowOf(timeLineWgt, block);
    if (m_row < 0)
        return;
    timeLineWgt->trackViewView()->getMediaTimeInfo(&m_oldState.times, block);
    if (QTLSpeedRateController* speed = block->getSpeedRateController())
        m_oldState.sections = speed->getMultiSpeedRate();
    m_newState = newState;
    setText(QObject::tr("RNTLMedia AddMultiSpeed Commands"));
}

RNTLMediaAddMultiSpeedCommands::~RNTLMediaAddMultiSpeedCommands() = default;

QMediaBlockChunk* RNTLMediaAddMultiSpeedCommands::blockWithTimes(const RNTLMediaTimeInfo& times)
{
    // The block is found each time by start and duration on the kept row, not held as a pointer.
    return findBlock(trackAtRow(m_timeLineWgt, m_row), times.startTime, times.duration);
}

void RNTLMediaAddMultiSpeedCommands::undo()
{
    if (!m_timeLineWgt)
        return;
    QMediaBlockChunk* block = blockWithTimes(m_newState.times);
    QTLSpeedRateEventFilter* filter = m_timeLineWgt->trackViewView()->speedRateFilter();
    if (!block || !filter)
        return;
    RecordingPause pause(m_timeLineWgt);
    // Only undo restores the recorded check state.
    block->SetCheck(m_check);
    filter->refreshMediaMultiSpeedInfo(block, &m_oldState);
}

void RNTLMediaAddMultiSpeedCommands::redo()
{
    if (!canRedo() || !m_timeLineWgt)
        return;
    QMediaBlockChunk* block = blockWithTimes(m_oldState.times);
    if (!block) {
        // The message is printed only when the track exists but no block on it has the old times.
        if (trackAtRow(m_timeLineWgt, m_row))
            qDebug("------RNTLMediaAddMultiSpeedCommands::redo--no----");
        return;
    }
    RecordingPause pause(m_timeLineWgt);
    if (QTLSpeedRateEventFilter* filter = m_timeLineWgt->trackViewView()->speedRateFilter())
        filter->refreshMediaMultiSpeedInfo(block, &m_newState);
}
