#pragma once

#include <QString>
#include <QUndoCommand>
#include <QtGlobal>

#include <vector>

class QMediaBlockChunk;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTreeNode;
class QTrackItemChunk;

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
    QString mergeWithType() const;

    // Switches the command trace of PrintCommands.
    static void commandsLogcatEnable(bool enable);

protected:
    // Commands keep no pointer into the timeline: a track by its source row, a block by its
    // times. These find them again.
    // The track at a source row; null without a timeline or when the row has none.
    static QTrackItemChunk* trackAtRow(QRNTimeLineWgt* timeLineWgt, int sourceRow);
    // The source row of the node's track (the node itself when it is a track); -1 when none.
    static int sourceRowOf(QRNTimeLineWgt* timeLineWgt, QTreeNode* node);
    // The first block of the track, in child order, with that play start and play duration
    // and not among the blocks already taken; null when none.
    static QMediaBlockChunk* findBlock(QTrackItemChunk* track, qint64 playStart, qint64 playDuration,
                                       const std::vector<QMediaBlockChunk*>& taken = {});
    // Unchecks every block and every transition, as a replayed selection starts.
    static void deselectAll(QRNTimeLineWgt* timeLineWgt);

    // Recording is off while a command replays through operations that would record.
    class RecordingPause
    {
    public:
        explicit RecordingPause(QRNTimeLineWgt* timeLineWgt);
        ~RecordingPause();
        RecordingPause(const RecordingPause&) = delete;
        RecordingPause& operator=(const RecordingPause&) = delete;

    private:
        QRNTLUndoManager* m_manager = nullptr;
        bool m_enabled = true;
    };

private:
    bool m_firstRedo = false;
    QString m_mergeType = QString(QLatin1String(""));
    qint64 m_timeId = -1;
};

// The command trace: one debug message, written only while switched on.
void PrintCommands(QString text);
