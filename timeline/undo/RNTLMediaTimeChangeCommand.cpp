/*
 * Records a block's times before and after an edit, using its track's source row instead of a
 * pointer. Undo finds the block by the new start and duration and refreshes it to the old times
 * with the stored operation code. Redo does the reverse. Each step that finds its block also
 * announces a check-state change.
 */
#include "timeline/undo/RNTLMediaTimeChangeCommand.h"

#include "timeline/model/QMediaBlockChunk.h"
#include "timeline/model/QTrackManager.h"
#include "timeline/view/QRNTimeLineWgt.h"
#include "timeline/view/QTrackView.h"

#include <QDebug>

RNTLMediaTimeChangeCommand::RNTLMediaTimeChangeCommand(QRNTimeLineWgt* timeLineWgt, QMediaBlockChunk* block,
                                                       RNTLMediaTimeInfo oldTimes, RNTLMediaTimeInfo newTimes,
                                                       int operation, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_oldTimes(oldTimes)
    , m_operation(operation)
    , m_newTimes(newTimes)
{
    const int row = sourceRowOf(timeLineWgt, block);
    if (!block || row < 0)
        return;
    // The widget is set only when a block and a row exist. Otherwise undo and redo do nothing.
    m_timeLineWgt = timeLineWgt;
    m_row = row;
    setText(QStringLiteral("operate media :%1").arg(operation));
}

RNTLMediaTimeChangeCommand::~RNTLMediaTimeChangeCommand() = default;

void RNTLMediaTimeChangeCommand::undo()
{
    if (m_timeLineWgt && !apply(m_newTimes, m_oldTimes))
        qDebug("------RNTLSetMediaTimeCommand::undo--no----");
}

void RNTLMediaTimeChangeCommand::redo()
{
    if (canRedo() && m_timeLineWgt)
        apply(m_oldTimes, m_newTimes);
}

bool RNTLMediaTimeChangeCommand::apply(const RNTLMediaTimeInfo& from, RNTLMediaTimeInfo to)
{
    QMediaBlockChunk* block = findBlock(trackAtRow(m_timeLineWgt, m_row), from.startTime, from.duration);
    if (!block)
        return false;
    // The target times are taken by value so their address can go to refreshMediaTimeInfo, which
    // takes a non-const pointer.
    m_timeLineWgt->trackViewView()->refreshMediaTimeInfo(&to, block, m_operation);
    m_timeLineWgt->trackManager(false)->checkStateChanged();
    return true;
}
