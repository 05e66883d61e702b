#pragma once

#include "timeline/undo/RNTLBaseUndoCommand.h"

class QRNTLUndoManager;
class QTimeSignInfo;
class QTimeSignView;

// The base of the marker strip's commands: the strip and an unselected copy of the marker,
// whose id finds the live marker again.
class RNTLBaseSignCommand : public RNTLBaseUndoCommand
{
public:
    RNTLBaseSignCommand(QTimeSignView* signView, QTimeSignInfo* sign, QUndoCommand* parent = nullptr);
    ~RNTLBaseSignCommand() override;

protected:
    // Puts the copy back on the strip; nothing without strip or copy, or while a marker
    // with its id is there.
    void putBack();
    // Removes the strip's marker with the copy's id; nothing when it is gone.
    void takeOut();

    // Recording is off while the command replays through the strip.
    class StripPause
    {
    public:
        explicit StripPause(QTimeSignView* signView);
        ~StripPause();
        StripPause(const StripPause&) = delete;
        StripPause& operator=(const StripPause&) = delete;

    private:
        QRNTLUndoManager* m_manager = nullptr;
        bool m_enabled = true;
    };

    QTimeSignView* m_signView;
    QTimeSignInfo* m_sign = nullptr;
};
