#pragma once

#include "timeline/model/RNTLMediaTimeInfo.h"
#include "timeline/undo/RNTLBaseMediaCommand.h"

#include <vector>

class QEffectHeadTailChunk;
class QRNTimeLineWgt;

// The head/tail effects of one press, resized: all steps of the press merge into one command.
class RNTLHeadTailMoveCommand : public RNTLBaseMediaCommand
{
public:
    RNTLHeadTailMoveCommand(QRNTimeLineWgt* timeLineWgt, const std::vector<QEffectHeadTailChunk*>& effects,
                            unsigned int mergeId, QUndoCommand* parent = nullptr);
    ~RNTLHeadTailMoveCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    struct Item
    {
        int check = 0;
        bool head = true;
        int trackRow = -1;
        RNTLMediaTimeInfo blockTimes;
        qint64 pressLength = 0;
        qint64 length = 0;
    };

    // Gives every effect still found its recorded check and the length at press or now.
    void apply(bool pressLengths);

    int m_mergeId = -1;
    std::vector<Item> m_items;
};
