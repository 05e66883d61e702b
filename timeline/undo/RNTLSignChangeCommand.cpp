/*
 * Undo and redo of a strip marker's record: each finds the marker again by its id and writes the
 * other side's record only while the marker still stands at the time the change left it.
 */
#include "timeline/undo/RNTLSignChangeCommand.h"

#include "timeline/view/QTimeSignView.h"

RNTLSignChangeCommand::RNTLSignChangeCommand(QTimeSignView* signView, QTimeSignInfo* sign, QTimeSignInfo oldInfo,
                                             QTimeSignInfo newInfo, QUndoCommand* parent)
    : RNTLBaseSignCommand(signView, sign, parent)
    , m_oldInfo(oldInfo)
    , m_newInfo(newInfo)
{
    // Selection is left out of both records, so a replay carries no selected state.
    m_oldInfo.selected = false;
    m_newInfo.selected = false;
}

RNTLSignChangeCommand::~RNTLSignChangeCommand() = default;

void RNTLSignChangeCommand::undo() { apply(m_newInfo.time, m_oldInfo); }

void RNTLSignChangeCommand::redo()
{
    if (canRedo())
        apply(m_oldInfo.time, m_newInfo);
}

void RNTLSignChangeCommand::apply(qint64 from, QTimeSignInfo& record)
{
    if (!m_signView || !m_sign)
        return;
    StripPause pause(m_signView);
    QTimeSignInfo* live = m_signView->findSign(m_sign->id);
    if (live && live->time == from)
        m_signView->changeSingInfo(live, record);
}
