#pragma once

#include "timeline/model/blockMediaType.h"

#include <QList>
#include <QObject>
#include <QVariant>

class QMediaBlockChunk;
class QMediaDataRefresh;
class QRNTLUndoManager;
class QRNTimeLineWgt;
class QTLMotionManager;
class QTLTransitionManager;
class QTrackItemChunk;

// The timeline's tracks and blocks: it owns the root node whose children are the tracks,
// is the one place where tracks and blocks are created, added and deleted, and announces
// every change by signal. Removals are recorded while an undo event is open. Reference
// counted: the last release deletes it.
class QTrackManager : public QObject
{
    Q_OBJECT

public:
    // What an edit changed on a block.
    enum BlockMoveOperate
    {
        BlockMoved = 0,
        BlockStartEdge = 1,
        BlockEndEdge = 2,
        BlockBodyMove = 3
    };

    explicit QTrackManager(QObject* parent = nullptr);
    ~QTrackManager() override;

    void addRef();
    void release();

    void setUndoManager(QRNTLUndoManager* undoManager);
    QRNTLUndoManager* undoManager();
    void setTimelineWgt(QRNTimeLineWgt* timeLineWgt);
    void setTransitionMgr(QTLTransitionManager* manager);
    void setMotionMgr(QTLMotionManager* manager);
    void resetMediaIdCount();
    // Creates the loaders of every block added.
    QMediaDataRefresh* mediaDataRefreshObject();

    // The root node whose children are the tracks.
    QTrackItemChunk* trackChunks();
    int getTrackCount();
    bool IsValid(int row);
    // The track's source row; -1 when it is not one of the manager's tracks.
    int indexOf(QTrackItemChunk* track);
    QTrackItemChunk* creatTrackItem();
    void insertTrack(QTrackItemChunk* track, int row);
    void deleteTrack(QTrackItemChunk* track);
    void delectEmptyTrack();
    bool addReverseTrack();
    bool removeReverseTrack();
    void refreshTrackID();
    QTrackItemChunk* getPreviousForTrack(QTrackItemChunk* track);
    // Set by the track view from its track operate mode: hidden tracks stay editable, and
    // hiding one keeps its selection.
    void setHiddenTrackEditable(bool editable);
    bool hiddenTrackEditable();
    // False for no track, a locked track, and a hidden one unless hidden tracks stay editable.
    static bool trackIsEditEnable(QTrackItemChunk* track, bool hiddenEditable);
    bool trackIsEditEnable(QTrackItemChunk* track);
    void setTrackVisible(QTrackItemChunk* track, bool visible);
    void setTrackLocked(QTrackItemChunk* track, bool locked);
    void setTrackMuted(QTrackItemChunk* track, bool muted);
    void setTrackTransCheck(QTrackItemChunk* track, bool checked);
    void setTrackEffectCheck(QTrackItemChunk* track, bool checked);
    void setEffectBlockCheck(bool checked);
    void trackMediaSortChange(QTrackItemChunk* track);

    // Null when the duration is below 1.
    QMediaBlockChunk* creatBlockChunk(qint64 duration, blockMediaType type);
    // A negative start places the block after the track's last block.
    QMediaBlockChunk* creatAddBlockChunk(QTrackItemChunk* track, qint64 duration, qint64 start, blockMediaType type,
                                         qint64 trimLeft, qint64 trimRight);
    void addTrackBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block);
    // Detaches the block; the caller keeps it.
    void removeBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block, bool release);
    void deleteSelectBlockChunk();
    // Deletes the selection and closes each gap on its own track.
    void rippleDeleteSelectBlockChunk();
    void releaseTrackBlockChunk(QTrackItemChunk* track);
    void releaseDatas();
    int getBlockChunkCount();
    int getBlockChunkSelectCount();
    void getBlockChunkSelectList(QList<QMediaBlockChunk*>& list, bool skipFixed);
    void getBlockChunkListForType(QList<QMediaBlockChunk*>& list, blockMediaType type);
    void checkStateChanged();
    void blockMoveOperated(QMediaBlockChunk* block, int operation);
    void refreshOperatedCombinerTime(QMediaBlockChunk* block, int operation);
    void refreshBKChunk(QMediaBlockChunk* block);
    // Editing code calls this before it changes blocks or effects: the host pauses.
    void trackOpeateChange();
    // Copies the source block's data into the target through the target's copyBlockData.
    bool copyMediaBlockData(QMediaBlockChunk* target, QMediaBlockChunk* source);
    void copyBlockChunkData(QMediaBlockChunk* block, QVariant& value);
    void insertBlockChunkToList(int index, QMediaBlockChunk* block);

    // The fixed play time when one is set, else the end of the last block.
    qint64 getPlayDuration();
    // A new block end extends the duration; below 1 recomputes it.
    void updateMaxTime(qint64 time);
    int blockChunkCompareMaxTime(qint64 time);
    void setFixedPlayTime(qint64 time);
    bool copySelectBlockChunk();
    QList<QMediaBlockChunk*>& getClipboardList();
    void clearBkChunkClipboard();
    qint64 getCopyMinimum();
    int getCopyMinRow();

    // Switches editing to the combined block's sub-tracks; there is no way back.
    bool setCombinedMediaData(QMediaBlockChunk* block);
    QMediaBlockChunk* getCombinedMediaChunk();

public slots:
    bool swapTrackItem(QTrackItemChunk* first, QTrackItemChunk* second);
    // Moves the track to the target's row, shifting the tracks between.
    bool trackMoveInstallToTrack(QTrackItemChunk* moved, QTrackItemChunk* target);

signals:
    void emitDeleteAllTrack();
    void emitAddedTrack(QTrackItemChunk* track);
    void emitRefreshTrack(QTrackItemChunk* track);
    void emitDeletedTrack(QTrackItemChunk* track);
    void emitAddedBlock(QMediaBlockChunk* block);
    void emitDeletedBlock(QMediaBlockChunk* block, bool released);
    void emitTrackVisible(QTrackItemChunk* track, bool visible);
    void emitTrackLocked(QTrackItemChunk* track, bool locked);
    void emitTrackMuted(QTrackItemChunk* track, bool muted);
    void emitPlayDurationChange(qlonglong duration);
    void emitTrackOpeateChange();
    void emitRefreshBlock(QMediaBlockChunk* block);
    void emitBlockOperatedChange(QMediaBlockChunk* block, int operation);
    void emitBlockSelectChange();
    // The host replaces the value, the block's own on entry, by a copy of its data.
    void emitBlockChunkCopyData(QMediaBlockChunk* block, QVariant& value);
    void emitBlockChunkCopyAudioData(QMediaBlockChunk* block, QVariant& value);
    void emitBlockRefreshMediaData(QMediaBlockChunk* block);
    void emitSpeedRateChange(QMediaBlockChunk* block);
    void emitSpeedMultiChange(QMediaBlockChunk* block);
    void emitKeyframeChange(QMediaBlockChunk* block);
    void emitCombinedMediaChanged();
    void emitTrackMediaSortChange(QTrackItemChunk* track);

private:
    // A hidden or locked track keeps no selected blocks, effects or transitions.
    void uncheckTrack(QTrackItemChunk* track);
    QTrackItemChunk* trackAt(int row);
    // Drops the block's transitions and motions and records its removal for undo.
    void releaseBlockForRemoval(QMediaBlockChunk* block);
    void recomputePlayDuration();
    qint64 lastBlockEnd();

    struct Private;
    Private* d;
};
