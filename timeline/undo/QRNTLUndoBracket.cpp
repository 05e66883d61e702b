/*
 * Opens one undo event, and a stack macro, for the life of a scope, and closes them at its end.
 */
#include "timeline/undo/QRNTLUndoBracket.h"

#include "timeline/undo/QRNTLUndoManager.h"

#include <QUndoStack>

QRNTLUndoBracket::QRNTLUndoBracket(QRNTLUndoManager* manager, const QString& name, bool withMacro)
    : m_manager(manager)
{
    // With recording off or no manager nothing opens, and the flags left false make the destructor
    // close nothing.
    if (!manager || !manager->getUndoEable())
        return;
    manager->beginUndoEvents(name);
    m_event = true;
    if (withMacro && manager->undoStack()) {
        manager->undoStack()->beginMacro(name);
        m_macro = true;
    }
}

QRNTLUndoBracket::~QRNTLUndoBracket()
{
    // The macro closes before the event, the reverse of the order they were opened in.
    if (m_macro && m_manager->undoStack())
        m_manager->undoStack()->endMacro();
    if (m_event)
        m_manager->endUndoEvents();
}
