/*
 * Keeps an unselected copy of a strip marker and adds or removes it by id, with the strip's undo
 * manager switched off around each change.
 */
#include "timeline/undo/RNTLBaseSignCommand.h"

#include "timeline/undo/QRNTLUndoManager.h"
#include "timeline/view/QTimeSignInfo.h"
#include "timeline/view/QTimeSignView.h"

RNTLBaseSignCommand::RNTLBaseSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent)
    : RNTLBaseUndoCommand(parent)
    , m_signView(signView)
{
    if (sign) {
        m_sign = new QTimeSignInfo(*sign);
        // Cleared so a marker put back by undo or redo comes back unselected.
        m_sign->selected = false;
    }
}

RNTLBaseSignCommand::~RNTLBaseSignCommand() { delete m_sign; }

void RNTLBaseSignCommand::putBack()
{
    if (!m_signView || !m_sign || m_signView->findSign(m_sign->id))
        return;
    StripPause pause(m_signView);
    m_signView->addSign(*m_sign);
}

void RNTLBaseSignCommand::takeOut()
{
    if (!m_signView || !m_sign)
        return;
    StripPause pause(m_signView);
    if (QTimeSignInfo* live = m_signView->findSign(m_sign->id))
        m_signView->removeSign(live);
}

RNTLBaseSignCommand::StripPause::StripPause(QTimeSignView* signView)
    : m_manager(signView ? signView->undoManager() : nullptr)
{
    if (!m_manager)
        return;
    // The earlier state is restored, so a pause inside another pause leaves recording off until
    // the outer one ends.
    m_enabled = m_manager->getUndoEable();
    m_manager->setUndoEnable(false);
}

RNTLBaseSignCommand::StripPause::~StripPause()
{
    if (m_manager)
        m_manager->setUndoEnable(m_enabled);
}
