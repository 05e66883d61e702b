#pragma once

#include "media/player/QBasePlayWidget.h"

#include <QList>
#include <QPointer>

class QMediaBlockChunk;
class QTLPlayManager;

// The cutter's file player. It plays the recording itself and keeps the timeline's playhead
// in step through the play manager: play moves the playhead, a moved playhead seeks. Segment
// play plays the selected blocks one after another in time order, jumping over the gaps.
class QTLPlayerWgt : public QBasePlayWidget
{
    Q_OBJECT

public:
    explicit QTLPlayerWgt(QWidget* parent = nullptr);
    ~QTLPlayerWgt() override;

    void setTLPlayManager(QTLPlayManager* manager);
    QTLPlayManager* TLPlayManager() const;
    void setPlayControlWgt(QBasePlayControl* control) override;
    qlonglong playDuration() override;
    void IsNoVideoSet() override;
    bool isPlaySegment() const { return mIsPlaySegment; }
    // The selected blocks in time order while segment play runs.
    QList<QMediaBlockChunk*> segmentList() const { return mSegmentList; }

public slots:
    void playFinished() override;
    void playUpdataTimer() override;
    void playPosChange(qlonglong position, qlonglong duration) override;
    void OnPlay() override;
    void OnStop() override;
    void progressValueChange(double fraction) override;
    void frameStepUp() override;
    void frameStepDown() override;
    virtual void showPlayOrPauseSegment(bool playing);

    void TLControlTimeChange(qlonglong time);
    void TLPlayDurationChange(qlonglong duration);
    void setTlPlayControlTime(qlonglong time);
    void OnPausePlayUpdate(bool paused);
    void changeUpdatePlayer(bool start);
    void OnStopSegment(bool pause);
    void OnPauseSegment();
    void OnPauseSegment(bool pause);
    void OnPlaySegment();
    void OnPlaySegmentEnable(bool enable);

private:
    void endSegmentPlay();
    void frameStep(qint64 delta);
    // The blocks of the timeline's last track in time order, and whether any is selected.
    QList<QMediaBlockChunk*> trackBlocks(bool selectedOnly) const;
    void reportPosition(qlonglong position, qlonglong shown);

    // The page may go first: the player then forgets it.
    QPointer<QTLPlayManager> mTLPlayManager;
    qint64 mLastControlTime = 0;
    QList<QMediaBlockChunk*> mSegmentList;
    int mSegmentIndex = 0;
    bool mIsPlaySegment = false;
    // Segment play stopped at the file's end: the next play rewinds the codec player first.
    bool mReachedEnd = false;
};
