#pragma once

class QMediaBlockChunk;
class QTrackItemChunk;

// The sub-tracks of a combined block: the block and the root node of its sub-tracks, which
// the controller owns.
class QTLCombinerController
{
public:
    explicit QTLCombinerController(QMediaBlockChunk* combined);
    ~QTLCombinerController();

    QTLCombinerController(const QTLCombinerController&) = delete;
    QTLCombinerController& operator=(const QTLCombinerController&) = delete;

    QMediaBlockChunk* getParentChunk();
    QTrackItemChunk* trackItemChunks();
    void resetAllData();
    void copyCombinerData(QTLCombinerController* source);

private:
    QMediaBlockChunk* m_combined;
    QTrackItemChunk* m_root;
};
