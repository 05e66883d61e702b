#pragma once

#include <QObject>
#include <QVariant>

class QMediaBlockChunk;
class QTrackItemChunk;

// The timeline's tracks and blocks: it owns the root node whose children are the tracks
// and announces every change by signal. Reference counted: the last release deletes it.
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

    // The root node whose children are the tracks.
    QTrackItemChunk* trackChunks();
    // The track's source row; -1 when it is not one of the manager's tracks.
    int indexOf(QTrackItemChunk* track);
    // Copies the source block's data into the target through the target's copyBlockData.
    bool copyMediaBlockData(QMediaBlockChunk* target, QMediaBlockChunk* source);
    void addTrackBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block);
    void removeBlockChunk(QTrackItemChunk* track, QMediaBlockChunk* block, bool release);
    void checkStateChanged();
    void trackMediaSortChange(QTrackItemChunk* track);
    void blockMoveOperated(QMediaBlockChunk* block, int operation);
    void setTrackTransCheck(QTrackItemChunk* track, bool checked);
    int getBlockChunkSelectCount();
    // Editing code calls this before it changes blocks or effects: the host pauses.
    void trackOpeateChange();
    QMediaBlockChunk* getCombinedMediaChunk();
    void setEffectBlockCheck(bool checked);

signals:
    void emitAddedBlock(QMediaBlockChunk* block);
    void emitDeletedBlock(QMediaBlockChunk* block, bool released);
    void emitBlockOperatedChange(QMediaBlockChunk* block, int operation);
    void emitBlockSelectChange();
    // The host replaces the value, the block's own on entry, by a copy of its data.
    void emitBlockChunkCopyData(QMediaBlockChunk* block, QVariant& value);
    void emitBlockChunkCopyAudioData(QMediaBlockChunk* block, QVariant& value);
    void emitTrackMediaSortChange(QTrackItemChunk* track);
    void emitTrackOpeateChange();
    void emitKeyframeChange(QMediaBlockChunk* block);
    void emitSpeedMultiChange(QMediaBlockChunk* block);
    void emitBlockRefreshMediaData(QMediaBlockChunk* block);
    void emitDeletedTrack(QTrackItemChunk* track);

private:
    QTrackItemChunk* m_root;
    int m_refCount = 1;
};
