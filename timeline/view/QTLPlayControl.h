#pragma once

#include <QDateTime>
#include <QImage>
#include <QWidget>

class QRNBaseButton;
class QRNTimeLineWgt;
class QTimeTickView;

// The playhead over the ruler: it holds the play time and the head button that marks it. A
// click or drag in the upper band moves the playhead; in the lower band a drag scales the
// ruler around the playhead and the wheel zooms.
class QTLPlayControl : public QWidget
{
    Q_OBJECT

public:
    explicit QTLPlayControl(QWidget* parent = nullptr);
    ~QTLPlayControl() override;

    // Replaces the head button with a four-state strip from the file; true.
    bool setPlayBtnImage(QString path, bool mask);
    void setPlaySliderEnable(bool enable);
    bool playEnable();
    void setChangeTickScaleEnable(bool enable);
    void setAcceptTickGestureTop(int top);
    // The stored gesture top, or half the height while none is stored.
    int validGestureTop();
    void setSliderBtnTop(int top);
    int sliderBtnTop();
    void setPlayChangePageEnable(bool enable);
    void setTimeLineView(QRNTimeLineWgt* timeLineWgt);
    QRNTimeLineWgt* getTimeLineView();
    int playValueMaxPosX();
    void PointToValue(QPoint point);
    void calcBtnPostion();
    void drawPlayLine(QPainter* painter);
    QWidget* playButton();

public slots:
    void resetPlayTime();
    qint64 playTime();
    void setCurrentTime(qint64 time, bool follow);
    // Moves the playhead without reporting a user edit: the host calls it while playing.
    void setCurrentTime(qint64 time);
    qint64 playValidDuration();
    void btnMouseMove(QMouseEvent* event, int pressX);
    void btnMouseDown(QMouseEvent* event, int pressX);
    void btnMouseRelease(QMouseEvent* event, int pressX);

signals:
    // Only when the user moved the playhead: the host seeks on it.
    void emitPlayTimeEdit(qint64 time);
    void emitPlayTimeChange(qint64 time);
    void emitUpdatePlayTime();
    void sendPressEvent(QMouseEvent* event);
    void sendReleseEvent(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void InitSliderBtn();
    QRNBaseButton* createButton();
    void setButtonMask(const QImage& strip);
    QTimeTickView* ruler();
    void storePlayTime(qint64 time);

    bool m_changeTickScaleEnable = true;
    qint64 m_playTime = 0;
    bool m_pressed = false;
    int m_dragPos = -1;
    int m_lastX = 0;
    int m_gestureStartX = -1;
    int m_gestureAnchorX = 0;
    bool m_gestureMoving = false;
    QDateTime m_pressTime;
    bool m_playSliderEnable = true;
    bool m_pressedInUpperBand = false;
    int m_sliderBtnTop = 1;
    QRNBaseButton* m_button = nullptr;
    QRNTimeLineWgt* m_timeLineWgt = nullptr;
    int m_gestureTop = -1;
    bool m_playChangePageEnable = true;
};
