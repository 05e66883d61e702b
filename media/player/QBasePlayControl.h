#pragma once

#include <QWidget>

// The control bar a player view drives: it asks for play, pause, stop, seeks, volumes, frame
// steps and snapshots through its signals, and shows the player's state through its slots.
class QBasePlayControl : public QWidget
{
    Q_OBJECT
public:
    explicit QBasePlayControl(QWidget* parent = nullptr);
    ~QBasePlayControl() override;

signals:
    void emitPlay();
    void emitPause();
    void emitStop();
    void emitScreenShot();
    void emitProgressChange(double fraction); // 0 to 1 of the play duration
    void emitVolumeChange(uint volume); // 0 to 100
    void emitFullScreen();
    void emitExitFullScreen();
    void emitFrameStepUp();
    void emitFrameStepDown();
    void emitRendererVolumeChange(uint volume);
    void emitBeginSeekAsync();
    void emitEndSeekAsync();

public slots:
    // true: playing, offer Pause; false: paused or stopped, offer Play.
    virtual void showPlayOrPause(bool playing) = 0;
    virtual void setPlayProSlider(double percent) = 0;
    virtual void setPlayLabelTime(qulonglong time, qulonglong duration) = 0;
    virtual void setPlayVolumeSlider(uint volume) = 0;
    virtual void showFullScreen(bool on) = 0;
    virtual void setPlayRendererVolumeSlider(uint volume);
    // Play reached the end: by default, stop and rewind.
    virtual void playFinished();
    virtual void setFrameBtnEnable(bool enable);
    virtual void setPlayerOpenStart();
    virtual void setPlayerOpenFinish();
};
