#pragma once

#include "media/player/QBasePlayControl.h"

class QDownWgt;
class QLabel;
class QMouseEvent;
class QRNBaseButton;
class QRNBaseSlider;

// The product family's player control bar: play and pause, previous and next, a seek slider,
// the time, full screen, and a volume button whose slider opens in a popup above it.
class QXBPlayerCtrlWgt : public QBasePlayControl
{
    Q_OBJECT
public:
    explicit QXBPlayerCtrlWgt(QWidget* parent = nullptr);
    ~QXBPlayerCtrlWgt() override;

    void retranslateUi();

    // "hh:mm:ss" with hours unbounded.
    static QString timeText(qint64 milliseconds);

signals:
    void emitBtnNextClicked();
    void emitBtnPreClicked();

public slots:
    void showPlayOrPause(bool playing) override;
    void setPlayProSlider(double value) override;
    // Position and total in microseconds.
    void setPlayLabelTime(qulonglong time, qulonglong duration) override;
    void setPlayVolumeSlider(uint volume) override;
    void showFullScreen(bool on) override;
    void setFrameBtnEnable(bool enable) override;
    virtual void setPlayNextEnable(bool enable);
    virtual void setPlayPreviousEnable(bool enable);
    virtual void OnVolumeSliderChange(double fraction);
    virtual void onBtnVolume();
    virtual void OnVolumeChange(double fraction);
    virtual void ChangeBtnVolImage(double fraction);
    virtual void OnRenderVolumeChange(double fraction);
    virtual void sliderSendPressEvent(QMouseEvent* event);
    virtual void sliderSendReleseEvent(QMouseEvent* event);
    virtual void resetVolumeDlg();

public:
    virtual void resetControlLocation();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Replaces the volume popup by a new one above the Volume button; the widgets named move
    // into it.
    void rebuildVolumeDlg(const QList<QWidget*>& contents);
    void placeVolumeDlg();

    QRNBaseButton* m_btnPlay = nullptr;
    QRNBaseButton* m_btnPause = nullptr;
    QRNBaseButton* m_btnNext = nullptr;
    QRNBaseButton* m_btnPrevious = nullptr;
    QRNBaseButton* m_btnNextFrame = nullptr;
    QRNBaseButton* m_btnPreviousFrame = nullptr;
    QRNBaseButton* m_btnFullScreen = nullptr;
    QRNBaseButton* m_btnRestore = nullptr;
    QRNBaseButton* m_btnVolume = nullptr;
    QRNBaseSlider* m_volumeSlider = nullptr;
    QRNBaseSlider* m_seekSlider = nullptr;
    QLabel* m_lblTime = nullptr;
    QDownWgt* m_volumeDlg = nullptr;

private:
    void Init();
};
