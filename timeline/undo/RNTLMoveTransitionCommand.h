#pragma once

#include "timeline/undo/RNTLTrimTransitionCommand.h"

#include <QString>

// One step of a transition resize drag. The steps of one drag share a merge id and merge
// into one entry whose undo restores the length from before the drag.
class RNTLMoveTransitionCommand : public RNTLTrimTransitionCommand
{
public:
    RNTLMoveTransitionCommand(QRNTimeLineWgt* timeLineWgt, QTransitionBlockChunk* transition, qint64 oldLength,
                              qint64 newLength, int mergeId, QUndoCommand* parent = nullptr);
    ~RNTLMoveTransitionCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    int m_mergeId;
    QString m_tag;
};
