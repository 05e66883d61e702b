#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

#include <QtGlobal>

class QTransitionBlockChunk;

// A transition's length changed; made before the change. The transition is found again by
// its block's track row and start, so a change of the track's child order is harmless.
class RNTLTrimTransitionCommand : public RNTLBaseMediaCommand
{
public:
    RNTLTrimTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition, qint64 length,
                              QUndoCommand* parent = nullptr);
    ~RNTLTrimTransitionCommand() override;

    void undo() override;
    void redo() override;

protected:
    void apply(bool toOld);

    bool m_forceSelect = false;
    int m_bridgeCheck = 0;
    int m_trackRow = -1;
    qint64 m_blockStart = -1;
    bool m_head = false;
    qint64 m_oldLength = 0;
    qint64 m_newLength = 0;
};
