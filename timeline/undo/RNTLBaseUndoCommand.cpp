#include "timeline/undo/RNTLBaseUndoCommand.h"

#include <QDebug>

namespace {
bool s_logCommands = false;
}

RNTLBaseUndoCommand::RNTLBaseUndoCommand(QUndoCommand* parent)
    : QUndoCommand(parent)
{
}

RNTLBaseUndoCommand::~RNTLBaseUndoCommand() = default;

bool RNTLBaseUndoCommand::canRedo()
{
    if (m_firstRedo)
        return true;
    m_firstRedo = true;
    return false;
}

void RNTLBaseUndoCommand::setFirstHaveRedo() { m_firstRedo = true; }
void RNTLBaseUndoCommand::setTimeMsecId(qint64 id) { m_timeId = id; }
qint64 RNTLBaseUndoCommand::getTimeMsecId() { return m_timeId; }
void RNTLBaseUndoCommand::setMergeWithType(QString type) { m_mergeType = type; }
QString RNTLBaseUndoCommand::mergeWithType() { return m_mergeType; }
void RNTLBaseUndoCommand::commandsLogcatEnable(bool enable) { s_logCommands = enable; }

void PrintCommands(QString text)
{
    if (s_logCommands)
        qDebug().noquote() << text;
}
