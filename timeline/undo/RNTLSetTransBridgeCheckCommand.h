#pragma once

#include "timeline/undo/RNTLBaseMediaCommand.h"

class QTransitionBridgeChunk;

// A bridge selected or unselected; the bridge is found again through one of its blocks.
class RNTLSetTransBridgeCheckCommand : public RNTLBaseMediaCommand
{
public:
    RNTLSetTransBridgeCheckCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBridgeChunk* bridge, bool check,
                                   QUndoCommand* parent = nullptr);
    ~RNTLSetTransBridgeCheckCommand() override;

    void undo() override;
    void redo() override;

private:
    QTransitionBridgeChunk* findBridge();
    void apply(int state);

    int m_trackRow = -1;
    qint64 m_blockStart = -1;
    bool m_head = false;
    bool m_check = false;
};
