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
    // Records a command inside an open event with a stack: a child of the current parent
    // command (already done once) when one is assembled, else pushed on the stack.
    void recordCommand(const std::function<RNTLBaseUndoCommand*(QUndoCommand*)>& make);
    // Records a command inside an open event with a stack, always on the stack itself, never
    // under the current parent command. `make` runs only when the command is recorded; the
    // result tells whether it was.
    bool pushCommand(const std::function<QUndoCommand*()>& make);

private:
    struct Private;
    Private* d;
};
