/*
 * Declares the cutter's control bar on top of the shared player bar, adding segment buttons, a
 * stop button and an editable time next to the label. The accessors hand its parts out, and
 * QTLPlayerWgt::setPlayControlWgt connects its signals: segment clicks go to the segment slots,
 * emitStartChangeTime pauses both normal and segment play, and emitStartTimeChange moves the
 * player and the timeline to the entered time.
 */
#pragma once

#include "frame/player/QXBPlayerCtrlWgt.h"

class QLabel;
class QRNBaseButton;
class QRNDateTimeEdit;

// The cutter's control bar: play and pause, Play Segment, Pause Segment and Stop, the
// progress slider, an editable current time and "/ " with the total time.
class QPlayerCtrlWgt : public QXBPlayerCtrlWgt
{
    Q_OBJECT

public:
    explicit QPlayerCtrlWgt(QWidget* parent = nullptr);
    ~QPlayerCtrlWgt() override;

    void retranslateUi();
    void resetControlLocation() override;
    bool isEditStartTime() const { return mEditStartTime; }

    QRNBaseButton* BtnPlaySegment() const { return mBtnPlaySegment; }
    QRNBaseButton* BtnPauseSegment() const { return mBtnPauseSegment; }
    QRNBaseButton* BtnStop() const { return mBtnStop; }
    QRNDateTimeEdit* StartTimeEdit() const { return mStartTimeEdit; }
    QLabel* TimeLabel() const { return mTimeLabel; }
    QRNBaseButton* BtnPlay() const { return m_btnPlay; }
    QRNBaseButton* BtnPause() const { return m_btnPause; }
    QRNBaseSlider* ProgressSlider() const { return m_seekSlider; }

signals:
    void emitClickPlaySegment();
    void emitClickPauseSegment();
    void emitClickStopSegment();
    // The user started editing the time: play pauses.
    void emitStartChangeTime();
    // QTLPlayerWgt clamps this time to its play duration before it seeks the player and the
    // timeline.
    void emitStartTimeChange(qlonglong time);

public slots:
    void setPlayLabelTime(qulonglong time, qulonglong duration) override;
    // QTLPlayerWgt calls this with true when segment play starts and with false when segment play
    // ends, pauses or a frame step runs.
    void showPlayOrPauseSegment(bool playing);
    // QTLPlayerWgt turns this on only while the timeline's last track has a selected block.
    void setPlaySegmentEnable(bool enable);
    void setStopSegmentEnable(bool enable);
    void startTimeEditStart();
    void startTimeEidtChange(const QString& text);
    void startTimeEditFinish();

private:
    void InitBtn();
    qint64 editTime() const;

    qulonglong mLastDuration = 0;
    QRNBaseButton* mBtnPlaySegment = nullptr;
    QRNBaseButton* mBtnPauseSegment = nullptr;
    QRNBaseButton* mBtnStop = nullptr;
    QRNDateTimeEdit* mStartTimeEdit = nullptr;
    QLabel* mTimeLabel = nullptr;
    bool mEditStartTime = false;
};
