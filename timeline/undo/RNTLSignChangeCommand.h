#pragma once

#include "timeline/undo/RNTLBaseSignCommand.h"
#include "timeline/view/QTimeSignInfo.h"

// A strip marker's record before and after a change.
class RNTLSignChangeCommand : public RNTLBaseSignCommand
{
public:
    RNTLSignChangeCommand(QTimeSignView* signView, QTimeSignInfo* sign, QTimeSignInfo oldInfo,
                          QTimeSignInfo newInfo, QUndoCommand* parent = nullptr);
    ~RNTLSignChangeCommand() override;

    void undo() override;
    void redo() override;

private:
    // Gives the marker with the recorded id the record while it stands at the time the other
    // side left it; nothing when it is gone or was moved since.
    void apply(qint64 from, QTimeSignInfo& record);

    QTimeSignInfo m_oldInfo;
    QTimeSignInfo m_newInfo;
};
