/*
 * Records a change to a block's single speed, using the block's track source row. The constructor
 * runs before the change. It stores the block's check state, its present times and its speed-rate
 * time as the old speed, and the caller's value as the new speed. Undo and redo both go through
 * apply. Apply finds the block by the times being left, hands the target speed to the speed-rate
 * filter and announces a check-state change. Undo also restores the stored check state.
 */
#include "timeline/undo/RNTLMediaSpeedCommands.h"

#include "timeline/effects/QTLSpeedRateController.h"
#include "timeline/effects/QTLSpeedRateEventFilter.h"
#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>

RNTLMediaSpeedCommands::RNTLMediaSpeedCommands(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                               TLMediaTimeSpeed newSpeed, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
{
    if (!timeLineWgt || !block)
        return;
    m_check = block->GetCheck();
    const int row = sourceRowOf(timeLineWgt, block);
    if (row < 0)
        return;
    // The widget is set only after a row is found. Without a row, undo and redo do nothing.
    m_timeLineWgt = timeLineWgt;
    m_row = row;
    timeLineWgt->trackViewView()->getMediaTimeInfo(&m_oldSpeed.times, block);
    QTLSpeedRateController* speed = block->getSpeedRateController();
    // A block without a speed controller records a speed-rate time of 0.
    m_oldSpeed.speedRateTime = speed ? speed->getSpeedRateTime() : 0;
    m_newSpeed = newSpeed;
    setText(QStringLiteral("media speed change"));
}

RNTLMediaSpeedCommands::~RNTLMediaSpeedCommands() = default;

void RNTLMediaSpeedCommands::undo()
{
    if (m_timeLineWgt && !apply(m_newSpeed, m_oldSpeed, true))
        qDebug("------RNTLMediaSpeedCommands::undo--no----");
}

void RNTLMediaSpeedCommands::redo()
{
    if (canRedo() && m_timeLineWgt && !apply(m_oldSpeed, m_newSpeed, false))
        qDebug("------RNTLMediaSpeedCommands::redo--no----");
}

// False only when the track is there but no block on it has the times being left.
bool RNTLMediaSpeedCommands::apply(const TLMediaTimeSpeed& from, TLMediaTimeSpeed to, bool restoreCheck)
{
    QTrackItemChunk* track = trackAtRow(m_timeLineWgt, m_row);
    // A missing track or a missing filter returns true, so only a missing block prints the debug
    // message.
    if (!track)
        return true;
    QMediaBlockChunk* block = findBlock(track, from.times.startTime, from.times.duration);
    if (!block)
        return false;
    QTLSpeedRateEventFilter* filter = m_timeLineWgt->trackViewView()->speedRateFilter();
    if (!filter)
        return true;
    if (restoreCheck)
        block->SetCheck(m_check);
    filter->refreshMediaSpeedTimeInfo(block, &to);
    m_timeLineWgt->trackManager(false)->checkStateChanged();
    return true;
}
