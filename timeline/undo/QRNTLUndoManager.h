#pragma once

#include <QObject>
#include <QString>

class QUndoCommand;
class QUndoStack;

// The timeline's undo manager: its stack, the recording switch, the open undo events and
// the current parent command under which new commands are made.
class QRNTLUndoManager : public QObject
{
    Q_OBJECT

public:
    explicit QRNTLUndoManager(QObject* parent = nullptr);
    ~QRNTLUndoManager() override;

    QUndoStack* undoStack();
    void setUndoEnable(bool enable);
    bool getUndoEable();
    void beginUndoEvents(QString name);
    void endUndoEvents();
    // True while recording is on and an event is open.
    bool isBeginUndoEvents();
    void setCurrtCommand(QUndoCommand* command);
    QUndoCommand* currtCommand();

private:
    QUndoStack* m_stack;
    bool m_undoEnable = true;
    bool m_eventOpen = false;
    int m_nesting = 0;
    QString m_eventName;
    QUndoCommand* m_currentCommand = nullptr;
};
