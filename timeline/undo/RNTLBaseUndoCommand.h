#pragma once

#include <QString>
#include <QUndoCommand>

// The base of the timeline's undo commands. A command is made after (or just before) the
// edit it records, so the redo that pushing it triggers does nothing unless the command
// was told to perform it.
class RNTLBaseUndoCommand : public QUndoCommand
{
public:
    explicit RNTLBaseUndoCommand(QUndoCommand* parent = nullptr);
    ~RNTLBaseUndoCommand() override;

    // Every redo starts here: false (and the flag set) the first time, unless the command
    // was told to perform its first redo.
    bool canRedo();
    // Makes the first redo perform the edit: for a command made as a child of another.
    void setFirstHaveRedo();
    void setTimeMsecId(qint64 id);
    qint64 getTimeMsecId();
    void setMergeWithType(QString type);
    QString mergeWithType();

    // Switches the command trace of PrintCommands.
    static void commandsLogcatEnable(bool enable);

private:
    bool m_firstRedo = false;
    QString m_mergeType = QString(QLatin1String(""));
    qint64 m_timeId = -1;
};

// The command trace: one debug message, written only while switched on.
void PrintCommands(QString text);
