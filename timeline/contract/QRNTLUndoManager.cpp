/*
 * Owns a QUndoStack and tracks named undo event brackets. beginUndoEvents raises a nesting count
 * and records the name, and endUndoEvents clears the name and lowers the count. isBeginUndoEvents
 * reports a bracket as open only while undo is enabled and the count is nonzero.
 */
#include "timeline/undo/QRNTLUndoManager.h"

#include <QUndoStack>

QRNTLUndoManager::QRNTLUndoManager(QObject* parent)
    : QObject(parent)
    , m_stack(new QUndoStack(this))
{
}

QRNTLUndoManager::~QRNTLUndoManager() = default;

QUndoStack* QRNTLUndoManager::undoStack() { return m_stack; }
void QRNTLUndoManager::setUndoEnable(bool enable) { m_undoEnable = enable; }
bool QRNTLUndoManager::getUndoEable() { return m_undoEnable; }

void QRNTLUndoManager::beginUndoEvents(QString name)
{
    // A name that is still set means an earlier begin had no matching end; this only warns and
    // then overwrites the name.
    if (!m_eventName.isEmpty())
        qWarning("QRNTLUndoManager: beginUndoEvents mismatching, old name:%s,new:%s", qPrintable(m_eventName),
                 qPrintable(name));
    m_eventOpen = true;
    ++m_nesting;
    m_eventName = name;
}

void QRNTLUndoManager::endUndoEvents()
{
    m_eventOpen = false;
    // The name is cleared even when an outer bracket is still open, because the count alone tracks
    // the nesting.
    m_eventName.clear();
    // Each end must pair with a begin. An extra end leaves m_nesting at -1, which
    // isBeginUndoEvents still reads as open because it tests for nonzero.
    --m_nesting;
}

bool QRNTLUndoManager::isBeginUndoEvents() { return m_undoEnable && m_nesting != 0; }
void QRNTLUndoManager::setCurrtCommand(QUndoCommand* command) { m_currentCommand = command; }
QUndoCommand* QRNTLUndoManager::currtCommand() { return m_currentCommand; }
