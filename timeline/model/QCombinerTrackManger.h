#pragma once

#include "timeline/model/blockMediaType.h"

#include <QObject>

class QMediaBlockChunk;
class QTLCombinerController;
class QTrackItemChunk;
class QTrackManager;

// Works on one combined block at a time: places its sub-blocks by ratios of its play
// duration and keeps ratios and times in step. Made, used and deleted around each use; the
// statics release and deep-copy sub-tracks and hold the process-wide track manager link.
class QCombinerTrackManger : public QObject
{
    Q_OBJECT

public:
    explicit QCombinerTrackManger(QObject* parent = nullptr);
    ~QCombinerTrackManger() override;

    void setCombinerMediaChunk(QMediaBlockChunk* combined);
    QTrackItemChunk* currtTrackItems();
    // Places the sub-block from percentages of the combined block's play duration, held
    // inside the combined block and at least the sub-block's minimum duration.
    void changeMediaRatioToTime(QMediaBlockChunk* block, double startRatio, double durationRatio);
    // A new sub-block on a sub-track of its own.
    QMediaBlockChunk* addMediaChunk(blockMediaType type, qint64 sourceDuration, double startRatio,
                                    double durationRatio, qint64 trimLeft);
    static QMediaBlockChunk* creatRotioBlockChunk(blockMediaType type, qint64 duration, qint64 trimLeft);
    bool syncRatioToTime();
    bool syncTimeToRatio();
    bool syncMediaParentObject();

    static void releaseCombinerAllMedia(QTLCombinerController* controller);
    static void copyCombinerAllMediaData(QMediaBlockChunk* target, QMediaBlockChunk* source);
    // Appends deep copies of the source's sub-tracks after the target's own.
    static void copyCombinerController(QTLCombinerController* target, QTLCombinerController* source);
    static void setTrackManager(QTrackManager* manager);
    static QTrackManager* getTrackManger();

private:
    QMediaBlockChunk* m_combined = nullptr;
};
