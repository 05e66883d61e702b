#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QUndoCommand;
class RNTLBaseUndoCommand;
class QUndoStack;

// The timeline's one recording point: the stack commands go on (its own, or the host's once
// handed over), the recording switch, the depth of open undo events and the current parent
// command under which the commands of a compound edit are filed.
class QRNTLUndoManager : public QObject
{
    Q_OBJECT

public:
    explicit QRNTLUndoManager(QObject* parent = nullptr);
    ~QRNTLUndoManager() override;

    // Pushes go to the given stack from now on. The manager's own stack is deleted at the
    // first hand-over; a handed-over stack is never deleted here, but it is emptied when the
    // manager (with its timeline) goes, since its commands would call into a destroyed
    // timeline.
    void setUndoStack(QUndoStack* stack);
    QUndoStack* undoStack() const;
    void setUndoEnable(bool enable);
    bool getUndoEable();
    void beginUndoEvents(QString name);
    void endUndoEvents();
    // True while recording is on and an event is open.
    bool isBeginUndoEvents();
    void setCurrtCommand(QUndoCommand* command);
    QUndoCommand* currtCommand();
    // When a command is recorded: inside an open event with recording on and a stack (every
    // edit's rule), or whenever a stack exists (the steps that frame an edit, such as the
    // selection reset before a paste or the parent a gesture files its commands under).
    enum RecordRule
    {
        InOpenEvent = 0,
        WhenStackExists = 1
    };
    // Records a command: a child of the current parent command (already done once) when one
    // is assembled, else pushed on the stack.
    void recordCommand(const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make,
                       RecordRule rule = InOpenEvent);
    // Records a command always on the stack itself, never under the current parent command.
    // `make` runs only when the command is recorded; the result tells whether it was.
    bool pushCommand(const std::function<QUndoCommand*()>& make, RecordRule rule = InOpenEvent);
    // Whether a command recorded now under the rule would be kept, for edits that assemble
    // their own parent command first.
    bool willRecord(RecordRule rule = InOpenEvent);

private:

    struct Private;
    Private* d;
};
